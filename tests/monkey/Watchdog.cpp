/*
 * A second thread sleeps until the deadline set by the last arm and, if that event is still armed
 * then, reports its index and aborts. The mutex guards the flags, index and deadline that both
 * threads use.
 */
#include "Watchdog.h"

#include <cstdlib>

namespace monkey {

Watchdog::Watchdog(std::chrono::milliseconds limit, std::function<void(long)> onHang)
    : limit_(limit), onHang_(std::move(onHang)), thread_([this] { watch(); }) {}

Watchdog::~Watchdog() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    thread_.join();
}

void Watchdog::arm(long index, std::chrono::milliseconds extra) {
    {
        std::lock_guard lock(mutex_);
        armed_ = true;
        index_ = index;
        deadline_ = std::chrono::steady_clock::now() + limit_ + extra;
    }
    wake_.notify_all();
}

void Watchdog::disarm() {
    std::lock_guard lock(mutex_);
    armed_ = false;
}

void Watchdog::watch() {
    std::unique_lock lock(mutex_);
    while (!stopping_) {
        if (!armed_) {
            wake_.wait(lock);
            continue;
        }
        const auto deadline = deadline_;
        const long index = index_;
        // Disarm does not wake this thread, so a finished event's deadline still expires here; the
        // timeout counts only if the same event is still armed.
        if (wake_.wait_until(lock, deadline) == std::cv_status::timeout && armed_ &&
            index_ == index && deadline_ == deadline) {
            onHang_(index);
            std::abort();
        }
    }
}

}  // namespace monkey
