// One pointer move while a landmark dot is dragged on the adjustment screens
// at phone resolution (1080 × 1920 at 420 dpi), end to end: the move reaches
// the dot, the screen's outlines are drawn afresh through the dots, the
// magnifier captures the photo around the finger and redraws itself above
// it, and the display redraws what changed (the old and new glass, the
// outline and the dot). On the face screen (one outline round the whole
// face, 8 dots), the eye screen (both eyes, 8 dots) and the re-adjustment
// screen (both eyes and the lips, 8 + 14 dots). The photo is a
// model photo reduced to 500 pixels as the photo choice hands it on.
// /1 is one thread (run under `taskset -c 3` for one core), /0 all of them.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QRegion>
#include <QThreadPool>
#include <memory>

#include "platform/AssetPaths.h"
#include "platform/DisplayHost.h"
#include "platform/ImageDecoder.h"
#include "support/DesignScreen.h"
#include "utilities/locate/Locate.h"
#include "vanelle.h"
#include "views/bspline/CirclePoint.h"
#include "views/wizard/AdjustDotView.h"
#include "views/wizard/AdjustEyeView.h"
#include "views/wizard/LocateFaceView.h"

namespace {

platform::BitmapPtr reducedPhoto() {
    const platform::DecodedImage d =
        platform::decodeImageFile(platform::resolveAssetPath("assets/model/m1.jpg"));
    if (!d) return nullptr;
    return std::make_shared<platform::BitmapData>(
        d.image.scaled(500, 500, Qt::KeepAspectRatio, Qt::SmoothTransformation)
            .convertToFormat(QImage::Format_ARGB32_Premultiplied));
}

void settle(int ms = 50) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) QApplication::processEvents(QEventLoop::AllEvents, 5);
}

// The app at phone size with the road's record: a reduced photo, its face
// dots placed, eyes and an open mouth derived from them.
struct Road {
    std::unique_ptr<vanelle> app = std::make_unique<vanelle>(nullptr, 420);
    InitialItemPtr record = std::make_shared<InitialItem>();
    Road() {
        app->resize(1080, 1920);
        app->show();
        settle();
        record->setBitmap(reducedPhoto());
        if (!record->bitmap()) return;
        const QSize size(record->bitmap()->width(), record->bitmap()->height());
        record->faceDot = Locate::locateFace(*record->bitmap());
        record->eyeDot = Locate::locateLeftEye(record->faceDot, size);
        for (auto& d : Locate::locateRightEye(record->faceDot, size)) record->eyeDot.push_back(d);
        record->mouthDot = Locate::locateOuterMouth(record->faceDot, size);
        for (auto& d : Locate::locateInnerMouth(record->mouthDot, size))
            record->mouthDot.push_back(d);
    }
};

// Holds `dot` on `view` and moves the finger along a curve out and back,
// 16 steps of about 6 px (a brisk drag at 120 moves a second), each followed
// by the display's repaint.
void dragSteps(benchmark::State& state, AdjustmentView& view, const CirclePoint& dot) {
    platform::DisplayHost& host = *view.fixedCanvas();
    host.renderFrame();
    const QPointF from = dot.localToGlobal({});
    host.pointerPress(from);
    if (!view.isDraggingDot()) return state.SkipWithError("the press did not take the dot");
    bench::OneThread threads(state.range(0) == 1);
    int i = 0;
    std::size_t pixels = 0;
    qint64 tMove = 0, tRender = 0;
    QElapsedTimer clock;
    for (auto _ : state) {
        const int k = ++i % 16;
        const double t = (k <= 8 ? k : 16 - k) / 8.0;
        clock.start();
        host.pointerMove(from + QPointF(-40 * t, 26 * t * t));
        tMove += clock.nsecsElapsed();
        clock.start();
        const QRegion changed = host.renderChanges();
        tRender += clock.nsecsElapsed();
        for (const QRect& r : changed) pixels += static_cast<std::size_t>(r.width()) * r.height();
    }
    state.counters["move_ms"] = benchmark::Counter(tMove / 1e6, benchmark::Counter::kAvgIterations);
    state.counters["render_ms"] =
        benchmark::Counter(tRender / 1e6, benchmark::Counter::kAvgIterations);
    state.counters["pixels"] =
        benchmark::Counter(static_cast<double>(pixels), benchmark::Counter::kAvgIterations);
    // What the steps redrew must be what a whole frame shows.
    const QImage redrawn = host.currentFrame().copy();
    const QImage whole = host.renderFrame();
    long differing = 0;
    for (int y = 0; y < whole.height(); ++y)
        for (int x = 0; x < whole.width(); ++x)
            differing += redrawn.pixel(x, y) != whole.pixel(x, y);
    host.pointerRelease(host.pointerPosition());
    if (differing > 0) state.SkipWithError("the redrawn parts differ from a whole frame");
}

void BM_FaceDotDragStep(benchmark::State& state) {
    Road road;
    if (!road.record->bitmap()) return state.SkipWithError("no model photo");
    road.app->navigator()->pushView<LocateFaceView>(road.record);
    auto* face = dynamic_cast<LocateFaceView*>(road.app->navigator()->activeView());
    for (int i = 0; i < 100 && face && !face->isPlaced(); ++i) settle(20);
    if (!face || !face->isPlaced()) return state.SkipWithError("no face dots");
    dragSteps(state, *face, *road.record->faceDot[LandmarkLayout::FACE_UPPER_RIGHT]);
}
BENCHMARK(BM_FaceDotDragStep)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

// The eye screen, on the right eye's upper lid.
void BM_EyeDotDragStep(benchmark::State& state) {
    Road road;
    if (!road.record->bitmap()) return state.SkipWithError("no model photo");
    road.app->navigator()->pushView<AdjustEyeView>(road.record);
    auto* eyes = dynamic_cast<AdjustEyeView*>(road.app->navigator()->activeView());
    if (!eyes) return state.SkipWithError("no eye screen");
    settle();
    dragSteps(
        state, *eyes,
        *road.record->eyeDot[LandmarkLayout::RIGHT_EYE_BLOCK + LandmarkLayout::EYE_UPPER_LID]);
}
BENCHMARK(BM_EyeDotDragStep)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ReAdjustDotDragStep(benchmark::State& state) {
    Road road;
    if (!road.record->bitmap()) return state.SkipWithError("no model photo");
    road.app->navigator()->pushView<AdjustDotView>(road.record);
    auto* adjust = dynamic_cast<AdjustDotView*>(road.app->navigator()->activeView());
    if (!adjust) return state.SkipWithError("no re-adjustment screen");
    settle();
    dragSteps(state, *adjust, *road.record->mouthDot[LandmarkLayout::MOUTH_CORNER_LEFT]);
}
BENCHMARK(BM_ReAdjustDotDragStep)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
