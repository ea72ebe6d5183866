#pragma once

#include <QImage>
#include <QPointF>
#include <QTouchEvent>
#include <QWidget>
#include <memory>
#include <optional>
#include <vector>

#include "platform/EventDispatcher.h"
#include "platform/Node.h"
#include "platform/OneShotTimer.h"
#include "platform/WidgetDispatcher.h"

namespace platform {

// A widget that shows a display tree. Its stage() is the root node; stage
// coordinates are this widget's coordinates (logical pixels, origin top-left).
//
// Input: mouse and one-finger touch become PointerEvent PRESS / MOVE (and
// CLICK) on the node under the pointer, bubbling up the tree, then to this
// widget and on up the widget chain. When no node is hit the stage is the
// target. The press holds the pointer: its RELEASE goes to the pressed node
// wherever the pointer is, exactly once (also when the press is called off),
// and a drag still going after it is ended here, so that nothing keeps
// following the pointer. A touchscreen pinch, a touchpad pinch and Ctrl +
// mouse wheel become ZoomGestureEvent on the node under the focal point.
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
    // propagation), with targetNode() the node the event went to (for a
    // release, the pressed node) and hitNode() the node under the pointer.
    // Listen with pointerEvents().listen<PointerEvent>(PointerEvent::MOVE, …).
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
    // Renders into the frame only what changed since the last frame (the
    // host's own repaint, done after each event) and returns the area it
    // painted, device pixels, which covers the changes; empty when nothing
    // changed. The first frame, or one
    // after a resize or quality change, is rendered whole.
    QRegion renderChanges();
    // The frame as last rendered (whole or in part), device pixels.
    const QImage& currentFrame() const { return frame_; }

    // --- used by Node ---
    void requestRedraw();
    // Starts `node`'s drag; another node's drag ends first (DRAG_END on it).
    // Refused, with a warning, from a DRAG_END listener: a drag started while
    // drags are being ended would never end.
    void beginDrag(Node* node, std::optional<QRectF> bounds);
    // Ends `node`'s drag, if it is the one dragging, and sends it DRAG_END.
    void endDrag(Node* node);
    Node* draggedNode() const { return dragNode_; }
    // Whether a press is in progress (pressed, not yet released or called off).
    bool isPointerDown() const { return pointerDown_; }

    // The input entry points, also used by tests; stage coordinates.
    // A press while one is still in progress (its release was missed) first
    // calls the earlier one off; a press also ends any drag still going.
    // A disabled host takes no press (as Qt keeps mouse input from a disabled
    // widget), and disabling it calls a press in progress off.
    void pointerPress(QPointF stagePoint);
    void pointerMove(QPointF stagePoint);
    // RELEASE on the pressed node, then any drag still going ends, then CLICK
    // when the pointer is over the pressed node. Without a press in progress
    // only the display-wide stream hears it.
    void pointerRelease(QPointF stagePoint);
    // Calls the press in progress off (touch cancelled, release missed, host
    // hidden): RELEASE on the pressed node at the last pointer position, any
    // drag ends, no CLICK.
    void pointerCancel();
    void zoomGesture(QPointF stagePoint, double scaleX, double scaleY);

  protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;
    void hideEvent(QHideEvent* e) override;
    void changeEvent(QEvent* e) override;
    bool event(QEvent* e) override;

  private:
    bool handleTouch(QTouchEvent* e);
    // Renders what changed since the last frame and asks Qt to show that area.
    void prepareFrame();
    QSize framePixelSize() const;
    void applyDrag();
    Node* targetAt(QPointF stagePoint);
    void dispatchPointer(const char* type, QPointF stagePoint, Node* target);
    // Ends the press in progress: RELEASE, the end of any drag, and with
    // `mayClick` the click.
    void finishPress(QPointF stagePoint, bool mayClick);
    // The node to hear the release: the pressed node, or when that has left
    // this display, its nearest ancestor at the press that is still on it.
    std::shared_ptr<Node> releaseReceiver() const;
    void endCurrentDrag();

    NodePtr stage_;
    EventDispatcher pointerEvents_;
    Quality quality_ = Quality::High;
    QPointF pointer_;
    bool pointerDown_ = false;
    bool pressedByMouse_ = false;
    std::weak_ptr<Node> pressTarget_;
    // The pressed node's ancestors at the press, nearest first.
    std::vector<std::weak_ptr<Node>> pressAncestors_;
    // Dragging: the dragged node, the offset from pointer to position (parent space).
    Node* dragNode_ = nullptr;
    std::weak_ptr<Node> dragNodeRef_;
    QPointF dragOffset_;
    std::optional<QRectF> dragBounds_;
    bool endingDrag_ = false;
    // Touch: the id of the finger acting as pointer, pinch state.
    int touchPointerId_ = -1;
    bool pinching_ = false;
    QPointF pinchLast0_, pinchLast1_;
    QImage frame_;
    bool prepareQueued_ = false;
    bool fullRepaint_ = true;
    // Frames drawn, for the nodes that keep what they drew between frames.
    uint64_t frameSerial_ = 0;
    // A kept node drew a stand-in for a scale still changing (a pinch): once
    // no frame has needed one for a moment, the frame is drawn whole again.
    OneShotTimer settle_;
    bool settleWhole_ = false;
};

}  // namespace platform
