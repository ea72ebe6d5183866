// The magnifier's picture against a reference written from its rules: the
// capture inside the disc, clear beyond the line around it, the white rim
// just inside the edge, each edge pixel weighted by how much of it the band
// covers.
#include <gtest/gtest.h>

#include <QImage>
#include <cmath>
#include <tuple>

#include "views/component/GlassPicture.h"

namespace {

QImage flat(int side, QRgb colour) {
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(colour);
    return image;
}

// The reference, straight from the rules, for an opaque capture colour.
QRgb expected(QRgb capture, double d, double radius) {
    using GlassPicture::bandCoverage;
    double a = bandCoverage(d, 0, radius);
    double r = qRed(capture) * a, g = qGreen(capture) * a, b = qBlue(capture) * a;
    for (const auto& [colour, inner, outer] :
         {std::tuple{GlassPicture::RIM_COLOR, radius - GlassPicture::RIM, radius},
          std::tuple{GlassPicture::LINE_COLOR, radius, radius + 1}}) {
        const double c = qAlpha(colour) / 255.0 * bandCoverage(d, inner, outer);
        r = qRed(colour) * c + r * (1 - c);
        g = qGreen(colour) * c + g * (1 - c);
        b = qBlue(colour) * c + b * (1 - c);
        a = c + a * (1 - c);
    }
    return qRgba(int(std::lround(r)), int(std::lround(g)), int(std::lround(b)),
                 int(std::lround(a * 255)));
}

}  // namespace

TEST(GlassPicture, BandCoverageIsTheOverlapWithThePixel) {
    EXPECT_DOUBLE_EQ(GlassPicture::bandCoverage(5, 0, 10), 1);
    EXPECT_DOUBLE_EQ(GlassPicture::bandCoverage(10, 0, 10), 0.5);
    EXPECT_DOUBLE_EQ(GlassPicture::bandCoverage(10.75, 0, 10), 0);
    EXPECT_DOUBLE_EQ(GlassPicture::bandCoverage(9, 8.75, 10), 0.75);
    EXPECT_DOUBLE_EQ(GlassPicture::bandCoverage(0.2, 0, 10), 1) << "the centre's own pixel";
}

TEST(GlassPicture, EveryPixelFollowsTheRules) {
    const QRgb skin = qRgb(200, 150, 120);
    const QPointF centre(20.3, 19.6);
    const double radius = 15.2;
    const QImage out = GlassPicture::compose(flat(42, skin), centre, radius);
    ASSERT_EQ(out.size(), QSize(42, 42));
    int rim = 0, kept = 0, clear = 0;
    for (int y = 0; y < out.height(); ++y) {
        for (int x = 0; x < out.width(); ++x) {
            const double d = std::hypot(x + 0.5 - centre.x(), y + 0.5 - centre.y());
            const QRgb want = expected(skin, d, radius);
            const QRgb gotPremul = reinterpret_cast<const QRgb*>(out.constScanLine(y))[x];
            ASSERT_NEAR(qAlpha(gotPremul), qAlpha(want), 1) << x << "," << y;
            ASSERT_NEAR(qRed(gotPremul), qRed(want), 1) << x << "," << y;
            ASSERT_NEAR(qGreen(gotPremul), qGreen(want), 1) << x << "," << y;
            ASSERT_NEAR(qBlue(gotPremul), qBlue(want), 1) << x << "," << y;
            if (d < radius - GlassPicture::RIM - 0.5)
                ++kept;
            else if (d > radius + 1.5)
                ++clear;
            else
                ++rim;
        }
    }
    // The cases all occur: the rules were checked inside, on and beyond the rim.
    EXPECT_GT(kept, 400);
    EXPECT_GT(rim, 100);
    EXPECT_GT(clear, 300);
    EXPECT_EQ(out.pixel(20, 19), skin) << "the centre is the capture as it is";
}
