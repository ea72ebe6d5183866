// Vector drawing: fill rule, strokes, bitmap fills, triangles, text.
#include <gtest/gtest.h>

#include <algorithm>

#include "EngineTestSupport.h"
#include "platform/BitmapData.h"
#include "platform/Text.h"

using namespace enginetest;
using platform::BitmapData;

// Checks vector drawing and text by rendering a small scene and reading back single pixels. A test
// builds its own node, records shapes through graphics() or sets text, and passes the node to
// render(), which yields a QImage. Alpha 0 at a pixel shows that nothing was painted there, while
// an exact colour shows which fill, stroke or texel ended up on top. Sample points are picked so
// that a wrong rule gives a different pixel. Bounds and hit testing are asked of the node
// directly, without reading pixels.
TEST(Graphics, ContourInsideAnotherCutsAHole) {
    auto n = makeNode();
    auto& g = n->graphics();
    g.beginFill(0xFF0000);
    g.drawCircle(50, 50, 40);
    // Added before endFill, so it joins the circle in one fill. It spans 40 to 60 both ways,
    // wholly within the circle's 10 to 90.
    g.drawRect(40, 40, 20, 20);
    g.endFill();
    const QImage img = render(*n);
    EXPECT_EQ(qAlpha(img.pixel(50, 50)), 0) << "inside the inner contour stays empty";
    // Off centre but still inside the rectangle, so the hole has to have the rectangle's extent.
    EXPECT_EQ(qAlpha(img.pixel(45, 58)), 0);
    EXPECT_EQ(at(img, 50, 25), qRgb(255, 0, 0)) << "between the contours is filled";
    EXPECT_EQ(qAlpha(img.pixel(5, 5)), 0) << "outside the outer contour";
}

TEST(Graphics, QuadraticCurveBulgesTowardsItsControlPoint) {
    auto n = makeNode();
    auto& g = n->graphics();
    g.beginFill(0x00FF00);
    g.moveTo(10, 50);
    g.curveTo(50, 10, 90, 50);  // apex at y = 30
    // No line leads back to (10, 50): the fill itself closes the shape along y = 50.
    g.endFill();
    const QImage img = render(*n);
    EXPECT_EQ(qAlpha(img.pixel(50, 35)), 255);
    // Between the apex and the control point: a path running through (50, 10) itself would cover
    // this pixel.
    EXPECT_EQ(qAlpha(img.pixel(50, 25)), 0);
}

TEST(Graphics, HairlineStaysOneDevicePixelAtAnyScale) {
    for (bool hair : {true, false}) {
        auto n = makeNode();
        if (hair)
            n->graphics().hairlineStyle(0x000000);
        else
            n->graphics().lineStyle(1, 0x000000);
        n->graphics().moveTo(0, 5);
        n->graphics().lineTo(10, 5);
        // At scale 10 the line lies on y = 50 and spans the image. One unit of width becomes 10
        // rows, 45 to 55, while a hairline centred on a pixel boundary may touch two.
        const QImage img = render(*n, {100, 100}, 10.0);
        int rows = 0;
        for (int y = 0; y < 100; ++y) rows += qAlpha(img.pixel(50, y)) > 0 ? 1 : 0;
        if (hair)
            EXPECT_LE(rows, 2) << "hairline";
        else
            EXPECT_GE(rows, 9) << "a 1-unit line scales with the node";
    }
}

TEST(Graphics, StrokeIsDrawnOverItsFill) {
    auto n = makeNode();
    auto& g = n->graphics();
    g.lineStyle(6, 0x0000FF);
    g.beginFill(0xFF0000);
    g.drawRect(20, 20, 60, 60);
    g.endFill();
    const QImage img = render(*n);
    // The 6-wide stroke is centred on the edge and covers x from 17 to 23. The fill starts at 20,
    // so both reach this pixel and the later one shows.
    EXPECT_EQ(at(img, 20, 50), qRgb(0, 0, 255));
    EXPECT_EQ(at(img, 50, 50), qRgb(255, 0, 0));
}

TEST(Graphics, BitmapFillIsPlacedByItsMatrixAndNotRepeatedWhenAsked) {
    // Left half red, right half blue, 10 × 10.
    auto bmp = std::make_shared<BitmapData>(10, 10, true, 0xFFFF0000);
    bmp->fillRect(QRect(5, 0, 5, 10), 0xFF0000FF);
    for (bool repeat : {true, false}) {
        auto n = makeNode();
        // Scale 2, then offset 30: the bitmap covers 30 to 50, and node x maps back to (x - 30) /
        // 2.
        n->graphics().beginBitmapFill(bmp, platform::Matrix{2, 0, 0, 2, 30, 30}, repeat, false);
        // Larger than the placed bitmap, so an empty pixel beyond it comes from the repeat flag
        // and not from the shape's edge.
        n->graphics().drawRect(0, 0, 100, 100);
        n->graphics().endFill();
        const QImage img = render(*n);
        // (35 - 30) / 2 = 2.5 is in the red half; 45 gives 7.5, in the blue half.
        EXPECT_EQ(at(img, 35, 40), qRgb(255, 0, 0));
        EXPECT_EQ(at(img, 45, 40), qRgb(0, 0, 255));
        // (55, 40) is bitmap pixel (12.5, 5): beyond the bitmap.
        if (repeat)
            EXPECT_EQ(at(img, 55, 40), qRgb(255, 0, 0)) << "tiled";
        else
            EXPECT_EQ(qAlpha(img.pixel(55, 40)), 0) << "not repeated";
    }
}

