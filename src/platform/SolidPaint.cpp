/*
 * Paints solid fills and hairlines straight into the pixels of the image behind a painter.
 * fillWithCoverage checks that the painter's state suits this route, takes the clip from
 * targetClip and hands the path to the coverage rasteriser; hairlineWithCoverage turns its path
 * into a filled outline and goes through the same checks.
 */
#include "platform/SolidPaint.h"

#include <QImage>
#include <QPainter>
#include <QPainterPathStroker>

namespace platform {

QRect targetClip(const QPainter& painter, const QImage& target) {
    if (!painter.hasClipping()) return target.rect();
    // QRect's corners are inclusive, hence the − 1 below: a clip from 10 to 20 covers pixels 10 to
    // 19.
    const QRectF r = painter.combinedTransform().map(painter.clipPath()).boundingRect();
    // The corners come back through node space off by rounding only.
    return QRect(QPoint(qRound(r.left()), qRound(r.top())),
                 QPoint(qRound(r.right()) - 1, qRound(r.bottom()) - 1)) &
           target.rect();
}

bool fillWithCoverage(QPainter& painter, const QPainterPath& area, Qt::FillRule rule,
                      const QColor& color, raster::Winding winding) {
    auto* target = dynamic_cast<QImage*>(painter.device());
    if (!target || target->format() != QImage::Format_ARGB32_Premultiplied ||
        target->devicePixelRatio() != 1.0 ||
        painter.compositionMode() != QPainter::CompositionMode_SourceOver ||
        !painter.testRenderHint(QPainter::Antialiasing))
        return false;
    const QRect clip = targetClip(painter, *target);
    // Nothing visible counts as done, so the caller does not draw again with Qt.
    if (clip.isEmpty()) return true;
    const raster::PixelRows pixels{reinterpret_cast<uint32_t*>(target->bits()),
                                   target->bytesPerLine() / 4, target->width(), target->height()};
    return raster::fillPathCoverage(pixels, clip, area, painter.combinedTransform(), rule,
                                    raster::solidBrushColor(color, painter.opacity()), winding);
}

bool hairlineWithCoverage(QPainter& painter, const QPainterPath& path, const QColor& color) {
    const QTransform t = painter.transform();
    if (!t.isAffine()) return false;
    // With the shift left out, the mapped path already has its final scale, so a width of 1.0
    // stays one pixel even under a scale of 3.
    const QTransform linear(t.m11(), t.m12(), t.m21(), t.m22(), 0, 0);
    QPainterPathStroker stroker;
    stroker.setWidth(1.0);
    stroker.setCapStyle(Qt::RoundCap);
    stroker.setJoinStyle(Qt::RoundJoin);
    const QPainterPath outline = stroker.createStroke(linear.map(path));
    painter.save();
    painter.setTransform(QTransform::fromTranslate(t.dx(), t.dy()));
    const bool done =
        fillWithCoverage(painter, outline, Qt::WindingFill, color, raster::Winding::StrokerOutline);
    painter.restore();
    return done;
}

}  // namespace platform
