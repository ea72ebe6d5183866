/*
 * Converts the stage point kept by pointer and zoom gesture events into a node's local space, anew
 * on each call; with no target node, localPoint() returns the stage point unchanged.
 */
#include "platform/PointerEvent.h"

#include "platform/Node.h"
#include "platform/ZoomGestureEvent.h"

namespace platform {

QPointF PointerEvent::localPoint() const {
    return targetNode_ ? targetNode_->globalToLocal(stagePoint_) : stagePoint_;
}

QPointF PointerEvent::localPointIn(const Node& node) const {
    return node.globalToLocal(stagePoint_);
}

QPointF ZoomGestureEvent::localPoint() const {
    return targetNode_ ? targetNode_->globalToLocal(stagePoint_) : stagePoint_;
}

QPointF ZoomGestureEvent::localPointIn(const Node& node) const {
    return node.globalToLocal(stagePoint_);
}

}  // namespace platform
