#pragma once

#include <QPointF>
#include <span>

// Polygon queries on a hair outline. A polygon is a list of points closed
// implicitly (side i runs from point i to point i + 1, the last back to the
// first); points and polygon share one coordinate space.
class EarCutting {
  public:
    // How far to the left the hit test's ray reaches. (Named so because
    // INFINITY is already the standard library's macro.)
    static constexpr double INFINITY_VALUE = 10000000000.0;
    static constexpr double ESP = 0.00001;

    // Whether q lies inside the polygon or on its boundary: a horizontal ray
    // from q to the far left crosses the sides an odd number of times. A side
    // with an end on the ray counts only when that end is its lower end on
    // the screen (the greater y); horizontal sides never count.
    static bool isInPolygon(std::span<const QPointF> polygon, QPointF q);
};
