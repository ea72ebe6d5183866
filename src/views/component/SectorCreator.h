#pragma once

#include <cstdint>

#include "platform/Node.h"
#include "platform/Subscription.h"

// One tappable sector of a colour wheel: the part of a ring between radii r
// and R (r ≤ R) that starts at `start` and sweeps `angle` degrees. Angles are
// degrees from the +x axis towards +y, so with y down the screen they grow
// clockwise. The centre and radii are in this node's own (local) space; the
// node itself stays at its parent's origin, so on a wheel local space is the
// wheel's space.
//
// A tap draws the sector enlarged (both radii × 1.1) and sends a "sector_click"
// SectorEvent on the parent (the wheel node) and a bubbling "color_click"
// ColorEvent from itself. The sector then waits for the next "sector_click" on
// the wheel: one from another start angle puts it back to its normal size, so
// only the last tapped sector of a wheel stands out.
class SectorCreator : public platform::Node {
  public:
    // How much larger a tapped sector's radii are drawn.
    static constexpr double kEnlargement = 1.1;

    // Local space: centre (x, y), radii r and R; drawn at once, in fill colour 0.
    SectorCreator(double x, double y, double r, double R, double angle = 360, double start = 0);

    // Each setter redraws; a value that is not finite is refused with a warning.
    double angle() const { return angle_; }
    void setAngle(double degrees);
    double start() const { return start_; }
    void setStart(double degrees);
    // 0xAARRGGBB. The fill shows the RGB part fully opaque; the whole value,
    // alpha byte included, is what a tap sends.
    uint32_t fillColor() const { return fillColor_; }
    void setFillColor(uint32_t argb);

    // Local space.
    double centreX() const { return centreX_; }
    double centreY() const { return centreY_; }
    double innerRadius() const { return innerRadius_; }
    double outerRadius() const { return outerRadius_; }

    // Drawn at 1.1 × its radii since its last tap, until another sector of
    // the same wheel is tapped.
    bool isEnlarged() const { return enlarged_; }

    // The number of quadratic segments drawing each arc of a sector of
    // `sweep` degrees: one per 45° begun, a sweep beyond a full turn counting
    // as one full turn; 0 for a sweep of 0.
    static int segmentsFor(double sweep);

  private:
    void redraw();
    void onTap();
    void onSectorTapped(double tappedStart);

    double centreX_, centreY_;
    double innerRadius_, outerRadius_;
    double angle_, start_;
    uint32_t fillColor_ = 0;
    bool enlarged_ = false;
    // While enlarged: the wheel's next "sector_click".
    platform::Subscription nextTapOnWheel_;
};
