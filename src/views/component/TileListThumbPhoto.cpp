/*
 * Builds a grid of photo tiles in a fixed number of columns and scrolls it by finger or mouse
 * drag. creationComplete() makes the tiles once from the path list. After that a widget resize, a
 * new column count or a tile's own size change leads to layoutTiles(), which places the whole grid
 * again and then emits rowsLaidOut().
 */
#include "views/component/TileListThumbPhoto.h"

#include <QResizeEvent>
#include <QScrollBar>
#include <QScroller>

#include "views/component/thumbPhotoCell.h"

namespace {
constexpr int kTileMargin = 7;  // width taken off each tile; half of it on each side
}

TileListThumbPhoto::TileListThumbPhoto(QWidget* parent)
    : QScrollArea(parent), WidgetDispatcher(this), tileGroup_(new QWidget) {
    resize(400, 300);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // layoutTiles() sizes the tile group itself, so the scroll area must not stretch it to the
    // viewport.
    setWidgetResizable(false);
    setWidget(tileGroup_);
    tileGroup_->setAutoFillBackground(false);
    viewport()->setAutoFillBackground(false);
    // Finger scrolling, with a mouse drag on desktops.
    QScroller::grabGesture(viewport(), QScroller::LeftMouseButtonGesture);
}

void TileListThumbPhoto::creationComplete() {
    if (created_) return;
    created_ = true;
    // Integer division: 400 wide with 2 columns gives 200 − 7 = 193.
    const int tileWidth = width() / column_ - kTileMargin;
    for (const QString& path : list_) {
        auto* cell = new thumbPhotoCell(tileGroup_);
        cell->setSrc(path);
        cell->resize(tileWidth, tileWidth);
        tiles_.push_back(cell);
        // Connected before the tile starts to load, so its first size change is not missed.
        connect(cell, &thumbPhotoCell::sizeChanged, this, [this] { layoutTiles(); });
        cell->creationComplete();
    }
    layoutTiles();
}

void TileListThumbPhoto::resizeEvent(QResizeEvent* event) {
    QScrollArea::resizeEvent(event);
    relayout();
}

void TileListThumbPhoto::relayout() {
    if (!created_) return;
    const int tileWidth = width() / column_ - kTileMargin;
    // A tile with a photo emits sizeChanged here, which already runs layoutTiles(); the call after
    // the loop covers tiles that have no photo yet.
    for (thumbPhotoCell* t : tiles_) t->setTileWidth(tileWidth);
    layoutTiles();
}

void TileListThumbPhoto::layoutTiles() {
    // Tile group space. Rows of `column` tiles, each row as high as its
    // highest tile; rows that all fit are centred top to bottom.
    const int cellWidth = width() / column_;
    std::vector<int> rowHeights;
    for (size_t i = 0; i < tiles_.size(); i += size_t(column_)) {
        int rowHeight = 0;
        for (size_t j = i; j < std::min(tiles_.size(), i + size_t(column_)); ++j)
            rowHeight = std::max(rowHeight, tiles_[j]->height());
        rowHeights.push_back(rowHeight);
    }
    int contentHeight = 0;
    for (int h : rowHeights) contentHeight += h + kTileMargin;
    // With a height of 300 and two rows of 100, the content is 214 high and the rows start at 43;
    // content higher than the view starts at 0 and scrolls.
    rowsTop_ = std::max(0, (height() - contentHeight) / 2);
    int y = rowsTop_ + kTileMargin / 2;
    for (size_t i = 0, row = 0; i < tiles_.size(); i += size_t(column_), ++row) {
        for (size_t j = i; j < std::min(tiles_.size(), i + size_t(column_)); ++j) {
            tiles_[j]->move(int(j - i) * cellWidth + kTileMargin / 2, y);
            tiles_[j]->show();
        }
        y += rowHeights[row] + kTileMargin;
    }
    tileGroup_->resize(width(), std::max(y, height()));
    emit rowsLaidOut();
}
