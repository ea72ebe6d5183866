#pragma once

#include <QPointF>

#include "platform/Event.h"

namespace platform {

class Node;

// A pointer press, move, release or click (mouse or one-finger touch), and
// the end of a drag. The stage point is in stage coordinates (= DisplayHost
// widget coordinates).
//
// PRESS and MOVE are dispatched on the node under the pointer. RELEASE is
// dispatched on the node that got the press, wherever the pointer is (the
// press holds the pointer, as a Qt widget's mouse grab does); hitNode() says
// what lies under the pointer. All three bubble. DRAG_END does not bubble: it
// tells a node that its drag is over, whatever ended it.
class PointerEvent : public Event {
  public:
    static constexpr const char* PRESS = "pointer_press";
    static constexpr const char* MOVE = "pointer_move";
    static constexpr const char* RELEASE = "pointer_release";
    // Press and release on the same node.
    static constexpr const char* CLICK = "click";
    // The node's drag ended: its own stopDrag(), the end of the press (release
    // or cancel), another node's startDrag(), or a new press.
    static constexpr const char* DRAG_END = "drag_end";

    // `hitNode` = the node under the pointer when it differs from the target.
    PointerEvent(std::string type, QPointF stagePoint, Node* targetNode, bool bubbles = true,
                 Node* hitNode = nullptr)
        : Event(std::move(type), bubbles),
          stagePoint_(stagePoint),
          targetNode_(targetNode),
          hitNode_(hitNode ? hitNode : targetNode) {}

    QPointF stagePoint() const { return stagePoint_; }
    // The node the event was dispatched on (also target()), or nullptr when
    // only display-wide listeners hear it.
    Node* targetNode() const { return targetNode_; }
    // The node under the pointer (the host's stage when nothing is): the
    // target, except for a RELEASE away from the pressed node.
    Node* hitNode() const { return hitNode_; }
    // The pointer in the target node's local space.
    QPointF localPoint() const;
    // The pointer in `node`'s local space.
    QPointF localPointIn(const Node& node) const;

  private:
    QPointF stagePoint_;
    Node* targetNode_;
    Node* hitNode_;
};

}  // namespace platform
