/*
 * Brings the application to a chosen start screen by scripted clicks, then tells the monkey what
 * is on show. Monkey::run calls reach() at the start of each episode; before each event it takes
 * targets() to aim at, and after it showing() for the visit counts and brokenInvariant() for the
 * checks. The ways are built from shared steps that start at the home screen, and the own-photo
 * steps each call the one before. A step that fails puts its reason in *failure and returns false,
 * which ends the way there.
 */
#include "ScreenWalker.h"

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QApplication>
#include <QFileDialog>
#include <QPushButton>
#include <QTabBar>
#include <QTest>

#include "EventPlayer.h"
#include "platform/DisplayHost.h"
#include "platform/SpinnerList.h"
#include "platform/TabbedNavigator.h"
#include "platform/TypeName.h"
#include "platform/ViewNavigator.h"
#include "support/WaitUntil.h"
#include "support/WidgetClick.h"
#include "vanelle.h"
#include "views/ContrastView.h"
#include "views/DesignCanvas.h"
#include "views/DesignLook.h"
#include "views/DesignPane.h"
#include "views/LayerKind.h"
#include "views/MainBodyView.h"
#include "views/SelectModelView.h"
#include "views/bspline/CirclePoint.h"
#include "views/component/HImageTextCell.h"
#include "views/component/PickColorBar.h"
#include "views/component/ScreenProportions.h"
#include "views/component/Splitter.h"
#include "views/component/TapMessage.h"
#include "views/component/TileListThumbPhoto.h"
#include "views/component/VImageTextCell.h"
#include "views/component/imageCell.h"
#include "views/component/thumbPhotoCell.h"
#include "views/vanelleHomeView.h"
#include "views/wizard/AdjustDotView.h"
#include "views/wizard/AdjustEyeView.h"
#include "views/wizard/AdjustMouthView.h"
#include "views/wizard/CutoutView.h"
#include "views/wizard/LocateFaceView.h"
#include "vo/ModelData.h"

