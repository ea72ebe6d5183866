#pragma once

#include "FloatImage.h"
#include "HeadHeights.h"
#include "PortraitStage.h"

namespace assetgen::models {

// How much of the studio's light the head's and neck's own relief lets reach
// each photo pixel of the skin.
struct SkinLightMaps {
    Plane shadow;     // share of the key light not cast off by the relief (1 = lit)
    Plane rimStrip;   // 1 at the head's silhouette, fading to 0 a little inside it
    Plane occlusion;  // share of the sky and fill that hollows and creases let in
};

SkinLightMaps buildSkinLightMaps(const PortraitStage& stage, const HeadHeights& heights);

}  // namespace assetgen::models
