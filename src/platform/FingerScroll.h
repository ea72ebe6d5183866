#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>

class QAbstractScrollArea;
class QScroller;
class QWidget;

namespace platform {

// Kinetic scrolling of a scroll area by a finger or a mouse drag that starts
// anywhere in it, on its controls too, while a tap still goes to the control
// under it at once.
//
// Qt's grabbed scroll gesture holds every press back until it knows the press
// is no drag and then hands it to the widget found under the pointer, which
// delays a tap's feedback and loses it wherever that lookup fails. Here each
// press, move and release inside the viewport goes both to its widget and to
// the area's QScroller; once the scroller is dragging, the widget that took
// the press is sent a release off its area (so it sees no tap) and the rest
// of the drag is the scroller's alone.
class FingerScroll : public QObject {
  public:
    // Watches the viewport of `area` and every widget that is, or later
    // becomes, a descendant of it.
    explicit FingerScroll(QAbstractScrollArea* area);

    QScroller* scroller() const { return scroller_; }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void watch(QWidget* widget);

    QAbstractScrollArea* area_;
    QScroller* scroller_;
    QElapsedTimer clock_;
    QPointer<QWidget> pressed_;
    bool dragging_ = false;
    bool cancelling_ = false;
};

}  // namespace platform
