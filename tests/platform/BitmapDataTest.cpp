/*
 * Checks BitmapData, a pixel buffer read and written as unmultiplied ARGB but stored
 * premultiplied. The tests go from construction and single pixels through drawing, channel copies,
 * thresholds and recolouring to blurs and disposal. Most set up a few known pixels, run one
 * operation and read the result back. Where the storage rounds, channels are compared within a
 * tolerance by near. Recurring rules are that rectangles are clipped, that an opaque bitmap keeps
 * alpha 0xFF, and that a bitmap may serve as its own source.
 */
#include <gtest/gtest.h>

#include <QPainter>
#include <cstdlib>

#include "platform/BitmapData.h"

using platform::BitmapData;
using platform::Channel;
using platform::ThresholdOperation;

namespace {

int alphaOf(uint32_t argb) {
    return int(argb >> 24);
}
int redOf(uint32_t argb) {
    return int((argb >> 16) & 0xFF);
}
int greenOf(uint32_t argb) {
    return int((argb >> 8) & 0xFF);
}
int blueOf(uint32_t argb) {
    return int(argb & 0xFF);
}

// Each channel of `actual` lies within `tolerance` of `expected`.
::testing::AssertionResult near(uint32_t expected, uint32_t actual, int tolerance) {
    // The distance is taken channel by channel, because in the packed number one step of alpha
    // would outweigh any difference in colour.
    const int d[4] = {
        std::abs(alphaOf(expected) - alphaOf(actual)), std::abs(redOf(expected) - redOf(actual)),
        std::abs(greenOf(expected) - greenOf(actual)), std::abs(blueOf(expected) - blueOf(actual))};
    for (int v : d)
        if (v > tolerance)
            return ::testing::AssertionFailure()
                   << std::hex << "expected 0x" << expected << ", got 0x" << actual;
    return ::testing::AssertionSuccess();
}

}  // namespace

TEST(BitmapData, MadeWithSizeAndFill) {
    BitmapData b(3, 2, true, 0x80FF0000);
    EXPECT_EQ(b.width(), 3);
    EXPECT_EQ(b.height(), 2);
    EXPECT_EQ(b.image().format(), QImage::Format_ARGB32_Premultiplied);
    EXPECT_EQ(b.getPixel32(2, 1), 0x80FF0000u);
    // getPixel returns the same colour with the alpha byte cleared.
    EXPECT_EQ(b.getPixel(2, 1), 0x00FF0000u);

    BitmapData opaque(2, 2, false, 0x00123456);
    EXPECT_EQ(opaque.getPixel32(0, 0), 0xFF123456u) << "an opaque bitmap keeps alpha 0xFF";
    opaque.setPixel32(1, 1, 0x10ABCDEF);
    EXPECT_EQ(opaque.getPixel32(1, 1), 0xFFABCDEFu);

    // A zero or negative size gives an empty bitmap, not an error.
    EXPECT_TRUE(BitmapData(0, 5).isEmpty());
    EXPECT_TRUE(BitmapData(-1, -1).isEmpty());
}

TEST(BitmapData, FromImageTakesPixelsAndAlphaChannel) {
    QImage rgb(2, 1, QImage::Format_RGB32);
    rgb.setPixel(0, 0, 0xFF102030);
    rgb.setPixel(1, 0, 0xFF405060);
    BitmapData fromRgb(rgb);
    // Without a flag, transparency follows the image's format: RGB32 has no alpha channel, ARGB32
    // has one.
    EXPECT_FALSE(fromRgb.transparent());
    EXPECT_EQ(fromRgb.getPixel32(1, 0), 0xFF405060u);

    QImage argb(1, 1, QImage::Format_ARGB32);
    argb.setPixel(0, 0, 0x80FF8000);
    BitmapData fromArgb(argb);
    EXPECT_TRUE(fromArgb.transparent());
    EXPECT_EQ(fromArgb.getPixel32(0, 0), 0x80FF8000u);
    EXPECT_TRUE(BitmapData(QImage()).isEmpty());

    // Told that its source is opaque, a bitmap forces alpha 0xFF.
    QImage halfClear(1, 1, QImage::Format_ARGB32_Premultiplied);
    halfClear.fill(Qt::transparent);
    BitmapData forced(halfClear, false);
    EXPECT_FALSE(forced.transparent());
    EXPECT_EQ(forced.getPixel32(0, 0) >> 24, 0xFFu);
    EXPECT_TRUE(BitmapData(argb, true).transparent());
}

