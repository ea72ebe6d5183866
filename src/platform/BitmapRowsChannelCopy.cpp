// The row loops of copyChannel() (one channel of each source pixel into one
// channel of the destination pixel, both read un-premultiplied) and of
// colorByChannel(), which is a channel copied into the alpha of one opaque
// colour, with kernels of their own for that case, the application's.
#include "platform/BitmapRows.h"
#include "platform/BitmapRowsKernels.h"

namespace platform::rows {

namespace {

using namespace detail;

// The application's use of copyChannel, a mask's colour channel (byte F of
// the pixel: 0 blue, 1 green, 2 red) into the alpha of a picture (the hair),
// with both opaque: the channel becomes the alpha the destination's colour
// is premultiplied by, all in one pass of 16-bit lanes. Each block checks that its pixels are
// opaque as it goes, rather than a pass ahead; at the first that is not, the pass stops and returns
// how many pixels it has done.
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

// The same with a source that has alpha: its channel is un-premultiplied
// first, in 32-bit lanes, then the words premultiplied.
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
// reciprocal of alpha by a float division, skipped for a block of opaque
// source pixels), then the destination's colour premultiplied by it in 16-bit
// lanes, red and blue in one register, green and alpha in another. The same
// pieces colour a bitmap by a channel, the destination then being one colour
// held in a register.
constexpr int kPrefetchAhead = 1024;  // bytes

// (GCC PR 105593, as in the kernels.)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
// The constants of the sixteen-pixel steps below, made once ahead of a
// loop: GCC would make those of a step under a condition anew in every turn.
struct Steps16 {
    __m512i channelIndex;  // byte F of each pixel to its byte 0, the rest zero
    __m512i spreadIndex;   // byte 0 of each pixel to its bytes 0 and 2
    __m512i opaque, half, evenBytes, rounding, highBytes;
    __m512 numerator;
};
template <int F>
VANELLE_TARGET_AVX512 [[gnu::always_inline]] inline Steps16 steps16() {
    const __m512i lane = _mm512_set4_epi32(12 * 0x01010101, 8 * 0x01010101, 4 * 0x01010101, 0);
    return {_mm512_add_epi8(_mm512_set1_epi32(static_cast<int>(0x80808000u + F)), lane),
            _mm512_add_epi8(_mm512_set1_epi32(static_cast<int>(0x80008000u)), lane),
            _mm512_set1_epi32(0xFF),
            _mm512_set1_epi32(0x8000),
            _mm512_set1_epi32(0x00FF00FF),
            _mm512_set1_epi16(0x80),
            _mm512_set1_epi16(-0x100),
            _mm512_set1_ps(float(0xFF00FF))};
}

// Channel F of sixteen pixels as qUnpremultiply reads it, in the low byte of
// each 32-bit lane, the bytes above it left as they come (F = 3: the alpha,
// which it keeps). The low byte alone repeats qRgba's truncation of a
// channel beyond its alpha.
template <int F>
VANELLE_TARGET_AVX512 [[gnu::always_inline]] inline __m512i straightChannel16(const Steps16& k,
                                                                              __m512i sp) {
    const __m512i a = _mm512_srli_epi32(sp, 24);
    if constexpr (F == 3) {
        return a;
    } else {
        const __m512i c = _mm512_shuffle_epi8(sp, k.channelIndex);
        // An opaque block is its own straight value (which the reciprocal,
        // exact at alpha 0xFF, would give too, at a division's cost).
        if (!_mm512_cmpneq_epi32_mask(a, k.opaque)) return c;
        // Qt's reciprocal of alpha (inverseAlpha16), 0 for alpha 0, which
        // so reads 0.
        const __m512i inverse = _mm512_cvttps_epi32(
            _mm512_maskz_div_ps(_mm512_test_epi32_mask(a, a), k.numerator, _mm512_cvtepi32_ps(a)));
        return _mm512_srli_epi32(_mm512_add_epi32(_mm512_mullo_epi32(c, inverse), k.half), 16);
    }
}

// Sixteen opaque pixels at the alphas v (low byte of each 32-bit lane),
// premultiplied as qPremultiply does it; rb and ga are the pixels' red and
// blue, and green and alpha, each in the low byte of a 16-bit lane. Each
// 16-bit lane t = channel · v becomes (t + (t >> 8) + 0x80) >> 8; the alpha
// 0xFF gives v itself.
VANELLE_TARGET_AVX512 [[gnu::always_inline]] inline __m512i opaqueAtAlpha16(const Steps16& k,
                                                                            __m512i rb, __m512i ga,
                                                                            __m512i v) {
    const __m512i both = _mm512_shuffle_epi8(v, k.spreadIndex);
    rb = _mm512_mullo_epi16(rb, both);
    ga = _mm512_mullo_epi16(ga, both);
    rb = _mm512_add_epi16(_mm512_add_epi16(rb, _mm512_srli_epi16(rb, 8)), k.rounding);
    ga = _mm512_add_epi16(_mm512_add_epi16(ga, _mm512_srli_epi16(ga, 8)), k.rounding);
    // rb >> 8 | (ga & 0xFF00) in each 16-bit lane: the green and alpha sums
    // keep their results in their high bytes, where they belong.
    return _mm512_ternarylogic_epi32(_mm512_srli_epi16(rb, 8), ga, k.highBytes, 0xF8);
}

// Sixteen pixels: sp the source's, rb and ga those of the destination's
// (all opaque), as opaqueAtAlpha16 takes them.
template <int F>
VANELLE_TARGET_AVX512 [[gnu::always_inline]] inline __m512i channelToOpaqueAlpha16(const Steps16& k,
                                                                                   __m512i sp,
                                                                                   __m512i rb,
                                                                                   __m512i ga) {
    // A clear source block (the parts of a template around its shape) makes
    // every pixel 0, whatever the colour.
    const __m512i a = _mm512_srli_epi32(sp, 24);
    if (!_mm512_test_epi32_mask(a, a)) return _mm512_setzero_si512();
    return opaqueAtAlpha16(k, rb, ga, straightChannel16<F>(k, sp));
}

// Stops at the first block whose destination is not all opaque and returns
// how many pixels it has done.
template <int F>
VANELLE_TARGET_AVX512 int channelToOpaqueAlphaAvx512(const uint32_t* s, uint32_t* d, int n) {
    const Steps16 k = steps16<F>();
    const __m512i alphaBits = _mm512_set1_epi32(-0x1000000);
    auto step = [&](__m512i sp, __m512i dp) VANELLE_TARGET_AVX512 {
        return channelToOpaqueAlpha16<F>(k, sp, _mm512_and_si512(dp, k.evenBytes),
                                         _mm512_srli_epi16(dp, 8));
    };
    int x = 0;
    for (; x + 16 <= n; x += 16) {
        // Whole pictures outgrow the core's cache: their rows are fetched a
        // few blocks ahead, as the processor does not for two streams at once.
        _mm_prefetch(reinterpret_cast<const char*>(s + x) + kPrefetchAhead, _MM_HINT_T0);
        _mm_prefetch(reinterpret_cast<const char*>(d + x) + kPrefetchAhead, _MM_HINT_T0);
        const __m512i dp = _mm512_loadu_si512(d + x);
        if (_mm512_cmplt_epu32_mask(dp, alphaBits)) return x;  // a destination pixel not opaque
        _mm512_storeu_si512(d + x, step(_mm512_loadu_si512(s + x), dp));
    }
    if (x < n) {  // the row's last few pixels, the lanes beyond it masked off
        const auto lanes = static_cast<__mmask16>((1u << (n - x)) - 1);
        const __m512i dp = _mm512_maskz_loadu_epi32(lanes, d + x);
        if (_mm512_mask_cmplt_epu32_mask(lanes, dp, alphaBits)) return x;
        _mm512_mask_storeu_epi32(d + x, lanes, step(_mm512_maskz_loadu_epi32(lanes, s + x), dp));
        x = n;
    }
    return x;
}

// Every pixel of d the opaque colour rgb at the alpha of channel F of the
// source pixel: written once, never read.
template <int F>
VANELLE_TARGET_AVX512 int colorByChannelKernelAvx512(const uint32_t* s, uint32_t* d, int n,
                                                     uint32_t rgb) {
    const Steps16 k = steps16<F>();
    const __m512i color = _mm512_set1_epi32(static_cast<int>(rgb | 0xFF000000u));
    const __m512i rb = _mm512_and_si512(color, k.evenBytes), ga = _mm512_srli_epi16(color, 8);
    int x = 0;
    for (; x + 16 <= n; x += 16) {
        _mm_prefetch(reinterpret_cast<const char*>(s + x) + kPrefetchAhead, _MM_HINT_T0);
        _mm512_storeu_si512(d + x, channelToOpaqueAlpha16<F>(k, _mm512_loadu_si512(s + x), rb, ga));
    }
    if (x < n) {
        const auto lanes = static_cast<__mmask16>((1u << (n - x)) - 1);
        _mm512_mask_storeu_epi32(
            d + x, lanes,
            channelToOpaqueAlpha16<F>(k, _mm512_maskz_loadu_epi32(lanes, s + x), rb, ga));
    }
    return n;
}
#pragma GCC diagnostic pop

// The same in AVX2's eight lanes.
template <int F>
VANELLE_TARGET_AVX2 [[gnu::always_inline]] inline __m256i straightChannel8(__m256i sp) {
    const __m256i a = _mm256_srli_epi32(sp, 24);
    if constexpr (F == 3) {
        return a;
    } else {
        const __m256i byte = _mm256_set1_epi32(0xFF);
        const __m256i lane = _mm256_set_epi32(12 * 0x01010101, 8 * 0x01010101, 4 * 0x01010101, 0,
                                              12 * 0x01010101, 8 * 0x01010101, 4 * 0x01010101, 0);
        const __m256i c = _mm256_shuffle_epi8(
            sp, _mm256_add_epi8(_mm256_set1_epi32(static_cast<int>(0x80808000u + F)), lane));
        const __m256i opaque = _mm256_cmpeq_epi32(a, byte);
        if (_mm256_movemask_epi8(opaque) == -1) return c;
        // The truncated quotient needs no correcting step, as
        // inverseAlpha16 says; the divisor 1 for alpha 0 has its result
        // masked off.
        const __m256i divisor = _mm256_max_epu32(a, _mm256_set1_epi32(1));
        const __m256i inverse = _mm256_cvttps_epi32(
            _mm256_div_ps(_mm256_set1_ps(float(0xFF00FF)), _mm256_cvtepi32_ps(divisor)));
        const __m256i u = _mm256_andnot_si256(
            _mm256_cmpeq_epi32(a, _mm256_setzero_si256()),
            _mm256_and_si256(_mm256_srli_epi32(_mm256_add_epi32(_mm256_mullo_epi32(c, inverse),
                                                                _mm256_set1_epi32(0x8000)),
                                               16),
                             byte));
        return _mm256_blendv_epi8(u, c, opaque);
    }
}

VANELLE_TARGET_AVX2 [[gnu::always_inline]] inline __m256i opaqueAtAlpha8(__m256i dp, __m256i v) {
    const __m256i lane = _mm256_set_epi32(12 * 0x01010101, 8 * 0x01010101, 4 * 0x01010101, 0,
                                          12 * 0x01010101, 8 * 0x01010101, 4 * 0x01010101, 0);
    const __m256i spreadIndex =
        _mm256_add_epi8(_mm256_set1_epi32(static_cast<int>(0x80008000u)), lane);
    const __m256i rounding = _mm256_set1_epi16(0x80);
    const __m256i both = _mm256_shuffle_epi8(v, spreadIndex);
    __m256i rb = _mm256_mullo_epi16(_mm256_and_si256(dp, _mm256_set1_epi32(0x00FF00FF)), both);
    __m256i ga = _mm256_mullo_epi16(_mm256_srli_epi16(dp, 8), both);
    rb = _mm256_add_epi16(_mm256_add_epi16(rb, _mm256_srli_epi16(rb, 8)), rounding);
    ga = _mm256_add_epi16(_mm256_add_epi16(ga, _mm256_srli_epi16(ga, 8)), rounding);
    return _mm256_or_si256(_mm256_srli_epi16(rb, 8),
                           _mm256_and_si256(ga, _mm256_set1_epi16(-0x100)));
}

template <int F>
VANELLE_TARGET_AVX2 int channelToOpaqueAlphaAvx2(const uint32_t* s, uint32_t* d, int n) {
    const __m256i alphaBits = _mm256_set1_epi32(-0x1000000);
    int x = 0;
    for (; x + 8 <= n; x += 8) {
        const __m256i dp = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(d + x));
        const __m256i dAlpha = _mm256_cmpeq_epi32(_mm256_and_si256(dp, alphaBits), alphaBits);
        if (_mm256_movemask_epi8(dAlpha) != -1) break;
        const __m256i sp = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + x));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + x),
                            opaqueAtAlpha8(dp, straightChannel8<F>(sp)));
    }
    return x;
}