namespace monkey {

namespace {

// The part of `w` that its ancestors do not cut off, window coordinates.
QRectF visibleRect(const QWidget& w, const QWidget& window) {
    // Starts from the full rectangle and cuts it by each ancestor in turn, then by the window. A
    // row scrolled wholly out of its list ends up empty, which the callers take as nothing to aim
    // at.
    QRect r(w.mapTo(&window, QPoint(0, 0)), w.size());
    for (const QWidget* p = w.parentWidget(); p && p != &window; p = p->parentWidget())
        r &= QRect(p->mapTo(&window, QPoint(0, 0)), p->size());
    return r & window.rect();
}

// Controls a finger goes for: buttons, sliders, tiles, list rows, colour bars.
bool isControl(QWidget* w) {
    // A new kind of control must be listed here to be aimed at by name; otherwise only uniformly
    // random points and points meant for other targets can land on it.
    return qobject_cast<QAbstractButton*>(w) || qobject_cast<QAbstractSlider*>(w) ||
           qobject_cast<QTabBar*>(w) || dynamic_cast<thumbPhotoCell*>(w) ||
           dynamic_cast<imageCell*>(w) || dynamic_cast<PickColorBar*>(w) ||
           dynamic_cast<TapMessage*>(w) || dynamic_cast<platform::DisplayHost*>(w) ||
           dynamic_cast<platform::SpinnerList*>(w);
}

// A node shows only if its whole chain of parents does, so one hidden parent is enough to rule it
// out.
bool shownOnStage(const platform::Node& n) {
    for (const platform::Node* p = &n; p; p = p->parent())
        if (!p->visible()) return false;
    return true;
}

// Dots and the comparison splitter on a display, window coordinates.
void addNodeTargets(platform::DisplayHost& host, const QWidget& window, const platform::Node& n,
                    std::vector<Target>& out) {
    // A hidden node takes its whole branch with it, so its children are not looked at.
    if (!n.visible()) return;
    const bool dot = dynamic_cast<const CirclePoint*>(&n) != nullptr;
    if ((dot || dynamic_cast<const Splitter*>(&n)) && shownOnStage(n)) {
        QRectF r = n.bounds(nullptr);
        // Shifts the bounds by the host's place in the window and keeps their size: a dot at (10,
        // 20) on a host at (0, 50) moves to (10, 70). The cut that follows drops what the host's
        // ancestors hide.
        r.moveTopLeft(r.topLeft() + QPointF(host.mapTo(&window, QPoint(0, 0))));
        r &= visibleRect(host, window);
        if (!r.isEmpty())
            out.push_back({r, dot ? QStringLiteral("dot") : QStringLiteral("splitter")});
    }
    // Children are visited even below a node that was itself added, so nested dots are found too.
    for (const platform::NodePtr& c : n.children()) addNodeTargets(host, window, *c, out);
}

}  // namespace

QString StartPoint::describe() const {
    // Indexed by the value of the enum, so a new screen needs its name at the same position here.
    static const char* names[] = {"home",          "models",       "design",
                                  "drawer tab",    "contrast",     "adjust dots",
                                  "photo library", "cutout",       "locate face",
                                  "adjust eyes",   "adjust mouth", "own-photo design"};
    QString s = QString::fromLatin1(names[int(screen)]);
    // These four are the screens whose way reads arg; for the others the number would say nothing.
    if (screen == Screen::DrawerTab || screen == Screen::Design || screen == Screen::Contrast ||
        screen == Screen::AdjustDot)
        s += QStringLiteral(" %1").arg(arg);
    return s;
}

std::vector<StartPoint> StartPoint::all() {
    using S = StartPoint::Screen;
    // For Design, Contrast and AdjustDot the number is the row of the model to open. Monkey::run
    // divides its events by the size of this list, so each added start point shortens the episodes
    // of a run.
    std::vector<StartPoint> out = {{S::Home, 0},        {S::Models, 0},        {S::Design, 0},
                                   {S::Contrast, 1},    {S::AdjustDot, 2},     {S::PhotoLibrary, 0},
                                   {S::Cutout, 0},      {S::LocateFace, 0},    {S::AdjustEye, 0},
                                   {S::AdjustMouth, 0}, {S::OwnPhotoDesign, 0}};
    // One start point for each drawer tab, with arg as the tab index.
    for (int tab = 0; tab < int(kLayerKindCount); ++tab) out.push_back({S::DrawerTab, tab});
    return out;
}

ScreenWalker::ScreenWalker(vanelle& app, QString photoPath)
    : app_(app), photoPath_(std::move(photoPath)) {}

template <typename V>
V* ScreenWalker::active() const {
    // Gives nullptr when another type of screen is on top, so the same call both fetches a screen
    // and checks that a click led to it.
    return dynamic_cast<V*>(app_.navigator()->activeView());
}

void ScreenWalker::goHome() {
    // The dialog is closed before the screens under it are popped; an episode may well have ended
    // with it open.
    if (QFileDialog* d = openPhotoDialog()) d->reject();
    app_.navigator()->popToFirstView();
    settle();
}

bool ScreenWalker::reach(const StartPoint& start, QString* failure) {
    using S = StartPoint::Screen;
    // Every way below begins at the home screen, whatever the last episode left behind. The clicks
    // on the home buttons rely on this and use the active view without a null check.
    goHome();
    switch (start.screen) {
        case S::Home:
            return true;
        case S::Models:
            clickCentre(active<vanelleHomeView>()->modelBtn());
            if (!active<SelectModelView>())
                return (*failure = "the model grid did not open"), false;
            return true;
        case S::Design:
            return toDesignOnModel(start.arg, failure);
        case S::DrawerTab: {
            // The tab index also varies the model, within the first four rows: tab 5 opens on row
            // 1.
            if (!toDesignOnModel(start.arg % 4, failure)) return false;
            auto* design = active<MainBodyView>();
            if (!openDrawer(*design, failure)) return false;
            QTabBar* bar = design->designPane()->moveNavigator()->tabBar();
            // The tab is clicked at its own centre, in the bar's coordinates, and the selected
            // index is then compared, since a click that misses would otherwise go unnoticed.
            clickAt(bar, QRectF(bar->tabRect(start.arg)).center());
            settle();
            if (design->designPane()->moveNavigator()->selectedIndex() != start.arg)
                return (*failure = "the drawer tab did not open"), false;
            return true;
        }
        case S::Contrast: {
            if (!toDesignOnModel(start.arg, failure)) return false;
            DesignPane& pane = *active<MainBodyView>()->designPane();
            DesignLook lips;
            lips.lips = DesignLook::Lips{0xFFC0304A, 0.8};
            // Puts lip colour on the model before the comparison is opened. The layers must have
            // settled before the button is clicked, hence the wait.
            DesignLookDriver::apply(pane, look_, lips);
            DesignCanvas* canvas = pane.designCanvas();
            if (!waitUntil([canvas] { return canvas->layersSettled(); }))
                return (*failure = "the lip layer did not settle"), false;
            clickCentre(canvas->contrastBtn());
            if (!active<ContrastView>()) return (*failure = "the comparison did not open"), false;
            return true;
        }
        case S::AdjustDot: {
            if (!toDesignOnModel(start.arg, failure)) return false;
            clickCentre(active<MainBodyView>()->designPane()->designCanvas()->adjustBtn());
            if (!active<AdjustDotView>()) return (*failure = "the adjustment did not open"), false;
            return true;
        }
        case S::PhotoLibrary:
            // The home screen's photo button: the library opens over the photo screen.
            clickCentre(active<vanelleHomeView>()->selectBtn());
            // Success leaves the dialog open, so the first event of the episode is a Dialog one.
            if (!waitUntil([] { return openPhotoDialog() != nullptr; }))
                return (*failure = "the photo library did not open"), false;
            return true;
        case S::Cutout:
            return toCutout(failure);
        case S::LocateFace:
            return toFace(failure);
        case S::AdjustEye:
            return toEyes(failure);
        case S::AdjustMouth:
            return toMouth(failure);
        case S::OwnPhotoDesign: {
            if (!toMouth(failure)) return false;
            auto* mouth = active<AdjustMouthView>();
            // Goes on from the last wizard step to the design screen, this time with the user's
            // own photo rather than a model.
            QTest::mouseClick(mouth->noBtn(), Qt::LeftButton);
            QTest::mouseClick(mouth->nextBtn(), Qt::LeftButton);
            if (!active<MainBodyView>())
                return (*failure = "the design screen did not open"), false;
            return true;
        }
    }
    // Reached only for a value outside the enum; *failure is then left as it was.
    return false;
}

// Needs the home screen on top, and row must be a tile the grid has.
bool ScreenWalker::toDesignOnModel(int row, QString* failure) {
    clickCentre(active<vanelleHomeView>()->modelBtn());
    auto* models = active<SelectModelView>();
    if (!models) return (*failure = "the model grid did not open"), false;
    thumbPhotoCell* tile = models->tl()->tiles().at(std::size_t(row));
    // The tile is clicked only once it has loaded, so a slow load is reported as such and not as a
    // design screen that failed to open.
    if (!waitUntil([tile] { return tile->isLoaded(); }))
        return (*failure = "a model tile did not load"), false;
    clickCentre(tile);
    if (!active<MainBodyView>()) return (*failure = "the design screen did not open"), false;
    return true;
}

bool ScreenWalker::openDrawer(MainBodyView& design, QString* failure) {
    DesignPane* pane = design.designPane();
    clickCentre(pane->designCanvas()->designBtn());
    QWidget* drawer = pane->movePane();
    // Until it has slid all the way up: a press on a list still moving is held back.
    if (!waitUntil([&] {
            // The open flag alone is not enough; the drawer must also have reached its resting
            // place. In a pane 600 high, a 250 high drawer with a clearance of 40 rests at y =
            // 310.
            return pane->isDrawerOpen() &&
                   drawer->y() == pane->height() - drawer->height() -
                                      ScreenProportions::drawerOpenClearance(pane->size());
        }))
        return (*failure = "the drawer did not open"), false;
    return true;
}

bool ScreenWalker::toCutout(QString* failure) {
    // As the command line and a dropped file open a photo.
    app_.openPhoto(photoPath_);
    auto* cutout = active<CutoutView>();
    // The null check comes first, so the wait runs only with a screen to ask. Both a wrong screen
    // and a picture that does not arrive in time give the same message.
    if (!cutout || !waitUntil([cutout] { return cutout->bmp() != nullptr; }))
        return (*failure = "the photo did not open"), false;
    return true;
}

bool ScreenWalker::toFace(QString* failure) {
    // Each wizard step first runs the one before it, so a failure further back comes out with its
    // own message and the later clicks are not made.
    if (!toCutout(failure)) return false;
    QTest::mouseClick(active<CutoutView>()->nextBtn(), Qt::LeftButton);
    auto* face = active<LocateFaceView>();
    // The face must be placed before toEyes() clicks on to the next screen.
    if (!face || !waitUntil([face] { return face->isPlaced(); }))
        return (*failure = "the face was not placed"), false;
    return true;
}

bool ScreenWalker::toEyes(QString* failure) {
    if (!toFace(failure)) return false;
    QTest::mouseClick(active<LocateFaceView>()->nextBtn(), Qt::LeftButton);
    // Checked without waiting, so the eye screen has to be on top as soon as the click returns;
    // the mouth screen below is held to the same.
    if (!active<AdjustEyeView>()) return (*failure = "the eye screen did not open"), false;
    return true;
}

bool ScreenWalker::toMouth(QString* failure) {
    if (!toEyes(failure)) return false;
    QTest::mouseClick(active<AdjustEyeView>()->nextBtn(), Qt::LeftButton);
    if (!active<AdjustMouthView>()) return (*failure = "the mouth screen did not open"), false;
    return true;
}

QStringList ScreenWalker::showing() const {
    // The dialog is reported alone, so the screen beneath it gets no visit for that event.
    if (openPhotoDialog()) return {QStringLiteral("QFileDialog")};
    platform::View* view = app_.navigator()->activeView();
    if (!view) return {};
    // Uses the name of the object's actual class, which is what the list of required screens in
    // MonkeyTest.cpp is compared with. An open drawer adds two more, as in MainBodyView, drawer,
    // TabHairView.
    QStringList names = {platform::typeName(typeid(*view))};
    if (auto* design = dynamic_cast<MainBodyView*>(view); design && design->designPane()) {
        DesignPane* pane = design->designPane();
        if (pane->isDrawerOpen()) {
            names << QStringLiteral("drawer");
            if (QWidget* tab = pane->moveNavigator()->activeView())
                names << platform::typeName(typeid(*tab));
        }
    }
    return names;
}

std::vector<Target> ScreenWalker::targets() const {
    std::vector<Target> out;
    const QWidget& window = app_;
    // The generator picks a target by index, so the order of this list is part of what a seed
    // replays: sorting or filtering it differently changes the events.
    for (QWidget* w : app_.findChildren<QWidget*>()) {
        if (!w->isVisible() || !w->isEnabled() || !isControl(w)) continue;
        // A tab bar gives one target for each visible tab instead of one for the bar, whose middle
        // 60% would seldom reach the outer tabs.
        if (auto* bar = qobject_cast<QTabBar*>(w)) {
            for (int i = 0; i < bar->count(); ++i) {
                QRectF r = bar->tabRect(i).translated(bar->mapTo(&window, QPoint(0, 0)));
                r &= visibleRect(*bar, window);
                if (!r.isEmpty()) out.push_back({r, QStringLiteral("tab %1").arg(i)});
            }
            continue;
        }
        const QRectF r = visibleRect(*w, window);
        if (r.isEmpty()) continue;
        const QString name =
            w->objectName().isEmpty() ? platform::typeName(typeid(*w)) : w->objectName();
        out.push_back({r, name});
        // The display stays a target as a whole, and its dots and splitter are added beside it, so
        // that small things to drag are picked as often as a large control.
        if (auto* host = dynamic_cast<platform::DisplayHost*>(w))
            addNodeTargets(*host, window, host->stage(), out);
    }
    return out;
}

// Returns the first rule found broken, or an empty string when all hold. The order matters: the
// stack is checked before its top screen is asked for, and that screen for null before it is used.
QString ScreenWalker::brokenInvariant() const {
    platform::ViewNavigator* nav = app_.navigator();
    if (nav->length() < 1) return QStringLiteral("the screen stack is empty");
    platform::View* view = nav->activeView();
    if (!view) return QStringLiteral("the top screen was not rebuilt");
    if (!view->isVisible()) return QStringLiteral("the top screen is hidden");
    if (nav->size() != app_.size())
        return QStringLiteral("the navigator (%1x%2) does not fill the window (%3x%4)")
            .arg(nav->width())
            .arg(nav->height())
            .arg(app_.width())
            .arg(app_.height());
    // QRect::bottom() is y + height - 1, hence the - 1. Only the width and the bottom edge are
    // compared: in a navigator 640 high, a screen from y = 40 with height 600 ends at 639 and
    // passes.
    if (view->width() != nav->width() || view->geometry().bottom() != nav->height() - 1)
        return QStringLiteral("the screen %1 does not fill the navigator")
            .arg(platform::typeName(typeid(*view)));
    return {};
}

}  // namespace monkey