// The storage is premultiplied: what comes back is what that can hold.
TEST(BitmapData, PixelRoundTripThroughPremultipliedStorage) {
    // Storage multiplies each colour by alpha / 255 and rounds, so low alphas lose detail. Red
    // 0x12 (18) at alpha 0x40 (64) is stored as 18 · 64 / 255, about 5, and comes back as 5 · 255
    // / 64, about 20, within the tolerance of 4.
    struct Case {
        uint32_t written;
        uint32_t expected;
        int tolerance;
    } cases[] = {
        {0xFF123456, 0xFF123456, 0},  // opaque: exact
        {0x80FF0000, 0x80FF0000, 0},  // half alpha, saturated: exact
        {0x80FF8040, 0x80FF8040, 2},  // half alpha: within 255 / 128
        {0x40123456, 0x40123456, 4},  // quarter alpha: within 255 / 64
        {0x00FFFFFF, 0x00000000, 0},  // no alpha: the colour is gone
        {0x01FFFFFF, 0x01FFFFFF, 0},  // alpha 1 of white survives
    };
    for (const Case& c : cases) {
        BitmapData b(1, 1);
        b.setPixel32(0, 0, c.written);
        EXPECT_TRUE(near(c.expected, b.getPixel32(0, 0), c.tolerance)) << std::hex << c.written;
    }
}

TEST(BitmapData, OutsideReadsZeroAndWritesNothing) {
    BitmapData b(2, 2, true, 0xFF00FF00);
    // One point just past each of the four edges.
    for (QPoint p : {QPoint(-1, 0), QPoint(0, -1), QPoint(2, 0), QPoint(0, 2)}) {
        EXPECT_EQ(b.getPixel32(p.x(), p.y()), 0u);
        b.setPixel32(p.x(), p.y(), 0xFFFF0000);
    }
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x) EXPECT_EQ(b.getPixel32(x, y), 0xFF00FF00u);
    EXPECT_EQ(b.constScanLine(2), nullptr);
}

TEST(BitmapData, VectorHoldsEveryPixelRowByRow) {
    BitmapData b(3, 2);
    const uint32_t values[6] = {0xFF010203, 0x80FF0000, 0x00000000,
                                0xFFFFFFFF, 0x40404040, 0xC0123456};
    for (int i = 0; i < 6; ++i) b.setPixel32(i % 3, i / 3, values[i]);
    const std::vector<uint32_t> all = b.getVector();
    ASSERT_EQ(all.size(), 6u);
    // Compared with what getPixel32 returns rather than with the values written, since translucent
    // ones may have been rounded on the way in.
    for (int i = 0; i < 6; ++i) EXPECT_EQ(all[i], b.getPixel32(i % 3, i / 3)) << i;

    // The rectangle starts in column 1 and overshoots to the right and below, which leaves columns
    // 1 and 2 of rows 0 and 1. Entry 3 is therefore pixel (2, 1).
    const std::vector<uint32_t> part = b.getVector(QRect(1, 0, 5, 5));  // clipped to 2 × 2
    ASSERT_EQ(part.size(), 4u);
    EXPECT_EQ(part[0], b.getPixel32(1, 0));
    EXPECT_EQ(part[3], b.getPixel32(2, 1));
    EXPECT_TRUE(b.getVector(QRect(5, 5, 2, 2)).empty());
}

