// Every screen at phone, laptop and desktop window sizes, upright and wide, and
// after a live window was resized from one size to another: each control lies
// inside the window, nothing covers it, and a real click on it (a mouse event
// on the window, routed to whatever widget is on top there) does what it says.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTabBar>
#include <QTest>
#include <QWindow>

#include "platform/AssetPaths.h"
#include "platform/DisplayHost.h"
#include "platform/TabbedNavigator.h"
#include "platform/ViewNavigator.h"
#include "support/WaitUntil.h"
#include "vanelle.h"
#include "views/ContrastView.h"
#include "views/DesignCanvas.h"
#include "views/DesignPane.h"
#include "views/LayerKind.h"
#include "views/MainBodyView.h"
#include "views/SelectModelView.h"
#include "views/component/ButtonUpArrow.h"
#include "views/component/HImageTextCell.h"
#include "views/component/PhotoStage.h"
#include "views/component/Splitter.h"
#include "views/component/TileListThumbPhoto.h"
#include "views/component/VImageTextCell.h"
#include "views/component/thumbPhotoCell.h"
#include "views/vanelleHomeView.h"
#include "views/wizard/AdjustDotView.h"
#include "views/wizard/CutoutView.h"

// Names the size in test output.
void PrintTo(const QSize& s, std::ostream* os) {
    *os << s.width() << "x" << s.height();
}

namespace {

const QSize kWindowSizes[] = {
    {360, 640},    // the smallest phone window
    {1080, 1920},  // a phone
    {1280, 800},   // a laptop window
    {2560, 1440},  // a desktop
    {640, 360},    // the smallest phone window on its side
    {360, 360},    // the smallest window of all
};

std::string sizeText(QSize s) {
    return std::to_string(s.width()) + "x" + std::to_string(s.height());
}

class WindowDriver {
  public:
    explicit WindowDriver(QSize size) : app_(std::make_unique<vanelle>()) {
        app_->resize(size);
        app_->show();
        settle();
    }
    ~WindowDriver() {
        app_.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    void resize(QSize size) {
        app_->resize(size);
        settle();
    }
    QSize size() const { return app_->size(); }

    template <typename V>
    V* active() const {
        return dynamic_cast<V*>(app_->navigator()->activeView());
    }
    platform::ViewNavigator& nav() const { return *app_->navigator(); }

    // The part of `w` that its ancestors leave visible, window space.
    QRect visibleRect(const QWidget* w) const {
        QRect r(w->mapTo(app_.get(), QPoint(0, 0)), w->size());
        for (const QWidget* a = w->parentWidget(); a; a = a->parentWidget())
            r &= QRect(a->mapTo(app_.get(), QPoint(0, 0)), a->size());
        return r;
    }

    // `rect` (window space) lies in the window, shown whole, and a click at
    // its centre reaches `w`, not something on top of it.
    void expectReachable(const QWidget* w, QRect rect, const std::string& what) const {
        SCOPED_TRACE(what + " at " + sizeText(size()));
        ASSERT_TRUE(w->isVisible());
        EXPECT_TRUE(app_->rect().contains(rect)) << "off-screen";
        const QPoint centre = rect.center();
        const QWidget* hit = app_->childAt(centre);
        EXPECT_TRUE(hit == w || w->isAncestorOf(hit))
            << "covered by " << (hit ? hit->metaObject()->className() : "nothing") << " "
            << (hit ? hit->objectName().toStdString() : "");
    }
    void expectReachable(const QWidget* w, const std::string& what) const {
        EXPECT_EQ(visibleRect(w).size(), w->size()) << what << " is cut by its parents";
        expectReachable(w, visibleRect(w), what);
    }

    // Real input on the window, window space.
    void click(QPoint p) {
        QTest::mouseClick(app_->windowHandle(), Qt::LeftButton, {}, p);
        settle();
    }
    void click(const QWidget* w) { click(visibleRect(w).center()); }
    void drag(QPoint from, QPoint to) {
        QWindow* win = app_->windowHandle();
        QTest::mousePress(win, Qt::LeftButton, {}, from);
        QTest::mouseMove(win, (from + to) / 2);
        QTest::mouseMove(win, to);
        QTest::mouseRelease(win, Qt::LeftButton, {}, to);
        settle();
    }
    QPoint toWindow(const QWidget* w, QPointF p) const { return w->mapTo(app_.get(), p.toPoint()); }

    void settle() {
        QApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents();
    }

  private:
    std::unique_ptr<vanelle> app_;
};

// Walks the screens with real clicks and checks each control on the way.
// Every check starts and ends on the screen it is named after.
class ScreenChecks {
  public:
    explicit ScreenChecks(WindowDriver& d) : d_(d) {}

