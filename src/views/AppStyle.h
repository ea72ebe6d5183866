#pragma once

#include <QApplication>
#include <QColor>

// The application's look: palette, font and the style sheet of the standard
// controls. Colours are shared with the screens that paint their own parts.
namespace AppStyle {
inline const QColor rose{0xC8, 0x5A, 0x7C};      // accent
inline const QColor blush{0xF6, 0xE4, 0xE8};     // panels
inline const QColor cream{0xFF, 0xFA, 0xF7};     // backgrounds
inline const QColor charcoal{0x33, 0x2B, 0x2E};  // text
}  // namespace AppStyle

// Text sizes follow the screen's density: the base size is about 3 mm on
// screen (0.28 × one_cm), never below 15 pixels.
int appFontPixelSize(double oneCm);

void applyAppStyle(QApplication& app, double oneCm);