TEST(BitmapData, FillRectIsClipped) {
    BitmapData b(4, 4, true, 0);
    // Of the 10 × 10 rectangle only the 2 × 2 corner from (2, 2) to (3, 3) lies inside.
    b.fillRect(QRect(2, 2, 10, 10), 0xFF0000FF);
    EXPECT_EQ(b.getPixel32(1, 1), 0u);
    EXPECT_EQ(b.getPixel32(2, 2), 0xFF0000FFu);
    EXPECT_EQ(b.getPixel32(3, 3), 0xFF0000FFu);
    b.fill(0x80FFFFFF);
    EXPECT_EQ(b.getPixel32(0, 0), 0x80FFFFFFu);
}

TEST(BitmapData, DrawPlacesImageByMatrixOverExistingPixels) {
    QImage square(2, 2, QImage::Format_ARGB32);
    square.fill(0xFFFF0000);
    square.setPixel(1, 1, 0x800000FF);

    BitmapData b(4, 4, true, 0xFFFFFFFF);
    // Moved by (1, 1), the square's translucent pixel lands on (2, 2). Blue at alpha 128 leaves
    // white 127 / 255 of its weight, so red and green become 127 (0x7F) while blue stays 255.
    b.draw(square, QTransform::fromTranslate(1, 1));
    EXPECT_EQ(b.getPixel32(0, 0), 0xFFFFFFFFu);
    EXPECT_EQ(b.getPixel32(1, 1), 0xFFFF0000u);
    // Half-transparent blue over white: source-over.
    EXPECT_TRUE(near(0xFF7F7FFF, b.getPixel32(2, 2), 1));
    EXPECT_EQ(b.getPixel32(3, 3), 0xFFFFFFFFu);

    BitmapData scaled(4, 4, true, 0);
    // At twice the size each source pixel covers a 2 × 2 block without mixing with its neighbours.
    // The target is clear, so the translucent blue arrives with its own alpha.
    scaled.draw(BitmapData(square), QTransform::fromScale(2, 2));
    EXPECT_EQ(scaled.getPixel32(1, 1), 0xFFFF0000u);
    EXPECT_EQ(scaled.getPixel32(3, 0), 0xFFFF0000u);
    EXPECT_EQ(scaled.getPixel32(3, 3), 0x800000FFu);
}

TEST(BitmapData, DrawOfItselfReadsThePixelsBeforeTheDraw) {
    BitmapData b(2, 1, true, 0);
    b.setPixel32(0, 0, 0xFF00FF00);
    // The left pixel is drawn one to the right, onto a clear one, while the bitmap is both source
    // and target.
    b.draw(b, QTransform::fromTranslate(1, 0));
    EXPECT_EQ(b.getPixel32(0, 0), 0xFF00FF00u);
    EXPECT_EQ(b.getPixel32(1, 0), 0xFF00FF00u);
}

TEST(BitmapData, CopyPixelsReplacesWithoutBlending) {
    BitmapData src(2, 2, true, 0x40FF0000);
    BitmapData dst(3, 3, true, 0xFFFFFFFF);
    dst.copyPixels(src, QRect(0, 0, 2, 2), QPoint(2, 2));  // only (2, 2) lands inside
    // Blending over opaque white would have left alpha 0xFF; the source's 0x40 shows that the
    // pixel was replaced.
    EXPECT_TRUE(near(0x40FF0000, dst.getPixel32(2, 2), 3));
    EXPECT_EQ(dst.getPixel32(1, 1), 0xFFFFFFFFu);
}

