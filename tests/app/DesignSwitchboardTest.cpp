// The design pane passes each tab's design event to the canvas operation it
// stands for; which kind a build event builds is the selected tab's.
#include <gtest/gtest.h>

#include "MakeupFixture.h"
#include "events/FillEvent.h"
#include "platform/TabbedNavigator.h"
#include "views/component/VImageTextCell.h"

using namespace makeup;

TEST_F(MakeupScreen, EveryBuildEventBuildsTheSelectedTabsKind) {
    ASSERT_TRUE(openModel(2));
    // Any of the five build types with the lip tab selected builds the lips.
    for (const LayerKindInfo& info : kLayerKinds) {
        canvas->clearAll();
        fill.mouthColor = 0xFFC03040;
        fill.mouthTransparency = 0.6;
        send(LayerKind::Mouth, info.buildEvent);
        EXPECT_TRUE(canvas->isApplied(LayerKind::Mouth)) << info.buildEvent;
        EXPECT_EQ(canvas->holder(LayerKind::Mouth).numChildren(), 1) << info.buildEvent;
        for (const LayerKindInfo& other : kLayerKinds) {
            if (other.kind != LayerKind::Mouth) {
                EXPECT_FALSE(canvas->isApplied(other.kind)) << info.buildEvent;
            }
        }
        EXPECT_TRUE(canvas->contrastBtn()->isEnabled());
    }
}

TEST_F(MakeupScreen, ColourAndOpacityEventsReachTheSelectedTabsLayersOnly) {
    ASSERT_TRUE(openModel(2));
    DesignLook look;
    look.lips = DesignLook::Lips{0xFFC03040, 0.6};
    look.eyeLiner = DesignLook::EyeLiner{0, 0xFF101010, 0.9};
    apply(look);
    ASSERT_TRUE(waitSettled());
    const auto lips = canvas->mouthLayer()->lipShape();

    // The liner tab is selected: a colour event recolours the liner, not the lips.
    fill.mouthColor = 0xFF2040C0;
    fill.eyeLinerColor = 0xFF803010;
    send(LayerKind::EyeLiner, FillEvent::COLOR_CHANGED);
    EXPECT_EQ(canvas->mouthLayer()->lipShape(), lips);
    EXPECT_EQ(canvas->mouthLayer()->color(), 0xFFC03040u);
    const auto& liner = canvas->eyeLinerLayer(LandmarkLayout::EyeSide::Left)->eyeLinerOrigin();
    const platform::BitmapData& bmp = *liner.coloredBitmap();
    int recoloured = 0, other = 0;
    for (int y = 0; y < bmp.height(); ++y)
        for (int x = 0; x < bmp.width(); ++x) {
            const uint32_t px = bmp.getPixel32(x, y);
            if ((px >> 24) < 0xC0) continue;  // colour is kept within rounding there
            const bool isNew = std::abs(qRed(px) - 0x80) <= 2 && std::abs(qGreen(px) - 0x30) <= 2 &&
                               std::abs(qBlue(px) - 0x10) <= 2;
            (isNew ? recoloured : other)++;
        }
    EXPECT_GT(recoloured, 50);
    EXPECT_EQ(other, 0);

    // Switching to the lip tab alone changes nothing; its events then do.
    DesignLookDriver::selectTab(*pane, LayerKind::Mouth);
    EXPECT_EQ(canvas->tabLabel(), QStringLiteral("mouth"));
    EXPECT_EQ(canvas->mouthLayer()->lipShape(), lips);
    send(LayerKind::Mouth, FillEvent::COLOR_CHANGED);
    EXPECT_EQ(canvas->mouthLayer()->color(), 0xFF2040C0u);
    fill.mouthTransparency = 0.25;
    send(LayerKind::Mouth, FillEvent::TRANSPARENCY_CHANGED);
    EXPECT_DOUBLE_EQ(canvas->mouthLayer()->transparency(), 0.25);
    EXPECT_EQ(canvas->mouthLayer()->color(), 0xFF2040C0u) << "the colour is kept";
}
