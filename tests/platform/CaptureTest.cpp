/*
 * Builds small node trees, renders them with captureNode and checks the bitmap's size and a few
 * sampled pixels. The matrix maps node coordinates to capture coordinates, and a clip rectangle,
 * given in the latter, sets the size and origin. Without one, the bounds of the scaled content do.
 * The root's own matrix or scale must not affect the result.
 */
#include <gtest/gtest.h>

#include "EngineTestSupport.h"
#include "platform/BitmapData.h"

using namespace enginetest;

TEST(Capture, ThroughAScalingMatrixAndClipRectangle) {
    auto stage = makeNode();
    stage->addChild(rectNode(0, 0, 50, 100, 0xFF0000));
    stage->addChild(rectNode(50, 0, 50, 100, 0x0000FF));
    // The subtree's own transform is left out of a capture.
    stage->setMatrix({3, 0, 0, 3, 17, 5});
    const auto bmp = platform::captureNode(*stage, platform::Matrix::scaling(0.5, 0.5),
                                           QRect(10, 0, 40, 30), true);
    ASSERT_TRUE(bmp);
    EXPECT_EQ(bmp->width(), 40);
    EXPECT_EQ(bmp->height(), 30);
    EXPECT_EQ(bmp->getPixel32(5, 10), 0xFFFF0000u) << "capture x 15 = node x 30";
    EXPECT_EQ(bmp->getPixel32(25, 10), 0xFF0000FFu) << "capture x 35 = node x 70";
    EXPECT_EQ(bmp->getPixel32(5, 29), 0xFFFF0000u);
}

TEST(Capture, WithoutClipCoversTheContentAndIsTransparentWhereNothingIsDrawn) {
    auto n = makeNode();
    n->addChild(rectNode(10, 20, 10, 10, 0x00FF00));
    n->addChild(rectNode(30, 20, 10, 10, 0x00FF00));
    // The content spans x 10 to 40 and y 20 to 30, which doubles to 60 by 20; capture x 30 is node
    // x 25, between the rectangles.
    const auto bmp = platform::captureNode(*n, platform::Matrix::scaling(2, 2));
    ASSERT_TRUE(bmp);
    EXPECT_EQ(bmp->width(), 60);
    EXPECT_EQ(bmp->height(), 20);
    EXPECT_EQ(bmp->getPixel32(30, 10), 0u) << "the gap";
    EXPECT_EQ(bmp->getPixel32(5, 10), 0xFF00FF00u);
}

TEST(Capture, MaskedAndBlendedChildrenAreCapturedAsShown) {
    auto stage = makeNode();
    stage->addChild(rectNode(0, 0, 100, 100, 0xFFFFFF));
    auto top = rectNode(0, 0, 100, 100, 0x808080);
    top->setBlendMode(platform::BlendMode::Multiply);
    auto mask = rectNode(50, 0, 50, 100, 0);
    stage->addChild(top);
    stage->addChild(mask);
    // The mask limits top to x 50 and beyond, so x 25 stays white.
    top->setMask(mask);
    stage->setScale(4);  // a zoomed display does not change the capture
    const auto bmp = platform::captureNode(*stage, {}, QRect(0, 0, 100, 100), true);
    ASSERT_TRUE(bmp);
    EXPECT_EQ(bmp->getPixel32(25, 50), 0xFFFFFFFFu);
    EXPECT_EQ(bmp->getPixel32(75, 50), 0xFF808080u);
}
