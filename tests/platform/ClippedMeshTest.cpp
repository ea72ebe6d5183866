// A translucent mesh redrawn rectangle by rectangle (a partial repaint, the
// tiles of a kept composite) must show what drawing it whole shows: a pixel
// drawn twice, once by each of two neighbouring rectangles, would blend its
// translucent texel twice.
#include <gtest/gtest.h>

#include <cmath>

#include "EngineTestSupport.h"

using namespace enginetest;

TEST(ClippedMesh, RectangleByRectangleEqualsWhole) {
    auto bmp = std::make_shared<platform::BitmapData>(90, 100, true, 0);
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 90; ++x)
            bmp->setPixel32(x, y,
                            qPremultiply(qRgba((x * 37 + y * 11) & 0xFF, (x * 5 + y * 53) & 0xFF,
                                               (x * y) & 0xFF, (x * 29 + y * 13) % 256)));
    // A gently bent grid, as a hair mesh after a drag.
    std::vector<QPointF> uv, vertices;
    std::vector<int> indices;
    const int cols = 30, rows = 30;
    for (int j = 0; j <= rows; ++j)
        for (int i = 0; i <= cols; ++i) {
            uv.emplace_back(i * 3.0, j * 3.3);
            vertices.emplace_back(i * 3.0 + 2 * std::sin(j * 0.37 + i * 0.11),
                                  j * 3.3 + 1.7 * std::cos(i * 0.29));
        }
    for (int j = 0; j < rows; ++j)
        for (int i = 0; i < cols; ++i) {
            const int tl = j * (cols + 1) + i, tr = tl + 1, bl = tl + cols + 1, br = bl + 1;
            indices.insert(indices.end(), {tl, tr, bl, br, bl, tr});
        }
    for (const bool layered : {false, true}) {
        auto root = makeNode();
        auto mesh = makeNode();
        mesh->graphics().drawTriangles(bmp, vertices, indices, uv, true);
        root->addChild(mesh);
        root->setScale(2.37);
        root->setPosition(3.3, 1.9);
        if (layered) {
            // Tinted and masked, as the hair: drawn into a layer of its own.
            mesh->setColorTransform({.redMultiplier = 0.9});
            auto clip = rectNode(0, 0, 80, 95, 0);
            root->addChild(clip);
            mesh->setMask(clip);
        }
        QImage whole(260, 260, QImage::Format_ARGB32_Premultiplied);
        whole.fill(Qt::white);
        platform::renderTree(*root, whole, {}, whole.rect());
        QImage inParts(whole.size(), QImage::Format_ARGB32_Premultiplied);
        inParts.fill(Qt::white);
        for (int y = 0; y < 260; y += 64)
            for (int x = 0; x < 260; x += 64)
                platform::renderTree(*root, inParts, {}, QRect(x, y, 64, 64));
        int differing = 0;
        for (int y = 0; y < 260; ++y)
            for (int x = 0; x < 260; ++x) differing += whole.pixel(x, y) != inParts.pixel(x, y);
        EXPECT_EQ(differing, 0) << (layered ? "in a layer" : "on the surface");
    }
}
