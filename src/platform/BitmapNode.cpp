#include "platform/BitmapNode.h"

#include <QPainter>
#include <cmath>

#include "platform/BitmapData.h"

namespace platform {

BitmapNode::BitmapNode(BitmapPtr bitmap, bool smoothing)
    : bitmap_(std::move(bitmap)), smoothing_(smoothing) {}

void BitmapNode::setBitmap(BitmapPtr bitmap) {
    bitmap_ = std::move(bitmap);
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
        painter.fillRect(QRectF(bitmap_->image().rect()), Qt::black);
        return;
    }
    const bool smooth = smoothing_ || smoothAll;
    // At whole-pixel offsets with no scaling the bitmap is a plain copy already.
    if (painter.transform().type() > QTransform::TxTranslate && drawResampled(painter, smooth))
        return;
    painter.setRenderHint(QPainter::SmoothPixmapTransform, smooth);
    painter.drawImage(QPointF(0, 0), bitmap_->image());
}

bool BitmapNode::drawResampled(QPainter& painter, bool smooth) const {
    const auto* target = dynamic_cast<const QImage*>(painter.device());
    if (!target) return false;
    const QImage& image = bitmap_->image();
    const QTransform toTarget = painter.transform();
    // Split the placement into whole target pixels and the rest: the copy is
    // resampled under the rest and shifted by the whole pixels.
    const QPoint shift(static_cast<int>(std::floor(toTarget.dx())),
                       static_cast<int>(std::floor(toTarget.dy())));
    const QTransform placement = toTarget * QTransform::fromTranslate(-shift.x(), -shift.y());
    const bool antialias = painter.testRenderHint(QPainter::Antialiasing);
    // What this frame shows (placement pixels): the bitmap within the target and its clip.
    const QRect drawn = placement.mapRect(QRectF(image.rect())).toAlignedRect();
    QRect visible = target->rect().translated(-shift);
    if (painter.hasClipping())
        visible &= toTarget.mapRect(painter.clipBoundingRect()).toAlignedRect().translated(-shift);
    const QRect needed = drawn & visible;
    if (needed.isEmpty()) return true;

    Resampled& r = resampled_;
    // QImage's cache key changes whenever its pixels are written.
    if (r.bitmapKey != image.cacheKey() || r.placement != placement || r.smooth != smooth ||
        r.antialias != antialias || !r.area.contains(needed)) {
        // Resampled over the whole target and a margin around it, so that the
        // next steps of a pan still find their pixels, but never beyond the
        // bitmap: memory stays within a little more than one target.
        const QRect around = target->rect().translated(-shift);
        const int mx = around.width() / 8, my = around.height() / 8;
        r.area = drawn & around.adjusted(-mx, -my, mx, my);
        r.pixels = QImage(r.area.size(), QImage::Format_ARGB32_Premultiplied);
        r.pixels.fill(Qt::transparent);
        QPainter p(&r.pixels);
        p.setRenderHint(QPainter::Antialiasing, antialias);
        p.setRenderHint(QPainter::SmoothPixmapTransform, smooth);
        p.setTransform(placement * QTransform::fromTranslate(-r.area.x(), -r.area.y()));
        p.drawImage(QPointF(0, 0), image);
        p.end();
        r.placement = placement;
        r.bitmapKey = image.cacheKey();
        r.smooth = smooth;
        r.antialias = antialias;
    }
    // The copy holds the bitmap's pixels already weighted by their edge
    // coverage: drawn source-over at whole pixels it gives what drawing the
    // bitmap itself would.
    painter.save();
    painter.resetTransform();
    painter.drawImage(r.area.topLeft() + shift, r.pixels);
    painter.restore();
    return true;
}

QRectF BitmapNode::contentBounds() const {
    const QRectF g = graphics().bounds();
    if (!bitmap_ || bitmap_->image().isNull()) return g;
    const QRectF b(bitmap_->image().rect());
    return g.isNull() ? b : g.united(b);
}

bool BitmapNode::hitContent(QPointF local, double pixelSize) const {
    if (bitmap_ && QRectF(0, 0, bitmap_->width(), bitmap_->height()).contains(local)) return true;
    return Node::hitContent(local, pixelSize);
}

int BitmapNode::contentItemCount() const {
    return Node::contentItemCount() + (bitmap_ && !bitmap_->image().isNull() ? 1 : 0);
}

}  // namespace platform
