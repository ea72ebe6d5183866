#pragma once

#include <QPointF>

#include "platform/Event.h"

namespace platform {

class Node;

// A pointer press, move, release or click (mouse or one-finger touch). It is
// dispatched on the node under the pointer and bubbles. The stage point is in
// stage coordinates (= DisplayHost widget coordinates).
class PointerEvent : public Event {
  public:
    static constexpr const char* PRESS = "pointer_press";
    static constexpr const char* MOVE = "pointer_move";
    static constexpr const char* RELEASE = "pointer_release";
    // Press and release on the same node.
    static constexpr const char* CLICK = "click";

    PointerEvent(std::string type, QPointF stagePoint, Node* targetNode, bool bubbles = true)
        : Event(std::move(type), bubbles), stagePoint_(stagePoint), targetNode_(targetNode) {}

    QPointF stagePoint() const { return stagePoint_; }
    // The node the event was dispatched on (also target()), or nullptr when
    // only display-wide listeners hear it.
    Node* targetNode() const { return targetNode_; }
    // The pointer in the target node's local space.
    QPointF localPoint() const;
    // The pointer in `node`'s local space.
    QPointF localPointIn(const Node& node) const;

  private:
    QPointF stagePoint_;
    Node* targetNode_;
};

}  // namespace platform
