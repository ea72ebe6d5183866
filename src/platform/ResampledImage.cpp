#include "platform/ResampledImage.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

namespace platform {

bool ResampledImage::draw(QPainter& painter, const QImage& image, bool smooth) {
    const auto* target = dynamic_cast<const QImage*>(painter.device());
    if (!target || image.isNull()) return false;
    const QTransform toTarget = painter.transform();
    // Split the placement into whole target pixels and the rest: the copy is
    // resampled under the rest and shifted by the whole pixels.
    const QPoint shift(static_cast<int>(std::floor(toTarget.dx())),
                       static_cast<int>(std::floor(toTarget.dy())));
    const QTransform placement = toTarget * QTransform::fromTranslate(-shift.x(), -shift.y());
    const bool antialias = painter.testRenderHint(QPainter::Antialiasing);
    // What this frame shows (placement pixels): the image within the target and its clip.
    const QRect drawn = placement.mapRect(QRectF(image.rect())).toAlignedRect();
    QRect visible = target->rect().translated(-shift);
    if (painter.hasClipping())
        visible &= toTarget.mapRect(painter.clipBoundingRect()).toAlignedRect().translated(-shift);
    const QRect needed = drawn & visible;
    if (needed.isEmpty()) return true;

    const Drawing drawing{image.cacheKey(), placement, smooth, antialias};
    // Seen among the last two drawings: a capture at another scale drawn
    // between two frames of the display (a magnifier following the finger)
    // does not make the display's drawing look new.
    const bool repeated = drawing == previous_[0] || drawing == previous_[1];
    if (!(drawing == previous_[0])) {
        previous_[1] = previous_[0];
        previous_[0] = drawing;
    }
    Copy* copy = nullptr;
    for (Copy& c : copies_)
        if (!c.pixels.isNull() && c.drawing == drawing) copy = &c;
    if (!copy) {
        if (!repeated) {
            // Seen for the first time (a zoom step brings a new scale every
            // frame): drawn directly, as a copy made now might never be used.
            // The next frame with the same drawing makes the copy.
            return false;
        }
        copy = &copies_[0];
        for (Copy& c : copies_)
            if (c.pixels.isNull() || c.lastUse < copy->lastUse) copy = &c;
        *copy = Copy{QImage(), QRect(), drawing, 0};
    }
    copy->lastUse = ++uses_;
    if (!copy->area.contains(needed)) {
        const QRect around = target->rect().translated(-shift);
        // A small target (a magnifier's capture, which follows the finger)
        // gets no less than kLeastMargin around, or it would resample every
        // few moves.
        constexpr int kLeastMargin = 128;
        const int mx = std::max(around.width() / 8, kLeastMargin);
        const int my = std::max(around.height() / 8, kLeastMargin);
        copy->area = drawn & around.adjusted(-mx, -my, mx, my);
        copy->pixels = QImage(copy->area.size(), QImage::Format_ARGB32_Premultiplied);
        copy->pixels.fill(Qt::transparent);
        QPainter p(&copy->pixels);
        p.setRenderHint(QPainter::Antialiasing, antialias);
        p.setRenderHint(QPainter::SmoothPixmapTransform, smooth);
        p.setTransform(placement * QTransform::fromTranslate(-copy->area.x(), -copy->area.y()));
        p.drawImage(QPointF(0, 0), image);
        p.end();
    }
    painter.save();
    painter.resetTransform();
    // Drawn at whole pixels the copy needs no smoothing, and Qt's painter
    // takes its direct blend only without the smoothing hint (with it, a
    // span-by-span path handed to its thread pool).
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.drawImage(copy->area.topLeft() + shift, copy->pixels);
    painter.restore();
    return true;
}

}  // namespace platform
