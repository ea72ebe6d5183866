// The lip layer: the lip outline filled, the opening left free with the inner
// contour, multiplied into the photo and redrawn on every colour or opacity.
#include <gtest/gtest.h>

#include <QImage>

#include "platform/BitmapData.h"
#include "platform/BitmapNode.h"
#include "platform/Renderer.h"
#include "views/ShapeMouth.h"
#include "views/bspline/CirclePoint.h"

namespace {

// Tests compare untouched places with this exact value, so a tint of a single step would already
// show.
constexpr uint32_t kSkin = 0xFFC89078;

// A mouth 120 px wide on a 200 × 120 photo of one skin colour; the inner
// contour, when present, is an opening 24 px high in the middle.
DotList mouthDots(bool open) {
    // The first seven dots are the outer contour and the next seven, if present, the inner one.
    // Each set gives the two corners first, then three dots of the upper edge and two of the
    // lower. The list thus holds 7 or 14 dots, and the order must be kept.
    const QPointF outer[7] = {{40, 60},  {160, 60}, {100, 44}, {80, 40},
                              {120, 40}, {80, 84},  {120, 84}};
    const QPointF inner[7] = {{50, 60},  {150, 60}, {100, 50}, {80, 50},
                              {120, 50}, {80, 70},  {120, 70}};
    DotList dots;
    for (const QPointF& p : outer) dots.push_back(std::make_shared<CirclePoint>(p.x(), p.y()));
    if (open)
        for (const QPointF& p : inner) dots.push_back(std::make_shared<CirclePoint>(p.x(), p.y()));
    return dots;
}

struct LipScene {
    std::shared_ptr<platform::Node> root = std::make_shared<platform::Node>();
    std::shared_ptr<ShapeMouth> lips = std::make_shared<ShapeMouth>();
    LipScene() {
        auto photo = std::make_shared<platform::BitmapData>(200, 120, false, kSkin);
        // The photo goes in first and so lies beneath the lips, which need something below them to
        // multiply into.
        root->addChild(std::make_shared<platform::BitmapNode>(photo, true));
        root->addChild(lips);
    }
    QImage render() const {
        QImage frame(200, 120, QImage::Format_ARGB32_Premultiplied);
        frame.fill(Qt::black);
        platform::renderTree(*root, frame, {}, frame.rect(), true, true);
        // Converted so that pixel() yields plain, unpremultiplied colours.
        return frame.convertToFormat(QImage::Format_ARGB32);
    }
};

int channelAt(const QImage& img, QPoint p, int shift) {
    // Shift 16 reads red, 8 green and 0 blue.
    return (img.pixel(p) >> shift) & 0xFF;
}

}  // namespace

TEST(ShapeMouth, FillsTheLipsAndLeavesAnOpenMouthFree) {
    // The lower lip point, y = 78, lies between the inner contour at 70 and the outer one at 84,
    // so it is tinted in both cases; the other point is the middle of the opening.
    const QPoint lowerLip(100, 78), opening(100, 60);
    for (bool open : {false, true}) {
        LipScene s;
        s.lips->setMouthDot(mouthDots(open));
        s.lips->setColor(0xFF804020);
        s.lips->setTransparency(1);
        const QImage frame = s.render();
        // Full opacity multiplies the photo by the colour (inside the blur).
        EXPECT_NEAR(channelAt(frame, lowerLip, 16), 0xC8 * 0x80 / 255, 3) << open;
        // Green by hand: 0x90 × 0x40 / 255 is 144 × 64 / 255, about 36; red above is 200 × 128 /
        // 255, about 100.
        EXPECT_NEAR(channelAt(frame, lowerLip, 8), 0x90 * 0x40 / 255, 3) << open;
        if (open)
            EXPECT_EQ(frame.pixel(opening), kSkin) << "the opening stays free";
        else
            EXPECT_LT(channelAt(frame, opening, 8), 0x40) << "a closed mouth is coloured across";
        EXPECT_EQ(frame.pixel(10, 10), kSkin) << "nothing beyond the lips";
    }
}

TEST(ShapeMouth, OpacityScalesTheTintAndEachSetterKeepsTheOtherValue) {
    LipScene s;
    s.lips->setMouthDot(mouthDots(true));
    s.lips->setColor(0xFF804020);
    s.lips->setTransparency(0);
    const QPoint lowerLip(100, 78);
    EXPECT_EQ(s.render().pixel(lowerLip), kSkin) << "opacity 0 shows nothing";
    s.lips->setTransparency(0.5);
    const int half = channelAt(s.render(), lowerLip, 8);
    // Half the photo plus half the product: 144 × (0.5 + 0.125) is about 90.
    EXPECT_NEAR(half, 0x90 * (0.5 + 0.5 * 0x40 / 255.0), 3);
    // Only the colour changes: the opacity stays 0.5.
    s.lips->setColor(0xFFFFFFFF);
    EXPECT_EQ(s.render().pixel(lowerLip), kSkin) << "white multiplies to nothing";
    s.lips->setColor(0xFF804020);
    // Exactly the earlier reading, so the opacity was kept and repeated redraws do not pile one
    // tint on another.
    EXPECT_EQ(channelAt(s.render(), lowerLip, 8), half);
    EXPECT_DOUBLE_EQ(s.lips->transparency(), 0.5);
}

TEST(ShapeMouth, MovedDotsShowOnlyAtTheNextColourOrOpacity) {
    LipScene s;
    DotList dots = mouthDots(false);
    s.lips->setMouthDot(dots);
    s.lips->setColor(0xFF804020);
    s.lips->setTransparency(1);
    // The dots are shared pointers, so they move in place without a new setMouthDot(). The right
    // corner goes from x = 160 to 190, which brings x = 185 inside the lips.
    for (auto& d : dots) d->setX(d->x() + 30);
    const QImage unchanged = s.render();
    EXPECT_EQ(unchanged.pixel(185, 62), kSkin);
    // The same value as before: setting it again is enough to redraw, so a setter must not skip
    // equal values.
    s.lips->setTransparency(1);
    EXPECT_NE(s.render().pixel(185, 62), kSkin) << "redrawn on the moved dots";
}

TEST(ShapeMouth, ANoColourOrAWrongDotCountDrawsNothing) {
    LipScene s;
    s.lips->setMouthDot(mouthDots(true));
    s.lips->setColor(0xFF804020);  // no opacity given yet
    EXPECT_EQ(s.lips->lipShape(), nullptr);
    DotList five = mouthDots(false);
    // Five dots make neither the 7 of a closed mouth nor the 14 of an open one.
    five.resize(5);
    s.lips->setMouthDot(five);
    s.lips->setTransparency(1);
    EXPECT_EQ(s.lips->lipShape(), nullptr);
    EXPECT_EQ(s.render().pixel(100, 78), kSkin);
}
