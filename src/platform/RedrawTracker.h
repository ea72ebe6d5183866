#pragma once

#include <QRect>
#include <vector>

#include "platform/Matrix.h"

namespace platform {

class Node;

// Engine-internal: finds what must be repainted. Every node remembers the
// device rectangle its subtree covered in the last frame; a node changed
// since then contributes that old rectangle and its new one. The rectangles
// include the reach of the node's and its ancestors' filters, and masks count
// where their shape lies, so that a changed mask repaints what it uncovers.
class RedrawTracker {
  public:
    // Walks the tree shown with `rootToDevice`, returns the changed area
    // (device pixels) as the rectangles that make it up, in the order of the
    // tree (they may overlap), and records the new rectangles.
    static std::vector<QRect> collect(Node& root, const Matrix& rootToDevice);
    // Records the rectangles as they are now, with no area changed (after a
    // full repaint).
    static void settle(Node& root, const Matrix& rootToDevice);
};

}  // namespace platform
