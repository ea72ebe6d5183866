#include "platform/TriangleRaster.h"

#include <algorithm>
#include <atomic>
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

// Bilinear between four premultiplied pixels, weights in 0..256: first along
// x, then along y, each channel rounded down after each step. Every kernel
// below computes exactly this.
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

// 16.16 sample position → texel pair and weight along one axis. With Clamp
// the position is held inside [0, max] and at `max` itself the pair is
// (max - 1, max) at full weight on the second, which reads the same as
// (max, max): the pair always lies inside the texture.
template <bool Clamp>
inline void axisSample(int32_t p, int max, int& first, uint32_t& weight) {
    if (Clamp) p = std::clamp(p, 0, max << 16);
    first = p >> 16;
    weight = static_cast<uint32_t>(p & 0xFFFF) >> 8;
    if (Clamp && first == max) {
        first = max - 1;
        weight = 256;
    }
}

// One span of bilinear samples, one pixel at a time; u, v in 16.16 texture
// pixels. Without Clamp the caller guarantees every 2 × 2 block is inside.
template <bool Clamp, bool FullOpacity>
void smoothSpanScalar(uint32_t* out, int n, int32_t u, int32_t v, int32_t su, int32_t sv,
                      const TexelRows& tex, uint32_t opacity) {
    const int maxX = tex.width - 1, maxY = tex.height - 1;
    for (int i = 0; i < n; ++i, u += su, v += sv) {
        int x0, y0;
        uint32_t wx, wy;
        axisSample<Clamp>(u, maxX, x0, wx);
        axisSample<Clamp>(v, maxY, y0, wy);
        const uint32_t* r0 = tex.bits + y0 * tex.stride + x0;
        const uint32_t* r1 = r0 + tex.stride;
        uint32_t px = interpolate4(r0[0], r0[1], r1[0], r1[1], wx, wy);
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
        const __m128i ag =
            _mm_andnot_si128(mask, _mm_add_epi16(_mm_mullo_epi16(_mm_srli_epi16(a, 8), wa),
                                                 _mm_mullo_epi16(_mm_srli_epi16(b, 8), wb)));
        return _mm_or_si128(rb, ag);
    };
    return lerp(lerp(tl, idx, tr, dx), idy, lerp(bl, idx, br, dx), dy);
}

// The inside, full-opacity case four pixels at a time (portable kernels).
void smoothSpanInside4(uint32_t* out, int n, int32_t u, int32_t v, int32_t su, int32_t sv,
                       const TexelRows& tex) {
    int i = 0;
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
            const uint32_t* r0 = tex.bits + (cv >> 16) * tex.stride + (cu >> 16);
            top[k] = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(r0));
            bot[k] = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(r0 + tex.stride));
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
        const __m128i alpha = _mm_srli_epi32(px, 24);
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(alpha, opaque)) == 0xFFFF) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), px);
        } else {
            alignas(16) uint32_t s[4];
            _mm_store_si128(reinterpret_cast<__m128i*>(s), px);
            for (int k = 0; k < 4; ++k) out[i + k] = over(s[k], out[i + k]);
        }
    }
    if (i < n) smoothSpanScalar<false, true>(out + i, n - i, u, v, su, sv, tex, 256);
}
#endif

std::atomic<SpanKernels> selectedKernels{SpanKernels::Fastest};