// A template colour bitmap: every pixel the colour, alpha from a channel.
TEST(BitmapData, CopyChannelIntoAlphaKeepsTheColour) {
    // The three channels carry different patterns, so reading the wrong one cannot give the
    // expected alphas.
    BitmapData tpl(3, 1, false);
    tpl.setPixel32(0, 0, 0xFFFF0080);  // red 255, green 0, blue 128
    tpl.setPixel32(1, 0, 0xFF000000);
    tpl.setPixel32(2, 0, 0xFF80FF00);

    struct Case {
        Channel from;
        int alphaAt[3];
    } cases[] = {
        {Channel::Red, {255, 0, 128}},
        {Channel::Green, {0, 0, 255}},
        {Channel::Blue, {128, 0, 0}},
    };
    for (const Case& c : cases) {
        BitmapData coloured(3, 1, true, 0xFF3366CC);
        coloured.copyChannel(tpl, tpl.rect(), QPoint(0, 0), c.from, Channel::Alpha);
        for (int x = 0; x < 3; ++x) {
            const uint32_t p = coloured.getPixel32(x, 0);
            EXPECT_EQ(alphaOf(p), c.alphaAt[x]) << "channel " << int(c.from) << " x " << x;
            // The premultiplied storage keeps no colour at alpha 0, so the colour is checked only
            // where the alpha is high enough to hold it.
            if (c.alphaAt[x] >= 128) {
                // The pixel's own alpha is put into the expected value, which leaves only the
                // colour to compare.
                EXPECT_TRUE(near(0x003366CC | (p & 0xFF000000), p, 2));
            }
        }
    }
}

TEST(BitmapData, CopyChannelHonoursRectangleAndDestination) {
    BitmapData mask(2, 2, false, 0xFF000000);
    mask.setPixel32(1, 1, 0xFF800000);  // red 128
    BitmapData hair(4, 4, true, 0xFFFFFFFF);
    // Mask pixel (1, 1) lands at (1, 1) + (2, 2) - (1, 1) = (2, 2).
    hair.copyChannel(mask, QRect(1, 1, 1, 1), QPoint(2, 2), Channel::Red, Channel::Alpha);
    EXPECT_EQ(hair.getPixel32(2, 2), 0x80FFFFFFu);
    EXPECT_EQ(hair.getPixel32(1, 1), 0xFFFFFFFFu) << "outside the rectangle: unchanged";
    EXPECT_EQ(hair.getPixel32(3, 3), 0xFFFFFFFFu);

    // Colour channels, and a source that is the bitmap itself.
    BitmapData self(2, 1, true, 0xFF102030);
    // Blue 0x30 of the left pixel replaces red 0x10 of the right one; green, blue and alpha there
    // stay as they were.
    self.copyChannel(self, QRect(0, 0, 1, 1), QPoint(1, 0), Channel::Blue, Channel::Red);
    EXPECT_EQ(self.getPixel32(1, 0), 0xFF302030u);

    // An opaque bitmap has no alpha to copy into.
    BitmapData opaque(1, 1, false, 0xFFFFFFFF);
    opaque.copyChannel(mask, QRect(0, 0, 1, 1), QPoint(0, 0), Channel::Red, Channel::Alpha);
    EXPECT_EQ(opaque.getPixel32(0, 0), 0xFFFFFFFFu);
}

TEST(BitmapData, ColorByChannelTakesTheSourcesSizeAndLeavesSharedPixelsAlone) {
    BitmapData tpl(3, 1, true, 0xFFFF0000);  // red 255, then 0, then 128
    tpl.setPixel32(1, 0, 0xFF000000);
    tpl.setPixel32(2, 0, 0xFF800000);
    // These are stored, premultiplied values, as the scan lines are read directly below. At alpha
    // 0x80, red 0x33 (51) is held as 51 · 128 / 255, about 26.
    const uint32_t expected[] = {0xFF3366CC, 0x00000000, qPremultiply(0x803366CC)};

    // Any bitmap before: empty, of another size and opaque, or of the same
    // size with its pixels shared with an image held elsewhere.
    BitmapData opaque(5, 4, false, 0xFF00FF00);
    BitmapData sameSize(3, 1, true, 0xFF123456);
    const QImage held = sameSize.image();
    BitmapData empty;
    for (BitmapData* b : {&empty, &opaque, &sameSize}) {
        b->colorByChannel(tpl, Channel::Red, 0x3366CC);
        // Size and transparency come from the call, not from what the bitmap was before: the
        // opaque 5 × 4 one ends as a transparent 3 × 1.
        ASSERT_EQ(b->rect(), tpl.rect());
        EXPECT_TRUE(b->transparent());
        for (int x = 0; x < 3; ++x) EXPECT_EQ(b->constScanLine(0)[x], expected[x]) << x;
    }
    EXPECT_EQ(held.pixel(0, 0), 0xFF123456u) << "the image held elsewhere keeps its pixels";

    // The template as its own source: read before it is overwritten.
    BitmapData self = *tpl.clone();
    self.colorByChannel(self, Channel::Red, 0x3366CC);
    for (int x = 0; x < 3; ++x) EXPECT_EQ(self.constScanLine(0)[x], expected[x]) << x;

    // An empty source leaves an empty bitmap.
    self.colorByChannel(BitmapData(), Channel::Red, 0x3366CC);
    EXPECT_TRUE(self.isEmpty());
}

