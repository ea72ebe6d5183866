// One pointer move while a hair's control dot is dragged on the design screen
// at phone resolution (1080 × 1920), end to end: the move reaches the dot, the
// rigid moving-least-squares map moves the 961 mesh points, the 1800
// triangles are recorded, and the display redraws what changed (the hair and
// the dot over the photo, the eye make-up and the lips). Beside it, the same
// hair drawn without the engine: OpenCV's cv::remap with maps precomputed for
// the same mesh (bench/support/RemapBaseline.h), source-over onto the frame,
// and the engine's steps with the whole hair drawn again, for a like-for-like
// comparison. Then a pan step of the photo with the hair on, which redraws
// the whole viewport. /1 is one thread (run under `taskset -c 3` for one core), /0 all of them.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QRegion>
#include <QThreadPool>
#include <opencv2/core/utility.hpp>

#include "platform/AssetPaths.h"
#include "platform/DisplayHost.h"
#include "support/DesignScreen.h"
#include "support/RemapBaseline.h"
#include "views/DesignCanvas.h"
#include "views/DesignLook.h"
#include "views/DesignPane.h"
#include "views/DistortHair.h"
#include "views/bspline/CirclePoint.h"
#include "views/component/PhotoStage.h"
#include "views/component/VImageTextCell.h"
#include "vo/ModelData.h"

namespace {

DesignLook fullLookWithHair() {
    DesignLook look = bench::fullLook();
    look.hair = DesignLook::Hair{3, {1.4, 1.2, 1.1}};  // the longest style, tinted
    return look;
}

// The design screen's pane on the first model at 1080 × 1920 with every kind
// on, reshaping on and the dot farthest left held.
struct DotDrag : bench::DesignScreen {
    QPointF from;
    bool ready = false;

