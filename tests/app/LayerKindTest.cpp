// The layer kinds drive the drawer's tabs and the canvas's holders: a click
// on a tab selects the kind whose row built it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QTabBar>

#include "platform/BitmapData.h"
#include "platform/TabbedNavigator.h"
#include "platform/ViewNavigator.h"
#include "support/WidgetClick.h"
#include "vanelle.h"
#include "views/DesignCanvas.h"
#include "views/DesignPane.h"
#include "views/LayerKind.h"
#include "views/MainBodyView.h"

namespace {

// Opens the design screen on a plain 300 x 400 bitmap instead of a photo and hands each test its
// pane. Every test gets a fresh app, so a tab selected in one does not carry over to the next.
struct DesignScreen : ::testing::Test {
    void SetUp() override {
        app = std::make_unique<vanelle>();
        app->resize(360, 640);
        app->show();
        auto record = std::make_shared<InitialItem>();
        record->setBitmap(std::make_shared<platform::BitmapData>(300, 400, false, 0xFF808080));
        app->navigator()->pushView<MainBodyView>(record);
        QApplication::processEvents();
        auto* design = dynamic_cast<MainBodyView*>(app->navigator()->activeView());
        // A fatal failure here skips the test body, so no test runs with a null pane. TearDown
        // still runs and releases the app.
        ASSERT_NE(design, nullptr);
        pane = design->designPane();
    }
    void TearDown() override {
        // The app goes first, then the deletions it may have left in the queue are delivered, so
        // that no widget of this test lives on into the next.
        app.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    std::unique_ptr<vanelle> app;
    // Borrowed from the app's design screen, not owned. It dangles once TearDown has reset the
    // app.
    DesignPane* pane = nullptr;
};

}  // namespace

TEST_F(DesignScreen, EachTabClickedSelectsItsLayerKind) {
    // A row's place in the table is the index of its tab, so the rows must stay in the drawer's
    // order.
    struct Row {
        LayerKind kind;
        const char* title;
        const char* label;
    } rows[] = {
        {LayerKind::EyeShadow, "眼影", "eyeShadow"}, {LayerKind::EyeLiner, "眼线", "eyeLiner"},
        {LayerKind::EyeLash, "睫毛", "eyeLash"},     {LayerKind::Mouth, "唇彩", "mouth"},
        {LayerKind::Hair, "发型", "hair"},
    };
    DesignCanvas* canvas = pane->designCanvas();
    // This has to be read before the first click, as it is the only check of the state the drawer
    // starts in.
    EXPECT_EQ(canvas->tab(), LayerKind::EyeShadow) << "the drawer starts on its first tab";
    EXPECT_EQ(canvas->tabLabel(), "eyeShadow");
    QTabBar* bar = pane->moveNavigator()->tabBar();
    ASSERT_EQ(bar->count(), 5);
    // Backwards, so that every click changes the tab.
    for (int i = 4; i >= 0; --i) {
        // The drawer starts on 0 and the clicks go 4, 3, 2, 1, 0. Counting upwards, the first
        // click would fall on the tab already selected and would pass even if clicks did nothing.
        const Row& row = rows[i];
        EXPECT_EQ(bar->tabText(i), QString::fromUtf8(row.title)) << i;
        // tabRect is in the bar's own coordinates, which is what a click on the bar needs.
        clickAt(bar, QRectF(bar->tabRect(i)).center());
        EXPECT_EQ(pane->moveNavigator()->selectedIndex(), i);
        EXPECT_EQ(canvas->tab(), row.kind) << i;
        EXPECT_EQ(canvas->tabLabel(), row.label) << i;
    }
}

TEST_F(DesignScreen, HoldersAreStackedInTheOrderOfTheKinds) {
    DesignCanvas* canvas = pane->designCanvas();
    const platform::Node& stack = canvas->layerHolder();
    // Fatal, because the loop below uses each kind's index as a child index and would otherwise
    // ask for children that are not there.
    ASSERT_EQ(stack.numChildren(), int(kLayerKindCount));
    for (const LayerKindInfo& info : kLayerKinds) {
        EXPECT_EQ(stack.childAt(int(indexOf(info.kind))).get(), &canvas->holder(info.kind))
            << info.tabLabel;
    }
    // The hair lies over the lips, the lips over the eyes.
    EXPECT_GT(stack.childIndex(&canvas->holder(LayerKind::Hair)),
              stack.childIndex(&canvas->holder(LayerKind::Mouth)));
}

TEST(LayerKindLookup, BuildEventsAndTabLabelsFindTheirKind) {
    struct Case {
        const char* text;
        // Each text goes through both lookups, and nullopt means that the lookup knows no such
        // kind. The two vocabularies are separate: "eyeShadow" is a tab label but no build event.
        // "Hair" finds nothing because case counts.
        std::optional<LayerKind> byEvent, byLabel;
    } cases[] = {
        {"eyeshadow_image_click", LayerKind::EyeShadow, std::nullopt},
        {"eyeliner_image_click", LayerKind::EyeLiner, std::nullopt},
        {"eyelash_image_click", LayerKind::EyeLash, std::nullopt},
        {"mouth_click", LayerKind::Mouth, std::nullopt},
        {"hair_image_click", LayerKind::Hair, std::nullopt},
        {"eyeShadow", std::nullopt, LayerKind::EyeShadow},
        {"eyeLash", std::nullopt, LayerKind::EyeLash},
        {"hair", std::nullopt, LayerKind::Hair},
        {"color_changed", std::nullopt, std::nullopt},  // not a build event
        {"Hair", std::nullopt, std::nullopt},
        {"", std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(layerKindBuiltBy(c.text), c.byEvent) << c.text;
        EXPECT_EQ(layerKindWithTabLabel(c.text), c.byLabel) << c.text;
    }
    // Indices count from 0 in the tabs' order, so Mouth is 3 and Hair, the last, is 4. The first
    // index past the end and a negative one both give nullopt instead of being clamped.
    EXPECT_EQ(layerKindAt(3), LayerKind::Mouth);
    EXPECT_EQ(layerKindAt(5), std::nullopt);
    EXPECT_EQ(layerKindAt(-1), std::nullopt);
}
