#include "platform/BitmapRows.h"

#include <cstring>

#if defined(__GNUC__) && !defined(__clang__) && defined(__x86_64__)
#include <immintrin.h>
#endif

#include "platform/PremultipliedArithmetic.h"
#include "platform/VectorIsa.h"

namespace platform::rows {

using premultiplied::channel;
using premultiplied::premultiply;

namespace {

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

// The application's one use of copyChannel, a template's or mask's colour
// channel (byte F of the pixel: 0 blue, 1 green, 2 red) into the alpha of a
// bitmap filled with one colour, with both opaque: the channel becomes the
// alpha the destination's colour is premultiplied by, all in one pass of
// 16-bit lanes. Each block checks that its pixels are opaque as it goes,
// rather than a pass ahead; at the first that is not, the pass stops and
// returns how many pixels it has done.
template <int W, int F>
[[gnu::always_inline]] inline int opaqueChannelToAlpha(const uint32_t* __restrict s,
                                                       uint32_t* __restrict d, int n) {
    using L = Lanes<W>;
    using Bytes = typename L::Bytes;
    using Words = typename L::Words;
    constexpr uint64_t kAlphas = 0xFF000000FF000000u;
    int x = 0;
    for (; x + L::kPixels <= n; x += L::kPixels) {
        Bytes sourceBytes, destinationBytes;
        std::memcpy(&sourceBytes, s + x, sizeof sourceBytes);
        std::memcpy(&destinationBytes, d + x, sizeof destinationBytes);
        const Bytes both = sourceBytes & destinationBytes;
        uint64_t halves[sizeof(Bytes) / 8];
        std::memcpy(halves, &both, sizeof halves);
        uint64_t all = kAlphas;
        for (const uint64_t h : halves) all &= h;
        if (all != kAlphas) return x;
        Words picked, isAlpha;
        L::spread(picked, F);
        L::alphaLanes(isAlpha);
        Words a;
        L::shuffle(a, __builtin_convertvector(sourceBytes, Words), picked);
        Words t = __builtin_convertvector(destinationBytes, Words) * a;
        t = (t + (t >> 8) + 0x80) >> 8;
        t = (t & ~isAlpha) | (a & isAlpha);
        Bytes result = __builtin_convertvector(t, Bytes);
        keepInRegister(result);
        std::memcpy(d + x, &result, sizeof result);
    }
    return x;
}

// The same with a source that has alpha (eye lashes): its channel is
// un-premultiplied first, in 32-bit lanes, then the words premultiplied.
template <int W, int F>
[[gnu::always_inline]] inline void channelToOpaqueAlpha(const uint32_t* __restrict s,
                                                        uint32_t* __restrict d, int n) {
    inChunks<W>(d, n, [&](int x0, int count, uint32_t* __restrict words) {
        for (int x = 0; x < count; ++x) {
            const uint32_t sp = s[x0 + x];
            const uint32_t v = premultiplied::unpremultiply(channel(sp, 8 * F), sp >> 24);
            words[x] = (v << 24) | (d[x0 + x] & 0x00FFFFFFu);
        }
    });
}

#if defined(__GNUC__) && !defined(__clang__) && defined(__x86_64__)
// A channel (byte F: 0 blue, 1 green, 2 red) of a source with any alpha into
// the alpha of an opaque destination, in 32-bit lanes written out with
// intrinsics: the channel un-premultiplied as qUnpremultiply does it (the
// reciprocal of alpha by a float division, corrected to its floor as
// premultiplied::inverseAlpha does, skipped for a block of opaque source
// pixels), then the destination's colour premultiplied by it in 16-bit
// lanes, red and blue in one register, green and alpha in another. Stops at
// the first block whose destination is not all opaque and returns how many
// pixels it has done.
constexpr int kPrefetchAhead = 1024;  // bytes

// (GCC 12 takes the undefined vectors inside its own AVX-512 intrinsics for
// uninitialised variables, PR 105593.)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
// Sixteen pixels: sp the source's, dp the destination's (all opaque).
template <int F>
VANELLE_TARGET_AVX512 [[gnu::always_inline]] inline __m512i channelToOpaqueAlpha16(__m512i sp,
                                                                                   __m512i dp) {
    const __m512i byte = _mm512_set1_epi32(0xFF), one = _mm512_set1_epi32(1);
    const __m512i lane = _mm512_set4_epi32(12 * 0x01010101, 8 * 0x01010101, 4 * 0x01010101, 0);
    // Byte F of each pixel to its byte 0 (the rest zero); byte 0 of each
    // pixel to its bytes 0 and 2, for both 16-bit lanes.
    const __m512i channelIndex =
        _mm512_add_epi8(_mm512_set1_epi32(static_cast<int>(0x80808000u + F)), lane);
    const __m512i spreadIndex =
        _mm512_add_epi8(_mm512_set1_epi32(static_cast<int>(0x80008000u)), lane);
    const __m512i a = _mm512_srli_epi32(sp, 24);
    const __m512i c = _mm512_shuffle_epi8(sp, channelIndex);
    const __mmask16 opaque = _mm512_cmpeq_epi32_mask(a, byte);
    // A clear source block (the parts of a template around its shape) makes
    // every pixel 0, whatever the colour.
    if (!_mm512_test_epi32_mask(a, a)) return _mm512_setzero_si512();
    __m512i v = c;
    if (opaque != 0xFFFF) {
        const __m512i divisor = _mm512_max_epu32(a, one);
        const __m512i q = _mm512_cvttps_epi32(
            _mm512_div_ps(_mm512_set1_ps(float(0xFF00FF)), _mm512_cvtepi32_ps(divisor)));
        const __mmask16 over =
            _mm512_cmpgt_epu32_mask(_mm512_mullo_epi32(q, divisor), _mm512_set1_epi32(0xFF00FF));
        const __m512i inverse = _mm512_mask_sub_epi32(q, over, q, one);
        // Alpha 0 has the reciprocal 0 (the value 0); the mask repeats
        // qRgba's truncation of a channel beyond its alpha.
        const __m512i u = _mm512_maskz_and_epi32(
            _mm512_test_epi32_mask(a, a),
            _mm512_srli_epi32(
                _mm512_add_epi32(_mm512_mullo_epi32(c, inverse), _mm512_set1_epi32(0x8000)), 16),
            byte);
        v = _mm512_mask_blend_epi32(opaque, u, c);
    }
    // Each 16-bit lane t = channel · v becomes (t + (t >> 8) + 0x80) >> 8;
    // the destination's alpha 0xFF gives v itself. The green and alpha sums
    // keep their results in their high bytes, where they belong.
    const __m512i rounding = _mm512_set1_epi16(0x80);
    const __m512i both = _mm512_shuffle_epi8(v, spreadIndex);
    __m512i rb = _mm512_mullo_epi16(_mm512_and_si512(dp, _mm512_set1_epi32(0x00FF00FF)), both);
    __m512i ga = _mm512_mullo_epi16(_mm512_srli_epi16(dp, 8), both);
    rb = _mm512_add_epi16(_mm512_add_epi16(rb, _mm512_srli_epi16(rb, 8)), rounding);
    ga = _mm512_add_epi16(_mm512_add_epi16(ga, _mm512_srli_epi16(ga, 8)), rounding);
    // rb >> 8 | (ga & 0xFF00) in each 16-bit lane.
    return _mm512_ternarylogic_epi32(_mm512_srli_epi16(rb, 8), ga, _mm512_set1_epi16(-0x100), 0xF8);
}

template <int F>
VANELLE_TARGET_AVX512 int channelToOpaqueAlphaAvx512(const uint32_t* s, uint32_t* d, int n) {
    const __m512i alphaBits = _mm512_set1_epi32(-0x1000000);
    int x = 0;
    for (; x + 16 <= n; x += 16) {
        // Whole pictures outgrow the core's cache: their rows are fetched a
        // few blocks ahead, as the processor does not for two streams at once.
        _mm_prefetch(reinterpret_cast<const char*>(s + x) + kPrefetchAhead, _MM_HINT_T0);
        _mm_prefetch(reinterpret_cast<const char*>(d + x) + kPrefetchAhead, _MM_HINT_T0);
        const __m512i dp = _mm512_loadu_si512(d + x);
        if (_mm512_cmplt_epu32_mask(dp, alphaBits)) return x;  // a destination pixel not opaque
        _mm512_storeu_si512(d + x, channelToOpaqueAlpha16<F>(_mm512_loadu_si512(s + x), dp));
    }
    if (x < n) {  // the row's last few pixels, the lanes beyond it masked off
        const auto lanes = static_cast<__mmask16>((1u << (n - x)) - 1);
        const __m512i dp = _mm512_maskz_loadu_epi32(lanes, d + x);
        if (_mm512_mask_cmplt_epu32_mask(lanes, dp, alphaBits)) return x;
        _mm512_mask_storeu_epi32(
            d + x, lanes, channelToOpaqueAlpha16<F>(_mm512_maskz_loadu_epi32(lanes, s + x), dp));
        x = n;
    }
    return x;
}
#pragma GCC diagnostic pop

// The same in AVX2's eight lanes.
template <int F>
VANELLE_TARGET_AVX2 int channelToOpaqueAlphaAvx2(const uint32_t* s, uint32_t* d, int n) {
    const __m256i byte = _mm256_set1_epi32(0xFF), alphaBits = _mm256_set1_epi32(-0x1000000);
    const __m256i one = _mm256_set1_epi32(1), numerator = _mm256_set1_epi32(0xFF00FF);
    const __m256 numeratorF = _mm256_set1_ps(float(0xFF00FF));
    const __m256i half = _mm256_set1_epi32(0x8000), evenBytes = _mm256_set1_epi32(0x00FF00FF);
    const __m256i rounding = _mm256_set1_epi16(0x80), highBytes = _mm256_set1_epi16(-0x100);
    const __m256i zero = _mm256_setzero_si256();
    const __m256i lane = _mm256_set_epi32(12 * 0x01010101, 8 * 0x01010101, 4 * 0x01010101, 0,
                                          12 * 0x01010101, 8 * 0x01010101, 4 * 0x01010101, 0);
    const __m256i channelIndex =
        _mm256_add_epi8(_mm256_set1_epi32(static_cast<int>(0x80808000u + F)), lane);
    const __m256i spreadIndex =
        _mm256_add_epi8(_mm256_set1_epi32(static_cast<int>(0x80008000u)), lane);
    int x = 0;
    for (; x + 8 <= n; x += 8) {
        const __m256i dp = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(d + x));
        const __m256i dAlpha = _mm256_cmpeq_epi32(_mm256_and_si256(dp, alphaBits), alphaBits);
        if (_mm256_movemask_epi8(dAlpha) != -1) break;
        const __m256i sp = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + x));
        const __m256i a = _mm256_srli_epi32(sp, 24);
        const __m256i c = _mm256_shuffle_epi8(sp, channelIndex);
        const __m256i opaque = _mm256_cmpeq_epi32(a, byte);
        __m256i v = c;
        if (_mm256_movemask_epi8(opaque) != -1) {
            const __m256i divisor = _mm256_max_epu32(a, one);
            const __m256i q =
                _mm256_cvttps_epi32(_mm256_div_ps(numeratorF, _mm256_cvtepi32_ps(divisor)));
            // q · divisor stays below 2³¹: a signed comparison serves.
            const __m256i over = _mm256_cmpgt_epi32(_mm256_mullo_epi32(q, divisor), numerator);
            const __m256i inverse = _mm256_add_epi32(q, over);
            const __m256i u = _mm256_andnot_si256(
                _mm256_cmpeq_epi32(a, zero),
                _mm256_and_si256(
                    _mm256_srli_epi32(_mm256_add_epi32(_mm256_mullo_epi32(c, inverse), half), 16),
                    byte));
            v = _mm256_blendv_epi8(u, c, opaque);
        }
        const __m256i both = _mm256_shuffle_epi8(v, spreadIndex);
        __m256i rb = _mm256_mullo_epi16(_mm256_and_si256(dp, evenBytes), both);
        __m256i ga = _mm256_mullo_epi16(_mm256_srli_epi16(dp, 8), both);
        rb = _mm256_add_epi16(_mm256_add_epi16(rb, _mm256_srli_epi16(rb, 8)), rounding);
        ga = _mm256_add_epi16(_mm256_add_epi16(ga, _mm256_srli_epi16(ga, 8)), rounding);
        _mm256_storeu_si256(
            reinterpret_cast<__m256i*>(d + x),
            _mm256_or_si256(_mm256_srli_epi16(rb, 8), _mm256_and_si256(ga, highBytes)));
    }
    return x;
}
#endif

