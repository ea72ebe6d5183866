#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/Event.h"

namespace platform {

// Anything that events can be dispatched on and listened to: display nodes,
// screens and controls, the navigator and the application object.
//
// A bubbling event first runs the listeners of its target, then those of each
// dispatcher up the chain given by parentDispatcher(). The chain is taken when
// dispatch starts, so a handler that reparents or destroys a dispatcher cannot
// send the event somewhere unexpected: destroyed dispatchers are skipped.
class EventDispatcher {
  public:
    using Listener = std::function<void(Event&)>;
    using ListenerId = std::uint64_t;

    EventDispatcher();
    virtual ~EventDispatcher();
    EventDispatcher(const EventDispatcher&) = delete;
    EventDispatcher& operator=(const EventDispatcher&) = delete;

    // Listeners may be added and removed at any time, also from inside a
    // handler during dispatch: a listener removed during dispatch is not called
    // afterwards, one added during dispatch first runs for the next event.
    ListenerId addEventListener(const std::string& type, Listener listener);
    void removeEventListener(ListenerId id);
    void removeEventListeners(const std::string& type);
    bool hasEventListener(const std::string& type) const;

    // Dispatches on this object (the event's target). Returns false when a
    // listener stopped propagation.
    bool dispatchEvent(Event& event);

    // The next dispatcher up the bubbling chain, or nullptr at the top.
    virtual EventDispatcher* parentDispatcher() const { return nullptr; }

    // The top of every chain: the application object registers itself here so
    // that bubbling events from any screen reach it.
    static EventDispatcher* root();
    static void setRoot(EventDispatcher* root);

  private:
    struct Entry {
        ListenerId id;
        std::string type;
        std::shared_ptr<Listener> fn;
    };
    void runListeners(Event& event);

    std::vector<Entry> listeners_;
    // Shared with in-flight dispatches so they can tell if we were destroyed.
    std::shared_ptr<bool> alive_;
};

}  // namespace platform
