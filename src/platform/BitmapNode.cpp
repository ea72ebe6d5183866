/*
 * Paints a shared bitmap at the node's origin, on top of whatever the base node paints. A scaled
 * or turned bitmap goes through the resampled copy first; if that declines, or the transform is at
 * most a translation, the painter draws the image directly. Bounds, hit test and item count each
 * combine the bitmap with the base node's own content.
 */
#include "platform/BitmapNode.h"

#include <QPainter>

#include "platform/BitmapData.h"

namespace platform {

BitmapNode::BitmapNode(BitmapPtr bitmap, bool smoothing)
    : bitmap_(std::move(bitmap)), smoothing_(smoothing) {}

void BitmapNode::setBitmap(BitmapPtr bitmap) {
    bitmap_ = std::move(bitmap);
    // The cached copy was made from the old bitmap, so it is dropped before the repaint is
    // requested.
    resampled_ = {};
    invalidate();
}

void BitmapNode::setSmoothing(bool s) {
    smoothing_ = s;
    invalidate();
}

void BitmapNode::paintContent(QPainter& painter, bool coverageOnly, bool smoothAll) const {
    Node::paintContent(painter, coverageOnly, smoothAll);
    if (!bitmap_ || bitmap_->image().isNull()) return;
    if (coverageOnly) {
        // Coverage is the full rectangle, whatever the pixels' alpha, which matches the hit area
        // in hitContent.
        painter.fillRect(QRectF(bitmap_->image().rect()), Qt::black);
        return;
    }
    const bool smooth = smoothing_ || smoothAll;
    // At whole-pixel offsets with no scaling the bitmap is a plain copy already.
    if (painter.transform().type() > QTransform::TxTranslate &&
        resampled_.draw(painter, bitmap_->image(), smooth))
        return;
    // A plain copy needs no smoothing, and Qt blends it directly only
    // without the hint.
    painter.setRenderHint(QPainter::SmoothPixmapTransform,
                          smooth && painter.transform().type() > QTransform::TxTranslate);
    painter.drawImage(QPointF(0, 0), bitmap_->image());
}

QRectF BitmapNode::contentBounds() const {
    const QRectF g = graphics().bounds();
    if (!bitmap_ || bitmap_->image().isNull()) return g;
    const QRectF b(bitmap_->image().rect());
    return g.isNull() ? b : g.united(b);
}

bool BitmapNode::hitContent(QPointF local, double pixelSize) const {
    // Transparent pixels count as hits too; the base content is asked when the point is outside
    // the bitmap.
    if (bitmap_ && QRectF(0, 0, bitmap_->width(), bitmap_->height()).contains(local)) return true;
    return Node::hitContent(local, pixelSize);
}

int BitmapNode::contentItemCount() const {
    return Node::contentItemCount() + (bitmap_ && !bitmap_->image().isNull() ? 1 : 0);
}

}  // namespace platform
