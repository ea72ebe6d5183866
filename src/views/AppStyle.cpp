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
    // %1 to %8 are sizes; %9 accent, %10 slider groove, %11 tab, %12 text colour.
    const auto c = [](const QColor& colour) { return AppStyle::styleSheetColour(colour); };
    app.setStyleSheet(
        QString("#titleBar { background: %9; }"
                "#titleLabel { color: white; font-size: %1px; font-weight: bold; }"
                "QSlider { min-height: %4px; }"
                "QSlider::groove:horizontal { height: %2px; background: %10;"
                "  border-radius: %5px; }"
                "QSlider::sub-page:horizontal { background: %9; border-radius: %5px; }"
                "QSlider::handle:horizontal { background: white; border: 2px solid %9;"
                "  width: %3px; margin: -%6px 0; border-radius: %7px; }"
                "QTabBar::tab { background: %11; color: %12; padding: %8px 4px;"
                "  border: none; }"
                "QTabBar::tab:selected { background: %9; color: white; }"
                "QScrollArea { border: none; background: transparent; }")
            .arg(base * 5 / 4)
            .arg(groove)
            .arg(handle)
            .arg(handle + 4)
            .arg(groove / 2)
            .arg((handle - groove) / 2)
            .arg(handle / 2 + 1)
            .arg(base * 3 / 4)
            .arg(c(Palette::rose), c(Palette::blushShadow), c(Palette::blush),
                 c(Palette::charcoal)));
}

QString AppStyle::styleSheetColour(const QColor& colour, int alpha) {
    return QStringLiteral("rgba(%1, %2, %3, %4)")
        .arg(colour.red())
        .arg(colour.green())
        .arg(colour.blue())
        .arg(alpha < 0 ? colour.alpha() : alpha);
}