// One span pixel by pixel in 64-bit positions: for nearest sampling, tiny
// textures and positions too far out for the 32-bit kernels. Smooth sampling
// reads the same as the kernels.
void genericSpan(uint32_t* out, int n, int64_t fu, int64_t fv, int64_t su, int64_t sv, bool smooth,
                 const TexelRows& texture, uint32_t op) {
    const int maxX = texture.width - 1, maxY = texture.height - 1;
    const int64_t maxFx = static_cast<int64_t>(maxX) << 16;
    const int64_t maxFy = static_cast<int64_t>(maxY) << 16;
    for (int i = 0; i < n; ++i, fu += su, fv += sv) {
        uint32_t s;
        if (smooth) {
            const int64_t cu = std::clamp<int64_t>(fu, 0, maxFx);
            const int64_t cv = std::clamp<int64_t>(fv, 0, maxFy);
            const int tx0 = static_cast<int>(cu >> 16), ty0 = static_cast<int>(cv >> 16);
            const int tx1 = std::min(tx0 + 1, maxX), ty1 = std::min(ty0 + 1, maxY);
            const auto wx = static_cast<uint32_t>((cu & 0xFFFF) >> 8);
            const auto wy = static_cast<uint32_t>((cv & 0xFFFF) >> 8);
            const uint32_t* r0 = texture.bits + ty0 * texture.stride;
            const uint32_t* r1 = texture.bits + ty1 * texture.stride;
            s = interpolate4(r0[tx0], r0[tx1], r1[tx0], r1[tx1], wx, wy);
        } else {
            const int tx = static_cast<int>(std::clamp<int64_t>(fu >> 16, 0, maxX));
            const int ty = static_cast<int>(std::clamp<int64_t>(fv >> 16, 0, maxY));
            s = texture.bits[ty * texture.stride + tx];
        }
        if (op < 256) s = byteMul(s, op);
        out[i] = over(s, out[i]);
    }
}

// A smooth span's 32-bit form, when its positions fit the kernels' arithmetic.
struct FixedSpan {
    int32_t u, v, su, sv;
    bool inside;  // every sample's 2 × 2 block lies in the texture: no clamping
};

inline bool fixedSpan(const TexturedTriangle::RowSpan& s, int n, int64_t su, int64_t sv,
                      const TexelRows& tex, FixedSpan& f) {
    constexpr int64_t kRange = int64_t{1} << 30;
    const int64_t uEnd = s.u + su * n, vEnd = s.v + sv * n;
    if (!(std::abs(s.u) < kRange && std::abs(s.v) < kRange && std::abs(uEnd) < kRange &&
          std::abs(vEnd) < kRange))
        return false;
    f.u = static_cast<int32_t>(s.u), f.v = static_cast<int32_t>(s.v);
    f.su = static_cast<int32_t>(su), f.sv = static_cast<int32_t>(sv);
    // u and v are linear along the span: both ends inside means all inside.
    const int32_t hiU = ((tex.width - 1) << 16) - 1, hiV = ((tex.height - 1) << 16) - 1;
    const int32_t uLast = f.u + f.su * (n - 1), vLast = f.v + f.sv * (n - 1);
    f.inside = std::min(f.u, uLast) >= 0 && std::max(f.u, uLast) <= hiU &&
               std::min(f.v, vLast) >= 0 && std::max(f.v, vLast) <= hiV;
    return true;
}

// Rows [rowBegin, rowEnd), columns [left, right) of a smooth triangle on a
// texture of at least 2 × 2, with the portable kernels.
void fillSmoothRowsPortable(const TexturedTriangle& t, int rowBegin, int rowEnd, int left,
                            int right, const PixelRows& target, const TexelRows& tex, uint32_t op) {
    for (int y = rowBegin; y < rowEnd; ++y) {
        TexturedTriangle::RowSpan s;
        if (!t.rowSpan(y, left, right, s)) continue;
        const int n = s.xEnd - s.xBegin;
        uint32_t* out = target.bits + y * target.stride + s.xBegin;
        FixedSpan f;
        if (!fixedSpan(s, n, t.stepU(), t.stepV(), tex, f)) {
            genericSpan(out, n, s.u, s.v, t.stepU(), t.stepV(), true, tex, op);
        } else if (f.inside && op >= 256) {
#ifdef __SSE2__
            smoothSpanInside4(out, n, f.u, f.v, f.su, f.sv, tex);
#else
            smoothSpanScalar<false, true>(out, n, f.u, f.v, f.su, f.sv, tex, op);
#endif
        } else if (f.inside) {
            smoothSpanScalar<false, false>(out, n, f.u, f.v, f.su, f.sv, tex, op);
        } else if (op >= 256) {
            smoothSpanScalar<true, true>(out, n, f.u, f.v, f.su, f.sv, tex, op);
        } else {
            smoothSpanScalar<true, false>(out, n, f.u, f.v, f.su, f.sv, tex, op);
        }
    }
}

}  // namespace

void setSpanKernels(SpanKernels kernels) {
    selectedKernels.store(kernels);
}

SpanKernels spanKernels() {
    return selectedKernels.load(std::memory_order_relaxed);
}

