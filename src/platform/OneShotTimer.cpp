#include "platform/OneShotTimer.h"

#include <QTimer>

namespace platform {

OneShotTimer::OneShotTimer() : timer_(std::make_unique<QTimer>()) {
    timer_->setSingleShot(true);
    QObject::connect(timer_.get(), &QTimer::timeout, timer_.get(), [this] { fire(); });
}

OneShotTimer::~OneShotTimer() {
    timer_->stop();
    QObject::disconnect(timer_.get(), nullptr, nullptr, nullptr);
    if (firing_) {
        // Destroyed from inside our own callback: the QTimer is still in its
        // timeout emission, so it is deleted once control is back in the loop.
        *firing_ = false;
        timer_.release()->deleteLater();
    }
}

void OneShotTimer::start(int delayMs, std::function<void()> callback) {
    callback_ = std::move(callback);
    timer_->start(delayMs < 0 ? 0 : delayMs);
}

void OneShotTimer::cancel() {
    timer_->stop();
    callback_ = nullptr;
}

bool OneShotTimer::isActive() const {
    return timer_->isActive();
}

void OneShotTimer::fire() {
    // Taken out first: the callback may start the timer again with a new one.
    std::function<void()> callback = std::move(callback_);
    callback_ = nullptr;
    if (!callback) return;
    bool alive = true;
    firing_ = &alive;
    callback();
    if (alive) firing_ = nullptr;
}

}  // namespace platform
