/*
 * Shows a selectable picture tile built from three stacked child widgets. creationComplete() loads
 * the picture; on success the thumbnail receives it and the tile takes its proportions, which
 * sends sizeChanged() to whoever lays the tiles out. A tap travels from the thumbnail to tapped(),
 * which selects the tile, notifies the parent group and then announces the choice. The selected
 * state is not stored separately: it is the visibility of the background widget, which the
 * thumbnail also reads to draw its badge.
 */
#include "views/component/imageCell.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

#include "events/ListImageEvent.h"
#include "events/SendIdEvent.h"
#include "platform/Log.h"
#include "views/AppStyle.h"
#include "views/component/AssetPixmap.h"

using platform::ImageLoader;
using platform::ImageLoadEvent;

namespace {

// 8 % of the shorter side, but at least 4: a 100 × 100 tile gets 8, a 40 × 40 tile gets 4.
double cornerRadius(const QSizeF& size) {
    return std::max(4.0, std::min(size.width(), size.height()) * 0.08);
}

// A packaged picture stretched over the whole widget, taps passing through.
class StretchedPicture : public QWidget {
  public:
    StretchedPicture(InterfacePicture picture, bool selectionRim, QWidget* parent)
        : QWidget(parent), picture_(loadAssetPixmap(picture)), selectionRim_(selectionRim) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
        const QRectF r = QRectF(rect()).adjusted(1, 1, -1, -1);
        QPainterPath shape;
        shape.addRoundedRect(r, cornerRadius(r.size()), cornerRadius(r.size()));
        p.setClipPath(shape);
        if (!picture_.isNull())
            p.drawPixmap(r, picture_, QRectF(picture_.rect()));
        else if (selectionRim_)
            p.fillPath(shape, Palette::roseLight);
        // The rim's pen is centred on the outline, so with the clip still on its outer half would
        // be cut away.
        p.setClipping(false);
        if (selectionRim_) {
            // The rim must read as "chosen" even over a busy thumbnail.
            p.setPen(QPen(AppStyle::rose, 3.0));
            p.setBrush(Qt::NoBrush);
            p.drawPath(shape);
        }
    }

  private:
    QPixmap picture_;
    bool selectionRim_;
};

}  // namespace

// The tile's picture; the part of the tile that takes taps.
class ImageCellThumbnail : public QWidget {
  public:
    explicit ImageCellThumbnail(imageCell* tile) : QWidget(tile), tile_(tile) {
        setCursor(Qt::PointingHandCursor);
    }

    void setPicture(const QImage& picture) {
        picture_ = picture;
        // The scaled copy must go too: paintEvent() compares only sizes and could not tell a new
        // picture from an old one of the same size.
        scaled_ = {};
        update();
    }

