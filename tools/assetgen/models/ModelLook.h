#pragma once

#include <cstdint>

#include "Vec.h"

// What makes each built-in model a different person: skin, eyes, brows, hair,
// clothes and the studio backdrop. Colours are linear RGB.
namespace assetgen::models {

enum class HairTexture { Sleek, Coily };

struct ModelLook {
    std::uint32_t seed = 1;
    Rgb skin;            // base skin albedo
    float rosiness = 0;  // strength of the redder cheeks, nose and ears
    float freckles = 0;  // 0 = none
    Rgb lip;
    Rgb irisOuter, irisInner;  // the iris's outer field and the ring around the pupil
    Rgb brow;
    float browThickness = 0.2f;  // at the brow's inner end, in eye widths
    Rgb hair, hairSheen;
    HairTexture hairTexture = HairTexture::Sleek;
    float hairWave = 0;  // sideways waviness of the combed-back strands
    Rgb garment;
    float necklineDepth = 0.08f;  // in face lengths below the neck base
    Rgb backdropCentre, backdropEdge;
};

// The look of catalogue row 0 to 3.
ModelLook modelLook(int modelRow);

}  // namespace assetgen::models