// The vector kernel for a channel into an opaque destination's alpha, if
// the instruction set has one: returns how many pixels it has done.
using ChannelToAlphaRun = int (*)(const uint32_t* s, uint32_t* d, int n);

struct ChannelSelect {
    uint32_t fromAlpha;  // all ones when the alpha is copied
    int from;
    uint32_t toA, toR, toG, toB;  // all ones for the channel written
};

// S and D: whether the source and destination runs are all opaque.
template <int W, bool S, bool D>
[[gnu::always_inline]] inline void copyChannelLoop(const uint32_t* __restrict s,
                                                   uint32_t* __restrict d, int n,
                                                   const ChannelSelect c) {
    inChunks<W>(d, n, [&](int x0, int count, uint32_t* __restrict words) {
        for (int x = 0; x < count; ++x) {
            const uint32_t sp = s[x0 + x], dp = unpremultiplyPixel<D>(d[x0 + x]);
            const uint32_t sa = sp >> 24;
            // Both read, then one picked: a load under a condition stops the
            // vectoriser.
            const uint32_t picked = unpremultiply<S>(channel(sp, c.from), sa);
            const uint32_t v = (sa & c.fromAlpha) | (picked & ~c.fromAlpha);
            const uint32_t a = (v & c.toA) | ((dp >> 24) & ~c.toA);
            const uint32_t r = (v & c.toR) | (channel(dp, 16) & ~c.toR);
            const uint32_t g = (v & c.toG) | (channel(dp, 8) & ~c.toG);
            const uint32_t b = (v & c.toB) | (channel(dp, 0) & ~c.toB);
            words[x] = (a << 24) | (r << 16) | (g << 8) | b;
        }
    });
}

