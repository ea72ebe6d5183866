#pragma once

// The pieces that the row loops of BitmapRows.h share: the two stages most
// of them work in (un-premultiplied words, then their premultiplying in
// 16-bit lanes), the opaque-run shortcut, and qUnpremultiply of sixteen
// pixels in AVX-512 lanes. Private to the BitmapRows*.cpp files, each of
// which compiles these into its own forms per instruction set.

#include <cstdint>
#include <cstring>

#if defined(__GNUC__) && !defined(__clang__) && defined(__x86_64__)
#include <immintrin.h>
#endif

#include "platform/PremultipliedArithmetic.h"
#include "platform/VectorIsa.h"

namespace platform::rows::detail {

using premultiplied::channel;
using premultiplied::premultiply;

// Each primitive works in two stages over chunks of a row: first the
// un-premultiplied result words, in 32-bit lanes, then their premultiplying,
// in 16-bit lanes, where it costs half as many instructions.
constexpr int kChunk = 64;

// A run whose pixels are all opaque (templates, masks and photos are) skips
// the un-premultiplying, which is the identity there and the one part of the
// work that needs a division per pixel.
template <bool Opaque>
[[gnu::always_inline]] inline uint32_t unpremultiply(uint32_t c, uint32_t a) {
    if constexpr (Opaque)
        return c;
    else
        return premultiplied::unpremultiply(c, a);
}

// The whole pixel, its three colour channels sharing one reciprocal.
template <bool Opaque>
[[gnu::always_inline]] inline uint32_t unpremultiplyPixel(uint32_t p) {
    if constexpr (Opaque) {
        return p;
    } else {
        const uint32_t a = p >> 24, inverse = premultiplied::inverseAlpha(a);
        return (a << 24) | (premultiplied::unpremultiply(channel(p, 16), a, inverse) << 16) |
               (premultiplied::unpremultiply(channel(p, 8), a, inverse) << 8) |
               premultiplied::unpremultiply(channel(p, 0), a, inverse);
    }
}

// Whether all n pixels of the run have alpha 0xFF.
[[gnu::always_inline]] inline bool allOpaque(int n, const uint32_t* run) {
    uint32_t all = 0xFF000000u;
    for (int k = 0; k < n; ++k) all &= run[k];
    return all == 0xFF000000u;
}

// W bytes of 16-bit lanes: W / 8 pixels widened, and their W / 2 bytes. W is
// the register width (32 for AVX2, 64 for AVX-512): the shuffles below stay
// within 128-bit lanes, one instruction each, where a type wider than the
// registers would be split into element-wise code.
template <int W>
struct VectorTypes;
template <>
struct VectorTypes<32> {
    using Bytes = uint8_t __attribute__((vector_size(16)));
    using Words = uint16_t __attribute__((vector_size(32)));
};
template <>
struct VectorTypes<64> {
    using Bytes = uint8_t __attribute__((vector_size(32)));
    using Words = uint16_t __attribute__((vector_size(64)));
};

template <int W>
struct Lanes {
    using Bytes = typename VectorTypes<W>::Bytes;
    using Words = typename VectorTypes<W>::Words;
    static constexpr int kPixels = W / 8;
    static constexpr int kCount = W / 2;

