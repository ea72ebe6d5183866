#pragma once

#include <QWidget>

#include "platform/EventDispatcher.h"

namespace platform {

// Mixed into a QWidget subclass to make it part of the event chain: its parent
// dispatcher is the nearest ancestor widget that is a dispatcher, and at the
// top of the widget tree the application object (EventDispatcher::root()).
class WidgetDispatcher : public EventDispatcher {
  public:
    explicit WidgetDispatcher(QWidget* self) : self_(self) {}
    EventDispatcher* parentDispatcher() const override { return dispatcherAbove(self_); }

    // The nearest dispatcher strictly above `widget` in the widget tree, or the root.
    static EventDispatcher* dispatcherAbove(const QWidget* widget);

  private:
    QWidget* self_;
};

}  // namespace platform
