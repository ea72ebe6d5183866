// Speed of the work redone on every pointer move while a dot is dragged: the
// hair's mesh distortion (961 mesh points against 20 control dots, 1800
// textured triangles) and the B-spline outlines of the wizard screens.
#include "utilities/distort/Distort.h"

#include <benchmark/benchmark.h>

#include <QImage>
#include <cmath>
#include <memory>
#include <vector>

#include "platform/BitmapData.h"
#include "platform/Node.h"
#include "platform/Renderer.h"
#include "support/HairMesh.h"
#include "views/bspline/BSplineCurve.h"
#include "views/bspline/BSplineSurface.h"
#include "views/bspline/CirclePoint.h"

namespace {

using benchhair::kDots;
using benchhair::kHairH;
using benchhair::kHairW;
using benchhair::makeDots;

// A hair-like bitmap: an opaque oval of striped colour on transparency.
platform::BitmapPtr makeHair() {
    QImage image(kHairW, kHairH, QImage::Format_ARGB32);
    for (int y = 0; y < kHairH; ++y) {
        for (int x = 0; x < kHairW; ++x) {
            const double ex = (x - kHairW / 2.0) / (kHairW / 2.0);
            const double ey = (y - kHairH / 2.0) / (kHairH / 2.0);
            const bool inside = ex * ex + ey * ey < 1;
            image.setPixel(x, y,
                           inside ? qRgba(120 + (x / 7) % 60, 60 + (y / 5) % 40, 30, 255) : 0);
        }
    }
    return std::make_shared<platform::BitmapData>(image);
}

// One drag step: dot 3 moves back and forth along x, as under the finger.
void dragStep(const DotList& dots, int64_t step) {
    const double offset = 40.0 * std::sin(0.1 * static_cast<double>(step));
    const double a = 2 * M_PI * 3 / kDots;
    dots[3]->setPosition(kHairW / 2.0 + 0.48 * kHairW * std::cos(a) + offset,
                         kHairH / 2.0 + 0.48 * kHairH * std::sin(a));
}

// The mesh only: 961 moved points.
void BM_CalculateNewPoints(benchmark::State& state) {
    const DotList dots = makeDots();
    Distort distort(makeHair(), dots);
    int64_t step = 0;
    for (auto _ : state) {
        dragStep(dots, ++step);
        distort.calculateNewPoints();
        benchmark::DoNotOptimize(distort.intersections().data());
    }
}
BENCHMARK(BM_CalculateNewPoints)->Unit(benchmark::kMicrosecond);

// distortBmd as the hair layer calls it: mesh plus the 1800 triangles
// recorded into the hair node's drawing.
void BM_DistortBmd(benchmark::State& state) {
    const DotList dots = makeDots();
    auto bmd = makeHair();
    Distort distort(bmd, dots);
    platform::Node hair;
    int64_t step = 0;
    for (auto _ : state) {
        dragStep(dots, ++step);
        distort.distortBmd(hair.graphics());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_DistortBmd)->Unit(benchmark::kMicrosecond);

// distortBmd followed by painting the hair node: the 1800 triangles
// rasterised, at full bitmap resolution (scale 1) and at a typical on-screen
// scale of 0.5.
void BM_DistortAndPaint(benchmark::State& state) {
    const double scale = static_cast<double>(state.range(0)) / 100.0;
    const DotList dots = makeDots();
    Distort distort(makeHair(), dots);
    platform::Node hair;
    QImage target(static_cast<int>(kHairW * scale) + 1, static_cast<int>(kHairH * scale) + 1,
                  QImage::Format_ARGB32_Premultiplied);
    int64_t step = 0;
    for (auto _ : state) {
        dragStep(dots, ++step);
        distort.distortBmd(hair.graphics());
        target.fill(Qt::transparent);
        platform::renderTree(hair, target, platform::Matrix::scaling(scale, scale), target.rect());
        benchmark::DoNotOptimize(target.constBits());
    }
}
BENCHMARK(BM_DistortAndPaint)->Arg(100)->Arg(50)->Unit(benchmark::kMillisecond);

// Baseline for the figure above: the same bitmap painted as one filled
// rectangle, smoothed, under a slight rotation so that it is resampled too.
void BM_PaintWholeBitmapBaseline(benchmark::State& state) {
    const double scale = static_cast<double>(state.range(0)) / 100.0;
    auto bmd = makeHair();
    platform::Node hair;
    hair.graphics().beginBitmapFill(bmd, platform::Matrix::rotation(1), false, true);
    hair.graphics().drawRect(0, 0, kHairW, kHairH);
    hair.graphics().endFill();
    QImage target(static_cast<int>(kHairW * scale) + 1, static_cast<int>(kHairH * scale) + 1,
                  QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        target.fill(Qt::transparent);
        platform::renderTree(hair, target, platform::Matrix::scaling(scale, scale), target.rect());
        benchmark::DoNotOptimize(target.constBits());
    }
}
BENCHMARK(BM_PaintWholeBitmapBaseline)->Arg(100)->Arg(50)->Unit(benchmark::kMillisecond);

const std::vector<QPointF> kFace = {{307, 115}, {474, 227}, {475, 415}, {446, 560},
                                    {311, 672}, {181, 573}, {144, 422}, {133, 217}};

// One closed face loop: the doubled 16-dot list solved, 300 samples, 160 drawn.
void BM_ClosedFaceLoop(benchmark::State& state) {
    BSplineCurve curve;
    platform::Graphics g;
    for (auto _ : state) {
        g.clear();
        curve.drawClosedBSpline(g, kFace, 0, 1);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_ClosedFaceLoop)->Unit(benchmark::kMicrosecond);

// The face shape of the face location screen, a new node each time.
void BM_DrawFaceShape(benchmark::State& state) {
    BSplineSurface surface;
    for (auto _ : state) benchmark::DoNotOptimize(surface.drawFace(kFace));
}
BENCHMARK(BM_DrawFaceShape)->Unit(benchmark::kMicrosecond);

}  // namespace
