/*
 * Plays generated events on a window as real input, through Qt's test functions or events sent
 * directly to a widget. Each event is dispatched by its kind, and the event queue is then drained
 * so that the next one meets a settled window. Mouse, touch and key input goes to the window's
 * native handle, so the window must have been created before anything is played. File dialogs are
 * looked up among the top-level widgets when an answer is due.
 */
#include "EventPlayer.h"

#include <QApplication>
#include <QFileDialog>
#include <QTest>
#include <QWheelEvent>
#include <QWindow>
#include <algorithm>
#include <cmath>

namespace monkey {

namespace {

// Rounds to the nearest pixel, so 10.6 becomes 11; the pinch below truncates instead.
QPoint whole(QPointF p) {
    return p.toPoint();
}

// One touchscreen for the process: Qt keeps every device registered until it
// exits, so a device per player would pile up.
QPointingDevice* touchScreen() {
    static QPointingDevice* device = QTest::createTouchDevice();
    return device;
}

}  // namespace

// Objects given to deleteLater() are not reliably destroyed by processEvents() alone, hence the
// explicit DeferredDelete pass. The last call handles what those deletions have posted in turn.
void settle() {
    QApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
}

// The window is held by reference and must outlive the player.
EventPlayer::EventPlayer(QWidget& window, QString photoPath)
    : window_(window), photoPath_(std::move(photoPath)), finger_(touchScreen()) {}

// Taps, drags and wheel events need at least one point in path, as front() and back() are taken
// unchecked.
void EventPlayer::play(const MonkeyEvent& e) {
    using Kind = MonkeyEvent::Kind;
    switch (e.kind) {
        case Kind::Tap:
            tap(e.path.front());
            break;
        case Kind::MouseDrag:
            mouseDrag(e.path);
            break;
        case Kind::TouchDrag:
            touchDrag(e.path);
            break;
        case Kind::Pinch:
            pinch(e.centre, e.spreadFrom, e.spreadTo);
            break;
        case Kind::Wheel:
        case Kind::CtrlWheel:
            wheel(e.path.front(), e.notches, e.kind == Kind::CtrlWheel);
            break;
        case Kind::Resize:
            window_.resize(e.size);
            break;
        case Kind::Key:
            key(e.key);
            break;
        case Kind::Idle:
            QTest::qWait(e.ms);
            break;
        case Kind::Dialog:
            answerDialog(e.choosePhoto);
            break;
    }
    settle();
}

void EventPlayer::tap(QPointF at) {
    QTest::mouseClick(window_.windowHandle(), Qt::LeftButton, Qt::NoModifier, whole(at));
}

void EventPlayer::mouseDrag(const std::vector<QPointF>& path) {
    QWindow* w = window_.windowHandle();
    QTest::mousePress(w, Qt::LeftButton, Qt::NoModifier, whole(path.front()));
    for (std::size_t i = 1; i < path.size(); ++i) {
        QTest::mouseMove(w, whole(path[i]));
        // Handling each move before sending the next lets the window react to every step of the
        // drag.
        QApplication::processEvents();
    }
    QTest::mouseRelease(w, Qt::LeftButton, Qt::NoModifier, whole(path.back()));
}

void EventPlayer::touchDrag(const std::vector<QPointF>& path) {
    QWindow* w = window_.windowHandle();
    // The temporary sends its touch event when it is destroyed at the end of the statement. The id
    // 0 ties press, moves and release to one finger.
    QTest::touchEvent(w, finger_).press(0, whole(path.front()), w);
    for (std::size_t i = 1; i < path.size(); ++i) {
        QTest::touchEvent(w, finger_).move(0, whole(path[i]), w);
        QApplication::processEvents();
    }
    QTest::touchEvent(w, finger_).release(0, whole(path.back()), w);
}

void EventPlayer::pinch(QPointF centre, double from, double to) {
    QWindow* w = window_.windowHandle();
    // The fingers sit level, half the spread to each side: centre 100 and spread 40 give 80 and
    // 120. Clamping keeps them inside a window that has shrunk or is narrower than the spread.
    const auto finger = [&](double spread, int side) {
        const QPointF p = centre + QPointF(side * spread / 2, 0);
        return QPoint(std::clamp(int(p.x()), 0, window_.width() - 1),
                      std::clamp(int(p.y()), 0, window_.height() - 1));
    };
    QTest::touchEvent(w, finger_).press(0, finger(from, -1), w).press(1, finger(from, 1), w);
    constexpr int kSteps = 5;
    for (int i = 1; i <= kSteps; ++i) {
        // From 40 to 140 the moves go to 60, 80, 100, 120 and 140, so the release adds no jump.
        const double spread = from + (to - from) * i / kSteps;
        QTest::touchEvent(w, finger_).move(0, finger(spread, -1), w).move(1, finger(spread, 1), w);
        QApplication::processEvents();
    }
    QTest::touchEvent(w, finger_).release(0, finger(to, -1), w).release(1, finger(to, 1), w);
}

void EventPlayer::wheel(QPointF at, int notches, bool ctrl) {
    // childAt() gives null where no child lies under the point; the window then takes the event
    // itself.
    QWidget* target = window_.childAt(whole(at));
    if (!target) target = &window_;
    const QPointF local = target->mapFrom(&window_, at);
    // One wheel notch is 120 units, so 2 notches give 240 and negative ones scroll the other way.
    QWheelEvent e(local, target->mapToGlobal(local), QPoint(), QPoint(0, 120 * notches),
                  Qt::NoButton, ctrl ? Qt::ControlModifier : Qt::NoModifier, Qt::NoScrollPhase,
                  false);
    QApplication::sendEvent(target, &e);
}

void EventPlayer::key(int key) {
    QTest::keyClick(window_.windowHandle(), Qt::Key(key));
}

void EventPlayer::answerDialog(bool choose) {
    QFileDialog* dialog = openPhotoDialog();
    // With no dialog open the event does nothing, so it may come at any moment of a run.
    if (!dialog) return;
    if (!choose) {
        // As a user leaves it: Escape on the dialog.
        QTest::keyClick(dialog, Qt::Key_Escape);
        return;
    }
    // The file name typed into the dialog, then Return.
    dialog->selectFile(photoPath_);
    QWidget* focus = dialog->focusWidget();
    QTest::keyClick(focus ? focus : dialog, Qt::Key_Return);
}

// Hidden dialogs are passed over, since a closed one can stay in the list until it is deleted.
QFileDialog* openPhotoDialog() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<QFileDialog*>(w); d && d->isVisible()) return d;
    return nullptr;
}

}  // namespace monkey
