// The row loops of BitmapData's two recolourings: every pixel's colour made
// one colour, or each of its channels put through a table (a colour
// transform), the alpha kept.
#include "platform/BitmapRows.h"
#include "platform/BitmapRowsKernels.h"

namespace platform::rows {

namespace {

using namespace detail;

template <int W>
[[gnu::always_inline]] inline void recolorImpl(uint32_t* __restrict px, int n, uint32_t rgb) {
    inChunks<W>(px, n, [&](int x0, int count, uint32_t* __restrict words) {
        for (int x = 0; x < count; ++x) words[x] = (px[x0 + x] & 0xFF000000u) | rgb;
    });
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
[[gnu::always_inline]] inline void mapChannelsImpl(uint32_t* __restrict px, int n,
                                                   const ChannelTables& t, LookupRun lookUp) {
    if (allOpaque(n, px))
        mapChannelsLoop<W, true>(px, n, t, lookUp);
    else
        mapChannelsLoop<W, false>(px, n, t, lookUp);
}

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
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"  // GCC PR 105593, as in the kernels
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

// Sixteen pixels through the tables: un-premultiplied as qUnpremultiply
// does it, looked up, premultiplied again by the (looked-up) alpha.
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
    // Premultiplied by the new alpha in 16-bit lanes, as the channel copy
    // into alpha does: the alpha lane multiplied by 0xFF gives the alpha
    // itself.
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

// One compiled form of recolor per instruction set (the loop inlined into
// each), and the picks at run time.
void recolorBaseline(uint32_t* px, int n, uint32_t rgb) {
    recolorImpl<32>(px, n, rgb);
}
VANELLE_TARGET_AVX2 void recolorAvx2(uint32_t* px, int n, uint32_t rgb) {
    recolorImpl<32>(px, n, rgb);
}
VANELLE_TARGET_AVX512 void recolorAvx512(uint32_t* px, int n, uint32_t rgb) {
    recolorImpl<64>(px, n, rgb);
}

}  // namespace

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
