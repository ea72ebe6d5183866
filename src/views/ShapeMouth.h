#pragma once

#include <cstdint>

#include "platform/Node.h"
#include "views/bspline/BSplineSurface.h"
#include "views/bspline/LandmarkLayout.h"

// The lip colour: the lip outline through the mouth dots filled with the
// colour at its opacity, the mouth opening left free when the list has the
// inner contour (14 dots), softened by a blur and multiplied into the photo,
// so the lips' light and shade show through the tint and white changes
// nothing.
//
// The layer lies in photo pixels. Its only child is the current lip shape,
// replaced whole at every colour or opacity change; moved dots show at the
// next change. Set in this order: mouthDot, color, transparency.
class ShapeMouth : public platform::Node {
  public:
    ShapeMouth();

    // 7 or 14 dots; stored, nothing is redrawn.
    void setMouthDot(DotList dots) { mouthDot_ = std::move(dots); }
    // 0xAARRGGBB; only its red, green and blue count. Redraws.
    void setColor(uint32_t argb);
    // 0 (nothing) to 1 (the full multiply tint). Redraws.
    void setTransparency(double opacity);

    uint32_t color() const { return color_; }
    double transparency() const { return transparency_; }
    // The lip shape now shown; null before the first redraw.
    platform::NodePtr lipShape() const { return numChildren() > 0 ? childAt(0) : nullptr; }

  private:
    void redraw();

    BSplineSurface bshape_;
    DotList mouthDot_;
    uint32_t color_ = 0;
    // No opacity until one is given: until then nothing is drawn.
    double transparency_;
};
