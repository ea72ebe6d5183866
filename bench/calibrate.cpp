// One calibration of every dot (face outline, eyes and brows, both lip
// lines) on a model photo reduced to 500 px on its longer side, as the
// wizard holds an own photo; and its parts: the cascades' face and eye
// search alone. The cascades are read once, before the timing, as the
// application reads them on its first calibration.
#include <benchmark/benchmark.h>

#include <QImage>

#include "support/Pictures.h"
#include "utilities/calibrate/Calibrator.h"
#include "utilities/calibrate/Cascades.h"
#include "utilities/calibrate/FeatureDetector.h"
#include "utilities/calibrate/PhotoMat.h"
#include "views/bspline/LandmarkLayout.h"

namespace {

QImage photo500(const char* file) {
    const QImage full = bench::assetBitmap(file).image();
    return full.scaled(500, 500, Qt::KeepAspectRatio, Qt::SmoothTransformation)
        .convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

void BM_CalibrateAllDots500(benchmark::State& state, const char* file) {
    const QImage photo = photo500(file);
    const calibrate::Calibrator calibrator(calibrate::Cascades::shared());
    const calibrate::CalibrationRequest request{true, true, LandmarkLayout::MOUTH_FULL_COUNT,
                                                std::nullopt};
    std::size_t dots = 0;
    for (auto _ : state) {
        const calibrate::Calibration c = calibrator.run(photo, request);
        dots = c.face.size() + c.eyes.size() + c.mouth.size();
        benchmark::DoNotOptimize(dots);
    }
    if (dots == 0) state.SkipWithError("no face found");
    state.counters["dots"] = static_cast<double>(dots);
}

void BM_FindFaceAndEyes500(benchmark::State& state, const char* file) {
    const QImage photo = photo500(file);
    const auto cascades = calibrate::Cascades::shared();
    QImage keep;
    const cv::Mat gray = calibrate::grayOf(calibrate::bgraOf(photo, keep));
    const calibrate::FeatureDetector detector(*cascades);
    if (!detector.find(gray, std::nullopt)) state.SkipWithError("no face found");
    for (auto _ : state) {
        auto found = detector.find(gray, std::nullopt);
        benchmark::DoNotOptimize(found);
    }
}

BENCHMARK_CAPTURE(BM_CalibrateAllDots500, m1, "model/m1.jpg")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_CalibrateAllDots500, m3, "model/m3.jpg")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FindFaceAndEyes500, m1, "model/m1.jpg")->Unit(benchmark::kMillisecond);

}  // namespace
