#pragma once

#include <QImage>
#include <QPointF>
#include <QTouchEvent>
#include <QWidget>
#include <memory>
#include <optional>

#include "platform/EventDispatcher.h"
#include "platform/Node.h"
#include "platform/WidgetDispatcher.h"

namespace platform {

// A widget that shows a display tree. Its stage() is the root node; stage
// coordinates are this widget's coordinates (logical pixels, origin top-left).
//
// Input: mouse and one-finger touch become PointerEvent PRESS / MOVE /
// RELEASE (and CLICK) on the node under the pointer, bubbling up the tree,
// then to this widget and on up the widget chain. When no node is hit the
// stage is the target. A touchscreen pinch, a touchpad pinch and Ctrl + mouse
// wheel become ZoomGestureEvent on the node under the focal point.
//
// Redraw: any change to a node of the tree schedules one update(); nothing
// is repainted while nothing changes.
class DisplayHost : public QWidget, public WidgetDispatcher {
    Q_OBJECT
  public:
    enum class Quality { Low, Medium, High, Best };

    explicit DisplayHost(QWidget* parent = nullptr);
    ~DisplayHost() override;

    Node& stage() { return *stage_; }
    const NodePtr& stagePtr() const { return stage_; }

    // Display-wide pointer stream: every PRESS, MOVE and RELEASE is also
    // dispatched here (after the node dispatch, whatever stopped its
    // propagation), with targetNode() the node hit. Listen with
    // pointerEvents().addEventListener(PointerEvent::MOVE, …).
    EventDispatcher& pointerEvents() { return pointerEvents_; }

    // Whether this device can deliver the zoom gesture: a touchscreen or
    // touchpad pinches, a mouse zooms with Ctrl + wheel.
    static bool supportsZoomGesture();

    // Low draws without anti-aliasing; High and Best also smooth every bitmap.
    void setQuality(Quality q);
    Quality quality() const { return quality_; }

    // Stage ↔ widget coordinates (the same space; kept for readability at call sites).
    QPointF stageToWidget(QPointF p) const { return p; }
    QPointF widgetToStage(QPointF p) const { return p; }
    // The pointer's last known position, stage coordinates.
    QPointF pointerPosition() const { return pointer_; }

    // Renders the whole current tree into the frame (what paint shows) and returns it.
    QImage renderFrame();
    // The frame as last rendered (whole or in part), device pixels.
    const QImage& currentFrame() const { return frame_; }

    // --- used by Node ---
    void requestRedraw();
    void beginDrag(Node* node, std::optional<QRectF> bounds);
    void endDrag(Node* node);
    Node* draggedNode() const { return dragNode_; }

    // The input entry points, also used by tests; stage coordinates.
    void pointerPress(QPointF stagePoint);
    void pointerMove(QPointF stagePoint);
    void pointerRelease(QPointF stagePoint);
    void zoomGesture(QPointF stagePoint, double scaleX, double scaleY);

  protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;
    bool event(QEvent* e) override;

  private:
    bool handleTouch(QTouchEvent* e);
    // Renders what changed since the last frame and asks Qt to show that area.
    void prepareFrame();
    QSize framePixelSize() const;
    void applyDrag();
    Node* targetAt(QPointF stagePoint);
    void dispatchPointer(const char* type, QPointF stagePoint, Node* target);

    NodePtr stage_;
    EventDispatcher pointerEvents_;
    Quality quality_ = Quality::High;
    QPointF pointer_;
    bool pointerDown_ = false;
    std::weak_ptr<Node> pressTarget_;
    // Dragging: the dragged node, the offset from pointer to position (parent space).
    Node* dragNode_ = nullptr;
    std::weak_ptr<Node> dragNodeRef_;
    QPointF dragOffset_;
    std::optional<QRectF> dragBounds_;
    // Touch: the id of the finger acting as pointer, pinch state.
    int touchPointerId_ = -1;
    bool pinching_ = false;
    QPointF pinchLast0_, pinchLast1_;
    QImage frame_;
    bool prepareQueued_ = false;
    bool fullRepaint_ = true;
};

}  // namespace platform
