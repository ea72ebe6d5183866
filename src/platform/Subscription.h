#pragma once

#include <cstdint>
#include <memory>

namespace platform {

class EventDispatcher;

// Ownership of one listener on a dispatcher that may outlive the listener's
// owner (a record shared by several screens, a loader, the application
// object). Destroying the subscription, or reset(), removes the listener,
// as a Qt connection made with a context object ends with that object.
//
// Safe in every order: when the dispatcher was destroyed first, there is
// nothing left to remove; destroyed inside the listener's own handler, the
// handler finishes and is not called again. Move-only: exactly one owner.
class Subscription {
  public:
    Subscription() = default;
    Subscription(EventDispatcher& dispatcher, std::uint64_t listenerId);
    ~Subscription();
    Subscription(Subscription&& other) noexcept;
    Subscription& operator=(Subscription&& other) noexcept;
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;

    // Removes the listener now (nothing when already removed).
    void reset();
    // Whether the listener is still in place on a living dispatcher.
    bool active() const;

  private:
    EventDispatcher* dispatcher_ = nullptr;
    // The dispatcher's life flag: expired or false once it is destroyed.
    std::weak_ptr<const bool> alive_;
    std::uint64_t id_ = 0;
};

}  // namespace platform
