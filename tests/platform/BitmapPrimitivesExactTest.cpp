// The bitmap primitives' vector loops give exactly the pixels of Qt's
// per-pixel arithmetic (qUnpremultiply, qPremultiply) and of a plain box
// blur, on every alpha and channel value, valid premultiplied pixels or not,
// on rows whose lengths leave every kind of remainder, opaque rows included
// (which take their own path).
#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

#include "platform/BitmapData.h"
#include "platform/ColorTransform.h"
#include "platform/PremultipliedArithmetic.h"

using platform::BitmapData;
using platform::Channel;
using platform::ThresholdOperation;

namespace {

// The non-const scanLine detaches an image whose data is shared, so a row pointer is fetched after
// any copy is made and used at once, not kept across one.
uint32_t* rowOf(BitmapData& b, int y) {
    return reinterpret_cast<uint32_t*>(b.image().scanLine(y));
}
// Gives the stored word as it stands, still premultiplied; a check that needs plain colour values
// calls qUnpremultiply on it first.
uint32_t pixelOf(const BitmapData& b, int x, int y) {
    return b.constScanLine(y)[x];
}

// Raw premultiplied words, channels up to 255 whatever the alpha: row y of
// the first 256 has alpha y; the rows after those are opaque. Widths of 67
// and 261 leave remainders after blocks of 4, 8, 16 and 64 pixels.
BitmapData everyPixel(int width, uint32_t seed, bool transparent = true) {
    // The image is 264 rows high: rows 0 to 255 take their own number as alpha, rows 256 to 263
    // take 255.
    BitmapData b(width, 256 + 8, transparent, 0);
    std::mt19937 random(seed);
    for (int y = 0; y < b.height(); ++y) {
        uint32_t* px = rowOf(b, y);
        const uint32_t alpha = y < 256 ? uint32_t(y) : 0xFFu;
        for (int x = 0; x < width; ++x) {
            // Mostly valid (channel ≤ alpha), some beyond it.
            const uint32_t limit = random() % 8 == 0 ? 255 : alpha;
            // The modulus is limit + 1 so that a channel can reach the limit itself. In row 10 a
            // usual pixel has channels 0 to 10, while about one in eight draws from 0 to 255.
            auto c = [&] { return limit == 0 ? 0u : uint32_t(random() % (limit + 1)); };
            // The three calls of c() have no fixed order in C++, so which draw lands in which
            // channel may differ between compilers. The tests derive their expectations from the
            // stored pixels, not from literal values, and are unaffected.
            px[x] = (alpha << 24) | (c() << 16) | (c() << 8) | c();
        }
    }
    return b;
}

// The same with the alpha changing from pixel to pixel, (x + y) mod 256:
// blocks that mix opaque, clear and other pixels.
BitmapData mixedAlphas(int width, uint32_t seed) {
    // Supplies the size and the eight opaque rows at the bottom, which the loop below leaves as
    // they are.
    BitmapData b = everyPixel(width, seed);
    std::mt19937 random(seed);
    for (int y = 0; y < 256; ++y) {
        uint32_t* px = rowOf(b, y);
        for (int x = 0; x < width; ++x) {
            // In row 250 the alphas run 250 to 255 over the first six pixels and then start again
            // at 0, so a clear pixel directly follows an opaque one.
            const uint32_t alpha = uint32_t(x + y) % 256;
            const uint32_t limit = random() % 8 == 0 ? 255 : alpha;
            auto c = [&] { return limit == 0 ? 0u : uint32_t(random() % (limit + 1)); };
            px[x] = (alpha << 24) | (c() << 16) | (c() << 8) | c();
        }
    }
    return b;
}

// Bit position of a channel in a 0xAARRGGBB word. Blue is what remains after the three
// comparisons, at shift 0.
int shiftOf(Channel c) {
    return c == Channel::Alpha ? 24 : c == Channel::Red ? 16 : c == Channel::Green ? 8 : 0;
}

// Covers all 65536 pairs, including channels above their alpha. There qUnpremultiply keeps only
// the low byte: channel 2 at alpha 1 comes to 510 and is stored as 254, and the platform function
// has to wrap the same way rather than clamp.
TEST(PremultipliedArithmetic, EveryChannelAndAlphaAsQtComputesThem) {
    for (uint32_t a = 0; a < 256; ++a) {
        EXPECT_EQ(platform::premultiplied::inverseAlpha(a), qt_inv_premul_factor[a]) << a;
        for (uint32_t c = 0; c < 256; ++c) {
            // The same value sits in all three colour channels, so reading back one byte, the
            // green one at shift 8, is enough.
            const uint32_t p = (a << 24) | (c << 16) | (c << 8) | c;
            ASSERT_EQ(platform::premultiplied::unpremultiply(c, a), (qUnpremultiply(p) >> 8) & 0xFF)
                << "channel " << c << " alpha " << a;
            ASSERT_EQ(platform::premultiplied::premultiply(c, a), (qPremultiply(p) >> 8) & 0xFF)
                << "channel " << c << " alpha " << a;
        }
    }
}

TEST(BitmapPrimitivesExact, CopyChannelForEveryPairOfChannels) {
    const Channel all[] = {Channel::Alpha, Channel::Red, Channel::Green, Channel::Blue};
    // 67 leaves 3 pixels after blocks of 4, 8, 16 or 64; 261 leaves 1 after blocks of 4 and 5
    // after the larger ones.
    for (int width : {67, 261}) {
        const BitmapData source = everyPixel(width, 1);
        for (const bool opaqueDestination : {false, true}) {
            // Source and destination use different seeds, so reading a pixel from the wrong bitmap
            // shows up as a mismatch.
            BitmapData start = everyPixel(width, 2);
            if (opaqueDestination) start.fill(0xFF3080C0);
            for (Channel from : all) {
                for (Channel to : all) {
                    // Each pair of channels works on a fresh clone; start must stay unchanged,
                    // because the old pixel values are read from it below.
                    BitmapData d = *start.clone();
                    d.copyChannel(source, source.rect(), {0, 0}, from, to);
                    for (int y = 0; y < d.height(); ++y)
                        for (int x = 0; x < width; ++x) {
                            const uint32_t value =
                                (qUnpremultiply(pixelOf(source, x, y)) >> shiftOf(from)) & 0xFF;
                            // The replacement is made on the unpremultiplied colour, and the whole
                            // pixel is premultiplied again. Writing 128 to the alpha of 0xFF3080C0
                            // therefore changes all four bytes and gives 0x80184060. A pixel with
                            // alpha 0 unpremultiplies to 0, so raising its alpha gives black.
                            const uint32_t old = qUnpremultiply(pixelOf(start, x, y));
                            const uint32_t expected = qPremultiply((old & ~(0xFFu << shiftOf(to))) |
                                                                   (value << shiftOf(to)));
                            ASSERT_EQ(pixelOf(d, x, y), expected)
                                << "from " << shiftOf(from) << " to " << shiftOf(to) << " at " << x
                                << ", " << y << " width " << width;
                        }
                }
            }
        }
    }
}

// Each pixel once, from the rule: the source's channel read as
// qUnpremultiply gives it becomes the alpha that qPremultiply puts the colour
// at; and the same pixels as the fill and the channel copy it replaces.
TEST(BitmapPrimitivesExact, ColorByChannelForEveryChannel) {
    const Channel all[] = {Channel::Alpha, Channel::Red, Channel::Green, Channel::Blue};
    const uint32_t rgb = 0x00C04060;
    for (int width : {67, 261}) {
        for (const BitmapData& source : {everyPixel(width, 6), mixedAlphas(width, 7)})
            for (Channel channel : all) {
                // Starts without a size, so colorByChannel has to give it the source's dimensions;
                // these are asserted before any pixel is read.
                BitmapData d;
                // The colour's own alpha byte plays no part.
                d.colorByChannel(source, channel, 0x80000000u | rgb);
                // Filled opaque because at alpha 255 the stored colour is exact; a lower alpha
                // would round the channels before the copy replaces it.
                BitmapData filled(width, source.height(), true, 0xFF000000u | rgb);
                filled.copyChannel(source, source.rect(), {0, 0}, channel, Channel::Alpha);
                ASSERT_EQ(d.width(), width);
                ASSERT_EQ(d.height(), source.height());
                for (int y = 0; y < d.height(); ++y)
                    for (int x = 0; x < width; ++x) {
                        const uint32_t value =
                            (qUnpremultiply(pixelOf(source, x, y)) >> shiftOf(channel)) & 0xFF;
                        // With a channel value of 128 the colour C04060 is stored as 0x80602030; a
                        // value of 0 gives a wholly zero word.
                        const uint32_t expected = qPremultiply((value << 24) | rgb);
                        ASSERT_EQ(pixelOf(d, x, y), expected)
                            << "channel " << shiftOf(channel) << " at " << x << ", " << y
                            << " width " << width;
                        ASSERT_EQ(pixelOf(filled, x, y), expected)
                            << "fill and copy, channel " << shiftOf(channel) << " at " << x << ", "
                            << y;
                    }
            }
    }
}

TEST(BitmapPrimitivesExact, ThresholdForEveryOperation) {
    const ThresholdOperation ops[] = {
        ThresholdOperation::Less,    ThresholdOperation::LessOrEqual,
        ThresholdOperation::Greater, ThresholdOperation::GreaterOrEqual,
        ThresholdOperation::Equal,   ThresholdOperation::NotEqual};
    const BitmapData source = everyPixel(261, 3);
    // The mask keeps red in its place, so the limit is written in the same position and nothing is
    // shifted down: red 0x41 compares as 0x00410000 and is greater, red 0x40 is equal.
    const uint32_t colour = 0x80C04020, mask = 0x00FF0000, limit = 0x00400000;
    for (const bool transparent : {true, false}) {
        const BitmapData start = everyPixel(261, 4, transparent);
        for (ThresholdOperation op : ops) {
            for (const bool copySource : {false, true}) {
                BitmapData d(start.image().copy(), transparent);
                // Taken from d after its construction and before the threshold, so the baseline
                // for untouched pixels is what the bitmap really held.
                const BitmapData before = *d.clone();
                const int passed =
                    d.threshold(source, source.rect(), {0, 0}, op, limit, colour, mask, copySource);
                int expectedPassed = 0;
                for (int y = 0; y < d.height(); ++y)
                    for (int x = 0; x < d.width(); ++x) {
                        // Both forms are needed: the comparison uses the unpremultiplied value,
                        // while a copy into a transparent bitmap must keep the raw source word,
                        // even one whose channels exceed its alpha.
                        const uint32_t s = pixelOf(source, x, y), value = qUnpremultiply(s);
                        const uint32_t v = value & mask;
                        const bool pass = op == ThresholdOperation::Less             ? v < limit
                                          : op == ThresholdOperation::LessOrEqual    ? v <= limit
                                          : op == ThresholdOperation::Greater        ? v > limit
                                          : op == ThresholdOperation::GreaterOrEqual ? v >= limit
                                          : op == ThresholdOperation::Equal          ? v == limit
                                                                                     : v != limit;
                        uint32_t expected = pixelOf(before, x, y);
                        // A passing pixel becomes 0x80602010 in a transparent bitmap and
                        // 0xFFC04020 in an opaque one. A failing pixel takes the source only with
                        // copySource, and in an opaque bitmap that means its unpremultiplied
                        // colour at full alpha; otherwise it keeps its old value.
                        if (pass)
                            expected = qPremultiply(transparent ? colour : colour | 0xFF000000u);
                        else if (copySource)
                            expected = transparent ? s : value | 0xFF000000u;
                        expectedPassed += pass;
                        ASSERT_EQ(pixelOf(d, x, y), expected)
                            << "operation " << int(op) << " at " << x << ", " << y;
                    }
                EXPECT_EQ(passed, expectedPassed) << int(op);
            }
        }
    }
}

TEST(BitmapPrimitivesExact, RecolourAndColourTransform) {
    const BitmapData start = everyPixel(261, 5);
    BitmapData one = *start.clone();
    one.recolor(0x12C07F);
    platform::ColorTransform t;
    // The half in the green offset makes each green result a tie, which lround takes away from
    // zero: 100 becomes 121. Blue clamps at both ends: 10 gives -23, hence 0, and 200 gives 300,
    // hence 255.
    t.redMultiplier = 0.8, t.greenOffset = 20.5, t.blueMultiplier = 1.7, t.blueOffset = -40;
    BitmapData transformed = *start.clone();
    transformed.recolor(t);
    auto clamp = [](double v) { return uint32_t(std::clamp(std::lround(v), 0L, 255L)); };
    for (int y = 0; y < start.height(); ++y)
        for (int x = 0; x < start.width(); ++x) {
            const uint32_t p = pixelOf(start, x, y);
            ASSERT_EQ(pixelOf(one, x, y), qPremultiply((p & 0xFF000000u) | 0x12C07F)) << x << y;
            const QRgb c = qUnpremultiply(p);
            const uint32_t expected =
                qPremultiply(qRgba(int(clamp(qRed(c) * 0.8)), int(clamp(qGreen(c) + 20.5)),
                                   int(clamp(qBlue(c) * 1.7 - 40)), qAlpha(c)));
            ASSERT_EQ(pixelOf(transformed, x, y), expected) << x << ", " << y;
        }
}

// ---- blur3 against a plain three-pass box blur -----------------------------

// One box along a line of n pixels: each channel the rounded mean of the
// pixels in [i - before, i + after], counting absent ones as 0 (transparent)
// or leaving them out (opaque).
void referenceLine(std::vector<uint32_t>& line, int before, int after, bool transparent) {
    const int n = int(line.size());
    // Results go to a second buffer, since later pixels still need the unblurred values of earlier
    // ones.
    std::vector<uint32_t> out(line.size());
    for (int i = 0; i < n; ++i) {
        uint64_t sum[4] = {};
        // A transparent line divides by the full box even at its ends, so edges fade. An opaque
        // one counts just the pixels present, at least pixel i itself, so the divisor is never 0.
        int count = transparent ? before + after + 1 : 0;
        for (int k = i - before; k <= i + after; ++k) {
            if (k < 0 || k >= n) continue;
            count += !transparent;
            for (int c = 0; c < 4; ++c) sum[c] += (line[size_t(k)] >> (8 * c)) & 0xFF;
        }
        // A rounded 24-bit fixed-point reciprocal replaces the division, and half a unit is added
        // before the shift. For a count of 3, m is 5592405 and a sum of 5 gives 2.
        const uint64_t m = ((uint64_t(1) << 24) + count / 2) / count;
        uint32_t p = 0;
        for (int c = 0; c < 4; ++c) p |= uint32_t((sum[c] * m + (1u << 23)) >> 24) << (8 * c);
        out[size_t(i)] = p;
    }
    line = out;
}

void referenceBlur(QImage& image, int wx, int wy, bool transparent) {
    auto passes = [&](int width, bool horizontal) {
        // A box of one pixel changes nothing, so that direction is skipped.
        if (width < 2) return;
        // An even width cannot be centred: 8 splits into 3 and 4 around the pixel. The passes
        // alternate the longer side so that the lean does not add up; an odd width such as 5
        // splits evenly.
        const int small = (width - 1) / 2, large = width / 2;
        const int lines = horizontal ? image.height() : image.width();
        const int n = horizontal ? image.width() : image.height();
        for (const auto& [before, after] :
             {std::pair{small, large}, {large, small}, {small, large}})
            for (int l = 0; l < lines; ++l) {
                std::vector<uint32_t> line(static_cast<size_t>(n));
                for (int i = 0; i < n; ++i)
                    line[size_t(i)] = horizontal ? image.pixel(i, l) : image.pixel(l, i);
                referenceLine(line, before, after, transparent);
                auto* bits = reinterpret_cast<uint32_t*>(image.bits());
                const int stride = image.bytesPerLine() / 4;
                for (int i = 0; i < n; ++i)
                    bits[horizontal ? l * stride + i : i * stride + l] = line[size_t(i)];
            }
    };
    // Each pass rounds to whole bytes, so the order of the directions can affect the exact result
    // and is part of what is compared.
    passes(wx, true);
    passes(wy, false);
}

TEST(BitmapPrimitivesExact, BlurMatchesAPlainBoxBlur) {
    std::mt19937 random(7);
    // Box widths along x and y, then the picture size. A box of 70 is wider than the 53-pixel row,
    // so near the middle it overhangs both ends.
    struct Case {
        int wx, wy;
        QSize size;
    };
    // Rows take boxes up to 31 pixels by direct sums, of 33 and 70 by a
    // running sum. The larger picture is blurred in several bands of rows
    // and strips of columns at once, the last strip narrower than the others.
    const Case cases[] = {{2, 2, {53, 47}},  {3, 8, {53, 47}},   {8, 3, {53, 47}},
                          {5, 1, {53, 47}},  {33, 40, {53, 47}}, {70, 9, {53, 47}},
                          {31, 6, {53, 47}}, {3, 8, {300, 261}}, {9, 4, {300, 261}}};
    for (const bool transparent : {true, false}) {
        for (const auto& [wx, wy, size] : cases) {
            QImage pixels(size, QImage::Format_ARGB32_Premultiplied);
            for (int y = 0; y < pixels.height(); ++y)
                for (int x = 0; x < pixels.width(); ++x) {
                    const uint32_t a = transparent ? random() % 256 : 255, r = random() % (a + 1);
                    // For this format setPixel stores the word as given, so the channels must
                    // already be at most a: alpha 200 with red 150 gets green 75 and blue 50.
                    pixels.setPixel(x, y, (a << 24) | (r << 16) | ((r / 2) << 8) | (a - r));
                }
            // The bitmap gets its own copy because referenceBlur overwrites pixels in place, and
            // both blurs must start from the same input.
            BitmapData b(pixels.copy(), transparent);
            b.blur3(wx, wy);
            referenceBlur(pixels, wx, wy, transparent);
            for (int y = 0; y < pixels.height(); ++y)
                for (int x = 0; x < pixels.width(); ++x)
                    ASSERT_EQ(pixelOf(b, x, y), uint32_t(pixels.pixel(x, y)))
                        << "widths " << wx << " x " << wy << " at " << x << ", " << y;
        }
    }
}

}  // namespace
