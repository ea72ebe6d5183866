#pragma once

#include <QColor>
#include <QImage>
#include <QRect>
#include <algorithm>

// The lightness (0 to 255) of the darkest pixel of `region` (image pixels):
// whether anything dark, a label or an outline, was drawn there.
inline int darkestLightness(const QImage& image, QRect region) {
    int best = 255;
    for (int y = region.top(); y <= region.bottom(); ++y)
        for (int x = region.left(); x <= region.right(); ++x)
            best = std::min(best, image.pixelColor(x, y).lightness());
    return best;
}
