#pragma once

#include <QPointF>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "views/bspline/BSplineCurve.h"
#include "views/bspline/LandmarkLayout.h"

namespace platform {
class Node;
}

// Makes the filled and stroked outlines drawn through landmark lists: the
// translucent face, eye and brow overlays of the wizard screens, the lip shape
// the lip layer colours, and the mask that keeps eye shadow off the eyeball.
//
// Each operation picks the dots it needs from a list laid out as in
// LandmarkLayout, draws them with the B-spline curve and returns a new shape
// node; the caller adds it to its own holder and replaces it when the dots
// move. Coordinates and stroke widths are photo pixels (the dots' space, which
// becomes the returned node's own space). Colours are 0xRRGGBB; alpha is a
// fill opacity from 0 to 1. Fills use the even-odd rule, so a contour inside
// another cuts a hole.
class BSplineSurface {
  public:
    using Shape = std::shared_ptr<platform::Node>;
    using Points = std::span<const QPointF>;

    // Opacity of the whole face, eye and brow shapes.
    static constexpr double transparency = 0.2;
    // The eye mask's disc has a radius of this many times the corners' x distance.
    static constexpr double EYE_MASK_RADIUS_FACTOR = 20;
    // The expanded eye mask moves each corner this far outward horizontally.
    static constexpr double EYE_MASK_EXPANSION = 1;
    // Blur of the coloured mouth: 4 × 4 pixels, three passes.
    static constexpr double MOUTH_BLUR = 4;
    static constexpr int MOUTH_BLUR_PASSES = 3;

    // Face loop through all dots, filled and stroked (1 unit) in the colour.
    Shape drawFace(Points face, uint32_t color = 0);
    Shape drawFace(const DotList& face, uint32_t color = 0);

    // One eye from its four dots (left corner, right corner, upper lid, lower lid), filled.
    Shape drawEye(Points eye, uint32_t color = 0);
    Shape drawEye(const DotList& eye, uint32_t color = 0);
    // The right eye of a 14-dot eye list, filled.
    Shape drawRightEye(Points eyes, uint32_t color = 0);
    Shape drawRightEye(const DotList& eyes, uint32_t color = 0);
    // Both eyes of a 14-dot eye list in one fill (never the brows).
    Shape drawEyes(Points eyes, uint32_t color = 0);
    Shape drawEyes(const DotList& eyes, uint32_t color = 0);

    // A disc far larger than the eye with the eye outline cut out, opaque.
    Shape drawEyeMask(Points eye, uint32_t color = 0);
    Shape drawEyeMask(const DotList& eye, uint32_t color = 0);
    // As drawEyeMask, the hole one unit wider at each corner.
    Shape drawExpansionEyeMask(Points eye, uint32_t color = 0);
    Shape drawExpansionEyeMask(const DotList& eye, uint32_t color = 0);

    // Brow curves of a 14-dot eye list, stroked only.
    Shape drawLeftEyebrow(Points eyes, uint32_t color = 0xFFFFFF);
    Shape drawLeftEyebrow(const DotList& eyes, uint32_t color = 0xFFFFFF);
    Shape drawRightEyebrow(Points eyes, uint32_t color = 0xFFFFFF);
    Shape drawRightEyebrow(const DotList& eyes, uint32_t color = 0xFFFFFF);

    // The lips: outer outline, and with 14 dots the inner outline as a hole,
    // filled in the colour at `alpha`. Throws std::invalid_argument for a list
    // of other than 7 or 14 dots.
    Shape drawMouth(Points mouth, uint32_t color = 0, double alpha = 0);
    Shape drawMouth(const DotList& mouth, uint32_t color = 0, double alpha = 0);
    // drawMouth with the lip edges softened by a blur.
    Shape drawMouthWithColor(Points mouth, uint32_t color, double alpha = 0);
    Shape drawMouthWithColor(const DotList& mouth, uint32_t color, double alpha = 0);

  private:
    // Eye outline of a four-dot slice into an open fill.
    void eyeOutline(platform::Node& shape, Points eye);
    Shape eyeMask(Points eye, bool expanded, uint32_t color);
    Shape eyeFill(Points eyes, bool left, bool right, uint32_t color);
    Shape brow(Points eyes, bool left, uint32_t color);

    BSplineCurve bspline;
};
