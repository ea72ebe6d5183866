#pragma once

#include "BodyShape.h"
#include "PortraitStage.h"
#include "Vec.h"

namespace assetgen::models {

// The sitter's garment and its collar, lit by the studio. Positions in photo
// pixels; colours linear RGB.
class Clothes : PortraitStage {
  public:
    Clothes(const PortraitStage& stage, const BodyShape& body);

    // The collar at p: its colour, and through `cov` its coverage and
    // through `top` the row of its upper edge in p's column.
    Rgb shadeCollar(V2 p, float& cov, float& top) const;
    // The garment below its neckline at p, where `shoulderTop` is the
    // shoulders' top in p's column.
    Rgb shadeGarment(V2 p, float neckline, float shoulderTop) const;

  private:
    const BodyShape& body_;
};

}  // namespace assetgen::models
