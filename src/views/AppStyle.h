#pragma once

#include <QApplication>
#include <QColor>
#include <QString>

#include "vo/Palette.h"

// The application's look: palette, font and the style sheet of the standard
// controls. The colours are the shared palette's (vo/Palette.h), which the
// asset generator draws the interface pictures with.
namespace AppStyle {
using Palette::blush;
using Palette::charcoal;
using Palette::cream;
using Palette::rose;

// A colour as a style sheet writes it, "rgba(r, g, b, a)"; `alpha` replaces
// the colour's own alpha when given (0 to 255).
QString styleSheetColour(const QColor& colour, int alpha = -1);
}  // namespace AppStyle

// Text sizes follow the screen's density: the base size is about 3 mm on
// screen (0.28 × one_cm), never below 15 pixels.
int appFontPixelSize(double oneCm);

void applyAppStyle(QApplication& app, double oneCm);
