#pragma once

#include <functional>
#include <memory>

class QTimer;

namespace platform {

// Calls a function once, a given time from now, on the user-interface
// thread's event loop. A thin wrapper over a single-shot QTimer.
//
// The timer belongs to its owner (held as a member): when the owner dies, the
// timer dies with it and the call never happens. The callback may itself
// destroy the owner.
class OneShotTimer {
  public:
    OneShotTimer();
    ~OneShotTimer();
    OneShotTimer(const OneShotTimer&) = delete;
    OneShotTimer& operator=(const OneShotTimer&) = delete;

    // Calls `callback` once after `delayMs` milliseconds. Starting again
    // before it fired replaces the earlier call.
    void start(int delayMs, std::function<void()> callback);
    // The pending call, if any, will not happen.
    void cancel();
    bool isActive() const;

  private:
    void fire();

    std::unique_ptr<QTimer> timer_;
    std::function<void()> callback_;
    // Set while the callback runs, which may destroy this object and with it
    // the timer that is still delivering its timeout.
    bool* firing_ = nullptr;
};

}  // namespace platform
