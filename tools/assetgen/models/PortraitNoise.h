#pragma once

#include <cstdint>

// The seeds of a portrait's noise textures and random strokes. Each is the
// look's seed plus its own offset, so that one model's textures differ from
// another's and no two textures of one portrait move together. The offsets
// are part of the pictures: renumbering one redraws its texture.
namespace assetgen::models {

enum class PortraitNoise : std::uint32_t {
    // The skin's height field: fine, middling and broad relief of the pores.
    PoreReliefFine = 5,
    PoreReliefMiddle = 6,
    PoreReliefBroad = 7,
    // How the oil on the skin breaks up its sheen.
    SheenBreakupFine = 9,
    SheenBreakupCoarse = 10,
    // Skin colour.
    SkinMottle = 11,
    SkinFineGrain = 12,
    Freckles = 13,
    LipWrinkles = 14,
    SkinPores = 15,
    FlushBroad = 16,
    ToothShades = 17,
    SkinBlotches = 18,
    LipRidges = 19,
    FlushThreads = 20,
    FlushFine = 21,
    VesselPatches = 22,
    PoreStipple = 23,
    // The studio and the clothes.
    Backdrop = 31,
    GarmentFolds = 41,
    GarmentWeave = 43,
    RollNeckFolds = 44,
    MockNeckFolds = 45,
    CollarKnit = 46,
    BlouseFan = 47,
    // The hair's shaded coat.
    HairEdgeFuzz = 51,
    HairlineWobble = 52,
    HairlineSpeckle = 53,
    StrandFibres = 54,
    StrandClumps = 55,
    CoilTexture = 56,
    CoilGlints = 57,
    HairlineDrift = 58,
    ThinBandStrands = 59,
    EarCoverTips = 60,
    TemplePatches = 62,
    ThinBandStrandsFine = 63,
    HairLocks = 64,
    HairlineBays = 66,
    StrandGroupWander = 67,
    StrandGroupGaps = 68,
    StrandGroupTone = 69,
    HairOutlineWander = 70,
    // Random sequences of the stroked hairs.
    HairStrokes = 61,
    HairlineWisps = 65,
    BrowHairs = 71,
    Lashes = 81,
    // The camera's sensor noise, the sum of two uniform values.
    SensorGrainFirst = 91,
    SensorGrainSecond = 92,
};

// The textures of each eye: the first eye's start at EYE_NOISE_BASE past the
// look's seed, the second's EYE_NOISE_STRIDE further on.
enum class EyeNoise : std::uint32_t {
    ScleraVeins = 0,
    IrisFibres = 1,
    IrisFineFibres = 2,
    IrisCrypts = 3,
};
constexpr std::uint32_t EYE_NOISE_BASE = 100;
constexpr std::uint32_t EYE_NOISE_STRIDE = 7;

inline std::uint32_t noiseSeed(std::uint32_t lookSeed, PortraitNoise texture) {
    return lookSeed + static_cast<std::uint32_t>(texture);
}

// eye: 0 for the eye at the photo's left, 1 for the other.
inline std::uint32_t eyeNoiseSeed(std::uint32_t lookSeed, int eye, EyeNoise texture) {
    return lookSeed + EYE_NOISE_BASE + static_cast<std::uint32_t>(eye) * EYE_NOISE_STRIDE +
           static_cast<std::uint32_t>(texture);
}

}  // namespace assetgen::models
