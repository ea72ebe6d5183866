#pragma once

#include <QColor>

// The colours of the application's look. The screens paint and style their
// controls with them, and the asset generator draws the interface pictures
// (backgrounds, buttons, tiles, icons) with the same values, so that a
// painted panel and a packaged picture beside it never drift apart.
namespace Palette {

// Accent: title bar, selection, icons, headings.
inline constexpr QColor rose{0xC8, 0x5A, 0x7C};
// The lighter end of the selected tile's gradient.
inline constexpr QColor roseLight{0xE3, 0x8F, 0xA8};
// Fine lines and frames: button borders, tile frames, the home screen's motif.
inline constexpr QColor roseGold{0xD9, 0x9A, 0x8C};

// Panels, from the lightest to the deepest tint.
inline constexpr QColor blushLight{0xFB, 0xEE, 0xF1};
inline constexpr QColor blush{0xF6, 0xE4, 0xE8};
inline constexpr QColor blushDeep{0xF3, 0xD7, 0xDE};
// Slider grooves, tile borders, the lower end of the drawer button.
inline constexpr QColor blushShadow{0xEB, 0xCB, 0xD4};

// Backgrounds.
inline constexpr QColor cream{0xFF, 0xFA, 0xF7};
// Text.
inline constexpr QColor charcoal{0x33, 0x2B, 0x2E};

}  // namespace Palette