template <int F>
VANELLE_TARGET_AVX2 int colorByChannelKernelAvx2(const uint32_t* s, uint32_t* d, int n,
                                                 uint32_t rgb) {
    const __m256i color = _mm256_set1_epi32(static_cast<int>(rgb | 0xFF000000u));
    int x = 0;
    for (; x + 8 <= n; x += 8) {
        const __m256i sp = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + x));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + x),
                            opaqueAtAlpha8(color, straightChannel8<F>(sp)));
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

// The vector kernel that colours a run by a channel (byte F), if the
// instruction set has one: returns how many pixels it has done.
using ColorByChannelRun = int (*)(const uint32_t* s, uint32_t* d, int n, uint32_t rgb);

// d's pixels rgb at the alpha of the source's channel, one 0xAARRGGBB word
// each, then premultiplied. S: whether the source run is all opaque.
template <int W, bool S>
[[gnu::always_inline]] inline void colorByChannelLoop(const uint32_t* __restrict s,
                                                      uint32_t* __restrict d, int n, int fromShift,
                                                      uint32_t rgb) {
    const uint32_t fromAlpha = fromShift == 24 ? ~0u : 0u;
    const int from = fromShift == 24 ? 16 : fromShift;
    inChunks<W>(d, n, [&](int x0, int count, uint32_t* __restrict words) {
        for (int x = 0; x < count; ++x) {
            const uint32_t sp = s[x0 + x], sa = sp >> 24;
            const uint32_t picked = unpremultiply<S>(channel(sp, from), sa);
            const uint32_t v = (sa & fromAlpha) | (picked & ~fromAlpha);
            words[x] = (v << 24) | rgb;
        }
    });
}

