#include "views/AppStyle.h"

#include <QFont>
#include <QFontDatabase>
#include <QPalette>

void applyAppStyle(QApplication& app) {
    // A CJK font first so that the Chinese texts never fall back to boxes.
    QFont font;
    font.setFamilies(
        {"WenQuanYi Micro Hei", "Noto Sans CJK SC", "Droid Sans Fallback", "sans-serif"});
    font.setPixelSize(16);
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
    app.setPalette(pal);

    app.setStyleSheet(QStringLiteral(
        "#titleBar { background: #C85A7C; }"
        "#titleLabel { color: white; font-size: 20px; font-weight: bold; }"
        "QSlider::groove:horizontal { height: 6px; background: #EBCBD4; border-radius: 3px; }"
        "QSlider::sub-page:horizontal { background: #C85A7C; border-radius: 3px; }"
        "QSlider::handle:horizontal { background: white; border: 2px solid #C85A7C;"
        "  width: 22px; margin: -9px 0; border-radius: 12px; }"
        "QTabBar::tab { background: #F6E4E8; color: #332B2E; padding: 8px 4px; border: none; }"
        "QTabBar::tab:selected { background: #C85A7C; color: white; }"
        "QScrollArea { border: none; background: transparent; }"));
}