    void goHome() {
        d_.nav().popToFirstView();
        d_.settle();
        ASSERT_NE(d_.active<vanelleHomeView>(), nullptr);
    }
    void goModels() {
        goHome();
        d_.nav().pushView<SelectModelView>();
        auto* models = d_.active<SelectModelView>();
        ASSERT_NE(models, nullptr);
        for (thumbPhotoCell* t : models->tl()->tiles())
            ASSERT_TRUE(waitUntil([t] { return t->isLoaded(); }));
        d_.settle();
    }
    void goDesign() {
        goModels();
        thumbPhotoCell* tile = d_.active<SelectModelView>()->tl()->tiles().at(0);
        d_.click(tile);
        ASSERT_NE(d_.active<MainBodyView>(), nullptr);
    }
    void goContrast() {
        goDesign();
        DesignCanvas* canvas = pane()->designCanvas();
        // As once a layer is applied.
        canvas->contrastBtn()->setEnabled(true);
        d_.click(canvas->contrastBtn());
        ASSERT_NE(d_.active<ContrastView>(), nullptr);
    }
    void goAdjust() {
        goDesign();
        d_.click(pane()->designCanvas()->adjustBtn());
        ASSERT_NE(d_.active<AdjustDotView>(), nullptr);
    }
    void goCutout() {
        goHome();
        d_.click(d_.active<vanelleHomeView>()->selectBtn());
        auto* cutout = d_.active<CutoutView>();
        ASSERT_NE(cutout, nullptr);
        // The photo library opens with the screen; a model photo's path is
        // typed into its name field (selectFile leaves a focused field alone).
        QFileDialog* library = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* f = qobject_cast<QFileDialog*>(w); f && f->isVisible()) library = f;
        ASSERT_NE(library, nullptr);
        auto* name = library->findChild<QLineEdit*>("fileNameEdit");
        ASSERT_NE(name, nullptr);
        name->setText(platform::resolveAssetPath("assets/model/m1.jpg"));
        static_cast<QDialog*>(library)->accept();
        ASSERT_TRUE(waitUntil([cutout] { return cutout->bmp() != nullptr; }))
            << cutout->message().toStdString();
        d_.settle();
    }
    void openDrawer() {
        d_.click(pane()->designCanvas()->designBtn());
        ASSERT_TRUE(waitForDrawer(true));
    }

    void checkHome() {
        auto* home = d_.active<vanelleHomeView>();
        ASSERT_NE(home, nullptr);
        d_.expectReachable(home->modelBtn(), "model button");
        d_.click(home->modelBtn());
        EXPECT_NE(d_.active<SelectModelView>(), nullptr);
        goHome();
        home = d_.active<vanelleHomeView>();
        d_.expectReachable(home->selectBtn(), "own photo button");
        d_.click(home->selectBtn());
        EXPECT_NE(d_.active<CutoutView>(), nullptr);
        goHome();
    }

    void checkCutout() {
        auto* cutout = d_.active<CutoutView>();
        ASSERT_NE(cutout, nullptr);
        platform::TitleBar* bar = d_.nav().titleBar();
        d_.expectReachable(bar, "title bar");
        EXPECT_LE(bar->height(), d_.size().height() / 8) << "a band across the screen";
        auto* label = bar->findChild<QLabel*>();
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->text(), cutout->title());
        EXPECT_LE(label->sizeHint().height(), bar->height()) << "title cut";
        EXPECT_LE(label->sizeHint().width(), bar->width()) << "title cut";
        EXPECT_GE(cutout->geometry().top(), bar->geometry().bottom()) << "screen under the bar";
        EXPECT_TRUE(cutout->message().isEmpty());
        for (VImageTextCell* b : {cutout->rotateLeftBtn(), cutout->rotateRightBtn(),
                                  cutout->cutBtn(), cutout->nextBtn()}) {
            d_.expectReachable(b, "own photo " + b->objectName().toStdString());
            EXPECT_TRUE(b->isEnabled());
        }
        d_.click(cutout->rotateRightBtn());
        EXPECT_EQ(cutout->rotateNum(), 1);
        d_.expectReachable(cutout->backBtn(), "own photo back button");
        d_.click(cutout->backBtn());
        EXPECT_NE(d_.active<vanelleHomeView>(), nullptr);
        goCutout();
    }

