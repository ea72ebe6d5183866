/*
 * Ties one listener's registration to the lifetime of an object. reset() and active() consult the
 * dispatcher's life flag before using the raw pointer, which dangles once the dispatcher is gone.
 */
#include "platform/Subscription.h"

#include <utility>

#include "platform/EventDispatcher.h"

namespace platform {

Subscription::Subscription(EventDispatcher& dispatcher, std::uint64_t listenerId)
    : dispatcher_(&dispatcher), alive_(dispatcher.lifeFlag()), id_(listenerId) {}

Subscription::~Subscription() {
    reset();
}

Subscription::Subscription(Subscription&& other) noexcept
    : dispatcher_(std::exchange(other.dispatcher_, nullptr)),
      alive_(std::move(other.alive_)),
      id_(std::exchange(other.id_, 0)) {
    other.alive_.reset();
}

Subscription& Subscription::operator=(Subscription&& other) noexcept {
    if (this != &other) {
        // Without this the listener held so far would stay registered with no owner.
        reset();
        dispatcher_ = std::exchange(other.dispatcher_, nullptr);
        alive_ = std::move(other.alive_);
        other.alive_.reset();
        id_ = std::exchange(other.id_, 0);
    }
    return *this;
}

void Subscription::reset() {
    // Emptied before the removal, so a nested reset() finds null and does not remove twice.
    EventDispatcher* d = std::exchange(dispatcher_, nullptr);
    const auto alive = alive_.lock();
    alive_.reset();
    if (d && alive && *alive) d->removeEventListener(id_);
    id_ = 0;
}

bool Subscription::active() const {
    const auto alive = alive_.lock();
    return dispatcher_ && alive && *alive && dispatcher_->hasListener(id_);
}

}  // namespace platform
