#pragma once

#include <QPointF>
#include <QRect>
#include <cstddef>
#include <functional>
#include <optional>
#include <vector>

#include "platform/TriangleRaster.h"

namespace platform::raster {

// Triangle `index` of a batch set up in target pixels, or nothing to leave
// it out. Called on several threads at once, once for each index: it may
// only read what the calls share.
using PlaceTriangle = std::function<std::optional<TexturedTriangle>(size_t index)>;

// Target rows [first, end) that the triangles begin … end - 1 of a batch may
// cover once placed: every row they cover, and more only where it is cheaper
// to find (a band crossing them waits for them to be set up). Called on
// several threads at once, once for each run of triangles, before any is set
// up; it should cost little next to placing them.
using RowsOfTriangles = std::function<TexturedTriangle::Rows(size_t begin, size_t end)>;

// Engine-internal: fills the triangles place(0) … place(count - 1) in that
// order, each later one drawn over the earlier ones, within `clip` (target
// pixels) with `texture` scaled by `opacity` 0..256, on up to `threads`
// threads (forEachRunner: the calling one and TBB's workers).
//
// The threads set the triangles up, a run of them each, and draw the target
// cut into bands of rows, each band every triangle touching it, in order,
// restricted to its rows: a band's rows stay in cache while its triangles are
// drawn, and bands write disjoint pixels. The pixels are the same for any
// number of threads.
void fillTexturedTriangles(const PixelRows& target, const QRect& clip, size_t count,
                           const RowsOfTriangles& rowsOf, const PlaceTriangle& place,
                           const TexelRows& texture, int opacity, int threads);

// The same for triangles set up already.
void fillTexturedTriangles(const PixelRows& target, const QRect& clip,
                           std::vector<TexturedTriangle> triangles, const TexelRows& texture,
                           int opacity, int threads);

}  // namespace platform::raster
