#pragma once

#include "FeatureFields.h"
#include "PortraitStage.h"

namespace assetgen::models {

// The relief of the face's features over the head's round, in photo pixels
// of height towards the camera: eye sockets and lids, brow ridges,
// cheekbones, nose, lips, chin, jaw and forehead.
class FaceRelief : PortraitStage {
  public:
    FaceRelief(const PortraitStage& stage, const FeatureFields& fields);

    // The features' height at p, faded out past the outline; u is p's
    // distance from the head's centre over the face outline's.
    float featureHeight(V2 p, float u) const;
    // How far the forehead curves back towards its sides (negative height).
    float foreheadRecede(V2 p) const;

  private:
    const FeatureFields& fields_;

    float featureRelief(V2 p) const;
    float noseHeight(V2 p) const;
};

}  // namespace assetgen::models
