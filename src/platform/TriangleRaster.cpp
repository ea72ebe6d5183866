#include "platform/TriangleRaster.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace platform::raster {

namespace {

inline uint32_t byteMul(uint32_t x, uint32_t a) {  // a in 0..256
    uint32_t t = (x & 0x00FF00FFu) * a;
    t = (t >> 8) & 0x00FF00FFu;
    x = ((x >> 8) & 0x00FF00FFu) * a;
    x = x & 0xFF00FF00u;
    return x | t;
}

inline uint32_t over(uint32_t s, uint32_t d) {
    const uint32_t sa = s >> 24;
    if (sa == 255) return s;
    if (sa == 0) return d;
    const uint32_t ia = 255 - sa;
    return s + byteMul(d, ia + (ia >> 7));  // 0..255 spread onto 0..256
}

// Bilinear between four premultiplied pixels, weights in 0..256.
inline uint32_t interpolate4(uint32_t tl, uint32_t tr, uint32_t bl, uint32_t br, uint32_t dx,
                             uint32_t dy) {
    const uint32_t idx = 256 - dx, idy = 256 - dy;
    auto lerp = [](uint32_t a, uint32_t wa, uint32_t b, uint32_t wb) {
        uint32_t rb = ((a & 0x00FF00FFu) * wa + (b & 0x00FF00FFu) * wb) >> 8;
        uint32_t ag = (((a >> 8) & 0x00FF00FFu) * wa + ((b >> 8) & 0x00FF00FFu) * wb);
        return (rb & 0x00FF00FFu) | (ag & 0xFF00FF00u);
    };
    return lerp(lerp(tl, idx, tr, dx), idy, lerp(bl, idx, br, dx), dy);
}

// Bilinear sample from the 2 × 2 block whose top-left texel is r0[0] (r1 the
// next row), weights in 0..256.
inline uint32_t bilinear(const uint32_t* r0, const uint32_t* r1, uint32_t dx, uint32_t dy) {
#ifdef __SSE2__
    const __m128i zero = _mm_setzero_si128();
    const __m128i top =
        _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(r0)), zero);
    const __m128i bot =
        _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(r1)), zero);
    const auto wy = static_cast<short>(dy), wiy = static_cast<short>(256 - dy);
    __m128i v = _mm_add_epi16(_mm_mullo_epi16(top, _mm_set1_epi16(wiy)),
                              _mm_mullo_epi16(bot, _mm_set1_epi16(wy)));
    v = _mm_srli_epi16(v, 8);
    const auto wx = static_cast<short>(dx), wix = static_cast<short>(256 - dx);
    v = _mm_mullo_epi16(v, _mm_set_epi16(wx, wx, wx, wx, wix, wix, wix, wix));
    v = _mm_srli_epi16(_mm_add_epi16(v, _mm_srli_si128(v, 8)), 8);
    return static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(v, v)));
#else
    return interpolate4(r0[0], r0[1], r1[0], r1[1], dx, dy);
#endif
}

inline int ceilToInt(double x) {
    const int i = static_cast<int>(x);
    return i + (x > i ? 1 : 0);
}

// One span of bilinear samples; u, v in 16.16 texture pixels. With Clamp the
// sample position is held where its 2 × 2 block stays inside the texture.
template <bool Clamp, bool FullOpacity>
void smoothSpan(uint32_t* out, int n, int32_t u, int32_t v, int32_t su, int32_t sv,
                const uint32_t* tex, int bpl, int32_t hiU, int32_t hiV, uint32_t opacity) {
    for (int i = 0; i < n; ++i, u += su, v += sv) {
        const int32_t cu = Clamp ? std::clamp(u, 0, hiU) : u;
        const int32_t cv = Clamp ? std::clamp(v, 0, hiV) : v;
        const uint32_t* r0 = tex + static_cast<ptrdiff_t>(cv >> 16) * bpl + (cu >> 16);
        uint32_t px = bilinear(r0, r0 + bpl, static_cast<uint32_t>(cu & 0xFFFF) >> 8,
                               static_cast<uint32_t>(cv & 0xFFFF) >> 8);
        if (!FullOpacity) px = byteMul(px, opacity);
        out[i] = over(px, out[i]);
    }
}

