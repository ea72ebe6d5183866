// Drives the real screens of the model road headless: home, model grid, the
// design screen's stage and drawer, the comparison screen and back.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QPointer>

#include "events/SendImageEvent.h"
#include "platform/DisplayHost.h"
#include "platform/ViewNavigator.h"
#include "support/WaitUntil.h"
#include "support/WidgetClick.h"
#include "vanelle.h"
#include "views/ContrastView.h"
#include "views/DesignCanvas.h"
#include "views/DesignPane.h"
#include "views/LayerKind.h"
#include "views/MainBodyView.h"
#include "views/SelectModelView.h"
#include "views/bspline/CirclePoint.h"
#include "views/component/ButtonUpArrow.h"
#include "views/component/HImageTextCell.h"
#include "views/component/PhotoStage.h"
#include "views/component/Splitter.h"
#include "views/component/TileListThumbPhoto.h"
#include "views/component/VImageTextCell.h"
#include "views/component/thumbPhotoCell.h"
#include "views/vanelleHomeView.h"
#include "vo/ModelData.h"
#include "vo/PublicData.h"

namespace {

// Keeps handling events while the time passes, so timers and animations go on; a plain sleep would
// freeze them. It may overrun slightly, as the clock is read only between rounds.
void wait(int ms) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) QApplication::processEvents(QEventLoop::AllEvents, 10);
}

// Every test starts on a fresh app of 360 by 640, and the sizes expected in the tests are worked
// out from those two numbers.
struct ModelRoad : ::testing::Test {
    void SetUp() override {
        app = std::make_unique<vanelle>();
        app->resize(360, 640);
        app->show();
        QApplication::processEvents();
    }
    void TearDown() override {
        app.reset();
        // No event loop runs between tests, so widgets released with deleteLater would linger into
        // the next one. Sending the deferred deletes after the app is gone clears them here.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    platform::ViewNavigator& nav() { return *app->navigator(); }
    // Returns null when the screen in front is of another type, so the same call serves as a
    // lookup, a check and a condition to wait for.
    template <typename V>
    V* active() {
        return dynamic_cast<V*>(nav().activeView());
    }
    // home → models → the tile of `row`, once its photo has loaded.
    MainBodyView* openModel(int row) {
        active<vanelleHomeView>()->modelBtn()->click();
        auto* models = active<SelectModelView>();
        if (!models) return nullptr;
        // The tiles stand in catalogue order, so the row serves as the index; at() throws for a
        // row without a tile.
        thumbPhotoCell* tile = models->tl()->tiles().at(size_t(row));
        if (!waitUntil([&] { return tile->isLoaded(); })) return nullptr;
        clickCentre(tile);
        return active<MainBodyView>();
    }
    std::unique_ptr<vanelle> app;
};

}  // namespace

TEST_F(ModelRoad, GridTilesFollowThePhotosAndIgnoreClicksUntilLoaded) {
    active<vanelleHomeView>()->modelBtn()->click();
    auto* models = active<SelectModelView>();
    ASSERT_NE(models, nullptr);
    // The list takes three quarters of the window each way, 270 by 480, and the bar 54.
    EXPECT_EQ(models->tl()->width(), 360 * 3 / 4);
    EXPECT_EQ(models->tl()->height(), 640 * 3 / 4);
    EXPECT_EQ(models->controlBar()->height(), int(0.15 * 360));
    const auto& tiles = models->tl()->tiles();
    ASSERT_EQ(tiles.size(), 4u);
    // Two columns share the 270 pixels of the list, and each tile gives up 7 of its 135, leaving
    // 128.
    const int tileWidth = 360 * 3 / 4 / 2 - 7;
    // A click before the photo has loaded opens nothing.
    clickCentre(tiles[0]);
    EXPECT_EQ(active<SelectModelView>(), models);

    for (auto* t : tiles) {
        // This has to be an ASSERT, because the height check below reads the photo, which is there
        // only once the tile has loaded.
        ASSERT_TRUE(waitUntil([&] { return t->isLoaded(); })) << t->src().toStdString();
        EXPECT_EQ(t->width(), tileWidth);
        // The tile keeps its photo's proportions: at width 128 a 600 by 800 photo would need about
        // 170.7, and the one-pixel tolerance covers rounding to a whole height.
        const double expected = double(tileWidth) * t->photo()->height() / t->photo()->width();
        EXPECT_NEAR(t->height(), expected, 1.0);
    }
}

