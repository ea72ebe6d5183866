/*
 * Fits an eye template onto three of an eye's four landmark dots. landmarks picks those dots in
 * photo pixels or yields nothing, and place passes them with the template's anchors to
 * transformObj. For a mirrored eye the anchors are flipped first.
 */
#include "views/EyeTemplatePlacement.h"

#include "platform/Log.h"
#include "platform/Node.h"
#include "utilities/transform/TransformBasis.h"
#include "views/bspline/CirclePoint.h"

namespace EyeTemplatePlacement {

std::optional<TriPoints> landmarks(const DotList& eyeDot, std::size_t first, std::size_t second,
                                   std::size_t third, const char* who) {
    const std::vector<QPointF> at = positionsOf(eyeDot);
    if (at.size() < LandmarkLayout::EYE_SLICE_SIZE) {
        qCWarning(platform::lcVanelle) << who << "has no four eye dots to fit to; it stays hidden";
        return std::nullopt;
    }
    return TriPoints{at[first], at[second], at[third]};
}

void place(platform::Node& node, const TriPoints& anchors, const TriPoints& landmarks,
           bool mirror) {
    if (!mirror) {
        TransformBasis::transformObj(node, anchors, landmarks, false);
        return;
    }
    // The same width for the anchors as transformObj takes for the mirror, so
    // the placement does not depend on it.
    const double w = node.width();
    const auto flip = [w](QPointF p) { return QPointF(w - p.x(), p.y()); };
    // With a width of 100, anchors at x 20 and 70 flip to 80 and 30. p1 and p2 also swap, so the
    // new p1 is at 30.
    const TriPoints mirrored{flip(anchors.p2), flip(anchors.p1), flip(anchors.p3)};
    TransformBasis::transformObj(node, mirrored, landmarks, true);
}

}  // namespace EyeTemplatePlacement
