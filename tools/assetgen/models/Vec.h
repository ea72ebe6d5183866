/*
 * Componentwise arithmetic for points and colours, with the blending, easing and sRGB helpers used
 * on them. Colours are meant to be combined as linear light: srgb() decodes 0-255 values on the
 * way in and linearToSrgb() encodes on the way out. Sums and products are not clamped, so a
 * channel may pass 1 until a caller limits it.
 */
#pragma once

#include <algorithm>
#include <cmath>

// Small value types for the portrait renderer: 2D points in photo pixels and
// linear-light RGB colours.
namespace assetgen::models {

struct V2 {
    float x = 0, y = 0;
    V2() = default;
    constexpr V2(float px, float py) : x(px), y(py) {}
    V2 operator+(V2 o) const { return {x + o.x, y + o.y}; }
    V2 operator-(V2 o) const { return {x - o.x, y - o.y}; }
    V2 operator*(float s) const { return {x * s, y * s}; }
    V2 operator/(float s) const { return {x / s, y / s}; }
    float dot(V2 o) const { return x * o.x + y * o.y; }
    float length() const { return std::sqrt(x * x + y * y); }
    V2 normalized() const {
        const float l = length();
        // A near-zero vector gives (0, 0) rather than a division by zero, so the result is not
        // always of unit length.
        return l > 1e-6f ? V2{x / l, y / l} : V2{0, 0};
    }
    // Perpendicular turned clockwise on screen (y down): (1, 0) -> (0, 1).
    V2 perp() const { return {-y, x}; }
};

inline V2 lerp(V2 a, V2 b, float t) {
    return a + (b - a) * t;
}

struct Rgb {
    float r = 0, g = 0, b = 0;
    Rgb() = default;
    constexpr Rgb(float pr, float pg, float pb) : r(pr), g(pg), b(pb) {}
    Rgb operator+(Rgb o) const { return {r + o.r, g + o.g, b + o.b}; }
    Rgb operator-(Rgb o) const { return {r - o.r, g - o.g, b - o.b}; }
    Rgb operator*(Rgb o) const { return {r * o.r, g * o.g, b * o.b}; }
    Rgb operator*(float s) const { return {r * s, g * s, b * s}; }
    Rgb& operator+=(Rgb o) {
        r += o.r;
        g += o.g;
        b += o.b;
        return *this;
    }
    float luma() const { return 0.2126f * r + 0.7152f * g + 0.0722f * b; }
};

// t is not clamped: values outside 0 to 1 extrapolate past a or b.
inline Rgb mix(Rgb a, Rgb b, float t) {
    return a + (b - a) * t;
}

inline float clamp01(float v) {
    return std::clamp(v, 0.0f, 1.0f);
}
inline float mixf(float a, float b, float t) {
    return a + (b - a) * t;
}
inline float smoothstep(float e0, float e1, float x) {
    // The edges must differ, but e0 may be the larger, which gives a falling ramp: smoothstep(1,
    // 0, 0.25) has t = 0.75 and returns about 0.84.
    const float t = clamp01((x - e0) / (e1 - e0));
    return t * t * (3 - 2 * t);
}
// d2 is the distance already squared; at d2 = sigma * sigma the result is about 0.61.
inline float gauss(float d2, float sigma) {
    return std::exp(-d2 / (2 * sigma * sigma));
}

// sRGB transfer, so that colours can be written in familiar 0-255 values.
inline float srgbToLinear(float c) {
    return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
}
inline float linearToSrgb(float c) {
    // Negative light becomes 0, but input above 1 still encodes above 1.
    c = std::max(c, 0.0f);
    return c <= 0.0031308f ? c * 12.92f : 1.055f * std::pow(c, 1 / 2.4f) - 0.055f;
}
inline Rgb srgb(int r, int g, int b) {
    return {srgbToLinear(r / 255.0f), srgbToLinear(g / 255.0f), srgbToLinear(b / 255.0f)};
}

}  // namespace assetgen::models