TEST(Graphics, TrianglesMapTheirUvOntoTheirCornersWithoutSeams) {
    auto bmp = std::make_shared<BitmapData>(20, 20, true, 0xFF00FF00);
    bmp->fillRect(QRect(0, 0, 10, 20), 0xFFFF0000);  // left half red
    auto n = makeNode();
    // A square from two triangles, mirrored horizontally: uv left → node right.
    const std::vector<QPointF> v{{80, 10}, {10, 10}, {80, 80}, {10, 80}};
    // Given in bitmap pixels, 0 to 20, not as fractions of the bitmap.
    const std::vector<QPointF> uv{{0, 0}, {20, 0}, {0, 20}, {20, 20}};
    n->graphics().drawTriangles(bmp, v, {0, 1, 2, 3, 2, 1}, uv, true);
    const QImage img = render(*n);
    // x = 70 lies 10 of 70 pixels from the right edge, so u = 20 * 10 / 70, about 2.9: red. x = 20
    // gives about 17.1: green.
    EXPECT_EQ(at(img, 70, 40), qRgb(255, 0, 0)) << "red half lands on the right";
    EXPECT_EQ(at(img, 20, 40), qRgb(0, 255, 0));
    // Along the shared diagonal every pixel is fully covered.
    for (int i = 12; i < 78; ++i) EXPECT_EQ(qAlpha(img.pixel(i, 90 - i)), 255) << i;
    EXPECT_TRUE(n->hitTestPoint({45, 45}));
    EXPECT_FALSE(n->hitTestPoint({5, 5}));
}

TEST(Graphics, TrianglesSampleBilinearlyBetweenTexelCentres) {
    // Red grows by 25 per texel to the right, green by 20 per texel downwards.
    auto bmp = std::make_shared<BitmapData>(10, 10, true, 0xFF000000);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x) bmp->setPixel32(x, y, qRgb(25 * x, 20 * y, 0));
    // The whole bitmap on (0, 0)-(40, 40), reaching its edges; and texels 1..9
    // on the same square, all samples well inside.
    const struct { double first, last; } cases[] = {{0, 10}, {1, 9}};
    for (const auto& c : cases) {
        auto n = makeNode();
        const std::vector<QPointF> v{{0, 0}, {40, 0}, {0, 40}, {40, 40}};
        const std::vector<QPointF> uv{
            {c.first, c.first}, {c.last, c.first}, {c.first, c.last}, {c.last, c.last}};
        n->graphics().drawTriangles(bmp, v, {0, 1, 2, 3, 2, 1}, uv, true);
        const QImage img = render(*n);
        const double scale = (c.last - c.first) / 40;  // texels per pixel
        for (int y : {6, 13, 22, 33})
            for (int x : {3, 6, 9, 14, 17, 21, 26, 30, 34}) {
                // The pixel centre's texel coordinate, sampled between the
                // texel centres around it.
                const double u = std::clamp(c.first + (x + 0.5) * scale - 0.5, 0.0, 9.0);
                // Texel centres sit at half coordinates, hence the - 0.5. The clamp holds samples
                // near the border to the outermost texels.
                const double w = std::clamp(c.first + (y + 0.5) * scale - 0.5, 0.0, 9.0);
                const QRgb p = at(img, x, y);
                // For texels 1..9 at x = 14, u = 1 + 14.5 * 0.2 - 0.5 = 3.4, so red is 85. Taking
                // the nearest texel would give 75, well outside the tolerance.
                EXPECT_NEAR(qRed(p), 25 * u, 2.5) << c.first << ": " << x << "," << y;
                EXPECT_NEAR(qGreen(p), 20 * w, 2.5) << c.first << ": " << x << "," << y;
            }
    }
}

TEST(Graphics, BoundsIncludeStrokeWidthAndGiveNodeSize) {
    auto n = makeNode();
    n->graphics().lineStyle(4, 0);
    n->graphics().drawRect(10, 10, 20, 30);
    n->setScale(2);
    // Half the stroke lies outside each edge: (20 + 4) * 2 = 48, and (30 + 4) * 2 = 68 for the
    // height. The offset of 10 does not count.
    EXPECT_DOUBLE_EQ(n->width(), 48);
    EXPECT_DOUBLE_EQ(n->height(), 68);
}

TEST(Text, DrawsTheNumberInItsColourInsideItsBox) {
    auto t = std::make_shared<platform::TextNode>();
    t->setFont("Arial", 40, true);
    t->setText("8");
    t->setTextColor(0x00FF00);
    t->setBoxSize(60, 60);
    t->setAlign(platform::TextNode::Align::Center);
    const QImage img = render(*t);
    int green = 0, outside = 0;
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 100; ++x) {
            const QRgb p = at(img, x, y);
            // Only fully opaque, pure green pixels count, which leaves out softened glyph edges;
            // the check outside the box counts even the faintest trace.
            if (qAlpha(p) == 255 && qGreen(p) == 255 && qRed(p) == 0) ++green;
            if (qAlpha(p) > 0 && (x >= 60 || y >= 60)) ++outside;
        }
    EXPECT_GT(green, 50);
    EXPECT_EQ(outside, 0);
}
