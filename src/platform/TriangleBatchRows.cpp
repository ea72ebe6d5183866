#include "platform/TriangleBatchRows.h"

#include <QRect>
#include <algorithm>
#include <climits>
#include <cmath>

#include "platform/VectorIsa.h"

#if defined(__GNUC__) && !defined(__clang__) && defined(__x86_64__)
// GCC 12's AVX-512 intrinsics start some results from _mm512_undefined_*
// on purpose and then report them as maybe uninitialised where inlined.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#include <immintrin.h>
#pragma GCC diagnostic pop
#define VANELLE_ROWS_AVX2 1
#endif

namespace platform::raster {

namespace {
// Up to this many rows are collected at a time.
constexpr int kMaxRows = 32;
// A collected position no triangle gave: far outside any span kernel's
// range (|position| < 2^30).
constexpr int32_t kNone = INT32_MIN;

// Each thread's collected positions, kept between collectors: u all kNone
// whenever no collector holds them (drawing a row clears what it drew), so
// that a collector starts at once rather than clearing, and faulting in, a
// new buffer of some 100 KB every frame.
struct ThreadBuffers {
    std::vector<int32_t> u, v;
    bool held = false;
};
thread_local ThreadBuffers threadBuffers;
}  // namespace

#ifdef VANELLE_ROWS_AVX2
namespace {

// Bilinear sampling and source-over eight pixels at a time, the arithmetic of
// TexturedTriangle::fill to the bit. Channels sit in 16-bit lanes as
// red/blue and alpha/green pairs; a per-pixel weight fills both halves of its
// 32-bit lane.

VANELLE_TARGET_AVX2 inline __m256i lerp8(__m256i a, __m256i wa, __m256i b, __m256i wb) {
    const __m256i mask = _mm256_set1_epi32(0x00FF00FF);
    const __m256i rb =
        _mm256_srli_epi16(_mm256_add_epi16(_mm256_mullo_epi16(_mm256_and_si256(a, mask), wa),
                                           _mm256_mullo_epi16(_mm256_and_si256(b, mask), wb)),
                          8);
    const __m256i ag = _mm256_andnot_si256(
        mask, _mm256_add_epi16(_mm256_mullo_epi16(_mm256_srli_epi16(a, 8), wa),
                               _mm256_mullo_epi16(_mm256_srli_epi16(b, 8), wb)));
    return _mm256_or_si256(rb, ag);
}

VANELLE_TARGET_AVX2 inline __m256i byteMul8(__m256i x, __m256i w) {
    const __m256i mask = _mm256_set1_epi32(0x00FF00FF);
    const __m256i rb = _mm256_srli_epi16(_mm256_mullo_epi16(_mm256_and_si256(x, mask), w), 8);
    const __m256i ag = _mm256_andnot_si256(mask, _mm256_mullo_epi16(_mm256_srli_epi16(x, 8), w));
    return _mm256_or_si256(rb, ag);
}

VANELLE_TARGET_AVX2 inline __m256i spreadWeight(__m256i w) {  // 0..256 in each 32-bit lane
    return _mm256_or_si256(w, _mm256_slli_epi32(w, 16));
}

// Sample positions (16.16, one pixel per lane) → texel pair index and weight.
template <bool Clamp>
VANELLE_TARGET_AVX2 inline void axisSample8(__m256i p, int max, __m256i& first, __m256i& weight) {
    if (Clamp)
        p = _mm256_min_epi32(_mm256_max_epi32(p, _mm256_setzero_si256()),
                             _mm256_set1_epi32(max << 16));
    first = _mm256_srai_epi32(p, 16);
    weight = _mm256_and_si256(_mm256_srli_epi32(p, 8), _mm256_set1_epi32(0xFF));
    if (Clamp) {
        const __m256i atEdge = _mm256_cmpeq_epi32(first, _mm256_set1_epi32(max));
        first = _mm256_add_epi32(first, atEdge);  // all ones: minus one
        weight = _mm256_or_si256(weight, _mm256_and_si256(atEdge, _mm256_set1_epi32(256)));
    }
}

// The texel pairs (x, x + 1) at offsets at[a], at[b] | at[c], at[d] of `row`.
VANELLE_TARGET_AVX2 inline __m256 texelPairs(const uint32_t* row, const uint32_t* at, int a, int b,
                                             int c, int d) {
    const auto pair = [](const uint32_t* p) {  // unaligned 64-bit load
        return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p));
    };
    const __m128i lo = _mm_unpacklo_epi64(pair(row + at[a]), pair(row + at[b]));
    const __m128i hi = _mm_unpacklo_epi64(pair(row + at[c]), pair(row + at[d]));
    return _mm256_castsi256_ps(_mm256_inserti128_si256(_mm256_castsi128_si256(lo), hi, 1));
}

