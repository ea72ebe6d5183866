/*
 * Drives the whole application widget through its navigator and checks which screen is on top,
 * which ones survive and which data they receive. Screens are opened by clicking buttons, by
 * pushing them directly or by sending the design screen's events. A covered screen is discarded
 * and built anew on return, except the design screen, which is kept until it is popped. Deletion
 * is deferred, so tests call settle() before they check that a screen is gone.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QPointer>

#include "events/SendImageEvent.h"
#include "platform/ViewNavigator.h"
#include "vanelle.h"
#include "views/ContrastView.h"
#include "views/MainBodyView.h"
#include "views/SelectModelView.h"
#include "views/component/HImageTextCell.h"
#include "views/vanelleHomeView.h"
#include "views/wizard/AdjustDotView.h"
#include "views/wizard/CutoutView.h"
#include "vo/InitialItem.h"

namespace {

// Runs deferred deletions so that discarded screens are really gone.
void settle() {
    // Sent explicitly because processEvents() alone doesn't carry out deferred deletions while no
    // event loop is running.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
}

struct ScreenFlow : ::testing::Test {
    void SetUp() override {
        app = std::make_unique<vanelle>();
        app->resize(360, 640);
        app->show();
        settle();
    }
    void TearDown() override {
        app.reset();
        settle();
    }
    platform::ViewNavigator& nav() { return *app->navigator(); }
    template <typename V>
    V* active() {
        // Null when the top screen is of another type, so a single call checks the type and
        // fetches the screen.
        return dynamic_cast<V*>(nav().activeView());
    }
    std::unique_ptr<vanelle> app;
};

}  // namespace

TEST_F(ScreenFlow, StartsOnHomeAndItsButtonsOpenTheTwoRoads) {
    auto* home = active<vanelleHomeView>();
    ASSERT_NE(home, nullptr);
    EXPECT_FALSE(home->titleBarVisible());
    // With the title bar hidden, the home screen fills the full 360 by 640 given to the app.
    EXPECT_EQ(home->width(), 360);
    EXPECT_EQ(home->height(), 640);

    home->modelBtn()->click();
    EXPECT_NE(active<SelectModelView>(), nullptr);
    nav().popView();
    ASSERT_NE(active<vanelleHomeView>(), nullptr);

    // Fetched again, since the earlier pointer may be dangling: home was covered in between and is
    // rebuilt on return.
    active<vanelleHomeView>()->selectBtn()->click();
    auto* cutout = active<CutoutView>();
    ASSERT_NE(cutout, nullptr);
    EXPECT_TRUE(cutout->titleBarVisible());
    EXPECT_TRUE(nav().titleBar()->isVisible());
    EXPECT_EQ(nav().titleBar()->title(), cutout->title());
}

TEST_F(ScreenFlow, CoveredScreensAreRebuiltButTheDesignScreenIsKept) {
    auto record = std::make_shared<InitialItem>();
    // A QPointer turns null when its object is destroyed, which makes the deletion visible without
    // touching freed memory.
    QPointer<platform::View> home = nav().activeView();
    nav().pushView<SelectModelView>();
    settle();
    EXPECT_TRUE(home.isNull()) << "a covered home screen is discarded";

    nav().pushView<MainBodyView>(record);
    QPointer<MainBodyView> design = active<MainBodyView>();
    ASSERT_FALSE(design.isNull());
    EXPECT_EQ(design->record(), record);

    nav().pushView<ContrastView>(record);
    settle();
    ASSERT_FALSE(design.isNull()) << "the design screen survives being covered";
    EXPECT_FALSE(design->isVisible());
    nav().popView();
    settle();
    EXPECT_EQ(active<MainBodyView>(), design.data());
    EXPECT_TRUE(design->isVisible());

    nav().popView();
    settle();
    // The model screen comes back as a new instance; the design screen is gone.
    EXPECT_NE(active<SelectModelView>(), nullptr);
    EXPECT_TRUE(design.isNull());
}

// Counts 1 after the push, still 1 while the dot screen covers the design screen, 2 when that is
// popped, and 3 after the trip to the contrast screen. The event is sent on the app itself, so
// listeners there needn't know the screen.
TEST_F(ScreenFlow, DesignScreenBroadcastsViewAddedOnEveryShow) {
    int added = 0;
    app->addEventListener(vanelle::VIEW_ADDED, [&](platform::Event& e) {
        EXPECT_EQ(e.target(), app.get());
        ++added;
    });
    auto record = std::make_shared<InitialItem>();
    nav().pushView<MainBodyView>(record);
    EXPECT_EQ(added, 1);
    nav().pushView<AdjustDotView>(record);
    EXPECT_EQ(added, 1);
    nav().popView();
    EXPECT_EQ(added, 2);
    nav().pushView<ContrastView>(record);
    nav().popView();
    EXPECT_EQ(added, 3);
}

TEST_F(ScreenFlow, DesignScreenEventsMoveAlongTheScreenGraph) {
    auto record = std::make_shared<InitialItem>();
    nav().pushView<MainBodyView>(record);
    auto* design = active<MainBodyView>();
    ASSERT_NE(design, nullptr);

    // A bubbling event from deep inside the screen reaches its handler.
    auto* child = new platform::View(design);
    auto snap = std::make_shared<platform::BitmapData>(4, 3);
    SendImageEvent snapEvent(SendImageEvent::SNAP_BITMAP, snap);
    child->dispatchEvent(snapEvent);
    EXPECT_EQ(record->snapBmp(), snap);
    auto* contrast = active<ContrastView>();
    ASSERT_NE(contrast, nullptr);
    ASSERT_NE(contrast->dataAs<InitialItemPtr>(), nullptr);
    // Compares the shared pointers, so the next screen must work on the same record and not on a
    // copy. The check for null above guards the dereference.
    EXPECT_EQ(*contrast->dataAs<InitialItemPtr>(), record);
    nav().popView();

    platform::Event adjust(MainBodyView::ADJUST_DOT, true);
    design->dispatchEvent(adjust);
    ASSERT_NE(active<AdjustDotView>(), nullptr);
    ASSERT_NE(active<AdjustDotView>()->dataAs<InitialItemPtr>(), nullptr);
    EXPECT_EQ(*active<AdjustDotView>()->dataAs<InitialItemPtr>(), record);
    nav().popView();
    EXPECT_EQ(active<MainBodyView>(), design);
}

// The back button of the design screen leads home on both roads.
class PopToFirst : public ScreenFlow, public ::testing::WithParamInterface<int> {};

// The stack is three screens deep on the first road and five on the second, counting home and the
// design screen. Stepping back just one screen would leave 2 or 4, so a length of 1 shows that
// everything above home was popped.
TEST_P(PopToFirst, ChangeStateLandsOnHome) {
    if (GetParam() == 0) {
        nav().pushView<SelectModelView>();
    } else {
        nav().pushView<CutoutView>();
        nav().pushView<CutoutView>();  // stands for the later wizard screens
        nav().pushView<CutoutView>();
    }
    auto record = std::make_shared<InitialItem>();
    nav().pushView<MainBodyView>(record);
    QPointer<MainBodyView> design = active<MainBodyView>();
    platform::Event back(MainBodyView::CHANGE_STATE, true);
    design->dispatchEvent(back);
    settle();
    EXPECT_EQ(nav().length(), 1);
    EXPECT_NE(active<vanelleHomeView>(), nullptr);
    EXPECT_TRUE(design.isNull()) << "going home discards the design screen";
}

// 0 takes the road through the model screen, and 1 the one through the cutout screens.
INSTANTIATE_TEST_SUITE_P(BothRoads, PopToFirst, ::testing::Values(0, 1));
