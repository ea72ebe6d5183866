/*
 * Reads a float plane between its pixels and blurs it in place; both repeat the nearest edge value
 * outside the plane, so borders do not darken.
 */
#include "FloatImage.h"

#include <cmath>

namespace assetgen::models {

float Plane::sample(float x, float y) const {
    x -= 0.5f;
    y -= 0.5f;
    // Flooring, unlike truncation, keeps the weights between 0 and 1 left of the first pixel
    // centre: x = 0.2 becomes -0.3, which gives column -1 and weight 0.7.
    const float fx = std::floor(x), fy = std::floor(y);
    const int x0 = static_cast<int>(fx), y0 = static_cast<int>(fy);
    const float tx = x - fx, ty = y - fy;
    const float a = clamped(x0, y0), b = clamped(x0 + 1, y0), c = clamped(x0, y0 + 1),
                d = clamped(x0 + 1, y0 + 1);
    return (a + (b - a) * tx) * (1 - ty) + (c + (d - c) * tx) * ty;
}

namespace {

// src and dst must not overlap: px(i - radius) is still read after dst has been written there.
void boxPass(const float* src, float* dst, int n, int stride, int radius) {
    // Running sum with clamped edges.
    const float scale = 1.0f / static_cast<float>(2 * radius + 1);
    auto px = [&](int i) {
        return src[static_cast<std::ptrdiff_t>(std::clamp(i, 0, n - 1)) * stride];
    };
    float sum = 0;
    for (int i = -radius; i <= radius; ++i) sum += px(i);
    for (int i = 0; i < n; ++i) {
        dst[static_cast<std::ptrdiff_t>(i) * stride] = sum * scale;
        sum += px(i + radius + 1) - px(i - radius);
    }
}

}  // namespace

void gaussianBlur(Plane& p, float sigma) {
    if (sigma < 0.3f || p.w == 0) return;
    // Three box passes of this width approximate the Gaussian.
    const int radius =
        std::max(1, static_cast<int>(std::lround((std::sqrt(4 * sigma * sigma + 1) - 1) / 2)));
    // Rows go into tmp and columns come back, so each pass ends in p. Sigma 3 gives radius 3 (2.54
    // rounded).
    std::vector<float> tmp(p.v.size());
    for (int pass = 0; pass < 3; ++pass) {
        for (int y = 0; y < p.h; ++y)
            boxPass(&p.v[static_cast<std::size_t>(y * p.w)],
                    &tmp[static_cast<std::size_t>(y * p.w)], p.w, 1, radius);
        for (int x = 0; x < p.w; ++x)
            boxPass(&tmp[static_cast<std::size_t>(x)], &p.v[static_cast<std::size_t>(x)], p.h, p.w,
                    radius);
    }
}

}  // namespace assetgen::models
