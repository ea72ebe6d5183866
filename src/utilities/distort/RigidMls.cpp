#include "utilities/distort/RigidMls.h"

#include <cmath>
#include <limits>
#include <stdexcept>

RigidMls::RigidMls(std::vector<QPointF> restPositions)
    : initialPos_(std::move(restPositions)),
      weights(initialPos_.size()),
      newp_x(initialPos_.size()),
      newp_y(initialPos_.size()),
      newq_x(initialPos_.size()),
      newq_y(initialPos_.size()) {}

QPointF RigidMls::deform(QPointF v, std::span<const QPointF> current) {
    const std::size_t n = initialPos_.size();
    if (current.size() != n)
        throw std::invalid_argument("current positions must match the rest positions");
    if (n == 0) return v;

    // Squared distances first; the nearest control point sets the weight scale.
    double nearestD2 = std::numeric_limits<double>::infinity();
    std::size_t nearest = 0;
    for (std::size_t k = 0; k < n; ++k) {
        const double ex = initialPos_[k].x() - v.x();
        const double ey = initialPos_[k].y() - v.y();
        weights[k] = ex * ex + ey * ey;
        if (weights[k] < nearestD2) {
            nearestD2 = weights[k];
            nearest = k;
        }
    }
    if (nearestD2 == 0) return current[nearest];

    // wₖ = 1 / dₖ⁴, scaled by the nearest dₖ⁴ so that the largest weight is 1.
    // Every quantity used below is a ratio of weighted sums or is normalised by
    // μ, so the common factor cancels; the scaling only keeps the sums away
    // from overflow and underflow.
    //
    // Positions are taken relative to the nearest control point (rest and
    // current). The result is the same, but dots that share one spot give
    // centred offsets of exactly zero rather than rounding noise, which would
    // otherwise turn the point by an arbitrary angle when μ should be 0.
    const QPointF pRef = initialPos_[nearest];
    const QPointF qRef = current[nearest];
    double sumW = 0, px = 0, py = 0, qx = 0, qy = 0;
    for (std::size_t k = 0; k < n; ++k) {
        const double ratio = nearestD2 / weights[k];
        const double w = ratio * ratio;
        weights[k] = w;
        sumW += w;
        px += w * (initialPos_[k].x() - pRef.x());
        py += w * (initialPos_[k].y() - pRef.y());
        qx += w * (current[k].x() - qRef.x());
        qy += w * (current[k].y() - qRef.y());
    }
    px /= sumW;
    py /= sumW;
    qx /= sumW;
    qy /= sumW;

    double sc = 0, ss = 0;
    for (std::size_t k = 0; k < n; ++k) {
        newp_x[k] = (initialPos_[k].x() - pRef.x()) - px;
        newp_y[k] = (initialPos_[k].y() - pRef.y()) - py;
        newq_x[k] = (current[k].x() - qRef.x()) - qx;
        newq_y[k] = (current[k].y() - qRef.y()) - qy;
        sc += weights[k] * (newq_x[k] * newp_x[k] + newq_y[k] * newp_y[k]);
        ss += weights[k] * (newp_x[k] * newq_y[k] - newp_y[k] * newq_x[k]);
    }
    const double mu = std::hypot(sc, ss);

    // r = v − p*, and the result q* + R·r, both back in absolute positions.
    const double rx = (v.x() - pRef.x()) - px;
    const double ry = (v.y() - pRef.y()) - py;
    const double cx = qRef.x() + qx;
    const double cy = qRef.y() + qy;
    if (!(mu > 0) || !std::isfinite(mu)) return {cx + rx, cy + ry};
    return {cx + (sc * rx - ss * ry) / mu, cy + (ss * rx + sc * ry) / mu};
}
