#include "platform/FloatBoxBlur.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/VectorIsa.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__GNUC__) && !defined(__clang__) && defined(__x86_64__)
#include <immintrin.h>
#endif

namespace platform::floatblur {

namespace {

// Rows that each pass takes on at a time: the horizontal half works on this
// many rows side by side, whose running sums are independent chains of
// additions that the processor overlaps (one row's chain alone waits on
// each addition's latency).
constexpr int kBand = 4;

// The horizontal half of a pass over G rows, each read from `x[g]` (pixel 0
// of a row with r + 2 zero pixels ahead of it and behind) into out[g]. The
// four channels of a pixel lie side by side in one register.
#if defined(__SSE2__)
template <int G>
void horizontalRows(const float* const* x, float* const* out, int n, const Box& b) {
    // Everything in locals: a store through out[g] could otherwise alias b
    // and x, which the compiler would then read again for every pixel.
    const int r = b.r;
    const __m128 f = _mm_set1_ps(b.f), inv = _mm_set1_ps(b.inv);
    __m128 sum[G];
    const float* lo[G];
    float* o[G];
    for (int g = 0; g < G; ++g) {
        sum[g] = _mm_setzero_ps();
        for (int k = -r; k <= r; ++k) sum[g] = _mm_add_ps(sum[g], _mm_loadu_ps(x[g] + k * 4));
        lo[g] = x[g] - (r + 1) * 4;
        o[g] = out[g];
    }
    // Pixel i's box: lo + 4 i its low end, + 4 its first whole sample (the
    // one leaving after i), + 4 (2 r + 2) its high end.
    const std::ptrdiff_t leaving = 4, high = 4 * (2 * static_cast<std::ptrdiff_t>(r) + 2);
    for (std::ptrdiff_t i = 0; i < 4 * static_cast<std::ptrdiff_t>(n); i += 4)
        for (int g = 0; g < G; ++g) {
            const float* p = lo[g] + i;
            const __m128 hi = _mm_loadu_ps(p + high);
            _mm_storeu_ps(
                o[g] + i,
                _mm_mul_ps(_mm_add_ps(sum[g], _mm_mul_ps(f, _mm_add_ps(_mm_loadu_ps(p), hi))),
                           inv));
            sum[g] = _mm_add_ps(sum[g], _mm_sub_ps(hi, _mm_loadu_ps(p + leaving)));
        }
}
#else
template <int G>
void horizontalRows(const float* const* x, float* const* out, int n, const Box& b) {
    for (int g = 0; g < G; ++g) {
        float sum[4] = {};
        for (int k = -b.r; k <= b.r; ++k)
            for (int c = 0; c < 4; ++c) sum[c] += x[g][k * 4 + c];
        for (int i = 0; i < n; ++i) {
            const float* lo = x[g] + (i - b.r - 1) * 4;
            const float* hi = x[g] + (i + b.r + 1) * 4;
            const float* leaving = x[g] + (i - b.r) * 4;
            for (int c = 0; c < 4; ++c) {
                out[g][i * 4 + c] = (sum[c] + b.f * (lo[c] + hi[c])) * b.inv;
                sum[c] += hi[c] - leaving[c];
            }
        }
    }
}
#endif

#if defined(__GNUC__) && !defined(__clang__) && defined(__x86_64__)
#define VANELLE_HORIZONTAL_AVX2 1
// The same for four rows in AVX2, two rows' pixels side by side in each
// register: half the additions for the same floats. AVX2 alone has no fused
// multiply-add, so the rounding stays that of the separate operations.
VANELLE_TARGET_AVX2 [[gnu::always_inline]] inline __m256 pair(const float* low, const float* high) {
    return _mm256_insertf128_ps(_mm256_castps128_ps256(_mm_loadu_ps(low)), _mm_loadu_ps(high), 1);
}
VANELLE_TARGET_AVX2 void horizontalFourRowsAvx2(const float* const* x, float* const* out, int n,
                                                const Box& b) {
    const int r = b.r;
    const __m256 f = _mm256_set1_ps(b.f), inv = _mm256_set1_ps(b.inv);
    __m256 sum[2];
    const float* lo[4];
    float* o[4];
    for (int k = 0; k < 2; ++k) {
        sum[k] = _mm256_setzero_ps();
        for (int j = -r; j <= r; ++j)
            sum[k] = _mm256_add_ps(sum[k], pair(x[2 * k] + j * 4, x[2 * k + 1] + j * 4));
    }
    for (int g = 0; g < 4; ++g) lo[g] = x[g] - (r + 1) * 4, o[g] = out[g];
    const std::ptrdiff_t leaving = 4, high = 4 * (2 * static_cast<std::ptrdiff_t>(r) + 2);
    for (std::ptrdiff_t i = 0; i < 4 * static_cast<std::ptrdiff_t>(n); i += 4)
        for (int k = 0; k < 2; ++k) {
            const float* p0 = lo[2 * k] + i;
            const float* p1 = lo[2 * k + 1] + i;
            const __m256 hi = pair(p0 + high, p1 + high);
            const __m256 v = _mm256_mul_ps(
                _mm256_add_ps(sum[k], _mm256_mul_ps(f, _mm256_add_ps(pair(p0, p1), hi))), inv);
            _mm_storeu_ps(o[2 * k] + i, _mm256_castps256_ps128(v));
            _mm_storeu_ps(o[2 * k + 1] + i, _mm256_extractf128_ps(v, 1));
            sum[k] = _mm256_add_ps(sum[k], _mm256_sub_ps(hi, pair(p0 + leaving, p1 + leaving)));
        }
}
#endif

// The vertical half for rows y0 .. y0 + G − 1: a running sum per column,
// slid down by the row entering the box and the one leaving it. Each column
// stays in a register through the G rows, and the row leaving one row's box
// is the low end of the next one's, so it is read once. Compiled once for
// AVX2 (which has no fused multiply-add to change the rounding) and once
// plainly.
struct VerticalRows {
    const float* lo;              // row y0 − r − 1
    const float* hi[kBand];       // row y + r + 1, for each row y
    const float* leaving[kBand];  // row y − r
    float* out[kBand];
    float* sum;
    float f, inv;
};
// One step down the column for the floats of a vector T (a float or a
// vector of them: the same operations on each).
template <typename T>
[[gnu::always_inline]] inline void verticalStep(T& result, T& s, T& low, const T& high,
                                                const T& gone, float f, float inv) {
    result = (s + f * (low + high)) * inv;
    s = (s + high) - gone;
    low = gone;
}
// Bytes bytes of floats at a time (16 or 32), the rest one by one. The
// vectors are spelled out: the vectoriser cannot tell that the rows do not
// overlap.
// (The vector types are spelled out per width: GCC drops a vector_size
// that depends on a template argument where a lambda or alias uses it.)
template <int Bytes>
struct FloatVector;
template <>
struct FloatVector<16> {
    using Type = float __attribute__((vector_size(16)));
};
template <>
struct FloatVector<32> {
    using Type = float __attribute__((vector_size(32)));
};
// (Vectors are passed by reference: a vector argument or return value
// would depend on the ABI.)
template <typename Vec>
[[gnu::always_inline]] inline void load(Vec& x, const float* p) {
    std::memcpy(&x, p, sizeof x);
}
template <int G, int Bytes>
[[gnu::always_inline]] inline void verticalRowsImpl(const VerticalRows& v, std::size_t count) {
    using Vec = typename FloatVector<Bytes>::Type;
    static_assert(sizeof(Vec) == Bytes);
    constexpr std::size_t kLanes = Bytes / sizeof(float);
    const float f = v.f, inv = v.inv;
    std::size_t i = 0;
    for (; i + kLanes <= count; i += kLanes) {
        Vec s, low, high, gone, result;
        load(s, v.sum + i);
        load(low, v.lo + i);
        for (int g = 0; g < G; ++g) {
            load(high, v.hi[g] + i);
            load(gone, v.leaving[g] + i);
            verticalStep(result, s, low, high, gone, f, inv);
            std::memcpy(v.out[g] + i, &result, sizeof result);
        }
        std::memcpy(v.sum + i, &s, sizeof s);
    }
    for (; i < count; ++i) {
        float s = v.sum[i], low = v.lo[i];
        for (int g = 0; g < G; ++g)
            verticalStep(v.out[g][i], s, low, v.hi[g][i], v.leaving[g][i], f, inv);
        v.sum[i] = s;
    }
}
#define VANELLE_VERTICAL_ROWS(ATTRIBUTE, SUFFIX, WIDTH)                                       \
    ATTRIBUTE void verticalRows##SUFFIX(const VerticalRows& v, int rows, std::size_t count) { \
        switch (rows) {                                                                       \
            case 4:                                                                           \
                return verticalRowsImpl<4, WIDTH>(v, count);                                  \
            case 3:                                                                           \
                return verticalRowsImpl<3, WIDTH>(v, count);                                  \
            case 2:                                                                           \
                return verticalRowsImpl<2, WIDTH>(v, count);                                  \
            default:                                                                          \
                return verticalRowsImpl<1, WIDTH>(v, count);                                  \
        }                                                                                     \
    }
VANELLE_VERTICAL_ROWS(, Baseline, 16)
VANELLE_VERTICAL_ROWS(VANELLE_TARGET_AVX2, Avx2, 32)
#undef VANELLE_VERTICAL_ROWS
static_assert(kBand == 4, "verticalRows covers bands of up to 4 rows");

void verticalRows(const VerticalRows& v, int rows, std::size_t count) {
    if (vectorIsa() != VectorIsa::Baseline)
        verticalRowsAvx2(v, rows, count);
    else
        verticalRowsBaseline(v, rows, count);
}

void addRow(float* __restrict sum, const float* __restrict row, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) sum[i] += row[i];
}