// a + (b - a) · w / 256 rounded down, per 16-bit channel, for w in 0..255
// given as w << 7: equal to (a · (256 - w) + b · w) / 256 rounded down.
VANELLE_TARGET_AVX2 inline __m256i lerpWide(__m256i a, __m256i b, __m256i w7) {
    const __m256i d = _mm256_slli_epi16(_mm256_sub_epi16(b, a), 1);
    return _mm256_add_epi16(a, _mm256_mulhi_epi16(d, w7));
}

// interpolate4 for eight pixels with weights 0..255 (32-bit lanes), one
// channel per 16-bit lane: fewer steps than the paired channels take.
VANELLE_TARGET_AVX2 inline __m256i interpolateWide(__m256i tl, __m256i tr, __m256i bl, __m256i br,
                                                   __m256i wx, __m256i wy) {
    const __m256i zero = _mm256_setzero_si256();
    // Each pixel's weight on its four channels: pixels 0, 1 (4, 5) for the
    // low halves of the unpacked lanes, 2, 3 (6, 7) for the high ones.
    const __m256i toLow = _mm256_setr_epi8(0, 1, 0, 1, 0, 1, 0, 1, 4, 5, 4, 5, 4, 5, 4, 5, 0, 1, 0,
                                           1, 0, 1, 0, 1, 4, 5, 4, 5, 4, 5, 4, 5);
    const __m256i toHigh = _mm256_setr_epi8(8, 9, 8, 9, 8, 9, 8, 9, 12, 13, 12, 13, 12, 13, 12, 13,
                                            8, 9, 8, 9, 8, 9, 8, 9, 12, 13, 12, 13, 12, 13, 12, 13);
    const __m256i wx7 = _mm256_slli_epi32(wx, 7), wy7 = _mm256_slli_epi32(wy, 7);
    const __m256i wxLo = _mm256_shuffle_epi8(wx7, toLow), wxHi = _mm256_shuffle_epi8(wx7, toHigh);
    const __m256i wyLo = _mm256_shuffle_epi8(wy7, toLow), wyHi = _mm256_shuffle_epi8(wy7, toHigh);
    const __m256i topLo =
        lerpWide(_mm256_unpacklo_epi8(tl, zero), _mm256_unpacklo_epi8(tr, zero), wxLo);
    const __m256i topHi =
        lerpWide(_mm256_unpackhi_epi8(tl, zero), _mm256_unpackhi_epi8(tr, zero), wxHi);
    const __m256i botLo =
        lerpWide(_mm256_unpacklo_epi8(bl, zero), _mm256_unpacklo_epi8(br, zero), wxLo);
    const __m256i botHi =
        lerpWide(_mm256_unpackhi_epi8(bl, zero), _mm256_unpackhi_epi8(br, zero), wxHi);
    return _mm256_packus_epi16(lerpWide(topLo, botLo, wyLo), lerpWide(topHi, botHi, wyHi));
}

// Lane k: texel at[k] of the sixteen lo, hi (those from 8 on in hi, where fromHi).
VANELLE_TARGET_AVX2 inline __m256i pick(__m256i lo, __m256i hi, __m256i at, __m256i fromHi) {
    return _mm256_blendv_epi8(_mm256_permutevar8x32_epi32(lo, at),
                              _mm256_permutevar8x32_epi32(hi, at), fromHi);
}

