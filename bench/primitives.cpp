// BitmapData's pixel primitives beside OpenCV doing the same work on the same
// pixels (the QImage wrapped, no copy), one pair per size: the synthetic
// 1000 × 1000 picture whose alpha varies everywhere, and the assets the
// screens work on (eye templates, hair pictures and masks). Every iteration
// does what one call in the application does, the bitmap it fills included;
// the summary at the end gives the ratios.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#include <string>

#include "platform/BitmapData.h"
#include "platform/ColorTransform.h"
#include "platform/PixelEffects.h"
#include "support/CvImage.h"
#include "support/Pictures.h"

namespace {

using platform::BitmapData;

struct Input {
    const char* name;
    BitmapData (*make)();
};

BitmapData synthetic() {
    return bench::makePicture(1000, 1000);
}
BitmapData eyeShadow() {
    return bench::assetBitmap("eyeShadowStyle/eyeShadowStyle_00.png");
}
BitmapData eyeLiner() {
    return bench::assetBitmap("eyeLinerStyle/eyeLinerStyle_00.png");
}
BitmapData eyeLash() {
    return bench::assetBitmap("eyeLashStyle/eyeLashStyle_00.png");
}
BitmapData hairMask() {
    return bench::assetBitmap("hairStyle/hairStyle_03_alpha.jpg");
}
BitmapData hairPicture() {
    return bench::assetBitmap("hairStyle/hairStyle_03.jpg");
}
// A layer as the renderer blurs it: the liner template drawn, scaled up, into
// a transparent screen-sized picture (1080 × 1920), and a mouth-sized one.
BitmapData screenLayer() {
    BitmapData layer(1080, 1920, true, 0);
    layer.draw(eyeLiner(), QTransform::fromScale(1.4, 1.4).translate(40, 500), true);
    return layer;
}
BitmapData mouthLayer() {
    BitmapData layer(360, 300, true, 0);
    layer.draw(eyeLiner(), QTransform::fromTranslate(-160, 0), true);
    return layer;
}

void setSize(benchmark::State& state, const BitmapData& b) {
    state.SetLabel(std::to_string(b.width()) + "x" + std::to_string(b.height()));
    state.SetItemsProcessed(state.iterations() * b.width() * b.height());
}

// ---- a template coloured by its red channel (OriginalEyeBasis) -------------

constexpr uint32_t kColour = 0xFFC04060;

// The screen's one call makes the coloured bitmap, every pixel written; here
// its pixels are kept from one iteration to the next, as OpenCV's are.
template <BitmapData (*Make)()>
void Vanelle_ColourByRed(benchmark::State& state) {
    const BitmapData tpl = Make();
    BitmapData coloured;
    for (auto _ : state) {
        coloured.colorByChannel(tpl, platform::Channel::Red, kColour);
        benchmark::DoNotOptimize(coloured.image().constBits());
    }
    setSize(state, tpl);
}
template <BitmapData (*Make)()>
void OpenCV_ColourByRed(benchmark::State& state) {
    const BitmapData tpl = Make();
    BitmapData coloured(tpl.width(), tpl.height(), true, kColour);
    const cv::Mat src = bench::wrapConstPremulBgra(tpl.image());
    cv::Mat dst = bench::wrapPremulBgra(coloured.image());
    const int redToAlpha[] = {2, 3};
    for (auto _ : state) {
        dst.setTo(cv::Scalar(0x60, 0x40, 0xC0, 0xFF));
        cv::mixChannels(&src, 1, &dst, 1, redToAlpha, 1);
        benchmark::DoNotOptimize(dst.data);
    }
    setSize(state, tpl);
}

// ---- the hair picture masked by its mask's red (DistortHair) ---------------

// The screen draws the picture into a transparent bitmap, then masks it; both
// sides start each iteration from a plain copy of the picture's pixels.
void Vanelle_HairMaskToAlpha(benchmark::State& state) {
    const BitmapData hair = hairPicture(), mask = hairMask();
    BitmapData target(hair.image().copy(), true);
    for (auto _ : state) {
        std::memcpy(target.image().bits(), hair.image().constBits(),
                    static_cast<std::size_t>(hair.image().sizeInBytes()));
        target.copyChannel(mask, mask.rect(), {0, 0}, platform::Channel::Red,
                           platform::Channel::Alpha);
        benchmark::DoNotOptimize(target.image().constBits());
    }
    setSize(state, hair);
}
void OpenCV_HairMaskToAlpha(benchmark::State& state) {
    const BitmapData hair = hairPicture(), mask = hairMask();
    BitmapData target(hair.image().copy(), true);
    const cv::Mat src = bench::wrapConstPremulBgra(hair.image());
    const cv::Mat alpha = bench::wrapConstPremulBgra(mask.image());
    cv::Mat dst = bench::wrapPremulBgra(target.image());
    const int redToAlpha[] = {2, 3};
    for (auto _ : state) {
        src.copyTo(dst);
        cv::mixChannels(&alpha, 1, &dst, 1, redToAlpha, 1);
        benchmark::DoNotOptimize(dst.data);
    }
    setSize(state, hair);
}

// ---- the liner cut out of its template by red (OriginalEyeLiner) -----------

constexpr int kRedThreshold = 0x20;

template <BitmapData (*Make)()>
void Vanelle_ThresholdRed(benchmark::State& state) {
    const BitmapData tpl = Make();
    BitmapData liner(tpl.width(), tpl.height(), true, 0);
    for (auto _ : state) {
        liner.fill(0);
        benchmark::DoNotOptimize(liner.threshold(tpl, tpl.rect(), {0, 0},
                                                 platform::ThresholdOperation::Greater,
                                                 kRedThreshold << 16, kColour, 0x00FF0000u));
    }
    setSize(state, tpl);
}
template <BitmapData (*Make)()>
void OpenCV_ThresholdRed(benchmark::State& state) {
    const BitmapData tpl = Make();
    BitmapData liner(tpl.width(), tpl.height(), true, 0);
    const cv::Mat src = bench::wrapConstPremulBgra(tpl.image());
    cv::Mat dst = bench::wrapPremulBgra(liner.image());
    cv::Mat red, passed;
    for (auto _ : state) {
        dst.setTo(cv::Scalar::all(0));
        cv::extractChannel(src, red, 2);
        cv::threshold(red, passed, kRedThreshold, 255, cv::THRESH_BINARY);
        dst.setTo(cv::Scalar(0x60, 0x40, 0xC0, 0xFF), passed);
        benchmark::DoNotOptimize(dst.data);
    }
    setSize(state, tpl);
}

// ---- one colour under the bitmap's alpha (the liner and lash recolour) ----

template <BitmapData (*Make)()>
void Vanelle_Recolor(benchmark::State& state) {
    BitmapData b = Make();
    for (auto _ : state) {
        b.recolor(0x406080);
        benchmark::DoNotOptimize(b.image().constBits());
    }
    setSize(state, b);
}
// The colour premultiplied by each pixel's alpha: alpha spread to all four
// channels, then scaled by the colour.
template <BitmapData (*Make)()>
void OpenCV_Recolor(benchmark::State& state) {
    BitmapData b = Make();
    cv::Mat px = bench::wrapPremulBgra(b.image());
    const int alphaEverywhere[] = {3, 0, 3, 1, 3, 2, 3, 3};
    cv::Mat spread(px.size(), CV_8UC4);
    for (auto _ : state) {
        cv::mixChannels(&px, 1, &spread, 1, alphaEverywhere, 4);
        cv::multiply(spread, cv::Scalar(0x80, 0x60, 0x40, 0xFF), px, 1.0 / 255);
        benchmark::DoNotOptimize(px.data);
    }
    setSize(state, b);
}

// ---- a colour transform (a per-channel table) -----------------------------

template <BitmapData (*Make)()>
void Vanelle_ColorTransform(benchmark::State& state) {
    BitmapData b = Make();
    platform::ColorTransform t;
    t.redMultiplier = 0.8, t.greenOffset = 20, t.blueMultiplier = 1.1, t.blueOffset = -10;
    for (auto _ : state) {
        b.recolor(t);
        benchmark::DoNotOptimize(b.image().constBits());
    }
    setSize(state, b);
}
template <BitmapData (*Make)()>
void OpenCV_ColorTransform(benchmark::State& state) {
    BitmapData b = Make();
    cv::Mat px = bench::wrapPremulBgra(b.image());
    cv::Mat table(1, 256, CV_8UC4);
    for (int v = 0; v < 256; ++v)
        table.at<cv::Vec4b>(v) =
            cv::Vec4b(cv::saturate_cast<uchar>(v * 1.1 - 10), cv::saturate_cast<uchar>(v + 20),
                      cv::saturate_cast<uchar>(v * 0.8), uchar(v));
    for (auto _ : state) {
        cv::LUT(px, table, px);
        benchmark::DoNotOptimize(px.data);
    }
    setSize(state, b);
}

// ---- three box passes each way ---------------------------------------------

template <BitmapData (*Make)()>
void Vanelle_Blur3(benchmark::State& state) {
    BitmapData b = Make();
    const double width = double(state.range(0));
    for (auto _ : state) {
        b.blur3(width, width);
        benchmark::DoNotOptimize(b.image().constBits());
    }
    setSize(state, b);
}
template <BitmapData (*Make)()>
void OpenCV_Blur3(benchmark::State& state) {
    BitmapData b = Make();
    cv::Mat px = bench::wrapPremulBgra(b.image());
    const int width = static_cast<int>(state.range(0));
    for (auto _ : state) {
        for (int pass = 0; pass < 3; ++pass)
            cv::blur(px, px, cv::Size(width, width), cv::Point(-1, -1), cv::BORDER_CONSTANT);
        benchmark::DoNotOptimize(px.data);
    }
    setSize(state, b);
}

// ---- the layer blur filter (fractional box widths, in floats) --------------

// The argument is the box width in tenths of a pixel, three passes as the
// mouth's filter; 4 is the mouth's width at screen scale.
template <BitmapData (*Make)()>
void Vanelle_FilterBlur(benchmark::State& state) {
    BitmapData b = Make();
    const double width = double(state.range(0)) / 10;
    for (auto _ : state) {
        platform::effects::boxBlur(b.image(), width, width, 3);
        benchmark::DoNotOptimize(b.image().constBits());
    }
    setSize(state, b);
}
// OpenCV's nearest kernel: the odd box (centred, as ours is) closest to the
// width, zeros beyond the edges, in floats as ours, the conversion from and
// to the bitmap's bytes included.
template <BitmapData (*Make)()>
void OpenCV_FilterBlur(benchmark::State& state) {
    BitmapData b = Make();
    cv::Mat px = bench::wrapPremulBgra(b.image());
    const double width = double(state.range(0)) / 10;
    const int box = 2 * static_cast<int>(std::lround((width - 1) / 2)) + 1;
    cv::Mat sums;
    for (auto _ : state) {
        px.convertTo(sums, CV_32FC4);
        for (int pass = 0; pass < 3; ++pass)
            cv::boxFilter(sums, sums, -1, cv::Size(box, box), cv::Point(-1, -1), true,
                          cv::BORDER_CONSTANT);
        sums.convertTo(px, CV_8UC4);
        benchmark::DoNotOptimize(px.data);
    }
    setSize(state, b);
}
// The same three passes in OpenCV's bytes (each pass rounded to whole
// values): what a caller content with a whole box would use.
template <BitmapData (*Make)()>
void Vanelle_FilterBlurBytes(benchmark::State& state) {
    Vanelle_FilterBlur<Make>(state);
}
template <BitmapData (*Make)()>
void OpenCV_FilterBlurBytes(benchmark::State& state) {
    BitmapData b = Make();
    cv::Mat px = bench::wrapPremulBgra(b.image());
    const double width = double(state.range(0)) / 10;
    const int box = 2 * static_cast<int>(std::lround((width - 1) / 2)) + 1;
    for (auto _ : state) {
        for (int pass = 0; pass < 3; ++pass)
            cv::blur(px, px, cv::Size(box, box), cv::Point(-1, -1), cv::BORDER_CONSTANT);
        benchmark::DoNotOptimize(px.data);
    }
    setSize(state, b);
}

#define PAIR(work, input)                   \
    BENCHMARK(Vanelle_##work<input>)        \
        ->Name("Vanelle_" #work "/" #input) \
        ->UseRealTime()                     \
        ->Unit(benchmark::kMicrosecond);    \
    BENCHMARK(OpenCV_##work<input>)         \
        ->Name("OpenCV_" #work "/" #input)  \
        ->UseRealTime()                     \
        ->Unit(benchmark::kMicrosecond)

PAIR(ColourByRed, synthetic);
PAIR(ColourByRed, eyeShadow);
PAIR(ColourByRed, eyeLash);
PAIR(ThresholdRed, synthetic);
PAIR(ThresholdRed, eyeLiner);
PAIR(Recolor, synthetic);
PAIR(Recolor, eyeLiner);
PAIR(ColorTransform, synthetic);
PAIR(ColorTransform, eyeShadow);

BENCHMARK(Vanelle_HairMaskToAlpha)
    ->Name("Vanelle_HairMaskToAlpha")
    ->UseRealTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(OpenCV_HairMaskToAlpha)
    ->Name("OpenCV_HairMaskToAlpha")
    ->UseRealTime()
    ->Unit(benchmark::kMicrosecond);

#define BLUR_PAIR(input)                 \
    BENCHMARK(Vanelle_Blur3<input>)      \
        ->Name("Vanelle_Blur3/" #input)  \
        ->Arg(3)                         \
        ->Arg(8)                         \
        ->UseRealTime()                  \
        ->Unit(benchmark::kMicrosecond); \
    BENCHMARK(OpenCV_Blur3<input>)       \
        ->Name("OpenCV_Blur3/" #input)   \
        ->Arg(3)                         \
        ->Arg(8)                         \
        ->UseRealTime()                  \
        ->Unit(benchmark::kMicrosecond)

BLUR_PAIR(synthetic);
BLUR_PAIR(eyeLiner);

#define FILTER_BLUR_PAIR(work, input)       \
    BENCHMARK(Vanelle_##work<input>)        \
        ->Name("Vanelle_" #work "/" #input) \
        ->Arg(40)                           \
        ->Arg(65)                           \
        ->UseRealTime()                     \
        ->Unit(benchmark::kMicrosecond);    \
    BENCHMARK(OpenCV_##work<input>)         \
        ->Name("OpenCV_" #work "/" #input)  \
        ->Arg(40)                           \
        ->Arg(65)                           \
        ->UseRealTime()                     \
        ->Unit(benchmark::kMicrosecond)

FILTER_BLUR_PAIR(FilterBlur, screenLayer);
FILTER_BLUR_PAIR(FilterBlur, mouthLayer);
FILTER_BLUR_PAIR(FilterBlur, synthetic);
FILTER_BLUR_PAIR(FilterBlurBytes, screenLayer);
FILTER_BLUR_PAIR(FilterBlurBytes, mouthLayer);
FILTER_BLUR_PAIR(FilterBlurBytes, synthetic);

}  // namespace
