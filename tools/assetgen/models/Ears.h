#pragma once

#include "FloatImage.h"
#include "HairShape.h"
#include "PortraitStage.h"
#include "SkinAlbedo.h"

namespace assetgen::models {

// Paints both ears into `colour` (linear RGB, photo size): rim, ridge, bowl
// and lobe, the far ear turned away from the key light. Returns where an
// ear hides the hair behind it (1 = hidden), per photo pixel: the hair may
// lie over only as much of an ear as the look sweeps it over.
Plane shadeEars(const PortraitStage& stage, const HairShape& hairShape, const SkinAlbedo& skin,
                RgbPlane& colour);

}  // namespace assetgen::models
