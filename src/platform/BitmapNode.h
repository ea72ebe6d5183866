#pragma once

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QTransform>

#include "platform/Node.h"

namespace platform {

// Shows a bitmap at its natural size: pixel (u, v) covers the node-space
// square [u, u+1) × [v, v+1), the top-left corner at the node's origin.
// Its rectangle is its hit area. `smoothing` samples bilinearly when scaled.
//
// Drawn scaled or turned, the bitmap is resampled once into a copy at the
// target's resolution, which later frames reuse while the bitmap's pixels,
// the scale, the rotation and the fraction of a pixel in the position stay
// the same: a pan by whole pixels, or a redraw of part of the picture,
// costs a copy instead of a resampling (see docs/ENGINE.md, Redraw).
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
    // The bitmap resampled under `placement` (local → target pixels, its
    // translation reduced to a fraction of a pixel) over `area`, in the
    // reduced placement's pixels.
    struct Resampled {
        QImage pixels;
        QRect area;
        QTransform placement;
        qint64 bitmapKey = 0;
        bool smooth = false, antialias = false;
    };
    // Draws through the resampled copy; false when the painter's target is
    // not an image (then it is drawn directly).
    bool drawResampled(QPainter& painter, bool smooth) const;

    BitmapPtr bitmap_;
    bool smoothing_;
    mutable Resampled resampled_;
};

}  // namespace platform
