#include "platform/TriangleRowDraw.h"

#ifdef VANELLE_ROWS_AVX2

#include <climits>

namespace platform::raster::rowdraw {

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

// Texel `at` (0..47) of the 48 in a, b, c, where `inC` marks at ≥ 32.
VANELLE_TARGET_AVX512 inline __m512i pick48(__m512i a, __m512i b, __m512i c, __m512i at,
                                            __mmask16 inC) {
    return _mm512_mask_permutexvar_epi32(_mm512_permutex2var_epi32(a, at, b), inC, at, c);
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
    const __m512i thirtyOne = _mm512_set1_epi32(31), fortySix = _mm512_set1_epi32(46);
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
            const bool oneRow = _mm512_cmpeq_epi32_mask(y0, _mm512_set1_epi32(row)) == 0xFFFF;
            const __m512i d1 = _mm512_add_epi32(d, one);
            const __m512i wx = _mm512_and_si512(_mm512_srli_epi32(su, 8), byteMask);
            const __m512i wy = _mm512_and_si512(_mm512_srli_epi32(sv, 8), byteMask);
            const uint32_t* p0 = tex.bits + static_cast<qsizetype>(row) * tex.stride + base;
            const uint32_t* p1 = p0 + tex.stride;
            if (oneRow && base + 32 <= tex.width && _mm512_cmple_epu32_mask(d, thirty) == 0xFFFF) {
                const __m512i lo0 = _mm512_loadu_si512(p0), hi0 = _mm512_loadu_si512(p0 + 16);
                const __m512i lo1 = _mm512_loadu_si512(p1), hi1 = _mm512_loadu_si512(p1 + 16);
                px = interpolateWide16(_mm512_permutex2var_epi32(lo0, d, hi0),
                                       _mm512_permutex2var_epi32(lo0, d1, hi0),
                                       _mm512_permutex2var_epi32(lo1, d, hi1),
                                       _mm512_permutex2var_epi32(lo1, d1, hi1), wx, wy);
            } else if (oneRow && base + 48 <= tex.width &&
                       _mm512_cmple_epu32_mask(d, fortySix) == 0xFFFF) {
                // Down to about a third of the texture's scale (half scale
                // reads some 32 texels a group): a window of 48.
                const __m512i a0 = _mm512_loadu_si512(p0), b0 = _mm512_loadu_si512(p0 + 16),
                              c0 = _mm512_loadu_si512(p0 + 32);
                const __m512i a1 = _mm512_loadu_si512(p1), b1 = _mm512_loadu_si512(p1 + 16),
                              c1 = _mm512_loadu_si512(p1 + 32);
                const __mmask16 far = _mm512_cmpgt_epi32_mask(d, thirtyOne),
                                far1 = _mm512_cmpgt_epi32_mask(d1, thirtyOne);
                px = interpolateWide16(pick48(a0, b0, c0, d, far), pick48(a0, b0, c0, d1, far1),
                                       pick48(a1, b1, c1, d, far), pick48(a1, b1, c1, d1, far1), wx,
                                       wy);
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

template void drawRow<true>(const Band& b, int y);
template void drawRow<false>(const Band& b, int y);
template void drawRowAvx512<true>(const Band& b, int y);
template void drawRowAvx512<false>(const Band& b, int y);

}  // namespace platform::raster::rowdraw

#endif
