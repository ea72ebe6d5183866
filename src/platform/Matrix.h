#pragma once

#include <QPointF>
#include <QRectF>
#include <QTransform>
#include <array>
#include <cmath>
#include <optional>

namespace platform {

// A 2D affine map. A point (x, y) goes to (a·x + c·y + tx, b·x + d·y + ty).
// A node's matrix maps the node's own coordinates to its parent's.
struct Matrix {
    double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    static Matrix identity() { return {}; }
    static Matrix translation(double dx, double dy) { return {1, 0, 0, 1, dx, dy}; }
    static Matrix scaling(double sx, double sy) { return {sx, 0, 0, sy, 0, 0}; }
    // Rotation by `degrees`, turning +x towards +y (clockwise on a y-down screen).
    static Matrix rotation(double degrees);

    QPointF map(QPointF p) const {
        return {a * p.x() + c * p.y() + tx, b * p.x() + d * p.y() + ty};
    }
    QPointF map(double x, double y) const { return map(QPointF(x, y)); }
    // Maps a direction (no translation).
    QPointF mapVector(QPointF v) const { return {a * v.x() + c * v.y(), b * v.x() + d * v.y()}; }
    // The axis-aligned bounding box of the mapped rectangle.
    QRectF mapRect(const QRectF& r) const;

    // This map first, then n: concat(n).map(p) == n.map(map(p)).
    // Inline, as the mesh sets up each of its triangles with them.
    Matrix concat(const Matrix& n) const {
        return {n.a * a + n.c * b, n.b * a + n.d * b,          n.a * c + n.c * d,
                n.b * c + n.d * d, n.a * tx + n.c * ty + n.tx, n.b * tx + n.d * ty + n.ty};
    }
    double determinant() const { return a * d - b * c; }
    bool isInvertible() const {
        const double det = determinant();
        return std::isfinite(det) && std::abs(det) > 1e-300;
    }
    // The inverse. A singular matrix (a node scaled to 0) has none: the result
    // is the zero matrix, which sends every point to the origin, never NaN.
    Matrix inverted() const {
        if (!isInvertible()) return {0, 0, 0, 0, 0, 0};
        const double det = determinant();
        const double ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
        return {ia, ib, ic, id, -(ia * tx + ic * ty), -(ib * tx + id * ty)};
    }
    bool isIdentity() const { return *this == Matrix{}; }
    // The lengths of the mapped unit x and y vectors (the scale this map applies).
    double scaleXLength() const;
    double scaleYLength() const;

    QTransform toQTransform() const { return QTransform(a, b, c, d, tx, ty); }
    static Matrix fromQTransform(const QTransform& t) {
        return {t.m11(), t.m12(), t.m21(), t.m22(), t.dx(), t.dy()};
    }

    bool operator==(const Matrix&) const = default;
};

// The three corners of a triangle, in whatever space the caller names.
using TriangleCorners = std::array<QPointF, 3>;

// The affine map that sends source[i] onto dest[i] for i = 0, 1, 2. The
// source corners are in the space the map reads (a bitmap's pixels, a
// template's anchors, a node's own coordinates) and the destination corners
// in the space it writes (the node's or its parent's coordinates); the
// result maps the first space into the second. A degenerate destination is
// fine: the map then flattens onto a line or a point. A degenerate source,
// whose corners are collinear to within rounding (or not finite), has no
// affine map, and neither has a destination that is not finite: nullopt.
std::optional<Matrix> affineFromTriangles(const TriangleCorners& source,
                                          const TriangleCorners& dest);

}  // namespace platform
