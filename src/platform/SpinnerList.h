#pragma once

#include <QAbstractItemDelegate>
#include <QAbstractScrollArea>
#include <QColor>
#include <QElapsedTimer>
#include <QPointer>
#include <QStringList>
#include <QStringListModel>

class QScroller;

namespace platform {

// A vertical list whose rows spin past a selection window at its vertical
// centre, one row chosen at a time, like a picker wheel. Rows are drawn by the
// owner's item delegate from their string (the model's display role) in a
// rect of the list's width and the fixed row height.
//
// Scroll positions are in content pixels: position p puts row p ÷ rowHeight in
// the window, so row i rests exactly there at p = i × rowHeight. Padding above
// the first and below the last row lets every row reach the window.
//
// A drag (finger or left mouse button) spins the list kinetically and always
// comes to rest with a row in the window; a tap brings the tapped row there;
// a wheel notch or Up/Down moves one row, PageUp/PageDown a window's worth of
// rows, Home/End to the ends. The window is drawn in the palette's highlight.
// Disabled, the list ignores input and is drawn faded.
class SpinnerList : public QAbstractScrollArea {
    Q_OBJECT
  public:
    explicit SpinnerList(QWidget* parent = nullptr);

    // The row renderer; not owned. Without one the rows are blank.
    void setItemDelegate(QAbstractItemDelegate* renderer);
    QAbstractItemDelegate* itemDelegate() const { return renderer_; }

    // Widget pixels, at least 1.
    void setRowHeight(int height);
    int rowHeight() const { return rowHeight_; }

    // One row per string; row 0 goes into the window, nothing is emitted.
    void setRows(const QStringList& rows);
    QStringList rows() const { return model_.stringList(); }
    int count() const { return int(model_.rowCount()); }

    // -1 while the list has no rows.
    int selectedIndex() const { return selected_; }
    // Puts the row in the window at once (clamped into the rows); emits nothing.
    void setSelectedIndex(int index);

    // The selection window, viewport coordinates.
    QRect selectionWindow() const;
    // Where row `index` is drawn now, viewport coordinates.
    QRect rowRect(int index) const;
    // The row under a viewport point, or -1.
    int rowAt(QPoint viewportPos) const;
    // Content pixels (see above).
    int scrollPosition() const;
    // Whether the list is being dragged or is still moving.
    bool isMoving() const;

  signals:
    // The user chose a row: a spin settled on a row other than the selected
    // one, a tap on any row (the one already chosen too), or a wheel or key
    // move to another row.
    void selectionChangedByUser(int index);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;

  private:
    int padding() const;
    int rowNearest(int position) const;
    void updateScrollRange();
    void jumpTo(int row);
    // Chooses `row` and spins there; emits when `always` or the row changed.
    void chooseAnimated(int row, bool always);
    void onScrollerState(int state);
    void paintSelectionWindow(QPainter& p, const QColor& accent) const;

    QStringListModel model_;
    QPointer<QAbstractItemDelegate> renderer_;
    QScroller* scroller_ = nullptr;
    int rowHeight_ = 40;
    int selected_ = -1;
    int wheelRemainder_ = 0;
    // Set while the list moves itself, so that settling says nothing.
    bool quiet_ = false;
    // The press stopped a spin in progress: its release is no tap.
    bool pressCaughtSpin_ = false;
    bool pressed_ = false;
    // Input times for the kinetic scroller, milliseconds.
    QElapsedTimer clock_;
};

}  // namespace platform