TEST_F(ModelRoad, ATileThatFailedToLoadIgnoresClicks) {
    // The app window is the parent and therefore owns the tile, so the test does not delete it.
    auto* tile = new thumbPhotoCell(app.get());
    tile->setSrc("assets/model/no-such-photo.jpg");
    tile->resize(100, 100);
    tile->creationComplete();
    EXPECT_TRUE(tile->isLoading());
    // Waits for the end of loading and not for isLoaded(), which stays false for this tile and
    // would only run into the timeout.
    ASSERT_TRUE(waitUntil([&] { return !tile->isLoading(); }));
    EXPECT_FALSE(tile->isLoaded());
    // With no photo to take proportions from, the tile keeps the height it was given.
    EXPECT_EQ(tile->height(), 100);
    bool clicked = false;
    // Listening for the tile's own event shows that the click is stopped in the tile itself,
    // whatever a screen around it would do.
    tile->addEventListener("thumb_click", [&](platform::Event&) { clicked = true; });
    clickCentre(tile);
    EXPECT_FALSE(clicked);
}

TEST_F(ModelRoad, PickingAModelOpensTheDesignScreenWithTheFittedPhotoAndNewDots) {
    MainBodyView* design = openModel(1);
    ASSERT_NE(design, nullptr);
    auto record = design->record();
    ASSERT_TRUE(record && record->bitmap());
    const ModelData models;
    ASSERT_EQ(record->faceDot.size(), 8u);
    ASSERT_EQ(record->eyeDot.size(), 14u);
    ASSERT_EQ(record->mouthDot.size(), 14u);
    // The catalogue stores x and y in turn in one flat list, so dot i is found at 2i and 2i + 1:
    // dot 3 at entries 6 and 7.
    EXPECT_EQ(record->eyeDot[3]->x(), models.EyePoint[1][6]);
    EXPECT_EQ(record->eyeDot[3]->y(), models.EyePoint[1][7]);
    // Model 1 has a closed mouth: its inner seven dots sit at the origin.
    for (size_t i = 7; i < 14; ++i) EXPECT_EQ(record->mouthDot[i]->x(), 0);

    PhotoStage* stage = design->designPane()->designCanvas()->photoStage();
    const QSize photo = stage->photoSize();
    const QSize view = stage->viewportSize();
    EXPECT_EQ(view, QSize(360, 640 - int(0.15 * 360)));
    // The smaller ratio lets the whole photo fit. For a 600 by 800 photo in the 360 by 586
    // viewport that is min(0.6, 0.7325) = 0.6, which leaves 53 pixels free above and below.
    const double s =
        std::min(double(view.width()) / photo.width(), double(view.height()) / photo.height());
    auto& moving = stage->movingCanvas();
    EXPECT_DOUBLE_EQ(moving.scaleX(), s);
    EXPECT_NEAR(moving.x(), (view.width() - photo.width() * s) / 2, 1e-9);
    EXPECT_NEAR(moving.y(), (view.height() - photo.height() * s) / 2, 1e-9);
}