struct ThresholdMasks {
    uint32_t mask, limit, color, useLess, useEqual, invert, copy, asOpaque;
};

template <bool O>
[[gnu::always_inline]] inline int thresholdLoop(const uint32_t* __restrict s,
                                                uint32_t* __restrict d, int n,
                                                const ThresholdMasks t) {
    int passed = 0;
    for (int x = 0; x < n; ++x) {
        const uint32_t sp = s[x];
        const uint32_t value = unpremultiplyPixel<O>(sp);
        const uint32_t masked = value & t.mask;
        const uint32_t less = masked < t.limit ? ~0u : 0u;
        const uint32_t equal = masked == t.limit ? ~0u : 0u;
        const uint32_t pass = ((less & t.useLess) | (equal & t.useEqual)) ^ t.invert;
        const uint32_t source = (sp & ~t.asOpaque) | ((value | 0xFF000000u) & t.asOpaque);
        const uint32_t failed = (source & t.copy) | (d[x] & ~t.copy);
        d[x] = (t.color & pass) | (failed & ~pass);
        passed += static_cast<int>(pass & 1u);
    }
    return passed;
}

// Each un-premultiplied word's channels through the tables.
using LookupRun = void (*)(const uint32_t* words, uint32_t* out, int n, const ChannelTables& t);

