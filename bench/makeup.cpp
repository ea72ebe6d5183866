// The make-up layers on the design screen at phone resolution (1080 × 1920):
// a style choice from the call to the layers shown (template decode,
// colouring, placement), a colour change, and a frame of the stage with all
// five kinds applied. The frames are drawn with the thread pool held to one
// thread (the one-core figure) unless the name says otherwise.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QRegion>
#include <QThreadPool>

#include "events/FillEvent.h"
#include "platform/AssetPaths.h"
#include "platform/DisplayHost.h"
#include "support/DesignScreen.h"
#include "views/DesignCanvas.h"
#include "views/DesignLook.h"
#include "views/DesignPane.h"
#include "views/ShapeMouth.h"
#include "views/TransformEyeShadow.h"
#include "views/bspline/CirclePoint.h"
#include "views/component/PhotoStage.h"
#include "vo/ModelData.h"

namespace {

using bench::fullLook;

using Design = bench::DesignScreen;
using bench::OneThread;

void BM_StyleChoiceToShown(benchmark::State& state) {
    Design d;
    d.wear(fullLook());
    DesignLook look;
    look.eyeShadow = fullLook().eyeShadow;
    int i = 0;
    for (auto _ : state) {
        look.eyeShadow->style = (i++ % 2) ? 16 : 4;  // a new template every time
        d.wear(look);
    }
}
BENCHMARK(BM_StyleChoiceToShown)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ColorChange(benchmark::State& state) {
    Design d;
    d.wear(fullLook());
    int i = 0;
    for (auto _ : state) {
        d.fill.eyeShadowColorGreen = (i++ % 2) ? 0xFFB8683E : 0xFF3050A0;
        DesignLookDriver::send(d.pane, d.fill, LayerKind::EyeShadow, FillEvent::COLOR_CHANGED);
    }
}
BENCHMARK(BM_ColorChange)->Unit(benchmark::kMillisecond);

// The colour change and the redraw it causes: only the two eye shadows' area
// is drawn again.
void BM_ColorChangeRedrawn(benchmark::State& state) {
    Design d;
    d.wear(fullLook());
    OneThread pin(true);
    d.host().renderFrame();
    int i = 0;
    std::size_t pixels = 0;
    for (auto _ : state) {
        d.fill.eyeShadowColorGreen = (i++ % 2) ? 0xFFB8683E : 0xFF3050A0;
        DesignLookDriver::send(d.pane, d.fill, LayerKind::EyeShadow, FillEvent::COLOR_CHANGED);
        const QRegion drawn = d.host().renderChanges();
        for (const QRect& r : drawn) pixels += static_cast<std::size_t>(r.width()) * r.height();
    }
    state.counters["pixels"] =
        benchmark::Counter(static_cast<double>(pixels), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_ColorChangeRedrawn)->Unit(benchmark::kMillisecond);

void designFrame(benchmark::State& state, bool oneThread) {
    Design d;
    d.wear(fullLook());
    OneThread pin(oneThread);
    for (auto _ : state) {
        QImage frame = d.host().renderFrame();
        benchmark::DoNotOptimize(frame.constBits());
    }
}
void BM_DesignFrameAllKinds(benchmark::State& state) {
    designFrame(state, true);
}
BENCHMARK(BM_DesignFrameAllKinds)->Unit(benchmark::kMillisecond);
void BM_DesignFrameAllKindsAllCores(benchmark::State& state) {
    designFrame(state, false);
}
BENCHMARK(BM_DesignFrameAllKindsAllCores)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
