#pragma once

#include <array>

#include "views/bspline/LandmarkLayout.h"

// The dots of a 14-dot eye list that the adjustment screens show and let the
// user drag: the corners and lids of both eyes. The brow dots stay where the
// placement put them.
inline constexpr std::array<LandmarkLayout::Index, 8> kEyeOutlineDots = {
    LandmarkLayout::LEFT_EYE_BLOCK + LandmarkLayout::EYE_CORNER_LEFT,
    LandmarkLayout::LEFT_EYE_BLOCK + LandmarkLayout::EYE_CORNER_RIGHT,
    LandmarkLayout::LEFT_EYE_BLOCK + LandmarkLayout::EYE_UPPER_LID,
    LandmarkLayout::LEFT_EYE_BLOCK + LandmarkLayout::EYE_LOWER_LID,
    LandmarkLayout::RIGHT_EYE_BLOCK + LandmarkLayout::EYE_CORNER_LEFT,
    LandmarkLayout::RIGHT_EYE_BLOCK + LandmarkLayout::EYE_CORNER_RIGHT,
    LandmarkLayout::RIGHT_EYE_BLOCK + LandmarkLayout::EYE_UPPER_LID,
    LandmarkLayout::RIGHT_EYE_BLOCK + LandmarkLayout::EYE_LOWER_LID,
};
