/*
 * Sets two filters' constants field by field, reading and keeping no state, so calls may come in
 * any order.
 */
#include "utilities/filter/Filters.h"

platform::BevelFilter Filters::innerBevel() {
    platform::BevelFilter f;
    f.distance = 6;
    f.angle = 45;
    f.highlightColor = 0xFFFFFF;
    f.highlightAlpha = 0.6;
    // White as well, so raising shadowAlpha above 0 would lighten this side.
    f.shadowColor = 0xFFFFFF;
    f.shadowAlpha = 0;
    f.blurX = 10;
    f.blurY = 10;
    f.strength = 0.8;
    f.quality = 1;
    f.type = platform::BevelFilter::Type::Inner;
    f.knockout = false;
    return f;
}

platform::DropShadowFilter Filters::dropShadow() {
    platform::DropShadowFilter f;
    // At 45 degrees this shifts the shadow about 3.5 right and 3.5 down (5 × 0.707).
    f.distance = 5;
    f.angle = 45;
    f.color = 0x000000;
    f.alpha = 0.9;
    f.blurX = 5;
    f.blurY = 5;
    f.strength = 0.9;
    f.quality = 1;
    f.inner = false;
    f.knockout = false;
    f.hideObject = false;
    return f;
}
