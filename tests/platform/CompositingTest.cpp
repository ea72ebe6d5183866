// Compositing: opacity, multiply, custom blend, masks, colour transform, filters.
#include <gtest/gtest.h>

#include <cmath>

#include "EngineTestSupport.h"

using namespace enginetest;
using platform::BlendMode;
using platform::BlendProgram;
using platform::Matrix;

namespace {
// Photo-like backdrop: an opaque grey stage-sized rectangle under `layer`.
NodePtr sceneWith(NodePtr layer, uint32_t backdrop = 0x808080) {
    auto root = makeNode();
    root->addChild(rectNode(0, 0, 100, 100, backdrop));
    root->addChild(std::move(layer));
    return root;
}
}  // namespace

// Half opacity on opaque red gives 0.5 × 255, about 128. Were it applied to the squares one by
// one, their overlap would reach 0.75 × 255, about 191, so probing (20, 20), under one square, and
// (40, 40), under both, tells the two apart.
TEST(Compositing, OpacityAppliesToTheGroupAsAWhole) {
    auto group = makeNode();
    group->addChild(rectNode(10, 10, 50, 50, 0xFF0000));
    group->addChild(rectNode(30, 30, 50, 50, 0xFF0000));  // overlaps the first
    group->setAlpha(0.5);
    const QImage img = render(*group);
    EXPECT_NEAR(qAlpha(img.pixel(20, 20)), 128, 1);
    EXPECT_NEAR(qAlpha(img.pixel(40, 40)), 128, 1) << "overlap is not darker";
}

TEST(Compositing, MultiplyOfKnownColourOverKnownBackdrop) {
    auto layer = rectNode(20, 20, 60, 60, 0x80FF40);
    layer->setBlendMode(BlendMode::Multiply);
    const QImage img = render(*sceneWith(layer));
    const QRgb p = at(img, 50, 50);
    // Multiply gives source × backdrop / 255 per channel: red 128 × 128 / 255 = 64, blue 64 × 128
    // / 255 = 32. Green's source is 255, so the backdrop's 128 comes through. The tolerance of 1
    // leaves room for rounding.
    EXPECT_NEAR(qRed(p), 0x80 * 0x80 / 255, 1);
    EXPECT_NEAR(qGreen(p), 0x80, 1);
    EXPECT_NEAR(qBlue(p), 0x80 * 0x40 / 255, 1);
    EXPECT_EQ(at(img, 10, 10), qRgb(0x80, 0x80, 0x80)) << "outside the layer";
}

TEST(Compositing, CustomBlendReceivesBackdropAndSource) {
    auto layer = makeNode();
    layer->graphics().beginFill(0x3366CC, 0.5);
    layer->graphics().drawRect(20, 20, 40, 40);
    layer->graphics().endFill();
    int rows = 0, maxCount = 0;
    uint32_t seenBackdrop = 0, seenSource = 0;
    // The lambda holds references to the locals above, so the render has to happen while they are
    // in scope.
    layer->setBlendProgram(BlendProgram::fromRows(
        [&](const uint32_t* backdrop, const uint32_t* source, uint32_t* out, int count) {
            ++rows;
            maxCount = std::max(maxCount, count);
            for (int i = 0; i < count; ++i) {
                // Pixels with zero source alpha are skipped, so the recorded pair comes from under
                // the rectangle. Both colours are uniform there, so it doesn't matter which
                // covered pixel is seen last.
                if (source[i] >> 24) {
                    seenBackdrop = backdrop[i];
                    seenSource = source[i];
                }
                // Show the source's blue in red, the backdrop's green in green.
                out[i] = qRgb(qBlue(source[i]), qGreen(backdrop[i]), 0);
            }
        }));
    layer->setBlendMode(BlendMode::Custom);
    const QImage img = render(*sceneWith(layer, 0x10A020));
    EXPECT_EQ(seenBackdrop, 0xFF10A020u);
    // The source arrives premultiplied: at alpha 128 the blue 0xCC (204) becomes about 102, which
    // is then the red expected in the output.
    EXPECT_EQ(seenSource, qPremultiply(qRgba(0x33, 0x66, 0xCC, 128)));
    EXPECT_EQ(at(img, 40, 40), qRgb(qBlue(seenSource), 0xA0, 0));
    // Applied only over the node's device bounds, row by row.
    EXPECT_LE(rows, 41);
    EXPECT_LE(maxCount, 41);
    EXPECT_EQ(at(img, 80, 80), qRgb(0x10, 0xA0, 0x20)) << "outside the node untouched";
}