template <int W>
[[gnu::always_inline]] inline void colorByChannelImpl(const uint32_t* __restrict s,
                                                      uint32_t* __restrict d, int n, int fromShift,
                                                      uint32_t rgb,
                                                      const ColorByChannelRun* kernels) {
    if (kernels) {
        const int done = kernels[fromShift / 8](s, d, n, rgb);
        s += done, d += done, n -= done;
        if (n == 0) return;
    }
    if (allOpaque(n, s))
        colorByChannelLoop<W, true>(s, d, n, fromShift, rgb);
    else
        colorByChannelLoop<W, false>(s, d, n, fromShift, rgb);
}

#if defined(__GNUC__) && !defined(__clang__) && defined(__x86_64__)
constexpr ChannelToAlphaRun kAvx2Kernels[] = {
    channelToOpaqueAlphaAvx2<0>, channelToOpaqueAlphaAvx2<1>, channelToOpaqueAlphaAvx2<2>};
constexpr ChannelToAlphaRun kAvx512Kernels[] = {
    channelToOpaqueAlphaAvx512<0>, channelToOpaqueAlphaAvx512<1>, channelToOpaqueAlphaAvx512<2>};
constexpr ColorByChannelRun kAvx2ColorKernels[] = {
    colorByChannelKernelAvx2<0>, colorByChannelKernelAvx2<1>, colorByChannelKernelAvx2<2>,
    colorByChannelKernelAvx2<3>};