    // Lane i takes lane (i rounded down to its pixel) + byte: a pixel's one
    // channel spread over all four of its lanes.
    // (Filled in place: a vector return value would depend on the ABI.)
    [[gnu::always_inline]] static void spread(Words& v, int byte) {
        for (int i = 0; i < kCount; ++i) v[i] = static_cast<uint16_t>((i & ~3) + byte);
    }
    // Lane i of `v` taken from lane `from[i]`: GCC's variable shuffle, which
    // it turns into one instruction for these constant indices; clang has
    // only the constant-index form, so there it is written out (the fuzz
    // build is the one clang build).
    [[gnu::always_inline]] static void shuffle(Words& out, const Words& v, const Words& from) {
#if defined(__clang__)
        for (int i = 0; i < kCount; ++i) out[i] = v[from[i] & (kCount - 1)];
#else
        out = __builtin_shuffle(v, from);
#endif
    }
    // All ones in the alpha lanes.
    [[gnu::always_inline]] static void alphaLanes(Words& v) {
        for (int i = 0; i < kCount; ++i) v[i] = (i & 3) == 3 ? 0xFFFF : 0;
    }
};

// Holds a narrowed vector in a register before it is stored: GCC would fold
// the narrowing into the store (vpmovwb to memory), which AMD's processors
// run several times slower than the two instructions.
template <typename V>
[[gnu::always_inline]] inline void keepInRegister(V& v) {
#if defined(__GNUC__) && !defined(__clang__) && defined(__x86_64__)
    asm("" : "+v"(v));
#else
    (void)v;
#endif
}

// qPremultiply of n un-premultiplied 0xAARRGGBB words: each channel c
// becomes (t + (t >> 8) + 0x80) >> 8 with t = c · alpha, which stays below
// 2¹⁶, so 16-bit lanes hold it.
template <int W>
[[gnu::always_inline]] inline void premultiplyRun(const uint32_t* __restrict in,
                                                  uint32_t* __restrict out, int n) {
    using L = Lanes<W>;
    using Bytes = typename L::Bytes;
    using Words = typename L::Words;
    int x = 0;
    for (; x + L::kPixels <= n; x += L::kPixels) {
        Bytes bytes;
        std::memcpy(&bytes, in + x, sizeof bytes);
        const Words c = __builtin_convertvector(bytes, Words);
        Words toAlpha, isAlpha;
        L::spread(toAlpha, 3);
        L::alphaLanes(isAlpha);
        Words a;
        L::shuffle(a, c, toAlpha);
        Words t = c * a;
        t = (t + (t >> 8) + 0x80) >> 8;
        t = (t & ~isAlpha) | (a & isAlpha);
        Bytes result = __builtin_convertvector(t, Bytes);
        keepInRegister(result);
        std::memcpy(out + x, &result, sizeof result);
    }
    for (; x < n; ++x) {
        const uint32_t p = in[x], a = p >> 24;
        out[x] = (a << 24) | (premultiply(channel(p, 16), a) << 16) |
                 (premultiply(channel(p, 8), a) << 8) | premultiply(channel(p, 0), a);
    }
}

// Runs stage(from, count, words) over chunks of [0, n), each writing `count`
// un-premultiplied words, and premultiplies them into out.
template <int W, typename Stage>
[[gnu::always_inline]] inline void inChunks(uint32_t* __restrict out, int n, Stage stage) {
    alignas(64) uint32_t words[kChunk];
    for (int x = 0; x < n; x += kChunk) {
        const int count = n - x < kChunk ? n - x : kChunk;
        stage(x, count, words);
        premultiplyRun<W>(words, out + x, count);
    }
}

#if defined(__GNUC__) && !defined(__clang__) && defined(__x86_64__)
// (GCC 12 takes the undefined vectors inside its own AVX-512 intrinsics for
// uninitialised variables, PR 105593.)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
// Qt's reciprocals of sixteen alphas a (premultiplied::inverseAlpha), 0
// where a is 0: the float quotient, truncated. Unlike the scalar one it needs
// no correcting step: 0xFF00FF / a lies at least 1 / a below the next
// integer, which is more than half a float step at its size (a below
// 2^(j+1) puts it below 2^(24-j), where the steps are at most 2^-j), so it
// never rounds up to that integer. The exact tests check every alpha.
VANELLE_TARGET_AVX512 [[gnu::always_inline]] inline __m512i inverseAlpha16(__m512i a) {
    return _mm512_cvttps_epi32(_mm512_maskz_div_ps(
        _mm512_test_epi32_mask(a, a), _mm512_set1_ps(float(0xFF00FF)), _mm512_cvtepi32_ps(a)));
}

// Channel K (byte K) of sixteen pixels un-premultiplied through their
// alphas' reciprocals; 0 where the alpha is 0.
template <int K>
VANELLE_TARGET_AVX512 [[gnu::always_inline]] inline __m512i unpremultipliedChannel(
    __m512i p, __m512i inverse, __mmask16 visible) {
    const __m512i lane = _mm512_set4_epi32(12 * 0x01010101, 8 * 0x01010101, 4 * 0x01010101, 0);
    const __m512i c = _mm512_shuffle_epi8(
        p, _mm512_add_epi8(_mm512_set1_epi32(static_cast<int>(0x80808000u + K)), lane));
    return _mm512_maskz_and_epi32(
        visible,
        _mm512_srli_epi32(
            _mm512_add_epi32(_mm512_mullo_epi32(c, inverse), _mm512_set1_epi32(0x8000)), 16),
        _mm512_set1_epi32(0xFF));
}

// Sixteen whole pixels un-premultiplied as qUnpremultiply does it (their
// colour channels sharing one reciprocal, skipped for a block of opaque
// pixels); a is their alphas, `opaque` and `visible` where a is 0xFF and
// where it is not 0.
VANELLE_TARGET_AVX512 [[gnu::always_inline]] inline __m512i unpremultipliedPixels(
    __m512i p, __m512i a, __mmask16 opaque, __mmask16 visible) {
    if (opaque == 0xFFFF) return p;
    const __m512i inverse = inverseAlpha16(a);
    const __m512i b = unpremultipliedChannel<0>(p, inverse, visible);
    const __m512i g = unpremultipliedChannel<1>(p, inverse, visible);
    const __m512i r = unpremultipliedChannel<2>(p, inverse, visible);
    const __m512i rgb =
        _mm512_ternarylogic_epi32(_mm512_slli_epi32(r, 16), _mm512_slli_epi32(g, 8), b, 0xFE);
    return _mm512_mask_blend_epi32(opaque, _mm512_or_si512(rgb, _mm512_slli_epi32(a, 24)), p);
}
#pragma GCC diagnostic pop
#endif

}  // namespace platform::rows::detail