void lookUpEach(const uint32_t* words, uint32_t* out, int n, const ChannelTables& t) {
    for (int x = 0; x < n; ++x) {
        const uint32_t p = words[x], a = p >> 24;
        out[x] = ((t.alpha ? t.alpha[a] : a) << 24) | (t.red[channel(p, 16)] << 16) |
                 (t.green[channel(p, 8)] << 8) | t.blue[channel(p, 0)];
    }
}

#if defined(__GNUC__) && !defined(__clang__) && defined(__x86_64__)
// The same with AVX2's gathers, written out: GCC's vectoriser does not emit
// them under the generic tuning of this build, and its element-by-element
// stand-in costs three times as much.
VANELLE_TARGET_AVX2 void gatherEach(const uint32_t* words, uint32_t* out, int n,
                                    const ChannelTables& t) {
    const __m256i byte = _mm256_set1_epi32(0xFF);
    int x = 0;
    for (; x + 8 <= n; x += 8) {
        const __m256i p = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(words + x));
        __m256i a = _mm256_srli_epi32(p, 24);
        if (t.alpha) a = _mm256_i32gather_epi32(reinterpret_cast<const int*>(t.alpha), a, 4);
        const __m256i r =
            _mm256_i32gather_epi32(reinterpret_cast<const int*>(t.red),
                                   _mm256_and_si256(_mm256_srli_epi32(p, 16), byte), 4);
        const __m256i g =
            _mm256_i32gather_epi32(reinterpret_cast<const int*>(t.green),
                                   _mm256_and_si256(_mm256_srli_epi32(p, 8), byte), 4);
        const __m256i b = _mm256_i32gather_epi32(reinterpret_cast<const int*>(t.blue),
                                                 _mm256_and_si256(p, byte), 4);
        const __m256i result =
            _mm256_or_si256(_mm256_or_si256(_mm256_slli_epi32(a, 24), _mm256_slli_epi32(r, 16)),
                            _mm256_or_si256(_mm256_slli_epi32(g, 8), b));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + x), result);
    }
    lookUpEach(words + x, out + x, n - x, t);
}
#endif

