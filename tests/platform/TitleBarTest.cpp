#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>

#include "platform/TitleBar.h"

// The title keeps its proportion to the bar: a bar sized on a large window
// does not show a title of desktop text size, and a small bar keeps the
// application's text a quarter larger as its floor.
TEST(TitleBar, TitleTextFollowsTheBarsHeightAboveTheApplicationsSize) {
    const QFont saved = QApplication::font();
    QFont font = saved;
    font.setPixelSize(16);
    QApplication::setFont(font);

    // A child, as under the navigator: a window would hold its layout's minimum height.
    QWidget window;
    window.resize(800, 200);
    auto& bar = *new platform::TitleBar(&window);
    window.show();
    bar.setTitle(QStringLiteral("选择照片"));
    auto* label = bar.findChild<QLabel*>("titleLabel");
    ASSERT_NE(label, nullptr);
    struct Case {
        int barHeight;
        int textPixels;
    };
    for (const Case c : {Case{120, 48}, Case{90, 36}, Case{40, 20}, Case{20, 20}}) {
        bar.resize(800, c.barHeight);
        EXPECT_EQ(label->font().pixelSize(), c.textPixels) << "bar " << c.barHeight << " px high";
        EXPECT_TRUE(label->font().bold());
    }
    QApplication::setFont(saved);
}
