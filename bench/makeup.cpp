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
#include "views/DesignCanvas.h"
#include "views/DesignLook.h"
#include "views/DesignPane.h"
#include "views/ShapeMouth.h"
#include "views/TransformEyeShadow.h"
#include "views/bspline/CirclePoint.h"
#include "views/component/PhotoStage.h"
#include "vo/ModelData.h"

namespace {

DesignLook fullLook() {
    DesignLook look;
    look.eyeShadow =
        DesignLook::EyeShadow{16, {0xFFE6C8A2, 0xFFB8683E, 0xFF5A3828}, {0.6, 0.7, 0.65}};
    look.eyeLiner = DesignLook::EyeLiner{1, 0xFF1E1414, 0.9};
    look.eyeLash = DesignLook::EyeLash{3, 2, 0xFF141010, 1.0};
    look.lips = DesignLook::Lips{0xFFA8323C, 0.75};
    return look;
}

// The design screen's pane on the first model at 1080 × 1920.
struct Design {
    DesignPane pane;
    FillItem fill;
    Design() {
        const ModelData models;
        QImage photo(platform::resolveAssetPath(models.imagePath(0).source));
        pane.setBitmap(std::make_shared<platform::BitmapData>(photo, false));
        pane.resize(1080, 1920);
        pane.creationComplete(1080, 1920);
        pane.setFaceDot(dotsAt(models.facePoints(0)));
        pane.setEyeDot(dotsAt(models.eyePoints(0)));
        pane.setMouthDot(dotsAt(models.mouthPoints(0)));
    }
    DesignCanvas& canvas() { return *pane.designCanvas(); }
    platform::DisplayHost& host() { return *canvas().photoStage()->fixedCanvas(); }
    void wear(const DesignLook& look) {
        DesignLookDriver::apply(pane, fill, look);
        while (!canvas().layersSettled()) QApplication::processEvents(QEventLoop::AllEvents, 1);
    }
};

struct OneThread {
    int before = QThreadPool::globalInstance()->maxThreadCount();
    explicit OneThread(bool on) {
        if (on) QThreadPool::globalInstance()->setMaxThreadCount(1);
    }
    ~OneThread() { QThreadPool::globalInstance()->setMaxThreadCount(before); }
};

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
