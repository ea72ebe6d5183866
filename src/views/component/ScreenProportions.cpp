/*
 * Computes shared layout sizes as pure functions of the screen size, dropping fractions of a pixel
 * and switching the drawer's rules when the screen is wider than tall.
 */
#include "views/component/ScreenProportions.h"

#include <algorithm>

namespace ScreenProportions {

namespace {
constexpr double kControlBarShare = 0.15;  // of the shorter side
constexpr int kPhoneWidth = 9, kPhoneHeight = 16;
}  // namespace

int shorterSide(QSize s) {
    return std::max(0, std::min(s.width(), s.height()));
}

int controlBarHeight(QSize s) {
    return static_cast<int>(kControlBarShare * shorterSide(s));
}

int drawerHeight(QSize s) {
    if (s.width() <= s.height()) return std::max(0, s.width());
    // Multiplying comes first because 9 / 16 alone is 0 in integers; 1600 × 1000 gives 562, and
    // drawerWidth() the same.
    return std::max(0, s.height() * kPhoneWidth / kPhoneHeight);
}

int drawerWidth(QSize s) {
    if (s.width() <= s.height()) return std::max(0, s.width());
    return std::min(s.width(), drawerHeight(s));
}

int drawerOpenClearance(QSize s) {
    return s.width() <= s.height() ? 0 : controlBarHeight(s);
}

int phoneColumnWidth(QSize s) {
    return std::max(0, std::min(s.width(), s.height() * kPhoneWidth / kPhoneHeight));
}

QSize drawerButtonSize(QSize s) {
    const int w = shorterSide(s) / 5;
    return {w, w / 2};
}

}  // namespace ScreenProportions
