#pragma once

#include <cstdint>
#include <variant>
#include <vector>

namespace platform {

// Effects applied to a node's rendered pixels, in list order. All sizes
// (blur, distance) are in the node's own units: the engine scales them by the
// node's scale on the target, so a zoomed screen and a full-resolution
// capture show the same effect relative to the content.

// Box blur: `passes` passes of a box `blurX` × `blurY` units wide.
// Three passes give a close approximation of a Gaussian blur.
struct BlurFilter {
    double blurX = 4, blurY = 4;
    int passes = 1;
};

// A bevel on the shape's edge. The shadow side lies `distance` units along
// `angle` degrees (0 = to the right, 90 = downwards), the highlight on the
// opposite side: angle 45 lights the shape from the top-left.
struct BevelFilter {
    enum class Type { Inner, Outer };
    double distance = 4;
    double angle = 45;
    uint32_t highlightColor = 0xFFFFFF;
    double highlightAlpha = 1;
    uint32_t shadowColor = 0x000000;
    double shadowAlpha = 1;
    double blurX = 4, blurY = 4;
    double strength = 1;
    int quality = 1;  // blur passes
    Type type = Type::Inner;
    bool knockout = false;  // true: only the bevel shows, not the object
};

// A shadow of the node's shape, offset by `distance` along `angle` degrees
// (0 = to the right, 90 = downwards), blurred.
struct DropShadowFilter {
    double distance = 4;
    double angle = 45;
    uint32_t color = 0x000000;
    double alpha = 1;
    double blurX = 4, blurY = 4;
    double strength = 1;
    int quality = 1;          // blur passes
    bool inner = false;       // true: the shadow falls inside the shape's edge
    bool knockout = false;    // true: the object's own pixels are cut out
    bool hideObject = false;  // true: only the shadow shows
};

using Filter = std::variant<BlurFilter, BevelFilter, DropShadowFilter>;
using FilterList = std::vector<Filter>;

}  // namespace platform
