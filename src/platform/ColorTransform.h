#pragma once

#include <cstdint>

namespace platform {

// Per-channel multipliers and offsets applied to a node's (un-premultiplied)
// pixels: channel' = clamp(channel × multiplier + offset, 0, 255).
// Offsets are in 0..255 channel units and may be negative.
struct ColorTransform {
    double redMultiplier = 1, greenMultiplier = 1, blueMultiplier = 1, alphaMultiplier = 1;
    double redOffset = 0, greenOffset = 0, blueOffset = 0, alphaOffset = 0;

    bool isIdentity() const { return *this == ColorTransform{}; }
    // Applies the transform to one premultiplied 0xAARRGGBB pixel.
    uint32_t apply(uint32_t premultipliedArgb) const;

    bool operator==(const ColorTransform&) const = default;
};

}  // namespace platform
