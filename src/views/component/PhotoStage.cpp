#include "views/component/PhotoStage.h"

#include <QResizeEvent>
#include <algorithm>
#include <cmath>

#include "platform/PointerEvent.h"
#include "platform/ZoomGestureEvent.h"
#include "views/component/ControlBar.h"
#include "views/component/ScreenProportions.h"

using platform::PointerEvent;
using platform::ZoomGestureEvent;

PhotoStage::PhotoStage(QWidget* parent)
    : QWidget(parent),
      WidgetDispatcher(this),
      host_(new platform::DisplayHost(this)),
      controlBar_(new ControlBar(this)),
      stage_(std::make_shared<platform::Node>()),
      photo_(std::make_shared<platform::BitmapNode>(nullptr, true)) {
    host_->setObjectName("fixedCanvas");
    host_->stage().addChild(stage_);
    stage_->addChild(photo_);
}

void PhotoStage::setPhoto(platform::BitmapPtr photo) {
    if (!photo) return;
    photo_->setBitmap(std::move(photo));
    applyTurn();  // the turn's offsets follow the new size
}

QSize PhotoStage::photoSize() const {
    const auto& b = photo_->bitmap();
    if (!b) return {};
    return quarterTurns_ % 2 == 0 ? QSize(b->width(), b->height()) : QSize(b->height(), b->width());
}

void PhotoStage::setQuarterTurns(int n) {
    quarterTurns_ = n;
    applyTurn();
    fitPhoto();
}

void PhotoStage::applyTurn() {
    const auto& b = photo_->bitmap();
    const double w = b ? b->width() : 0, h = b ? b->height() : 0;
    // Exact cosines and sines: a turn by Matrix::rotation would leave
    // rounding noise that four turns do not cancel.
    const int k = ((quarterTurns_ % 4) + 4) % 4;
    static constexpr double kCos[4] = {1, 0, -1, 0}, kSin[4] = {0, 1, 0, -1};
    const platform::Matrix turn{kCos[k], kSin[k], -kSin[k], kCos[k], 0, 0};
    const bool odd = k % 2 == 1;
    photo_->setMatrix(
        platform::Matrix::translation(-w / 2, -h / 2)
            .concat(turn)
            .concat(platform::Matrix::translation(odd ? h / 2 : w / 2, odd ? w / 2 : h / 2)));
}

QSize PhotoStage::viewportSize() const {
    return host_->size();
}

void PhotoStage::layoutForScreen(int screenWidth, int screenHeight, int gap) {
    gap_ = gap;
    laidOut_ = true;
    resize(screenWidth, screenHeight);
    layoutRows();
    fitPhoto();
}

void PhotoStage::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (!laidOut_) return;
    // A new window size fits the photo afresh; the same size (a resize event
    // delivered late, when the stage is first shown) keeps the zoom and pan.
    const QSize viewportBefore = host_->size();
    layoutRows();
    if (host_->size() == viewportBefore || photoSize().isEmpty()) return;
    fitPhoto();
    // The scale changed as with a zoom: what keeps its size on screen follows.
    if (onZoomed) onZoomed(stage_->scaleX());
}

void PhotoStage::layoutRows() {
    // Widget space; the stage is as large as the screen.
    const int barHeight = ScreenProportions::controlBarHeight(size());
    host_->setGeometry(0, 0, width(), std::max(0, height() - barHeight - gap_));
    controlBar_->setGeometry(0, height() - barHeight, width(), barHeight);
}

void PhotoStage::fitPhoto() {
    const QSize p = photoSize();
    const QSize v = viewportSize();
    if (p.isEmpty() || v.isEmpty()) return;
    const double s = std::min(double(v.width()) / p.width(), double(v.height()) / p.height());
    stage_->setScale(s, s);
    stage_->setPosition((v.width() - p.width() * s) / 2, (v.height() - p.height() * s) / 2);
}

void PhotoStage::snapPanToDevicePixels() {
    const double dpr = host_->devicePixelRatioF();
    if (!(dpr > 0)) return;
    const auto snapped = [dpr](double at, double start) {
        return start + std::round((at - start) * dpr) / dpr;
    };
    const double x = snapped(stage_->x(), panStart_.x()), y = snapped(stage_->y(), panStart_.y());
    if (x != stage_->x() || y != stage_->y()) stage_->setPosition(x, y);
}

QRectF PhotoStage::panBounds() const {
    const QSize p = photoSize();
    const QSize v = viewportSize();
    // The farther edge may come to one pixel inside the viewport's edge, the
    // nearer one to one pixel beyond it; whichever is smaller is the lower end.
    const double x1 = v.width() - p.width() * stage_->scaleX() + 1, x2 = 1;
    const double y1 = v.height() - p.height() * stage_->scaleY() + 1, y2 = 1;
    return QRectF(QPointF(std::min(x1, x2), std::min(y1, y2)),
                  QPointF(std::max(x1, x2), std::max(y1, y2)));
}

void PhotoStage::enableInput() {
    if (inputEnabled_) return;
    inputEnabled_ = true;
    stage_->listen<PointerEvent>(PointerEvent::PRESS, [this](PointerEvent&) {
        // A node on the stage (a dot) took this press for a drag of its own.
        if (host_->draggedNode()) return;
        if (onPress) onPress();
        // Clamp first, so the press itself puts the stage inside its bounds.
        const QRectF b = panBounds();
        stage_->setPosition(std::clamp(stage_->x(), b.left(), b.right()),
                            std::clamp(stage_->y(), b.top(), b.bottom()));
        panStart_ = QPointF(stage_->x(), stage_->y());
        stage_->startDrag(b);
    });
    // A finger moves by fractions of a device pixel; the photo by whole ones.
    host_->pointerEvents().listen<PointerEvent>(PointerEvent::MOVE, [this](PointerEvent&) {
        if (host_->draggedNode() == stage_.get()) snapPanToDevicePixels();
    });
    // The display ends the pan with the press, wherever the pointer is then,
    // and says so once: the release hook pairs with the press hook.
    stage_->listen<PointerEvent>(PointerEvent::DRAG_END, [this](PointerEvent&) {
        if (onRelease) onRelease();
    });
    if (platform::DisplayHost::supportsZoomGesture()) {
        stage_->listen<ZoomGestureEvent>(
            ZoomGestureEvent::GESTURE_ZOOM, [this](ZoomGestureEvent& z) {
                zoomAbout(z.stagePoint(), (z.scaleX() + z.scaleY()) / 2);
            });
    }
}

void PhotoStage::zoomAbout(QPointF viewportPoint, double factor) {
    if (!(factor > 0) || photoSize().isEmpty()) return;
    const QPointF p = stage_->globalToLocal(viewportPoint);  // photo space
    const QPointF before = stage_->localToGlobal(p);
    stage_->setScale(stage_->scaleX() * factor, stage_->scaleY() * factor);
    const QPointF after = stage_->localToGlobal(p);
    stage_->setPosition(stage_->x() + before.x() - after.x(), stage_->y() + before.y() - after.y());
    if (onZoomed) onZoomed(stage_->scaleX());
}
