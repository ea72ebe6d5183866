#pragma once

#include <QColor>
#include <cmath>

#include "FaceLayout.h"
#include "Vec.h"

// The studio the portraits are taken in, and how its light reaches a surface.
// Directions are in the photo's frame: x right, y down, z towards the camera.
namespace assetgen::models {

constexpr float PI = 3.14159265358979f;

struct V3 {
    float x = 0, y = 0, z = 0;
    float dot(const V3& o) const { return x * o.x + y * o.y + z * o.z; }
    V3 operator+(const V3& o) const { return {x + o.x, y + o.y, z + o.z}; }
    V3 operator*(float s) const { return {x * s, y * s, z * s}; }
    V3 normalized() const {
        const float l = std::sqrt(x * x + y * y + z * z);
        return l > 1e-8f ? V3{x / l, y / l, z / l} : V3{0, 0, 1};
    }
};

// Studio lighting: a soft key light from the photo's upper left, a dim fill
// from beside the camera on the right and a dim sky ambient.
inline const V3 KEY = V3{-0.58f, -0.48f, 0.7f}.normalized();
inline const V3 FILL = V3{0.35f, -0.05f, 0.94f}.normalized();
inline const V3 VIEW{0, 0, 1};
inline const V3 HALF_KEY = (KEY + VIEW).normalized();
inline const Rgb KEY_COLOUR{1.12f, 1.05f, 0.96f};
inline const Rgb FILL_COLOUR{0.1f, 0.088f, 0.076f};
inline const Rgb SKY_COLOUR{0.085f, 0.078f, 0.074f};

inline float wrapDiffuse(float nl, float wrap) {
    return clamp01((nl + wrap) / (1 + wrap));
}

// Light from a broad soft box whose edge stands `spread` (the sine of its
// half-angle) past the surface's normal: the part of the box still in view
// shrinks smoothly as the surface turns away, so the terminator is a soft
// quadratic toe instead of the kink of a clamped ramp.
inline float softBoxDiffuse(float nl, float spread) {
    if (nl >= spread) return nl;
    if (nl <= -spread) return 0;
    return (nl + spread) * (nl + spread) / (4 * spread);
}

// The soft box stands close to the sitter at the upper left, so its light
// weakens across her: a little dimmer at the chin and on the far side than
// on the near brow. p in photo pixels.
float keyFalloff(const FaceLayout& face, V2 p);

// A gentle shoulder so that highlights roll off instead of clipping.
inline float toneMap(float x) {
    if (x < 0.75f) return x;
    return 0.75f + 0.25f * (1 - std::exp(-(x - 0.75f) / 0.25f));
}

// A linear light value as the camera writes it: tone-mapped, sRGB, 0 to 255.
int toPhotoLevel(float linear);

// A colour as the camera writes it, with an alpha of 0 to 1.
QColor toPhotoColour(Rgb c, float alpha);

}  // namespace assetgen::models
