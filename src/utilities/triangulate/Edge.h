#pragma once

#include <QPointF>
#include <optional>

// A segment from p0 to p1, with the geometry the polygon hit test needs.
// Coordinates are whatever space the caller's points are in.
class Edge {
  public:
    static constexpr double ESP = 0.00001;

    Edge(QPointF p0, QPointF p1) : p0(p0), p1(p1) {}

    // Whether q lies on the segment: twice the area of the triangle
    // (p0, p1, q) is below ESP (not divided by the length, so the tolerance
    // grows with the segment), and q is within the segment's extent in x and
    // in y, ends included.
    bool isOnline(QPointF q) const;

    // Where the lines through the two edges meet; none when they are parallel.
    // With `segments` true, also none when the point lies beyond either
    // segment: farther from one of its ends than that segment is long.
    std::optional<QPointF> segmentIntersect(const Edge& other, bool segments = true) const;

    double length() const;

    QPointF p0;
    QPointF p1;
};
