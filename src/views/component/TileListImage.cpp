/*
 * Lays out picture tiles in a scrolling grid whose column width follows the control's width.
 * creationComplete() makes the tiles once from the stored paths; after that, resizes and each
 * tile's sizeChanged signal lead back to layoutTiles(), which repositions the whole grid and emits
 * rowsLaidOut().
 */
#include "views/component/TileListImage.h"

#include <QResizeEvent>
#include <algorithm>

#include "platform/FingerScroll.h"
#include "views/component/TileGroup.h"
#include "views/component/imageCell.h"

TileListImage::TileListImage(QWidget* parent)
    : QScrollArea(parent), WidgetDispatcher(this), tileGroup_(new TileGroup) {
    resize(400, 300);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setWidgetResizable(false);
    setWidget(tileGroup_);
    tileGroup_->setAutoFillBackground(false);
    viewport()->setAutoFillBackground(false);
    // Finger scrolling, with a mouse drag on desktops; a tap reaches its tile at once.
    new platform::FingerScroll(this);
}

QWidget* TileListImage::tg() const {
    return tileGroup_;
}

int TileListImage::tileWidth() const {
    // A width of 400 with 4 columns gives 100 - 6 = 94; narrow controls still get 1.
    return std::max(1, width() / column_ - kHorizontalGap);
}

void TileListImage::creationComplete() {
    if (created_) return;
    created_ = true;
    const int w = tileWidth();
    for (int i = 0; i < list_.size(); ++i) {
        auto* cell = new imageCell(tileGroup_);
        cell->setSrc(list_.at(i));
        cell->setImgId(i);
        cell->resize(w, cell->height());
        tiles_.push_back(cell);
        // Connected before the cell's creationComplete(), so a size change during it is not
        // missed; the layout then covers the tiles made so far.
        connect(cell, &imageCell::sizeChanged, this, [this] { layoutTiles(); });
        cell->creationComplete();
    }
    layoutTiles();
}

void TileListImage::resizeEvent(QResizeEvent* event) {
    QScrollArea::resizeEvent(event);
    // A change of height alone leaves the tile widths valid, but the group's minimum height still
    // has to follow.
    if (!created_ || event->oldSize().width() == width()) {
        layoutTiles();
        return;
    }
    const int w = tileWidth();
    for (imageCell* t : tiles_) t->setTileWidth(w);
    layoutTiles();
}

void TileListImage::layoutTiles() {
    // Tile group space, from the top: rows of `column` tiles, each as high as
    // its tallest tile, half a gap at the outer edges.
    const int cellWidth = width() / column_;
    const size_t perRow = size_t(column_);
    int y = kVerticalGap / 2;
    for (size_t i = 0; i < tiles_.size(); i += perRow) {
        const size_t end = std::min(tiles_.size(), i + perRow);
        int rowHeight = 0;
        for (size_t j = i; j < end; ++j) {
            tiles_[j]->move(int(j - i) * cellWidth + kHorizontalGap / 2, y);
            tiles_[j]->show();
            rowHeight = std::max(rowHeight, tiles_[j]->height());
        }
        y += rowHeight + kVerticalGap;
    }
    // One row 100 high takes y from 3 to 109, and the group needs 106. Filling at least the
    // control's height also covers an empty list.
    tileGroup_->resize(width(), std::max(y - kVerticalGap / 2, height()));
    emit rowsLaidOut();
}