template <int W, bool O>
[[gnu::always_inline]] inline void mapChannelsLoop(uint32_t* __restrict px, int n,
                                                   const ChannelTables& t, LookupRun lookUp) {
    const uint32_t keepClear = t.keepClear ? ~0u : 0u;
    for (int x0 = 0; x0 < n; x0 += kChunk) {
        const int count = n - x0 < kChunk ? n - x0 : kChunk;
        uint32_t* __restrict p0 = px + x0;
        alignas(64) uint32_t words[kChunk], looked[kChunk], mapped[kChunk];
        for (int x = 0; x < count; ++x) words[x] = unpremultiplyPixel<O>(p0[x]);
        lookUp(words, looked, count, t);
        premultiplyRun<W>(looked, mapped, count);
        for (int x = 0; x < count; ++x) {
            const uint32_t keep = (p0[x] >> 24) == 0 ? keepClear : 0u;
            p0[x] = (p0[x] & keep) | (mapped[x] & ~keep);
        }
    }
}

template <int W>
[[gnu::always_inline]] inline void copyChannelImpl(const uint32_t* __restrict s,
                                                   uint32_t* __restrict d, int n, int fromShift,
                                                   int toShift, const ChannelToAlphaRun* kernels) {
    // Selects rather than branches: one loop body for every pair of channels.
    const ChannelSelect c{fromShift == 24 ? ~0u : 0u, fromShift == 24 ? 16 : fromShift,
                          toShift == 24 ? ~0u : 0u,   toShift == 16 ? ~0u : 0u,
                          toShift == 8 ? ~0u : 0u,    toShift == 0 ? ~0u : 0u};
    if (toShift == 24 && fromShift != 24 && kernels) {
        const int done = kernels[fromShift / 8](s, d, n);
        s += done, d += done, n -= done;
        if (n == 0) return;
    }
    if (toShift == 24 && fromShift != 24) {
        const int f = fromShift / 8;
        const int done = f == 2   ? opaqueChannelToAlpha<W, 2>(s, d, n)
                         : f == 1 ? opaqueChannelToAlpha<W, 1>(s, d, n)
                                  : opaqueChannelToAlpha<W, 0>(s, d, n);
        s += done, d += done, n -= done;
        if (n == 0) return;
    }
    const bool sourceOpaque = allOpaque(n, s), destinationOpaque = allOpaque(n, d);
    if (destinationOpaque && toShift == 24 && fromShift != 24) {
        const int f = fromShift / 8;
        f == 2   ? channelToOpaqueAlpha<W, 2>(s, d, n)
        : f == 1 ? channelToOpaqueAlpha<W, 1>(s, d, n)
                 : channelToOpaqueAlpha<W, 0>(s, d, n);
    } else if (sourceOpaque && destinationOpaque)
        copyChannelLoop<W, true, true>(s, d, n, c);
    else if (sourceOpaque)
        copyChannelLoop<W, true, false>(s, d, n, c);
    else if (destinationOpaque)
        copyChannelLoop<W, false, true>(s, d, n, c);
    else
        copyChannelLoop<W, false, false>(s, d, n, c);
}

[[gnu::always_inline]] inline int thresholdImpl(const uint32_t* __restrict s,
                                                uint32_t* __restrict d, int n,
                                                const ThresholdTest& test) {
    const ThresholdMasks t{test.mask,
                           test.limit,
                           test.color,
                           test.less ? ~0u : 0u,
                           test.equal ? ~0u : 0u,
                           test.invert ? ~0u : 0u,
                           test.copySource ? ~0u : 0u,
                           test.sourceAsOpaque ? ~0u : 0u};
    return allOpaque(n, s) ? thresholdLoop<true>(s, d, n, t) : thresholdLoop<false>(s, d, n, t);
}

template <int W>
[[gnu::always_inline]] inline void recolorImpl(uint32_t* __restrict px, int n, uint32_t rgb) {
    inChunks<W>(px, n, [&](int x0, int count, uint32_t* __restrict words) {
        for (int x = 0; x < count; ++x) words[x] = (px[x0 + x] & 0xFF000000u) | rgb;
    });
}

template <int W>
[[gnu::always_inline]] inline void mapChannelsImpl(uint32_t* __restrict px, int n,
                                                   const ChannelTables& t, LookupRun lookUp) {
    if (allOpaque(n, px))
        mapChannelsLoop<W, true>(px, n, t, lookUp);
    else
        mapChannelsLoop<W, false>(px, n, t, lookUp);
}

#if defined(__GNUC__) && !defined(__clang__) && defined(__x86_64__)
VANELLE_TARGET_AVX512 int thresholdVectors(const uint32_t* s, uint32_t* d, int n,
                                           const ThresholdTest& test);
#define VANELLE_THRESHOLD_AVX512 thresholdVectors
#else
#define VANELLE_THRESHOLD_AVX512 thresholdImpl
#endif

