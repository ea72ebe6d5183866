#pragma once

#include "FloatImage.h"
#include "PortraitStage.h"

namespace assetgen::models {

// Paints both eyeballs into their openings in `colour` (linear RGB, photo
// size): the white, iris, pupil, the lids' shade, the wet rim and the
// cornea's reflections. Each eye is as bright as the light on the skin
// around it (`skinLight`, luminance per photo pixel) allows.
void shadeEyes(const PortraitStage& stage, const Plane& skinLight, RgbPlane& colour);

}  // namespace assetgen::models
