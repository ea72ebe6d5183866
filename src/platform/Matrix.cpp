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

Matrix Matrix::concat(const Matrix& n) const {
    // n ∘ this: first this, then n.
    return {n.a * a + n.c * b, n.b * a + n.d * b,          n.a * c + n.c * d,
            n.b * c + n.d * d, n.a * tx + n.c * ty + n.tx, n.b * tx + n.d * ty + n.ty};
}

bool Matrix::isInvertible() const {
    const double det = determinant();
    return std::isfinite(det) && std::abs(det) > 1e-300;
}

Matrix Matrix::inverted() const {
    if (!isInvertible()) return {0, 0, 0, 0, 0, 0};
    const double det = determinant();
    const double ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
    return {ia, ib, ic, id, -(ia * tx + ic * ty), -(ib * tx + id * ty)};
}

double Matrix::scaleXLength() const {
    return std::hypot(a, b);
}
double Matrix::scaleYLength() const {
    return std::hypot(c, d);
}

}  // namespace platform
