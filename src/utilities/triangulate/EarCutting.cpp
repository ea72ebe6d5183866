/*
 * Tests a point against an outline by the parity of ray crossings, with boundary points accepted
 * first.
 */
#include "utilities/triangulate/EarCutting.h"

#include <cmath>

#include "utilities/triangulate/Edge.h"

bool EarCutting::isInPolygon(std::span<const QPointF> polygon, QPointF q) {
    const Edge ray(q, QPointF(-INFINITY_VALUE, q.y()));
    const std::size_t n = polygon.size();
    int crossings = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const Edge side(polygon[i], polygon[(i + 1) % n]);
        if (side.isOnline(q)) return true;
        if (std::abs(side.p0.y() - side.p1.y()) < ESP) continue;
        // Two sides share a vertex on the ray. Counting lower ends gives 1 where the outline
        // passes through and 0 or 2 at a tip.
        if (ray.isOnline(side.p0)) {
            if (side.p0.y() > side.p1.y()) ++crossings;
        } else if (ray.isOnline(side.p1)) {
            if (side.p1.y() > side.p0.y()) ++crossings;
        } else if (ray.segmentIntersect(side)) {
            ++crossings;
        }
    }
    return crossings % 2 == 1;
}
