#pragma once

#include <QPointF>
#include <optional>

#include "utilities/transform/TriPoints.h"
#include "views/bspline/LandmarkLayout.h"

namespace platform {
class Node;
}

// Where the eye layers put their templates. A template is drawn for the eye
// on the left of the picture; its three anchors (template pixels) go onto
// three landmarks of one eye (photo pixels, the layers' own space).
namespace EyeTemplatePlacement {

// The positions of dots `first`, `second` and `third` of a four-dot eye list
// (corner, corner, upper lid, lower lid), photo pixels; none, with a warning
// naming `who`, when the list is too short or has a missing dot.
std::optional<TriPoints> landmarks(const DotList& eyeDot, std::size_t first, std::size_t second,
                                   std::size_t third, const char* who);

// Places `node` (a child of a layer that lies in photo pixels) so that the
// template anchors land on the landmarks. Mirrored (the eye on the right of
// the picture), the template is first turned left to right about the node's
// present width and the anchors with it, so that the template's inner corner
// (a2) lands on the first landmark, which for that eye is its inner corner,
// and its outer corner (a1) on the second.
void place(platform::Node& node, const TriPoints& anchors, const TriPoints& landmarks, bool mirror);

}  // namespace EyeTemplatePlacement
