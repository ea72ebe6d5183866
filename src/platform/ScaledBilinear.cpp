#include "platform/ScaledBilinear.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/PixelThreads.h"
#include "platform/RowAddresses.h"
#include "platform/RowBands.h"
#include "platform/VectorIsa.h"

#if defined(__GNUC__) && !defined(__clang__) && defined(__x86_64__)
#include <immintrin.h>
#define VANELLE_RESAMPLE_AVX512 1
#endif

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

#ifdef VANELLE_RESAMPLE_AVX512
// (GCC PR 105593: its AVX-512 intrinsics start results from
// _mm512_undefined_* and then report them as maybe uninitialised.)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
// The same row in AVX-512, 16 target pixels a step. Where their two taps lie
// within 32 source pixels of the first (any enlargement, the stand-in's
// case), those are loaded once and each tap picked out by a permute, instead
// of gathered pixel by pixel; elsewhere the taps are gathered. The same
// integer arithmetic, so the same pixels.
VANELLE_TARGET_AVX512 void resampleRowAvx512(const uint32_t* row, int rowWidth, const int* first,
                                             const int* second, const uint16_t* weight,
                                             std::size_t n, uint32_t* out) {
    const __m512i lowBytes = _mm512_set1_epi32(0x00FF00FF), half = _mm512_set1_epi32(0x00800080);
    const __m512i whole = _mm512_set1_epi32(256);
    std::size_t i = 0;
    for (; i + 16 <= n; i += 16) {
        const __m512i k0 = _mm512_loadu_si512(first + i), k1 = _mm512_loadu_si512(second + i);
        const int base = first[i];
        __m512i a, b;
        if (second[i + 15] - base < 32) {
            // Only the row's own pixels are read: lanes past its end are zero
            // and never picked.
            const int left = rowWidth - base;
            const auto mask = [](int count) {
                return static_cast<__mmask16>(count >= 16  ? 0xFFFF
                                              : count <= 0 ? 0
                                                           : (1u << count) - 1);
            };
            const __m512i lo = _mm512_maskz_loadu_epi32(mask(left), row + base);
            const __m512i hi = _mm512_maskz_loadu_epi32(mask(left - 16), row + base + 16);
            const __m512i at = _mm512_set1_epi32(base);
            a = _mm512_permutex2var_epi32(lo, _mm512_sub_epi32(k0, at), hi);
            b = _mm512_permutex2var_epi32(lo, _mm512_sub_epi32(k1, at), hi);
        } else {
            a = _mm512_i32gather_epi32(k0, row, 4);
            b = _mm512_i32gather_epi32(k1, row, 4);
        }
        const __m512i wb =
            _mm512_cvtepu16_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(weight + i)));
        const __m512i wa = _mm512_sub_epi32(whole, wb);
        const __m512i rb = _mm512_and_si512(
            _mm512_srli_epi32(
                _mm512_add_epi32(
                    _mm512_add_epi32(_mm512_mullo_epi32(_mm512_and_si512(a, lowBytes), wa),
                                     _mm512_mullo_epi32(_mm512_and_si512(b, lowBytes), wb)),
                    half),
                8),
            lowBytes);
        const __m512i ag = _mm512_and_si512(
            _mm512_srli_epi32(
                _mm512_add_epi32(
                    _mm512_add_epi32(
                        _mm512_mullo_epi32(_mm512_and_si512(_mm512_srli_epi32(a, 8), lowBytes), wa),
                        _mm512_mullo_epi32(_mm512_and_si512(_mm512_srli_epi32(b, 8), lowBytes),
                                           wb)),
                    half),
                8),
            lowBytes);
        _mm512_storeu_si512(out + i, _mm512_or_si512(rb, _mm512_slli_epi32(ag, 8)));
    }
    if (i < n) resampleRowAvx2(row, first + i, second + i, weight + i, n - i, out + i);
}
#pragma GCC diagnostic pop
#endif

#undef VANELLE_RESAMPLE_ROW_BODY
#undef VANELLE_BLEND_ROWS_BODY

// Target rows [begin, end) of `out` (indices into the y taps): each source
// row resampled once for the rows of the band that use it.
void resampleRows(const QImage& source, const RowAddresses& target, const QRect& out, const Taps& x,
                  const Taps& y, std::size_t begin, std::size_t end) {
    const std::size_t bytes = 4 * x.weight.size();
    // The two source rows last resampled, by source row number.
    std::vector<uint32_t> rows[2] = {std::vector<uint32_t>(x.weight.size()),
                                     std::vector<uint32_t>(x.weight.size())};
    const VectorIsa isa = vectorIsa();
    int held[2] = {-1, -1};
    // The slot holding source row `r`, resampling it into a slot other than
    // `keep` when needed (the older row goes: rows go down).
    auto slotFor = [&](int r, int keep) {
        for (int k = 0; k < 2; ++k)
            if (held[k] == r) return k;
        const int k = keep == 0 ? 1 : keep == 1 ? 0 : (held[0] < held[1] ? 0 : 1);
        const auto* row = reinterpret_cast<const uint32_t*>(source.constScanLine(r));
#ifdef VANELLE_RESAMPLE_AVX512
        if (isa == VectorIsa::Avx512)
            resampleRowAvx512(row, source.width(), x.first.data(), x.second.data(), x.weight.data(),
                              x.weight.size(), rows[k].data());
        else
#endif
            (isa != VectorIsa::Baseline ? resampleRowAvx2 : resampleRowBaseline)(
                row, x.first.data(), x.second.data(), x.weight.data(), x.weight.size(),
                rows[k].data());
        held[k] = r;
        return k;
    };
    for (std::size_t j = begin; j < end; ++j) {
        const int ka = slotFor(y.first[j], -1);
        const int kb = slotFor(y.second[j], ka);
        uint8_t* dst = target.bytes(out.top() + static_cast<int>(j)) + 4 * out.left();
        (isa != VectorIsa::Baseline ? blendRowsAvx2 : blendRowsBaseline)(
            reinterpret_cast<const uint8_t*>(rows[ka].data()),
            reinterpret_cast<const uint8_t*>(rows[kb].data()), y.weight[j], dst, bytes);
    }
}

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
    // Bands of rows on the pixel threads, a few per thread: each band
    // resamples the source rows it starts on again, so one thread takes all.
    const int rows = out.height(), threads = pixelThreads();
    const int bandRows =
        threads <= 1 ? rows
                     : std::max(bandRowsFor(out.width()), (rows + 3 * threads - 1) / (3 * threads));
    const RowAddresses targetRows(target);
    forEachRowBand(rows, bandRows, [&](int first, int end) {
        resampleRows(source, targetRows, out, x, y, static_cast<std::size_t>(first),
                     static_cast<std::size_t>(end));
    });
    return true;
}

}  // namespace platform
