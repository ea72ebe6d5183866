#pragma once

#include <QColor>
#include <QImage>
#include <memory>

#include "platform/BitmapData.h"
#include "platform/Matrix.h"
#include "platform/Node.h"
#include "platform/Renderer.h"

namespace enginetest {

using platform::Node;
using platform::NodePtr;

inline NodePtr makeNode() {
    return std::make_shared<Node>();
}

// A node holding one filled rectangle.
inline NodePtr rectNode(double x, double y, double w, double h, uint32_t rgb, double alpha = 1.0) {
    auto n = makeNode();
    n->graphics().beginFill(rgb, alpha);
    n->graphics().drawRect(x, y, w, h);
    n->graphics().endFill();
    return n;
}

// Renders the tree (stage = target pixels, scaled by `scale`) onto a
// transparent or given background.
inline QImage render(const Node& root, QSize size = {100, 100}, double scale = 1.0,
                     QColor background = Qt::transparent) {
    QImage img(size, QImage::Format_ARGB32_Premultiplied);
    img.fill(background);
    platform::renderTree(root, img, platform::Matrix::scaling(scale, scale), img.rect());
    return img;
}

// Every pixel different from its neighbours, so any shift or resampling
// error shows.
inline platform::BitmapPtr texture(int w, int h) {
    auto b = std::make_shared<platform::BitmapData>(w, h, false, 0xFF000000u);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            b->setPixel32(x, y,
                          0xFF000000u | ((x * 37 + y * 11) & 0xFF) << 16 |
                              ((x * 5 + y * 53) & 0xFF) << 8 | ((x * y) & 0xFF));
    return b;
}

inline QRgb at(const QImage& img, int x, int y) {
    return qUnpremultiply(img.pixel(x, y));
}

}  // namespace enginetest
