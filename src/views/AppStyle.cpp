#include "views/AppStyle.h"

#include <QFont>
#include <QFontDatabase>
#include <QPalette>
#include <algorithm>
#include <cmath>

int appFontPixelSize(double oneCm) {
    return std::max(15, int(std::lround(oneCm * 0.28)));
}

void applyAppStyle(QApplication& app, double oneCm) {
    const int base = appFontPixelSize(oneCm);
    // A CJK font first so that the Chinese texts never fall back to boxes.
    QFont font;
    font.setFamilies(
        {"WenQuanYi Micro Hei", "Noto Sans CJK SC", "Droid Sans Fallback", "sans-serif"});
    font.setPixelSize(base);
    app.setFont(font);

    QPalette pal = app.palette();
    pal.setColor(QPalette::Window, AppStyle::cream);
    pal.setColor(QPalette::WindowText, AppStyle::charcoal);
    pal.setColor(QPalette::Button, AppStyle::blush);
    pal.setColor(QPalette::ButtonText, AppStyle::charcoal);
    pal.setColor(QPalette::Base, Qt::white);
    pal.setColor(QPalette::Text, AppStyle::charcoal);
    pal.setColor(QPalette::Highlight, AppStyle::rose);
    pal.setColor(QPalette::HighlightedText, Qt::white);
    // Disabled texts as Qt's palette made from a button colour has them: that
    // colour at half its brightness.
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::ButtonText, QPalette::Text})
        pal.setColor(QPalette::Disabled, role, AppStyle::blush.darker());
    app.setPalette(pal);

    // Touch sizes in the style sheet scale with the base text size.
    const int groove = std::max(6, base / 3);
    const int handle = base * 3 / 2;
    // %1 to %7 are sizes; %8 accent, %9 slider groove, %10 tab, %11 text colour.
    const auto c = [](const QColor& colour) { return AppStyle::styleSheetColour(colour); };
    app.setStyleSheet(
        QString("#titleBar { background: %8; }"
                "#titleLabel { color: white; }"
                "QSlider { min-height: %3px; }"
                "QSlider::groove:horizontal { height: %1px; background: %9;"
                "  border-radius: %4px; }"
                "QSlider::sub-page:horizontal { background: %8; border-radius: %4px; }"
                "QSlider::handle:horizontal { background: white; border: 2px solid %8;"
                "  width: %2px; margin: -%5px 0; border-radius: %6px; }"
                "QTabBar::tab { background: %10; color: %11; padding: %7px 4px;"
                "  border: none; }"
                "QTabBar::tab:selected { background: %8; color: white; }"
                "QSlider::sub-page:horizontal:disabled { background: %9; }"
                "QSlider::handle:horizontal:disabled { border-color: %9; background: %10; }"
                "QScrollArea { border: none; background: transparent; }")
            .arg(groove)
            .arg(handle)
            .arg(handle + 4)
            .arg(groove / 2)
            .arg((handle - groove) / 2)
            .arg(handle / 2 - 1)
            .arg(base * 3 / 4)
            .arg(c(Palette::rose), c(Palette::blushShadow), c(Palette::blush),
                 c(Palette::charcoal)) +
        // The palettes' captions and the hint that says what to do next.
        QString("#paletteCaption { color: %1; }"
                "#paletteHint { color: %2; font-size: %3px; }")
            .arg(c(Palette::charcoal), c(Palette::rose))
            .arg(std::max(13, base * 5 / 6)));
}

QString AppStyle::styleSheetColour(const QColor& colour, int alpha) {
    return QStringLiteral("rgba(%1, %2, %3, %4)")
        .arg(colour.red())
        .arg(colour.green())
        .arg(colour.blue())
        .arg(alpha < 0 ? colour.alpha() : alpha);
}
