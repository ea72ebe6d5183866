// The spinner list under a finger, a mouse and the keyboard: every way of
// moving it ends with one row exactly in the selection window, and it reports
// the user's choices, never its own moves.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QSignalSpy>
#include <QStyledItemDelegate>
#include <QTest>

#include "platform/SpinnerList.h"
#include "support/WaitUntil.h"
#include "support/WidgetClick.h"
#include "support/WidgetDrag.h"

using platform::SpinnerList;

namespace {

// The list is 200 pixels high, so five rows fit: the selected one in the middle and two on either
// side.
constexpr int kRowHeight = 40;
constexpr int kRows = 20;

class SpinnerListTest : public ::testing::Test {
  protected:
    // Showing the list and processing events lets the layout settle before a test reads any row or
    // window rectangle.
    SpinnerListTest() {
        list.setItemDelegate(&renderer);
        list.resize(120, 200);
        list.setRowHeight(kRowHeight);
        QStringList rows;
        for (int i = 0; i < kRows; ++i) rows << QStringLiteral("row %1").arg(i);
        list.setRows(rows);
        list.show();
        QApplication::processEvents();
    }

    QWidget* viewport() { return list.viewport(); }
    // False means the list was still moving when the wait gave up, so callers assert on it before
    // looking at positions.
    bool settles() {
        return waitUntil([&] { return !list.isMoving(); });
    }
    // The row in the window and the chosen row agree, and the row sits in the
    // window to the pixel.
    void expectAtRest(int row) {
        EXPECT_EQ(list.selectedIndex(), row);
        // Scroll position 0 has row 0 in the window and each row adds 40 pixels, so row 7 rests at
        // 280.
        EXPECT_EQ(list.scrollPosition(), row * kRowHeight);
        EXPECT_EQ(list.rowRect(row), list.selectionWindow());
    }

    // Declared before the list because members are destroyed in reverse order: the list uses this
    // delegate without owning it, so the delegate must go last.
    QStyledItemDelegate renderer;
    SpinnerList list;
    // Members are built before the constructor's body runs, so the spy also hears anything
    // reported while the fixture fills the list.
    QSignalSpy chosen{&list, &SpinnerList::selectionChangedByUser};
};

}  // namespace

TEST_F(SpinnerListTest, NewRowsShowTheFirstInTheWindowAndSayNothing) {
    expectAtRest(0);
    list.setSelectedIndex(7);
    expectAtRest(7);
    // Row 7 does not exist among three rows, so the selection has to return to the first, again
    // without a report.
    list.setRows({"a", "b", "c"});
    expectAtRest(0);
    EXPECT_EQ(chosen.count(), 0);
    // The window is centred, with room for the first row above it.
    EXPECT_EQ(list.selectionWindow().center().y(), viewport()->rect().center().y());
}

TEST_F(SpinnerListTest, AFlingComesToRestOnALaterRowAndIsReportedOnce) {
    const QPointF bottom(60, 180), top(60, 20);
    dragAlong(viewport(), bottom, top);
    ASSERT_TRUE(settles());
    // How far a fling carries depends on timing, so the row is read back and only its lower bound
    // is fixed: 180 to 20 is 160 pixels, or four rows.
    const int row = list.selectedIndex();
    // The finger moved four rows; the fling carries the list on past them.
    EXPECT_GT(row, 4);
    expectAtRest(row);
    ASSERT_EQ(chosen.count(), 1);
    EXPECT_EQ(chosen.at(0).at(0).toInt(), row);
}

