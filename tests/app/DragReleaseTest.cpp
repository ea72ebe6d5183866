// Drags on the real screens end wherever the finger or mouse is released:
// over another node, over the empty viewport or outside it. Afterwards the
// pointer moves freely without taking anything along.
#include <gtest/gtest.h>

#include <QApplication>

#include "platform/DisplayHost.h"
#include "platform/ViewNavigator.h"
#include "vanelle.h"
#include "views/ContrastView.h"
#include "views/DesignCanvas.h"
#include "views/DesignPane.h"
#include "views/LayerKind.h"
#include "views/MainBodyView.h"
#include "views/bspline/CirclePoint.h"
#include "views/component/PhotoStage.h"
#include "views/component/Splitter.h"
#include "vo/InitialItem.h"

namespace {

// Plays pointer presses, moves and releases into the stage's display host and reads back where the
// dragged object ended up. The fixture shows a fresh app window for each test, and a test pushes
// the view it needs through open(). The drag tests then follow one order: press on the object,
// move it and check that it followed, release at a chosen place, and move again to prove that
// nothing is still attached. Positions are given in photo coordinates and converted to stage
// coordinates just before use, because the photo itself may have moved.
struct DragRelease : ::testing::Test {
    void SetUp() override {
        app = std::make_unique<vanelle>();
        app->resize(360, 640);
        app->show();
        QApplication::processEvents();
        record = std::make_shared<InitialItem>();
        // Narrower than the viewport, so that the viewport has empty margins.
        record->setBitmap(std::make_shared<platform::BitmapData>(200, 400, false, 0xFF808080));
        record->setSnapBmp(std::make_shared<platform::BitmapData>(200, 400, false, 0xFFC08080));
    }
    void TearDown() override {
        // The window goes first. Objects it handed to deleteLater are then destroyed here, as no
        // event loop runs between tests to do it, so none of them lives on into the next test.
        app.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Pushes a view of type V with the shared record and returns it as the active view. The result
    // is null when the active view is not a V, so callers assert on it before use. The pointer is
    // only borrowed.
    template <typename V>
    V* open() {
        app->navigator()->pushView<V>(record);
        return dynamic_cast<V*>(app->navigator()->activeView());
    }
    std::unique_ptr<vanelle> app;
    InitialItemPtr record;
};

// Where a drag is let go, in viewport (stage) coordinates.
struct ReleasePlace {
    const char* name;
    // A function rather than a fixed point: it is evaluated at the moment of release, after the
    // drag may have shifted the photo.
    std::function<QPointF(PhotoStage&)> at;
};

QPointF onPhoto(PhotoStage& s, QPointF photoPoint) {
    return s.movingCanvas().localToGlobal(photoPoint);
}

// Beyond two edges at once: 40 left of the viewport and 60 below it.
QPointF outsideTheViewport(PhotoStage& s) {
    return QPointF(-40, s.viewportSize().height() + 60);
}

}  // namespace

TEST_F(DragRelease, SplitterLetGoAnywhereStopsFollowingThePointer) {
    // The line follows the pointer across the photo; beyond the photo's edge it
    // stays at the edge and the pointer is over something else.
    const ReleasePlace places[] = {
        {"over the photo, the line under the pointer",
         [](PhotoStage& s) {
             return onPhoto(s, {190, 120});
         }},
        {"past the photo's edge",
         [](PhotoStage& s) {
             return onPhoto(s, {-20, 200});
         }},
        {"outside the viewport", outsideTheViewport},
    };
    for (const ReleasePlace& place : places) {
        auto* contrast = open<ContrastView>();
        ASSERT_NE(contrast, nullptr);
        PhotoStage& stage = *contrast->photoStage();
        platform::DisplayHost* host = stage.fixedCanvas();
        Splitter& splitter = contrast->splitter();
        const QPointF handle = splitter.localToGlobal(QPointF(0, splitter.verticalLength() * 0.9));
        host->pointerPress(handle);
        // Same height on the photo as the handle, so the drag is purely horizontal and the line
        // should land at x = 40.
        const QPointF to = onPhoto(stage, {40, splitter.verticalLength() * 0.9});
        host->pointerMove(to);
        // Without this check the later ones would pass even if the press had missed the handle and
        // no drag had begun.
        ASSERT_NEAR(splitter.x(), 40, 1e-9) << place.name << ": the drag itself works";
        host->pointerRelease(place.at(stage));
        // Read after the release, so the test accepts wherever the release itself leaves the line
        // and only forbids later movement.
        const double left = splitter.x();
        EXPECT_FALSE(splitter.isDragging()) << place.name;
        host->pointerMove(onPhoto(stage, {150, 100}));
        // Two different targets, 150 and 10: the resting place can match at most one of them, so a
        // line that still followed the pointer would be noticed.
        host->pointerMove(onPhoto(stage, {10, 100}));
        EXPECT_DOUBLE_EQ(splitter.x(), left) << place.name << ": moves after the release";
        // Each pass pushes its own contrast view, so this one is removed before the next is
        // opened.
        app->navigator()->popView();
    }
}

TEST_F(DragRelease, DotOnTheDesignScreenLetGoOverAnotherNodeOrOutsideStaysPut) {
    auto* design = open<MainBodyView>();
    ASSERT_NE(design, nullptr);
    DesignCanvas* canvas = design->designPane()->designCanvas();
    PhotoStage& stage = *canvas->photoStage();
    platform::DisplayHost* host = stage.fixedCanvas();
    auto dot = std::make_shared<CirclePoint>(100, 300, 8);
    canvas->holder(LayerKind::Hair).addChild(dot);
    // A neighbouring dot drawn above it.
    auto neighbour = std::make_shared<CirclePoint>(50, 60, 8);
    canvas->holder(LayerKind::Hair).addChild(neighbour);

    const ReleasePlace places[] = {
        {"over a neighbouring dot",
         [](PhotoStage& s) {
             return onPhoto(s, {50, 60});
         }},
        {"over itself",
         [](PhotoStage& s) {
             return onPhoto(s, {130, 280});
         }},
        {"outside the viewport", outsideTheViewport},
    };
    for (const ReleasePlace& place : places) {
        // The previous pass left the dot elsewhere. The press below aims at (100, 300) and would
        // miss a dot that had not been put back.
        dot->setPosition(100, 300);
        // The photo's position before the press, compared after the move to show that the dot took
        // the drag and the photo did not pan as well.
        const QPointF stageAt(stage.movingCanvas().x(), stage.movingCanvas().y());
        host->pointerPress(onPhoto(stage, {100, 300}));
        host->pointerMove(onPhoto(stage, {120, 250}));
        ASSERT_NEAR(dot->x(), 120, 1e-9) << place.name << ": the dot follows";
        ASSERT_NEAR(dot->y(), 250, 1e-9) << place.name;
        EXPECT_EQ(QPointF(stage.movingCanvas().x(), stage.movingCanvas().y()), stageAt)
            << place.name << ": the photo does not pan under a dragged dot";
        host->pointerRelease(place.at(stage));
        const QPointF left(dot->x(), dot->y());
        EXPECT_FALSE(dot->isDragging()) << place.name;
        host->pointerMove(onPhoto(stage, {30, 390}));
        EXPECT_EQ(QPointF(dot->x(), dot->y()), left) << place.name << ": moves after the release";
        // A release over the neighbour must neither start a drag on it nor shift it from (50, 60).
        EXPECT_FALSE(neighbour->isDragging()) << place.name;
        EXPECT_EQ(QPointF(neighbour->x(), neighbour->y()), QPointF(50, 60)) << place.name;
    }
}

// The canvas's press and release hooks (the eye shadow multiplies while the
// photo is dragged) come in pairs, wherever the release happens.
TEST_F(DragRelease, StageHooksPairWhereverThePanIsLetGo) {
    auto* design = open<MainBodyView>();
    ASSERT_NE(design, nullptr);
    PhotoStage& stage = *design->designPane()->designCanvas()->photoStage();
    platform::DisplayHost* host = stage.fixedCanvas();
    int presses = 0, releases = 0;
    stage.onPress = [&] { ++presses; };
    stage.onRelease = [&] {
        ++releases;
        // Checked inside the callback because the order matters: the pan has to be over before the
        // hook runs.
        EXPECT_FALSE(stage.movingCanvas().isDragging()) << "called after the pan stopped";
    };
    // The photo follows the pan and covers the viewport wherever it is held,
    // so the pointer leaves it only by leaving the viewport.
    const ReleasePlace places[] = {
        {"over the photo",
         [](PhotoStage& s) {
             return onPhoto(s, {120, 180});
         }},
        {"outside the viewport, below", outsideTheViewport},
        {"outside the viewport, right",
         [](PhotoStage& s) { return QPointF(s.viewportSize().width() + 30, 100); }},
    };
    // The counters run on across the passes. In the second pass, for example, presses must be 2
    // after the press while releases stays at 1 until the pointer is let go.
    int expected = 0;
    for (const ReleasePlace& place : places) {
        host->pointerPress(onPhoto(stage, {100, 200}));
        ++expected;
        ASSERT_EQ(presses, expected) << place.name;
        host->pointerMove(onPhoto(stage, {100, 210}));
        EXPECT_EQ(releases, expected - 1) << place.name << ": not before the release";
        host->pointerRelease(place.at(stage));
        EXPECT_EQ(releases, expected) << place.name;
        EXPECT_FALSE(stage.movingCanvas().isDragging()) << place.name;
    }
}

TEST_F(DragRelease, ASplitterDragNeitherPressesNorReleasesTheStage) {
    auto* contrast = open<ContrastView>();
    ASSERT_NE(contrast, nullptr);
    PhotoStage& stage = *contrast->photoStage();
    int presses = 0, releases = 0;
    stage.onPress = [&] { ++presses; };
    stage.onRelease = [&] { ++releases; };
    Splitter& splitter = contrast->splitter();
    const QPointF handle = splitter.localToGlobal(QPointF(0, splitter.verticalLength() * 0.9));
    stage.fixedCanvas()->pointerPress(handle);
    stage.fixedCanvas()->pointerRelease(handle);
    // The splitter keeps the press to itself, so neither hook runs, not even for a click without
    // movement.
    EXPECT_EQ(presses, 0);
    EXPECT_EQ(releases, 0);
}

TEST_F(DragRelease, APanMovesThePhotoByWholeDevicePixelsFromWhereItStarted) {
    auto* design = open<MainBodyView>();
    ASSERT_NE(design, nullptr);
    PhotoStage& stage = *design->designPane()->designCanvas()->photoStage();
    platform::DisplayHost* host = stage.fixedCanvas();
    auto& moving = stage.movingCanvas();
    const double dpr = host->devicePixelRatioF();
    // A pinch leaves the photo at a fraction of a pixel: the pan keeps it.
    stage.zoomAbout(QPointF(101.3, 207.7), 2.5);
    // Taken after the zoom, since zooming changes where photo point (100, 200) lies on the stage.
    const QPointF from = onPhoto(stage, {100, 200});
    host->pointerPress(from);
    const QPointF start(moving.x(), moving.y());
    // Every offset counts from the press point, not from the previous move, so rounding cannot add
    // up. At a pixel ratio of 1, a move of (3.4, -1.2) must shift the photo by exactly (3, -1),
    // and the last one, (0.3, 0.49), must bring it back to its start.
    for (const QPointF by : {QPointF(3.4, -1.2), QPointF(-7.65, 10.5), QPointF(0.3, 0.49)}) {
        host->pointerMove(from + by);
        // Multiplying by the pixel ratio turns the shift into device pixels. Only the shift has to
        // be whole; the starting position may keep its fraction.
        const QPointF moved = (QPointF(moving.x(), moving.y()) - start) * dpr;
        EXPECT_NEAR(moved.x(), std::round(moved.x()), 1e-9) << "by " << by.x();
        EXPECT_NEAR(moved.y(), std::round(moved.y()), 1e-9) << "by " << by.y();
        // Within half a device pixel of the finger.
        EXPECT_LE(std::abs(moved.x() - by.x() * dpr), 0.5 + 1e-9);
        EXPECT_LE(std::abs(moved.y() - by.y() * dpr), 0.5 + 1e-9);
    }
    host->pointerRelease(from);
}