constexpr ColorByChannelRun kAvx512ColorKernels[] = {
    colorByChannelKernelAvx512<0>, colorByChannelKernelAvx512<1>, colorByChannelKernelAvx512<2>,
    colorByChannelKernelAvx512<3>};
#else
constexpr const ChannelToAlphaRun* kAvx2Kernels = nullptr;
constexpr const ChannelToAlphaRun* kAvx512Kernels = nullptr;
constexpr const ColorByChannelRun* kAvx2ColorKernels = nullptr;
constexpr const ColorByChannelRun* kAvx512ColorKernels = nullptr;
#endif

// One compiled form per instruction set (the loops inlined into each), and
// the pick at run time.
void copyChannelBaseline(const uint32_t* s, uint32_t* d, int n, int from, int to) {
    copyChannelImpl<32>(s, d, n, from, to, nullptr);
}
VANELLE_TARGET_AVX2 void copyChannelAvx2(const uint32_t* s, uint32_t* d, int n, int from, int to) {
    copyChannelImpl<32>(s, d, n, from, to, kAvx2Kernels);
}
VANELLE_TARGET_AVX512 void copyChannelAvx512(const uint32_t* s, uint32_t* d, int n, int from,
                                             int to) {
    copyChannelImpl<64>(s, d, n, from, to, kAvx512Kernels);
}

void colorByChannelBaseline(const uint32_t* s, uint32_t* d, int n, int from, uint32_t rgb) {
    colorByChannelImpl<32>(s, d, n, from, rgb, nullptr);
}
VANELLE_TARGET_AVX2 void colorByChannelAvx2(const uint32_t* s, uint32_t* d, int n, int from,
                                            uint32_t rgb) {
    colorByChannelImpl<32>(s, d, n, from, rgb, kAvx2ColorKernels);
}
VANELLE_TARGET_AVX512 void colorByChannelAvx512(const uint32_t* s, uint32_t* d, int n, int from,
                                                uint32_t rgb) {
    colorByChannelImpl<64>(s, d, n, from, rgb, kAvx512ColorKernels);
}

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

void colorByChannel(const uint32_t* s, uint32_t* d, int n, int fromShift, uint32_t rgb) {
    switch (vectorIsa()) {
        case VectorIsa::Avx512:
            return colorByChannelAvx512(s, d, n, fromShift, rgb);
        case VectorIsa::Avx2:
            return colorByChannelAvx2(s, d, n, fromShift, rgb);
        case VectorIsa::Baseline:
            break;
    }
    colorByChannelBaseline(s, d, n, fromShift, rgb);
}

}  // namespace platform::rows
