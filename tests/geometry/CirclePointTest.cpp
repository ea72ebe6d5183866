// The landmark dot on a display: looks, hit area, drag.
#include <gtest/gtest.h>

#include <QImage>
#include <cmath>

#include "platform/DisplayHost.h"
#include "platform/PointerEvent.h"
#include "platform/Renderer.h"
#include "views/bspline/CirclePoint.h"

using platform::DisplayHost;

namespace {

// The dot rendered alone, centred in a 120 × 120 image at scale 1.
QImage look(const CirclePoint& dot) {
    auto root = std::make_shared<platform::Node>();
    QImage img(120, 120, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    // The translation cancels the dot's own position, so a dot dragged to (-530, 910) is still
    // drawn around (60, 60) and the fixed pixel coordinates used by the tests hold wherever it
    // went.
    platform::renderTree(dot, img, platform::Matrix::translation(60 - dot.x(), 60 - dot.y()),
                         img.rect());
    return img;
}

// A pixel of the cross (on the horizontal arm, between the disc's centre and edge)
// whose colour is the dot's own at full opacity.
bool sameColour(QRgb p, uint32_t rgb) {
    // The pixel must already be unpremultiplied. At the disc's alpha of 51 one premultiplied step
    // is worth 255 / 51 = 5 levels, so rounding can shift a channel by 2 or 3; the tolerance of 4
    // absorbs that.
    return std::abs(qRed(p) - static_cast<int>((rgb >> 16) & 0xFF)) <= 4 &&
           std::abs(qGreen(p) - static_cast<int>((rgb >> 8) & 0xFF)) <= 4 &&
           std::abs(qBlue(p) - static_cast<int>(rgb & 0xFF)) <= 4;
}

// The hairline arm lies on the pixel boundary y = 60, so it shows on row 59 or 60,
// far more opaque than the 20 % disc around it.
bool showsCross(const QImage& img, uint32_t rgb, double radius) {
    // Halfway along the arm: x = 70 for radius 20, clear of the outline at x = 80.
    const int x = 60 + static_cast<int>(radius / 2);
    for (int y : {59, 60}) {
        const QRgb p = qUnpremultiply(img.pixel(x, y));
        // The disc alone has alpha 51, so it cannot pass for the cross although its colour
        // matches.
        if (qAlpha(p) > 120 && sameColour(p, rgb)) return true;
    }
    return false;
}

// The holder starts unscaled at the stage's origin, so dot coordinates equal pointer coordinates
// until a test transforms the holder. The radius is 20 throughout.
struct Fixture {
    DisplayHost host;
    std::shared_ptr<platform::Node> holder = std::make_shared<platform::Node>();
    std::shared_ptr<CirclePoint> dot;
    Fixture(double x, double y, uint32_t color = CirclePoint::DEFAULT_COLOR) {
        host.resize(400, 400);
        host.stage().addChild(holder);
        dot = std::make_shared<CirclePoint>(x, y, 20, color);
        holder->addChild(dot);
    }
};

}  // namespace

TEST(CirclePoint, DefaultsAndRestLook) {
    CirclePoint dot;
    EXPECT_EQ(dot.x(), 0);
    EXPECT_EQ(dot.y(), 0);
    EXPECT_EQ(dot.radius(), 20);
    EXPECT_EQ(dot.color(), 0x006699u);
    EXPECT_EQ(dot.numChildren(), 0);
    const QImage img = look(dot);
    const QRgb inside = qUnpremultiply(img.pixel(60, 65));
    // 0.2 × 255 = 51.
    EXPECT_NEAR(qAlpha(inside), 51, 2) << "disc at opacity 0.2";
    EXPECT_TRUE(sameColour(inside, 0x006699));
    EXPECT_EQ(qAlpha(img.pixel(60 + 30, 60)), 0) << "outer disc invisible";
    // The outline at radius 20 falls on the boundary between pixels 79 and 80, so its coverage may
    // be split; the sum is independent of the split. Two pixels of bare disc would give only 2 ×
    // 51 = 102.
    EXPECT_GT(qAlpha(img.pixel(60 + 20, 60)) + qAlpha(img.pixel(60 + 19, 60)), 150) << "outline";
    EXPECT_FALSE(showsCross(img, 0x006699, 20));
}

TEST(CirclePoint, PressBetweenRadiusAndTwiceRadiusCatchesTheDot) {
    Fixture f(100, 100);
    // With radius 20 the hit area ends at 40, which the last two cases straddle; 21 is already
    // outside the drawn disc.
    const struct {
        double distance;
        bool caught;
    } cases[] = {{0, true}, {19, true}, {21, true}, {39.5, true}, {40.5, false}};
    for (const auto& c : cases) {
        EXPECT_EQ(f.host.stage().findTarget({100 + c.distance, 100}) == f.dot.get(), c.caught)
            << c.distance;
    }
}

TEST(CirclePoint, DragKeepsThePressOffsetHasNoBoundsAndShowsTheCross) {
    Fixture f(100, 100, 0xAA3300);
    // The press is (30, -10) from the centre, a distance of about 31.6, and that offset is kept:
    // the move to (-500, 900) below gives -500 - 30 = -530 and 900 + 10 = 910.
    f.host.pointerPress({130, 90});  // inside the invisible disc
    EXPECT_TRUE(f.dot->isDragging());
    EXPECT_TRUE(showsCross(look(*f.dot), 0xAA3300, 20));
    f.host.pointerMove({-500, 900});  // far outside the photo: nothing holds it back
    EXPECT_DOUBLE_EQ(f.dot->x(), -530);
    EXPECT_DOUBLE_EQ(f.dot->y(), 910);
    f.host.pointerRelease({-500, 900});
    EXPECT_FALSE(f.dot->isDragging());
    const QImage after = look(*f.dot);
    EXPECT_FALSE(showsCross(after, 0xAA3300, 20));
    EXPECT_TRUE(sameColour(qUnpremultiply(after.pixel(60, 65)), 0xAA3300)) << "keeps its colour";
    f.host.pointerMove({0, 0});
    EXPECT_DOUBLE_EQ(f.dot->x(), -530) << "no longer follows";
}

TEST(CirclePoint, RadiusChangeDuringDragShowsRestLookAndTheDragGoesOn) {
    Fixture f(100, 100);
    f.host.pointerPress({105, 100});
    f.dot->setRadius(10);
    EXPECT_FALSE(showsCross(look(*f.dot), CirclePoint::DEFAULT_COLOR, 10));
    // The dot has not moved yet, so both probes are measured from (100, 100).
    EXPECT_TRUE(f.host.stage().findTarget({100 + 19, 100}) == f.dot.get()) << "new hit area 2 × 10";
    EXPECT_FALSE(f.host.stage().findTarget({100 + 21, 100}) == f.dot.get());
    // The offset (5, 0) from the press survives the radius change: 205 - 5 = 200.
    f.host.pointerMove({205, 150});
    EXPECT_DOUBLE_EQ(f.dot->x(), 200);
    EXPECT_DOUBLE_EQ(f.dot->y(), 150);
    f.host.pointerPress({205, 150});  // the next press shows the cross again
    EXPECT_TRUE(showsCross(look(*f.dot), CirclePoint::DEFAULT_COLOR, 10));
}

TEST(CirclePoint, PressBubblesToItsContainers) {
    Fixture f(100, 100);
    platform::EventDispatcher* seenTarget = nullptr;
    // The listener sits on the parent, yet the event's target must remain the dot that was hit.
    f.holder->addEventListener(platform::PointerEvent::PRESS,
                               [&](platform::Event& e) { seenTarget = e.target(); });
    f.host.pointerPress({100, 100});
    EXPECT_EQ(seenTarget, f.dot.get());
}

TEST(CirclePoint, HairlineOutlineStaysOnePixelWhenTheStageIsZoomed) {
    Fixture f(50, 50);
    f.holder->setScale(3);
    QImage img(400, 400, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    platform::renderTree(f.host.stage(), img, {}, img.rect());
    // Along a ray from the centre (150, 150) outwards, only one or two pixels
    // are the outline's full colour; the disc inside is 20 % opaque.
    int strong = 0;
    // Scaled by 3, the outline has radius 60 and crosses this row near x = 210. A line that scaled
    // along would be about 3 pixels wide and break the upper limit of 2.
    for (int x = 150; x < 300; ++x) strong += qAlpha(img.pixel(x, 152)) > 120 ? 1 : 0;
    EXPECT_GE(strong, 1);
    EXPECT_LE(strong, 2);
}

TEST(CirclePoint, LetGoOverANeighbourOrOutsideEndsTheDragAndRestoresTheRestLook) {
    const struct {
        const char* name;
        QPointF release;
    } cases[] = {{"over a neighbour lying above", {300, 100}}, {"outside the host", {-60, 500}}};
    for (const auto& c : cases) {
        // A fresh host for each case keeps one drag from affecting the next.
        Fixture f(100, 100, 0xAA3300);
        auto neighbour = std::make_shared<CirclePoint>(300, 100, 20);
        // Added after the dot, the neighbour lies above it, so the first release point hits the
        // neighbour and not the dragged dot.
        f.holder->addChild(neighbour);
        f.host.pointerPress({100, 100});
        f.host.pointerMove(c.release);
        f.host.pointerRelease(c.release);
        EXPECT_FALSE(f.dot->isDragging()) << c.name;
        EXPECT_FALSE(showsCross(look(*f.dot), 0xAA3300, 20)) << c.name;
        const QPointF left(f.dot->x(), f.dot->y());
        f.host.pointerMove({10, 10});
        EXPECT_EQ(QPointF(f.dot->x(), f.dot->y()), left) << c.name << ": no longer follows";
        // Being under the pointer at release must not hand the drag over to the neighbour.
        EXPECT_FALSE(neighbour->isDragging()) << c.name;
    }
}
