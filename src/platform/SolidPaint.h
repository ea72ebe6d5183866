#pragma once

#include <QColor>
#include <QPainterPath>
#include <QRect>

#include "platform/CoverageFill.h"

class QImage;
class QPainter;

namespace platform {

// Engine-internal: solid colour painted through the engine's own coverage
// rasteriser (CoverageFill.h) onto the painter's image, for Graphics.

// The painter's clip in target pixels (the engine clips to whole device
// rectangles). Through the clip path rather than clipBoundingRect, whose
// bounding box in node space grows under a turned node.
QRect targetClip(const QPainter& painter, const QImage& target);

// Fills the node-space `area` with a solid colour, at a cost that follows the
// clip rather than the whole path (Qt's rasteriser walks the whole outline
// whatever the clip). Only where it gives Qt's pixels: source-over,
// anti-aliased, into premultiplied ARGB. False when the caller is to draw
// with Qt.
bool fillWithCoverage(QPainter& painter, const QPainterPath& area, Qt::FillRule rule,
                      const QColor& color, raster::Winding winding = raster::Winding::AsDrawn);

// A hairline (one device pixel wide, node-space `path`) through the coverage
// fill: the path taken to the target's scale and turn, stroked one pixel wide
// there, and placed by the rest of the transform, a shift. Qt's cosmetic
// stroker starts each line where the clip cuts it, so its pixels change by a
// level with the clip; these come out the same through any clip, as every
// other solid stroke does. False when the caller is to draw with Qt.
bool hairlineWithCoverage(QPainter& painter, const QPainterPath& path, const QColor& color);

}  // namespace platform
