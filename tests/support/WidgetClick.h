#pragma once

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>

// A left-button press and release at `at` (the widget's own coordinates),
// sent to the widget itself: a click as the widget sees it, whatever lies on
// top of it.
inline void clickAt(QWidget* w, QPointF at) {
    QMouseEvent press(QEvent::MouseButtonPress, at, w->mapToGlobal(at), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, at, w->mapToGlobal(at), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(w, &press);
    QApplication::sendEvent(w, &release);
}

inline void clickCentre(QWidget* w) {
    clickAt(w, QRectF(w->rect()).center());
}
