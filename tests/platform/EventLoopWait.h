#pragma once

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThreadPool>
#include <functional>

namespace fixtures {

// Runs the event loop until `done` holds; gives up after a generous limit so
// that a fault shows as a failed expectation, not a hung test.
inline bool runEventsUntil(const std::function<bool()>& done, int limitMs = 10000) {
    QDeadlineTimer deadline(limitMs);
    while (!done()) {
        if (deadline.hasExpired()) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

// Lets every background decode finish and every result it posted arrive.
inline void drainBackgroundWork() {
    QThreadPool::globalInstance()->waitForDone();
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents);
}

}  // namespace fixtures
