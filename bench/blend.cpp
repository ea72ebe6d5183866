// Speed of the eye shadow's blend: it runs on every frame over both eyes,
// about 120 000 device pixels per eye on a phone (a 400 × 300 rectangle).
#include <benchmark/benchmark.h>

#include <QColor>
#include <cstdint>
#include <vector>

#include "views/TransformEyeShadow_ShaderClass.h"

namespace {

constexpr int kWidth = 400, kHeight = 300;

uint32_t premultiplied(int r, int g, int b, int a) {
    return qPremultiply(qRgba(r, g, b, a));
}

// Opaque skin with shading and a fine grain.
std::vector<uint32_t> skin() {
    std::vector<uint32_t> px(kWidth * kHeight);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const int light = 150 + (x * 60) / kWidth - (y * 50) / kHeight + ((x * 7 + y * 13) % 9);
            px[static_cast<size_t>(y * kWidth + x)] =
                premultiplied(light + 40, light, light - 25, 255);
        }
    return px;
}

// The shadow's own pixels: regions of the preset colours at varying alpha;
// only the middle `coveredShare` percent of each row carries shadow, the rest
// is clear, as around a template's shape (the packaged templates cover about
// a quarter of their rectangle).
std::vector<uint32_t> shadow(int coveredShare) {
    const int clearShare = 100 - coveredShare;
    const QRgb colours[] = {0xF2F7F8, 0xC9E190, 0xB58BC0, 0x570F03};
    std::vector<uint32_t> px(kWidth * kHeight);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const QRgb c = colours[(x / 100 + y / 150) % 4];
            const bool clear = (x * 100) / kWidth < clearShare / 2 ||
                               ((kWidth - 1 - x) * 100) / kWidth < clearShare / 2;
            const int a = clear ? 0 : 40 + (x * 3 + y) % 200;
            px[static_cast<size_t>(y * kWidth + x)] =
                premultiplied(qRed(c), qGreen(c), qBlue(c), a);
        }
    return px;
}

// Each row of the rectangle through `rows` (into a separate target, so that
// every round starts from the same photo).
void blendRectangle(benchmark::State& state, const platform::BlendRowFunction& rows) {
    const std::vector<uint32_t> photo = skin();
    const std::vector<uint32_t> source = shadow(static_cast<int>(state.range(0)));
    std::vector<uint32_t> target(photo.size());
    for (auto _ : state) {
        for (int y = 0; y < kHeight; ++y) {
            const size_t row = static_cast<size_t>(y * kWidth);
            rows(photo.data() + row, source.data() + row, target.data() + row, kWidth);
        }
        benchmark::DoNotOptimize(target.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
}

// The blend program as the engine runs it (eight lanes with AVX2).
void BM_EyeShadowBlend120k(benchmark::State& state) {
    blendRectangle(state, TransformEyeShadow_ShaderClass::program().rows);
}
// Argument: the covered share in percent; 100 is the worst case, 25 a template's.
BENCHMARK(BM_EyeShadowBlend120k)->Arg(100)->Arg(50)->Arg(25)->Unit(benchmark::kMicrosecond);

// The four-lane version that processors without AVX2 run (SSE2 here, NEON on phones).
void BM_EyeShadowBlendPortable120k(benchmark::State& state) {
    blendRectangle(state, TransformEyeShadow_ShaderClass::blendRowPortable);
}
BENCHMARK(BM_EyeShadowBlendPortable120k)->Arg(100)->Arg(25)->Unit(benchmark::kMicrosecond);

}  // namespace
