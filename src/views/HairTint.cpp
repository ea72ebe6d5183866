/*
 * Maps a panel value for one colour channel to a multiplier and an offset, which withChannel
 * writes into its own copy of a transform and returns.
 */
#include "views/HairTint.h"

#include <cmath>

#include "platform/Log.h"

namespace HairTint {

Channel forValue(double value) {
    // Tested first because NaN fails both value <= 1 and isfinite, and would otherwise be tinted
    // like MAX_VALUE.
    if (std::isnan(value)) {
        qCWarning(platform::lcVanelle) << "hair tint value is not a number; channel left untinted";
        return {};
    }
    if (value <= 1) return {value < 0 ? 0.0 : value, 0};
    // A value of 2 gives multiplier 1.6 and offset 60; positive infinity counts as 3, giving 2.2
    // and 120.
    const double above = std::isfinite(value) ? value - 1 : MAX_VALUE - 1;
    return {1 + GAIN_PER_UNIT * above, LIFT_PER_UNIT * above};
}

platform::ColorTransform withChannel(platform::ColorTransform transform, Rgb channel,
                                     double value) {
    const Channel c = forValue(value);
    switch (channel) {
        case Rgb::Red:
            transform.redMultiplier = c.multiplier;
            transform.redOffset = c.offset;
            break;
        case Rgb::Green:
            transform.greenMultiplier = c.multiplier;
            transform.greenOffset = c.offset;
            break;
        case Rgb::Blue:
            transform.blueMultiplier = c.multiplier;
            transform.blueOffset = c.offset;
            break;
    }
    return transform;
}

}  // namespace HairTint
