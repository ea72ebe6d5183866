#pragma once

#include "FeatureFields.h"
#include "FloatImage.h"
#include "HairShape.h"
#include "PortraitStage.h"

namespace assetgen::models {

// The hair's shaded coat over the head, one value per photo pixel.
struct HairCoat {
    Plane alpha;      // how much the hair hides what lies under it
    RgbPlane colour;  // linear RGB
};

// Shades the hair over the skull and lays it over `colour` (linear RGB,
// photo size): combed strands in groups with their sheen, or a coily
// texture with glints, thinning along the hairline and ending above the
// ears (`earMask`: where an ear hides the hair). Past the head's outline
// (`headCoverage`) the hair takes the place of `behindHead`, the photo as
// it was before the head's skin went over it.
HairCoat shadeHair(const PortraitStage& stage, const HairShape& hairShape,
                   const FeatureFields& fields, const Plane& headCoverage, const Plane& earMask,
                   const RgbPlane& behindHead, RgbPlane& colour);

}  // namespace assetgen::models