TEST_F(SpinnerListTest, ADragLetGoBetweenRowsSettlesOnTheNearestRow) {
    list.setSelectedIndex(5);
    // Two and a quarter rows back, held still before letting go.
    const QPointF from(60, 40);
    // The scroll position starts at 200 and the finger pulls it back by 90, to about 110, between
    // rows 2 and 3. The pause at the end takes the speed out, as a moving release would start a
    // fling. The checks accept rows 2 to 4.
    dragAlong(viewport(), from, from + QPointF(0, 2.25 * kRowHeight), 10, 15, 400);
    ASSERT_TRUE(settles());
    const int row = list.selectedIndex();
    EXPECT_LT(row, 5);
    EXPECT_GE(row, 2);
    expectAtRest(row);
    EXPECT_EQ(chosen.count(), 1);
}

TEST_F(SpinnerListTest, ATapBringsTheRowIntoTheWindowAndChoosesIt) {
    struct Case {
        int offset;  // rows from the window
        int expected;
    };
    list.setSelectedIndex(4);
    int reports = 0;
    // The cases build on each other: from 4 two rows down gives 6, one up gives 5, and a tap on
    // the window itself stays at 5.
    for (const Case& c : {Case{2, 6}, Case{-1, 5}, Case{0, 5}}) {
        const int row = list.selectedIndex() + c.offset;
        clickAt(viewport(), QRectF(list.rowRect(row)).center());
        ++reports;
        ASSERT_TRUE(settles());
        expectAtRest(c.expected);
        ASSERT_EQ(chosen.count(), reports) << "a tap on the window's own row counts too";
        EXPECT_EQ(chosen.last().at(0).toInt(), c.expected);
    }
    // The padding above the first row is no row.
    list.setSelectedIndex(0);
    // With row 0 selected the window begins near y = 80, so y = 5 lies in the empty space above
    // it.
    clickAt(viewport(), QPointF(60, 5));
    EXPECT_EQ(chosen.count(), reports);
}

TEST_F(SpinnerListTest, AWheelNotchMovesOneRow) {
    list.setSelectedIndex(3);
    // A negative notch goes towards later rows, a positive one towards earlier rows: 3 to 4, then
    // two notches back to 2.
    wheelNotches(viewport(), {60, 100}, -1);
    ASSERT_TRUE(settles());
    expectAtRest(4);
    wheelNotches(viewport(), {60, 100}, 2);
    ASSERT_TRUE(settles());
    expectAtRest(2);
    ASSERT_EQ(chosen.count(), 2);
    EXPECT_EQ(chosen.at(0).at(0).toInt(), 4);
    EXPECT_EQ(chosen.at(1).at(0).toInt(), 2);
    // Past the first row there is nowhere to go, and nothing to report.
    list.setSelectedIndex(0);
    wheelNotches(viewport(), {60, 100}, 1);
    EXPECT_EQ(chosen.count(), 2);
}

TEST_F(SpinnerListTest, KeysMoveTheSelection) {
    struct Case {
        Qt::Key key;
        int from, to;
    };
    // A page is one row less than the view holds: 200 / 40 − 1 = 4, so PageDown goes from 3 to 7
    // and PageUp from 9 to 5.
    const int page = 200 / kRowHeight - 1;
    const Case cases[] = {
        {Qt::Key_Down, 3, 4},          {Qt::Key_Up, 3, 2},   {Qt::Key_PageDown, 3, 3 + page},
        {Qt::Key_PageUp, 9, 9 - page}, {Qt::Key_Home, 6, 0}, {Qt::Key_End, 6, kRows - 1}};
    for (const Case& c : cases) {
        list.setSelectedIndex(c.from);
        // Drops the previous case's report, so that each key is held to exactly one of its own.
        chosen.clear();
        QTest::keyClick(&list, c.key);
        ASSERT_TRUE(settles());
        expectAtRest(c.to);
        ASSERT_EQ(chosen.count(), 1) << "key " << int(c.key);
        EXPECT_EQ(chosen.at(0).at(0).toInt(), c.to);
    }
    list.setSelectedIndex(kRows - 1);
    chosen.clear();
    QTest::keyClick(&list, Qt::Key_Down);
    EXPECT_EQ(chosen.count(), 0) << "no row below the last";
}