TEST(BitmapData, ThresholdSetsPassingPixelsToTheWholeColour) {
    BitmapData tpl(3, 1, false);
    tpl.setPixel32(0, 0, 0xFF200000);  // red 32
    tpl.setPixel32(1, 0, 0xFF210000);  // red 33
    tpl.setPixel32(2, 0, 0xFFFF00FF);
    BitmapData liner(3, 1, true, 0x00000000);
    // The mask leaves only red to compare with 0x20: 0x20 itself is not greater and fails, 0x21
    // and 0xFF pass. The return value counts the passing pixels.
    const int passed = liner.threshold(tpl, tpl.rect(), QPoint(0, 0), ThresholdOperation::Greater,
                                       0x00200000, 0x80FF0000, 0x00FF0000);
    EXPECT_EQ(passed, 2);
    EXPECT_EQ(liner.getPixel32(0, 0), 0u);
    EXPECT_EQ(liner.getPixel32(1, 0), 0x80FF0000u) << "the colour's alpha byte is kept";
    EXPECT_EQ(liner.getPixel32(2, 0), 0x80FF0000u);
}

TEST(BitmapData, ThresholdOperationsAndCopySource) {
    BitmapData src(4, 1, true);
    // Under the mask 0xFF the pixels read 0x10, 0x20, 0x30 and 0x20 against 0x20: one is less, two
    // are equal, one is greater. With alpha in the mask the last pixel, at 0x80, no longer equals
    // the threshold, which leaves one match.
    const uint32_t values[4] = {0xFF000010, 0xFF000020, 0xFF000030, 0x80000020};
    for (int x = 0; x < 4; ++x) src.setPixel32(x, 0, values[x]);
    struct Case {
        ThresholdOperation op;
        uint32_t mask;
        int passed;
    } cases[] = {
        {ThresholdOperation::Less, 0x000000FF, 1},
        {ThresholdOperation::LessOrEqual, 0x000000FF, 3},
        {ThresholdOperation::Equal, 0x000000FF, 2},
        {ThresholdOperation::NotEqual, 0x000000FF, 2},
        {ThresholdOperation::GreaterOrEqual, 0x000000FF, 3},
        {ThresholdOperation::Equal, 0xFF0000FF, 1},  // alpha counts under this mask
    };
    for (const Case& c : cases) {
        BitmapData dst(4, 1, true, 0);
        // The mask applies to the threshold too. Otherwise its alpha byte would keep it from
        // matching a pixel reduced to its blue.
        EXPECT_EQ(
            dst.threshold(src, src.rect(), QPoint(0, 0), c.op, 0xFF000020, 0xFF00FF00, c.mask),
            c.passed)
            << int(c.op);
    }
    BitmapData copied(4, 1, true, 0xFFFFFFFF);
    // The last argument asks for failing pixels to be copied from the source. The full mask makes
    // pixel 3 fail on its alpha alone, so it arrives unchanged.
    copied.threshold(src, src.rect(), QPoint(0, 0), ThresholdOperation::Equal, 0xFF000020,
                     0xFF00FF00, 0xFFFFFFFF, true);
    EXPECT_EQ(copied.getPixel32(0, 0), 0xFF000010u) << "failing pixel copied from the source";
    EXPECT_EQ(copied.getPixel32(1, 0), 0xFF00FF00u);
    EXPECT_EQ(copied.getPixel32(3, 0), 0x80000020u);
}

