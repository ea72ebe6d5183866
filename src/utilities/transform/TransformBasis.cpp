#include "utilities/transform/TransformBasis.h"

#include <cmath>

#include "platform/Node.h"

platform::Matrix TransformBasis::calculateMatrix(const TriPoints& source, const TriPoints& dest) {
    const QPointF& P1 = source.p1;
    const QPointF& P2 = source.p2;
    const QPointF& P3 = source.p3;
    const QPointF& Q1 = dest.p1;
    const QPointF& Q2 = dest.p2;
    const QPointF& Q3 = dest.p3;

    const double delta =
        (P3.y() - P1.y()) * (P2.x() - P1.x()) - (P3.x() - P1.x()) * (P2.y() - P1.y());

    platform::Matrix m;
    m.a = ((P3.y() - P1.y()) * (Q2.x() - Q1.x()) - (P2.y() - P1.y()) * (Q3.x() - Q1.x())) / delta;
    m.b = ((P3.y() - P1.y()) * (Q2.y() - Q1.y()) - (P2.y() - P1.y()) * (Q3.y() - Q1.y())) / delta;
    m.c = ((P2.x() - P1.x()) * (Q3.x() - Q1.x()) - (P3.x() - P1.x()) * (Q2.x() - Q1.x())) / delta;
    m.d = ((P2.x() - P1.x()) * (Q3.y() - Q1.y()) - (P3.x() - P1.x()) * (Q2.y() - Q1.y())) / delta;
    m.tx = Q1.x() - m.a * P1.x() - m.c * P1.y();
    m.ty = Q1.y() - m.b * P1.x() - m.d * P1.y();

    const bool finite = std::isfinite(m.a) && std::isfinite(m.b) && std::isfinite(m.c) &&
                        std::isfinite(m.d) && std::isfinite(m.tx) && std::isfinite(m.ty);
    if (delta == 0 || !finite) return {0, 0, 0, 0, Q1.x(), Q1.y()};
    return m;
}

platform::Matrix TransformBasis::getMirrorMatrix(double width) {
    return {-1, 0, 0, 1, width, 0};
}

void TransformBasis::transformObj(platform::Node& node, const TriPoints& source,
                                  const TriPoints& dest, bool mirror) {
    const platform::Matrix placement = calculateMatrix(source, dest);
    if (!mirror) {
        node.setMatrix(placement);
        return;
    }
    const double width = node.width();
    node.setMatrix(getMirrorMatrix(width).concat(placement));
}