#if defined(__SSE2__)
void toFloats(const uint32_t* __restrict px, float* __restrict out, int n) {
    const __m128i zero = _mm_setzero_si128();
    int x = 0;
    for (; x + 4 <= n; x += 4) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(px + x));
        const __m128i low = _mm_unpacklo_epi8(bytes, zero), high = _mm_unpackhi_epi8(bytes, zero);
        float* o = out + x * 4;
        _mm_storeu_ps(o, _mm_cvtepi32_ps(_mm_unpacklo_epi16(low, zero)));
        _mm_storeu_ps(o + 4, _mm_cvtepi32_ps(_mm_unpackhi_epi16(low, zero)));
        _mm_storeu_ps(o + 8, _mm_cvtepi32_ps(_mm_unpacklo_epi16(high, zero)));
        _mm_storeu_ps(o + 12, _mm_cvtepi32_ps(_mm_unpackhi_epi16(high, zero)));
    }
    for (; x < n; ++x)
        for (int c = 0; c < 4; ++c) out[x * 4 + c] = static_cast<float>((px[x] >> (8 * c)) & 0xFF);
}

// Rounded to the nearest byte (+ 0.5, truncated), alpha within 0..255 and
// each colour channel within 0..alpha (premultiplied colour can never exceed
// its alpha). Truncation is monotonic, so clamping the colour by the clamped
// alpha before it gives what clamping the truncated values would.
__m128i roundedPixel(const float* p) {
    const __m128 v = _mm_max_ps(_mm_add_ps(_mm_loadu_ps(p), _mm_set1_ps(0.5f)), _mm_setzero_ps());
    const __m128 alpha = _mm_min_ps(_mm_shuffle_ps(v, v, 0xFF), _mm_set1_ps(255.f));
    return _mm_cvttps_epi32(_mm_min_ps(v, alpha));
}
void toPixels(const float* __restrict in, uint32_t* __restrict px, int n) {
    int x = 0;
    for (; x + 4 <= n; x += 4) {
        const float* p = in + x * 4;
        const __m128i low = _mm_packs_epi32(roundedPixel(p), roundedPixel(p + 4));
        const __m128i high = _mm_packs_epi32(roundedPixel(p + 8), roundedPixel(p + 12));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(px + x), _mm_packus_epi16(low, high));
    }
    for (; x < n; ++x) {
        const __m128i c = roundedPixel(in + x * 4);
        px[x] =
            static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(_mm_packs_epi32(c, c), c)));
    }
}
#else
void toFloats(const uint32_t* __restrict px, float* __restrict out, int n) {
    for (int x = 0; x < n; ++x)
        for (int c = 0; c < 4; ++c) out[x * 4 + c] = static_cast<float>((px[x] >> (8 * c)) & 0xFF);
}

