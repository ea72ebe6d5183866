// A disabled button of the design screen's control bar must read as disabled:
// its icon greyed and its label in the palette's disabled text colour, as Qt
// shows a disabled button of its own.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPalette>

#include "platform/ViewNavigator.h"
#include "support/Lightness.h"
#include "vanelle.h"
#include "views/DesignCanvas.h"
#include "views/DesignPane.h"
#include "views/MainBodyView.h"
#include "views/component/VImageTextCell.h"
#include "vo/InitialItem.h"

namespace {

// The strongest colour in a region: max − min of the channels, 0 for greys.
int strongestChroma(const QImage& image, QRect region) {
    int best = 0;
    for (int y = region.top(); y <= region.bottom(); ++y)
        for (int x = region.left(); x <= region.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            const int hi = std::max({c.red(), c.green(), c.blue()});
            const int lo = std::min({c.red(), c.green(), c.blue()});
            best = std::max(best, hi - lo);
        }
    return best;
}

}  // namespace

TEST(DisabledButtonLook, GreysTheIconAndLabelOfADisabledControlBarButton) {
    vanelle app;  // the application's palette and font
    app.resize(360, 640);
    app.show();
    QApplication::processEvents();
    auto record = std::make_shared<InitialItem>();
    record->setBitmap(std::make_shared<platform::BitmapData>(300, 400, false, 0xFF808080));
    app.navigator()->pushView<MainBodyView>(record);
    auto* design = dynamic_cast<MainBodyView*>(app.navigator()->activeView());
    ASSERT_NE(design, nullptr);
    VImageTextCell* hair = design->designPane()->designCanvas()->hairBtn();
    ASSERT_FALSE(hair->isEnabled()) << "no hair applied yet";

    const QImage disabled = hair->grab().toImage();
    hair->setEnabled(true);
    const QImage enabled = hair->grab().toImage();
    ASSERT_EQ(disabled.size(), enabled.size());

    // The icon fills the upper part of the cell, the label the lower part.
    const QRect iconArea(0, 0, hair->width(), hair->height() * 6 / 10);
    const QRect labelArea(0, hair->height() * 6 / 10, hair->width(), hair->height() * 4 / 10);
    EXPECT_GT(strongestChroma(enabled, iconArea), 80) << "the icon is rose when enabled";
    EXPECT_LT(strongestChroma(disabled, iconArea), 40) << "the disabled icon is not grey";

    const QColor disabledText = hair->palette().color(QPalette::Disabled, QPalette::ButtonText);
    const QColor enabledText = hair->palette().color(QPalette::Active, QPalette::ButtonText);
    ASSERT_GT(disabledText.lightness(), enabledText.lightness() + 40)
        << "the palette greys disabled texts";
    EXPECT_NEAR(darkestLightness(enabled, labelArea), enabledText.lightness(), 25);
    EXPECT_NEAR(darkestLightness(disabled, labelArea), disabledText.lightness(), 25)
        << "the disabled label is not in the disabled text colour";
}