#ifdef __SSE2__
// Four bilinear samples at once, the channels split into red/blue and
// alpha/green pairs as 16-bit lanes; weights 0..256 per pixel.
inline __m128i bilinear4(__m128i tl, __m128i tr, __m128i bl, __m128i br, __m128i dx, __m128i dy) {
    const __m128i mask = _mm_set1_epi32(0x00FF00FF);
    const __m128i v256 = _mm_set1_epi16(256);
    const __m128i idx = _mm_sub_epi16(v256, dx), idy = _mm_sub_epi16(v256, dy);
    auto lerp = [&](__m128i a, __m128i wa, __m128i b, __m128i wb) {
        const __m128i rb =
            _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(_mm_and_si128(a, mask), wa),
                                         _mm_mullo_epi16(_mm_and_si128(b, mask), wb)),
                           8);
        const __m128i ag = _mm_andnot_si128(
            mask, _mm_add_epi16(_mm_mullo_epi16(_mm_and_si128(_mm_srli_epi16(a, 8), mask), wa),
                                _mm_mullo_epi16(_mm_and_si128(_mm_srli_epi16(b, 8), mask), wb)));
        return _mm_or_si128(rb, ag);
    };
    return lerp(lerp(tl, idx, tr, dx), idy, lerp(bl, idx, br, dx), dy);
}

// The inside, fully opaque-layer case four pixels at a time.
void smoothSpanInside4(uint32_t* out, int n, int32_t u, int32_t v, int32_t su, int32_t sv,
                       const uint32_t* tex, int bpl) {
    int i = 0;
    // Sample positions of the four lanes; the weights come from their fractions.
    __m128i u4 = _mm_setr_epi32(u, u + su, u + 2 * su, u + 3 * su);
    __m128i v4 = _mm_setr_epi32(v, v + sv, v + 2 * sv, v + 3 * sv);
    const __m128i step4u = _mm_set1_epi32(4 * su), step4v = _mm_set1_epi32(4 * sv);
    const __m128i byteMask = _mm_set1_epi32(0xFF);
    const __m128i opaque = _mm_set1_epi32(255);
    for (; i + 4 <= n; i += 4) {
        // Each pixel's two texels of the upper row and of the lower row, as pairs.
        __m128i top[4], bot[4];
        for (int k = 0; k < 4; ++k) {
            const int32_t cu = u + su * k, cv = v + sv * k;
            const uint32_t* r0 = tex + static_cast<ptrdiff_t>(cv >> 16) * bpl + (cu >> 16);
            top[k] = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(r0));
            bot[k] = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(r0 + bpl));
        }
        const __m128i t01 = _mm_unpacklo_epi32(top[0], top[1]);  // tl0 tl1 tr0 tr1
        const __m128i t23 = _mm_unpacklo_epi32(top[2], top[3]);
        const __m128i b01 = _mm_unpacklo_epi32(bot[0], bot[1]);
        const __m128i b23 = _mm_unpacklo_epi32(bot[2], bot[3]);
        const __m128i tl = _mm_unpacklo_epi64(t01, t23), tr = _mm_unpackhi_epi64(t01, t23);
        const __m128i bl = _mm_unpacklo_epi64(b01, b23), br = _mm_unpackhi_epi64(b01, b23);
        __m128i wx = _mm_and_si128(_mm_srli_epi32(u4, 8), byteMask);
        __m128i wy = _mm_and_si128(_mm_srli_epi32(v4, 8), byteMask);
        wx = _mm_or_si128(wx, _mm_slli_epi32(wx, 16));
        wy = _mm_or_si128(wy, _mm_slli_epi32(wy, 16));
        u += su * 4;
        v += sv * 4;
        u4 = _mm_add_epi32(u4, step4u);
        v4 = _mm_add_epi32(v4, step4v);
        const __m128i px = bilinear4(tl, tr, bl, br, wx, wy);
        // All four opaque (the inside of a hair): a plain store.
        const __m128i alpha = _mm_srli_epi32(px, 24);
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(alpha, opaque)) == 0xFFFF) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), px);
        } else {
            alignas(16) uint32_t s[4];
            _mm_store_si128(reinterpret_cast<__m128i*>(s), px);
            for (int k = 0; k < 4; ++k) out[i + k] = over(s[k], out[i + k]);
        }
    }
    if (i < n) smoothSpan<false, true>(out + i, n - i, u, v, su, sv, tex, bpl, 0, 0, 256);
}
#endif

}  // namespace

