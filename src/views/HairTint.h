#pragma once

#include "platform/ColorTransform.h"

// How the hair colour panel's value for one channel tints the hair.
//
// 1 leaves the channel as drawn. Below 1 the channel is scaled down (0
// removes it). A multiplier alone can only darken, so dark hair could never
// be made lighter; above 1 the channel is therefore also lifted by an offset
// that grows with the value, and the multiplier grows with it, so that the
// strands' light and shade are stretched along with the lift instead of
// being flattened into a haze. Per channel, so that a lift towards red and
// less towards blue turns near-black hair brown or auburn rather than grey.
namespace HairTint {

// The panel's values run from 0 to MAX_VALUE; larger values are allowed
// and lift further.
inline constexpr double MAX_VALUE = 3;
// Multiplier and offset (channel units 0..255) gained per unit above 1.
inline constexpr double GAIN_PER_UNIT = 0.6;
inline constexpr double LIFT_PER_UNIT = 60.0;

struct Channel {
    double multiplier = 1;
    double offset = 0;
};

// The multiplier and offset for a panel value. A value below 0 is taken as 0,
// an infinite one as MAX_VALUE; one that is not a number leaves the channel
// untinted.
Channel forValue(double value);

enum class Rgb { Red, Green, Blue };
// `transform` with one channel's multiplier and offset set for the value;
// the other channels and alpha unchanged.
platform::ColorTransform withChannel(platform::ColorTransform transform, Rgb channel, double value);

}  // namespace HairTint
