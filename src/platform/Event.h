#pragma once

#include <string>
#include <utility>

namespace platform {

class EventDispatcher;

// An event: a type string, whether it bubbles, and where it is in its journey.
// Subclasses carry one typed payload (see ValueEvent) or several named fields.
class Event {
  public:
    explicit Event(std::string type, bool bubbles = false)
        : type_(std::move(type)), bubbles_(bubbles) {}
    virtual ~Event() = default;
    Event(const Event&) = default;
    Event& operator=(const Event&) = default;

    const std::string& type() const { return type_; }
    bool bubbles() const { return bubbles_; }

    // The dispatcher the event was dispatched on.
    EventDispatcher* target() const { return target_; }
    // The dispatcher whose listeners are running now.
    EventDispatcher* currentTarget() const { return currentTarget_; }

    // Listeners of the current target still run; no later dispatcher sees it.
    void stopPropagation() { propagationStopped_ = true; }
    bool propagationStopped() const { return propagationStopped_; }

  private:
    friend class EventDispatcher;
    std::string type_;
    bool bubbles_;
    EventDispatcher* target_ = nullptr;
    EventDispatcher* currentTarget_ = nullptr;
    bool propagationStopped_ = false;
};

// An event that carries one value of type T.
template <typename T>
class ValueEvent : public Event {
  public:
    ValueEvent(std::string type, T value, bool bubbles = false)
        : Event(std::move(type), bubbles), value_(std::move(value)) {}
    const T& value() const { return value_; }

  private:
    T value_;
};

}  // namespace platform
