#pragma once

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>

// A left-button press and release at the widget's centre, sent to the widget
// itself: a click as the widget sees it, whatever lies on top of it.
inline void clickCentre(QWidget* w) {
    const QPointF c = QRectF(w->rect()).center();
    QMouseEvent press(QEvent::MouseButtonPress, c, w->mapToGlobal(c), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, c, w->mapToGlobal(c), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(w, &press);
    QApplication::sendEvent(w, &release);
}
