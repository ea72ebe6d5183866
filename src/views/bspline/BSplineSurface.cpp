/*
 * Builds a new node for each outline by picking dots from a landmark list in drawing order and
 * passing them to the shared BSplineCurve member. Filled shapes put their contours between
 * beginFill and endFill, and contours in the same fill combine by the even-odd rule, which is how
 * the eye mask and the open mouth get their holes. Face, eyes and brows are faded through the
 * node's alpha, while the mouth carries its opacity in the fill and the mask stays opaque. The
 * dot-list forms at the end copy positions and call the point forms.
 */
#include "views/bspline/BSplineSurface.h"

#include <cmath>
#include <stdexcept>

#include "platform/Node.h"
#include "views/bspline/CirclePoint.h"

namespace LL = LandmarkLayout;

namespace {

std::vector<QPointF> pick(std::span<const QPointF> list, std::span<const LL::Index> order) {
    return LL::pick(list, order);
}

}  // namespace

void BSplineSurface::eyeOutline(platform::Node& shape, Points eye) {
    // The picked vectors are temporaries that live until the call returns, long enough for the
    // spans made from them. The caller must have opened the fill, as no fill is begun here.
    bspline.drawClosedCurve(shape.graphics(), pick(eye, LL::SLICE_EYE_UPPER),
                            pick(eye, LL::SLICE_EYE_LOWER));
}

BSplineSurface::Shape BSplineSurface::drawFace(Points face, uint32_t color) {
    auto shape = std::make_shared<platform::Node>();
    shape->graphics().beginFill(color, 1);
    bspline.drawClosedBSpline(shape->graphics(), face, color, 1);
    shape->graphics().endFill();
    // Set on the node rather than in beginFill, so that fill and outline, both drawn at full
    // opacity, fade together.
    shape->setAlpha(transparency);
    return shape;
}

BSplineSurface::Shape BSplineSurface::drawEye(Points eye, uint32_t color) {
    // Checked before any dot is picked, because the slice orders index into a four-dot eye.
    if (eye.size() < LL::EYE_SLICE_SIZE) throw std::out_of_range("an eye needs four dots");
    auto shape = std::make_shared<platform::Node>();
    shape->graphics().beginFill(color, 1);
    eyeOutline(*shape, eye);
    shape->graphics().endFill();
    shape->setAlpha(transparency);
    return shape;
}

BSplineSurface::Shape BSplineSurface::eyeFill(Points eyes, bool left, bool right, uint32_t color) {
    auto shape = std::make_shared<platform::Node>();
    platform::Graphics& g = shape->graphics();
    // One fill serves both eyes: each drawClosedCurve begins with its own moveTo, so the second
    // eye is a separate contour and no line joins the two. With both flags false the node holds an
    // empty fill.
    g.beginFill(color, 1);
    if (left)
        bspline.drawClosedCurve(g, pick(eyes, LL::LEFT_EYE_UPPER), pick(eyes, LL::LEFT_EYE_LOWER));
    if (right)
        bspline.drawClosedCurve(g, pick(eyes, LL::RIGHT_EYE_UPPER),
                                pick(eyes, LL::RIGHT_EYE_LOWER));
    g.endFill();
    shape->setAlpha(transparency);
    return shape;
}

BSplineSurface::Shape BSplineSurface::drawRightEye(Points eyes, uint32_t color) {
    return eyeFill(eyes, false, true, color);
}

BSplineSurface::Shape BSplineSurface::drawEyes(Points eyes, uint32_t color) {
    return eyeFill(eyes, true, true, color);
}

BSplineSurface::Shape BSplineSurface::eyeMask(Points eye, bool expanded, uint32_t color) {
    if (eye.size() < LL::EYE_SLICE_SIZE) throw std::out_of_range("an eye needs four dots");
    const QPointF left = eye[LL::EYE_CORNER_LEFT];
    const QPointF right = eye[LL::EYE_CORNER_RIGHT];
    // The disc is far larger than the eye so that it covers everything the
    // masked template can reach around it.
    const QPointF centre = (left + right) / 2;
    // Centre and radius come from the corners before any expansion, so both kinds of mask have the
    // same disc. Corners at x = 100 and 160 give a radius of 20 · 60 = 1200.
    const double radius = EYE_MASK_RADIUS_FACTOR * std::abs(left.x() - right.x());

    // A copy, since the points are read-only to this method and the corners may move. Dots after
    // the first four are dropped.
    std::vector<QPointF> outline(eye.begin(), eye.begin() + LL::EYE_SLICE_SIZE);
    if (expanded) {
        // Only x changes, so corners at 100 and 160 become 99 and 161 and the hole is 62 wide
        // instead of 60. The lid dots stay where they are.
        outline[LL::EYE_CORNER_RIGHT].rx() += EYE_MASK_EXPANSION;
        outline[LL::EYE_CORNER_LEFT].rx() -= EYE_MASK_EXPANSION;
    }

    auto shape = std::make_shared<platform::Node>();
    platform::Graphics& g = shape->graphics();
    // Disc and eye outline must share this fill; in two separate fills the eye would be painted
    // over the disc instead of cut out of it.
    g.beginFill(color, 1);
    g.drawCircle(centre.x(), centre.y(), radius);
    eyeOutline(*shape, outline);  // even-odd: the eye becomes a hole in the disc
    g.endFill();
    return shape;
}

