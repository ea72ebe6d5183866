// vanelle_screens OUTDIR [WxH[@DPI] ...]
// Drives the real screens headless and writes a PNG of each: home, the model
// grid, the design screen with the drawer closed and open, and the comparison
// screen with the splitter dragged off-centre. Default sizes: a phone
// (1080 × 1920 at 420 dpi) and a tablet (1536 × 2048 at 264 dpi).
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTextStream>

#include "events/SendImageEvent.h"
#include "events/ThumbPhotoEvent.h"
#include "platform/DisplayHost.h"
#include "platform/ViewNavigator.h"
#include "vanelle.h"
#include "views/AppStyle.h"
#include "views/ContrastView.h"
#include "views/DesignCanvas.h"
#include "views/DesignPane.h"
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

namespace {

void pump(int ms) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) QApplication::processEvents(QEventLoop::AllEvents, 10);
}

template <typename Pred>
bool waitFor(Pred done, int ms = 5000) {
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < ms) QApplication::processEvents(QEventLoop::AllEvents, 10);
    return done();
}

bool save(QWidget& w, const QString& path) {
    pump(50);
    const bool ok = w.grab().save(path);
    QTextStream(stdout) << (ok ? "wrote " : "FAILED ") << path << "\n";
    return ok;
}

bool shootAll(const QString& dir, QSize size, double dpi) {
    vanelle app(nullptr, dpi);
    app.resize(size);
    app.show();
    pump(50);
    auto& nav = *app.navigator();
    const QString tag = QString("%1x%2").arg(size.width()).arg(size.height());
    bool ok = save(app, dir + "/home-" + tag + ".png");

    auto* home = dynamic_cast<vanelleHomeView*>(nav.activeView());
    home->modelBtn()->click();
    auto* models = dynamic_cast<SelectModelView*>(nav.activeView());
    for (auto* t : models->tl()->tiles()) waitFor([t] { return t->isLoaded(); });
    ok &= save(app, dir + "/models-" + tag + ".png");

    thumbPhotoCell* tile = models->tl()->tiles().at(0);
    if (!tile->isLoaded()) return false;
    ThumbPhotoEvent click(ThumbPhotoEvent::THUMB_CLICK, tile->src(), tile->photo());
    tile->dispatchEvent(click);
    auto* design = dynamic_cast<MainBodyView*>(nav.activeView());
    if (!design) return false;
    ok &= save(app, dir + "/design-closed-" + tag + ".png");
    DesignPane* pane = design->designPane();
    pane->designCanvas()->designBtn()->click();
    waitFor([pane] { return pane->movePane()->y() == pane->height() - pane->movePane()->height(); },
            2000);
    ok &= save(app, dir + "/design-open-" + tag + ".png");
    pane->moveBtn()->click();
    pump(600);

    DesignCanvas* canvas = pane->designCanvas();
    SendImageEvent snap(SendImageEvent::SNAP_BITMAP, canvas->takeSnapshot());
    canvas->dispatchEvent(snap);
    auto* contrast = dynamic_cast<ContrastView*>(nav.activeView());
    if (!contrast) return false;
    Splitter& splitter = contrast->splitter();
    auto* host = contrast->photoStage()->fixedCanvas();
    const QPointF handle = splitter.localToGlobal(QPointF(0, splitter.verticalLength() * 0.9));
    host->pointerPress(handle);
    host->pointerMove(handle + QPointF(-size.width() / 6.0, 0));
    ok &= save(app, dir + "/contrast-drag-" + tag + ".png");
    host->pointerRelease(handle + QPointF(-size.width() / 6.0, 0));
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication qapp(argc, argv);
    const QStringList args = qapp.arguments().mid(1);
    if (args.isEmpty()) {
        QTextStream(stderr) << "usage: vanelle_screens OUTDIR [WxH ...]\n";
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
    if (sizes.isEmpty()) sizes = {{QSize(1080, 1920), 420}, {QSize(1536, 2048), 264}};
    bool ok = true;
    for (const auto& [s, dpi] : sizes) ok &= shootAll(args[0], s, dpi);
    return ok ? 0 : 1;
}
