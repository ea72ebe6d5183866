#pragma once

#include "platform/Matrix.h"
#include "utilities/transform/TriPoints.h"

namespace platform {
class Node;
}

// The affine map that sends one triangle onto another, and its use to place a
// display node, optionally mirrored left to right. Stateless.
class TransformBasis {
  public:
    // The affine matrix sending source.p1 → dest.p1, p2 → p2, p3 → p3 (both
    // triples in whatever spaces the caller maps between: source in the node's
    // own coordinates, destination in its parent's). The destination may be
    // degenerate (the result then flattens onto a line or a point). A
    // source collinear to within rounding has no such map (see
    // platform::affineFromTriangles): the result then sends every point to
    // dest.p1, so the image collapses instead of filling the screen with
    // infinities.
    static platform::Matrix calculateMatrix(const TriPoints& source, const TriPoints& dest);

    // (−1, 0, 0, 1, w, 0): x becomes w − x, y stays.
    static platform::Matrix getMirrorMatrix(double width);

    // Replaces the node's matrix by calculateMatrix(source, dest); with
    // `mirror`, by the mirror about the node's present laid-out width (its
    // content's width in the parent under the matrix it has before the call)
    // followed by that map.
    static void transformObj(platform::Node& node, const TriPoints& source, const TriPoints& dest,
                             bool mirror);
};