// Rounded to the nearest byte, alpha within 0..255 and each colour channel
// within 0..alpha (premultiplied colour can never exceed its alpha).
void toPixels(const float* __restrict in, uint32_t* __restrict px, int n) {
    for (int x = 0; x < n; ++x) {
        const float* p = in + x * 4;
        const int alpha = static_cast<int>(std::min(std::max(p[3] + 0.5f, 0.f), 255.f));
        uint32_t word = static_cast<uint32_t>(alpha) << 24;
        for (int c = 0; c < 3; ++c)
            word |=
                static_cast<uint32_t>(std::min(alpha, static_cast<int>(std::max(p[c] + 0.5f, 0.f))))
                << (8 * c);
        px[x] = word;
    }
}
#endif

void prefetchRow(const uint32_t* px, int n) {
#if defined(__SSE2__)
    for (int x = 0; x < n; x += 16)
        _mm_prefetch(reinterpret_cast<const char*>(px + x), _MM_HINT_T0);
#else
    (void)px, (void)n;
#endif
}

// One pass's rows in flight: the rows it takes in (padded for the
// horizontal half), the horizontal results that the vertical half's box
// still covers (a ring indexed by row), and the column sums.
class Pass {
  public:
    Pass(int w, int h, const Box& bx, bool horizontal, const Box& by, bool vertical)
        : w_(w),
          h_(h),
          bx_(bx),
          by_(by),
          horizontal_(horizontal),
          vertical_(vertical),
          pad_(horizontal ? bx.r + 2 : 0),
          reach_(vertical ? by.r + 1 : 0),
          ringRows_(2 * reach_ + kBand),
          rowFloats_(static_cast<std::size_t>(w) * 4),
          paddedFloats_(static_cast<std::size_t>(w + 2 * pad_) * 4),
          input_(kBand * paddedFloats_, 0.f),
          ring_(static_cast<std::size_t>(ringRows_) * rowFloats_),
          sum_(rowFloats_),
          zeros_(rowFloats_, 0.f) {}

