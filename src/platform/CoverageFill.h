#pragma once

#include <QColor>
#include <QPainterPath>
#include <QRect>
#include <QTransform>
#include <cstdint>

#include "platform/TriangleRaster.h"

namespace platform::raster {

// The premultiplied 0xAARRGGBB colour that Qt's raster engine paints for a
// solid brush of `color` under painter opacity `opacity` (0..1), rounded as
// Qt rounds it, so that our fills and Qt's agree.
uint32_t solidBrushColor(const QColor& color, double opacity);

// Where a pixel's area counts negative (the path winds the other way round
// there), FreeType truncates its coverage one level below Qt's rasteriser.
// The outlines QPainterPathStroker makes all wind that way whichever way the
// stroked path runs, so a stroke's pixels can be given Qt's levels by adding
// that level back everywhere. A fill's winding is its drawer's choice and
// may differ from contour to contour; it is left as FreeType has it, so that
// a pixel depends only on the path near it.
enum class Winding { AsDrawn, StrokerOutline };

// Fills `path` (its own space, taken to target pixels by `pathToTarget`:
// mapped point by point, so that no mapped copy of a long path is made per
// frame) anti-aliased with the premultiplied solid `color`, source-over, into
// the pixels of `target` inside `clip` (target pixels), with `rule` deciding
// what is inside. A pixel's coverage is its area inside the path in 1/256ths
// (255 at most), worked out by FreeType's smooth rasteriser in exact integer
// arithmetic, so a pixel comes out the same whatever clip rectangle it is
// drawn through; the work grows with the clip, not with the path (curves are
// flattened, as Qt flattens them, only where they can reach the clip).
// Coverage c blends as Qt's raster engine blends a solid brush: the colour
// scaled by c, then over the target.
//
// False, with nothing drawn, when the path reaches beyond what FreeType's
// fixed point holds (a shape zoomed far past the screen), or has more points
// than its outline takes even a row at a time, or FreeType fails (those two
// warned once); the caller then draws with Qt.
bool fillPathCoverage(const PixelRows& target, const QRect& clip, const QPainterPath& path,
                      const QTransform& pathToTarget, Qt::FillRule rule, uint32_t color,
                      Winding winding = Winding::AsDrawn);

}  // namespace platform::raster