// Eight bilinear samples; every lane's 2 × 2 block must lie inside the texture.
template <bool Clamp>
VANELLE_TARGET_AVX2 inline __m256i sample8(__m256i u8, __m256i v8, const TexelRows& tex) {
    __m256i x0, y0, wx, wy;
    axisSample8<Clamp>(u8, tex.width - 1, x0, wx);
    axisSample8<Clamp>(v8, tex.height - 1, y0, wy);
    if constexpr (!Clamp) {
        // Most groups of a mesh read one texture row pair and a run of
        // sixteen texels at most (down to half scale): sixteen texels of
        // each row loaded at once and each lane's pair picked out of them,
        // far fewer steps than loading eight pairs apart.
        const __m256i firstX = _mm256_broadcastd_epi32(_mm256_castsi256_si128(x0));
        const __m256i firstY = _mm256_broadcastd_epi32(_mm256_castsi256_si128(y0));
        const __m256i d = _mm256_sub_epi32(x0, firstX);
        const __m256i fourteen = _mm256_set1_epi32(14);
        const int base = _mm_cvtsi128_si32(_mm256_castsi256_si128(x0));
        if (base + 16 <= tex.width &&
            _mm256_movemask_epi8(
                _mm256_and_si256(_mm256_cmpeq_epi32(_mm256_max_epu32(d, fourteen), fourteen),
                                 _mm256_cmpeq_epi32(y0, firstY))) == -1) {
            const uint32_t* p0 =
                tex.bits +
                static_cast<qsizetype>(_mm_cvtsi128_si32(_mm256_castsi256_si128(y0))) * tex.stride +
                base;
            const uint32_t* p1 = p0 + tex.stride;
            const __m256i lo0 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p0));
            const __m256i hi0 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p0 + 8));
            const __m256i lo1 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p1));
            const __m256i hi1 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p1 + 8));
            const __m256i d1 = _mm256_add_epi32(d, _mm256_set1_epi32(1));
            const __m256i seven = _mm256_set1_epi32(7);
            const __m256i high = _mm256_cmpgt_epi32(d, seven),
                          high1 = _mm256_cmpgt_epi32(d1, seven);
            return interpolateWide(pick(lo0, hi0, d, high), pick(lo0, hi0, d1, high1),
                                   pick(lo1, hi1, d, high), pick(lo1, hi1, d1, high1), wx, wy);
        }
    }
    const __m256i offset = _mm256_add_epi32(
        _mm256_mullo_epi32(y0, _mm256_set1_epi32(static_cast<int32_t>(tex.stride))), x0);
    alignas(32) uint32_t at[8];  // never negative: unsigned spares the sign extensions
    _mm256_store_si256(reinterpret_cast<__m256i*>(at), offset);
    const uint32_t* row0 = tex.bits;
    const uint32_t* row1 = tex.bits + tex.stride;
    // Pixels 0, 1, 4, 5 and 2, 3, 6, 7, so that splitting the texel pairs
    // below puts the eight pixels back in order. (Plain loads: on common
    // CPUs a gather is slower than eight of them.)
    const __m256 topLo = texelPairs(row0, at, 0, 1, 4, 5), topHi = texelPairs(row0, at, 2, 3, 6, 7);
    const __m256 botLo = texelPairs(row1, at, 0, 1, 4, 5), botHi = texelPairs(row1, at, 2, 3, 6, 7);
    const __m256i tl = _mm256_castps_si256(_mm256_shuffle_ps(topLo, topHi, 0x88));
    const __m256i tr = _mm256_castps_si256(_mm256_shuffle_ps(topLo, topHi, 0xDD));
    const __m256i bl = _mm256_castps_si256(_mm256_shuffle_ps(botLo, botHi, 0x88));
    const __m256i br = _mm256_castps_si256(_mm256_shuffle_ps(botLo, botHi, 0xDD));
    if constexpr (!Clamp) return interpolateWide(tl, tr, bl, br, wx, wy);
    const __m256i v256 = _mm256_set1_epi32(256);
    const __m256i wx2 = spreadWeight(wx), wy2 = spreadWeight(wy);
    const __m256i iwx2 = spreadWeight(_mm256_sub_epi32(v256, wx));
    const __m256i iwy2 = spreadWeight(_mm256_sub_epi32(v256, wy));
    return lerp8(lerp8(tl, iwx2, tr, wx2), iwy2, lerp8(bl, iwx2, br, wx2), wy2);
}

