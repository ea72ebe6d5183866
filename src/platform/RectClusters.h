#pragma once

#include <QRect>
#include <vector>

namespace platform {

// The rectangles a repaint draws one by one for the changed rectangles
// (device pixels, in any order, overlapping or not): each joins the drawn
// rectangle whose growth it adds the least area to, as long as that is less
// than `freeArea` pixels (drawing a rectangle on its own has a cost of its
// own: every node that reaches it is walked and its paths prepared again),
// and when more than `maxCount` would be drawn the two whose merging adds the
// least area are merged. The result covers every changed rectangle; drawn
// rectangles may overlap. Linear in the number of changed rectangles.
std::vector<QRect> clusterRects(const std::vector<QRect>& changed, int maxCount,
                                long long freeArea);

}  // namespace platform
