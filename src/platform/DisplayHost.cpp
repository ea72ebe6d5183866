#include "platform/DisplayHost.h"

#include <QInputDevice>
#include <QMouseEvent>
#include <QNativeGestureEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPointingDevice>
#include <QTouchEvent>
#include <QWheelEvent>
#include <cmath>

#include "platform/Log.h"
#include "platform/PointerEvent.h"
#include "platform/RectClusters.h"
#include "platform/RedrawTracker.h"
#include "platform/Renderer.h"
#include "platform/ZoomGestureEvent.h"

namespace platform {

DisplayHost::DisplayHost(QWidget* parent)
    : QWidget(parent), WidgetDispatcher(this), stage_(std::make_shared<Node>()) {
    stage_->setHost(this);
    setAttribute(Qt::WA_AcceptTouchEvents);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
}

DisplayHost::~DisplayHost() {
    stage_->setHost(nullptr);
}

bool DisplayHost::supportsZoomGesture() {
    // Touchscreens and touchpads pinch; a mouse zooms with Ctrl + wheel.
    for (const QInputDevice* d : QInputDevice::devices()) {
        switch (d->type()) {
            case QInputDevice::DeviceType::TouchScreen:
            case QInputDevice::DeviceType::TouchPad:
            case QInputDevice::DeviceType::Mouse:
                return true;
            default:
                break;
        }
    }
    // With no device listed Qt still delivers mouse input through its core
    // pointer (a mouse), and with it Ctrl + wheel.
    const QPointingDevice* core = QPointingDevice::primaryPointingDevice();
    return core && core->type() == QInputDevice::DeviceType::Mouse;
}

void DisplayHost::setQuality(Quality q) {
    quality_ = q;
    fullRepaint_ = true;
    requestRedraw();
}

void DisplayHost::requestRedraw() {
    if (prepareQueued_) return;
    prepareQueued_ = true;
    // After the current event: all changes it makes are drawn together.
    QMetaObject::invokeMethod(
        this, [this] { prepareFrame(); }, Qt::QueuedConnection);
}

QSize DisplayHost::framePixelSize() const {
    const qreal dpr = devicePixelRatioF();
    return {std::max(1, static_cast<int>(std::lround(width() * dpr))),
            std::max(1, static_cast<int>(std::lround(height() * dpr)))};
}

QImage DisplayHost::renderFrame() {
    const qreal dpr = devicePixelRatioF();
    const QSize px = framePixelSize();
    if (frame_.size() != px) frame_ = QImage(px, QImage::Format_ARGB32_Premultiplied);
    // Rendered in device pixels; the ratio only tells the widget painter how to show it.
    frame_.setDevicePixelRatio(1.0);
    frame_.fill(palette().color(QPalette::Window));
    const Matrix toDevice = Matrix::scaling(dpr, dpr);
    // Drawn directly, nothing kept used: the reference every partial frame must equal.
    ++frameSerial_;
    renderTree(*stage_, frame_, toDevice, frame_.rect(), quality_ >= Quality::High,
               quality_ != Quality::Low);
    RedrawTracker::settle(*stage_, toDevice);
    frame_.setDevicePixelRatio(dpr);
    fullRepaint_ = false;
    return frame_;
}

QRegion DisplayHost::renderChanges() {
    if (fullRepaint_ || frame_.size() != framePixelSize()) {
        renderFrame();
        return QRegion(frame_.rect());
    }
    const qreal dpr = devicePixelRatioF();
    const Matrix toDevice = Matrix::scaling(dpr, dpr);
    std::vector<QRect> changed = RedrawTracker::collect(*stage_, toDevice);
    // Kept drawings reach beyond the frame: they mend with the changes as they are.
    const std::vector<QRect> changedAnywhere = changed;
    for (QRect& r : changed) r &= frame_.rect();
    if (settleWhole_) changed.push_back(frame_.rect());
    settleWhole_ = false;
    // Drawn as a few rectangles, one by one: near ones together.
    constexpr int kMostRects = 16;
    constexpr long long kFreeArea = 64 * 64;
    const std::vector<QRect> rects = clusterRects(changed, kMostRects, kFreeArea);
    if (rects.empty()) return {};
    frame_.setDevicePixelRatio(1.0);
    const QColor background = palette().color(QPalette::Window);
    const KeptComposite::Frame frame{++frameSerial_, &changedAnywhere, 0,
                                     qPremultiply(background.rgba())};
    bool drewStandIn = false;
    for (const QRect& r : rects) {
        {
            QPainter clear(&frame_);
            clear.setCompositionMode(QPainter::CompositionMode_Source);
            clear.fillRect(r, background);
        }
        renderTree(*stage_, frame_, toDevice, r, quality_ >= Quality::High,
                   quality_ != Quality::Low, &frame, &drewStandIn);
    }
    if (drewStandIn) {
        // A pinch sends steps every few milliseconds; a pause this long ends it.
        constexpr int kSettleMs = 120;
        settle_.start(kSettleMs, [this] {
            settleWhole_ = true;
            requestRedraw();
        });
    }
    frame_.setDevicePixelRatio(dpr);
    QRegion painted;
    for (const QRect& r : rects) painted += r;
    return painted;
}

void DisplayHost::prepareFrame() {
    prepareQueued_ = false;
    if (!isVisible()) {
        fullRepaint_ = true;  // drawn whole when shown
        return;
    }
    const QRegion dirty = renderChanges();
    if (dirty.isEmpty()) return;
    const qreal dpr = devicePixelRatioF();
    QRegion widgetArea;
    for (const QRect& r : dirty)
        widgetArea +=
            QRectF(r.x() / dpr, r.y() / dpr, r.width() / dpr, r.height() / dpr).toAlignedRect();
    update(widgetArea);
}

void DisplayHost::paintEvent(QPaintEvent* e) {
    if (fullRepaint_ || frame_.size() != framePixelSize()) renderFrame();
    QPainter p(this);
    p.setClipRegion(e->region());
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.drawImage(QPointF(0, 0), frame_);
}

void DisplayHost::resizeEvent(QResizeEvent* e) {
    fullRepaint_ = true;
    QWidget::resizeEvent(e);
}

void DisplayHost::showEvent(QShowEvent* e) {
    fullRepaint_ = true;
    QWidget::showEvent(e);
}

// --- pointer ---

Node* DisplayHost::targetAt(QPointF stagePoint) {
    Node* t = stage_->findTarget(stagePoint);
    return t ? t : stage_.get();
}

void DisplayHost::dispatchPointer(const char* type, QPointF stagePoint, Node* target) {
    // Keep the target alive while its listeners run (they may remove it).
    const std::shared_ptr<Node> keep = target ? target->weak_from_this().lock() : nullptr;
    PointerEvent onNode(type, stagePoint, target);
    if (target) target->dispatchEvent(onNode);
    PointerEvent wide(type, stagePoint, target, false);
    pointerEvents_.dispatchEvent(wide);
}

void DisplayHost::pointerPress(QPointF stagePoint) {
    if (!isEnabled()) return;
    // The release of an earlier press never came (the mouse was let go
    // outside the window, say): that press is over before this one begins.
    if (pointerDown_) pointerCancel();
    if (dragNode_) endCurrentDrag();
    pointer_ = stagePoint;
    pointerDown_ = true;
    pressedByMouse_ = false;
    Node* target = targetAt(stagePoint);
    pressTarget_ = target->weak_from_this();
    pressAncestors_.clear();
    for (Node* a = target->parent(); a; a = a->parent())
        pressAncestors_.push_back(a->weak_from_this());
    dispatchPointer(PointerEvent::PRESS, stagePoint, target);
}

void DisplayHost::pointerMove(QPointF stagePoint) {
    pointer_ = stagePoint;
    applyDrag();
    dispatchPointer(PointerEvent::MOVE, stagePoint, targetAt(stagePoint));
}

void DisplayHost::pointerRelease(QPointF stagePoint) {
    pointer_ = stagePoint;
    applyDrag();
    finishPress(stagePoint, true);
}

void DisplayHost::pointerCancel() {
    if (pointerDown_)
        finishPress(pointer_, false);
    else if (dragNode_)
        endCurrentDrag();
}

std::shared_ptr<Node> DisplayHost::releaseReceiver() const {
    if (auto pressed = pressTarget_.lock(); pressed && pressed->displayHost() == this)
        return pressed;
    for (const auto& weak : pressAncestors_) {
        if (auto a = weak.lock(); a && a->displayHost() == this) return a;
    }
    return nullptr;
}

void DisplayHost::finishPress(QPointF stagePoint, bool mayClick) {
    // Kept alive while the release is heard, so that hitNode() stays valid.
    std::shared_ptr<Node> hit = targetAt(stagePoint)->weak_from_this().lock();
    const std::weak_ptr<Node> hitRef = hit;
    if (!pointerDown_) {
        // No press to end: nothing on the display expects a release.
        PointerEvent wide(PointerEvent::RELEASE, stagePoint, hit.get(), false);
        pointerEvents_.dispatchEvent(wide);
        if (dragNode_) endCurrentDrag();
        return;
    }
    pointerDown_ = false;
    const std::shared_ptr<Node> pressed = pressTarget_.lock();
    const std::shared_ptr<Node> receiver = releaseReceiver();
    pressTarget_.reset();
    pressAncestors_.clear();
    if (receiver) {
        PointerEvent onNode(PointerEvent::RELEASE, stagePoint, receiver.get(), true, hit.get());
        receiver->dispatchEvent(onNode);
    }
    PointerEvent wide(PointerEvent::RELEASE, stagePoint, receiver.get(), false, hit.get());
    pointerEvents_.dispatchEvent(wide);
    hit.reset();
    // Whatever the listeners did or did not do, no drag outlives its press.
    if (dragNode_) endCurrentDrag();
    // A click needs the same node under press and release, still alive.
    const std::shared_ptr<Node> still = hitRef.lock();
    if (mayClick && pressed && still && pressed == still) {
        PointerEvent click(PointerEvent::CLICK, stagePoint, still.get());
        still->dispatchEvent(click);
    }
}

void DisplayHost::zoomGesture(QPointF stagePoint, double scaleX, double scaleY) {
    if (!std::isfinite(scaleX) || !std::isfinite(scaleY) || scaleX <= 0 || scaleY <= 0) return;
    Node* target = targetAt(stagePoint);
    const std::shared_ptr<Node> keep = target->weak_from_this().lock();
    ZoomGestureEvent e(stagePoint, scaleX, scaleY, target);
    target->dispatchEvent(e);
}

// --- dragging ---

namespace {
QPointF pointerInParent(const Node& n, QPointF stage) {
    return n.parent() ? n.parent()->globalToLocal(stage) : stage;
}
}  // namespace

void DisplayHost::beginDrag(Node* node, std::optional<QRectF> bounds) {
    if (!node) return;
    if (endingDrag_) {
        qCWarning(lcVanelle) << "startDrag from a drag_end listener refused: it would never end";
        return;
    }
    if (dragNode_ && dragNode_ != node) endCurrentDrag();
    dragNode_ = node;
    dragNodeRef_ = node->weak_from_this();
    dragOffset_ = pointerInParent(*node, pointer_) - QPointF(node->x(), node->y());
    if (bounds) bounds = bounds->normalized();
    dragBounds_ = bounds;
    applyDrag();
}

void DisplayHost::endDrag(Node* node) {
    if (!node || dragNode_ != node) return;
    endCurrentDrag();
}

void DisplayHost::endCurrentDrag() {
    const std::shared_ptr<Node> ended = dragNodeRef_.lock();
    dragNode_ = nullptr;
    dragNodeRef_.reset();
    dragBounds_.reset();
    if (!ended) return;
    PointerEvent e(PointerEvent::DRAG_END, pointer_, ended.get(), false);
    const bool outer = !endingDrag_;
    endingDrag_ = true;
    ended->dispatchEvent(e);
    if (outer) endingDrag_ = false;
}

void DisplayHost::applyDrag() {
    if (!dragNode_) return;
    const std::shared_ptr<Node> n = dragNodeRef_.lock();
    if (!n) {
        // Destroyed while dragged: forget it.
        dragNode_ = nullptr;
        dragBounds_.reset();
        return;
    }
    QPointF p = pointerInParent(*n, pointer_) - dragOffset_;
    if (dragBounds_) {
        p.setX(std::clamp(p.x(), dragBounds_->left(), dragBounds_->right()));
        p.setY(std::clamp(p.y(), dragBounds_->top(), dragBounds_->bottom()));
    }
    n->setPosition(p.x(), p.y());
}

// --- Qt input ---

namespace {
// Touches reach us as touch events; mouse events a system makes from them
// would be the same input twice.
bool madeFromTouch(const QMouseEvent* e) {
    return e->pointingDevice() &&
           e->pointingDevice()->type() == QInputDevice::DeviceType::TouchScreen;
}
}  // namespace

void DisplayHost::mousePressEvent(QMouseEvent* e) {
    if (madeFromTouch(e)) return e->ignore();
    if (e->button() != Qt::LeftButton) return QWidget::mousePressEvent(e);
    pointerPress(widgetToStage(e->position()));
    pressedByMouse_ = true;
    e->accept();
}

void DisplayHost::mouseMoveEvent(QMouseEvent* e) {
    if (madeFromTouch(e)) return e->ignore();
    // A mouse press whose button is no longer held: its release went elsewhere.
    if (pointerDown_ && pressedByMouse_ && !(e->buttons() & Qt::LeftButton)) pointerCancel();
    pointerMove(widgetToStage(e->position()));
    e->accept();
}

void DisplayHost::mouseReleaseEvent(QMouseEvent* e) {
    if (madeFromTouch(e)) return e->ignore();
    if (e->button() != Qt::LeftButton) return QWidget::mouseReleaseEvent(e);
    pointerRelease(widgetToStage(e->position()));
    e->accept();
}

void DisplayHost::wheelEvent(QWheelEvent* e) {
    if (!(e->modifiers() & Qt::ControlModifier) || e->angleDelta().y() == 0)
        return QWidget::wheelEvent(e);
    // One wheel notch (120) zooms by 10 %.
    const double f = std::pow(1.1, e->angleDelta().y() / 120.0);
    zoomGesture(widgetToStage(e->position()), f, f);
    e->accept();
}

void DisplayHost::hideEvent(QHideEvent* e) {
    // A hidden display hears no release: the press and any drag end now.
    if (pointerDown_ || dragNode_) pointerCancel();
    touchPointerId_ = -1;
    pinching_ = false;
    QWidget::hideEvent(e);
}

void DisplayHost::changeEvent(QEvent* e) {
    // A disabled display hears no release: the press and any drag end now,
    // and the touch in progress is forgotten.
    if (e->type() == QEvent::EnabledChange && !isEnabled()) {
        if (pointerDown_ || dragNode_) pointerCancel();
        touchPointerId_ = -1;
        pinching_ = false;
    }
    QWidget::changeEvent(e);
}

bool DisplayHost::event(QEvent* e) {
    switch (e->type()) {
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
        case QEvent::TouchCancel:
            // Qt keeps mouse input from a disabled widget, but touches and
            // gestures reach this handler first: left to QWidget, which refuses them.
            if (!isEnabled()) break;
            return handleTouch(static_cast<QTouchEvent*>(e));
        case QEvent::NativeGesture: {
            if (!isEnabled()) break;
            auto* g = static_cast<QNativeGestureEvent*>(e);
            if (g->gestureType() == Qt::ZoomNativeGesture) {
                // value() is the change of scale since the last event.
                const double f = 1.0 + g->value();
                zoomGesture(widgetToStage(g->position()), f, f);
                e->accept();
                return true;
            }
            break;
        }
        default:
            break;
    }
    return QWidget::event(e);
}

bool DisplayHost::handleTouch(QTouchEvent* e) {
    e->accept();
    const auto& points = e->points();
    // Taken from the global position, which every touch point carries.
    const auto at = [this](const QEventPoint& p) {
        return QPointF(mapFromGlobal(p.globalPosition()));
    };
    if (e->type() == QEvent::TouchCancel) {
        // The system took the touch: the press is called off, no click.
        if (touchPointerId_ != -1 || dragNode_) pointerCancel();
        touchPointerId_ = -1;
        pinching_ = false;
        return true;
    }
    int active = 0;
    for (const QEventPoint& p : points)
        if (p.state() != QEventPoint::State::Released) ++active;

    if (!pinching_ && active >= 2) {
        // A second finger: the one-finger pointer ends, the pinch begins.
        if (touchPointerId_ != -1) pointerRelease(pointer_);
        touchPointerId_ = -1;
        pinching_ = true;
        pinchLast0_ = at(points[0]);
        pinchLast1_ = at(points[1]);
    } else if (pinching_) {
        if (active >= 2) {
            const QPointF p0 = at(points[0]), p1 = at(points[1]);
            const double before =
                std::hypot(pinchLast1_.x() - pinchLast0_.x(), pinchLast1_.y() - pinchLast0_.y());
            const double after = std::hypot(p1.x() - p0.x(), p1.y() - p0.y());
            if (before > 1e-6 && after > 1e-6) {
                const double f = after / before;
                zoomGesture(widgetToStage((p0 + p1) / 2), f, f);
            }
            pinchLast0_ = p0;
            pinchLast1_ = p1;
        }
        if (e->type() == QEvent::TouchEnd || active == 0) pinching_ = false;
    } else {
        for (const QEventPoint& p : points) {
            const QPointF sp = widgetToStage(at(p));
            if (p.state() == QEventPoint::State::Pressed && touchPointerId_ == -1) {
                touchPointerId_ = p.id();
                pointerPress(sp);
            } else if (p.id() == touchPointerId_) {
                if (p.state() == QEventPoint::State::Released) {
                    touchPointerId_ = -1;
                    pointerRelease(sp);
                } else if (p.state() == QEventPoint::State::Updated) {
                    pointerMove(sp);
                }
            }
        }
    }
    return true;
}

}  // namespace platform
