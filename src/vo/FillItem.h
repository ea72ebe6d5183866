#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

// The user's current make-up choices. The palette tabs write into the one
// shared instance (PublicData::fillData()) and announce each change with a
// design event; the design canvas reads it whenever it builds a layer.
// Colours are 0xAARRGGBB as the palettes deliver them; transparencies are
// opacities from 0 (invisible) to 1 (opaque) and hold NaN until a tab sets them.
struct FillItem {
    static constexpr double unset = std::numeric_limits<double>::quiet_NaN();

    uint32_t mouthColor = 0;
    double mouthTransparency = unset;

    uint32_t eyeShadowIndex = 0;
    bool isEyeShadowRedClick = false;
    bool isEyeShadowGreenClick = false;
    bool isEyeShadowBlueClick = false;
    uint32_t eyeShadowColorRed = 0;
    uint32_t eyeShadowColorGreen = 0;
    uint32_t eyeShadowColorBlue = 0;
    double eyeShadowTransparencyRed = unset;
    double eyeShadowTransparencyGreen = unset;
    double eyeShadowTransparencyBlue = unset;

    uint32_t eyeLinerIndex = 0;
    uint32_t eyeLinerColor = 0;
    double eyeLinerTransparency = unset;
    double eyeLinerBlur = unset;

    // -1: no lash of that kind has been chosen yet.
    int32_t eyeLashIndex = -1;
    int32_t lowerEyeLashIndex = -1;
    uint32_t eyeLashColor = 0;
    double eyeLashTransparency = unset;

    int32_t hairIndex = 0;
};
