#pragma once

#include <QColor>
#include <QPainterPath>
#include <QRect>
#include <cstdint>

#include "platform/TriangleRaster.h"

namespace platform::raster {

// The premultiplied 0xAARRGGBB colour that Qt's raster engine paints for a
// solid brush of `color` under painter opacity `opacity` (0..1), rounded as
// Qt rounds it, so that our fills and Qt's agree.
uint32_t solidBrushColor(const QColor& color, double opacity);

// Fills `path` (target pixels, already through the painter's transform)
// anti-aliased with the premultiplied solid `color`, source-over, into the
// pixels of `target` inside `clip` (target pixels), with `rule` deciding what
// is inside. A pixel's coverage is its area inside the path in 1/256ths
// (255 at most), worked out by FreeType's smooth rasteriser in exact integer
// arithmetic, so a pixel comes out the same whatever clip rectangle it is
// drawn through; the work grows with the clip, not with the path. Coverage
// c blends as Qt's raster engine blends a solid brush: the colour scaled by
// c, then over the target.
//
// False, with nothing drawn, when the path lies beyond what FreeType's fixed
// point holds (or has more points than its outline can take, or FreeType
// fails: warned); the caller then draws with Qt.
bool fillPathCoverage(const PixelRows& target, const QRect& clip, const QPainterPath& path,
                      Qt::FillRule rule, uint32_t color);

}  // namespace platform::raster
