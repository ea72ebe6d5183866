#pragma once

#include <QRect>
#include <vector>

#include "platform/TriangleRaster.h"

namespace platform::raster {

// Engine-internal: fills `triangles` in order, each later one drawn over the
// earlier ones, within `clip` (target pixels) with `texture` scaled by
// `opacity` 0..256.
//
// The target is cut into bands of rows and each band draws every triangle
// touching it, in order, restricted to its rows: a band's rows stay in cache
// while its triangles are drawn, and bands write disjoint pixels, so up to
// `threads` threads (the calling one and helpers from the global QThreadPool)
// draw bands at once. The pixels are the same for any number of threads.
void fillTexturedTriangles(const PixelRows& target, const QRect& clip,
                           std::vector<TexturedTriangle> triangles, const TexelRows& texture,
                           int opacity, int threads);

}  // namespace platform::raster
