#pragma once

#include <QImage>
#include <QRect>

namespace platform {

// Resamples `source` bilinearly into `area` (target pixels) of `target`,
// overwriting it; both premultiplied ARGB32. Source coordinates map to target
// coordinates by x' = sx·x + tx, y' = sy·y + ty (continuous coordinates: pixel
// (0, 0) covers [0, 1)²), so a target pixel samples the source at
// ((x' + ½ − tx) / sx − ½, (y' + ½ − ty) / sy − ½) between texel centres.
// Samples beyond the source's edge repeat its edge pixels. Rows first, then
// columns, each weighted in 1/256 steps and rounded:
//   h = (a·(256 − wx) + b·wx + 128) >> 8,  out = (h0·(256 − wy) + h1·wy + 128) >> 8.
// Each source row is resampled once for all the target rows that use it, so
// an enlargement (a picture shown larger while a pinch goes on) costs about
// one blend per target pixel. False, touching nothing, for formats other
// than premultiplied ARGB32 or a scale that is not positive and finite.
bool resampleScaled(const QImage& source, QImage& target, const QRect& area, double sx, double sy,
                    double tx, double ty);

}  // namespace platform