TEST(Compositing, MaskedNodeShowsOnlyInsideTheMaskWhateverTheTransforms) {
    struct Case {
        Matrix masked, mask;
    };
    // The mask's local square (0,0)-(10,10) lands on stage (30,30)-(70,70) in each case.
    const Case cases[] = {
        {Matrix{}, Matrix{4, 0, 0, 4, 30, 30}},
        {Matrix{0.5, 0, 0, 0.5, 0, 0}, Matrix{4, 0, 0, 4, 30, 30}},
        {Matrix{2, 0, 0, 2, -50, -50}, Matrix{-4, 0, 0, -4, 70, 70}},
        {Matrix{0, 1, -1, 0, 100, 0}, Matrix{0, 4, -4, 0, 70, 30}},
    };
    for (const Case& c : cases) {
        auto root = makeNode();
        auto masked = makeNode();
        // Covers far more than the stage under every case's transform.
        masked->graphics().beginFill(0xFF0000);
        masked->graphics().drawRect(-300, -300, 800, 800);
        masked->graphics().endFill();
        masked->setMatrix(c.masked);
        // The mask sits in a transformed holder of its own: only where it
        // lands on the stage counts.
        auto holder = makeNode();
        const Matrix holderMatrix{2, 0, 0, 2, 10, 10};
        holder->setMatrix(holderMatrix);
        auto mask = rectNode(0, 0, 10, 10, 0x000000, 0.0);  // alpha plays no part
        // Undoing the holder's matrix here makes the mask land exactly where c.mask says. In the
        // first case the origin goes to (30,30), the inverse takes that to (10,10), and the holder
        // brings it back to 2 × 10 + 10 = 30.
        mask->setMatrix(c.mask.concat(holderMatrix.inverted()));
        holder->addChild(mask);
        root->addChild(masked);
        root->addChild(holder);
        masked->setMask(mask);
        const QImage img = render(*root);
        EXPECT_EQ(at(img, 50, 50), qRgb(255, 0, 0));
        EXPECT_EQ(at(img, 32, 68), qRgb(255, 0, 0));
        EXPECT_EQ(qAlpha(img.pixel(27, 50)), 0);
        EXPECT_EQ(qAlpha(img.pixel(50, 73)), 0);
        EXPECT_EQ(qAlpha(img.pixel(90, 10)), 0) << "the mask itself is not drawn";
        // The masked rectangle spans the whole stage, so (10, 10) would be a hit if the mask did
        // not limit hit testing too.
        EXPECT_FALSE(root->hitTestPoint({10, 10})) << "nor hit outside";
        EXPECT_TRUE(root->hitTestPoint({50, 50}));
    }
}

TEST(Compositing, ColourTransformRedMultiplierZeroRemovesRed) {
    auto n = rectNode(0, 0, 50, 50, 0xFF8040);
    platform::ColorTransform ct;
    // Only red is changed; the exact green and blue below rely on the other members defaulting to
    // no change.
    ct.redMultiplier = 0;
    n->setColorTransform(ct);
    const QImage img = render(*n);
    EXPECT_EQ(at(img, 25, 25), qRgb(0, 0x80, 0x40));
}

TEST(Compositing, BlurSpreadsByItsSizeInNodeUnitsAtAnyZoom) {
    // One pass of an 8-unit box spreads 4 units beyond the edge, at zoom 1 and 2.
    for (double zoom : {1.0, 2.0}) {
        auto n = rectNode(0, 0, 20, 20, 0x000000);
        n->setPosition(10, 10);
        n->setFilters({platform::BlurFilter{8, 8, 1}});
        const QImage img = render(*n, {100, 100}, zoom);
        // The rectangle spans 10 to 30 units, so row 20 is 10 units from its top and bottom, out
        // of the vertical blur's reach.
        const int y = static_cast<int>(20 * zoom);  // middle of the rectangle
        auto alphaAtUnits = [&](double unitsRightOfEdge) {
            return qAlpha(img.pixel(static_cast<int>((30 + unitsRightOfEdge) * zoom), y));
        };
        EXPECT_GT(alphaAtUnits(3), 0) << zoom;
        EXPECT_EQ(alphaAtUnits(4.5), 0) << zoom;
        // The sample falls in the last pixel inside the edge, not on the edge itself. At zoom 1 a
        // box centred there covers 4.5 of 8 units, about 143, hence the wide tolerance.
        EXPECT_NEAR(alphaAtUnits(-0.01), 128, 20) << "half covered at the edge";
        EXPECT_EQ(alphaAtUnits(-5), 255) << "inside untouched beyond the reach";
    }
}

TEST(Compositing, DropShadowFallsAlongItsAngleAndBevelLightsTheFacingSide) {
    auto n = rectNode(30, 30, 40, 40, 0x808080);
    n->setFilters({platform::DropShadowFilter{6, 45, 0x000000, 1, 2, 2, 1, 1}});
    QImage img = render(*n);
    // A distance of 6 at 45 degrees shifts the shadow about 4.2 pixels both ways, so it ends near
    // 74, while the object ends at 70; pixel 72 shows shadow alone.
    EXPECT_GT(qAlpha(img.pixel(72, 72)), 100) << "shadow to the bottom right";
    EXPECT_EQ(qAlpha(img.pixel(27, 27)), 0) << "none to the top left";
    EXPECT_EQ(at(img, 50, 50), qRgb(0x80, 0x80, 0x80)) << "object kept visible";

    auto b = rectNode(30, 30, 40, 40, 0x808080);
    // The angle is left at its default, which the checks below expect to light the top left.
    platform::BevelFilter bevel;
    bevel.distance = 6;
    bevel.blurX = bevel.blurY = 6;
    bevel.highlightColor = 0xFFFFFF;
    bevel.shadowColor = 0x000000;
    b->setFilters({bevel});
    img = render(*b);
    EXPECT_GT(qRed(at(img, 32, 32)), 0x90) << "highlight top left, inside";
    EXPECT_LT(qRed(at(img, 67, 67)), 0x70) << "shadow bottom right, inside";
    // The centre is 20 pixels from the edges, beyond the reach of distance and blur, so the grey
    // must be exact.
    EXPECT_EQ(at(img, 50, 50), qRgb(0x80, 0x80, 0x80));
    EXPECT_EQ(qAlpha(img.pixel(27, 27)), 0) << "inner bevel stays inside";
}
