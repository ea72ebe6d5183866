/*
 * Shows rows that spin past a fixed, centred window and keeps one of them selected. The vertical
 * scroll bar's value is the only record of the position; painting and hit tests derive row places
 * from it. Mouse input feeds the scroller, which moves that value, and onScrollerState settles the
 * list once the scroller is inactive. Taps, wheel and keys go through chooseAnimated, which
 * selects first and spins afterwards, while changes made by code go through jumpTo, which moves at
 * once and in silence.
 */
#include "platform/SpinnerList.h"

#include <QAbstractItemDelegate>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QScroller>
#include <QScrollerProperties>
#include <QStyleOptionViewItem>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

namespace platform {

namespace {
constexpr int kSpinToRowMs = 220;
// Qt reports wheel turns in eighths of a degree; a usual notch is 15 degrees.
constexpr int kWheelNotch = 120;
}  // namespace

SpinnerList::SpinnerList(QWidget* parent) : QAbstractScrollArea(parent) {
    clock_.start();
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setAutoFillBackground(false);
    setAttribute(Qt::WA_AcceptTouchEvents, false);  // touches arrive as synthesized mouse input

    // The scroller is fed by the mouse handlers below rather than by a grabbed
    // gesture, so that a press that never turns into a drag can be told apart
    // as a tap on a row.
    scroller_ = QScroller::scroller(viewport());
    QScrollerProperties props = scroller_->scrollerProperties();
    props.setScrollMetric(QScrollerProperties::VerticalOvershootPolicy,
                          QVariant::fromValue(QScrollerProperties::OvershootAlwaysOff));
    props.setScrollMetric(QScrollerProperties::HorizontalOvershootPolicy,
                          QVariant::fromValue(QScrollerProperties::OvershootAlwaysOff));
    props.setScrollMetric(QScrollerProperties::DragStartDistance, 0.002);  // metres
    props.setScrollMetric(QScrollerProperties::SnapTime, 0.25);
    scroller_->setScrollerProperties(props);
    connect(scroller_, &QScroller::stateChanged, this,
            [this](QScroller::State state) { onScrollerState(int(state)); });
    // Comes last because it uses scroller_; it sets the snap positions and scroll range for the
    // default height.
    setRowHeight(rowHeight_);
}

void SpinnerList::setItemDelegate(QAbstractItemDelegate* renderer) {
    renderer_ = renderer;
    viewport()->update();
}

void SpinnerList::setRowHeight(int height) {
    rowHeight_ = std::max(1, height);
    // Snap positions lie one row apart from 0, so at height 40 a fling may rest at 0, 40, 80 and
    // so on.
    scroller_->setSnapPositionsY(0, rowHeight_);
    updateScrollRange();
    jumpTo(selected_);
}

void SpinnerList::setRows(const QStringList& rows) {
    model_.setStringList(rows);
    selected_ = rows.isEmpty() ? -1 : 0;
    // The range has to be updated before the jump, since the scroll bar clamps its value to the
    // range it has.
    updateScrollRange();
    jumpTo(selected_);
}

void SpinnerList::setSelectedIndex(int index) {
    if (count() == 0) return;
    selected_ = std::clamp(index, 0, count() - 1);
    jumpTo(selected_);
}

// Stopping a moving scroller reports Inactive through stateChanged. quiet_ keeps onScrollerState
// from taking that for a spin that ended and choosing whichever row is passing. Row -1 of an empty
// list goes to position 0.
void SpinnerList::jumpTo(int row) {
    quiet_ = true;
    scroller_->stop();
    verticalScrollBar()->setValue(std::max(0, row) * rowHeight_);
    quiet_ = false;
    viewport()->update();
}

// The space above row 0 at position 0: a viewport of 200 with rows of 40 gives 80. It is negative
// when the viewport is lower than a row.
int SpinnerList::padding() const {
    return (viewport()->height() - rowHeight_) / 2;
}

QRect SpinnerList::selectionWindow() const {
    return {0, padding(), viewport()->width(), rowHeight_};
}

QRect SpinnerList::rowRect(int index) const {
    return {0, padding() + index * rowHeight_ - scrollPosition(), viewport()->width(), rowHeight_};
}

// The inverse of rowRect. With padding 80, rows of 40 and position 80, a point at y = 130 gives
// 130 / 40, row 3. Negative values are turned away before the division, which truncates towards
// zero and would make -10 row 0.
int SpinnerList::rowAt(QPoint viewportPos) const {
    const int y = viewportPos.y() - padding() + scrollPosition();
    if (y < 0) return -1;
    const int row = y / rowHeight_;
    return row < count() ? row : -1;
}

int SpinnerList::scrollPosition() const {
    return verticalScrollBar()->value();
}

bool SpinnerList::isMoving() const {
    return scroller_->state() != QScroller::Inactive;
}

// Halfway rounds to the later row: with rows of 40, position 59 gives row 1 and 60 gives row 2.
int SpinnerList::rowNearest(int position) const {
    if (count() == 0) return -1;
    const int row = int(std::lround(double(position) / rowHeight_));
    return std::clamp(row, 0, count() - 1);
}

void SpinnerList::updateScrollRange() {
    QScrollBar* bar = verticalScrollBar();
    // The last row is in the window at the maximum, so ten rows of 40 end at 360, not 400.
    bar->setRange(0, std::max(0, count() - 1) * rowHeight_);
    bar->setSingleStep(rowHeight_);
    bar->setPageStep(std::max(1, viewport()->height()));
}

void SpinnerList::chooseAnimated(int row, bool always) {
    if (count() == 0) return;
    row = std::clamp(row, 0, count() - 1);
    const bool changed = row != selected_;
    // Selected before the spin starts, so that onScrollerState finds the row already chosen when
    // the spin ends and does not emit a second time. Listeners therefore hear of the choice while
    // the list is still moving.
    selected_ = row;
    if (scrollPosition() != row * rowHeight_)
        scroller_->scrollTo(QPointF(0, row * rowHeight_), kSpinToRowMs);
    viewport()->update();
    if (changed || always) emit selectionChangedByUser(row);
}

void SpinnerList::onScrollerState(int state) {
    if (state != QScroller::Inactive || quiet_ || pressed_ || count() == 0) return;
    // A spin has ended. The snap positions bring a fling to rest on a row; a
    // spin caught and let go in between rows is brought to the nearest one.
    const int row = rowNearest(scrollPosition());
    if (scrollPosition() != row * rowHeight_) {
        chooseAnimated(row, false);
        return;
    }
    if (row != selected_) {
        selected_ = row;
        viewport()->update();
        emit selectionChangedByUser(row);
    }
}

// The position can stay as it is: padding() follows the viewport's height, so the same row remains
// centred.
void SpinnerList::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    updateScrollRange();
}

