/*
 * Point-on-segment and intersection tests for one edge, working from cross products and line
 * equations.
 */
#include "utilities/triangulate/Edge.h"

#include <cmath>

namespace {

double distanceBetween(QPointF a, QPointF b) {
    return std::hypot(a.x() - b.x(), a.y() - b.y());
}

}  // namespace

bool Edge::isOnline(QPointF q) const {
    const double doubleArea =
        (p0.x() - q.x()) * (p1.y() - q.y()) - (p1.x() - q.x()) * (p0.y() - q.y());
    // Each product is zero or negative when q lies between the ends, whichever end comes first.
    return std::abs(doubleArea) < ESP && (q.x() - p0.x()) * (q.x() - p1.x()) <= 0 &&
           (q.y() - p0.y()) * (q.y() - p1.y()) <= 0;
}

double Edge::length() const {
    return distanceBetween(p0, p1);
}

std::optional<QPointF> Edge::segmentIntersect(const Edge& other, bool segments) const {
    // Each line as A·x + B·y + C = 0.
    const double a = p1.y() - p0.y();
    const double b = p0.x() - p1.x();
    const double c = p1.x() * p0.y() - p0.x() * p1.y();
    const double a2 = other.p1.y() - other.p0.y();
    const double b2 = other.p0.x() - other.p1.x();
    const double c2 = other.p1.x() * other.p0.y() - other.p0.x() * other.p1.y();

    const double d = a * b2 - a2 * b;
    // Parallel lines, coincident ones included, and an edge of zero length all give 0 here, which
    // also guards the division.
    if (d == 0) return std::nullopt;
    const QPointF meet((b * c2 - b2 * c) / d, (a2 * c - a * c2) / d);

    if (segments) {
        const double ownLength = length();
        const double otherLength = other.length();
        // The point is already on both lines, so distances suffice: on a segment from 0 to 10, a
        // meeting at 12 is 12 from the first end and is rejected.
        if (distanceBetween(meet, p1) > ownLength || distanceBetween(meet, p0) > ownLength ||
            distanceBetween(meet, other.p1) > otherLength ||
            distanceBetween(meet, other.p0) > otherLength) {
            return std::nullopt;
        }
    }
    return meet;
}