    // How many rows the vertical half runs behind the horizontal one.
    int reach() const { return reach_; }

    // Where row y of this pass's input goes (w pixels, 4 floats each).
    float* input(int y) { return input_.data() + slot(y) * paddedFloats_ + pad_ * 4; }

    // The horizontal half of rows [first, end), whose input is in place.
    void horizontal(int first, int end) {
        int y = first;
        if (horizontal_) {
            for (; y + kBand <= end; y += kBand) {
                const float* in[kBand];
                float* out[kBand];
                for (int g = 0; g < kBand; ++g) in[g] = input(y + g), out[g] = ringRow(y + g);
#if defined(VANELLE_HORIZONTAL_AVX2)
                if (vectorIsa() != VectorIsa::Baseline) {
                    static_assert(kBand == 4);
                    horizontalFourRowsAvx2(in, out, w_, bx_);
                    continue;
                }
#endif
                horizontalRows<kBand>(in, out, w_, bx_);
            }
            for (; y < end; ++y) {
                const float* in[1] = {input(y)};
                float* out[1] = {ringRow(y)};
                horizontalRows<1>(in, out, w_, bx_);
            }
        } else {
            for (; y < end; ++y) std::copy_n(input(y), rowFloats_, ringRow(y));
        }
    }

    // The vertical half of rows [first, end) (at most kBand; bands in
    // order, from row 0), row y into out(y); needs the horizontal half up to
    // row end − 1 + reach().
    template <typename Out>
    void vertical(int first, int end, Out out) {
        if (!vertical_) {
            for (int y = first; y < end; ++y) std::copy_n(ringRow(y), rowFloats_, out(y));
            return;
        }
        if (first == 0) {
            std::fill(sum_.begin(), sum_.end(), 0.f);
            for (int k = -by_.r; k <= by_.r; ++k) addRow(sum_.data(), rowOrZeros(k), rowFloats_);
        }
        VerticalRows v{};
        v.lo = rowOrZeros(first - reach_);
        for (int y = first; y < end; ++y) {
            const auto g = static_cast<std::size_t>(y - first);
            v.hi[g] = rowOrZeros(y + reach_);
            v.leaving[g] = rowOrZeros(y - by_.r);
            v.out[g] = out(y);
        }
        v.sum = sum_.data();
        v.f = by_.f;
        v.inv = by_.inv;
        verticalRows(v, end - first, rowFloats_);
    }

