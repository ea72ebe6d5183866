#pragma once
// Aborts the process when the UI thread stays inside one event for longer
// than the limit: a hang shows as a report, not as a test killed at its
// time-out with nothing said.
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace monkey {

class Watchdog {
  public:
    // `onHang` runs on the watchdog's thread with the index of the event
    // that overran; the process aborts after it.
    Watchdog(std::chrono::milliseconds limit, std::function<void(long index)> onHang);
    ~Watchdog();
    Watchdog(const Watchdog&) = delete;
    Watchdog& operator=(const Watchdog&) = delete;

    // Around each event; `extra` is time the event spends waiting on purpose.
    void arm(long index, std::chrono::milliseconds extra = {});
    void disarm();

  private:
    void watch();

    const std::chrono::milliseconds limit_;
    std::function<void(long)> onHang_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool armed_ = false;
    bool stopping_ = false;
    long index_ = 0;
    std::chrono::steady_clock::time_point deadline_;
    std::thread thread_;
};

}  // namespace monkey