// Each pick starts from the catalogue: a dot dragged on the first road is not
// the dot of the next, and its new position is not the next road's start.
TEST_F(ModelRoad, APickAfterGoingHomeMakesANewRecordWithNewDotsAtTheCataloguePositions) {
    MainBodyView* design = openModel(1);
    ASSERT_NE(design, nullptr);
    const std::shared_ptr<InitialItem> first = design->record();  // kept: no address reuse
    ASSERT_TRUE(first);
    ASSERT_EQ(first->eyeDot.size(), 14u);

    // Drag eye dot 3 with the pointer, shown on a display of its own as the
    // re-adjustment screen shows the record's dots.
    const std::shared_ptr<CirclePoint> dragged = first->eyeDot[3];
    // The dot is the record's own object, not a copy, so dragging it on this separate display
    // changes the first record.
    platform::DisplayHost host;
    host.resize(800, 800);
    auto holder = std::make_shared<platform::Node>();
    host.stage().addChild(holder);
    holder->addChild(dragged);
    // A dot's x and y are in its parent's coordinates, so the holder, not the dot, converts them
    // for the pointer.
    const QPointF from = holder->localToGlobal(QPointF(dragged->x(), dragged->y()));
    host.pointerPress(from);
    host.pointerMove(from + QPointF(30, 20));
    host.pointerRelease(from + QPointF(30, 20));
    const ModelData models;
    const auto& catalogueEye = models.EyePoint[1];
    // Without a real move the later checks would hold even if both roads shared their dots.
    ASSERT_NE(dragged->x(), catalogueEye[6]) << "the drag moved the dot";
    // Kept to show at the end that the second pick did not put the old dot back.
    const QPointF draggedTo(dragged->x(), dragged->y());

    design->designPane()->designCanvas()->backBtn()->click();
    ASSERT_TRUE(waitUntil([&] { return active<vanelleHomeView>() != nullptr; }, 2000));
    MainBodyView* again = openModel(1);
    ASSERT_NE(again, nullptr);
    const std::shared_ptr<InitialItem> second = again->record();
    ASSERT_TRUE(second);
    EXPECT_NE(second, first);

    // The entries hold references, not copies, so both records and `models` have to outlive the
    // loop.
    const struct List {
        const char* name;
        const DotList& before;
        const DotList& after;
        const std::vector<int>& catalogue;
    } lists[] = {
        {"face", first->faceDot, second->faceDot, models.FacePoint[1]},
        {"eye", first->eyeDot, second->eyeDot, models.EyePoint[1]},
        {"mouth", first->mouthDot, second->mouthDot, models.MouthPoint[1]},
    };
    for (const List& l : lists) {
        ASSERT_EQ(l.after.size(), l.before.size()) << l.name;
        // The flat catalogue holds two numbers for each dot; checking this first keeps the
        // indexing below in range.
        ASSERT_EQ(l.after.size() * 2, l.catalogue.size()) << l.name;
        for (std::size_t i = 0; i < l.after.size(); ++i) {
            EXPECT_NE(l.after[i].get(), l.before[i].get())
                << l.name << " dot " << i << " is a new object";
            EXPECT_EQ(l.after[i]->x(), l.catalogue[2 * i]) << l.name << " dot " << i;
            EXPECT_EQ(l.after[i]->y(), l.catalogue[2 * i + 1]) << l.name << " dot " << i;
        }
    }
    EXPECT_EQ(QPointF(dragged->x(), dragged->y()), draggedTo) << "the first road's dot stays";
}

