#pragma once

#include <cmath>
#include <cstdint>

// Deterministic value noise: every texture of the portraits comes from fixed
// seeds, so the same build always writes the same pictures.
namespace assetgen::models {

inline std::uint32_t hash32(std::uint32_t x) {
    x ^= x >> 16;
    x *= 0x7feb352dU;
    x ^= x >> 15;
    x *= 0x846ca68bU;
    x ^= x >> 16;
    return x;
}

// A uniform value in [0, 1) for one lattice point.
inline float latticeValue(int x, int y, std::uint32_t seed) {
    const std::uint32_t h = hash32(static_cast<std::uint32_t>(x) * 0x9E3779B1U ^
                                   hash32(static_cast<std::uint32_t>(y) + seed * 0x85EBCA77U));
    return static_cast<float>(h >> 8) * (1.0f / 16777216.0f);
}

inline float quintic(float t) {
    return t * t * t * (t * (t * 6 - 15) + 10);
}

// Value noise in [0, 1]. With periodX > 0 it repeats every periodX units in x,
// which lets angular textures (iris fibres) close without a seam.
inline float valueNoise(float x, float y, std::uint32_t seed, int periodX = 0) {
    const float fx = std::floor(x), fy = std::floor(y);
    int x0 = static_cast<int>(fx), y0 = static_cast<int>(fy);
    int x1 = x0 + 1;
    if (periodX > 0) {
        x0 = ((x0 % periodX) + periodX) % periodX;
        x1 = ((x1 % periodX) + periodX) % periodX;
    }
    const float tx = quintic(x - fx), ty = quintic(y - fy);
    const float a = latticeValue(x0, y0, seed), b = latticeValue(x1, y0, seed);
    const float c = latticeValue(x0, y0 + 1, seed), d = latticeValue(x1, y0 + 1, seed);
    const float top = a + (b - a) * tx, bottom = c + (d - c) * tx;
    return top + (bottom - top) * ty;
}

// Each octave of a fractal sum draws from its own lattice, this far on from
// the previous octave's seed.
constexpr std::uint32_t OCTAVE_SEED_STRIDE = 101U;

// Fractal sum of octaves, centred on 0 (roughly -1 to 1).
inline float fbm(float x, float y, std::uint32_t seed, int octaves, float gain = 0.5f,
                 int periodX = 0) {
    float sum = 0, amp = 1, norm = 0;
    int period = periodX;
    for (int i = 0; i < octaves; ++i) {
        sum += amp * (valueNoise(x, y, seed + static_cast<std::uint32_t>(i) * OCTAVE_SEED_STRIDE,
                                 period) *
                          2 -
                      1);
        norm += amp;
        amp *= gain;
        // A periodic texture needs an exact doubling to keep its period.
        const float lacunarity = periodX > 0 ? 2.0f : 2.03f;
        x *= lacunarity;
        y *= lacunarity;
        period *= 2;
    }
    return sum / norm;
}

}  // namespace assetgen::models
