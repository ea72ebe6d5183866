// The magnifier against a reference written from its rules: the pointer's
// own point at the glass's centre, its surroundings `m` times farther out,
// the glass two radii above the pointer (below it near the top edge), and
// never itself in what it shows.
#include <gtest/gtest.h>

#include <QImage>
#include <cmath>

#include "platform/BitmapData.h"
#include "platform/BitmapNode.h"
#include "platform/Renderer.h"
#include "views/component/GlassPicture.h"
#include "views/component/magnifierGlass.h"

namespace {

// Container pixel (x, y) has red 2x and green 2y: every point says where it is.
QImage gradient(int w, int h) {
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) image.setPixel(x, y, qRgb(2 * x, 2 * y, 128));
    return image;
}

// The colour the reference expects for container point p (its pixel's centre
// is at the pixel's index + 0.5).
QRgb expectedAt(QPointF p) {
    return qRgb(int(std::lround(2 * (p.x() - 0.5))), int(std::lround(2 * (p.y() - 0.5))), 128);
}

struct Glass : ::testing::Test {
    void SetUp() override {
        container->addChild(std::make_shared<platform::BitmapNode>(
            std::make_shared<platform::BitmapData>(gradient(120, 120)), true));
        container->addChild(glass);
    }
    // The container as shown, one pixel per unit.
    QImage shown() const {
        const auto b = platform::captureNode(*container, {}, QRect(0, 0, 120, 120));
        return b ? b->image() : QImage();
    }
    std::shared_ptr<platform::Node> container = std::make_shared<platform::Node>();
    std::shared_ptr<magnifierGlass> glass =
        std::make_shared<magnifierGlass>(container, /*radius=*/12, /*multiple=*/2);
};

void expectColour(const QImage& image, QPoint at, QRgb want, const char* what) {
    const QRgb got = image.pixel(at);
    EXPECT_NEAR(qRed(got), qRed(want), 3) << what << " at " << at.x() << "," << at.y();
    EXPECT_NEAR(qGreen(got), qGreen(want), 3) << what << " at " << at.x() << "," << at.y();
}

}  // namespace

TEST_F(Glass, ShowsThePointerAtItsCentreAndItsSurroundingsEnlarged) {
    const QPointF pointer(40, 70);
    glass->moveGlass(pointer.x(), pointer.y());
    const QPointF centre(40, 70 - 24);  // two radii above the finger
    EXPECT_EQ(glass->glassCentre(), centre);
    ASSERT_NE(glass->snapBmd(), nullptr);
    const QImage image = shown();
    ASSERT_FALSE(image.isNull());
    // Pixel (i, j) of the shown image covers the point (i + 0.5, j + 0.5);
    // inside the glass it shows pointer + (that point − centre) / 2.
    struct Case {
        QPoint pixel;
        const char* what;
    } cases[] = {{{40, 46}, "centre"},       {{46, 46}, "right of the centre"},
                 {{33, 42}, "upper left"},   {{44, 53}, "lower right"},
                 {{40, 37}, "near the top"}, {{33, 49}, "near the left rim"}};
    for (const Case& c : cases) {
        const QPointF shownPoint = QPointF(c.pixel) + QPointF(0.5, 0.5);
        expectColour(image, c.pixel, expectedAt(pointer + (shownPoint - centre) / 2), c.what);
    }
    // Beyond the rim the container shows as it is.
    for (QPoint outside : {QPoint(40, 30), QPoint(60, 46), QPoint(40, 70)})
        expectColour(image, outside, expectedAt(QPointF(outside) + QPointF(0.5, 0.5)), "outside");
}

TEST_F(Glass, GoesBelowTheFingerNearTheTopEdge) {
    glass->moveGlass(50, 20);  // less than two radii below the top
    EXPECT_EQ(glass->glassCentre(), QPointF(50, 44));
    expectColour(shown(), {50, 44}, expectedAt({50, 20}), "centre below the finger");
    glass->moveGlass(50, 24);  // exactly two radii: above again
    EXPECT_EQ(glass->glassCentre(), QPointF(50, 0));
}

TEST_F(Glass, NeverShowsItselfWhenTheFingerMovesUnderIt) {
    glass->moveGlass(40, 70);
    // The finger moves up into where the glass is drawn now.
    glass->moveGlass(40, 50);
    EXPECT_EQ(glass->glassCentre(), QPointF(40, 26));
    expectColour(shown(), {40, 26}, expectedAt({40, 50}), "the photo, not the old glass");
}

TEST_F(Glass, RadiusAndMagnificationSetTheCapture) {
    glass->setRadius(8);
    glass->setMagnification(3);
    EXPECT_EQ(glass->rect(), QRectF(0, 0, 16, 16));
    EXPECT_EQ(glass->snapMat().a, 3);
    glass->moveGlass(60, 60);
    ASSERT_NE(glass->snapBmd(), nullptr);
    // Off the display one capture pixel per magnified unit: a 2r square and
    // room for the rim around it.
    EXPECT_EQ(glass->snapBmd()->width(), 16 + 2 * GlassPicture::MARGIN);
    EXPECT_EQ(glass->snapBmd()->height(), 16 + 2 * GlassPicture::MARGIN);
    // A point 3 units right of the centre shows the container 1 unit right of the pointer.
    expectColour(shown(), {63, 44}, expectedAt(QPointF(60, 60) + QPointF(3.5, 0.5) / 3),
                 "three times enlarged");
}
