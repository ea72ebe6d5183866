#pragma once

// Renders a node around one point of its own space, magnified, so that tests
// can read the coverage at that point from a single pixel.

#include <QImage>
#include <QPointF>

#include "platform/Matrix.h"
#include "platform/Node.h"
#include "platform/Renderer.h"

namespace probe {

// Alpha (0 … 255) of the rendered node at the node-space point, drawn `scale`
// times magnified into a small transparent image centred on the point.
inline int alphaAt(const platform::Node& node, QPointF p, double scale = 8) {
    constexpr int kSize = 9;
    QImage img(kSize, kSize, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    // node space → image: scale about p, p lands on the centre pixel's centre.
    const platform::Matrix m =
        platform::Matrix::translation(-p.x(), -p.y())
            .concat(platform::Matrix::scaling(scale, scale))
            .concat(platform::Matrix::translation(kSize / 2 + 0.5, kSize / 2 + 0.5));
    // The node's own matrix is applied by the renderer; undo nothing, tests use
    // shapes at the identity.
    platform::renderTree(node, img, m, img.rect());
    return qAlpha(img.pixel(kSize / 2, kSize / 2));
}

// The rendered pixel (un-premultiplied ARGB) at the node-space point, unmagnified.
inline QRgb pixelAt(const platform::Node& node, QPointF p) {
    QImage img(1, 1, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    const platform::Matrix m = platform::Matrix::translation(-p.x() + 0.5, -p.y() + 0.5);
    platform::renderTree(node, img, m, img.rect());
    return img.convertToFormat(QImage::Format_ARGB32).pixel(0, 0);
}

}  // namespace probe