// One compiled form of each loop per instruction set (the loops themselves
// are the templates above, inlined into each), and the pick at run time.
#define VANELLE_ROW_FORMS(ATTRIBUTE, SUFFIX, W, KERNELS, THRESHOLD)                               \
    ATTRIBUTE void copyChannel##SUFFIX(const uint32_t* s, uint32_t* d, int n, int from, int to) { \
        copyChannelImpl<W>(s, d, n, from, to, KERNELS);                                           \
    }                                                                                             \
    ATTRIBUTE int threshold##SUFFIX(const uint32_t* s, uint32_t* d, int n,                        \
                                    const ThresholdTest& test) {                                  \
        return THRESHOLD(s, d, n, test);                                                          \
    }                                                                                             \
    ATTRIBUTE void recolor##SUFFIX(uint32_t* px, int n, uint32_t rgb) {                           \
        recolorImpl<W>(px, n, rgb);                                                               \
    }

#if defined(__GNUC__) && !defined(__clang__) && defined(__x86_64__)
constexpr ChannelToAlphaRun kAvx2Kernels[] = {
    channelToOpaqueAlphaAvx2<0>, channelToOpaqueAlphaAvx2<1>, channelToOpaqueAlphaAvx2<2>};
constexpr ChannelToAlphaRun kAvx512Kernels[] = {
    channelToOpaqueAlphaAvx512<0>, channelToOpaqueAlphaAvx512<1>, channelToOpaqueAlphaAvx512<2>};
#else
constexpr const ChannelToAlphaRun* kAvx2Kernels = nullptr;
constexpr const ChannelToAlphaRun* kAvx512Kernels = nullptr;
#endif

VANELLE_ROW_FORMS(, Baseline, 32, nullptr, thresholdImpl)
VANELLE_ROW_FORMS(VANELLE_TARGET_AVX2, Avx2, 32, kAvx2Kernels, thresholdImpl)
VANELLE_ROW_FORMS(VANELLE_TARGET_AVX512, Avx512, 64, kAvx512Kernels, VANELLE_THRESHOLD_AVX512)

void mapChannelsBaseline(uint32_t* px, int n, const ChannelTables& t) {
    mapChannelsImpl<32>(px, n, t, lookUpEach);
}
#if defined(__GNUC__) && !defined(__clang__) && defined(__x86_64__)
VANELLE_TARGET_AVX2 void mapChannelsAvx2(uint32_t* px, int n, const ChannelTables& t) {
    mapChannelsImpl<32>(px, n, t, gatherEach);
}
// The tables as bytes in vector registers, looked up 64 channels at a time
// by AVX-512 VBMI's two-register byte permutes (which only some AVX-512
// processors have): no gathers, and the whole of each pixel's work in
// registers.
#define VANELLE_TARGET_AVX512_VBMI __attribute__((target("arch=x86-64-v4,avx512vbmi")))
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"  // as above
#pragma GCC diagnostic ignored "-Wuninitialized"
struct ByteTable {
    __m512i quarter[4];  // entries 0–63, 64–127, 128–191, 192–255
};
VANELLE_TARGET_AVX512_VBMI [[gnu::always_inline]] inline void loadTable(ByteTable& t,
                                                                        const uint32_t* table) {
    alignas(64) uint8_t bytes[256];
    for (int i = 0; i < 256; i += 16)
        _mm_store_si128(reinterpret_cast<__m128i*>(bytes + i),
                        _mm512_cvtepi32_epi8(_mm512_loadu_si512(table + i)));
    for (int q = 0; q < 4; ++q) t.quarter[q] = _mm512_load_si512(bytes + 64 * q);
}
VANELLE_TARGET_AVX512_VBMI [[gnu::always_inline]] inline __m512i lookUp(const ByteTable& t,
                                                                        __m512i index) {
    const __m512i low = _mm512_permutex2var_epi8(t.quarter[0], index, t.quarter[1]);
    const __m512i high = _mm512_permutex2var_epi8(t.quarter[2], index, t.quarter[3]);
    return _mm512_mask_blend_epi8(_mm512_movepi8_mask(index), low, high);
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
    const __m512i one = _mm512_set1_epi32(1);
    const __m512i divisor = _mm512_max_epu32(a, one);
    const __m512i q = _mm512_cvttps_epi32(
        _mm512_div_ps(_mm512_set1_ps(float(0xFF00FF)), _mm512_cvtepi32_ps(divisor)));
    const __mmask16 over =
        _mm512_cmpgt_epu32_mask(_mm512_mullo_epi32(q, divisor), _mm512_set1_epi32(0xFF00FF));
    const __m512i inverse = _mm512_mask_sub_epi32(q, over, q, one);
    const __m512i b = unpremultipliedChannel<0>(p, inverse, visible);
    const __m512i g = unpremultipliedChannel<1>(p, inverse, visible);
    const __m512i r = unpremultipliedChannel<2>(p, inverse, visible);
    const __m512i rgb =
        _mm512_ternarylogic_epi32(_mm512_slli_epi32(r, 16), _mm512_slli_epi32(g, 8), b, 0xFE);
    return _mm512_mask_blend_epi32(opaque, _mm512_or_si512(rgb, _mm512_slli_epi32(a, 24)), p);
}