TEST_F(ModelRoad, PanBoundsKeepANarrowPhotoInsideAndAZoomedPhotoOverTheViewport) {
    auto record = std::make_shared<InitialItem>();
    // In the 360 by 586 viewport this photo is limited by its height: the scale is 586 / 800 =
    // 0.7325, the width on screen 73.25, and the margin on each side about 143.4.
    record->setBitmap(std::make_shared<platform::BitmapData>(100, 800, false, 0xFF808080));
    nav().pushView<MainBodyView>(record);
    auto* design = active<MainBodyView>();
    PhotoStage* stage = design->designPane()->designCanvas()->photoStage();
    platform::DisplayHost* host = stage->fixedCanvas();
    auto& moving = stage->movingCanvas();
    const double x0 = moving.x();
    EXPECT_GT(x0, 1) << "a narrow photo is centred with margins";
    EXPECT_DOUBLE_EQ(moving.y(), 0);

    // The first press leaves x where it is and moves y to 1.
    const QPointF onPhoto = moving.localToGlobal(QPointF(50, 400));
    host->pointerPress(onPhoto);
    EXPECT_DOUBLE_EQ(moving.x(), x0);
    EXPECT_DOUBLE_EQ(moving.y(), 1);
    // The pull is far larger than the room there is, so the limits decide where the photo ends up.
    // Its height already fills the viewport, which is why y stays at 1.
    host->pointerMove(onPhoto + QPointF(500, 500));
    const QRectF b = stage->panBounds();
    EXPECT_LE(moving.x(), b.right());
    EXPECT_DOUBLE_EQ(moving.y(), 1);
    host->pointerRelease(onPhoto + QPointF(500, 500));

    // Zoomed in 8× (wider than the viewport), the photo cannot be dragged to show the viewport
    // beyond its edges.
    stage->zoomAbout(QPointF(180, 290), 8);
    const QPointF p = moving.localToGlobal(QPointF(50, 400));
    host->pointerPress(p);
    host->pointerMove(p + QPointF(-5000, -5000));
    const QPointF bottomRight = moving.localToGlobal(QPointF(100, 800));
    // Dragged as far up and left as it goes, the photo's far corner may come no further in than
    // one pixel from the viewport's edge; the 1e-9 absorbs floating-point error.
    EXPECT_GE(bottomRight.x(), stage->viewportSize().width() - 1 - 1e-9);
    EXPECT_GE(bottomRight.y(), stage->viewportSize().height() - 1 - 1e-9);
    // Still the same press, so the drag swings from one extreme to the other without a release
    // between.
    host->pointerMove(p + QPointF(5000, 5000));
    const QPointF topLeft = moving.localToGlobal(QPointF(0, 0));
    EXPECT_LE(topLeft.x(), 1 + 1e-9);
    EXPECT_LE(topLeft.y(), 1 + 1e-9);
    host->pointerRelease(p);
}

TEST_F(ModelRoad, PinchKeepsThePointUnderTheFingersAndSnapshotIsPhotoSized) {
    MainBodyView* design = openModel(0);
    ASSERT_NE(design, nullptr);
    DesignCanvas* canvas = design->designPane()->designCanvas();
    PhotoStage* stage = canvas->photoStage();
    auto& moving = stage->movingCanvas();
    const QPointF focal(120, 200);  // viewport space
    // The photo point under the fingers is noted before the zoom; afterwards it must map back to
    // the same place on screen.
    const QPointF under = moving.globalToLocal(focal);
    const double s0 = moving.scaleX();
    stage->fixedCanvas()->zoomGesture(focal, 1.6, 1.4);
    // The two finger factors are averaged into one, (1.6 + 1.4) / 2 = 1.5, so the photo is not
    // stretched.
    EXPECT_NEAR(moving.scaleX(), s0 * 1.5, 1e-9);
    const QPointF after = moving.localToGlobal(under);
    EXPECT_NEAR(after.x(), focal.x(), 1e-6);
    EXPECT_NEAR(after.y(), focal.y(), 1e-6);

    // A pinch over a layer keeps the point fixed as well.
    auto layer = std::make_shared<platform::Node>();
    layer->graphics().beginFill(0xFF0000, 0.5);
    layer->graphics().drawRect(0, 0, 600, 800);
    layer->graphics().endFill();
    // The layer goes into a holder of the canvas, so it is both under the second pinch and part of
    // the snapshot.
    canvas->holder(LayerKind::Mouth).addChild(layer);
    const QPointF under2 = moving.globalToLocal(focal);
    stage->fixedCanvas()->zoomGesture(focal, 1.2, 1.2);
    EXPECT_NEAR(moving.localToGlobal(under2).x(), focal.x(), 1e-6);

    auto snap = canvas->takeSnapshot();
    ASSERT_NE(snap, nullptr);
    // Both pinches have changed the scale by now, yet the snapshot must have the photo's own size.
    EXPECT_EQ(snap->width(), stage->photoSize().width());
    EXPECT_EQ(snap->height(), stage->photoSize().height());
    // The layer lies over the photo in the snapshot, pixel for pixel.
    const uint32_t photoPx = stage->photo()->getPixel32(10, 10);
    const uint32_t snapPx = snap->getPixel32(10, 10);
    EXPECT_EQ(snapPx >> 24, 0xFFu);
    // Half-opaque pure red cannot lower the red channel: a value of 100 would become about 178.
    // The inequality below then rules out a snapshot without the layer.
    EXPECT_GT(int((snapPx >> 16) & 0xFF), int((photoPx >> 16) & 0xFF) - 1);
    EXPECT_NE(snapPx, photoPx);
}

