#include "platform/TriangleBatchRows.h"

#include <QRect>
#include <algorithm>
#include <climits>
#include <cmath>

#include "platform/Log.h"
#include "platform/TriangleRowDraw.h"
#include "platform/VectorIsa.h"

namespace platform::raster {

namespace {
// Up to this many rows are collected at a time.
constexpr int kMaxRows = 32;
using rowdraw::kNone;

// Each thread's collected positions, kept between collectors: u all kNone
// whenever no collector holds them (drawing a row clears what it drew), so
// that a collector starts at once rather than clearing, and faulting in, a
// new buffer of some 100 KB every frame. Always of the widest collector's
// size: grown to each target's width instead, a thread's buffers would grow
// whenever it first drew a wider band than before, long after the others'.
constexpr size_t kThreadBufferSize = size_t{kMaxRows} * (RowCollector::kMaxColumns + 16);
struct ThreadBuffers {
    std::vector<int32_t> u, v;
    bool held = false;
};
thread_local ThreadBuffers threadBuffers;
}  // namespace

#ifdef VANELLE_ROWS_AVX2
namespace {

using rowdraw::Band;
using rowdraw::drawRow;
using rowdraw::drawRowAvx512;

// One triangle's position steps: per lane from the first pixel of a group
// of eight, and from one group to the next.
struct LaneSteps {
    __m256i u, v, u8, v8;
};

VANELLE_TARGET_AVX2 inline LaneSteps laneSteps(int32_t su, int32_t sv) {
    // Wrapping products: steps too large for 32 bits never reach the kernels.
    const __m256i lanes = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    return {_mm256_mullo_epi32(_mm256_set1_epi32(su), lanes),
            _mm256_mullo_epi32(_mm256_set1_epi32(sv), lanes),
            _mm256_slli_epi32(_mm256_set1_epi32(su), 3),
            _mm256_slli_epi32(_mm256_set1_epi32(sv), 3)};
}

// Collects the group of eight pixels of row y from rowU + k, rowV + k on
// (those of the span's n), and steps u8, v8 to the next group.
template <bool FullOpacity>
VANELLE_TARGET_AVX2 __attribute__((always_inline)) inline void collectGroup(
    const Band& b, int y, int32_t* rowU, int32_t* rowV, int k, int n, __m256i& u8, __m256i& v8,
    const LaneSteps& steps) {
    const __m256i lanes = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    const __m256i none = _mm256_set1_epi32(kNone);
    auto* pu = reinterpret_cast<__m256i*>(rowU + k);
    auto* pv = reinterpret_cast<__m256i*>(rowV + k);
    const __m256i mine = _mm256_cmpgt_epi32(_mm256_set1_epi32(n - k), lanes);
    __m256i oldU = _mm256_loadu_si256(pu);
    if (!_mm256_testz_si256(_mm256_xor_si256(_mm256_cmpeq_epi32(oldU, none), mine), mine))
        [[unlikely]] {
        b.draw(b, y);
        oldU = none;
    }
    _mm256_storeu_si256(pu, _mm256_blendv_epi8(oldU, u8, mine));
    _mm256_storeu_si256(pv, _mm256_blendv_epi8(_mm256_loadu_si256(pv), v8, mine));
    u8 = _mm256_add_epi32(u8, steps.u8);
    v8 = _mm256_add_epi32(v8, steps.v8);
}

// Collects the positions of n pixels of row y from column `at` (from
// b.left) on: u + k · su, v + k · sv for the k-th. A pixel already collected
// makes the row drawn first. The first two groups of eight are always
// written (the rows have room for them): most spans of a mesh are one or two
// groups long, and an unforeseeable branch costs more than a group.
template <bool FullOpacity>
VANELLE_TARGET_AVX2 __attribute__((always_inline)) inline void collectSpan(const Band& b, int y,
                                                                           int at, int n, int32_t u,
                                                                           int32_t v,
                                                                           const LaneSteps& steps) {
    __m256i u8 = _mm256_add_epi32(_mm256_set1_epi32(u), steps.u);
    __m256i v8 = _mm256_add_epi32(_mm256_set1_epi32(v), steps.v);
    int32_t* const rowU = b.u + (y - b.top) * b.pitch + at;
    int32_t* const rowV = b.v + (y - b.top) * b.pitch + at;
    collectGroup<FullOpacity>(b, y, rowU, rowV, 0, n, u8, v8, steps);
    collectGroup<FullOpacity>(b, y, rowU, rowV, 8, n, u8, v8, steps);
    for (int k = 16; k < n; k += 8)
        collectGroup<FullOpacity>(b, y, rowU, rowV, k, n, u8, v8, steps);
    int& lo = b.lo[y - b.top];
    int& hi = b.hi[y - b.top];
    lo = std::min(lo, at), hi = std::max(hi, at + n);
}

// One span, its position at the row's first pixel in the columns: collected,
// or where its positions do not fit 32 bits drawn at once, after what came
// before.
template <bool FullOpacity>
VANELLE_TARGET_AVX2 __attribute__((always_inline)) inline void takeSpan(
    const Band& b, const TexturedTriangle& t, const LaneSteps& steps, int y,
    const TexturedTriangle::RowSpan& s, int opacity) {
    constexpr int64_t kRange = int64_t{1} << 30;
    const int n = s.xEnd - s.xBegin;
    const int64_t su = t.stepU(), sv = t.stepV();
    const int64_t uEnd = s.u + su * n, vEnd = s.v + sv * n;
    if (s.u > -kRange && s.u < kRange && s.v > -kRange && s.v < kRange && uEnd > -kRange &&
        uEnd < kRange && vEnd > -kRange && vEnd < kRange) {
        collectSpan<FullOpacity>(b, y, s.xBegin - b.left, n, static_cast<int32_t>(s.u),
                                 static_cast<int32_t>(s.v), steps);
    } else {
        b.draw(b, y);
        t.fill(b.target, QRect(b.left, y, b.right - b.left, 1), b.tex, opacity);
    }
}

// The spans of a triangle's rows in a band, computed four rows at a time
// as TexturedTriangle::rowSpan computes them one by one: the same double
// operations in the same order, so each lane rounds as rowSpan does. Per
// row: the triangle's own first pixel, the span [begin, end) inside the
// columns, and the 16.16 position at `first`; `fits` bit k of word q is set
// where row 4q + k's position lies within ±2^30 (else rowSpan takes the
// row).
struct TriangleSpans {
    alignas(16) int32_t first[kMaxRows], begin[kMaxRows], end[kMaxRows], u[kMaxRows], v[kMaxRows];
    // The positions stepped on to `begin` in wrapping 32-bit arithmetic:
    // those of rowSpan where the triangle's positions all fit 32 bits.
    alignas(16) int32_t uBegin[kMaxRows], vBegin[kMaxRows];
    int fits[kMaxRows / 4];
};

// One triangle's Geometry, each value in all four lanes.
struct Geometry4 {
    __m256d x0, y0, x1, y1, longSlope, topSlope, bottomSlope, m11, m12, m21, m22, dx, dy;
    bool longEdgeLeft;
};

VANELLE_TARGET_AVX2 inline Geometry4 geometry4(const TexturedTriangle::Geometry& g) {
    return {_mm256_set1_pd(g.x0),          _mm256_set1_pd(g.y0),
            _mm256_set1_pd(g.x1),          _mm256_set1_pd(g.y1),
            _mm256_set1_pd(g.longSlope),   _mm256_set1_pd(g.topSlope),
            _mm256_set1_pd(g.bottomSlope), _mm256_set1_pd(g.m11),
            _mm256_set1_pd(g.m12),         _mm256_set1_pd(g.m21),
            _mm256_set1_pd(g.m22),         _mm256_set1_pd(g.dx),
            _mm256_set1_pd(g.dy),          g.longEdgeLeft};
}

// 64-bit lane masks → 32-bit ones.
VANELLE_TARGET_AVX2 inline __m128i narrowMask(__m256d m) {
    const __m256 f = _mm256_castpd_ps(m);
    return _mm_castps_si128(
        _mm_shuffle_ps(_mm256_castps256_ps128(f), _mm256_extractf128_ps(f, 1), 0x88));
}

// firstCentreAtOrRight: ceil(x - 0.5) held to ±1e9, std::clamp's way.
VANELLE_TARGET_AVX2 inline __m128i firstCentres4(__m256d x) {
    const __m256d lo = _mm256_set1_pd(-1e9), hi = _mm256_set1_pd(1e9);
    __m256d c = _mm256_sub_pd(x, _mm256_set1_pd(0.5));
    c = _mm256_blendv_pd(c, lo, _mm256_cmp_pd(c, lo, _CMP_LT_OQ));
    c = _mm256_blendv_pd(c, hi, _mm256_cmp_pd(hi, c, _CMP_LT_OQ));
    const __m128i i = _mm256_cvttpd_epi32(c);
    const __m128i up = narrowMask(_mm256_cmp_pd(c, _mm256_cvtepi32_pd(i), _CMP_GT_OQ));
    return _mm_sub_epi32(i, up);
}

// toFixed: 16.16, rounded half away from zero; `fits` keeps the lanes
// within ±2^30.
VANELLE_TARGET_AVX2 inline __m128i fixed4(__m256d p, __m256d& fits) {
    const __m256d half = _mm256_blendv_pd(_mm256_set1_pd(-0.5), _mm256_set1_pd(0.5),
                                          _mm256_cmp_pd(p, _mm256_setzero_pd(), _CMP_GE_OQ));
    const __m256d w = _mm256_add_pd(_mm256_mul_pd(p, _mm256_set1_pd(65536.0)), half);
    constexpr double kRange = 1 << 30;
    fits = _mm256_and_pd(fits, _mm256_and_pd(_mm256_cmp_pd(w, _mm256_set1_pd(-kRange), _CMP_GT_OQ),
                                             _mm256_cmp_pd(w, _mm256_set1_pd(kRange), _CMP_LT_OQ)));
    return _mm256_cvttpd_epi32(_mm256_and_pd(w, fits));  // zero where it does not fit
}

VANELLE_TARGET_AVX2 inline void fourSpans(const Geometry4& g, int32_t su, int32_t sv, int y,
                                          int left, int right, TriangleSpans& out, int at) {
    const __m256d half = _mm256_set1_pd(0.5);
    const __m256d yc =
        _mm256_add_pd(_mm256_cvtepi32_pd(_mm_setr_epi32(y, y + 1, y + 2, y + 3)), half);
    const __m256d fromTop = _mm256_sub_pd(yc, g.y0);
    const __m256d xLong = _mm256_add_pd(g.x0, _mm256_mul_pd(g.longSlope, fromTop));
    const __m256d xUpper = _mm256_add_pd(g.x0, _mm256_mul_pd(g.topSlope, fromTop));
    const __m256d xLower =
        _mm256_add_pd(g.x1, _mm256_mul_pd(g.bottomSlope, _mm256_sub_pd(yc, g.y1)));
    const __m256d xShort = _mm256_blendv_pd(xLower, xUpper, _mm256_cmp_pd(yc, g.y1, _CMP_LT_OQ));
    const __m128i first = firstCentres4(g.longEdgeLeft ? xLong : xShort);
    const __m128i last = firstCentres4(g.longEdgeLeft ? xShort : xLong);
    const __m128i begin = _mm_max_epi32(first, _mm_set1_epi32(left));
    _mm_store_si128(reinterpret_cast<__m128i*>(out.first + at), first);
    _mm_store_si128(reinterpret_cast<__m128i*>(out.begin + at), begin);
    _mm_store_si128(reinterpret_cast<__m128i*>(out.end + at),
                    _mm_min_epi32(last, _mm_set1_epi32(right)));
    const __m256d cx = _mm256_add_pd(_mm256_cvtepi32_pd(first), half);
    __m256d fits = _mm256_castsi256_pd(_mm256_set1_epi32(-1));
    const __m256d u =
        _mm256_add_pd(_mm256_add_pd(_mm256_mul_pd(g.m11, cx), _mm256_mul_pd(g.m21, yc)), g.dx);
    const __m256d v =
        _mm256_add_pd(_mm256_add_pd(_mm256_mul_pd(g.m12, cx), _mm256_mul_pd(g.m22, yc)), g.dy);
    const __m128i fu = fixed4(u, fits), fv = fixed4(v, fits);
    _mm_store_si128(reinterpret_cast<__m128i*>(out.u + at), fu);
    _mm_store_si128(reinterpret_cast<__m128i*>(out.v + at), fv);
    out.fits[at / 4] = _mm256_movemask_pd(fits);
    const __m128i skipped = _mm_sub_epi32(begin, first);
    _mm_store_si128(reinterpret_cast<__m128i*>(out.uBegin + at),
                    _mm_add_epi32(fu, _mm_mullo_epi32(skipped, _mm_set1_epi32(su))));
    _mm_store_si128(reinterpret_cast<__m128i*>(out.vBegin + at),
                    _mm_add_epi32(fv, _mm_mullo_epi32(skipped, _mm_set1_epi32(sv))));
}

// Whether every span of the triangle in `columns` columns has its 16.16
// positions, to one pixel past its end, well within ±2^30: the corners'
// positions bound those of the pixels inside, the margins cover a pixel's
// step past the end and the steps' rounding along the span (half a unit a
// pixel). The spans then need no checks one by one. The bound leaves half
// the range spare, so a fused multiply-add where this is inlined into
// AVX-512 code changes no answer.
inline bool positionsFit(const TexturedTriangle& t, int columns) {
    const TexturedTriangle::Geometry& g = t.geometry();
    constexpr double kBound = (1 << 29) / 65536.0;  // texture pixels
    constexpr int64_t kStepBound = int64_t{1} << 27;
    const double xs[3] = {g.x0, g.x1, g.x2}, ys[3] = {g.y0, g.y1, g.y2};
    for (int k = 0; k < 3; ++k) {
        const double u = g.m11 * xs[k] + g.m21 * ys[k] + g.dx;
        const double v = g.m12 * xs[k] + g.m22 * ys[k] + g.dy;
        if (!(std::abs(u) < kBound && std::abs(v) < kBound)) return false;
    }
    return columns < (1 << 20) && std::abs(t.stepU()) < kStepBound &&
           std::abs(t.stepV()) < kStepBound;
}

// The spans of a triangle's rows [top, top + rows) in the band. Never
// inlined: inside an AVX-512 function the compiler would fuse its
// multiplications and additions, which rounds otherwise than rowSpan does.
VANELLE_TARGET_AVX2 [[gnu::noinline]] void triangleSpans(const Band& b, const TexturedTriangle& t,
                                                         int top, int rows, TriangleSpans& spans) {
    const auto su = static_cast<int32_t>(t.stepU()), sv = static_cast<int32_t>(t.stepV());
    // All the rows' spans first, then their pixels: the spans' long chains
    // of arithmetic overlap one another.
    const Geometry4 g = geometry4(t.geometry());
    for (int r = 0; r < rows; r += 4) fourSpans(g, su, sv, top + r, b.left, b.right, spans, r);
}

// A triangle's spans where its positions may not all fit 32 bits: those
// that do collected, the others drawn at once (takeSpan).
template <bool FullOpacity>
VANELLE_TARGET_AVX2 [[gnu::noinline]] void takeCheckedSpans(const Band& b,
                                                            const TexturedTriangle& t, int top,
                                                            int rows, const TriangleSpans& spans,
                                                            int opacity) {
    const LaneSteps steps =
        laneSteps(static_cast<int32_t>(t.stepU()), static_cast<int32_t>(t.stepV()));
    for (int r = 0; r < rows; ++r) {
        TexturedTriangle::RowSpan s{spans.begin[r], spans.end[r], 0, 0};
        if (s.xBegin >= s.xEnd) continue;
        if ((spans.fits[r / 4] >> (r % 4) & 1) == 0) {
            if (t.rowSpan(top + r, b.left, b.right, s))
                takeSpan<FullOpacity>(b, t, steps, top + r, s, opacity);
        } else {
            const int64_t skipped = s.xBegin - spans.first[r];
            s.u = spans.u[r] + t.stepU() * skipped;
            s.v = spans.v[r] + t.stepV() * skipped;
            takeSpan<FullOpacity>(b, t, steps, top + r, s, opacity);
        }
    }
}

// Rows [rowBegin, rowEnd) of the band: every triangle's spans collected in
// order, then every row drawn.
template <bool FullOpacity>
VANELLE_TARGET_AVX2 void drawBandAvx2(const Band& b, int rowBegin, int rowEnd,
                                      const TexturedTriangle* triangles, const int* order,
                                      int count, int opacity) {
    TriangleSpans spans;
    for (int k = 0; k < count; ++k) {
        const TexturedTriangle& t = triangles[order[k]];
        const int top = std::max(rowBegin, t.firstRow());
        const int rows = std::min(rowEnd, t.endRow()) - top;
        triangleSpans(b, t, top, rows, spans);
        if (!positionsFit(t, b.right - b.left)) {
            takeCheckedSpans<FullOpacity>(b, t, top, rows, spans, opacity);
            continue;
        }
        const LaneSteps steps =
            laneSteps(static_cast<int32_t>(t.stepU()), static_cast<int32_t>(t.stepV()));
        for (int r = 0; r < rows; ++r) {
            if (spans.begin[r] >= spans.end[r]) continue;
            collectSpan<FullOpacity>(b, top + r, spans.begin[r] - b.left,
                                     spans.end[r] - spans.begin[r], spans.uBegin[r],
                                     spans.vBegin[r], steps);
        }
    }
    for (int y = rowBegin; y < rowEnd; ++y) b.draw(b, y);
}

// The same collection in AVX-512: a span of up to 16 pixels (nearly all of a
// mesh's) in one step whose mask leaves the pixels past its end untouched,
// where AVX2 takes two groups of eight and blends each with what was there.
// The positions are the same wrapping 32-bit sums.
struct LaneSteps16 {
    __m512i u, v, u16, v16;
};

VANELLE_TARGET_AVX512 inline LaneSteps16 laneSteps16(int32_t su, int32_t sv) {
    const __m512i lanes = _mm512_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
    return {_mm512_mullo_epi32(_mm512_set1_epi32(su), lanes),
            _mm512_mullo_epi32(_mm512_set1_epi32(sv), lanes),
            _mm512_slli_epi32(_mm512_set1_epi32(su), 4),
            _mm512_slli_epi32(_mm512_set1_epi32(sv), 4)};
}

VANELLE_TARGET_AVX512 __attribute__((always_inline)) inline void collectSpan16(
    const Band& b, int y, int at, int n, int32_t u, int32_t v, const LaneSteps16& steps) {
    const __m512i none = _mm512_set1_epi32(kNone);
    __m512i u16 = _mm512_add_epi32(_mm512_set1_epi32(u), steps.u);
    __m512i v16 = _mm512_add_epi32(_mm512_set1_epi32(v), steps.v);
    int32_t* const rowU = b.u + (y - b.top) * b.pitch + at;
    int32_t* const rowV = b.v + (y - b.top) * b.pitch + at;
    for (int k = 0; k < n; k += 16) {
        const auto mine = static_cast<__mmask16>((1u << std::min(n - k, 16)) - 1);
        // A pixel of the span already collected: its row is drawn first.
        if (_mm512_mask_cmpneq_epi32_mask(mine, _mm512_maskz_loadu_epi32(mine, rowU + k), none))
            [[unlikely]]
            b.draw(b, y);
        _mm512_mask_storeu_epi32(rowU + k, mine, u16);
        _mm512_mask_storeu_epi32(rowV + k, mine, v16);
        u16 = _mm512_add_epi32(u16, steps.u16);
        v16 = _mm512_add_epi32(v16, steps.v16);
    }
    int& lo = b.lo[y - b.top];
    int& hi = b.hi[y - b.top];
    lo = std::min(lo, at), hi = std::max(hi, at + n);
}

// drawBandAvx2's loop with the 16-lane steps: one body cannot serve both,
// as GCC inlines AVX-512 steps only into code compiled for AVX-512.
template <bool FullOpacity>
VANELLE_TARGET_AVX512 void drawBandAvx512(const Band& b, int rowBegin, int rowEnd,
                                          const TexturedTriangle* triangles, const int* order,
                                          int count, int opacity) {
    TriangleSpans spans;
    for (int k = 0; k < count; ++k) {
        const TexturedTriangle& t = triangles[order[k]];
        const int top = std::max(rowBegin, t.firstRow());
        const int rows = std::min(rowEnd, t.endRow()) - top;
        triangleSpans(b, t, top, rows, spans);
        if (!positionsFit(t, b.right - b.left)) {
            takeCheckedSpans<FullOpacity>(b, t, top, rows, spans, opacity);
            continue;
        }
        const LaneSteps16 steps =
            laneSteps16(static_cast<int32_t>(t.stepU()), static_cast<int32_t>(t.stepV()));
        for (int r = 0; r < rows; ++r) {
            if (spans.begin[r] >= spans.end[r]) continue;
            collectSpan16(b, top + r, spans.begin[r] - b.left, spans.end[r] - spans.begin[r],
                          spans.uBegin[r], spans.vBegin[r], steps);
        }
    }
    for (int y = rowBegin; y < rowEnd; ++y) b.draw(b, y);
}

}  // namespace
#endif

bool RowCollector::suits(const TexelRows& texture) {
#ifdef VANELLE_ROWS_AVX2
    // The kernels' 32-bit positions hold textures up to 16384 texels a side.
    constexpr int kMaxTexture = 16384;
    return vectorIsa() != VectorIsa::Baseline && spanKernels() != SpanKernels::Portable &&
           texture.width >= 2 && texture.height >= 2 && texture.width <= kMaxTexture &&
           texture.height <= kMaxTexture;
#else
    (void)texture;
    return false;
#endif
}

RowCollector::RowCollector(const PixelRows& target, int left, int right, const TexelRows& texture,
                           int opacity, int maxRows)
    : target_(target),
      texture_(texture),
      left_(left),
      right_(right),
      opacity_(std::clamp(opacity, 0, 256)),
      maxRows_(std::clamp(maxRows, 1, kMaxRows)),
      pitch_(static_cast<qsizetype>(std::clamp(right - left, 0, kMaxColumns)) + 16),
      lo_(static_cast<size_t>(maxRows_), INT_MAX),
      hi_(static_cast<size_t>(maxRows_), INT_MIN) {
    if (right_ - left_ > kMaxColumns) {
        qCWarning(lcVanelle) << "mesh rows: a collector asked for" << right_ - left_
                             << "columns, more than" << kMaxColumns << "; the rest are left out";
        right_ = left_ + kMaxColumns;
    }
    const auto size = static_cast<size_t>(pitch_ * maxRows_);
    ThreadBuffers& mine = threadBuffers;
    if (!mine.held) {
        if (mine.u.size() != kThreadBufferSize) {
            mine.u.assign(kThreadBufferSize, kNone);
            mine.v.assign(kThreadBufferSize, 0);
        }
        mine.held = holdsThreadBuffers_ = true;
        u_ = mine.u.data(), v_ = mine.v.data();
    } else {
        ownU_.assign(size, kNone);
        ownV_.assign(size, 0);
        u_ = ownU_.data(), v_ = ownV_.data();
    }
}

RowCollector::~RowCollector() {
    if (holdsThreadBuffers_) threadBuffers.held = false;
}

void RowCollector::drawRows(int rowBegin, int rowEnd, const TexturedTriangle* triangles,
                            const int* order, int count) {
#ifdef VANELLE_ROWS_AVX2
    for (int top = rowBegin; top < rowEnd; top += maxRows_) {
        const int end = std::min(rowEnd, top + maxRows_);
        const bool full = opacity_ >= 256;
        const bool wide = vectorIsa() == VectorIsa::Avx512 && spanKernels() == SpanKernels::Fastest;
        const Band b{target_,
                     texture_,
                     left_,
                     right_,
                     static_cast<uint32_t>(opacity_),
                     top,
                     u_,
                     v_,
                     pitch_,
                     lo_.data(),
                     hi_.data(),
                     wide ? (full ? drawRowAvx512<true> : drawRowAvx512<false>)
                          : (full ? drawRow<true> : drawRow<false>)};
        if (wide)
            (full ? drawBandAvx512<true> : drawBandAvx512<false>)(b, top, end, triangles, order,
                                                                  count, opacity_);
        else
            (full ? drawBandAvx2<true> : drawBandAvx2<false>)(b, top, end, triangles, order, count,
                                                              opacity_);
    }
#else
    // Never reached: suits() says no where the kernels are not built.
    (void)rowBegin, (void)rowEnd, (void)triangles, (void)order, (void)count;
    (void)target_, (void)texture_, (void)left_, (void)right_, (void)pitch_;
#endif
}

}  // namespace platform::raster
