#pragma once
// The hair-like fixture the mesh benchmarks share: a 900 × 1000 hair bitmap
// with 20 control dots round its outline, as the hair layer places them
// (positions in hair bitmap pixels).
#include <cmath>
#include <memory>
#include <numbers>

#include "views/bspline/CirclePoint.h"

namespace benchhair {

inline constexpr int kHairW = 900;
inline constexpr int kHairH = 1000;
inline constexpr int kDots = 20;

inline DotList makeDots() {
    DotList dots;
    for (int k = 0; k < kDots; ++k) {
        const double a = 2 * std::numbers::pi * k / kDots;
        dots.push_back(std::make_shared<CirclePoint>(kHairW / 2.0 + 0.48 * kHairW * std::cos(a),
                                                     kHairH / 2.0 + 0.48 * kHairH * std::sin(a)));
    }
    return dots;
}

}  // namespace benchhair
