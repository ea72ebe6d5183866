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
    const int tileWidth = width() / column_ - kTileMargin;
    for (const QString& path : list_) {
        auto* cell = new thumbPhotoCell(tileGroup_);
        cell->setSrc(path);
        cell->resize(tileWidth, tileWidth);
        tiles_.push_back(cell);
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
    for (thumbPhotoCell* t : tiles_) t->setTileWidth(tileWidth);
    layoutTiles();
}

void TileListThumbPhoto::layoutTiles() {
    // Rows of `column` tiles; each row as high as its highest tile.
    const int cellWidth = width() / column_;
    int y = kTileMargin / 2;
    for (size_t i = 0; i < tiles_.size(); i += size_t(column_)) {
        int rowHeight = 0;
        for (size_t j = i; j < std::min(tiles_.size(), i + size_t(column_)); ++j) {
            thumbPhotoCell* t = tiles_[j];
            t->move(int(j - i) * cellWidth + kTileMargin / 2, y);
            t->show();
            rowHeight = std::max(rowHeight, t->height());
        }
        y += rowHeight + kTileMargin;
    }
    tileGroup_->resize(width(), std::max(y, height()));
}