TEST_F(ModelRoad, DrawerOpensWithTheDesignButtonAndClosesWithTheArrow) {
    MainBodyView* design = openModel(2);
    ASSERT_NE(design, nullptr);
    DesignPane* pane = design->designPane();
    QWidget* drawer = pane->movePane();
    EXPECT_EQ(drawer->height(), 360);
    // The drawer is moved, not hidden, so its y tells its state: the pane's height when closed,
    // that height less its own when open.
    EXPECT_EQ(drawer->y(), pane->height()) << "starts closed, just below the visible area";
    EXPECT_EQ(pane->moveBtn()->width(), 360 / 5);
    // Mirrored about the middle of the arrow as drawn at the button's size:
    // a square half the button's height.
    ButtonUpArrow* arrow = pane->moveBtn();
    EXPECT_EQ(arrow->arrowRect().height(), arrow->height() / 2);
    // This matrix maps y to h/2 - y and leaves x alone, so the arrow's square is turned upside
    // down within itself. On a button 40 high, y = 0 goes to 20 and 20 to 0.
    EXPECT_EQ(arrow->arrowTransform(), QTransform(1, 0, 0, -1, 0, arrow->height() / 2));

    DesignCanvas* canvas = pane->designCanvas();
    canvas->designBtn()->click();
    wait(100);
    // A second click shortly after the first must not close the drawer again; the design button
    // only opens it.
    canvas->designBtn()->click();
    ASSERT_TRUE(waitUntil([&] { return drawer->y() == pane->height() - drawer->height(); }, 2000));
    EXPECT_TRUE(pane->isDrawerOpen());
    pane->moveBtn()->click();
    ASSERT_TRUE(waitUntil([&] { return drawer->y() == pane->height(); }, 2000));
    EXPECT_FALSE(pane->isDrawerOpen());

    // Tabs tell the canvas their label; each tab's screen is made afresh.
    QPointer<QWidget> first = pane->moveNavigator()->activeView();
    pane->moveNavigator()->setSelectedIndex(3);
    EXPECT_EQ(canvas->tabLabel(), "mouth");
    pane->moveNavigator()->setSelectedIndex(0);
    EXPECT_EQ(canvas->tabLabel(), "eyeShadow");
    // Waiting here just gives the old screen time to be deleted; the check on the next line
    // decides.
    waitUntil([&] { return first.isNull(); }, 500);
    EXPECT_TRUE(first.isNull());
    EXPECT_NE(pane->moveNavigator()->activeView(), nullptr);
}

