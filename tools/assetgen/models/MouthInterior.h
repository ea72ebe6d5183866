#pragma once

#include "FeatureFields.h"
#include "FloatImage.h"
#include "PortraitStage.h"

namespace assetgen::models {

// Paints what shows between open lips into `colour` (linear RGB, photo
// size): the upper teeth under the lip, the dark of the mouth, a hint of
// tongue and the lower teeth. Leaves a closed mouth as it is.
void shadeMouthInterior(const PortraitStage& stage, const FeatureFields& fields, RgbPlane& colour);

}  // namespace assetgen::models