void fillTexturedTriangle(QImage& target, const QRect& clip, const QPointF corners[3],
                          const QTransform& m, const QImage& texture, bool smooth, int opacity) {
    if (opacity <= 0 || texture.isNull()) return;
    const QRect area = clip & target.rect();
    if (area.isEmpty()) return;
    // Sort by y; every edge is then taken top to bottom, the same way by both
    // triangles that share it.
    QPointF p[3] = {corners[0], corners[1], corners[2]};
    std::sort(p, p + 3, [](const QPointF& a, const QPointF& b) {
        return a.y() < b.y() || (a.y() == b.y() && a.x() < b.x());
    });
    const double y0 = p[0].y(), y2 = p[2].y();
    if (!(y2 > y0)) return;
    const int rowBegin = std::max(area.top(), static_cast<int>(std::ceil(y0 - 0.5)));
    const int rowEnd = std::min(area.bottom() + 1, static_cast<int>(std::ceil(y2 - 0.5)));
    const int tw = texture.width(), th = texture.height();
    const int bpl = static_cast<int>(texture.bytesPerLine() / 4);
    const auto* tex = reinterpret_cast<const uint32_t*>(texture.constBits());
    uchar* targetBits = target.bits();
    const qsizetype targetBpl = target.bytesPerLine();
    // Fixed point 16.16 steps in the texture per target pixel along x.
    const double m11 = m.m11(), m12 = m.m12(), m21 = m.m21(), m22 = m.m22();
    const double mdx = m.dx() - (smooth ? 0.5 : 0.0), mdy = m.dy() - (smooth ? 0.5 : 0.0);
    const auto fixed = [](double v) {
        return static_cast<int64_t>(v * 65536.0 + (v >= 0 ? 0.5 : -0.5));
    };
    const int64_t du = fixed(m11), dv = fixed(m12);
    // Which side the middle vertex is on.
    const double cross =
        (p[1].x() - p[0].x()) * (y2 - y0) - (p[1].y() - y0) * (p[2].x() - p[0].x());
    if (cross == 0) return;
    // Edge slopes dx/dy, each edge taken top to bottom.
    const double sLong = (p[2].x() - p[0].x()) / (y2 - y0);
    const double sTop = p[1].y() > y0 ? (p[1].x() - p[0].x()) / (p[1].y() - y0) : 0.0;
    const double sBottom = y2 > p[1].y() ? (p[2].x() - p[1].x()) / (y2 - p[1].y()) : 0.0;
    const int maxX = tw - 1, maxY = th - 1;
    const int64_t maxFx = static_cast<int64_t>(maxX) << 16, maxFy = static_cast<int64_t>(maxY)
                                                                    << 16;
    for (int y = rowBegin; y < rowEnd; ++y) {
        const double yc = y + 0.5;
        const double xLong = p[0].x() + sLong * (yc - y0);
        const double xShort =
            yc < p[1].y() ? p[0].x() + sTop * (yc - y0) : p[1].x() + sBottom * (yc - p[1].y());
        double xl = xLong, xr = xShort;
        if (cross < 0) std::swap(xl, xr);
        int xBegin = ceilToInt(std::clamp(xl - 0.5, -1e9, 1e9));
        int xEnd = ceilToInt(std::clamp(xr - 0.5, -1e9, 1e9));
        xBegin = std::max(xBegin, area.left());
        xEnd = std::min(xEnd, area.right() + 1);
        if (xBegin >= xEnd) continue;
        auto* dst = reinterpret_cast<uint32_t*>(targetBits + y * targetBpl);
        // Sample at pixel centres of the texture.
        const double cx = xBegin + 0.5;
        int64_t fu = fixed(m11 * cx + m21 * yc + mdx);
        int64_t fv = fixed(m12 * cx + m22 * yc + mdy);
#ifdef __SSE2__
        // A mesh's triangles are small: each row starts on cache lines no
        // hardware prefetcher saw coming. Ask for the next row's lines now.
        if (y + 1 < rowEnd) {
            const char* nextDst =
                reinterpret_cast<const char*>(targetBits + (y + 1) * targetBpl) + xBegin * 4;
            _mm_prefetch(nextDst, _MM_HINT_T0);
            _mm_prefetch(nextDst + 64, _MM_HINT_T0);
            const int tu = std::clamp(static_cast<int>((m11 * cx + m21 * (yc + 1) + mdx)), 0, maxX);
            const int tv =
                std::clamp(static_cast<int>((m12 * cx + m22 * (yc + 1) + mdy)), 0, maxY - 1);
            const char* nextTex =
                reinterpret_cast<const char*>(tex + static_cast<ptrdiff_t>(tv) * bpl + tu);
            _mm_prefetch(nextTex, _MM_HINT_T0);
            _mm_prefetch(nextTex + 64, _MM_HINT_T0);
            _mm_prefetch(nextTex + bpl * 4, _MM_HINT_T0);
            _mm_prefetch(nextTex + bpl * 4 + 64, _MM_HINT_T0);
        }
#endif
        const int n = xEnd - xBegin;
        uint32_t* out = dst + xBegin;
        // Texture of at least 2 × 2: clamp the sample position so that the 2 × 2
        // block stays inside (reads beyond the edge repeat the edge texels).
        if (smooth && tw >= 2 && th >= 2 && std::abs(fu) < (int64_t{1} << 30) &&
            std::abs(fv) < (int64_t{1} << 30) && std::abs(fu + du * n) < (int64_t{1} << 30) &&
            std::abs(fv + dv * n) < (int64_t{1} << 30)) {
            const int32_t u = static_cast<int32_t>(fu), v = static_cast<int32_t>(fv);
            const int32_t su = static_cast<int32_t>(du), sv = static_cast<int32_t>(dv);
            const int32_t hiU = static_cast<int32_t>(maxFx) - 1,
                          hiV = static_cast<int32_t>(maxFy) - 1;
            // u and v are linear along the span: both ends inside means all inside.
            const int32_t uEnd = u + su * (n - 1), vEnd = v + sv * (n - 1);
            const bool inside = std::min(u, uEnd) >= 0 && std::max(u, uEnd) <= hiU &&
                                std::min(v, vEnd) >= 0 && std::max(v, vEnd) <= hiV;
            const auto op = static_cast<uint32_t>(opacity);
            if (inside && opacity >= 256)
#ifdef __SSE2__
                smoothSpanInside4(out, n, u, v, su, sv, tex, bpl);
#else
                smoothSpan<false, true>(out, n, u, v, su, sv, tex, bpl, hiU, hiV, op);
#endif
            else if (inside)
                smoothSpan<false, false>(out, n, u, v, su, sv, tex, bpl, hiU, hiV, op);
            else if (opacity >= 256)
                smoothSpan<true, true>(out, n, u, v, su, sv, tex, bpl, hiU, hiV, op);
            else
                smoothSpan<true, false>(out, n, u, v, su, sv, tex, bpl, hiU, hiV, op);
            continue;
        }
        for (int i = 0; i < n; ++i, fu += du, fv += dv) {
            uint32_t s;
            if (smooth) {
                const int64_t cu = std::clamp<int64_t>(fu, 0, maxFx);
                const int64_t cv = std::clamp<int64_t>(fv, 0, maxFy);
                const int x0 = static_cast<int>(cu >> 16), yy0 = static_cast<int>(cv >> 16);
                const int x1 = std::min(x0 + 1, maxX), yy1 = std::min(yy0 + 1, maxY);
                const uint32_t wx = static_cast<uint32_t>((cu & 0xFFFF) >> 8);
                const uint32_t wy = static_cast<uint32_t>((cv & 0xFFFF) >> 8);
                const uint32_t* r0 = tex + static_cast<ptrdiff_t>(yy0) * bpl;
                const uint32_t* r1 = tex + static_cast<ptrdiff_t>(yy1) * bpl;
                s = interpolate4(r0[x0], r0[x1], r1[x0], r1[x1], wx, wy);
            } else {
                const int tx = static_cast<int>(std::clamp<int64_t>(fu >> 16, 0, maxX));
                const int ty = static_cast<int>(std::clamp<int64_t>(fv >> 16, 0, maxY));
                s = tex[static_cast<ptrdiff_t>(ty) * bpl + tx];
            }
            if (opacity < 256) s = byteMul(s, static_cast<uint32_t>(opacity));
            out[i] = over(s, out[i]);
        }
    }
}

}  // namespace platform::raster
