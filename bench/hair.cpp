// One pointer move while a hair's control dot is dragged on the design screen
// at phone resolution (1080 × 1920), end to end: the move reaches the dot, the
// rigid moving-least-squares map moves the 961 mesh points, the 1800
// triangles are recorded, and the display redraws what changed (the hair and
// the dot over the photo, the eye make-up and the lips); the same steps with
// the whole hair drawn again; a pan step of the photo with the hair on, which
// redraws the whole viewport; pinch steps, the frame after a pinch, and a step
// of dragging the whole hair. Then the hair's mesh alone as it lies on that
// screen, drawn by the engine and by OpenCV's cv::remap with maps precomputed
// for the same mesh (bench/support/RemapBaseline.h), source-over onto the
// frame: the like-for-like pair. /1 is one thread (run under `taskset -c 3`
// for one core: Qt's painter hands large fills to its own pool otherwise),
// /0 all of them.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QRegion>
#include <QThreadPool>
#include <cstdlib>
#include <opencv2/core/utility.hpp>

#include "platform/AssetPaths.h"
#include "platform/DisplayHost.h"
#include "platform/Node.h"
#include "platform/Renderer.h"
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

// The hair's mesh as it lies on the design screen at a mid-drag step: the
// real style, its real fit and the device scale, the frame as backdrop.
struct MeshOnFrame {
    QImage frame;              // the frame, premultiplied: what both draw over
    platform::Matrix toFrame;  // hair pixels → frame pixels
    bench::RemapMaps maps;
    platform::BitmapPtr texture;
    const Distort* mesh = nullptr;

    explicit MeshOnFrame(DotDrag& d) {
        d.host().pointerMove(d.at(8));
        d.host().renderChanges();
        mesh = d.hair().distortion();
        if (!mesh) return;
        const QImage backdrop = d.host().currentFrame();
        const double dpr = backdrop.devicePixelRatio();
        toFrame = d.hair().hair().globalMatrix().concat(platform::Matrix::scaling(dpr, dpr));
        maps = bench::buildMeshMaps(mesh->intersections(), mesh->tris(), toFrame, backdrop.size());
        texture = d.hair().bitmap();
        frame = backdrop.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    }
};

// The engine drawing that mesh alone over the frame, within the area it
// covers: the like-for-like counterpart of the remap below (neither tints nor
// masks; a whole dot drag step above does much more than this).
void BM_HairMeshOnDesignScreen(benchmark::State& state) {
    DotDrag d;
    if (!d.ready) return state.SkipWithError("no dot to drag");
    MeshOnFrame m(d);
    if (!m.mesh) return state.SkipWithError("no distortion");
    platform::Node mesh;
    m.mesh->render(mesh.graphics());

    // The same picture as the remap's, before anything is timed.
    QImage engine = m.frame.copy();
    platform::renderTree(mesh, engine, m.toFrame, m.maps.targetRect);
    QImage remapped = m.frame.copy();
    cv::Mat target = bench::wrapPremulBgra(remapped), scratch;
    bench::remapOver(bench::wrapConstPremulBgra(m.texture->image()), m.maps, target, scratch);
    const QRect& rect = m.maps.targetRect;
    long differing = 0;
    for (int y = rect.top(); y <= rect.bottom(); ++y) {
        const auto* a = reinterpret_cast<const QRgb*>(engine.constScanLine(y));
        const auto* b = reinterpret_cast<const QRgb*>(remapped.constScanLine(y));
        for (int x = rect.left(); x <= rect.right(); ++x) {
            for (int shift = 0; shift < 32; shift += 8) {
                if (std::abs(static_cast<int>((a[x] >> shift) & 0xFF) -
                             static_cast<int>((b[x] >> shift) & 0xFF)) > 8) {
                    ++differing;
                    break;
                }
            }
        }
    }
    const double area = static_cast<double>(rect.width()) * rect.height();
    state.counters["differing"] = area > 0 ? differing / area : 1;
    if (area <= 0 || differing > 0.01 * area)
        return state.SkipWithError("the engine's mesh differs from the remap's picture");

    Threads threads(state.range(0) == 1);
    for (auto _ : state) {
        platform::renderTree(mesh, m.frame, m.toFrame, rect);
        benchmark::DoNotOptimize(m.frame.constBits());
    }
    state.counters["pixels"] = area;
}
BENCHMARK(BM_HairMeshOnDesignScreen)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same mesh drawn by cv::remap through maps built once, source-over onto
// the frame, over the area the mesh covers.
void BM_HairCvRemapBaseline(benchmark::State& state) {
    DotDrag d;
    if (!d.ready) return state.SkipWithError("no dot to drag");
    MeshOnFrame m(d);
    if (!m.mesh) return state.SkipWithError("no distortion");
    const cv::Mat source = bench::wrapConstPremulBgra(m.texture->image());
    cv::Mat target = bench::wrapPremulBgra(m.frame);
    cv::Mat scratch;
    Threads threads(state.range(0) == 1);
    for (auto _ : state) {
        bench::remapOver(source, m.maps, target, scratch);
        benchmark::DoNotOptimize(m.frame.constBits());
    }
    state.counters["pixels"] =
        static_cast<double>(m.maps.targetRect.width()) * m.maps.targetRect.height();
}
BENCHMARK(BM_HairCvRemapBaseline)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
