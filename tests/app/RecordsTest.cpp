/*
 * Checks the data records the screens share and the events that carry them, without any widgets.
 * The fill record is a single object that outlives changes of density, and events pass it by
 * reference up a chain of dispatchers. The picture record instead tells its bound handlers when a
 * picture is replaced, for as long as they hold their binding. Density and fill record are global,
 * so the test that changes them puts plain values back.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "events/ColorTransformEvent.h"
#include "events/FillEvent.h"
#include "platform/EventDispatcher.h"
#include "vo/FillItem.h"
#include "vo/InitialItem.h"
#include "vo/PublicData.h"

TEST(FillItem, DefaultsMatchTheRecordTable) {
    FillItem f;
    EXPECT_EQ(f.mouthColor, 0u);
    EXPECT_EQ(f.eyeShadowIndex, 0u);
    EXPECT_EQ(f.eyeLinerIndex, 0u);
    // The lash indices start at -1, so that 0 remains a real choice, unlike the hair index, which
    // starts at 0.
    EXPECT_EQ(f.eyeLashIndex, -1);
    EXPECT_EQ(f.lowerEyeLashIndex, -1);
    EXPECT_EQ(f.hairIndex, 0);
    EXPECT_FALSE(f.isEyeShadowRedClick || f.isEyeShadowGreenClick || f.isEyeShadowBlueClick);
    // NaN marks a value not yet set, as 0 could be a real setting. It compares unequal even to
    // itself, hence isnan().
    for (double unset : {f.mouthTransparency, f.eyeShadowTransparencyRed,
                         f.eyeShadowTransparencyGreen, f.eyeShadowTransparencyBlue,
                         f.eyeLinerTransparency, f.eyeLinerBlur, f.eyeLashTransparency})
        EXPECT_TRUE(std::isnan(unset));
}

TEST(PublicData, OneCentimetreFromDpiAndOneLastingRecord) {
    PublicData::init(160);
    EXPECT_DOUBLE_EQ(PublicData::one_cm(), 64);
    // A density that is not a number falls back to 96, giving 38.4 pixels.
    PublicData::init(std::nan(""));
    EXPECT_DOUBLE_EQ(PublicData::one_cm(), 96 * 0.4);
    FillItem* first = &PublicData::fillData();
    first->hairIndex = 5;
    PublicData::init(96);
    EXPECT_EQ(&PublicData::fillData(), first) << "never replaced";
    EXPECT_EQ(PublicData::fillData().hairIndex, 5) << "never reset";
    // The record lasts as long as the program, so the default is put back for later tests.
    first->hairIndex = 0;
}

TEST(DesignEvents, CarryTheSharedRecordAndBubble) {
    // Overriding parentDispatcher() is what gives bubbling its next step, with no widgets needed.
    struct Child : platform::EventDispatcher {
        EventDispatcher* up;
        explicit Child(EventDispatcher* u) : up(u) {}
        EventDispatcher* parentDispatcher() const override { return up; }
    };
    platform::EventDispatcher pane;
    Child tab(&pane);
    FillItem record;
    FillItem* seen = nullptr;
    double multiplier = 0;
    pane.listen<FillEvent>(FillEvent::COLOR_CHANGED, [&](FillEvent& e) { seen = &e.fillItem(); });
    pane.listen<ColorTransformEvent>(ColorTransformEvent::GREEN_MULTIPLIER,
                                     [&](ColorTransformEvent& e) { multiplier = e.value(); });
    FillEvent colour(FillEvent::COLOR_CHANGED, record);
    tab.dispatchEvent(colour);
    ColorTransformEvent green(ColorTransformEvent::GREEN_MULTIPLIER, 0.25);
    tab.dispatchEvent(green);
    // Equal addresses show that the handler got the sender's own record and not a copy.
    EXPECT_EQ(seen, &record);
    EXPECT_DOUBLE_EQ(multiplier, 0.25);
}

TEST(InitialItem, NotifiesWhenPicturesAreReplaced) {
    InitialItem record;
    std::vector<platform::BitmapPtr> photos, snaps;
    auto photoBinding =
        record.bindBitmap([&](const platform::BitmapPtr& b) { photos.push_back(b); });
    auto snapBinding =
        record.bindSnapBmp([&](const platform::BitmapPtr& b) { snaps.push_back(b); });
    auto photo = std::make_shared<platform::BitmapData>(2, 2);
    auto snap = std::make_shared<platform::BitmapData>(2, 2);
    record.setBitmap(photo);
    record.setSnapBmp(snap);
    ASSERT_EQ(photos.size(), 2u);  // once on binding, once on replacement
    EXPECT_EQ(photos[0], nullptr);
    EXPECT_EQ(photos[1], photo);
    ASSERT_EQ(snaps.size(), 2u);
    EXPECT_EQ(snaps[1], snap);

    // A screen that goes away drops its binding; the record lives on.
    photoBinding.reset();
    { auto gone = std::move(snapBinding); }
    record.setBitmap(std::make_shared<platform::BitmapData>(2, 2));
    record.setSnapBmp(std::make_shared<platform::BitmapData>(2, 2));
    EXPECT_EQ(photos.size(), 2u);
    EXPECT_EQ(snaps.size(), 2u);
    EXPECT_FALSE(record.hasEventListener(InitialItem::BITMAP_CHANGED));
    EXPECT_FALSE(record.hasEventListener(InitialItem::SNAP_BMP_CHANGED));
}