TEST(SpinnerListFocus, AClickTakesTheKeyboardFocusFromAnotherControl) {
    QWidget window;
    auto* field = new QLineEdit(&window);
    auto* list = new SpinnerList(&window);
    list->setGeometry(0, 40, 120, 200);
    list->setRows({"a", "b", "c"});
    window.show();
    field->setFocus();
    // focusWidget() is the window's own record of which child has the focus, so the check does not
    // depend on the window being the active one.
    ASSERT_EQ(window.focusWidget(), field);
    clickAt(list->viewport(), QRectF(list->selectionWindow()).center());
    EXPECT_EQ(window.focusWidget(), list);
    // The click fell on row 0, already in the window, so Down must lead to row 1. The index is
    // read without waiting: it has to change with the key press, not when the movement ends.
    QTest::keyClick(list, Qt::Key_Down);
    EXPECT_EQ(list->selectedIndex(), 1);
}

TEST_F(SpinnerListTest, DisabledItIgnoresInputAndLooksFaded) {
    list.setSelectedIndex(3);
    const QImage enabled = list.grab().toImage();
    list.setEnabled(false);
    // Each of these four inputs would move an enabled list away from row 3, so one check after
    // them covers them all.
    clickAt(viewport(), QRectF(list.rowRect(5)).center());
    wheelNotches(viewport(), {60, 100}, -1);
    QTest::keyClick(&list, Qt::Key_Down);
    dragAlong(viewport(), {60, 180}, {60, 20});
    ASSERT_TRUE(settles());
    expectAtRest(3);
    EXPECT_EQ(chosen.count(), 0);

    // The window's rim loses its accent colour.
    const QImage disabled = list.grab().toImage();
    const QRect window = list.selectionWindow();
    // Returns the strongest colour found in the top four pixel rows of the window, at its middle
    // column, as largest minus smallest channel. Grey gives 0, while (200, 120, 40) would give
    // 160.
    auto chroma = [&](const QImage& image) {
        int best = 0;
        for (int y = window.top(); y <= window.top() + 3; ++y) {
            const QColor c = image.pixelColor(window.center().x(), y);
            best = std::max(best, std::max({c.red(), c.green(), c.blue()}) -
                                      std::min({c.red(), c.green(), c.blue()}));
        }
        return best;
    };
    EXPECT_GT(chroma(enabled), 40);
    // Compared with the enabled picture rather than a fixed value, so the test holds for whatever
    // accent colour is drawn.
    EXPECT_LT(chroma(disabled), chroma(enabled) / 2);
}

TEST_F(SpinnerListTest, AFingerSpinsItAndATouchTapChoosesARow) {
    static QPointingDevice* finger = QTest::createTouchDevice();
    QWidget* vp = viewport();
    // The temporary sequence object sends its event when the statement ends, so press, moves and
    // release arrive one by one.
    QTest::touchEvent(vp, finger).press(0, {60, 180}, vp);
    // Eight moves of 20 pixels cover four rows, and the short waits between them give the finger a
    // speed, so the list runs on after the release.
    for (int y = 160; y >= 20; y -= 20) {
        QTest::qWait(12);
        QTest::touchEvent(vp, finger).move(0, {60, y}, vp);
    }
    QTest::touchEvent(vp, finger).release(0, {60, 20}, vp);
    ASSERT_TRUE(settles());
    const int row = list.selectedIndex();
    EXPECT_GT(row, 4);
    expectAtRest(row);
    ASSERT_EQ(chosen.count(), 1);

    // Read only after the list has settled, because row rectangles move with the scroll position.
    // Press and release at the same point make a tap rather than a drag.
    const QPoint above = list.rowRect(row - 1).center();
    QTest::touchEvent(vp, finger).press(0, above, vp);
    QTest::touchEvent(vp, finger).release(0, above, vp);
    ASSERT_TRUE(settles());
    expectAtRest(row - 1);
    EXPECT_EQ(chosen.count(), 2);
}
