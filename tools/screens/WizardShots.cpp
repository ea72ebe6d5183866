#include "WizardShots.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>

#include "ScreenDriver.h"
#include "platform/AssetPaths.h"
#include "platform/DisplayHost.h"
#include "platform/ImageDecoder.h"
#include "views/DesignCanvas.h"
#include "views/DesignPane.h"
#include "views/bspline/CirclePoint.h"
#include "views/component/PhotoStage.h"
#include "views/component/VImageTextCell.h"
#include "views/component/magnifierGlass.h"
#include "views/wizard/AdjustDotView.h"
#include "views/wizard/AdjustEyeView.h"
#include "views/wizard/AdjustMouthView.h"
#include "views/wizard/CutoutView.h"
#include "views/wizard/LocateFaceView.h"

namespace screens {
namespace {

using Shots = QList<QPair<QString, QImage>>;

bool grabTo(QWidget& w, const QString& path, Shots& shots) {
    pump(60);
    const QImage image = w.grab().toImage();
    const bool ok = image.save(path);
    QTextStream(stdout) << (ok ? "wrote " : "FAILED ") << path << "\n";
    shots.append({QFileInfo(path).baseName(), image});
    return ok;
}

// Presses `dot`, drags it by `by` (screen pixels) and leaves the finger down.
void holdDot(AdjustmentView& view, const CirclePoint& dot, QPointF by) {
    platform::DisplayHost* host = view.fixedCanvas();
    const QPointF at = dot.localToGlobal(QPointF(0, 0));
    host->pointerPress(at);
    host->pointerMove(at + by / 2);
    host->pointerMove(at + by);
}

// Taps 自动校准 and waits for the dots to move (or the screen to say why not).
bool calibrate(AdjustmentView& view) {
    view.calibrateBtn()->click();
    return waitFor([&view] { return !view.isCalibrating(); });
}

void release(AdjustmentView& view) {
    platform::DisplayHost* host = view.fixedCanvas();
    host->pointerRelease(host->pointerPosition());
}

// A photo cut in half and closed with an end-of-image marker, which looks
// whole to a reader that only walks the markers: the message the user gets.
bool shootRefusedPhoto(const QString& dir, QSize size, double dpi, Shots& shots) {
    QFile whole(platform::resolveAssetPath("assets/model/m2.jpg"));
    if (!whole.open(QIODevice::ReadOnly)) return false;
    QByteArray bytes = whole.readAll();
    bytes.truncate(bytes.size() / 2);
    bytes.append("\xFF\xD9", 2);
    const QString path = QDir(dir).filePath("half-photo.jpg");
    QFile half(path);
    if (!half.open(QIODevice::WriteOnly) || half.write(bytes) != bytes.size()) return false;
    half.close();
    vanelle app(nullptr, dpi);
    app.resize(size);
    app.show();
    pump(50);
    app.openPhoto(path);
    auto* cutout = active<CutoutView>(app);
    if (!cutout || !waitFor([cutout] { return !cutout->message().isEmpty(); })) return false;
    const bool ok = grabTo(
        app, QString("%1/wizard-refused-%2x%3.png").arg(dir).arg(size.width()).arg(size.height()),
        shots);
    QFile::remove(path);
    return ok;
}

bool shootSize(const QString& dir, QSize size, double dpi, Shots& shots) {
    vanelle app(nullptr, dpi);
    app.resize(size);
    app.show();
    pump(50);
    const QString tag = QString("%1x%2").arg(size.width()).arg(size.height());
    const auto name = [&](const char* screen) {
        return QString("%1/wizard-%2-%3.png").arg(dir, screen, tag);
    };
    // The photo as the user opens it; zoomed in on the face and cut to it.
    app.openPhoto(platform::resolveAssetPath("assets/model/m2.jpg"));
    auto* cutout = active<CutoutView>(app);
    if (!cutout || !waitFor([cutout] { return cutout->bmp() != nullptr; })) return false;
    bool ok = grabTo(app, name("cutout"), shots);
    platform::DisplayHost* viewport = cutout->photoStage()->fixedCanvas();
    viewport->zoomGesture(QPointF(viewport->width() / 2.0, viewport->height() * 0.42), 1.5, 1.5);
    ok &= grabTo(app, name("cutout-zoomed"), shots);
    cutout->cutBtn()->click();
    cutout->nextBtn()->click();
    auto* face = active<LocateFaceView>(app);
    if (!face || !waitFor([face] { return face->isPlaced(); })) return false;
    const InitialItemPtr record = *face->dataAs<InitialItemPtr>();
    ok &= grabTo(app, name("face"), shots);
    ok &= calibrate(*face) && grabTo(app, name("face-calibrated"), shots);
    const double onScreen = face->movingCanvas().scaleX();
    holdDot(*face, *record->faceDot[LandmarkLayout::FACE_UPPER_RIGHT], QPointF(-8, 6) * onScreen);
    ok &= grabTo(app, name("face-drag"), shots);
    release(*face);

    face->nextBtn()->click();
    auto* eyes = active<AdjustEyeView>(app);
    if (!eyes) return false;
    ok &= grabTo(app, name("eyes"), shots);
    ok &= calibrate(*eyes) && grabTo(app, name("eyes-calibrated"), shots);
    holdDot(*eyes, *record->eyeDot[LandmarkLayout::RIGHT_EYE_BLOCK + LandmarkLayout::EYE_UPPER_LID],
            QPointF(0, -3) * onScreen);
    ok &= grabTo(app, name("eyes-drag"), shots);
    release(*eyes);

    eyes->nextBtn()->click();
    auto* mouth = active<AdjustMouthView>(app);
    if (!mouth) return false;
    ok &= grabTo(app, name("mouth-question"), shots);
    mouth->yesBtn()->click();
    ok &= grabTo(app, name("mouth"), shots);
    ok &= calibrate(*mouth) && grabTo(app, name("mouth-calibrated"), shots);
    holdDot(*mouth, *record->mouthDot[LandmarkLayout::MOUTH_CORNER_LEFT],
            QPointF(-4, 0) * onScreen);
    ok &= grabTo(app, name("mouth-drag"), shots);
    release(*mouth);

    mouth->nextBtn()->click();
    auto* design = active<MainBodyView>(app);
    if (!design) return false;
    ok &= grabTo(app, name("design"), shots);
    design->designPane()->designCanvas()->adjustBtn()->click();
    auto* adjust = active<AdjustDotView>(app);
    if (!adjust) return false;
    ok &= grabTo(app, name("adjust"), shots);
    ok &= calibrate(*adjust) && grabTo(app, name("adjust-calibrated"), shots);
    adjust->undoBtn()->click();
    ok &= grabTo(app, name("adjust-undone"), shots);
    holdDot(*adjust, *record->eyeDot[LandmarkLayout::EYE_CORNER_LEFT], QPointF(-3, 0) * onScreen);
    ok &= grabTo(app, name("adjust-drag"), shots);
    release(*adjust);
    return ok;
}

}  // namespace

bool shootWizard(const QString& dir) {
    bool ok = true;
    for (const auto& [size, dpi] :
         {QPair<QSize, double>{{1080, 1920}, 420}, QPair<QSize, double>{{1536, 2048}, 264},
          QPair<QSize, double>{{1280, 800}, 96}}) {
        Shots shots;
        ok &= shootSize(dir, size, dpi, shots);
        ok &= shootRefusedPhoto(dir, size, dpi, shots);
        ok &= saveSheet(
            shots,
            QString("%1/wizard-sheet-%2x%3.png").arg(dir).arg(size.width()).arg(size.height()));
    }
    return ok;
}

}  // namespace screens
