#pragma once

#include <QApplication>
#include <QMouseEvent>
#include <QTest>
#include <QWheelEvent>
#include <QWidget>

// A left-button drag from `from` to `to` (the widget's own coordinates) in
// `steps` equal moves `msPerMove` apart, released at once (a fling) or after
// `holdMs` without moving (a drag let go at rest).
inline void dragAlong(QWidget* w, QPointF from, QPointF to, int steps = 8, int msPerMove = 12,
                      int holdMs = 0) {
    QMouseEvent press(QEvent::MouseButtonPress, from, w->mapToGlobal(from), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &press);
    QPointF at = from;
    for (int i = 1; i <= steps; ++i) {
        QTest::qWait(msPerMove);
        at = from + (to - from) * (double(i) / steps);
        QMouseEvent move(QEvent::MouseMove, at, w->mapToGlobal(at), Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QApplication::sendEvent(w, &move);
    }
    if (holdMs > 0) QTest::qWait(holdMs);
    QMouseEvent release(QEvent::MouseButtonRelease, at, w->mapToGlobal(at), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(w, &release);
}

// Mouse wheel notches at `at` (widget coordinates): positive turns away from
// the user, negative towards.
inline void wheelNotches(QWidget* w, QPointF at, int notches) {
    QWheelEvent wheel(at, w->mapToGlobal(at), QPoint(), QPoint(0, 120 * notches), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(w, &wheel);
}
