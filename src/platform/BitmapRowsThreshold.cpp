// threshold()'s row loop: each source pixel un-premultiplied, masked and
// compared, then the colour written where it passes.
#include "platform/BitmapRows.h"
#include "platform/BitmapRowsKernels.h"

namespace platform::rows {

namespace {

using namespace detail;

// The test spread into whole words: each flag becomes all ones or all zeros, so thresholdLoop can
// pick between values with bitwise logic instead of branching on every pixel.
struct ThresholdMasks {
    uint32_t mask, limit, color, useLess, useEqual, invert, copy, asOpaque;
};

// O tells that the whole row is opaque, which thresholdImpl must have checked before picking this
// form. The __restrict pointers need s and d not to overlap.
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
        // Less and equal combine by OR, and invert turns the result round, so "greater than" is
        // less, equal and invert together: masked 5 against limit 3 gives 0 and 0, inverted to all
        // ones. The comparisons are unsigned, and a limit with bits outside the mask never
        // compares equal.
        const uint32_t pass = ((less & t.useLess) | (equal & t.useEqual)) ^ t.invert;
        // With asOpaque the source is copied as its un-premultiplied colour with alpha forced to
        // 0xFF; otherwise the stored pixel goes over unchanged.
        const uint32_t source = (sp & ~t.asOpaque) | ((value | 0xFF000000u) & t.asOpaque);
        // Without copy, a failing pixel writes d[x] back to itself, so the store needs no
        // condition.
        const uint32_t failed = (source & t.copy) | (d[x] & ~t.copy);
        d[x] = (t.color & pass) | (failed & ~pass);
        // pass is all ones or zero, so its lowest bit adds exactly one for each passing pixel.
        passed += static_cast<int>(pass & 1u);
    }
    return passed;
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

#if defined(__GNUC__) && !defined(__clang__) && defined(__x86_64__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"  // GCC PR 105593, as in the kernels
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
        // The last group may be partial: 5 pixels left give (1 << 5) - 1 = 0x1F, so only those
        // lanes are loaded and stored and nothing past the row is touched.
        const auto lanes = static_cast<__mmask16>(n - x >= 16 ? 0xFFFFu : (1u << (n - x)) - 1);
        const __m512i sp = _mm512_maskz_loadu_epi32(lanes, s + x);
        const __m512i a = _mm512_srli_epi32(sp, 24);
        // Lanes past the row's end were loaded as zero, so they count as neither opaque nor
        // visible here.
        const __m512i value =
            unpremultipliedPixels(sp, a, _mm512_cmpeq_epi32_mask(a, _mm512_set1_epi32(0xFF)),
                                  _mm512_test_epi32_mask(a, a));
        const __m512i masked = _mm512_and_si512(value, mask);
        // The lanes mask must come after the inversion: the zeros past the end could otherwise
        // pass, and would be counted and written.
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
            // pass already lies within lanes, so it serves as the store mask and d is never
            // loaded.
            _mm512_mask_storeu_epi32(d + x, pass, color);
        }
    }
    return passed;
}
#pragma GCC diagnostic pop
#endif

// One compiled form per instruction set, and the pick at run time.
int thresholdBaseline(const uint32_t* s, uint32_t* d, int n, const ThresholdTest& test) {
    return thresholdImpl(s, d, n, test);
}
VANELLE_TARGET_AVX2 int thresholdAvx2(const uint32_t* s, uint32_t* d, int n,
                                      const ThresholdTest& test) {
    return thresholdImpl(s, d, n, test);
}
VANELLE_TARGET_AVX512 int thresholdAvx512(const uint32_t* s, uint32_t* d, int n,
                                          const ThresholdTest& test) {
#if defined(__GNUC__) && !defined(__clang__) && defined(__x86_64__)
    return thresholdVectors(s, d, n, test);
#else
    return thresholdImpl(s, d, n, test);
#endif
}

}  // namespace

// Returns how many of the n pixels passed, 0 for an empty row. The colour is written exactly as
// given, so it must already be in the destination's pixel format.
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

}  // namespace platform::rows
