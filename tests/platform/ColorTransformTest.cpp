// The colour transform applied to a layer's pixels, against a reference
// written from its rule: on the un-premultiplied pixel, each channel becomes
// clamp(round(channel × multiplier + offset), 0, 255); fully transparent
// pixels stay so unless an alpha offset lifts them.
#include <gtest/gtest.h>

#include <QImage>
#include <algorithm>
#include <cmath>

#include "platform/ColorTransform.h"
#include "platform/PixelEffects.h"

namespace {

int mapped(int channel, double multiplier, double offset) {
    return static_cast<int>(std::clamp(std::lround(channel * multiplier + offset), 0L, 255L));
}

uint32_t reference(uint32_t premultiplied, const platform::ColorTransform& t) {
    if (qAlpha(premultiplied) == 0 && t.alphaOffset <= 0) return premultiplied;
    const QRgb c = qUnpremultiply(premultiplied);
    return qPremultiply(qRgba(mapped(qRed(c), t.redMultiplier, t.redOffset),
                              mapped(qGreen(c), t.greenMultiplier, t.greenOffset),
                              mapped(qBlue(c), t.blueMultiplier, t.blueOffset),
                              mapped(qAlpha(c), t.alphaMultiplier, t.alphaOffset)));
}

}  // namespace

TEST(ColorTransformPixels, EveryPixelFollowsTheRuleForEveryKindOfTransform) {
    // Every alpha, and channel values spread over the range, in one image.
    QImage image(256, 64, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y,
                           qPremultiply(qRgba((x * 7 + y * 13) % 256, (x * 3 + y * 29) % 256,
                                              (255 - x + y * 5) % 256, (x + 4 * y) % 256)));
    const platform::ColorTransform transforms[] = {
        {.redMultiplier = 0},  // red removed
        {.redMultiplier = 1.6,
         .greenMultiplier = 1.36,
         .blueMultiplier = 1.21,
         .redOffset = 54,
         .greenOffset = 36,
         .blueOffset = 21},                                                      // a lift
        {.redMultiplier = 0.45, .greenMultiplier = 0.5, .blueMultiplier = 0.5},  // darker
        {.blueMultiplier = 3, .redOffset = -40},                                 // clamps both ways
        {.alphaMultiplier = 0.5},                                                // fading
        {.alphaOffset = 30},  // lifts clear pixels
    };
    for (const auto& t : transforms) {
        QImage out = image.copy();
        platform::effects::applyColorTransform(out, t);
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const uint32_t in = image.pixel(x, y);
                ASSERT_EQ(uint32_t(out.pixel(x, y)), reference(in, t))
                    << std::hex << in << " at " << std::dec << x << "," << y;
                ASSERT_EQ(uint32_t(out.pixel(x, y)), t.apply(in)) << "the single-pixel form agrees";
            }
    }
}
