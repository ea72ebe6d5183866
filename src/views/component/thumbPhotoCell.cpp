/*
 * Shows one photo as a rounded card and hands the full photo on when clicked. creationComplete()
 * loads the photo, and fitPhoto() then derives a reduced copy for painting and the tile's height,
 * and emits sizeChanged() so that the grid can move its tiles. The full photo is kept beside the
 * copy, both to scale from again and to send with the click.
 */
#include "views/component/thumbPhotoCell.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include "events/ThumbPhotoEvent.h"
#include "views/AppStyle.h"
#include "views/component/AssetPixmap.h"

using platform::ImageLoader;
using platform::ImageLoadEvent;

thumbPhotoCell::thumbPhotoCell(QWidget* parent) : QWidget(parent), WidgetDispatcher(this) {
    resize(100, 100);
    setCursor(Qt::PointingHandCursor);
    background_ = loadAssetPixmap(InterfacePicture::TileBackground);
}

// Set the source path first; the subscriptions precede load() so that no result is missed.
void thumbPhotoCell::creationComplete() {
    loader_ = std::make_unique<ImageLoader>();
    loadComplete_ =
        loader_->subscribe<ImageLoadEvent>(ImageLoader::COMPLETE, [this](ImageLoadEvent& e) {
            stopListening();
            const platform::BitmapPtr bitmap = e.bitmap();
            // Without a usable photo the tile keeps its size and clicks on it do nothing.
            if (!bitmap || bitmap->width() <= 0 || bitmap->height() <= 0) return;
            photo_ = bitmap;
            fitPhoto(width());
        });
    loadFailed_ =
        loader_->subscribe(ImageLoader::IO_ERROR, [this](platform::Event&) { stopListening(); });
    loader_->load(src_);
}

// A tile still without its photo stays square and emits nothing, so the caller has to lay it out
// again.
void thumbPhotoCell::setTileWidth(int tileWidth) {
    tileWidth = std::max(1, tileWidth);
    if (tileWidth == width()) return;
    if (photo_)
        fitPhoto(tileWidth);
    else
        resize(tileWidth, tileWidth);
}

// The copy is twice the tile's width, for dense screens, and is scaled from the full photo each
// time, so repeated resizing loses no quality. An 800 × 600 photo at width 193 gives a copy 386
// wide and a tile 145 high.
void thumbPhotoCell::fitPhoto(int tileWidth) {
    // A tile shows a reduced copy; the full photo travels with the click.
    thumbnail_ = QPixmap::fromImage(
        photo_->image().scaledToWidth(std::max(1, tileWidth * 2), Qt::SmoothTransformation));
    resize(tileWidth,
           std::max(1, int(std::lround(double(tileWidth) * photo_->height() / photo_->width()))));
    // Needed when the size comes out unchanged, as resize() then causes no repaint and the new
    // photo would not appear.
    update();
    emit sizeChanged();
}

void thumbPhotoCell::stopListening() {
    loadComplete_.reset();
    loadFailed_.reset();
}

void thumbPhotoCell::mousePressEvent(QMouseEvent* event) {
    pressed_ = event->button() == Qt::LeftButton;
    update();
}

void thumbPhotoCell::mouseReleaseEvent(QMouseEvent* event) {
    const bool click = pressed_ && rect().contains(event->position().toPoint());
    pressed_ = false;
    update();
    // Without a photo there is nothing to send, so the click is dropped.
    if (!click || !photo_) return;
    ThumbPhotoEvent thumbClick(ThumbPhotoEvent::THUMB_CLICK, src_, photo_);
    dispatchEvent(thumbClick);
}

void thumbPhotoCell::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    // The margin of 3 leaves room inside the widget for the shadow, which lies 2 lower than the
    // card.
    const QRectF r = QRectF(rect()).adjusted(3, 3, -3, -3);
    QPainterPath shape;
    shape.addRoundedRect(r, 12, 12);
    // Soft drop shadow under the card.
    p.fillPath(shape.translated(0, 2), QColor(0, 0, 0, 28));
    p.setClipPath(shape);
    if (!background_.isNull())
        p.drawPixmap(r, background_, QRectF(background_.rect()));
    else
        p.fillPath(shape, AppStyle::blush);
    if (!thumbnail_.isNull()) p.drawPixmap(r, thumbnail_, QRectF(thumbnail_.rect()));
    // The press highlight appears only once a click would have an effect.
    if (pressed_ && photo_) p.fillPath(shape, QColor(255, 255, 255, 60));
}
