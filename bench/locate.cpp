// Speed of the automatic face placement on a reduced photo, beside OpenCV's
// conversion of the same pixels to YCrCb (the first step of any skin-colour
// search), and of one trace of a hair mask's outline.
#include "utilities/locate/Locate.h"

#include <benchmark/benchmark.h>

#include <QImage>
#include <cmath>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#include <random>

#include "platform/BitmapData.h"
#include "support/CvImage.h"
#include "support/Pictures.h"
#include "utilities/contourFollowing/ContourFollowing.h"

namespace {

// A 500 × 500 portrait: a noisy background, a skin-coloured face ellipse with
// shading, darker eyes and mouth, and hair above.
QImage portrait() {
    QImage image(500, 500, QImage::Format_ARGB32);
    // The fixed seed makes the noise sequence repeat on each run, so timings are taken on the same
    // picture.
    std::mt19937 random(1);
    std::uniform_int_distribution<int> noise(-12, 12);
    auto clamp = [](int v) { return std::max(0, std::min(255, v)); };
    for (int y = 0; y < 500; ++y) {
        for (int x = 0; x < 500; ++x) {
            // e is the squared distance from the face centre (250, 260), scaled so the ellipse's
            // rim lies at 1: at (400, 260) u is 1, v is 0 and e is 1, still face.
            const double u = (x - 250) / 150.0, v = (y - 260) / 200.0;
            const double e = u * u + v * v;
            int r = 60, g = 90, b = 140;
            if (e <= 1) {
                // Darkens towards the rim: red falls from 225 at the centre to 195 where e is 1.
                const int shade = static_cast<int>(30 * e);
                r = 225 - shade;
                g = 170 - shade;
                b = 140 - shade;
                const bool eye =
                    (std::hypot(x - 195, y - 220) < 14 || std::hypot(x - 305, y - 220) < 14);
                const bool mouth = std::abs(y - 360) < 10 && std::abs(x - 250) < 45;
                if (eye) r = g = b = 40;
                if (mouth) {
                    r = 180;
                    g = 70;
                    b = 80;
                }
            } else if (y < 200 && e < 1.4) {
                // A band hugging the ellipse from outside: in column 250 it covers rows 24 to 59,
                // and the face starts at row 60.
                r = 50;
                g = 35;
                b = 25;  // hair
            }
            image.setPixel(
                x, y,
                qRgb(clamp(r + noise(random)), clamp(g + noise(random)), clamp(b + noise(random))));
        }
    }
    return image;
}

// A 900 × 1000 hair mask: a rounded crown, long strands with a wavy lower
// edge, and a face-shaped hole left open at the bottom.
QImage hairMask() {
    QImage mask(900, 1000, QImage::Format_ARGB32);
    mask.fill(0xFF000000);
    for (int y = 0; y < 1000; ++y) {
        for (int x = 0; x < 900; ++x) {
            // The crown is the upper half of an ellipse. It reaches its full half-width of 380 at
            // row 420, where the strands of the same half-width take over, so the two join without
            // a step.
            const double u = (x - 450) / 380.0, v = (y - 420) / 360.0;
            const bool crown = u * u + v * v <= 1 && y < 420;
            // The two waves add at most 85 either way, so the edge stays between rows 815 and 985,
            // inside the mask.
            const double strandBottom = 900 + 60 * std::sin(x / 23.0) + 25 * std::sin(x / 7.0);
            const bool strands = std::abs(x - 450) < 380 && y >= 420 && y < strandBottom;
            // The hole breaks through only where the wavy edge rises above its lower rim. In
            // column 397 the strands end near row 844 and the hole near 851, so it meets the black
            // outside; in column 450 hair continues below it to about row 964.
            const double fu = (x - 450) / 220.0, fv = (y - 560) / 300.0;
            const bool face = fu * fu + fv * fv < 1;
            if ((crown || strands) && !face) mask.setPixel(x, y, 0xFFFFFFFF);
        }
    }
    return mask;
}

void BM_LocateFace500(benchmark::State& state) {
    const QImage photo = portrait();
    for (auto _ : state) {
        auto points = Locate::facePoints(photo);
        benchmark::DoNotOptimize(points);
    }
}
BENCHMARK(BM_LocateFace500)->Unit(benchmark::kMillisecond);

// A model photo brought to 500 × 500, as a bitmap the way the placement
// screen holds the photo it places dots on.
platform::BitmapData modelPhoto(const char* file) {
    // The aspect ratio is ignored so that each model yields exactly 250,000 pixels, which keeps
    // the timings comparable between photos.
    const platform::BitmapData photo = bench::assetBitmap(file);
    return platform::BitmapData(
        photo.image().scaled(500, 500, Qt::IgnoreAspectRatio, Qt::SmoothTransformation), false);
}

void Vanelle_LocateFace(benchmark::State& state, const char* file) {
    const platform::BitmapData photo = modelPhoto(file);
    for (auto _ : state) {
        DotList dots = Locate::locateFace(photo);
        benchmark::DoNotOptimize(dots);
    }
}
void OpenCV_LocateFace(benchmark::State& state, const char* file) {
    const platform::BitmapData photo = modelPhoto(file);
    const cv::Mat pixels = bench::wrapConstPremulBgra(photo.image());
    // Declared outside the loop so that its buffer, allocated by the first conversion, is reused
    // by the later ones.
    cv::Mat ycrcb;
    for (auto _ : state) {
        cv::cvtColor(pixels, ycrcb, cv::COLOR_BGR2YCrCb);
        benchmark::DoNotOptimize(ycrcb.data);
    }
}
// Registers both benchmarks for one photo: MODEL(m1) reads model/m1.jpg and reports as
// Vanelle_LocateFace/m1_500x500 and its OpenCV twin. The last statement has no semicolon, so each
// use supplies it.
#define MODEL(name)                                                    \
    BENCHMARK_CAPTURE(Vanelle_LocateFace, name, "model/" #name ".jpg") \
        ->Name("Vanelle_LocateFace/" #name "_500x500")                 \
        ->UseRealTime()                                                \
        ->Unit(benchmark::kMicrosecond);                               \
    BENCHMARK_CAPTURE(OpenCV_LocateFace, name, "model/" #name ".jpg")  \
        ->Name("OpenCV_LocateFace/" #name "_500x500")                  \
        ->UseRealTime()                                                \
        ->Unit(benchmark::kMicrosecond)
MODEL(m1);
MODEL(m2);
MODEL(m3);
MODEL(m5);

void BM_FollowHairContour900x1000(benchmark::State& state) {
    const QImage mask = hairMask();
    std::size_t points = 0;
    for (auto _ : state) {
        auto outline = ContourFollowing::followBmdContour(mask);
        // Overwritten rather than summed: the mask never changes, so the last trace's count stands
        // for them all, and no outline counts as 0.
        points = outline ? outline->size() : 0;
        benchmark::DoNotOptimize(outline);
    }
    state.counters["outline_points"] = static_cast<double>(points);
}
BENCHMARK(BM_FollowHairContour900x1000)->Unit(benchmark::kMillisecond);

void BM_SimplifyHairOutline(benchmark::State& state) {
    // Traced once before the loop, so the tracing is not part of the time.
    const auto outline = ContourFollowing::followBmdContour(hairMask());
    for (auto _ : state) {
        // Both tolerances start from the full outline, not one from the other's result, and the
        // reported time is the sum of the two calls.
        auto polygon = ContourFollowing::simplify(*outline, 50);
        auto controls = ContourFollowing::simplify(*outline, 150);
        benchmark::DoNotOptimize(polygon);
        benchmark::DoNotOptimize(controls);
    }
}
BENCHMARK(BM_SimplifyHairOutline)->Unit(benchmark::kMicrosecond);

}  // namespace
