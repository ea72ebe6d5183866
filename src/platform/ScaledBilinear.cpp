#include "platform/ScaledBilinear.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/VectorIsa.h"

namespace platform {

namespace {

// Where an axis's target pixels sample: the two source pixels and the
// second's weight, 0..256.
struct Taps {
    std::vector<int> first, second;
    std::vector<uint16_t> weight;
};

Taps tapsFor(int begin, int end, double scale, double offset, int sourceSize) {
    Taps t;
    const auto n = static_cast<std::size_t>(end - begin);
    t.first.resize(n);
    t.second.resize(n);
    t.weight.resize(n);
    for (int i = begin; i < end; ++i) {
        const double at = (i + 0.5 - offset) / scale - 0.5;
        const double whole = std::floor(at);
        int w = static_cast<int>(std::lround((at - whole) * 256));
        auto k0 = static_cast<long long>(whole);
        if (w == 256) {
            ++k0;
            w = 0;
        }
        const long long last = sourceSize - 1;
        const auto idx = static_cast<std::size_t>(i - begin);
        t.first[idx] = static_cast<int>(std::clamp(k0, 0LL, last));
        t.second[idx] = static_cast<int>(std::clamp(k0 + 1, 0LL, last));
        t.weight[idx] = static_cast<uint16_t>(w);
    }
    return t;
}

// One source row resampled along x into `out` (four bytes per pixel).
#define VANELLE_RESAMPLE_ROW_BODY                                                                  \
    for (std::size_t i = 0; i < n; ++i) {                                                          \
        const uint32_t a = row[first[i]], b = row[second[i]];                                      \
        const uint32_t wb = weight[i], wa = 256 - wb;                                              \
        const uint32_t rb =                                                                        \
            (((a & 0x00FF00FFu) * wa + (b & 0x00FF00FFu) * wb + 0x00800080u) >> 8) & 0x00FF00FFu;  \
        const uint32_t ag =                                                                        \
            ((((a >> 8) & 0x00FF00FFu) * wa + ((b >> 8) & 0x00FF00FFu) * wb + 0x00800080u) >> 8) & \
            0x00FF00FFu;                                                                           \
        out[i] = rb | (ag << 8);                                                                   \
    }

void resampleRowBaseline(const uint32_t* row, const int* first, const int* second,
                         const uint16_t* weight, std::size_t n,
                         uint32_t* out){VANELLE_RESAMPLE_ROW_BODY} VANELLE_TARGET_AVX2
    void resampleRowAvx2(const uint32_t* row, const int* first, const int* second,
                         const uint16_t* weight, std::size_t n, uint32_t* out) {
    VANELLE_RESAMPLE_ROW_BODY
}

// Two resampled rows blended by `wb` (0..256) into a target row, byte by
// byte, which the compiler turns into 16-bit vector arithmetic.
#define VANELLE_BLEND_ROWS_BODY                                                      \
    const auto w1 = static_cast<uint16_t>(wb), w0 = static_cast<uint16_t>(256 - wb); \
    for (std::size_t i = 0; i < bytes; ++i)                                          \
        out[i] = static_cast<uint8_t>((a[i] * w0 + b[i] * w1 + 128) >> 8);

void blendRowsBaseline(const uint8_t* a, const uint8_t* b, uint32_t wb, uint8_t* out,
                       std::size_t bytes){VANELLE_BLEND_ROWS_BODY} VANELLE_TARGET_AVX2
    void blendRowsAvx2(const uint8_t* a, const uint8_t* b, uint32_t wb, uint8_t* out,
                       std::size_t bytes) {
    VANELLE_BLEND_ROWS_BODY
}

#undef VANELLE_RESAMPLE_ROW_BODY
#undef VANELLE_BLEND_ROWS_BODY

}  // namespace

bool resampleScaled(const QImage& source, QImage& target, const QRect& area, double sx, double sy,
                    double tx, double ty) {
    if (source.format() != QImage::Format_ARGB32_Premultiplied ||
        target.format() != QImage::Format_ARGB32_Premultiplied || source.isNull() || !(sx > 0) ||
        !(sy > 0) || !std::isfinite(sx) || !std::isfinite(sy) || !std::isfinite(tx) ||
        !std::isfinite(ty))
        return false;
    const QRect out = area & target.rect();
    if (out.isEmpty()) return true;
    const Taps x = tapsFor(out.left(), out.right() + 1, sx, tx, source.width());
    const Taps y = tapsFor(out.top(), out.bottom() + 1, sy, ty, source.height());
    const std::size_t bytes = 4 * x.weight.size();
    // The two source rows last resampled, by source row number.
    std::vector<uint32_t> rows[2] = {std::vector<uint32_t>(x.weight.size()),
                                     std::vector<uint32_t>(x.weight.size())};
    const bool avx2 = vectorIsa() != VectorIsa::Baseline;
    int held[2] = {-1, -1};
    // The slot holding source row `r`, resampling it into a slot other than
    // `keep` when needed (the older row goes: rows go down).
    auto slotFor = [&](int r, int keep) {
        for (int k = 0; k < 2; ++k)
            if (held[k] == r) return k;
        const int k = keep == 0 ? 1 : keep == 1 ? 0 : (held[0] < held[1] ? 0 : 1);
        const auto* row = reinterpret_cast<const uint32_t*>(source.constScanLine(r));
        (avx2 ? resampleRowAvx2 : resampleRowBaseline)(
            row, x.first.data(), x.second.data(), x.weight.data(), x.weight.size(), rows[k].data());
        held[k] = r;
        return k;
    };
    for (std::size_t j = 0; j < y.weight.size(); ++j) {
        const int ka = slotFor(y.first[j], -1);
        const int kb = slotFor(y.second[j], ka);
        uint8_t* dst = target.scanLine(out.top() + static_cast<int>(j)) + 4 * out.left();
        (avx2 ? blendRowsAvx2 : blendRowsBaseline)(
            reinterpret_cast<const uint8_t*>(rows[ka].data()),
            reinterpret_cast<const uint8_t*>(rows[kb].data()), y.weight[j], dst, bytes);
    }
    return true;
}

}  // namespace platform
