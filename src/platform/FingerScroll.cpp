/*
 * Feeds the mouse events of a scroll area's viewport and its descendants to a QScroller while the
 * widgets still receive them, until the scroller reports a drag. From then on the filter swallows
 * moves and the release, after ending the widget's press with a synthetic release. A press sets
 * pressed_, the start of a drag swaps it for dragging_, and the real release clears both.
 */
#include "platform/FingerScroll.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QChildEvent>
#include <QMouseEvent>
#include <QScroller>
#include <QScrollerProperties>

namespace platform {

FingerScroll::FingerScroll(QAbstractScrollArea* area)
    : QObject(area), area_(area), scroller_(QScroller::scroller(area->viewport())) {
    clock_.start();
    QScrollerProperties props = scroller_->scrollerProperties();
    props.setScrollMetric(QScrollerProperties::VerticalOvershootPolicy,
                          QVariant::fromValue(QScrollerProperties::OvershootAlwaysOff));
    props.setScrollMetric(QScrollerProperties::HorizontalOvershootPolicy,
                          QVariant::fromValue(QScrollerProperties::OvershootAlwaysOff));
    scroller_->setScrollerProperties(props);
    watch(area->viewport());
}

void FingerScroll::watch(QWidget* widget) {
    widget->installEventFilter(this);
    // Covers a subtree that was built before it was attached; installing the same filter twice on
    // a widget does not make it run twice.
    for (QWidget* child : widget->findChildren<QWidget*>()) child->installEventFilter(this);
}

bool FingerScroll::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::ChildAdded) {
        if (auto* child = qobject_cast<QWidget*>(static_cast<QChildEvent*>(event)->child()))
            watch(child);
        return false;
    }
    auto* widget = qobject_cast<QWidget*>(watched);
    const bool mouse = event->type() == QEvent::MouseButtonPress ||
                       event->type() == QEvent::MouseMove ||
                       event->type() == QEvent::MouseButtonRelease;
    // The synthetic release passes through this filter too, and cancelling_ lets it reach its
    // widget untouched.
    if (!widget || !mouse || cancelling_ || !area_->isEnabled()) return false;
    auto* e = static_cast<QMouseEvent*>(event);
    // Events arrive at different widgets, so positions are mapped to the viewport to give the
    // scroller one coordinate system.
    const QPointF at = area_->viewport()->mapFromGlobal(e->globalPosition());
    switch (event->type()) {
        case QEvent::MouseButtonPress:
            if (e->button() != Qt::LeftButton) return false;
            // A press that a widget ignores is offered to its parent and comes through here again,
            // so this ends up as the last widget that received it.
            pressed_ = widget;
            dragging_ = false;
            scroller_->handleInput(QScroller::InputPress, at, clock_.elapsed());
            return false;
        case QEvent::MouseMove:
            // Moves without a press, such as hovering, are not scroller input.
            if (!pressed_ && !dragging_) return false;
            scroller_->handleInput(QScroller::InputMove, at, clock_.elapsed());
            if (!dragging_ && scroller_->state() == QScroller::Dragging) {
                dragging_ = true;
                // Null if the widget was deleted since the press; the drag then goes on without a
                // synthetic release.
                if (QWidget* target = pressed_) {
                    // Off every widget's area: the press ends without a tap.
                    const QPointF away(-1e6, -1e6);
                    QMouseEvent release(QEvent::MouseButtonRelease, away, away, Qt::LeftButton,
                                        Qt::NoButton, e->modifiers());
                    cancelling_ = true;
                    QApplication::sendEvent(target, &release);
                    cancelling_ = false;
                }
                pressed_ = nullptr;
            }
            // The move that starts the drag is already withheld from the widget.
            return dragging_;
        case QEvent::MouseButtonRelease: {
            if (e->button() != Qt::LeftButton || (!pressed_ && !dragging_)) return false;
            scroller_->handleInput(QScroller::InputRelease, at, clock_.elapsed());
            // Read before the reset below: a drag's release is swallowed because the widget has
            // had its own, while a tap's goes through.
            const bool consumed = dragging_;
            pressed_ = nullptr;
            dragging_ = false;
            return consumed;
        }
        default:
            return false;
    }
}

}  // namespace platform
