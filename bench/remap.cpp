// The hair's distorted mesh drawn by the engine's triangle rasteriser against
// an OpenCV baseline, cv::remap with maps precomputed from the same mesh
// (support/RemapBaseline.h), on one thread and on all cores. The mesh is fixed
// (one dot dragged 40 px, then left), so that both draw the same picture every
// frame; only drawing is timed, the remap maps are made once beforehand.
#include <benchmark/benchmark.h>

#include <QImage>
#include <QThreadPool>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <opencv2/core.hpp>
#include <string>
#include <utility>

#include "platform/BitmapData.h"
#include "platform/Node.h"
#include "platform/Renderer.h"
#include "support/HairMesh.h"
#include "support/RemapBaseline.h"
#include "utilities/distort/Distort.h"
#include "views/bspline/CirclePoint.h"

namespace {

// The hair bitmap and dots of bench/distort.cpp.
using benchhair::kDots;
using benchhair::kHairH;
using benchhair::kHairW;
using benchhair::makeDots;
constexpr double kDrag = 40.0;  // how far dot 3 is dragged along x, hair pixels
// A drag far enough to fold the mesh (a 40 px drag folds nothing), so that
// triangles overlap and the order they are drawn in shows.
constexpr double kFoldingDrag = 300.0;

// An opaque oval of `colour(x, y)` on transparency, the size of the hair.
template <typename Colour>
platform::BitmapPtr makeOval(Colour colour) {
    QImage image(kHairW, kHairH, QImage::Format_ARGB32);
    for (int y = 0; y < kHairH; ++y) {
        for (int x = 0; x < kHairW; ++x) {
            const double ex = (x - kHairW / 2.0) / (kHairW / 2.0);
            const double ey = (y - kHairH / 2.0) / (kHairH / 2.0);
            image.setPixel(x, y, ex * ex + ey * ey < 1 ? colour(x, y) : 0);
        }
    }
    return std::make_shared<platform::BitmapData>(image);
}

// A hair-like bitmap: an opaque oval of striped colour on transparency.
platform::BitmapPtr makeHair() {
    return makeOval(
        [](int x, int y) { return qRgba(120 + (x / 7) % 60, 60 + (y / 5) % 40, 30, 255); });
}

// The hair's gentle stripes hide a sample taken a fraction of a pixel off;
// waves a few pixels long in each channel show it (a half-pixel shift changes
// a channel by up to ~35), while the rounding of the two samplers' bilinear
// weights (1/256 against OpenCV's 1/32) moves them by 2 at most.
platform::BitmapPtr makeFineWaves() {
    const auto wave = [](double t, double period) {
        return static_cast<int>(std::lround(128 + 100 * std::sin(2 * M_PI * t / period)));
    };
    return makeOval(
        [&](int x, int y) { return qRgba(wave(x, 9), wave(y, 11), wave(x + y, 13), 255); });
}

// The distorted hair drawn into the hair node, at `scale` target pixels per
// hair pixel, and a target one pixel larger than the scaled bitmap.
struct Scene {
    platform::BitmapPtr hair;
    DotList dots = makeDots();
    Distort distort{hair, dots};
    platform::Node node;
    double scale;
    platform::Matrix hairToTarget;
    QImage target;

    Scene(double s, platform::BitmapPtr bitmap, double drag = kDrag)
        : hair(std::move(bitmap)),
          scale(s),
          hairToTarget(platform::Matrix::scaling(s, s)),
          target(static_cast<int>(kHairW * s) + 1, static_cast<int>(kHairH * s) + 1,
                 QImage::Format_ARGB32_Premultiplied) {
        const double a = 2 * M_PI * 3 / kDots;
        dots[3]->setPosition(kHairW / 2.0 + 0.48 * kHairW * std::cos(a) + drag,
                             kHairH / 2.0 + 0.48 * kHairH * std::sin(a));
        distort.distortBmd(node.graphics());
    }

    void drawWithEngine() {
        target.fill(Qt::transparent);
        platform::renderTree(node, target, hairToTarget, target.rect());
    }
};

// Both thread pools held to one thread, or left at all cores, for one run.
struct Threads {
    int qtBefore = QThreadPool::globalInstance()->maxThreadCount();
    int cvBefore = cv::getNumThreads();
    explicit Threads(bool allCores) {
        if (allCores) return;
        QThreadPool::globalInstance()->setMaxThreadCount(1);
        cv::setNumThreads(1);
    }
    // The threads each side may use, as counters beside the figures (under
    // taskset "all cores" is the cores the set allows).
    void report(benchmark::State& state) const {
        state.counters["qtThreads"] = QThreadPool::globalInstance()->maxThreadCount();
        state.counters["cvThreads"] = cv::getNumThreads();
    }
    ~Threads() {
        QThreadPool::globalInstance()->setMaxThreadCount(qtBefore);
        cv::setNumThreads(cvBefore);
    }
};

// Pixels of `rect` where the two images differ by more than `tolerance` in
// any channel.
std::int64_t differingPixels(const QImage& a, const QImage& b, const QRect& rect, int tolerance) {
    std::int64_t count = 0;
    for (int y = rect.top(); y <= rect.bottom(); ++y) {
        const auto* pa = reinterpret_cast<const QRgb*>(a.constScanLine(y));
        const auto* pb = reinterpret_cast<const QRgb*>(b.constScanLine(y));
        for (int x = rect.left(); x <= rect.right(); ++x) {
            const QRgb p = pa[x], q = pb[x];
            for (int shift = 0; shift < 32; shift += 8) {
                if (std::abs(static_cast<int>((p >> shift) & 0xFF) -
                             static_cast<int>((q >> shift) & 0xFF)) > tolerance) {
                    ++count;
                    break;
                }
            }
        }
    }
    return count;
}

std::int64_t visiblePixels(const QImage& image, const QRect& rect) {
    std::int64_t count = 0;
    for (int y = rect.top(); y <= rect.bottom(); ++y) {
        const auto* p = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = rect.left(); x <= rect.right(); ++x) count += qAlpha(p[x]) != 0;
    }
    return count;
}

