#pragma once

#include <QImage>
#include <QPointF>
#include <QRect>
#include <QTransform>

namespace platform::raster {

// Engine-internal: fills one triangle of `target` (Format_ARGB32_Premultiplied)
// with `texture` (same format), source-over, much faster than a textured
// QPainter path for the many small triangles of a mesh.
//
// `corners` are in target pixels; `targetToTexture` maps target pixels to
// texture pixels. A pixel belongs to the triangle when its centre lies inside
// (left edges inclusive, right exclusive), so triangles sharing an edge cover
// each pixel exactly once. Texture reads beyond its edge repeat the edge
// pixels. `opacity` 0..256 scales the texture; `clip` bounds what is written.
void fillTexturedTriangle(QImage& target, const QRect& clip, const QPointF corners[3],
                          const QTransform& targetToTexture, const QImage& texture, bool smooth,
                          int opacity);

}  // namespace platform::raster
