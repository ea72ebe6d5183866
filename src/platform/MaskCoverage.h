#pragma once

#include <QImage>
#include <QRect>
#include <cstdint>
#include <functional>

#include "platform/Matrix.h"

namespace platform {

// Engine-internal: a masked node's last mask coverage (an alpha image over a
// device rectangle), kept while the mask's subtree, its placement on the
// device and the rectangle stay the same, so that a frame redrawing the
// masked node for another reason (its content changed, a partial redraw over
// it) does not draw the mask's shape again.
class MaskCoverage {
  public:
    // The coverage over `rect` (device pixels) of the mask whose subtree is
    // at `revision` and whose local space maps to the device by `toDevice`;
    // made by `draw` when what is kept does not match.
    const QImage& over(const QRect& rect, const Matrix& toDevice, uint64_t revision, bool antialias,
                       const std::function<QImage()>& draw) {
        if (coverage_.isNull() || rect != rect_ || !(toDevice == toDevice_) ||
            revision != revision_ || antialias != antialias_) {
            coverage_ = draw();
            rect_ = rect;
            toDevice_ = toDevice;
            revision_ = revision;
            antialias_ = antialias;
        }
        return coverage_;
    }

  private:
    QImage coverage_;
    QRect rect_;
    Matrix toDevice_;
    uint64_t revision_ = 0;
    bool antialias_ = true;
};

}  // namespace platform