TEST_F(ModelRoad, ComparisonSplitterAndTheWayBack) {
    MainBodyView* design = openModel(0);
    ASSERT_NE(design, nullptr);
    DesignCanvas* canvas = design->designPane()->designCanvas();
    EXPECT_FALSE(canvas->contrastBtn()->isEnabled()) << "no layer applied yet";
    EXPECT_FALSE(canvas->hairBtn()->isEnabled());
    EXPECT_EQ(canvas->hairBtn()->label(), QString::fromUtf8("头发变形"));

    // What the contrast button does, with a snapshot taken while zoomed in.
    canvas->photoStage()->zoomAbout(QPointF(100, 100), 2.5);
    // With no layer applied the contrast button is disabled and a click would do nothing, so the
    // event is sent to the canvas directly.
    SendImageEvent snap(SendImageEvent::SNAP_BITMAP, canvas->takeSnapshot());
    canvas->dispatchEvent(snap);
    auto* contrast = active<ContrastView>();
    ASSERT_NE(contrast, nullptr);
    Splitter& splitter = contrast->splitter();
    const QSize photo = contrast->photoStage()->photoSize();
    // The splitter lives in photo coordinates, so it starts at half the photo's width, whatever
    // the zoom.
    EXPECT_DOUBLE_EQ(splitter.x(), photo.width() / 2.0);
    EXPECT_DOUBLE_EQ(splitter.y(), 0);
    const double s = contrast->photoStage()->movingCanvas().scaleX();
    // The radius is kept in photo pixels; multiplied by the scale it gives the size on screen, a
    // third of a centimetre.
    EXPECT_NEAR(splitter.radius() * s, PublicData::one_cm() / 3, 1e-9);

    // Drag the handle far to the left and far to the right: clamped to 0 and W,
    // and the photo never pans.
    platform::DisplayHost* host = contrast->photoStage()->fixedCanvas();
    auto& moving = contrast->photoStage()->movingCanvas();
    const QPointF stagePos(moving.x(), moving.y());
    // The press has to land on the splitter, so the point is taken in its own coordinates, 90% of
    // the way down its length, and then converted.
    const QPointF handle = splitter.localToGlobal(QPointF(0, splitter.verticalLength() * 0.9));
    host->pointerPress(handle);
    // The 37 pixels downwards must have no effect, as the splitter moves sideways only.
    host->pointerMove(handle + QPointF(-2000, 37));
    EXPECT_DOUBLE_EQ(splitter.x(), 0);
    EXPECT_DOUBLE_EQ(splitter.y(), 0);
    host->pointerMove(handle + QPointF(2000, 0));
    EXPECT_DOUBLE_EQ(splitter.x(), photo.width());
    host->pointerRelease(handle + QPointF(2000, 0));
    // The photo has not moved at all, so the splitter kept the whole drag to itself.
    EXPECT_EQ(QPointF(moving.x(), moving.y()), stagePos);

    // The handle keeps its size on screen after a zoom.
    host->zoomGesture(QPointF(150, 150), 2, 2);
    // The zoom doubles the scale, so the radius in photo pixels has to halve.
    EXPECT_NEAR(splitter.radius() * moving.scaleX(), PublicData::one_cm() / 3, 1e-9);

    contrast->backBtn()->click();
    // Compares the object itself: a newly built design screen would have lost the user's work.
    EXPECT_EQ(active<MainBodyView>(), design) << "back to the same design screen";
    canvas->backBtn()->click();
    waitUntil([&] { return active<vanelleHomeView>() != nullptr; }, 500);
    EXPECT_NE(active<vanelleHomeView>(), nullptr);
    // Only the home screen is left on the stack, so going back removed the design screen and did
    // not push a second home.
    EXPECT_EQ(nav().length(), 1);
}

