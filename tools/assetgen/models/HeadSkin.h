#pragma once

#include "FloatImage.h"
#include "HeadHeights.h"
#include "PortraitStage.h"
#include "SkinAlbedo.h"
#include "SkinLightMaps.h"

namespace assetgen::models {

// Lights the head's skin and lays it over `colour` (linear RGB, photo size)
// by the head's coverage: the key through its soft box, fill, sky, light
// travelling under the skin, a rim from behind and the oily sheen. Returns
// the luminance of the light reaching the skin at each photo pixel.
Plane shadeHeadSkin(const PortraitStage& stage, const HeadHeights& heights,
                    const SkinLightMaps& light, const SkinAlbedo& skin, RgbPlane& colour);

}  // namespace assetgen::models