// A full repaint instead of shifting pixels, because the selection window stays put and the rows'
// fading depends on where they are.
void SpinnerList::scrollContentsBy(int, int) {
    viewport()->update();
}

void SpinnerList::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || count() == 0) {
        event->ignore();
        return;
    }
    setFocus(Qt::MouseFocusReason);
    // Read before the press is passed on, which takes the scroller out of Scrolling.
    pressCaughtSpin_ = scroller_->state() == QScroller::Scrolling;
    pressed_ = true;
    scroller_->handleInput(QScroller::InputPress, event->position(), clock_.elapsed());
    event->accept();
}

void SpinnerList::mouseMoveEvent(QMouseEvent* event) {
    if (!pressed_) return;
    scroller_->handleInput(QScroller::InputMove, event->position(), clock_.elapsed());
    event->accept();
}

void SpinnerList::mouseReleaseEvent(QMouseEvent* event) {
    if (!pressed_ || event->button() != Qt::LeftButton) return;
    // Also read ahead of the input, as the release ends the Dragging state.
    const bool dragged = scroller_->state() == QScroller::Dragging;
    // Cleared before the scroller hears of the release: it may report Inactive during that call,
    // and onScrollerState ignores reports while pressed_ is set.
    pressed_ = false;
    scroller_->handleInput(QScroller::InputRelease, event->position(), clock_.elapsed());
    event->accept();
    if (dragged) {
        // Let go without a fling: the scroller stops where it is.
        if (scroller_->state() == QScroller::Inactive) onScrollerState(QScroller::Inactive);
        return;
    }
    if (pressCaughtSpin_) {
        // Caught mid-spin and let go: no tap, the list settles where it is.
        if (scroller_->state() == QScroller::Inactive) onScrollerState(QScroller::Inactive);
        return;
    }
    const int row = rowAt(event->position().toPoint());
    if (row >= 0) chooseAnimated(row, true);
}