namespace {

// The arrow's pixels in a rendering of the button: the rose of the arrow
// picture, far from the pink of the button and the grey of its label.
struct ArrowPixels {
    // Starts as a null rectangle; uniting it with the first arrow pixel gives just that pixel, so
    // no special start is needed.
    QRect bounds;
    int count = 0;
    int topRowWidth = 0, bottomRowWidth = 0;  // across the top and bottom quarter
};

// Works in two passes: the first finds the arrow's bounds, the second measures its top and bottom
// quarters, which can only be placed once the bounds are known.
ArrowPixels findArrow(const QImage& image) {
    ArrowPixels a;
    auto isArrow = [&](int x, int y) {
        const QColor c = image.pixelColor(x, y);
        // Grey has equal channels and gives 0 here, so the label's text is not counted.
        return c.red() - c.green() > 50;
    };
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (isArrow(x, y)) {
                a.bounds |= QRect(x, y, 1, 1);
                ++a.count;
            }
    // Without any arrow pixel the bounds are null and have no quarters to measure; the caller sees
    // a count of 0.
    if (a.count == 0) return a;
    // Measures from the leftmost to the rightmost arrow pixel in the rows y0 to y1, both included,
    // so gaps between them do not matter. Rows without any give 0.
    auto rowWidth = [&](int y0, int y1) {
        int left = image.width(), right = -1;
        for (int y = y0; y <= y1; ++y)
            for (int x = 0; x < image.width(); ++x)
                if (isArrow(x, y)) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                }
        return right < left ? 0 : right - left + 1;
    };
    // An arrow 20 rows high is measured over its rows 0 to 4 and 15 to 19. The minimum of one row
    // keeps arrows under four rows from giving an empty band.
    const int quarter = std::max(1, a.bounds.height() / 4);
    a.topRowWidth = rowWidth(a.bounds.top(), a.bounds.top() + quarter - 1);
    a.bottomRowWidth = rowWidth(a.bounds.bottom() - quarter + 1, a.bounds.bottom());
    return a;
}

}  // namespace

// The pane sizes the button after the button mirrored its arrow; the arrow
// must still be drawn whole, pointing down, in the middle of the button's
// height, whatever the width of the screen.
TEST(DrawerArrow, IsDrawnPointingDownCentredInTheButtonAtEveryScreenWidth) {
    const QSize screens[] = {{360, 640}, {1080, 1920}, {1200, 1920}, {1280, 800}, {2560, 1440}};
    for (const QSize screen : screens) {
        SCOPED_TRACE(std::to_string(screen.width()) + "x" + std::to_string(screen.height()));
        DesignPane pane;
        pane.creationComplete(screen.width(), screen.height());
        ButtonUpArrow* button = pane.moveBtn();
        // Rendering through grab() needs no window on screen, so large sizes can be tried on any
        // display.
        const QImage image = button->grab().toImage();
        // The positions found in the image are compared with widget coordinates, which only works
        // if the two match pixel for pixel.
        ASSERT_EQ(image.size(), button->size());
        const ArrowPixels arrow = findArrow(image);
        const int side = button->height() / 2;  // the arrow's square
        // An arrow has to fill more than a tenth of its square: over 90 pixels for a side of 30.
        // This also stops the test before it judges empty bounds.
        ASSERT_GT(arrow.count, side * side / 10) << "no arrow drawn";
        // The tolerance grows with the button: 1.5 pixels for rounding plus 5% of the side, so 3
        // pixels for a side of 30.
        EXPECT_NEAR(arrow.bounds.center().y(), button->height() / 2.0, 1.5 + side * 0.05)
            << "arrow off-centre: rows " << arrow.bounds.top() << "-" << arrow.bounds.bottom()
            << " in a button " << button->height() << " high";
        EXPECT_GE(arrow.bounds.top(), 0);
        EXPECT_LE(arrow.bounds.bottom(), button->height() - 1);
        EXPECT_LT(arrow.bounds.right(), button->width() / 2) << "the arrow is left of the label";
        // A triangle 20 wide and 20 high with its tip down spans 20 across its top quarter and
        // about 5 across its bottom one. Upside down the two would be swapped and the check would
        // fail.
        EXPECT_GT(arrow.topRowWidth, arrow.bottomRowWidth * 2) << "not pointing down";
    }
}