    void checkModels() {
        auto* models = d_.active<SelectModelView>();
        ASSERT_NE(models, nullptr);
        EXPECT_LE(models->controlBar()->height(), d_.size().height() * 15 / 100);
        const size_t count = models->tl()->tiles().size();
        ASSERT_EQ(count, 4u);
        for (size_t i = 0; i < count; ++i) {
            TileListThumbPhoto* grid = d_.active<SelectModelView>()->tl();
            thumbPhotoCell* tile = grid->tiles()[i];
            // The grid scrolls when its rows do not all fit, as a finger would.
            grid->ensureWidgetVisible(tile, 0, 0);
            d_.expectReachable(tile, "model tile " + std::to_string(i));
            const auto photo = tile->photo();
            d_.click(tile);
            auto* design = d_.active<MainBodyView>();
            ASSERT_NE(design, nullptr) << "tile " << i;
            EXPECT_EQ(design->record()->bitmap(), photo);
            goModels();
        }
        models = d_.active<SelectModelView>();
        d_.expectReachable(models->backBtn(), "model grid back button");
        d_.click(models->backBtn());
        EXPECT_NE(d_.active<vanelleHomeView>(), nullptr);
        goModels();
    }

    void checkDesign() {
        ASSERT_NE(d_.active<MainBodyView>(), nullptr);
        ASSERT_FALSE(pane()->isDrawerOpen());
        DesignCanvas* canvas = pane()->designCanvas();
        PhotoStage* stage = canvas->photoStage();
        EXPECT_LE(stage->controlBar()->height(), d_.size().height() * 15 / 100);
        EXPECT_EQ(stage->controlBar()->geometry().bottom(), canvas->height() - 1);

        // The photo: a drag on the viewport's middle pans it.
        platform::DisplayHost* host = stage->fixedCanvas();
        d_.expectReachable(host, "photo viewport");
        auto& moving = stage->movingCanvas();
        const QPointF before(moving.x(), moving.y());
        const QPoint middle = d_.visibleRect(host).center();
        d_.drag(middle, middle + QPoint(30, 30));
        EXPECT_NE(QPointF(moving.x(), moving.y()), before) << "no pan";

        // Disabled until a layer is applied: in place, and a click does nothing.
        for (VImageTextCell* b : {canvas->hairBtn(), canvas->clearBtn(), canvas->contrastBtn()}) {
            d_.expectReachable(b, b->objectName().toStdString());
            EXPECT_FALSE(b->isEnabled());
            d_.click(b);
            EXPECT_NE(d_.active<MainBodyView>(), nullptr);
            EXPECT_FALSE(pane()->isDrawerOpen());
        }

        d_.expectReachable(canvas->backBtn(), "design back button");
        d_.click(canvas->backBtn());
        EXPECT_NE(d_.active<vanelleHomeView>(), nullptr);
        EXPECT_EQ(d_.nav().length(), 1);
        goDesign();

        canvas = pane()->designCanvas();
        d_.expectReachable(canvas->adjustBtn(), "adjust button");
        d_.click(canvas->adjustBtn());
        EXPECT_NE(d_.active<AdjustDotView>(), nullptr);
        d_.nav().popView();
        d_.settle();
        ASSERT_NE(d_.active<MainBodyView>(), nullptr);

        canvas = pane()->designCanvas();
        canvas->contrastBtn()->setEnabled(true);  // as once a layer is applied
        d_.expectReachable(canvas->contrastBtn(), "compare button");
        d_.click(canvas->contrastBtn());
        EXPECT_NE(d_.active<ContrastView>(), nullptr);
        d_.nav().popView();
        d_.settle();
        ASSERT_NE(d_.active<MainBodyView>(), nullptr);

        canvas = pane()->designCanvas();
        d_.expectReachable(canvas->designBtn(), "design button");
        d_.click(canvas->designBtn());
        ASSERT_TRUE(waitForDrawer(true)) << "the design button opens the drawer";
        checkOpenDrawer();
    }

    // Starts with the drawer open, ends with it closed by its arrow button.
    void checkOpenDrawer() {
        ASSERT_TRUE(pane()->isDrawerOpen());
        DesignPane* p = pane();
        EXPECT_LE(p->moveBtn()->height(), d_.size().height() / 10);
        d_.expectReachable(p->moveNavigator(), "drawer content");
        QTabBar* tabs = p->moveNavigator()->tabBar();
        for (int i = tabs->count() - 1; i >= 0; --i) {
            const QRect tab(d_.toWindow(tabs, tabs->tabRect(i).topLeft()), tabs->tabRect(i).size());
            d_.expectReachable(tabs, tab, "tab " + std::to_string(i));
            d_.click(tab.center());
            EXPECT_EQ(p->moveNavigator()->selectedIndex(), i);
            EXPECT_EQ(p->designCanvas()->tab(), layerKindAt(i));
            d_.expectReachable(p->moveNavigator()->activeView(), "tab content");
        }
        if (p->width() > p->height()) {
            // The bar stays usable under an open drawer: nothing of the drawer
            // covers its buttons.
            DesignCanvas* canvas = p->designCanvas();
            for (VImageTextCell* b : {canvas->backBtn(), canvas->adjustBtn(), canvas->designBtn(),
                                      canvas->hairBtn(), canvas->clearBtn(), canvas->contrastBtn()})
                d_.expectReachable(b, b->objectName().toStdString() + " under the open drawer");
        }
        d_.expectReachable(p->moveBtn(), "arrow button");
        d_.click(p->moveBtn());
        EXPECT_TRUE(waitForDrawer(false)) << "the arrow button closes the drawer";
        EXPECT_FALSE(p->isDrawerOpen());
    }

