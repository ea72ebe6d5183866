#pragma once

#include <QApplication>
#include <QElapsedTimer>

// Processes events, deferred deletions included (screens leave the navigator
// with deleteLater), until `done` holds or the time runs out; returns whether
// it holds, so a fault shows as a failed expectation, not a hung test.
template <typename Pred>
bool waitUntil(Pred done, int ms = 5000) {
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < ms) {
        QApplication::processEvents(QEventLoop::AllEvents, 20);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    return done();
}
