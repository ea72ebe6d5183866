// The eye shadow's blend against a plain floating-point rendition of its
// rules, and the properties that make it read as powder on skin.
#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <random>
#include <vector>

#include "platform/BitmapData.h"
#include "platform/BitmapNode.h"
#include "platform/Blend.h"
#include "platform/Node.h"
#include "platform/Renderer.h"
#include "views/TransformEyeShadow_ShaderClass.h"

namespace {

using Shader = TransformEyeShadow_ShaderClass;

int channel(uint32_t p, int shift) {
    return static_cast<int>((p >> shift) & 0xFF);
}

uint32_t premultiplied(QRgb rgb, int alpha) {
    return qPremultiply(qRgba(qRed(rgb), qGreen(rgb), qBlue(rgb), alpha));
}

double luma(double r, double g, double b) {
    return 0.299 * r + 0.587 * g + 0.114 * b;
}

// Luminance of a shown opaque pixel, 0 … 255.
double lumaOf(uint32_t p) {
    return luma(channel(p, 16), channel(p, 8), channel(p, 0));
}

// The blend straight from its rules, in doubles: straight colours in 0 … 1,
// luminance moved towards the shade (at most DARK_HIDING of the way) or lifted
// in proportion to the skin, the skin's colour scaled and the pigment's
// brought to the new luminance, then composited by coverage.
uint32_t reference(uint32_t backdrop, uint32_t source) {
    const int sa = channel(source, 24), ba = channel(backdrop, 24);
    if (sa == 0) return backdrop;
    double b[3] = {0, 0, 0}, s[3];
    for (int k = 0; k < 3; ++k) {
        const int shift = 16 - 8 * k;
        if (ba > 0) b[k] = channel(backdrop, shift) / double(ba);
        s[k] = channel(source, shift) / double(sa);
    }
    const double yb = luma(b[0], b[1], b[2]), ys = luma(s[0], s[1], s[2]);
    const double H = Shader::DARK_HIDING, L = Shader::LIGHT_LIFT, T = Shader::TINT;
    double r[3];
    if (ys < yb) {
        const double yt = yb + H * (ys - yb);
        for (int k = 0; k < 3; ++k) r[k] = (1 - T) * (yt / yb) * b[k] + T * (s[k] + yt - ys);
    } else {
        const double gain = 1 + L * (ys - yb), yt = yb * gain;
        for (int k = 0; k < 3; ++k)
            r[k] = (1 - T) * gain * b[k] + T * (ys > 0 ? s[k] * yt / ys : 0);
    }
    const double as = sa / 255.0, ab = ba / 255.0, ao = as + ab - as * ab;
    uint32_t out = static_cast<uint32_t>(std::lround(255 * ao)) << 24;
    for (int k = 0; k < 3; ++k) {
        const double v = 255 * (s[k] * as * (1 - ab) + as * ab * r[k] + b[k] * ab * (1 - as));
        out |= static_cast<uint32_t>(std::lround(std::clamp(v, 0.0, 255 * ao))) << (16 - 8 * k);
    }
    return out;
}

// Each channel of a and b within `tolerance`.
::testing::AssertionResult near(uint32_t actual, uint32_t expected, int tolerance = 1) {
    for (int shift = 0; shift < 32; shift += 8)
        if (std::abs(channel(actual, shift) - channel(expected, shift)) > tolerance)
            return ::testing::AssertionFailure()
                   << std::hex << "0x" << actual << " against 0x" << expected;
    return ::testing::AssertionSuccess();
}

// Skin from fair to deep, as straight colours.
const QRgb kSkins[] = {0xF6D7C3, 0xE8B896, 0xC68B66, 0x9A6444, 0x6B412A, 0x3A2418};
// The catalogue's eye shadow preset colours, and a saturated wheel colour.
const QRgb kShades[] = {0xF2F7F8, 0xC9E190, 0xB58BC0, 0x570F03, 0x061E21, 0xE02040};
const int kAlphas[] = {0, 1, 26, 102, 128, 204, 255};

struct Pair {
    uint32_t backdrop, source;
};

// Opaque skins, then backdrops that are black, white, clear and half
// transparent, under every shade at every alpha.
std::vector<Pair> referencePairs() {
    std::vector<uint32_t> backdrops;
    for (QRgb skin : kSkins) backdrops.push_back(0xFF000000u | skin);
    backdrops.insert(backdrops.end(), {0xFF000000u, 0xFFFFFFFFu, 0x00000000u,
                                       premultiplied(0xE8B896, 128), premultiplied(0x6B412A, 40)});
    std::vector<Pair> pairs;
    for (uint32_t b : backdrops)
        for (QRgb shade : kShades)
            for (int a : kAlphas) pairs.push_back({b, premultiplied(shade, a)});
    return pairs;
}

TEST(EyeShadowBlend, EachPixelMatchesTheReference) {
    for (const Pair& p : referencePairs())
        EXPECT_TRUE(near(Shader::blendPixel(p.backdrop, p.source), reference(p.backdrop, p.source)))
            << std::hex << "backdrop 0x" << p.backdrop << ", source 0x" << p.source;
}

// The program in place on rows as the engine passes them, and the portable
// four-lane version that machines without AVX2 (and phones) run: one long row
// of every pair (opaque and translucent backdrops side by side), a row of
// only opaque backdrops, and short rows of every length up to a little over
// one block, each ending in a partial block.
TEST(EyeShadowBlend, ProgramRowsMatchTheReference) {
    const std::vector<Pair> all = referencePairs();
    std::vector<Pair> opaque;
    for (const Pair& p : all)
        if ((p.backdrop >> 24) == 0xFF) opaque.push_back(p);
    std::vector<std::vector<Pair>> rows = {all, opaque};
    for (int n = 1; n <= 11; ++n) rows.emplace_back(opaque.begin() + 3 * n, opaque.begin() + 4 * n);

    const platform::BlendProgram program = Shader::program();
    ASSERT_TRUE(program);
    const platform::BlendRowFunction versions[] = {program.rows, Shader::blendRowPortable};
    for (const platform::BlendRowFunction& blend : versions)
        for (const std::vector<Pair>& row : rows) {
            std::vector<uint32_t> target, source;
            for (const Pair& p : row) {
                target.push_back(p.backdrop);
                source.push_back(p.source);
            }
            blend(target.data(), source.data(), target.data(), static_cast<int>(row.size()));
            for (size_t i = 0; i < row.size(); ++i)
                EXPECT_TRUE(near(target[i], reference(row[i].backdrop, row[i].source)))
                    << "row of " << row.size() << ", pixel " << i;
        }
}

// Alone, in rows of nothing but clear pixels, and between covered pixels.
TEST(EyeShadowBlend, NoCoverageLeavesTheBackdropBitForBit) {
    const uint32_t backdrops[] = {0xFFE8B896u, 0xFF000000u, 0x00000000u, 0x80402010u, 0x01010101u};
    const uint32_t clear[] = {0x00000000u, 0x00FFFFFFu};
    const uint32_t covered = premultiplied(0x570F03, 200);
    for (uint32_t b : backdrops)
        for (uint32_t s : clear) {
            EXPECT_EQ(Shader::blendPixel(b, s), b);
            for (bool mixed : {false, true}) {
                uint32_t row[19], sources[19];
                for (int i = 0; i < 19; ++i) {
                    row[i] = b;
                    sources[i] = mixed && i % 3 == 0 ? covered : s;
                }
                Shader::program().rows(row, sources, row, 19);
                for (int i = 0; i < 19; ++i) {
                    if (sources[i] != s) continue;
                    EXPECT_EQ(row[i], b) << "pixel " << i;
                }
            }
        }
}

TEST(EyeShadowBlend, OverAClearBackdropTheShadowIsSourceOver) {
    for (QRgb shade : kShades)
        for (int a : kAlphas) {
            const uint32_t s = premultiplied(shade, a);
            EXPECT_EQ(Shader::blendPixel(0, s), s);
        }
}

// Light shades over a dark lid: lighter, but by at most LIGHT_LIFT of the
// lid's own luminance, and never past the shade.
TEST(EyeShadowBlend, LightShadeBrightensADarkLidALittle) {
    const QRgb darkLids[] = {0x9A6444, 0x6B412A, 0x3A2418};
    for (QRgb shade : {QRgb(0xF2F7F8), QRgb(0xC9E190)})
        for (QRgb lid : darkLids) {
            const uint32_t b = 0xFF000000u | lid;
            const double before = lumaOf(b), shadeY = lumaOf(0xFF000000u | shade);
            const double after = lumaOf(Shader::blendPixel(b, premultiplied(shade, 255)));
            EXPECT_GT(after, before + 2) << std::hex << shade << " on " << lid;
            EXPECT_LE(after, before * 1.5 + 1) << std::hex << shade << " on " << lid;
            EXPECT_LT(after, shadeY);
        }
}

// Dark shades over a light lid: darker at any coverage, and at full coverage
// at least half of the way to the shade's luminance.
TEST(EyeShadowBlend, DarkShadeDeepensALightLid) {
    const QRgb lightLids[] = {0xF6D7C3, 0xE8B896, 0xC68B66};
    for (QRgb shade : {QRgb(0x570F03), QRgb(0x061E21)})
        for (QRgb lid : lightLids) {
            const uint32_t b = 0xFF000000u | lid;
            const double before = lumaOf(b), shadeY = lumaOf(0xFF000000u | shade);
            for (int a : {51, 128, 204})
                EXPECT_LT(lumaOf(Shader::blendPixel(b, premultiplied(shade, a))), before - 2)
                    << std::hex << shade << " on " << lid << " at alpha " << std::dec << a;
            const double full = lumaOf(Shader::blendPixel(b, premultiplied(shade, 255)));
            EXPECT_LT(full, before - 0.5 * (before - shadeY)) << std::hex << shade << " on " << lid;
        }
}

// The skin's texture under full coverage of every shade, the near-black one
// included: a pore or crease a tenth or a quarter darker than the skin around
// it stays darker, by at least a quarter of its original difference less a
// level of rounding (paint, or multiply by near-black, would flatten it to
// nothing).
TEST(EyeShadowBlend, SkinTextureSurvivesFullCoverage) {
    for (QRgb shade : kShades)
        for (QRgb skin : kSkins)
            for (double depth : {0.9, 0.75}) {
                const uint32_t lit = 0xFF000000u | skin;
                const uint32_t pore = 0xFF000000u | qRgb(static_cast<int>(qRed(skin) * depth),
                                                         static_cast<int>(qGreen(skin) * depth),
                                                         static_cast<int>(qBlue(skin) * depth));
                const uint32_t s = premultiplied(shade, 255);
                const double before = lumaOf(lit) - lumaOf(pore);
                const double after =
                    lumaOf(Shader::blendPixel(lit, s)) - lumaOf(Shader::blendPixel(pore, s));
                EXPECT_GT(after, 0) << std::hex << shade << " on " << skin;
                EXPECT_GE(after, 0.25 * before - 1)
                    << std::hex << shade << " on " << skin << ", pore depth " << depth;
            }
}

TEST(EyeShadowBlend, ResultsAreValidPremultipliedSourceOverAlphas) {
    std::mt19937 random(7);
    std::uniform_int_distribution<int> byte(0, 255);
    auto anyPixel = [&] {
        const int a = byte(random);
        return premultiplied(qRgb(byte(random), byte(random), byte(random)), a);
    };
    std::vector<uint32_t> backdrops(4000), sources(4000), out(4000);
    for (size_t i = 0; i < backdrops.size(); ++i) {
        // A third of the backdrops opaque, as the photo is.
        backdrops[i] = i % 3 == 0 ? (anyPixel() | 0xFF000000u) : anyPixel();
        sources[i] = i % 5 == 0 ? premultiplied(kShades[i % 6], 255) : anyPixel();
    }
    Shader::program().rows(backdrops.data(), sources.data(), out.data(), 4000);
    for (size_t i = 0; i < out.size(); ++i) {
        const int a = channel(out[i], 24), sa = channel(sources[i], 24),
                  ba = channel(backdrops[i], 24);
        EXPECT_NEAR(a, sa + ba - sa * ba / 255.0, 1) << i;
        for (int shift = 0; shift < 24; shift += 8)
            EXPECT_LE(channel(out[i], shift), a) << std::hex << "0x" << out[i];
    }
}

// Coverage moves every channel steadily from the backdrop to the full
// blend: never back, beyond rounding.
TEST(EyeShadowBlend, ResultIsMonotoneInCoverage) {
    for (QRgb shade : kShades)
        for (QRgb skin : kSkins) {
            const uint32_t b = 0xFF000000u | skin;
            const uint32_t full = Shader::blendPixel(b, premultiplied(shade, 255));
            for (int shift = 0; shift < 24; shift += 8) {
                const int direction = channel(full, shift) >= channel(b, shift) ? 1 : -1;
                int last = channel(b, shift);
                for (int a = 15; a <= 255; a += 15) {
                    const int now = channel(Shader::blendPixel(b, premultiplied(shade, a)), shift);
                    EXPECT_GE(direction * (now - last), -1)
                        << std::hex << shade << " on " << skin << " at alpha " << std::dec << a;
                    last = now;
                }
            }
        }
}

// Through the engine: a custom-blended node over a small photo-like bitmap
// shows, pixel by pixel, the reference blend of the photo and the node's own
// pixels (the node is drawn 1:1 at whole-pixel offsets, so its pixels are
// the shadow bitmap's).
TEST(EyeShadowBlend, RenderedThroughTheEngineGivesTheReferencePixels) {
    const int w = 24, h = 18;
    QImage photo(w, h, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const double shade = 1.0 - 0.02 * y - ((x * 7 + y * 3) % 5) * 0.03;
            photo.setPixel(x, y,
                           qRgb(static_cast<int>(0xE8 * shade), static_cast<int>(0xB8 * shade),
                                static_cast<int>(0x96 * shade)));
        }
    const int sw = 16, sh = 11, sx = 5, sy = 4;
    QImage shadow(sw, sh, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < sh; ++y)
        for (int x = 0; x < sw; ++x)
            shadow.setPixel(x, y,
                            premultiplied(kShades[(x / 4 + y / 4) % 5], (x * 17 + y * 23) % 256));

    auto root = std::make_shared<platform::Node>();
    root->addChild(std::make_shared<platform::BitmapNode>(
        std::make_shared<platform::BitmapData>(photo, false), false));
    auto layer = std::make_shared<platform::BitmapNode>(
        std::make_shared<platform::BitmapData>(shadow, true), false);
    layer->setX(sx);
    layer->setY(sy);
    layer->setBlendProgram(Shader::program());
    layer->setBlendMode(platform::BlendMode::Custom);
    root->addChild(layer);

    QImage target(w, h, QImage::Format_ARGB32_Premultiplied);
    target.fill(Qt::transparent);
    platform::renderTree(*root, target, platform::Matrix{}, target.rect());

    int blended = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const bool inside = x >= sx && x < sx + sw && y >= sy && y < sy + sh;
            const uint32_t b = photo.pixel(x, y);
            const uint32_t expected = inside ? reference(b, shadow.pixel(x - sx, y - sy)) : b;
            EXPECT_TRUE(near(target.pixel(x, y), expected)) << "at " << x << ", " << y;
            blended += inside && expected != b;
        }
    EXPECT_GT(blended, sw * sh / 2) << "the fixture must actually blend";
}

}  // namespace
