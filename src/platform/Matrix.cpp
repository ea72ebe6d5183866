#include "platform/Matrix.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace platform {

Matrix Matrix::rotation(double degrees) {
    const double r = degrees * std::numbers::pi / 180.0;
    const double cs = std::cos(r), sn = std::sin(r);
    return {cs, sn, -sn, cs, 0, 0};
}

QRectF Matrix::mapRect(const QRectF& r) const {
    const QPointF p[4] = {map(r.topLeft()), map(r.topRight()), map(r.bottomLeft()),
                          map(r.bottomRight())};
    double x0 = p[0].x(), x1 = x0, y0 = p[0].y(), y1 = y0;
    for (const QPointF& q : p) {
        x0 = std::min(x0, q.x());
        x1 = std::max(x1, q.x());
        y0 = std::min(y0, q.y());
        y1 = std::max(y1, q.y());
    }
    return QRectF(QPointF(x0, y0), QPointF(x1, y1));
}

double Matrix::scaleXLength() const {
    return std::hypot(a, b);
}
double Matrix::scaleYLength() const {
    return std::hypot(c, d);
}

std::optional<Matrix> affineFromTriangles(const TriangleCorners& source,
                                          const TriangleCorners& dest) {
    const QPointF &P1 = source[0], &P2 = source[1], &P3 = source[2];
    const QPointF &Q1 = dest[0], &Q2 = dest[1], &Q3 = dest[2];
    const double ux = P2.x() - P1.x(), uy = P2.y() - P1.y();
    const double vx = P3.x() - P1.x(), vy = P3.y() - P1.y();
    const double delta = vy * ux - vx * uy;
    // Twice the triangle's area against the product of its two edges: the
    // sine of the angle between them. Below this the corners are collinear
    // but for rounding, and the map would be all rounding error. Written so
    // that a NaN fails it too.
    constexpr double kMinSine = 1e-12;
    if (!(std::abs(delta) > kMinSine * std::hypot(ux, uy) * std::hypot(vx, vy)))
        return std::nullopt;

    Matrix m;
    m.a = (vy * (Q2.x() - Q1.x()) - uy * (Q3.x() - Q1.x())) / delta;
    m.b = (vy * (Q2.y() - Q1.y()) - uy * (Q3.y() - Q1.y())) / delta;
    m.c = (ux * (Q3.x() - Q1.x()) - vx * (Q2.x() - Q1.x())) / delta;
    m.d = (ux * (Q3.y() - Q1.y()) - vx * (Q2.y() - Q1.y())) / delta;
    m.tx = Q1.x() - m.a * P1.x() - m.c * P1.y();
    m.ty = Q1.y() - m.b * P1.x() - m.d * P1.y();
    for (const double v : {m.a, m.b, m.c, m.d, m.tx, m.ty}) {
        if (!std::isfinite(v)) return std::nullopt;
    }
    return m;
}

}  // namespace platform