TEST(BitmapData, RecolourKeepsEveryAlpha) {
    BitmapData b(3, 1);
    b.setPixel32(0, 0, 0xFF112233);
    b.setPixel32(1, 0, 0x80445566);
    b.setPixel32(2, 0, 0x00000000);
    b.recolor(0x12FF8000);  // the top byte is not an alpha
    EXPECT_EQ(b.getPixel32(0, 0), 0xFFFF8000u);
    // Each alpha survives while the colour is replaced; the translucent pixel is allowed one step
    // of rounding.
    EXPECT_TRUE(near(0x80FF8000, b.getPixel32(1, 0), 1));
    EXPECT_EQ(b.getPixel32(2, 0), 0u);
    b.recolor(0x0000FF);  // again, onto the already recoloured pixels
    EXPECT_EQ(b.getPixel32(0, 0), 0xFF0000FFu);
    EXPECT_EQ(alphaOf(b.getPixel32(1, 0)), 0x80);
}

TEST(BitmapData, ColourTransformChangesChannelsNotAlpha) {
    BitmapData b(2, 1);
    b.setPixel32(0, 0, 0xFF8040FF);
    b.setPixel32(1, 0, 0x80FF8040);
    platform::ColorTransform t;
    // Each channel is multiplied, offset and then held to 0..255. For 0x8040FF red becomes 0,
    // green 64 · 2 = 128 (0x80) and blue 255 − 64 = 191 (0xBF).
    t.redMultiplier = 0;
    t.greenMultiplier = 2;
    t.blueOffset = -64;
    t.alphaMultiplier = 0;  // alpha is kept whatever the transform says
    b.recolor(t);
    EXPECT_EQ(b.getPixel32(0, 0), 0xFF0080BFu);
    // Here both limits are reached: green 128 · 2 is held at 255, and blue 64 − 64 ends at 0.
    EXPECT_TRUE(near(0x8000FF00, b.getPixel32(1, 0), 2));

    BitmapData part(2, 1, true, 0xFFFFFFFF);
    // Only the second pixel lies in the rectangle; the first must stay white.
    part.recolor(t, QRect(1, 0, 1, 1));
    EXPECT_EQ(part.getPixel32(0, 0), 0xFFFFFFFFu);
    EXPECT_EQ(part.getPixel32(1, 0), 0xFF00FFBFu);
}

TEST(BitmapData, BlurSpreadsAPointSymmetricallyAndKeepsItsWeight) {
    BitmapData b(21, 21, true, 0);
    b.setPixel32(10, 10, 0xFFFFFFFF);
    b.blur3(3, 3);
    int total = 0;
    for (uint32_t p : b.getVector()) total += alphaOf(p);
    // The spread-out alphas are rounded pixel by pixel, so their sum may miss 255 a little.
    EXPECT_NEAR(total, 255, 40) << "a blur moves coverage, it does not make or lose it";
    // Three passes of a 3-wide box weigh a row 1, 3, 6, 7, 6, 3, 1 out of 27. The centre therefore
    // keeps (7 / 27)² of 255, about 17.
    EXPECT_LT(alphaOf(b.getPixel32(10, 10)), 255);
    EXPECT_GT(alphaOf(b.getPixel32(10, 10)), 0);
    for (int d = 1; d <= 3; ++d) {
        EXPECT_EQ(b.getPixel32(10 - d, 10), b.getPixel32(10 + d, 10)) << d;
        EXPECT_EQ(b.getPixel32(10, 10 - d), b.getPixel32(10, 10 + d)) << d;
        // Going outwards the coverage may stay level but must not rise.
        EXPECT_GE(alphaOf(b.getPixel32(10 + d - 1, 10)), alphaOf(b.getPixel32(10 + d, 10)));
    }
    // Three passes of a 3-wide box reach 3 pixels, no further.
    EXPECT_GT(alphaOf(b.getPixel32(13, 10)), 0);
    EXPECT_EQ(b.getPixel32(14, 10), 0u);
    EXPECT_EQ(b.getPixel32(10, 14), 0u);
    // Blurred white stays white where it shows.
    EXPECT_TRUE(near(0xFFFFFF, b.getPixel32(11, 11) & 0xFFFFFF, 1));
}

