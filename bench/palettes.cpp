// One step of a finger dragging an opacity slider in the drawer, on the
// design screen at phone resolution (1080 × 1920) with every make-up kind
// on: the slider's move, the tab writing the record and dispatching its
// design event, the layers taking the new opacity, and the stage redrawing
// the area that changed. Drawn with the thread pool held to one thread.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QMouseEvent>
#include <QRegion>
#include <QStyle>
#include <QStyleOptionSlider>

#include "platform/DisplayHost.h"
#include "platform/SpinnerList.h"
#include "platform/TabbedNavigator.h"
#include "support/DesignScreen.h"
#include "views/PaletteTabView.h"
#include "views/TabEyeShadowView.h"
#include "views/TabMouthView.h"
#include "views/component/ConcentricCircle.h"
#include "views/component/PickColorBar.h"
#include "views/component/SectorCircle.h"
#include "views/component/SpinListEyeShadow.h"
#include "views/component/ValueSlider.h"

namespace {

void mouse(QWidget* w, QEvent::Type type, QPointF at, Qt::MouseButtons buttons) {
    QMouseEvent e(type, at, w->mapToGlobal(at), Qt::LeftButton, buttons, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

void tap(QWidget* w, QPointF at) {
    mouse(w, QEvent::MouseButtonPress, at, Qt::LeftButton);
    mouse(w, QEvent::MouseButtonRelease, at, Qt::NoButton);
}

// The slider's track position of `value` (slider pixels).
QPointF trackPoint(ValueSlider& s, double value) {
    QSlider* q = s.slider();
    QStyleOptionSlider option;
    option.initFrom(q);
    option.orientation = Qt::Horizontal;
    const int handle =
        q->style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, q).width();
    const double t = (value - s.minimum()) / (s.maximum() - s.minimum());
    return QPointF(handle / 2.0 + t * (q->width() - handle), q->height() / 2.0);
}

void settle(bench::DesignScreen& d) {
    for (int i = 0; i < 20 || !d.canvas().layersSettled(); ++i)
        QApplication::processEvents(QEventLoop::AllEvents, 1);
}

// The slider of `tab` held by a finger, moved between two opacities a step
// at a time; each step is timed up to the redrawn frame.
void dragSteps(benchmark::State& state, bench::DesignScreen& d, PaletteTabView& tab) {
    settle(d);
    ValueSlider& slider = *tab.slider();
    QSlider* q = slider.slider();
    bench::OneThread pin(true);
    d.host().renderFrame();
    mouse(q, QEvent::MouseButtonPress, trackPoint(slider, 0.25), Qt::LeftButton);
    d.host().renderChanges();
    int i = 0;
    std::size_t pixels = 0;
    for (auto _ : state) {
        // Up and down the track by one percent per move, as a slow finger.
        const int k = i++ % 80;
        const double v = 0.3 + 0.01 * (k < 40 ? k : 80 - k);
        mouse(q, QEvent::MouseMove, trackPoint(slider, v), Qt::LeftButton);
        const QRegion drawn = d.host().renderChanges();
        for (const QRect& r : drawn) pixels += static_cast<std::size_t>(r.width()) * r.height();
    }
    mouse(q, QEvent::MouseButtonRelease, trackPoint(slider, 0.3), Qt::NoButton);
    if (pixels == 0) state.SkipWithError("the slider's moves changed nothing on the stage");
    state.counters["pixels"] =
        benchmark::Counter(static_cast<double>(pixels), benchmark::Counter::kAvgIterations);
}

struct OpenDrawer : bench::DesignScreen {
    OpenDrawer() {
        pane.show();
        wear(bench::fullLook());
        pane.openDrawer();
    }
    template <typename Tab>
    Tab* select(LayerKind kind) {
        pane.moveNavigator()->setSelectedIndex(int(indexOf(kind)));
        QApplication::processEvents();
        return dynamic_cast<Tab*>(pane.moveNavigator()->activeView());
    }
};

// The eye shadow's slider: a three-region style, its second region chosen
// on the picker; both eyes' shadows, blended, take the new opacity.
void BM_EyeShadowSliderStep(benchmark::State& state) {
    OpenDrawer d;
    auto* tab = d.select<TabEyeShadowView>(LayerKind::EyeShadow);
    platform::SpinnerList* list = tab->splist()->spinList();
    list->setSelectedIndex(16);
    tap(list->viewport(), QRectF(list->rowRect(16)).center());
    ConcentricCircle* green = tab->pick()->greenCircle();
    tap(green, QRectF(green->rect()).center());
    tap(tab->circle(), tab->circle()->sectorCentre(12));
    if (!tab->labelSlider()->isEnabled()) state.SkipWithError("the slider did not open");
    dragSteps(state, d, *tab);
}
BENCHMARK(BM_EyeShadowSliderStep)->Unit(benchmark::kMillisecond);

// The lips' slider: the lip layer takes the opacity.
void BM_LipSliderStep(benchmark::State& state) {
    OpenDrawer d;
    auto* tab = d.select<TabMouthView>(LayerKind::Mouth);
    tap(tab->circle(), tab->circle()->sectorCentre(0));
    if (!tab->labelSlider()->isEnabled()) state.SkipWithError("the slider did not open");
    dragSteps(state, d, *tab);
}
BENCHMARK(BM_LipSliderStep)->Unit(benchmark::kMillisecond);

}  // namespace
