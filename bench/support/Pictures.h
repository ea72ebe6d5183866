#pragma once

// The pictures the pixel benchmarks work on: a synthetic photo-like one of
// any size, and the generated assets the application itself loads.

#include <QImage>
#include <QString>
#include <cstdio>
#include <cstdlib>

#include "platform/AssetPaths.h"
#include "platform/BitmapData.h"

namespace bench {

// Smooth gradients with alpha varying from pixel to pixel: the hard case for
// the primitives, which must un-premultiply every pixel.
inline platform::BitmapData makePicture(int w, int h) {
    QImage image(w, h, QImage::Format_ARGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixel(
                x, y,
                qRgba((x * 255) / w, (y * 255) / h, ((x + y) * 7) & 0xFF, 255 - ((x * y) & 0x3F)));
    return platform::BitmapData(image);
}

// A generated asset ("eyeLinerStyle/eyeLinerStyle_00.png") as the loader
// gives it to the screens; the program stops when it is missing, since a
// benchmark of an empty bitmap would measure nothing.
inline platform::BitmapData assetBitmap(const char* path) {
    const QString file = platform::resolveAssetPath(QStringLiteral("assets/") + path);
    QImage image(file);
    if (image.isNull()) {
        std::fprintf(stderr, "asset %s not found: build the assets (vanelle_assets) first\n", path);
        std::exit(1);
    }
    return platform::BitmapData(image, image.hasAlphaChannel());
}

}  // namespace bench