// Source-over of eight premultiplied source pixels onto eight target pixels.
VANELLE_TARGET_AVX2 inline __m256i over8(__m256i s, __m256i d, __m256i alpha) {
    const __m256i ia = _mm256_sub_epi32(_mm256_set1_epi32(255), alpha);
    const __m256i w = spreadWeight(_mm256_add_epi32(ia, _mm256_srli_epi32(ia, 7)));
    const __m256i blended = _mm256_add_epi32(s, byteMul8(d, w));
    return _mm256_blendv_epi8(blended, d, _mm256_cmpeq_epi32(alpha, _mm256_setzero_si256()));
}

// The positions collected for the rows of one band, and where they go.
struct Band {
    PixelRows target;
    TexelRows tex;
    int left, right;  // target columns
    uint32_t opacity;
    int top;  // target row of the band's first row
    // Row y's positions, columns from `left`, start at (y - top) · pitch.
    int32_t* u;
    int32_t* v;
    qsizetype pitch;
    // Row y's collected columns lie in [lo[y - top], hi[y - top]); the others hold kNone.
    int* lo;
    int* hi;
    // Samples and blends the collected pixels of row y and clears them
    // (drawRow or drawRowAvx512).
    void (*draw)(const Band& b, int y);
};

// Samples and blends the collected pixels of row y, and clears them.
template <bool FullOpacity>
VANELLE_TARGET_AVX2 void drawRow(const Band& b, int y) {
    int& lo = b.lo[y - b.top];
    int& hi = b.hi[y - b.top];
    if (lo >= hi) return;
    int32_t* const rowU = b.u + (y - b.top) * b.pitch;
    const int32_t* const rowV = b.v + (y - b.top) * b.pitch;
    uint32_t* out = b.target.bits + y * b.target.stride + b.left;
    const int width = b.right - b.left;
    const __m256i none = _mm256_set1_epi32(kNone), zero = _mm256_setzero_si256();
    const __m256i opaque = _mm256_set1_epi32(255);
    // Up to these both texel pairs of a sample lie inside: no clamping.
    const __m256i hiU = _mm256_set1_epi32(((b.tex.width - 1) << 16) - 1);
    const __m256i hiV = _mm256_set1_epi32(((b.tex.height - 1) << 16) - 1);
    const __m256i opacity2 = spreadWeight(_mm256_set1_epi32(static_cast<int32_t>(b.opacity)));
    for (int i = lo & ~7; i < hi; i += 8) {
        const __m256i u = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(rowU + i));
        const __m256i taken =
            _mm256_xor_si256(_mm256_cmpeq_epi32(u, none), _mm256_cmpeq_epi32(u, u));
        const int takenBits = _mm256_movemask_ps(_mm256_castsi256_ps(taken));
        if (takenBits == 0) continue;
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(rowU + i), none);
        // Lanes without a pixel sample texel (0, 0), always there, and draw nothing.
        const __m256i su = _mm256_and_si256(u, taken);
        const __m256i sv =
            _mm256_and_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(rowV + i)), taken);
        const __m256i outside = _mm256_or_si256(
            _mm256_or_si256(_mm256_cmpgt_epi32(su, hiU), _mm256_cmpgt_epi32(sv, hiV)),
            _mm256_or_si256(su, sv));  // sign bits: below zero
        __m256i px = _mm256_movemask_ps(_mm256_castsi256_ps(outside)) == 0
                         ? sample8<false>(su, sv, b.tex)
                         : sample8<true>(su, sv, b.tex);
        if (!FullOpacity) px = byteMul8(px, opacity2);
        const __m256i alpha = _mm256_srli_epi32(px, 24);
        const __m256i shown = _mm256_andnot_si256(_mm256_cmpeq_epi32(alpha, zero), taken);
        if (_mm256_testz_si256(shown, shown)) continue;
        auto* dst = reinterpret_cast<__m256i*>(out + i);
        if (i + 8 <= width) {
            if (takenBits == 0xFF &&
                _mm256_movemask_epi8(_mm256_cmpeq_epi32(alpha, opaque)) == -1) {
                _mm256_storeu_si256(dst, px);
                continue;
            }
            // Pixels of the group not taken are written back as they were:
            // they are inside this call's columns, drawn by no other thread.
            const __m256i d = _mm256_loadu_si256(dst);
            _mm256_storeu_si256(dst, _mm256_blendv_epi8(d, over8(px, d, alpha), taken));
        } else {  // the group reaches past the columns: leave those alone
            auto* words = reinterpret_cast<int*>(out + i);
            const __m256i d = _mm256_maskload_epi32(words, taken);
            _mm256_maskstore_epi32(words, taken, over8(px, d, alpha));
        }
    }
    lo = INT_MAX, hi = INT_MIN;
}

