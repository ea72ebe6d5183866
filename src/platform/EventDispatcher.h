#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

#include "platform/Event.h"
#include "platform/Subscription.h"

namespace platform {

// Anything that events can be dispatched on and listened to: display nodes,
// screens and controls, the navigator and the application object.
//
// A bubbling event first runs the listeners of its target, then those of each
// dispatcher up the chain given by parentDispatcher(). The chain is taken when
// dispatch starts, so a handler that reparents or destroys a dispatcher cannot
// send the event somewhere unexpected: destroyed dispatchers are skipped.
//
// Three ways to listen:
// - addEventListener / listen<E>: the listener lives as long as the
//   dispatcher; for an object listening to itself or to something it owns.
// - subscribe / subscribe<E>: the returned Subscription removes the listener
//   when it is destroyed; for listening to anything that may outlive the
//   listener (see Subscription.h).
// - listen<E> and subscribe<E> hand the event to the handler as an E, after
//   checking once that it is one; an event of the same type name carrying
//   another class is refused with a warning, the handler is not called.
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
    bool hasListener(ListenerId id) const;

    // `handler` is called with an E& (E derived from Event).
    template <typename E, typename F>
    ListenerId listen(const std::string& type, F handler) {
        return addEventListener(type, typed<E>(type, std::move(handler)));
    }

    // A listener owned by the returned subscription.
    [[nodiscard]] Subscription subscribe(const std::string& type, Listener listener);
    template <typename E, typename F>
    [[nodiscard]] Subscription subscribe(const std::string& type, F handler) {
        return subscribe(type, typed<E>(type, std::move(handler)));
    }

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
    friend class Subscription;
    template <typename E, typename F>
    static Listener typed(const std::string& type, F handler) {
        static_assert(std::is_base_of_v<Event, E>, "listen to Event classes only");
        return [type, handler = std::move(handler)](Event& e) mutable {
            if (auto* payload = dynamic_cast<E*>(&e))
                handler(*payload);
            else
                warnWrongPayload(type, typeid(E), e);
        };
    }
    static void warnWrongPayload(const std::string& type, const std::type_info& expected,
                                 const Event& got);
    std::weak_ptr<const bool> lifeFlag() const { return alive_; }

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