  private:
    std::size_t slot(int y) const {
        return static_cast<std::size_t>(y % kBand);
    }
    float* ringRow(int y) {
        return ring_.data() + static_cast<std::size_t>(y % ringRows_) * rowFloats_;
    }
    const float* rowOrZeros(int y) {
        return y < 0 || y >= h_ ? zeros_.data() : ringRow(y);
    }

    int w_, h_;
    Box bx_, by_;
    bool horizontal_, vertical_;
    int pad_, reach_, ringRows_;
    std::size_t rowFloats_, paddedFloats_;
    std::vector<float> input_, ring_, sum_, zeros_;
};

}  // namespace

void blur(QImage& image, double wx, double wy, int passes) {
    if (image.isNull() || passes <= 0 || (wx <= 1 && wy <= 1)) return;
    const int w = image.width(), h = image.height();
    const Box bx(std::max(1.0, wx)), by(std::max(1.0, wy));
    std::vector<Pass> stages;
    stages.reserve(static_cast<std::size_t>(passes));
    for (int p = 0; p < passes; ++p) stages.emplace_back(w, h, bx, wx > 1, by, wy > 1);
    const int lag = stages.front().reach();  // rows each pass runs behind the one before
    std::vector<float> finished(static_cast<std::size_t>(kBand) * w * 4);
    uchar* bits = image.bits();
    const auto stride = static_cast<std::size_t>(image.bytesPerLine());
    auto pixels = [&](int y) { return reinterpret_cast<uint32_t*>(bits + stride * y); };
    // Band `base` takes rows [base, base + kBand) into the first pass; pass
    // p works lag · p rows behind, so the last writes rows that no pass reads
    // again.
    for (int base = 0; base - passes * lag < h; base += kBand) {
        for (int p = 0; p < passes; ++p) {
            const int first = std::max(0, base - p * lag);
            const int end = std::min(h, base - p * lag + kBand);
            if (p == 0)
                for (int y = first; y < end; ++y) {
                    // The picture's rows come from beyond the core's cache:
                    // the band after this one is asked for now.
                    if (y + kBand < h) prefetchRow(pixels(y + kBand), w);
                    toFloats(pixels(y), stages[0].input(y), w);
                }
            stages[static_cast<std::size_t>(p)].horizontal(first, end);
            const int vFirst = std::max(0, base - (p + 1) * lag);
            const int vEnd = std::min(h, base - (p + 1) * lag + kBand);
            const auto out = [&](int y) {
                return p + 1 < passes
                           ? stages[static_cast<std::size_t>(p) + 1].input(y)
                           : finished.data() + static_cast<std::size_t>(y % kBand) * w * 4;
            };
            if (vFirst < vEnd) stages[static_cast<std::size_t>(p)].vertical(vFirst, vEnd, out);
            if (p + 1 == passes)
                for (int y = vFirst; y < vEnd; ++y) toPixels(out(y), pixels(y), w);
        }
    }
}

}  // namespace platform::floatblur