void SpinnerList::wheelEvent(QWheelEvent* event) {
    if (count() == 0 || pressed_) {
        event->ignore();
        return;
    }
    // Fine-grained wheels send parts of a notch, so the rest is carried over: four events of 30
    // move one row, and -150 moves one row and leaves -30. Counting from selected_ rather than the
    // position lets quick notches add up during a spin.
    wheelRemainder_ += event->angleDelta().y();
    const int notches = wheelRemainder_ / kWheelNotch;
    wheelRemainder_ -= notches * kWheelNotch;
    // Turning the wheel away from the user shows earlier rows, as in any list.
    if (notches != 0) chooseAnimated(selected_ - notches, false);
    event->accept();
}

void SpinnerList::keyPressEvent(QKeyEvent* event) {
    if (count() == 0) {
        QAbstractScrollArea::keyPressEvent(event);
        return;
    }
    // One row less than fits: 200 / 40 − 1 = 4. Targets past either end are clamped by
    // chooseAnimated.
    const int page = std::max(1, viewport()->height() / rowHeight_ - 1);
    int row = selected_;
    switch (event->key()) {
        case Qt::Key_Up:
            row -= 1;
            break;
        case Qt::Key_Down:
            row += 1;
            break;
        case Qt::Key_PageUp:
            row -= page;
            break;
        case Qt::Key_PageDown:
            row += page;
            break;
        case Qt::Key_Home:
            row = 0;
            break;
        case Qt::Key_End:
            row = count() - 1;
            break;
        default:
            QAbstractScrollArea::keyPressEvent(event);
            return;
    }
    chooseAnimated(row, false);
    event->accept();
}

void SpinnerList::changeEvent(QEvent* event) {
    QAbstractScrollArea::changeEvent(event);
    if (event->type() == QEvent::EnabledChange) {
        if (!isEnabled()) {
            // Disabling drops a drag or spin in progress and returns to the selected row without a
            // signal.
            pressed_ = false;
            jumpTo(selected_);
        }
        viewport()->update();
    }
}

void SpinnerList::paintEvent(QPaintEvent*) {
    QPainter p(viewport());
    p.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    if (!isEnabled()) p.setOpacity(0.4);
    const QRect window = selectionWindow();
    // The window takes the palette's highlight, the accent of the look.
    const QColor accent = palette().color(QPalette::Active, QPalette::Highlight);

    // A soft band behind the window, so the chosen row reads as lifted out.
    QPainterPath band;
    band.addRoundedRect(QRectF(window).adjusted(1, 0, -1, 0), 8, 8);
    QColor bandColour = accent;
    bandColour.setAlpha(28);
    p.fillPath(band, bandColour);

    if (renderer_ && count() > 0) {
        const double reach = std::max(1.0, viewport()->height() / 2.0);
        // rowAt gives -1 while padding shows at the top; drawing then starts at row 0.
        const int first = std::max(0, rowAt({0, 0}) < 0 ? 0 : rowAt({0, 0}));
        const double baseOpacity = p.opacity();
        for (int i = first; i < count(); ++i) {
            const QRect r = rowRect(i);
            if (r.top() > viewport()->height()) break;
            if (r.bottom() < 0) continue;
            // Rows fade as they move away from the window, as on a picker wheel.
            const double distance = std::abs(r.center().y() - window.center().y()) / reach;
            // In a viewport of 200 the reach is 100, so a row 80 pixels from the centre gets 1 −
            // 0.55 · 0.8 = 0.56. The factor never falls below 0.45, and the disabled fade
            // multiplies it.
            p.setOpacity(baseOpacity * (1.0 - 0.55 * std::min(1.0, distance)));
            QStyleOptionViewItem option;
            option.initFrom(this);
            option.rect = r;
            // initFrom copies the list's own focus, which would otherwise mark every row as
            // focused.
            option.state &= ~QStyle::State_HasFocus;
            if (i == selected_) option.state |= QStyle::State_Selected;
            renderer_->paint(&p, option, model_.index(i));
        }
        p.setOpacity(baseOpacity);
    }
    paintSelectionWindow(p, accent);
}

void SpinnerList::paintSelectionWindow(QPainter& p, const QColor& accent) const {
    QPen pen(isEnabled() ? accent : palette().color(QPalette::Disabled, QPalette::WindowText), 2.0);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(selectionWindow()).adjusted(2, 1, -2, -1), 8, 8);
}

}  // namespace platform
