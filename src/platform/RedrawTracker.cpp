#include "platform/RedrawTracker.h"

#include <cmath>

#include "platform/Node.h"
#include "platform/PixelEffects.h"
#include "platform/RectUnion.h"

namespace platform {

namespace {

// Anti-aliased edges and hairlines reach a little beyond the exact bounds.
constexpr int kEdge = 2;

}  // namespace

class RedrawWalk {
  public:
    std::vector<QRect> dirty;
    bool recordOnly = false;

    // Returns the device rectangle the subtree covers (margins included).
    QRect visit(Node& n, const Matrix& toDevice, int inheritedMargin, bool asMask) {
        const bool draws = asMask || (n.visible() && n.alpha() > 0);
        QRect rect;
        int margin = inheritedMargin;
        if (draws) {
            const double sx = toDevice.scaleXLength(), sy = toDevice.scaleYLength();
            for (const Filter& f : n.filters()) margin += effects::filterMargin(f, sx, sy);
            if (n.contentItemCount() > 0)
                rect =
                    coveringPixels(toDevice.mapRect(n.contentBounds()))
                        .adjusted(-margin - kEdge, -margin - kEdge, margin + kEdge, margin + kEdge);
            for (const NodePtr& c : n.children()) {
                // A mask child is not drawn, but its shape still decides what shows.
                rect |= visit(*c, c->matrix().concat(toDevice), margin, c->isMask());
            }
        }
        if (n.changed_ && !recordOnly) {
            if (n.changedWithin_) {
                // Only part of the node's own drawing changed, where it says.
                if (draws)
                    for (const QRectF& area : n.damage_)
                        add(coveringPixels(toDevice.mapRect(area))
                                .adjusted(-margin - kEdge, -margin - kEdge, margin + kEdge,
                                          margin + kEdge) &
                            (rect | n.paintedRect_));
            } else {
                add(n.paintedRect_);
                add(rect);
            }
        }
        n.changed_ = false;
        n.changedWithin_ = false;
        n.damage_.clear();
        n.paintedRect_ = rect;
        return rect;
    }

  private:
    void add(const QRect& r) {
        if (!r.isEmpty()) dirty.push_back(r);
    }
};

std::vector<QRect> RedrawTracker::collect(Node& root, const Matrix& rootToDevice) {
    RedrawWalk w;
    w.visit(root, root.matrix().concat(rootToDevice), 0, false);
    return w.dirty;
}

void RedrawTracker::settle(Node& root, const Matrix& rootToDevice) {
    RedrawWalk w;
    w.recordOnly = true;
    w.visit(root, root.matrix().concat(rootToDevice), 0, false);
}

}  // namespace platform
