#pragma once

#include "FeatureFields.h"
#include "FloatImage.h"
#include "PortraitStage.h"

namespace assetgen::models {

// The skin's own colour before any light falls on it, over the whole photo:
// tone, mottling, pores and flush, the lids' creases and lash lines, the
// nostrils, the brows' base tint and the lips; and how oily it is, which
// sets the strength of its sheen.
struct SkinAlbedo {
    RgbPlane albedo;  // linear RGB
    Plane oil;        // sheen strength, 0.35 on plain skin
};

SkinAlbedo buildSkinAlbedo(const PortraitStage& stage, const FeatureFields& fields);

}  // namespace assetgen::models