void engineMesh(benchmark::State& state, bool allCores) {
    Scene scene(static_cast<double>(state.range(0)) / 100.0, makeHair());
    Threads threads(allCores);
    threads.report(state);
    for (auto _ : state) {
        scene.drawWithEngine();
        benchmark::DoNotOptimize(scene.target.constBits());
    }
}

// How far the remap baseline's picture of a scene is from the engine's.
struct Agreement {
    double differing = 1;            // fraction of targetRect off by more than 8 in a channel
    double visible = 0;              // fraction of targetRect the engine draws
    std::int64_t engineOutside = 0;  // engine pixels outside targetRect (the remap leaves them out)

    bool good(double maxDiffering) const { return differing <= maxDiffering && engineOutside == 0; }
};

Agreement compare(Scene& scene) {
    const bench::RemapMaps maps =
        bench::buildMeshMaps(scene.distort.intersections(), scene.distort.tris(),
                             scene.hairToTarget, scene.target.size());
    scene.drawWithEngine();
    const QImage engine = scene.target.copy();
    scene.target.fill(Qt::transparent);
    cv::Mat target = bench::wrapPremulBgra(scene.target), scratch;
    bench::remapOver(bench::wrapConstPremulBgra(scene.hair->image()), maps, target, scratch);
    Agreement a;
    const QRect& rect = maps.targetRect;
    const double area = static_cast<double>(rect.width()) * rect.height();
    if (area > 0) {
        a.differing = static_cast<double>(differingPixels(engine, scene.target, rect, 8)) / area;
        a.visible = static_cast<double>(visiblePixels(engine, rect)) / area;
    }
    a.engineOutside = visiblePixels(engine, engine.rect()) - visiblePixels(engine, rect);
    return a;
}

void cvRemapMesh(benchmark::State& state, bool allCores) {
    const double scale = static_cast<double>(state.range(0)) / 100.0;
    Scene scene(scale, makeHair());
    Threads threads(allCores);
    threads.report(state);

    // The baseline must draw the engine's picture: compare before timing, on
    // the hair and on fine waves through the same mesh, and on fine waves
    // through a folded mesh. Drawn in the wrong order the folded mesh differs
    // on about 0.6 % of its pixels, hence the tighter bound there; the right
    // order differs nowhere.
    const Agreement hair = compare(scene);
    Scene wavesScene(scale, makeFineWaves());
    const Agreement waves = compare(wavesScene);
    Scene foldedScene(scale, makeFineWaves(), kFoldingDrag);
    const Agreement folded = compare(foldedScene);
    state.counters["differing"] = hair.differing;
    state.counters["differingWaves"] = waves.differing;
    state.counters["differingFolded"] = folded.differing;
    state.counters["visible"] = hair.visible;
    const std::int64_t outside = hair.engineOutside + waves.engineOutside + folded.engineOutside;
    state.counters["engineOutside"] = static_cast<double>(outside);
    if (!hair.good(0.01) || !waves.good(0.01) || !folded.good(0.001)) {
        state.SkipWithError(("remap differs from the engine on " +
                             std::to_string(hair.differing * 100) + " % (hair), " +
                             std::to_string(waves.differing * 100) + " % (waves), " +
                             std::to_string(folded.differing * 100) +
                             " % (folded waves) of the mesh's pixels; engine pixels outside it: " +
                             std::to_string(outside))
                                .c_str());
        return;
    }

    const bench::RemapMaps maps =
        bench::buildMeshMaps(scene.distort.intersections(), scene.distort.tris(),
                             scene.hairToTarget, scene.target.size());
    const cv::Mat texture = bench::wrapConstPremulBgra(scene.hair->image());
    cv::Mat target = bench::wrapPremulBgra(scene.target), scratch;
    for (auto _ : state) {
        scene.target.fill(Qt::transparent);
        bench::remapOver(texture, maps, target, scratch);
        benchmark::DoNotOptimize(scene.target.constBits());
    }
}

// Named BM_EngineMesh/<scale %> and BM_EngineMesh/all-cores/<scale %>, the
// same for BM_CvRemapMesh.
[[maybe_unused]] const bool registered = [] {
    for (const bool allCores : {false, true}) {
        const std::string suffix = allCores ? "/all-cores" : "";
        benchmark::RegisterBenchmark(("BM_EngineMesh" + suffix).c_str(),
                                     [allCores](benchmark::State& s) { engineMesh(s, allCores); })
            ->Arg(100)
            ->Arg(50)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
        benchmark::RegisterBenchmark(("BM_CvRemapMesh" + suffix).c_str(),
                                     [allCores](benchmark::State& s) { cvRemapMesh(s, allCores); })
            ->Arg(100)
            ->Arg(50)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
    }
    return true;
}();

}  // namespace
