#pragma once

#include "platform/Node.h"
#include "platform/ResampledImage.h"

namespace platform {

// Shows a bitmap at its natural size: pixel (u, v) covers the node-space
// square [u, u+1) × [v, v+1), the top-left corner at the node's origin.
// Its rectangle is its hit area. `smoothing` samples bilinearly when scaled.
//
// Drawn scaled or turned, the bitmap is resampled once at the target's
// resolution and later frames reuse that copy (ResampledImage.h).
class BitmapNode : public Node {
  public:
    explicit BitmapNode(BitmapPtr bitmap = nullptr, bool smoothing = true);

    const BitmapPtr& bitmap() const { return bitmap_; }
    void setBitmap(BitmapPtr bitmap);
    bool smoothing() const { return smoothing_; }
    void setSmoothing(bool s);

    void paintContent(QPainter& painter, bool coverageOnly, bool smoothAll) const override;
    QRectF contentBounds() const override;
    bool hitContent(QPointF local, double pixelSize) const override;
    int contentItemCount() const override;

  private:
    BitmapPtr bitmap_;
    bool smoothing_;
    mutable ResampledImage resampled_;
};

}  // namespace platform