    void checkContrast() {
        auto* contrast = d_.active<ContrastView>();
        ASSERT_NE(contrast, nullptr);
        PhotoStage* stage = contrast->photoStage();
        EXPECT_LE(stage->controlBar()->height(), d_.size().height() * 15 / 100);
        platform::DisplayHost* host = stage->fixedCanvas();
        Splitter& splitter = contrast->splitter();
        const double x0 = splitter.x();
        const QPoint handle =
            d_.toWindow(host, splitter.localToGlobal(QPointF(0, splitter.verticalLength() * 0.9)));
        d_.expectReachable(host, QRect(handle, QSize(1, 1)), "splitter handle");
        d_.drag(handle, handle + QPoint(-d_.size().width() / 8, 0));
        EXPECT_LT(splitter.x(), x0) << "the handle did not follow";

        d_.expectReachable(contrast->backBtn(), "compare back button");
        d_.click(contrast->backBtn());
        ASSERT_NE(d_.active<MainBodyView>(), nullptr);
        checkDesignShownAgain();
        goContrast();
    }

    void checkAdjust() {
        auto* adjust = d_.active<AdjustDotView>();
        ASSERT_NE(adjust, nullptr);
        d_.expectReachable(adjust->backBtn(), "adjust back button");
        d_.click(adjust->backBtn());
        ASSERT_NE(d_.active<MainBodyView>(), nullptr);
        checkDesignShownAgain();
        goAdjust();
    }

    // The kept design screen, shown again after another screen covered it
    // (perhaps while the window changed size), fills the window again.
    void checkDesignShownAgain() {
        DesignPane* p = pane();
        EXPECT_EQ(p->size(), d_.size());
        EXPECT_EQ(p->movePane()->y(), p->height()) << "drawer not closed at the bottom";
        DesignCanvas* canvas = p->designCanvas();
        for (VImageTextCell* b : {canvas->backBtn(), canvas->adjustBtn(), canvas->designBtn()})
            d_.expectReachable(b, b->objectName().toStdString() + " after coming back");
    }

    DesignPane* pane() const { return d_.active<MainBodyView>()->designPane(); }

    bool waitForDrawer(bool open) const {
        DesignPane* p = pane();
        QWidget* drawer = p->movePane();
        // Open, an upright screen's drawer comes down to the bottom edge over
        // the control bar; a wider screen's stops on top of the bar.
        const bool wide = p->width() > p->height();
        const int openBottom =
            wide ? p->designCanvas()->photoStage()->controlBar()->geometry().top() : p->height();
        return waitUntil(
            [&] { return drawer->y() == (open ? openBottom - drawer->height() : p->height()); },
            2000);
    }

  private:
    WindowDriver& d_;
};

// Each screen: how to get there from anywhere, and what to check there.
struct Step {
    const char* screen;
    void (ScreenChecks::*go)();
    void (ScreenChecks::*check)();
    bool drawerOpen = false;
};
const Step kSteps[] = {
    {"home", &ScreenChecks::goHome, &ScreenChecks::checkHome},
    {"own photo", &ScreenChecks::goCutout, &ScreenChecks::checkCutout},
    {"models", &ScreenChecks::goModels, &ScreenChecks::checkModels},
    {"design", &ScreenChecks::goDesign, &ScreenChecks::checkDesign},
    {"design, drawer open", &ScreenChecks::goDesign, &ScreenChecks::checkOpenDrawer, true},
    {"compare", &ScreenChecks::goContrast, &ScreenChecks::checkContrast},
    {"adjust", &ScreenChecks::goAdjust, &ScreenChecks::checkAdjust},
};

