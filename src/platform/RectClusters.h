#pragma once

#include <QRect>
#include <QRegion>
#include <vector>

namespace platform {

// The rectangles a repaint draws one by one for a changed region (device
// pixels): the region's own rectangles, merged pair by pair where merging
// adds the least area, until at most `maxCount` remain and no merge would
// add less than `freeArea` pixels (drawing a rectangle on its own has a cost
// of its own: every node that reaches it is walked and its paths prepared
// again). The result covers the region; rectangles may overlap.
std::vector<QRect> clusterRects(const QRegion& region, int maxCount, long long freeArea);

}  // namespace platform
