#pragma once

#include <QImage>
#include <cstdint>

#include "utilities/locate/CellGrid.h"

// The skin-colour model of the automatic placement: a two-dimensional
// Gaussian in the (Cb, Cr) chroma plane, and the mask it gives a photo.
namespace skin {

// The cells of a mask.
inline constexpr uint8_t kSkin = 0;
inline constexpr uint8_t kNotSkin = 1;

// The exponent's quadratic form: the squared Mahalanobis distance of the
// chroma from the skin mean. The likelihood is exp(−distance / 2).
double distance(double cb, double cr);

// Whether the likelihood of (cb, cr) exceeds the skin threshold.
bool isSkinChroma(double cb, double cr);

// The skin cells of a mask, and the sums of their 1-based rows and columns:
// where the face's centre lies.
struct Totals {
    int64_t count = 0, rowSum = 0, colSum = 0;
};

// photo height × width; cell (y + 1, x + 1) is 0 where pixel (x, y) is skin,
// 1 elsewhere. Alpha is ignored. The rows are classified on the pixel
// threads (platform::forEachTask), and `totals`, when given, gets the skin's
// totals.
CellGrid mask(const QImage& photo, Totals* totals = nullptr);

// The skin totals of a mask.
Totals totalsOf(const CellGrid& mask);

}  // namespace skin