TexturedTriangle::TexturedTriangle(const QPointF corners[3], const QTransform& m, bool smooth)
    : TexturedTriangle(corners, Matrix::fromQTransform(m), smooth) {}

TexturedTriangle::TexturedTriangle(const QPointF corners[3], const Matrix& m, bool smooth)
    : smooth_(smooth) {
    // Three compare-and-swaps: a mesh sets up thousands of triangles a frame.
    QPointF p[3] = {corners[0], corners[1], corners[2]};
    const auto above = [](const QPointF& a, const QPointF& b) {
        return a.y() < b.y() || (a.y() == b.y() && a.x() < b.x());
    };
    if (above(p[1], p[0])) std::swap(p[0], p[1]);
    if (above(p[2], p[1])) std::swap(p[1], p[2]);
    if (above(p[1], p[0])) std::swap(p[0], p[1]);
    Geometry& g = g_;
    g.x0 = p[0].x(), g.y0 = p[0].y(), g.x1 = p[1].x(), g.y1 = p[1].y(), g.x2 = p[2].x(),
    g.y2 = p[2].y();
    // Which side the middle vertex is on; zero for no area.
    const double cross = (g.x1 - g.x0) * (g.y2 - g.y0) - (g.y1 - g.y0) * (g.x2 - g.x0);
    empty_ = !(g.y2 > g.y0) || !(cross != 0);
    g.longEdgeLeft = cross > 0;
    g.longSlope = empty_ ? 0.0 : (g.x2 - g.x0) / (g.y2 - g.y0);
    g.topSlope = g.y1 > g.y0 ? (g.x1 - g.x0) / (g.y1 - g.y0) : 0.0;
    g.bottomSlope = g.y2 > g.y1 ? (g.x2 - g.x1) / (g.y2 - g.y1) : 0.0;
    // Rows from the first whose centre is at or below the top corner to the
    // last above the bottom one.
    firstRow_ = empty_ ? 0 : firstCentreAtOrRight(g.y0);
    endRow_ = empty_ ? 0 : firstCentreAtOrRight(g.y2);
    g.m11 = m.a, g.m12 = m.b, g.m21 = m.c, g.m22 = m.d;
    g.dx = m.tx - (smooth ? 0.5 : 0.0), g.dy = m.ty - (smooth ? 0.5 : 0.0);
    stepU_ = toFixed(g.m11), stepV_ = toFixed(g.m12);
}

TexturedTriangle::Rows TexturedTriangle::rowsAround(double top, double bottom) {
    if (!std::isfinite(top) || !std::isfinite(bottom)) {
        // firstCentreAtOrRight's limits: no triangle's rows lie beyond them.
        constexpr int kFar = 1000000000;
        return {-kFar, kFar};
    }
    if (bottom < top) return {0, 0};
    return {firstCentreAtOrRight(top) - 1, firstCentreAtOrRight(bottom) + 1};
}

void TexturedTriangle::fill(const PixelRows& target, const QRect& clip, const TexelRows& texture,
                            int opacity) const {
    if (empty_ || opacity <= 0 || texture.width <= 0 || texture.height <= 0) return;
    const QRect area = clip & QRect(0, 0, target.width, target.height);
    const int rowBegin = std::max(area.top(), firstRow_);
    const int rowEnd = std::min(area.bottom() + 1, endRow_);
    if (rowBegin >= rowEnd) return;
    const int left = area.left(), right = area.right() + 1;
    const auto op = static_cast<uint32_t>(std::min(opacity, 256));
    // The span kernels work in 32-bit 16.16 positions: textures up to 16384
    // texels a side (the rare larger one takes the 64-bit path).
    constexpr int kMaxKernelTexture = 16384;
    if (smooth_ && texture.width >= 2 && texture.height >= 2 &&
        texture.width <= kMaxKernelTexture && texture.height <= kMaxKernelTexture) {
        fillSmoothRowsPortable(*this, rowBegin, rowEnd, left, right, target, texture, op);
        return;
    }
    for (int y = rowBegin; y < rowEnd; ++y) {
        RowSpan s;
        if (!rowSpan(y, left, right, s)) continue;
        genericSpan(target.bits + y * target.stride + s.xBegin, s.xEnd - s.xBegin, s.u, s.v, stepU_,
                    stepV_, smooth_, texture, op);
    }
}

}  // namespace platform::raster