// Sixteen pixels through the tables: un-premultiplied as
// channelToOpaqueAlpha16 does it, looked up, premultiplied again by the
// (looked-up) alpha.
template <bool AlphaTable>
VANELLE_TARGET_AVX512_VBMI [[gnu::always_inline]] inline __m512i mapChannels16(
    __m512i p, const ByteTable& red, const ByteTable& green, const ByteTable& blue,
    const ByteTable& alpha, bool keepClear) {
    const __m512i lane = _mm512_set4_epi32(12 * 0x01010101, 8 * 0x01010101, 4 * 0x01010101, 0);
    const __m512i a = _mm512_srli_epi32(p, 24);
    const __mmask16 opaque = _mm512_cmpeq_epi32_mask(a, _mm512_set1_epi32(0xFF));
    const __mmask16 visible = _mm512_test_epi32_mask(a, a);
    const __m512i words = unpremultipliedPixels(p, a, opaque, visible);
    // Each byte looked up in its channel's table; the masks pick bytes 0, 1,
    // 2, 3 of every pixel.
    __m512i mapped =
        _mm512_mask_blend_epi8(0x2222222222222222u, lookUp(blue, words), lookUp(green, words));
    mapped = _mm512_mask_blend_epi8(0x4444444444444444u, mapped, lookUp(red, words));
    mapped = _mm512_mask_blend_epi8(0x8888888888888888u, mapped,
                                    AlphaTable ? lookUp(alpha, words) : words);
    // Premultiplied by the new alpha in 16-bit lanes, as
    // channelToOpaqueAlpha16 does: the alpha lane multiplied by 0xFF gives
    // the alpha itself.
    const __m512i rounding = _mm512_set1_epi16(0x80);
    const __m512i both = _mm512_shuffle_epi8(
        mapped, _mm512_add_epi8(_mm512_set1_epi32(static_cast<int>(0x80038003u)), lane));
    __m512i rb = _mm512_mullo_epi16(_mm512_and_si512(mapped, _mm512_set1_epi32(0x00FF00FF)), both);
    __m512i ga = _mm512_mullo_epi16(
        _mm512_or_si512(_mm512_srli_epi16(mapped, 8), _mm512_set1_epi32(0x00FF0000)), both);
    rb = _mm512_add_epi16(_mm512_add_epi16(rb, _mm512_srli_epi16(rb, 8)), rounding);
    ga = _mm512_add_epi16(_mm512_add_epi16(ga, _mm512_srli_epi16(ga, 8)), rounding);
    const __m512i out =
        _mm512_ternarylogic_epi32(_mm512_srli_epi16(rb, 8), ga, _mm512_set1_epi16(-0x100), 0xF8);
    // Pixels of alpha 0 kept as they were when asked.
    return keepClear ? _mm512_mask_blend_epi32(visible, p, out) : out;
}

template <bool AlphaTable>
VANELLE_TARGET_AVX512_VBMI void mapChannelsVbmi(uint32_t* px, int n, const ChannelTables& t) {
    ByteTable red, green, blue, alpha;
    loadTable(red, t.red);
    loadTable(green, t.green);
    loadTable(blue, t.blue);
    if (AlphaTable) loadTable(alpha, t.alpha);
    int x = 0;
    for (; x + 16 <= n; x += 16)
        _mm512_storeu_si512(px + x, mapChannels16<AlphaTable>(_mm512_loadu_si512(px + x), red,
                                                              green, blue, alpha, t.keepClear));
    if (x < n) {
        const auto lanes = static_cast<__mmask16>((1u << (n - x)) - 1);
        _mm512_mask_storeu_epi32(px + x, lanes,
                                 mapChannels16<AlphaTable>(_mm512_maskz_loadu_epi32(lanes, px + x),
                                                           red, green, blue, alpha, t.keepClear));
    }
}

