/*
 * Climbs the parent links from above the widget, so a dispatcher is never its own parent; null
 * yields the root.
 */
#include "platform/WidgetDispatcher.h"

namespace platform {

EventDispatcher* WidgetDispatcher::dispatcherAbove(const QWidget* widget) {
    for (QWidget* w = widget ? widget->parentWidget() : nullptr; w; w = w->parentWidget()) {
        if (auto* d = dynamic_cast<EventDispatcher*>(w)) return d;
    }
    return EventDispatcher::root();
}

}  // namespace platform
