#pragma once

#include <memory>

#include "platform/Node.h"

// The before/after splitter, placed in the stage's (photo pixel) space: a
// vertical line at its x with a round handle near the bottom, and a mask
// rectangle that starts at the line and reaches to the right, moving with it.
// Its y is always 0. Dragging the line or the handle moves it horizontally
// between 0 and horizontalLength; the press goes no further, so the photo
// under it does not pan.
class Splitter : public platform::Node {
  public:
    static constexpr uint32_t LINE_COLOR = 0x333333;

    Splitter();

    // Width of the range the splitter moves in and of its mask (the photo's width).
    double horizontalLength() const { return horizontalLength_; }
    void setHorizontalLength(double w) { horizontalLength_ = w; }
    // Length of the line (the photo's height).
    double verticalLength() const { return verticalLength_; }
    void setVerticalLength(double h) { verticalLength_ = h; }

    // Radius of the handle in stage units. Writing it redraws the line and the
    // handle (not the mask rectangle).
    double radius() const { return radius_; }
    void setRadius(double r);

    // Draws the line, the handle and the mask rectangle.
    void drawAll();

    // The mask rectangle: only its shape counts.
    const std::shared_ptr<platform::Node>& maskRect() const { return maskRect_; }

  private:
    void drawLineAndHandle();

    double horizontalLength_ = 0;
    double verticalLength_ = 0;
    double radius_;
    std::shared_ptr<platform::Node> maskRect_;
};
