/*
 * Recolours a premultiplied pixel through its un-premultiplied channels, premultiplying again by
 * the new alpha.
 */
#include "platform/ColorTransform.h"

#include <QColor>
#include <algorithm>
#include <cmath>

namespace platform {

namespace {
int clampChannel(double v) {
    // Rounds before clamping, halves away from zero: 127.5 gives 128, -3.2 gives 0, 300 gives 255.
    return static_cast<int>(std::clamp(std::lround(v), 0L, 255L));
}
}  // namespace

uint32_t ColorTransform::apply(uint32_t pm) const {
    const QRgb c = qUnpremultiply(pm);
    const int r = clampChannel(qRed(c) * redMultiplier + redOffset);
    const int g = clampChannel(qGreen(c) * greenMultiplier + greenOffset);
    const int b = clampChannel(qBlue(c) * blueMultiplier + blueOffset);
    const int a = clampChannel(qAlpha(c) * alphaMultiplier + alphaOffset);
    return qPremultiply(qRgba(r, g, b, a));
}

}  // namespace platform
