#pragma once

#include "PortraitStage.h"
#include "Vec.h"

namespace assetgen::models {

// The sitter's neck and shoulders below the head, and what of the studio's
// light the head and neck hide from them. Positions in photo pixels.
class BodyShape : PortraitStage {
  public:
    explicit BodyShape(const PortraitStage& stage);

    // Half the neck's width at a photo row, widening towards its base.
    float neckHalfWidthAt(float y) const;
    // The top of the shoulders at a horizontal distance `ax` from the neck's axis.
    float shoulderTopAt(float ax, float neckHalf) const;
    // Signed distance (about pixels, negative inside) to the neck and shoulders.
    float bodyDistance(V2 p) const;
    // Coverage of the neck and shoulders from their signed distance: a lens
    // draws the silhouette over a pixel or two, never as a cut-out edge.
    static float bodyCoverage(float dBody) { return smoothstep(1.6f, -1.6f, dBody); }
    // Height (pixels) of the muscles and bones under the neck's skin.
    float neckRelief(V2 p) const;
    // Half the width of a collar's tube at a photo row.
    float collarHalfWidthAt(float y) const;

    // Shares of the key light that reach the neck past the jaw and the
    // shoulders past the neck (1 = lit), and of the sky and fill that reach
    // the throat under the chin.
    float jawShadow(V2 p) const;
    float neckShadow(V2 p) const;
    float underChinOcclusion(V2 p) const;
};

}  // namespace assetgen::models