// The same sixteen pixels at a time, where the CPU has AVX-512: most groups
// of a mesh read one texture row pair within 32 texels (down to half scale),
// loaded in two vectors a row with every lane's pair picked out in one step;
// other groups take the eight-lane samplers half by half. Masked stores keep
// to the collected pixels.
VANELLE_TARGET_AVX512 inline __m512i lerpWide16(__m512i a, __m512i b, __m512i w7) {
    const __m512i d = _mm512_slli_epi16(_mm512_sub_epi16(b, a), 1);
    return _mm512_add_epi16(a, _mm512_mulhi_epi16(d, w7));
}

VANELLE_TARGET_AVX512 inline __m512i interpolateWide16(__m512i tl, __m512i tr, __m512i bl,
                                                       __m512i br, __m512i wx, __m512i wy) {
    const __m512i zero = _mm512_setzero_si512();
    const __m512i toLow =
        _mm512_broadcast_i32x4(_mm_setr_epi8(0, 1, 0, 1, 0, 1, 0, 1, 4, 5, 4, 5, 4, 5, 4, 5));
    const __m512i toHigh = _mm512_broadcast_i32x4(
        _mm_setr_epi8(8, 9, 8, 9, 8, 9, 8, 9, 12, 13, 12, 13, 12, 13, 12, 13));
    const __m512i wx7 = _mm512_slli_epi32(wx, 7), wy7 = _mm512_slli_epi32(wy, 7);
    const __m512i wxLo = _mm512_shuffle_epi8(wx7, toLow), wxHi = _mm512_shuffle_epi8(wx7, toHigh);
    const __m512i wyLo = _mm512_shuffle_epi8(wy7, toLow), wyHi = _mm512_shuffle_epi8(wy7, toHigh);
    const __m512i topLo =
        lerpWide16(_mm512_unpacklo_epi8(tl, zero), _mm512_unpacklo_epi8(tr, zero), wxLo);
    const __m512i topHi =
        lerpWide16(_mm512_unpackhi_epi8(tl, zero), _mm512_unpackhi_epi8(tr, zero), wxHi);
    const __m512i botLo =
        lerpWide16(_mm512_unpacklo_epi8(bl, zero), _mm512_unpacklo_epi8(br, zero), wxLo);
    const __m512i botHi =
        lerpWide16(_mm512_unpackhi_epi8(bl, zero), _mm512_unpackhi_epi8(br, zero), wxHi);
    return _mm512_packus_epi16(lerpWide16(topLo, botLo, wyLo), lerpWide16(topHi, botHi, wyHi));
}

VANELLE_TARGET_AVX512 inline __m512i byteMul16(__m512i x, __m512i w) {
    const __m512i mask = _mm512_set1_epi32(0x00FF00FF);
    const __m512i rb = _mm512_srli_epi16(_mm512_mullo_epi16(_mm512_and_si512(x, mask), w), 8);
    const __m512i ag = _mm512_andnot_si512(mask, _mm512_mullo_epi16(_mm512_srli_epi16(x, 8), w));
    return _mm512_or_si512(rb, ag);
}

VANELLE_TARGET_AVX512 inline __m512i spreadWeight16(__m512i w) {
    return _mm512_or_si512(w, _mm512_slli_epi32(w, 16));
}