TEST(BitmapData, BlurDirectionsAreIndependentAndSmallBoxesDoNothing) {
    BitmapData b(9, 9, true, 0);
    b.setPixel32(4, 4, 0xFF000000);
    BitmapData horizontal = *b.clone();
    // A vertical size of 0 leaves the columns alone, so the point spreads along its row only.
    horizontal.blur3(3, 0);
    EXPECT_GT(alphaOf(horizontal.getPixel32(5, 4)), 0);
    EXPECT_EQ(horizontal.getPixel32(4, 5), 0u);

    BitmapData none = *b.clone();
    // A box of one pixel or less has no neighbour to average with; NaN and negative sizes must
    // likewise change nothing.
    none.blur3(1, 0.4);
    EXPECT_EQ(none.getVector(), b.getVector());
    none.blur3(std::numeric_limits<double>::quiet_NaN(), -5);
    EXPECT_EQ(none.getVector(), b.getVector());
}

TEST(BitmapData, BlurOfAnEvenBoxDoesNotDrift) {
    BitmapData b(41, 1, true, 0);
    b.setPixel32(20, 0, 0xFFFFFFFF);
    // An even box cannot be centred on a pixel, so a pass leans half a pixel to one side. Three
    // passes leaning the same way would shift the point by 1.5, which the limit of 0.6 below rules
    // out.
    b.blur3(8, 0);
    double weighted = 0, total = 0;
    for (int x = 0; x < 41; ++x) {
        // The mean position weighted by alpha, which should stay at the starting column 20. The
        // row is wide enough that the blur does not run off its ends.
        weighted += x * alphaOf(b.getPixel32(x, 0));
        total += alphaOf(b.getPixel32(x, 0));
    }
    ASSERT_GT(total, 0);
    EXPECT_NEAR(weighted / total, 20.0, 0.6);
}

TEST(BitmapData, BlurOfAnOpaqueBitmapStaysOpaque) {
    BitmapData b(5, 5, false, 0xFF000000);
    b.setPixel32(0, 0, 0xFFFFFFFF);
    b.blur3(4, 4);
    // This includes the border pixels, whose boxes reach past the edge: what lies outside must not
    // thin their alpha.
    for (uint32_t p : b.getVector()) EXPECT_EQ(alphaOf(p), 255);
    // The white corner has mixed with its black neighbours, which shows that the blur did run.
    EXPECT_GT(redOf(b.getPixel32(0, 0)), 0);
    EXPECT_LT(redOf(b.getPixel32(0, 0)), 255);
}

TEST(BitmapData, DisposeAndClone) {
    BitmapData b(2, 2, true, 0xFF00FF00);
    platform::BitmapPtr copy = b.clone();
    // Written after the clone was made, so shared pixels would show up as red in the copy.
    b.setPixel32(0, 0, 0xFFFF0000);
    EXPECT_EQ(copy->getPixel32(0, 0), 0xFF00FF00u) << "the clone owns its pixels";
    EXPECT_TRUE(copy->transparent());

    // Disposal drops the pixels and the size, after which reads return 0 just as they do outside
    // the edges.
    b.dispose();
    EXPECT_EQ(b.width(), 0);
    EXPECT_EQ(b.height(), 0);
    EXPECT_TRUE(b.isEmpty());
    EXPECT_EQ(b.getPixel32(0, 0), 0u);
    b.blur3(3, 3);  // everything is a no-op on a disposed bitmap
    b.recolor(0xFF0000);
    b.fill(0xFFFFFFFF);
    EXPECT_TRUE(b.getVector().empty());
}
