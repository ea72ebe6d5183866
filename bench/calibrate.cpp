// One calibration of every dot (face outline, eyes and brows, both lip
// lines) on a model photo reduced to 500 px on its longer side, as the
// wizard holds an own photo; and its parts: the cascades' face and eye
// search alone. The cascades are read once, before the timing, as the
// application reads them on its first calibration.
#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>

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

// The model small in a wide frame (its face a fifth of the frame's width,
// some 40 pixels between the outer eye corners at 500 px): the fits then
// read an enlarged window of the face.
QImage smallFace500(const char* file) {
    const QImage portrait = bench::assetBitmap(file).image();
    QImage frame(1400, 1000, QImage::Format_ARGB32_Premultiplied);
    frame.fill(QColor(170, 90, 60));
    QPainter p(&frame);
    const double by = 0.45 * frame.height() / portrait.height();
    p.drawImage(QRectF(840, 300, portrait.width() * by, portrait.height() * by), portrait);
    p.end();
    return frame.scaled(500, 500, Qt::KeepAspectRatio, Qt::SmoothTransformation)
        .convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

void BM_CalibrateAllDots500(benchmark::State& state, const char* file, bool small) {
    const QImage photo = small ? smallFace500(file) : photo500(file);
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

BENCHMARK_CAPTURE(BM_CalibrateAllDots500, m1, "model/m1.jpg", false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_CalibrateAllDots500, m3, "model/m3.jpg", false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_CalibrateAllDots500, m1_small, "model/m1.jpg", true)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FindFaceAndEyes500, m1, "model/m1.jpg")->Unit(benchmark::kMillisecond);

}  // namespace