// threshold() on sixteen pixels at a time: the source un-premultiplied
// (whole pixels, as the mask may take any channel), compared, and the
// colour written where it passes; where it fails the destination is left
// as it is (a masked store) or takes the source pixel.
VANELLE_TARGET_AVX512 int thresholdVectors(const uint32_t* s, uint32_t* d, int n,
                                           const ThresholdTest& test) {
    const __m512i mask = _mm512_set1_epi32(static_cast<int>(test.mask));
    const __m512i limit = _mm512_set1_epi32(static_cast<int>(test.limit));
    const __m512i color = _mm512_set1_epi32(static_cast<int>(test.color));
    const __m512i alphaBits = _mm512_set1_epi32(-0x1000000);
    const __mmask16 useLess = test.less ? 0xFFFF : 0, useEqual = test.equal ? 0xFFFF : 0;
    const __mmask16 invert = test.invert ? 0xFFFF : 0;
    int passed = 0;
    for (int x = 0; x < n; x += 16) {
        const auto lanes = static_cast<__mmask16>(n - x >= 16 ? 0xFFFFu : (1u << (n - x)) - 1);
        const __m512i sp = _mm512_maskz_loadu_epi32(lanes, s + x);
        const __m512i a = _mm512_srli_epi32(sp, 24);
        const __m512i value =
            unpremultipliedPixels(sp, a, _mm512_cmpeq_epi32_mask(a, _mm512_set1_epi32(0xFF)),
                                  _mm512_test_epi32_mask(a, a));
        const __m512i masked = _mm512_and_si512(value, mask);
        const __mmask16 pass =
            static_cast<__mmask16>((((_mm512_cmplt_epu32_mask(masked, limit) & useLess) |
                                     (_mm512_cmpeq_epi32_mask(masked, limit) & useEqual)) ^
                                    invert) &
                                   lanes);
        passed += __builtin_popcount(pass);
        if (test.copySource) {
            const __m512i source = test.sourceAsOpaque ? _mm512_or_si512(value, alphaBits) : sp;
            _mm512_mask_storeu_epi32(d + x, lanes, _mm512_mask_blend_epi32(pass, source, color));
        } else {
            _mm512_mask_storeu_epi32(d + x, pass, color);
        }
    }
    return passed;
}
#pragma GCC diagnostic pop

bool hasVbmi() {
    static const bool vbmi = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx512vbmi");
    }();
    return vbmi;
}

VANELLE_TARGET_AVX512 void mapChannelsAvx512(uint32_t* px, int n, const ChannelTables& t) {
    if (hasVbmi())
        return t.alpha ? mapChannelsVbmi<true>(px, n, t) : mapChannelsVbmi<false>(px, n, t);
    mapChannelsImpl<64>(px, n, t, gatherEach);
}
#else
void mapChannelsAvx2(uint32_t* px, int n, const ChannelTables& t) {
    mapChannelsImpl<32>(px, n, t, lookUpEach);
}
void mapChannelsAvx512(uint32_t* px, int n, const ChannelTables& t) {
    mapChannelsImpl<32>(px, n, t, lookUpEach);
}
#endif

}  // namespace

void copyChannel(const uint32_t* s, uint32_t* d, int n, int fromShift, int toShift) {
    switch (vectorIsa()) {
        case VectorIsa::Avx512:
            return copyChannelAvx512(s, d, n, fromShift, toShift);
        case VectorIsa::Avx2:
            return copyChannelAvx2(s, d, n, fromShift, toShift);
        case VectorIsa::Baseline:
            break;
    }
    copyChannelBaseline(s, d, n, fromShift, toShift);
}

int threshold(const uint32_t* s, uint32_t* d, int n, const ThresholdTest& test) {
    switch (vectorIsa()) {
        case VectorIsa::Avx512:
            return thresholdAvx512(s, d, n, test);
        case VectorIsa::Avx2:
            return thresholdAvx2(s, d, n, test);
        case VectorIsa::Baseline:
            break;
    }
    return thresholdBaseline(s, d, n, test);
}

void recolor(uint32_t* px, int n, uint32_t rgb) {
    switch (vectorIsa()) {
        case VectorIsa::Avx512:
            return recolorAvx512(px, n, rgb);
        case VectorIsa::Avx2:
            return recolorAvx2(px, n, rgb);
        case VectorIsa::Baseline:
            break;
    }
    recolorBaseline(px, n, rgb);
}

void mapChannels(uint32_t* px, int n, const ChannelTables& t) {
    switch (vectorIsa()) {
        case VectorIsa::Avx512:
            return mapChannelsAvx512(px, n, t);
        case VectorIsa::Avx2:
            return mapChannelsAvx2(px, n, t);
        case VectorIsa::Baseline:
            break;
    }
    mapChannelsBaseline(px, n, t);
}

}  // namespace platform::rows
