// vanelle_screens OUTDIR [WxH[@DPI] ...]
// Drives the real screens headless and writes a PNG of each: home, the model
// grid, the design screen with the drawer closed and open, bare and with a
// whole look on, the comparison
// screen with the splitter dragged off-centre, the own-photo screen with the
// notice of a file that cannot be opened and with a photo, turned, and the
// stand-in landmark re-adjustment screen. Then the same window is resized to the
// next size with the drawer open and shot again, and every size gets a sheet
// of all its shots side by side. Default sizes: the smallest phone window,
// a phone, a landscape laptop window and a landscape desktop
// (360 × 640, 1080 × 1920 at 420 dpi, 1280 × 800, 2560 × 1440). First, every
// model's face with each showcase look beside the bare photo (LookShots.h),
// the hairstyles (HairShots.h) and the drawer's palette tabs, each used
// through its own controls (PaletteShots.h).
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QPainter>
#include <QTextStream>

#include "HairShots.h"
#include "LookShots.h"
#include "PaletteShots.h"
#include "ScreenDriver.h"
#include "WizardShots.h"
#include "events/SendImageEvent.h"
#include "events/ThumbPhotoEvent.h"
#include "platform/AssetPaths.h"
#include "platform/DisplayHost.h"
#include "platform/ViewNavigator.h"
#include "vanelle.h"
#include "views/AppStyle.h"
#include "views/ContrastView.h"
#include "views/DesignCanvas.h"
#include "views/DesignPane.h"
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
#include "views/wizard/CutoutView.h"