// over8 for sixteen pixels.
VANELLE_TARGET_AVX512 inline __m512i over16(__m512i s, __m512i d, __m512i alpha) {
    const __m512i ia = _mm512_sub_epi32(_mm512_set1_epi32(255), alpha);
    const __m512i w = spreadWeight16(_mm512_add_epi32(ia, _mm512_srli_epi32(ia, 7)));
    const __m512i blended = _mm512_add_epi32(s, byteMul16(d, w));
    return _mm512_mask_mov_epi32(blended, _mm512_cmpeq_epi32_mask(alpha, _mm512_setzero_si512()),
                                 d);
}

// Sixteen samples by the eight-lane kernels, half by half.
template <bool Clamp>
VANELLE_TARGET_AVX512 inline __m512i sampleHalves(__m512i u, __m512i v, const TexelRows& tex) {
    const __m256i lo = sample8<Clamp>(_mm512_castsi512_si256(u), _mm512_castsi512_si256(v), tex);
    const __m256i hi =
        sample8<Clamp>(_mm512_extracti64x4_epi64(u, 1), _mm512_extracti64x4_epi64(v, 1), tex);
    return _mm512_inserti64x4(_mm512_castsi256_si512(lo), hi, 1);
}

template <bool FullOpacity>
VANELLE_TARGET_AVX512 void drawRowAvx512(const Band& b, int y) {
    int& lo = b.lo[y - b.top];
    int& hi = b.hi[y - b.top];
    if (lo >= hi) return;
    int32_t* const rowU = b.u + (y - b.top) * b.pitch;
    const int32_t* const rowV = b.v + (y - b.top) * b.pitch;
    uint32_t* out = b.target.bits + y * b.target.stride + b.left;
    const TexelRows& tex = b.tex;
    const __m512i none = _mm512_set1_epi32(kNone), zero = _mm512_setzero_si512();
    const __m512i opaque = _mm512_set1_epi32(255), byteMask = _mm512_set1_epi32(0xFF);
    const __m512i hiU = _mm512_set1_epi32(((tex.width - 1) << 16) - 1);
    const __m512i hiV = _mm512_set1_epi32(((tex.height - 1) << 16) - 1);
    const __m512i opacity2 = spreadWeight16(_mm512_set1_epi32(static_cast<int32_t>(b.opacity)));
    const __m512i thirty = _mm512_set1_epi32(30), one = _mm512_set1_epi32(1);
    for (int i = lo & ~15; i < hi; i += 16) {
        const __m512i u = _mm512_loadu_si512(rowU + i);
        const __mmask16 taken = _mm512_cmpneq_epi32_mask(u, none);
        if (taken == 0) continue;
        _mm512_storeu_si512(rowU + i, none);
        const __m512i su = _mm512_maskz_mov_epi32(taken, u);
        const __m512i sv = _mm512_maskz_mov_epi32(taken, _mm512_loadu_si512(rowV + i));
        const __mmask16 outside =
            _mm512_cmpgt_epu32_mask(su, hiU) | _mm512_cmpgt_epu32_mask(sv, hiV);  // or below 0
        __m512i px;
        if (outside == 0) {
            const __m512i x0 = _mm512_srai_epi32(su, 16), y0 = _mm512_srai_epi32(sv, 16);
            const __m512i d =
                _mm512_sub_epi32(x0, _mm512_broadcastd_epi32(_mm512_castsi512_si128(x0)));
            const int base = _mm_cvtsi128_si32(_mm512_castsi512_si128(x0));
            const int row = _mm_cvtsi128_si32(_mm512_castsi512_si128(y0));
            if (base + 32 <= tex.width && _mm512_cmple_epu32_mask(d, thirty) == 0xFFFF &&
                _mm512_cmpeq_epi32_mask(y0, _mm512_set1_epi32(row)) == 0xFFFF) {
                const uint32_t* p0 = tex.bits + static_cast<qsizetype>(row) * tex.stride + base;
                const uint32_t* p1 = p0 + tex.stride;
                const __m512i lo0 = _mm512_loadu_si512(p0), hi0 = _mm512_loadu_si512(p0 + 16);
                const __m512i lo1 = _mm512_loadu_si512(p1), hi1 = _mm512_loadu_si512(p1 + 16);
                const __m512i d1 = _mm512_add_epi32(d, one);
                const __m512i wx = _mm512_and_si512(_mm512_srli_epi32(su, 8), byteMask);
                const __m512i wy = _mm512_and_si512(_mm512_srli_epi32(sv, 8), byteMask);
                px = interpolateWide16(_mm512_permutex2var_epi32(lo0, d, hi0),
                                       _mm512_permutex2var_epi32(lo0, d1, hi0),
                                       _mm512_permutex2var_epi32(lo1, d, hi1),
                                       _mm512_permutex2var_epi32(lo1, d1, hi1), wx, wy);
            } else {
                px = sampleHalves<false>(su, sv, tex);
            }
        } else {
            px = sampleHalves<true>(su, sv, tex);
        }
        if (!FullOpacity) px = byteMul16(px, opacity2);
        const __m512i alpha = _mm512_srli_epi32(px, 24);
        const __mmask16 shown = taken & _mm512_cmpneq_epi32_mask(alpha, zero);
        if (shown == 0) continue;
        uint32_t* dst = out + i;
        if (taken == 0xFFFF && _mm512_cmpeq_epi32_mask(alpha, opaque) == 0xFFFF) {
            _mm512_storeu_si512(dst, px);
            continue;
        }
        const __m512i dPixels = _mm512_maskz_loadu_epi32(taken, dst);
        _mm512_mask_storeu_epi32(dst, taken, over16(px, dPixels, alpha));
    }
    lo = INT_MAX, hi = INT_MIN;
}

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
// pixel). The spans then need no checks one by one.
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