    DotDrag() {
        wear(fullLookWithHair());
        canvas().hairBtn()->click();
        const DotList& dots = hair().controlDot();
        if (dots.empty()) return;
        const auto left = *std::min_element(dots.begin(), dots.end(),
                                            [](auto& a, auto& b) { return a->x() < b->x(); });
        host().renderFrame();
        from = left->localToGlobal({});
        host().pointerPress(from);
        ready = host().draggedNode() == left.get();
    }
    ~DotDrag() { host().pointerRelease(from); }
    DistortHair& hair() { return *canvas().hairLayer(); }
    // The finger's place on step i: out along a curve and back, 16 steps
    // of about 7 px each (a brisk drag at 120 moves a second).
    QPointF at(int i) const {
        const int k = i % 16;
        const double t = (k <= 8 ? k : 16 - k) / 8.0;
        return from + QPointF(-48 * t, 30 * t * t);
    }
};

// The engine's pool and OpenCV's both held to one thread, or not.
struct Threads {
    bench::OneThread engine;
    explicit Threads(bool one) : engine(one) { cv::setNumThreads(one ? 1 : -1); }
    ~Threads() { cv::setNumThreads(-1); }
};

std::size_t pixelsIn(const QRegion& region) {
    std::size_t n = 0;
    for (const QRect& r : region) n += static_cast<std::size_t>(r.width()) * r.height();
    return n;
}

// Steps of the drag, each followed by the display's repaint; with
// `wholeHair` the hair is drawn again whole each time.
void dragSteps(benchmark::State& state, DotDrag& d, bool wholeHair) {
    Threads threads(state.range(0) == 1);
    int i = 0;
    std::size_t pixels = 0;
    for (auto _ : state) {
        d.host().pointerMove(d.at(++i));
        if (wholeHair) d.hair().hair().invalidate();
        pixels += pixelsIn(d.host().renderChanges());
    }
    state.counters["pixels"] =
        benchmark::Counter(static_cast<double>(pixels), benchmark::Counter::kAvgIterations);
}

void BM_HairDotDragStep(benchmark::State& state) {
    DotDrag d;
    if (!d.ready) return state.SkipWithError("no dot to drag");
    dragSteps(state, d, false);
    // The steps redraw only what changed; that must be what a whole frame shows.
    const QImage redrawn = d.host().currentFrame().copy();
    const QImage whole = d.host().renderFrame();
    long differing = 0;
    for (int y = 0; y < whole.height(); ++y)
        for (int x = 0; x < whole.width(); ++x)
            differing += redrawn.pixel(x, y) != whole.pixel(x, y);
    if (differing > 0) state.SkipWithError("the redrawn parts differ from a whole frame");
}
BENCHMARK(BM_HairDotDragStep)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same steps with the whole hair drawn again each time (as before the
// engine redrew only the moved part): the engine's side of a like-for-like
// comparison with the remap below, which draws the whole hair.
void BM_HairDotDragStepWholeHair(benchmark::State& state) {
    DotDrag d;
    if (!d.ready) return state.SkipWithError("no dot to drag");
    dragSteps(state, d, true);
}
BENCHMARK(BM_HairDotDragStepWholeHair)
    ->Arg(1)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// With the hair on and reshaping off, one step of a finger panning the
// zoomed photo: everything on the screen moves, so the whole viewport is
// drawn again.
void BM_PanStepWithHair(benchmark::State& state) {
    DotDrag d;
    if (!d.ready) return state.SkipWithError("no dot to drag");
    d.host().pointerRelease(d.from);
    d.canvas().hairBtn()->click();  // reshaping off
    auto& stage = *d.canvas().photoStage();
    stage.zoomAbout(QPointF(540, 880), 1.5);
    d.host().renderChanges();
    Threads threads(state.range(0) == 1);
    const QPointF start(540, 1500);  // the neck, below the face
    d.host().pointerPress(start);
    int i = 0;
    for (auto _ : state) {
        const int k = ++i % 16;
        const double t = (k <= 8 ? k : 16 - k) / 8.0;
        d.host().pointerMove(start + QPointF(-80 * t, -32 * t));  // whole pixels
        d.host().renderChanges();
    }
    d.host().pointerRelease(start);
}
BENCHMARK(BM_PanStepWithHair)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

// With the hair on and reshaping off (/x/0) or on (/x/1, the dots shown and
// resized with every step), one step of a pinch on the photo: the scale
// changes every frame, about the middle of the face, in and out between 1.2
// and 1.9 of the fitted size.
void BM_ZoomStepWithHair(benchmark::State& state) {
    DotDrag d;
    if (!d.ready) return state.SkipWithError("no dot to drag");
    d.host().pointerRelease(d.from);
    if (state.range(1) == 0) d.canvas().hairBtn()->click();  // reshaping off
    auto& stage = *d.canvas().photoStage();
    const QPointF focus(540, 880);
    stage.zoomAbout(focus, 1.2);
    d.host().renderChanges();
    d.host().renderChanges();
    Threads threads(state.range(0) == 1);
    int i = 0;
    for (auto _ : state) {
        const int k = i++ % 40;
        stage.zoomAbout(focus, k < 20 ? 1.024 : 1 / 1.024);
        d.host().renderChanges();
    }
}
BENCHMARK(BM_ZoomStepWithHair)
    ->Args({1, 0})
    ->Args({0, 0})
    ->Args({1, 1})
    ->Args({0, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The frame after a pinch has settled: everything drawn again, sharp, at the
// new scale, into what is kept for the pan to come.
void BM_FrameAfterZoomWithHair(benchmark::State& state) {
    DotDrag d;
    if (!d.ready) return state.SkipWithError("no dot to drag");
    d.host().pointerRelease(d.from);
    d.canvas().hairBtn()->click();  // reshaping off
    auto& stage = *d.canvas().photoStage();
    const QPointF focus(540, 880);
    d.host().renderChanges();
    Threads threads(state.range(0) == 1);
    int i = 0;
    for (auto _ : state) {
        state.PauseTiming();
        stage.zoomAbout(focus, i++ % 2 == 0 ? 1.5 : 1 / 1.5);
        d.host().renderChanges();  // the pinch's step: the stand-in
        state.ResumeTiming();
        // What the display does when the pinch pauses: the whole frame again.
        d.host().stage().invalidate();
        d.host().renderChanges();
    }
}
BENCHMARK(BM_FrameAfterZoomWithHair)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

// With reshaping on, one step of dragging the whole hair by a press on it
// beside the dots: the hair moves by whole pixels over the still photo.
void BM_WholeHairDragStep(benchmark::State& state) {
    DotDrag d;
    if (!d.ready) return state.SkipWithError("no dot to drag");
    d.host().pointerRelease(d.from);
    // A point on the hair, well inside its outline: the middle of the
    // hairline's top.
    const auto& face = d.canvas().faceDot();
    const QPointF top = d.canvas().photoStage()->movingCanvas().localToGlobal(
        QPointF(face[0]->x(), face[0]->y() - 12));
    d.host().renderChanges();
    d.host().pointerPress(top);
    if (d.host().draggedNode() != d.canvas().hairLayer().get())
        return state.SkipWithError("the press did not take the hair");
    Threads threads(state.range(0) == 1);
    int i = 0;
    for (auto _ : state) {
        const int k = ++i % 16;
        const double t = (k <= 8 ? k : 16 - k) / 8.0;
        d.host().pointerMove(top + QPointF(-40 * t, 24 * t));
        d.host().renderChanges();
    }
    d.host().pointerRelease(top);
}
BENCHMARK(BM_WholeHairDragStep)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same hair with the mesh of a mid-drag step, drawn by cv::remap through
// maps built once, onto a copy of the frame (restored before each step, not
// timed), over the area the mesh covers.
void BM_HairCvRemapBaseline(benchmark::State& state) {
    DotDrag d;
    if (!d.ready) return state.SkipWithError("no dot to drag");
    d.host().pointerMove(d.at(8));
    d.host().renderChanges();
    const Distort* mesh = d.hair().distortion();
    if (!mesh) return state.SkipWithError("no distortion");
    const QImage backdrop = d.host().currentFrame();
    // Hair pixels → device pixels of the frame.
    const platform::Matrix hairToDevice = d.hair().hair().globalMatrix();
    const double dpr = backdrop.devicePixelRatio();
    const platform::Matrix toFrame = hairToDevice.concat(platform::Matrix::scaling(dpr, dpr));
    const bench::RemapMaps maps =
        bench::buildMeshMaps(mesh->intersections(), mesh->tris(), toFrame, backdrop.size());
    const QImage texture = d.hair().bitmap()->image();
    const cv::Mat source = bench::wrapConstPremulBgra(texture);
    QImage frame = backdrop.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    cv::Mat target = bench::wrapPremulBgra(frame);
    cv::Mat scratch;
    Threads threads(state.range(0) == 1);
    for (auto _ : state) {
        bench::remapOver(source, maps, target, scratch);
        benchmark::DoNotOptimize(frame.constBits());
    }
    state.counters["pixels"] =
        static_cast<double>(maps.targetRect.width()) * maps.targetRect.height();
}
BENCHMARK(BM_HairCvRemapBaseline)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