namespace {

using namespace screens;

// The shots of one size, for its sheet.
using Shots = QList<QPair<QString, QImage>>;

bool save(QWidget& w, const QString& path, Shots* shots = nullptr) {
    pump(50);
    const QImage image = w.grab().toImage();
    const bool ok = image.save(path);
    QTextStream(stdout) << (ok ? "wrote " : "FAILED ") << path << "\n";
    if (shots) shots->append({QFileInfo(path).baseName(), image});
    return ok;
}

bool waitForDrawer(DesignPane* pane, bool open) {
    QWidget* d = pane->movePane();
    return waitFor([=] { return d->y() == (open ? pane->height() - d->height() : pane->height()); },
                   2000);
}

bool shootAll(const QString& dir, QSize size, double dpi, Shots& shots) {
    vanelle app(nullptr, dpi);
    app.resize(size);
    app.show();
    pump(50);
    auto& nav = *app.navigator();
    const QString tag = QString("%1x%2").arg(size.width()).arg(size.height());
    bool ok = save(app, dir + "/home-" + tag + ".png", &shots);

    // A file that cannot be opened, then a model photo handed in as a file
    // (as from the command line), shown as loaded and turned right.
    app.openPhoto(dir + "/no-such-photo.jpg");
    if (auto* cutout = active<CutoutView>(app)) {
        ok &= save(app, dir + "/own-photo-message-" + tag + ".png", &shots);
        app.openPhoto(platform::resolveAssetPath("assets/model/m2.jpg"));
        waitFor([cutout] { return cutout->bmp() != nullptr; });
        ok &= save(app, dir + "/own-photo-" + tag + ".png", &shots);
        cutout->rotateRightBtn()->click();
        ok &= save(app, dir + "/own-photo-turned-" + tag + ".png", &shots);
    } else {
        ok = false;
    }
    nav.popToFirstView();

    active<vanelleHomeView>(app)->modelBtn()->click();
    auto* models = active<SelectModelView>(app);
    for (auto* t : models->tl()->tiles()) waitFor([t] { return t->isLoaded(); });
    ok &= save(app, dir + "/models-" + tag + ".png", &shots);
    nav.popView();

    auto* design = openDesign(app);
    if (!design) return false;
    ok &= save(app, dir + "/design-closed-" + tag + ".png", &shots);
    DesignPane* pane = design->designPane();
    pane->designCanvas()->designBtn()->click();
    waitForDrawer(pane, true);
    ok &= save(app, dir + "/design-open-" + tag + ".png", &shots);
    pane->moveBtn()->click();
    waitForDrawer(pane, false);

    // A whole look on, drawer closed and open.
    ok &= applyLook(*design, showcaseLooks().back().look);
    ok &= save(app, dir + "/design-look-" + tag + ".png", &shots);
    pane->designCanvas()->designBtn()->click();
    waitForDrawer(pane, true);
    ok &= save(app, dir + "/design-look-open-" + tag + ".png", &shots);
    pane->moveBtn()->click();
    waitForDrawer(pane, false);

    DesignCanvas* canvas = pane->designCanvas();
    // A hairstyle over the look, reshaping on: its control dots show.
    DesignLook hair;
    hair.hair = DesignLook::Hair{2, {1, 1, 1}};
    ok &= applyLook(*design, hair);
    canvas->hairBtn()->click();
    ok &= save(app, dir + "/design-hair-" + tag + ".png", &shots);
    // The whole hair dragged by a press on it above the face: mid-drag it is
    // drawn over the kept photo and make-up, and after the release with them.
    if (!canvas->faceDot().empty()) {
        platform::DisplayHost& stageHost = *canvas->photoStage()->fixedCanvas();
        const auto& top = canvas->faceDot()[0];
        const QPointF from =
            canvas->photoStage()->movingCanvas().localToGlobal(QPointF(top->x(), top->y() - 12));
        const QPointF by(-0.05 * size.width(), 0.02 * size.height());
        stageHost.pointerPress(from);
        for (int i = 1; i <= 4; ++i) stageHost.pointerMove(from + by * (i / 4.0));
        ok &= save(app, dir + "/design-hair-moving-" + tag + ".png", &shots);
        stageHost.pointerRelease(from + by);
        ok &= save(app, dir + "/design-hair-moved-" + tag + ".png", &shots);
    }
    canvas->hairBtn()->click();

    canvas->adjustBtn()->click();
    ok &= save(app, dir + "/adjust-" + tag + ".png", &shots);
    nav.popView();
    // Shown again, the design screen rebuilds its layers from the record.
    ok &= waitFor([canvas] { return canvas->layersSettled(); });

    SendImageEvent snap(SendImageEvent::SNAP_BITMAP, canvas->takeSnapshot());
    canvas->dispatchEvent(snap);
    auto* contrast = active<ContrastView>(app);
    if (!contrast) return false;
    Splitter& splitter = contrast->splitter();
    auto* host = contrast->photoStage()->fixedCanvas();
    const QPointF handle = splitter.localToGlobal(QPointF(0, splitter.verticalLength() * 0.9));
    host->pointerPress(handle);
    host->pointerMove(handle + QPointF(-size.width() / 6.0, 0));
    ok &= save(app, dir + "/contrast-drag-" + tag + ".png", &shots);
    host->pointerRelease(handle + QPointF(-size.width() / 6.0, 0));
    return ok;
}

// A live window resized from one size to the next, on the design screen with
// the drawer open and on the comparison screen.
bool shootResized(const QString& dir, QSize from, QSize to, double dpi, Shots& shots) {
    vanelle app(nullptr, dpi);
    app.resize(from);
    app.show();
    pump(50);
    auto* design = openDesign(app);
    if (!design) return false;
    DesignPane* pane = design->designPane();
    pane->designCanvas()->designBtn()->click();
    waitForDrawer(pane, true);
    app.resize(to);
    const QString tag = QString("%1x%2-from-%3x%4")
                            .arg(to.width())
                            .arg(to.height())
                            .arg(from.width())
                            .arg(from.height());
    bool ok = save(app, dir + "/design-open-" + tag + ".png", &shots);
    pane->moveBtn()->click();
    waitForDrawer(pane, false);
    app.resize(from);
    pump(50);
    DesignCanvas* canvas = pane->designCanvas();
    SendImageEvent snap(SendImageEvent::SNAP_BITMAP, canvas->takeSnapshot());
    canvas->dispatchEvent(snap);
    if (!active<ContrastView>(app)) return false;
    app.resize(to);
    ok &= save(app, dir + "/contrast-" + tag + ".png", &shots);
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication qapp(argc, argv);
    const QStringList args = qapp.arguments().mid(1);
    if (args.isEmpty()) {
        QTextStream(stderr)
            << "usage: vanelle_screens OUTDIR [WxH ...]\n"
               "       vanelle_screens OUTDIR looks|hair|palettes|wizard   (only those shots)\n";
        return 2;
    }
    QDir().mkpath(args[0]);
    // WxH or WxH@DPI; by default a phone and a tablet at their densities.
    QList<QPair<QSize, double>> sizes;
    for (const QString& a : args.mid(1)) {
        const QStringList sd = a.split('@');
        const QStringList wh = sd[0].split('x');
        if (wh.size() == 2)
            sizes.append(
                {QSize(wh[0].toInt(), wh[1].toInt()), sd.size() > 1 ? sd[1].toDouble() : 0});
    }
    if (sizes.isEmpty())
        sizes = {{QSize(360, 640), 0},
                 {QSize(1080, 1920), 420},
                 {QSize(1280, 800), 0},
                 {QSize(2560, 1440), 0}};
    const QString only = args.size() == 2 && !args[1].contains('x') ? args[1] : QString();
    bool ok = true;
    {
        vanelle app(nullptr, 420);
        app.resize(1080, 1920);
        app.show();
        pump(50);
        if (only.isEmpty() || only == "looks") ok &= shootLooks(app, args[0]);
        if (only.isEmpty() || only == "hair") ok &= shootHair(app, args[0]);
    }
    if (only.isEmpty() || only == "palettes") ok &= shootPalettes(args[0]);
    if (only.isEmpty() || only == "wizard") ok &= shootWizard(args[0]);
    if (!only.isEmpty()) return ok ? 0 : 1;
    for (qsizetype i = 0; i < sizes.size(); ++i) {
        const auto& [size, dpi] = sizes[i];
        Shots shots;
        ok &= shootAll(args[0], size, dpi, shots);
        const QSize from = sizes[(i + sizes.size() - 1) % sizes.size()].first;
        if (from != size) ok &= shootResized(args[0], from, size, dpi, shots);
        ok &= saveSheet(
            shots, QString("%1/sheet-%2x%3.png").arg(args[0]).arg(size.width()).arg(size.height()));
    }
    return ok ? 0 : 1;
}