  protected:
    void mousePressEvent(QMouseEvent* event) override {
        pressed_ = event->button() == Qt::LeftButton;
        update();
    }
    void mouseReleaseEvent(QMouseEvent* event) override {
        // Qt sends the release to the widget that took the press, even when the pointer has left
        // it, so sliding off the thumbnail cancels the tap.
        const bool tap = pressed_ && rect().contains(event->position().toPoint());
        pressed_ = false;
        update();
        // Runs last, with the pressed state already cleared, since tapped() calls out to
        // listeners.
        if (tap) tile_->tapped();
    }
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
        const QRectF r = QRectF(rect());
        QPainterPath shape;
        shape.addRoundedRect(r, cornerRadius(r.size()) * 0.75, cornerRadius(r.size()) * 0.75);
        p.setClipPath(shape);
        if (!picture_.isNull()) {
            // Scaling to device pixels keeps the picture sharp on dense screens: 45 units at a
            // ratio of 2 are 90 pixels.
            const double dpr = devicePixelRatioF();
            const QSize device(std::max(1, int(std::lround(r.width() * dpr))),
                               std::max(1, int(std::lround(r.height() * dpr))));
            if (scaled_.size() != device)
                scaled_ = QPixmap::fromImage(picture_.scaled(device, Qt::KeepAspectRatioByExpanding,
                                                             Qt::SmoothTransformation));
            // The scaled picture covers the target and may exceed it in one direction, so the
            // middle part is taken. A 200 × 100 picture for a 90 × 90 target scales to 180 × 90
            // and is read from x = 45.
            const QRectF from((scaled_.width() - device.width()) / 2.0,
                              (scaled_.height() - device.height()) / 2.0, device.width(),
                              device.height());
            p.drawPixmap(r, scaled_, from);
        }
        if (pressed_) p.fillPath(shape, QColor(255, 255, 255, 90));
        p.setClipping(false);
        if (tile_->isSelected()) paintChosenBadge(p, r);
    }

    // A rose tick in the corner: the choice stays plain to see however busy
    // the picture or faint the background behind it.
    static void paintChosenBadge(QPainter& p, const QRectF& r) {
        // 16 % of the shorter side, held between 14 and 44: a side of 200 gives 32, set 8 in from
        // the top and right edges.
        const double d = std::clamp(std::min(r.width(), r.height()) * 0.16, 14.0, 44.0);
        const QRectF badge(r.right() - d - d * 0.25, r.top() + d * 0.25, d, d);
        p.setPen(QPen(Qt::white, std::max(1.5, d * 0.08)));
        p.setBrush(AppStyle::rose);
        p.drawEllipse(badge);
        QPainterPath tick;
        tick.moveTo(badge.left() + d * 0.27, badge.top() + d * 0.52);
        tick.lineTo(badge.left() + d * 0.44, badge.top() + d * 0.68);
        tick.lineTo(badge.left() + d * 0.74, badge.top() + d * 0.36);
        p.setPen(
            QPen(Qt::white, std::max(1.5, d * 0.11), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        p.drawPath(tick);
    }

  private:
    imageCell* tile_;
    QImage picture_;
    QPixmap scaled_;
    bool pressed_ = false;
};

// Later children lie above earlier ones, so the order of creation puts the thumbnail on top, where
// it can take the taps.
imageCell::imageCell(QWidget* parent)
    : QWidget(parent),
      WidgetDispatcher(this),
      backgroundImage_(new StretchedPicture(InterfacePicture::TileSelected, true, this)),
      decoration_(new StretchedPicture(InterfacePicture::TileFrame, false, this)),
      thumbnail_(new ImageCellThumbnail(this)) {
    backgroundImage_->hide();
    resize(100, 100);
    // Qt holds back the resize event of a widget not yet shown, so the parts are placed here at
    // once.
    layoutParts();
}

imageCell::~imageCell() = default;

// Asks for the tile's own hidden flag rather than isVisible(), which would be false for a selected
// tile whose parent is not on screen.
bool imageCell::isSelected() const {
    return !backgroundImage_->isHidden();
}

// Set `src` first. Both subscriptions are in place before load() starts, so neither outcome can be
// missed.
void imageCell::creationComplete() {
    loader_ = std::make_unique<ImageLoader>();
    loadComplete_ =
        loader_->subscribe<ImageLoadEvent>(ImageLoader::COMPLETE, [this](ImageLoadEvent& e) {
            stopLoading();
            const platform::BitmapPtr bitmap = e.bitmap();
            // An empty bitmap counts as no picture; this also keeps the division by the picture's
            // width in fitPicture() away from zero.
            if (!bitmap || bitmap->width() <= 0 || bitmap->height() <= 0) return;
            picture_ = bitmap;
            static_cast<ImageCellThumbnail*>(thumbnail_)->setPicture(bitmap->image());
            fitPicture(width());
        });
    // A tile without its picture stays as it is, selectable, with nothing to say.
    loadFailed_ =
        loader_->subscribe(ImageLoader::IO_ERROR, [this](platform::Event&) { stopLoading(); });
    loader_->load(src_);
}

void imageCell::stopLoading() {
    loadComplete_.reset();
    loadFailed_.reset();
}

// Until the picture has loaded only the width changes and no sizeChanged() follows. An unchanged
// width does nothing at all.
void imageCell::setTileWidth(int tileWidth) {
    tileWidth = std::max(1, tileWidth);
    if (tileWidth == width()) return;
    if (picture_)
        fitPicture(tileWidth);
    else
        resize(tileWidth, height());
}

// Needs a loaded picture. A 400 × 600 picture at a tile width of 200 gives a height of 300. The
// signal goes out after the resize, even if the size came out the same.
void imageCell::fitPicture(int tileWidth) {
    resize(
        tileWidth,
        std::max(1, int(std::lround(double(tileWidth) * picture_->height() / picture_->width()))));
    emit sizeChanged();
}

void imageCell::resizeEvent(QResizeEvent*) {
    layoutParts();
}

void imageCell::layoutParts() {
    backgroundImage_->setGeometry(rect());
    decoration_->setGeometry(rect());
    // The thumbnail leaves a rim free, where the frame and the selection show,
    // in the tile's proportions so that the picture fits it without a crop.
    const int rim = std::max(4, int(std::lround(width() * 0.05)));
    const int w = std::max(1, width() - 2 * rim);
    const int h = std::max(1, int(std::lround(double(w) * height() / std::max(1, width()))));
    thumbnail_->setGeometry(rim, (height() - h) / 2, w, h);
}

// The direct parent itself must be an EventDispatcher; a dispatcher further up is not looked for.
// On null, tapped() skips the notice but still reports the choice.
platform::EventDispatcher* imageCell::tileGroup() const {
    auto* group = dynamic_cast<platform::EventDispatcher*>(parentWidget());
    if (!group)
        qCWarning(platform::lcVanelle)
            << "picture tile" << imgId_ << "is not in a tile group; the other tiles are not told";
    return group;
}

// The badge is painted by the thumbnail from isSelected(), so it has to be repainted along with
// the background.
void imageCell::showSelected(bool selected) {
    backgroundImage_->setVisible(selected);
    thumbnail_->update();
}

// A second tap on a selected tile does reach its own earlier subscription, but the ids match and
// the tile stays selected, then subscribes again.
void imageCell::tapped() {
    showSelected(true);
    // Told before this tile listens, so a tile never hears its own first tap.
    if (platform::EventDispatcher* group = tileGroup()) {
        SendIdEvent notice(SendIdEvent::IMAGECELL_CLICK, imgId_);
        group->dispatchEvent(notice);
        selectionNotice_ =
            group->subscribe<SendIdEvent>(SendIdEvent::IMAGECELL_CLICK, [this](SendIdEvent& e) {
                selectionNotice_.reset();
                // Ids must differ within a group: a tile with the same id as the tapped one would
                // keep its selection.
                if (e.id() != imgId_) showSelected(false);
            });
    }
    // Sent after the other tiles have been told, and also when the picture has not loaded, because
    // it carries only the path.
    ListImageEvent choice(ListImageEvent::HAIR_CLICK, src_);
    dispatchEvent(choice);
}
