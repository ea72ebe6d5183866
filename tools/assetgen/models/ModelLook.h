#pragma once

#include <cstdint>

#include "Vec.h"

// What makes each built-in model a different person: skin, eyes, brows, hair,
// clothes and the studio backdrop. Colours are linear RGB.
namespace assetgen::models {

enum class HairTexture { Sleek, Coily };

// What the garment wears round the neck above its neckline: nothing, the
// ribbed band of a crew neck at the base of the neck, a folded-over knitted
// roll, a short knitted band, or a woven stand-up collar open at the front.
enum class Collar { None, Crew, RollNeck, MockNeck, Stand };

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
    float earCover = 0;  // share of each ear's height, from its top, that the hair lies over
    Rgb garment;
    float necklineDepth = 0.08f;  // in face lengths below the neck base
    Collar collar = Collar::None;
    float collarTop = 0.1f;  // front of the collar's upper edge, in face lengths below the chin
    Rgb backdropCentre, backdropEdge;
};

// The look of catalogue row 0 to 3.
ModelLook modelLook(int modelRow);

}  // namespace assetgen::models
