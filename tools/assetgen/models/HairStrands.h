#pragma once

#include <QImage>

#include "FeatureFields.h"
#include "FloatImage.h"
#include "HairShading.h"
#include "HairShape.h"
#include "PortraitStage.h"

namespace assetgen::models {

// Strokes single hairs over the developed photo: strands (or tiny coils)
// along the combed coat, fly-aways at the crown, and fine baby hairs and a
// few long strays along the hairline. None lie over the ears (`earMask`) or
// the face below the hairline; wisps grow only from skin (`headCoverage`).
void strokeHairStrands(const PortraitStage& stage, const HairShape& hairShape, const HairCoat& coat,
                       const FeatureFields& fields, const Plane& headCoverage, const Plane& earMask,
                       QImage& photo);

}  // namespace assetgen::models
