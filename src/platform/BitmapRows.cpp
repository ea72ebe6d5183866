#include "platform/BitmapRows.h"

#include "platform/PremultipliedArithmetic.h"
#include "platform/VectorClones.h"

namespace platform::rows {

using premultiplied::channel;
using premultiplied::premultiply;

namespace {

// A row whose pixels are all opaque (templates, masks and photos are) skips
// the un-premultiplying, which is the identity there and the one part of the
// work that needs a table lookup per pixel.
// Qt's un-premultiply, or nothing where the caller knows alpha is 0xFF.
template <bool Opaque>
[[gnu::always_inline]] inline uint32_t unpremultiply(uint32_t c, uint32_t a) {
    if constexpr (Opaque)
        return c;
    else
        return premultiplied::unpremultiply(c, a);
}

[[gnu::always_inline]] inline uint32_t pack(uint32_t a, uint32_t r, uint32_t g, uint32_t b) {
    return (a << 24) | (premultiply(r, a) << 16) | (premultiply(g, a) << 8) | premultiply(b, a);
}

// Whether all n pixels of every run given have alpha 0xFF.
template <typename... Runs>
[[gnu::always_inline]] inline bool allOpaque(int n, const Runs*... runs) {
    uint32_t all = 0xFFu;
    for (int k = 0; k < n; ++k) all &= ((runs[k] >> 24) & ...);
    return all == 0xFFu;
}

struct ChannelSelect {
    uint32_t fromAlpha;  // all ones when the alpha is copied
    int from;
    uint32_t toA, toR, toG, toB;  // all ones for the channel written
};

template <bool O>
[[gnu::always_inline]] inline void copyChannelLoop(const uint32_t* __restrict s,
                                                   uint32_t* __restrict d, int n,
                                                   const ChannelSelect c) {
    for (int x = 0; x < n; ++x) {
        const uint32_t sp = s[x], dp = d[x];
        const uint32_t sa = sp >> 24, da = dp >> 24;
        // Both read, then one picked: a load under a condition stops the
        // vectoriser.
        const uint32_t picked = unpremultiply<O>(channel(sp, c.from), sa);
        const uint32_t v = (sa & c.fromAlpha) | (picked & ~c.fromAlpha);
        const uint32_t a = (v & c.toA) | (da & ~c.toA);
        const uint32_t r = (v & c.toR) | (unpremultiply<O>(channel(dp, 16), da) & ~c.toR);
        const uint32_t g = (v & c.toG) | (unpremultiply<O>(channel(dp, 8), da) & ~c.toG);
        const uint32_t b = (v & c.toB) | (unpremultiply<O>(channel(dp, 0), da) & ~c.toB);
        d[x] = pack(a, r, g, b);
    }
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
        const uint32_t sp = s[x], a = sp >> 24;
        const uint32_t value = (a << 24) | (unpremultiply<O>(channel(sp, 16), a) << 16) |
                               (unpremultiply<O>(channel(sp, 8), a) << 8) |
                               unpremultiply<O>(channel(sp, 0), a);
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

template <bool O, bool MapAlpha>
[[gnu::always_inline]] inline void mapChannelsLoop(uint32_t* __restrict px, int n,
                                                   const ChannelTables& t) {
    const uint32_t* __restrict red = t.red;
    const uint32_t* __restrict green = t.green;
    const uint32_t* __restrict blue = t.blue;
    const uint32_t* __restrict alpha = t.alpha;
    const uint32_t keepClear = t.keepClear ? ~0u : 0u;
    for (int x = 0; x < n; ++x) {
        const uint32_t p = px[x], a = p >> 24;
        const uint32_t r = red[unpremultiply<O>(channel(p, 16), a)];
        const uint32_t g = green[unpremultiply<O>(channel(p, 8), a)];
        const uint32_t b = blue[unpremultiply<O>(channel(p, 0), a)];
        uint32_t mapped;
        if constexpr (MapAlpha)
            mapped = pack(alpha[a], r, g, b);
        else
            mapped = pack(a, r, g, b);
        const uint32_t keep = a == 0 ? keepClear : 0u;
        px[x] = (p & keep) | (mapped & ~keep);
    }
}

}  // namespace

VANELLE_VECTOR_CLONES
void copyChannel(const uint32_t* __restrict s, uint32_t* __restrict d, int n, int fromShift,
                 int toShift) {
    // Selects rather than branches: one loop body for every pair of channels.
    const ChannelSelect c{fromShift == 24 ? ~0u : 0u, fromShift == 24 ? 16 : fromShift,
                          toShift == 24 ? ~0u : 0u,   toShift == 16 ? ~0u : 0u,
                          toShift == 8 ? ~0u : 0u,    toShift == 0 ? ~0u : 0u};
    if (allOpaque(n, s, d))
        copyChannelLoop<true>(s, d, n, c);
    else
        copyChannelLoop<false>(s, d, n, c);
}

VANELLE_VECTOR_CLONES
int threshold(const uint32_t* __restrict s, uint32_t* __restrict d, int n,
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

VANELLE_VECTOR_CLONES
void recolor(uint32_t* __restrict px, int n, uint32_t rgb) {
    const uint32_t r = channel(rgb, 16), g = channel(rgb, 8), b = channel(rgb, 0);
    for (int x = 0; x < n; ++x) px[x] = pack(px[x] >> 24, r, g, b);
}

VANELLE_VECTOR_CLONES
void mapChannels(uint32_t* __restrict px, int n, const ChannelTables& t) {
    const bool opaque = allOpaque(n, px);
    if (t.alpha == nullptr)
        opaque ? mapChannelsLoop<true, false>(px, n, t) : mapChannelsLoop<false, false>(px, n, t);
    else
        opaque ? mapChannelsLoop<true, true>(px, n, t) : mapChannelsLoop<false, true>(px, n, t);
}

}  // namespace platform::rows
