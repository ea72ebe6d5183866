#pragma once

#include <QPointF>

#include "platform/Event.h"

namespace platform {

class Node;

// One step of a two-finger zoom (touchscreen pinch, touchpad pinch or Ctrl +
// mouse wheel). scaleX and scaleY are the factors by which this step scales
// (1 = no change), relative to the previous step. Dispatched on the node
// under the focal point and bubbles.
class ZoomGestureEvent : public Event {
  public:
    static constexpr const char* GESTURE_ZOOM = "gesture_zoom";

    ZoomGestureEvent(QPointF stageFocalPoint, double scaleX, double scaleY, Node* targetNode)
        : Event(GESTURE_ZOOM, true),
          stagePoint_(stageFocalPoint),
          scaleX_(scaleX),
          scaleY_(scaleY),
          targetNode_(targetNode) {}

    // The focal point (between the fingers / under the cursor), stage coordinates.
    QPointF stagePoint() const { return stagePoint_; }
    // The focal point in the target node's local space.
    QPointF localPoint() const;
    QPointF localPointIn(const Node& node) const;
    double scaleX() const { return scaleX_; }
    double scaleY() const { return scaleY_; }
    Node* targetNode() const { return targetNode_; }

  private:
    QPointF stagePoint_;
    double scaleX_, scaleY_;
    Node* targetNode_;
};

}  // namespace platform
