// The sliders of the palettes: only the user's moves are reported, a press
// on the track takes the handle there, and the hair colour panel's channels
// go above 1 and back to 1 without a word.
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>

#include "events/ColorTransformEvent.h"
#include "platform/Subscription.h"
#include "support/WidgetClick.h"
#include "views/HairTint.h"
#include "views/component/ColorTransformPanel.h"
#include "views/component/ValueSlider.h"

namespace {

// Presses and releases at one point with no move between, so a value change can only come from the
// click itself, not from a drag. `share` runs from 0 at the left edge towards 1 at the right.
void pressAt(QSlider* s, double share) {
    const QPoint at(int(share * s->width()), s->height() / 2);
    QTest::mousePress(s, Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseRelease(s, Qt::LeftButton, Qt::NoModifier, at);
}

}  // namespace

TEST(ValueSlider, ReportsTheUsersMovesButNotTheTabsSettings) {
    ValueSlider slider(QStringLiteral("透明度"), 0, 1, 0.01);
    slider.resize(400, 60);
    slider.show();
    // Attached before the first setValue, so a signal sent by either call below would be counted.
    QSignalSpy moves(&slider, &ValueSlider::valueChangedByUser);

    slider.setValue(0.37);
    EXPECT_DOUBLE_EQ(slider.value(), 0.37);
    slider.setValue(7);
    EXPECT_DOUBLE_EQ(slider.value(), 1) << "clamped to the range";
    EXPECT_EQ(moves.count(), 0);
    EXPECT_EQ(slider.valueLabel()->text(), "100%");

    // A press far from the handle takes it there at once.
    pressAt(slider.slider(), 0.25);
    // Fatal on failure, because takeFirst below needs an entry. Taking it also empties the spy, so
    // the key press is counted from zero again.
    ASSERT_EQ(moves.count(), 1);
    EXPECT_NEAR(moves.takeFirst().at(0).toDouble(), 0.25, 0.06);
    EXPECT_NEAR(slider.value(), 0.25, 0.06);

    // Keys step by one step.
    const double before = slider.value();
    slider.slider()->setFocus();
    QTest::keyClick(slider.slider(), Qt::Key_Right);
    ASSERT_EQ(moves.count(), 1);
    // Measured from the value read after the press, which may lie anywhere within 0.06 of 0.25:
    // from 0.26 the key must report 0.27.
    EXPECT_NEAR(moves.takeFirst().at(0).toDouble(), before + 0.01, 1e-9);
}

TEST(ColorTransformPanel, ChannelsGoAboveOneAndResetSilently) {
    ColorTransformPanel panel;
    panel.resize(400, panel.sizeHint().height());
    panel.show();
    // The callbacks hold a reference to this vector; declared before `subs`, it is destroyed after
    // them.
    std::vector<std::pair<std::string, double>> sent;
    std::vector<platform::Subscription> subs;
    for (const char* type :
         {ColorTransformEvent::RED_MULTIPLIER, ColorTransformEvent::GREEN_MULTIPLIER,
          ColorTransformEvent::BLUE_MULTIPLIER})
        subs.push_back(panel.subscribe<ColorTransformEvent>(
            type, [&](ColorTransformEvent& e) { sent.emplace_back(e.type(), e.value()); }));

    for (ValueSlider* s : {panel.redSld(), panel.greenSld(), panel.blueSld()}) {
        EXPECT_DOUBLE_EQ(s->value(), 1);
        EXPECT_DOUBLE_EQ(s->maximum(), HairTint::MAX_VALUE);
    }
    pressAt(panel.blueSld()->slider(), 0.9);
    // Exactly one event for the whole click, and none from the red or green channel.
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].first, "blue_multiplier");
    EXPECT_GT(sent[0].second, 2.0) << "lighter than the hair as drawn";
    EXPECT_DOUBLE_EQ(sent[0].second, panel.blueSld()->value());

    panel.reset();
    // Still the one event from the press, although blue has just dropped from above 2 to 1.
    EXPECT_EQ(sent.size(), 1u) << "reset sends nothing";
    for (ValueSlider* s : {panel.redSld(), panel.greenSld(), panel.blueSld()})
        EXPECT_DOUBLE_EQ(s->value(), 1);
}
