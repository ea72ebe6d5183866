#pragma once

#include "FeatureFields.h"
#include "FloatImage.h"
#include "PortraitStage.h"
#include "SkinAlbedo.h"
#include "SkinLightMaps.h"

namespace assetgen::models {

// The photo behind the head, in linear RGB: the studio backdrop with the
// sitter's soft shadow on it, and in front of it the lit neck, shoulders and
// clothes.
RgbPlane shadeBackdropAndBody(const PortraitStage& stage, const FeatureFields& fields,
                              const SkinLightMaps& light, const SkinAlbedo& skin);

}  // namespace assetgen::models
