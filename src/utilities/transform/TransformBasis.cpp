/*
 * Solves the affine map from three point pairs and sets it on a node, with an optional mirror
 * applied before the placement.
 */
#include "utilities/transform/TransformBasis.h"

#include "platform/Node.h"

platform::Matrix TransformBasis::calculateMatrix(const TriPoints& source, const TriPoints& dest) {
    if (const auto m = platform::affineFromTriangles({source.p1, source.p2, source.p3},
                                                     {dest.p1, dest.p2, dest.p3}))
        return *m;
    // No affine map: collapse the image onto the first landmark rather than
    // leave it where it was.
    return {0, 0, 0, 0, dest.p1.x(), dest.p1.y()};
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
    // Read before the matrix is replaced, because the width depends on the present one. With a
    // width of 100, x = 10 is mirrored to 90 and then placed.
    const double width = node.width();
    node.setMatrix(getMirrorMatrix(width).concat(placement));
}