BSplineSurface::Shape BSplineSurface::drawEyeMask(Points eye, uint32_t color) {
    return eyeMask(eye, false, color);
}

BSplineSurface::Shape BSplineSurface::drawExpansionEyeMask(Points eye, uint32_t color) {
    return eyeMask(eye, true, color);
}

BSplineSurface::Shape BSplineSurface::brow(Points eyes, bool left, uint32_t color) {
    const auto dots = left ? pick(eyes, LL::LEFT_BROW) : pick(eyes, LL::RIGHT_BROW);
    auto shape = std::make_shared<platform::Node>();
    // No fill is begun, as a brow is an open curve and filling it would close it with a straight
    // edge.
    bspline.drawBSpline(shape->graphics(), dots, color, 1);
    shape->setAlpha(transparency);
    return shape;
}

BSplineSurface::Shape BSplineSurface::drawLeftEyebrow(Points eyes, uint32_t color) {
    return brow(eyes, true, color);
}

BSplineSurface::Shape BSplineSurface::drawRightEyebrow(Points eyes, uint32_t color) {
    return brow(eyes, false, color);
}

BSplineSurface::Shape BSplineSurface::drawMouth(Points mouth, uint32_t color, double alpha) {
    // Refuses a wrong count before a node is made; the count also decides below whether there is
    // an inner contour to draw.
    if (!LL::isValidMouthCount(mouth.size()))
        throw std::invalid_argument("a mouth list holds 7 or 14 dots");
    auto shape = std::make_shared<platform::Node>();
    platform::Graphics& g = shape->graphics();
    // The opacity goes into the fill and the node's own alpha is left alone, so with the default
    // alpha of 0 the lips are present but invisible.
    g.beginFill(color, alpha);
    bspline.drawClosedCurve(g, pick(mouth, LL::MOUTH_OUTER_UPPER),
                            pick(mouth, LL::MOUTH_OUTER_LOWER));
    // The inner contour inside the outer one leaves the open mouth unfilled.
    if (LL::hasInnerMouth(mouth.size()))
        bspline.drawClosedCurve(g, pick(mouth, LL::MOUTH_INNER_UPPER),
                                pick(mouth, LL::MOUTH_INNER_LOWER));
    g.endFill();
    return shape;
}

BSplineSurface::Shape BSplineSurface::drawMouthWithColor(Points mouth, uint32_t color,
                                                         double alpha) {
    auto shape = drawMouth(mouth, color, alpha);
    // The blur is a filter on the finished node, so the outline is the same as the one drawMouth
    // makes.
    shape->setFilters({platform::BlurFilter{MOUTH_BLUR, MOUTH_BLUR, MOUTH_BLUR_PASSES}});
    return shape;
}

// ---- Dot-list forms: the dots' present positions, photo pixels. -------------

BSplineSurface::Shape BSplineSurface::drawFace(const DotList& face, uint32_t color) {
    // The positions are a snapshot, so moving a dot later does not alter the returned node. A
    // missing dot makes positionsOf return an empty list, which the point form of the face, single
    // eye, mask or mouth refuses with an exception.
    return drawFace(positionsOf(face), color);
}
BSplineSurface::Shape BSplineSurface::drawEye(const DotList& eye, uint32_t color) {
    return drawEye(positionsOf(eye), color);
}
BSplineSurface::Shape BSplineSurface::drawRightEye(const DotList& eyes, uint32_t color) {
    return drawRightEye(positionsOf(eyes), color);
}
BSplineSurface::Shape BSplineSurface::drawEyes(const DotList& eyes, uint32_t color) {
    return drawEyes(positionsOf(eyes), color);
}
BSplineSurface::Shape BSplineSurface::drawEyeMask(const DotList& eye, uint32_t color) {
    return drawEyeMask(positionsOf(eye), color);
}
BSplineSurface::Shape BSplineSurface::drawExpansionEyeMask(const DotList& eye, uint32_t color) {
    return drawExpansionEyeMask(positionsOf(eye), color);
}
BSplineSurface::Shape BSplineSurface::drawLeftEyebrow(const DotList& eyes, uint32_t color) {
    return drawLeftEyebrow(positionsOf(eyes), color);
}
BSplineSurface::Shape BSplineSurface::drawRightEyebrow(const DotList& eyes, uint32_t color) {
    return drawRightEyebrow(positionsOf(eyes), color);
}
BSplineSurface::Shape BSplineSurface::drawMouth(const DotList& mouth, uint32_t color,
                                                double alpha) {
    return drawMouth(positionsOf(mouth), color, alpha);
}
BSplineSurface::Shape BSplineSurface::drawMouthWithColor(const DotList& mouth, uint32_t color,
                                                         double alpha) {
    return drawMouthWithColor(positionsOf(mouth), color, alpha);
}