// Rows [rowBegin, rowEnd) of the band: every triangle's spans collected in
// order, then every row drawn.
template <bool FullOpacity>
VANELLE_TARGET_AVX2 void drawBandAvx2(const Band& b, int rowBegin, int rowEnd,
                                      const TexturedTriangle* triangles, const int* order,
                                      int count, int opacity) {
    TriangleSpans spans;
    for (int k = 0; k < count; ++k) {
        const TexturedTriangle& t = triangles[order[k]];
        const auto su = static_cast<int32_t>(t.stepU()), sv = static_cast<int32_t>(t.stepV());
        const int top = std::max(rowBegin, t.firstRow());
        const int rows = std::min(rowEnd, t.endRow()) - top;
        // All the rows' spans first, then their pixels: the spans' long
        // chains of arithmetic overlap one another.
        const Geometry4 g = geometry4(t.geometry());
        for (int r = 0; r < rows; r += 4) fourSpans(g, su, sv, top + r, b.left, b.right, spans, r);
        const LaneSteps steps = laneSteps(su, sv);
        if (positionsFit(t, b.right - b.left)) {
            for (int r = 0; r < rows; ++r) {
                if (spans.begin[r] >= spans.end[r]) continue;
                collectSpan<FullOpacity>(b, top + r, spans.begin[r] - b.left,
                                         spans.end[r] - spans.begin[r], spans.uBegin[r],
                                         spans.vBegin[r], steps);
            }
            continue;
        }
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
      pitch_(static_cast<qsizetype>(std::max(right - left, 0)) + 16),
      lo_(static_cast<size_t>(maxRows_), INT_MAX),
      hi_(static_cast<size_t>(maxRows_), INT_MIN) {
    const auto size = static_cast<size_t>(pitch_ * maxRows_);
    ThreadBuffers& mine = threadBuffers;
    if (!mine.held) {
        if (mine.u.size() < size) {
            mine.u.assign(size, kNone);
            mine.v.assign(size, 0);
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
        if (full)
            drawBandAvx2<true>(b, top, end, triangles, order, count, opacity_);
        else
            drawBandAvx2<false>(b, top, end, triangles, order, count, opacity_);
    }
#else
    // Never reached: suits() says no where the kernels are not built.
    (void)rowBegin, (void)rowEnd, (void)triangles, (void)order, (void)count;
    (void)target_, (void)texture_, (void)left_, (void)right_, (void)pitch_;
#endif
}

}  // namespace platform::raster
