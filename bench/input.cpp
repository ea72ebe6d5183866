// Cost of the pointer path alone, without rendering: one move of a dragged
// landmark dot among the 29 dots of a face (hit test of the tree, the drag
// step, the node and display-wide dispatch), and one whole press–release of a
// dot, which routes the release to the pressed dot and ends its drag.
#include <benchmark/benchmark.h>

#include <vector>

#include "platform/DisplayHost.h"
#include "views/bspline/CirclePoint.h"

namespace {

struct FaceDots {
    platform::DisplayHost host;
    std::shared_ptr<platform::Node> stage = std::make_shared<platform::Node>();
    std::vector<std::shared_ptr<CirclePoint>> dots;

    // 8 face, 14 eye and 7 mouth dots on a 2× zoomed stage, as on the
    // adjustment screens; coordinates are photo pixels.
    FaceDots() {
        host.resize(1080, 1600);
        host.stage().addChild(stage);
        stage->setScale(2, 2);
        for (int i = 0; i < 29; ++i) {
            auto dot = std::make_shared<CirclePoint>(40 + (i % 6) * 80, 60 + (i / 6) * 90, 8);
            stage->addChild(dot);
            dots.push_back(dot);
        }
    }
    QPointF onScreen(const CirclePoint& d) const { return stage->localToGlobal({d.x(), d.y()}); }
};

void BM_DragMoveAmongFaceDots(benchmark::State& state) {
    FaceDots f;
    const QPointF start = f.onScreen(*f.dots[14]);
    f.host.pointerPress(start);
    int i = 0;
    for (auto _ : state) {
        f.host.pointerMove(start + QPointF((i % 40) - 20, (i % 30) - 15));
        ++i;
    }
    f.host.pointerRelease(start);
    benchmark::DoNotOptimize(f.dots[14]->x());
}
BENCHMARK(BM_DragMoveAmongFaceDots)->Unit(benchmark::kMicrosecond);

void BM_PressReleaseOnADot(benchmark::State& state) {
    FaceDots f;
    // Released away from the dot, over the bare stage, so the release takes
    // the routing to the pressed dot rather than to the node under the
    // pointer; the drag carries the dot there, and the next press brings it back.
    QPointF spots[2] = {f.onScreen(*f.dots[14]), f.onScreen(*f.dots[14]) + QPointF(0, 60)};
    int i = 0;
    for (auto _ : state) {
        f.host.pointerPress(spots[i & 1]);
        f.host.pointerRelease(spots[(i + 1) & 1]);
        ++i;
    }
    benchmark::DoNotOptimize(f.dots[14]->x());
}
BENCHMARK(BM_PressReleaseOnADot)->Unit(benchmark::kMicrosecond);

}  // namespace
