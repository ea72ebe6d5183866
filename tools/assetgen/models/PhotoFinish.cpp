/*
 * Turns the finished linear picture into 8-bit pixels and, as a separate pass, adds noise to such
 * a picture. The two are apart because the renderer strokes hair, brows and lashes onto the
 * developed photo in between, so the grain covers those strokes too.
 */
#include "PhotoFinish.h"

#include <algorithm>
#include <cmath>

#include "Noise.h"
#include "PortraitNoise.h"
#include "StudioLight.h"

namespace assetgen::models {

QImage developPhoto(const RgbPlane& colour) {
    const int w = colour.r.w, h = colour.r.h;
    QImage img(w, h, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < h; ++y) {
        auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < w; ++x) {
            const float dx =
                (static_cast<float>(x) - 0.5f * static_cast<float>(w)) / static_cast<float>(w);
            const float dy =
                (static_cast<float>(y) - 0.45f * static_cast<float>(h)) / static_cast<float>(h);
            // Distances are fractions of the width and height, so the falloff is an ellipse
            // centred a little above the middle. The top left corner lies about 0.67 out and keeps
            // about 79% of its light.
            const float vignette =
                1 - 0.22f * smoothstep(0.25f, 0.75f, std::sqrt(dx * dx + dy * dy));
            const Rgb c = colour.at(x, y) * vignette;
            line[x] = qRgb(toPhotoLevel(c.r), toPhotoLevel(c.g), toPhotoLevel(c.b));
        }
    }
    return img;
}

void addSensorGrain(QImage& photo, std::uint32_t lookSeed) {
    const std::uint32_t first = noiseSeed(lookSeed, PortraitNoise::SensorGrainFirst);
    const std::uint32_t second = noiseSeed(lookSeed, PortraitNoise::SensorGrainSecond);
    for (int y = 0; y < photo.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(photo.scanLine(y));
        for (int x = 0; x < photo.width(); ++x) {
            // Roughly Gaussian: the sum of two uniform values.
            const float g = (latticeValue(x, y, first) + latticeValue(x, y, second) - 1.0f) * 5.0f;
            const QRgb c = line[x];
            // One draw of at most about five levels moves all three channels together, blue
            // slightly more; the clamp stops dark or bright pixels wrapping round.
            line[x] = qRgb(std::clamp(qRed(c) + static_cast<int>(std::lround(g)), 0, 255),
                           std::clamp(qGreen(c) + static_cast<int>(std::lround(g)), 0, 255),
                           std::clamp(qBlue(c) + static_cast<int>(std::lround(g * 1.1f)), 0, 255));
        }
    }
}

}  // namespace assetgen::models
