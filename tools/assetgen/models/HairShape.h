#pragma once

#include "PortraitStage.h"
#include "Vec.h"

namespace assetgen::models {

// Where the sitter's hair lies and which way it is combed: its outline round
// the head, the hairline at the temples and how far it covers the ears.
// Positions in photo pixels; angles in radians round the head's centre,
// 0 pointing right, -pi/2 up.
class HairShape : PortraitStage {
  public:
    explicit HairShape(const PortraitStage& stage);

    // The point the combed hair's lines fan out from, low on the forehead.
    V2 hairFocus() const;
    // Distance from the head's centre to the hair's outer edge at an angle.
    float hairOuterRadius(float angle) const;
    // The row down to which the hair lies over the ears.
    float earCoverY() const;
    float earCoverBulge(float y, float angle) const;

    // Where a point of combed-back hair lies in the comb's lines: its
    // longitude (radians) round the axis the hair is combed along, how far
    // it lies from the front pole along that line (photo pixels), and the
    // line's direction in the photo (unit).
    struct HairLine {
        float longitude, along;
        V2 flow;
    };
    HairLine hairLine(V2 p) const;
    V2 hairFlow(V2 p) const;

    float templeHair(V2 p) const;
    float templeness(V2 p) const;
};

}  // namespace assetgen::models