class WindowSizes : public ::testing::TestWithParam<QSize> {
  protected:
    // Goes to each screen at `from`, resizes the window to `to` (when they
    // differ) and checks the screen.
    void checkEveryScreen(QSize from, QSize to) {
        WindowDriver window(from);
        ScreenChecks screens(window);
        for (const Step& step : kSteps) {
            SCOPED_TRACE(std::string(step.screen) + ", window made " + sizeText(from));
            window.resize(from);
            (screens.*step.go)();
            if (!HasFatalFailure() && step.drawerOpen) screens.openDrawer();
            if (HasFatalFailure()) return;
            window.resize(to);
            ASSERT_EQ(window.size(), to);
            (screens.*step.check)();
            if (HasFatalFailure()) return;
        }
    }
};

TEST_P(WindowSizes, EveryControlOfEveryScreenIsInTheWindowAndAnswersAClick) {
    checkEveryScreen(GetParam(), GetParam());
}

// Each size is reached by resizing a live window from the size before it in
// the table (the first from the last).
TEST_P(WindowSizes, AResizedWindowLaysEveryScreenOutAgain) {
    const QSize to = GetParam();
    const auto at = std::find(std::begin(kWindowSizes), std::end(kWindowSizes), to);
    checkEveryScreen(at == std::begin(kWindowSizes) ? *(std::end(kWindowSizes) - 1) : *(at - 1),
                     to);
}

// Beside the arrow button the open drawer draws nothing: a press there is a
// press on the photo under it.
TEST_P(WindowSizes, APressBesideTheArrowButtonReachesThePhoto) {
    WindowDriver window(GetParam());
    ScreenChecks screens(window);
    screens.goDesign();
    ASSERT_FALSE(HasFatalFailure());
    screens.openDrawer();
    ASSERT_FALSE(HasFatalFailure());
    DesignPane* pane = screens.pane();
    ButtonUpArrow* arrow = pane->moveBtn();
    const QRect btn = window.visibleRect(arrow);
    PhotoStage* stage = pane->designCanvas()->photoStage();
    // The strip left of the button, where it lies over the photo (window space).
    auto& photoNode = stage->movingCanvas();
    const QSize photo = stage->photoSize();
    const QRectF photoInHost(photoNode.localToGlobal(QPointF(0, 0)),
                             photoNode.localToGlobal(QPointF(photo.width(), photo.height())));
    const QRect photoOnWindow(
        window.toWindow(stage->fixedCanvas(), photoInHost.topLeft().toPoint()),
        photoInHost.size().toSize());
    const QRect strip(QPoint(window.visibleRect(pane->movePane()).left(), btn.top()),
                      QPoint(btn.left() - 1, btn.bottom()));
    const QRect besideOnPhoto = strip & photoOnWindow;
    // A wide screen's drawer may stand clear of the photo altogether: the
    // press must still reach the viewport, not the drawer.
    const QPoint beside = besideOnPhoto.isEmpty() ? strip.center() : besideOnPhoto.center();
    window.expectReachable(stage->fixedCanvas(), QRect(beside, QSize(1, 1)),
                           "viewport beside arrow");
    if (!besideOnPhoto.isEmpty()) {
        const QPointF before(photoNode.x(), photoNode.y());
        window.drag(beside, beside + QPoint(30, 30));
        EXPECT_NE(QPointF(photoNode.x(), photoNode.y()), before)
            << "the press did not pan the photo";
    }
    EXPECT_TRUE(pane->isDrawerOpen());
}

TEST(WindowLimits, TheWindowDoesNotShrinkBelowTheSmallestSizeLaidOut) {
    WindowDriver window({360, 640});
    window.resize({200, 150});
    EXPECT_EQ(window.size(), vanelle::minimumWindowSize());
    // 9:16 in 90 % of the height would be 270 × 480; no narrower than the minimum.
    EXPECT_EQ(vanelle::defaultWindowSize({300, 400}), QSize(360, 480));
}

TEST(UprightWindows, KeepTheDrawerAndBarProportions) {
    for (const QSize size : kWindowSizes) {
        if (size.width() > size.height()) continue;
        SCOPED_TRACE(sizeText(size));
        WindowDriver window(size);
        ScreenChecks screens(window);
        screens.goDesign();
        ASSERT_FALSE(HasFatalFailure());
        DesignPane* pane = screens.pane();
        const int w = size.width();
        EXPECT_EQ(pane->movePane()->height(), w);
        EXPECT_EQ(pane->moveBtn()->size(), QSize(w / 5, w / 5 / 2));
        EXPECT_EQ(pane->designCanvas()->photoStage()->controlBar()->height(), int(0.15 * w));
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, WindowSizes, ::testing::ValuesIn(kWindowSizes),
                         [](const ::testing::TestParamInfo<QSize>& info) {
                             return sizeText(info.param);
                         });

}  // namespace
