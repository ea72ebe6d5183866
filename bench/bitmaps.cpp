// Speed of the bitmap work that runs on the user-interface thread: reading a
// photo's pixels, template colouring, the liner blur, and a photo's decode.
#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QImage>
#include <QImageWriter>

#include "platform/BitmapData.h"
#include "platform/ImageDecoder.h"
#include "platform/JpegScanCheck.h"
#include "support/Pictures.h"

namespace {

using platform::BitmapData;

using bench::makePicture;

// Copies the whole bitmap out in one call, then sums the red byte of every pixel. The vector is
// built anew inside the timed loop, so its allocation and copy count towards the result.
// BM_GetPixel32Loop500 computes the same sum one call at a time, which makes the two times
// comparable.
void BM_GetVector500(benchmark::State& state) {
    const BitmapData b = makePicture(500, 500);
    for (auto _ : state) {
        std::vector<uint32_t> px = b.getVector();
        uint64_t sum = 0;
        for (uint32_t p : px) sum += (p >> 16) & 0xFF;  // the per-pixel pass itself
        // Without a visible use of the sum, the compiler could drop the loop above.
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * 500 * 500);
}
BENCHMARK(BM_GetVector500)->Unit(benchmark::kMicrosecond);

void BM_GetPixel32Loop500(benchmark::State& state) {
    const BitmapData b = makePicture(500, 500);
    for (auto _ : state) {
        uint64_t sum = 0;
        for (int y = 0; y < 500; ++y)
            for (int x = 0; x < 500; ++x) sum += (b.getPixel32(x, y) >> 16) & 0xFF;
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * 500 * 500);
}
BENCHMARK(BM_GetPixel32Loop500)->Unit(benchmark::kMicrosecond);

void BM_Blur3_1000(benchmark::State& state) {
    const BitmapData source = makePicture(1000, 1000);
    const double radius = double(state.range(0));
    for (auto _ : state) {
        // The blur changes its bitmap in place, so each round gets a fresh clone, made with the
        // clock stopped. Without it, later rounds would blur an already blurred picture.
        state.PauseTiming();
        BitmapData b = *source.clone();
        state.ResumeTiming();
        b.blur3(radius, radius);
        benchmark::DoNotOptimize(b.image().constBits());
    }
}
BENCHMARK(BM_Blur3_1000)->Arg(3)->Arg(8)->Arg(32)->Unit(benchmark::kMillisecond);

void BM_CopyChannelToAlpha500(benchmark::State& state) {
    const BitmapData tpl = makePicture(500, 500);
    // Needs no reset between rounds: each one writes the same template channel over the same
    // alpha.
    BitmapData coloured(500, 500, true, 0xFFFF0000);
    for (auto _ : state) {
        coloured.copyChannel(tpl, tpl.rect(), QPoint(0, 0), platform::Channel::Red,
                             platform::Channel::Alpha);
        benchmark::DoNotOptimize(coloured.image().constBits());
    }
}
BENCHMARK(BM_CopyChannelToAlpha500)->Unit(benchmark::kMicrosecond);

void BM_Threshold500(benchmark::State& state) {
    const BitmapData tpl = makePicture(500, 500);
    BitmapData liner(500, 500, true, 0);
    for (auto _ : state) {
        // The mask 0x00FF0000 selects the red byte and 0x00200000 is 0x20 in that byte, so red is
        // compared with 32.
        benchmark::DoNotOptimize(liner.threshold(tpl, tpl.rect(), QPoint(0, 0),
                                                 platform::ThresholdOperation::Greater, 0x00200000,
                                                 0xFF202020, 0x00FF0000));
    }
}
BENCHMARK(BM_Threshold500)->Unit(benchmark::kMicrosecond);

void BM_Recolor500(benchmark::State& state) {
    BitmapData b = makePicture(500, 500);
    uint32_t rgb = 0x102030;
    for (auto _ : state) {
        b.recolor(rgb);
        // Every round asks for a new colour: 0x102030, then 0x112131. After 208 steps blue passes
        // 0xFF and carries into green, which still gives a different value.
        rgb += 0x010101;
        benchmark::DoNotOptimize(b.image().constBits());
    }
}
BENCHMARK(BM_Recolor500)->Unit(benchmark::kMicrosecond);

QByteArray jpeg500() {
    // JPEG stores no alpha, so the picture is reduced to plain RGB first. Callers encode once
    // before their loop, keeping this cost out of the timings.
    QImage photo = makePicture(500, 375).image().convertToFormat(QImage::Format_RGB32);
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(90);
    writer.write(photo);
    return jpeg;
}

// The whole decode, its scan check (below) included.
void BM_DecodeJpeg500(benchmark::State& state) {
    const QByteArray jpeg = jpeg500();
    for (auto _ : state) {
        platform::DecodedImage d = platform::decodeImageData(jpeg);
        // Reports a failed decode as an error, so that an early exit can't pass for a fast decode.
        if (!d) state.SkipWithError("decode failed");
        benchmark::DoNotOptimize(d.image.constBits());
    }
    // Throughput counts compressed JPEG bytes, not decoded pixels.
    state.SetBytesProcessed(state.iterations() * jpeg.size());
}
BENCHMARK(BM_DecodeJpeg500)->Unit(benchmark::kMicrosecond);

// What the check that every scan is whole adds to a decode.
void BM_JpegScanCheck500(benchmark::State& state) {
    const QByteArray jpeg = jpeg500();
    for (auto _ : state) {
        const platform::JpegScanResult r = platform::checkJpegScans(jpeg, 64 << 20);
        // The picture was just encoded in full, so a result other than Whole makes the timing
        // meaningless.
        if (r != platform::JpegScanResult::Whole) state.SkipWithError("check failed");
        benchmark::DoNotOptimize(r);
    }
    state.SetBytesProcessed(state.iterations() * jpeg.size());
}
BENCHMARK(BM_JpegScanCheck500)->Unit(benchmark::kMicrosecond);

}  // namespace
