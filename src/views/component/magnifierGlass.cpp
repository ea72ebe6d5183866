#include "views/component/magnifierGlass.h"

#include <QtMath>
#include <algorithm>
#include <cmath>

#include "platform/Log.h"
#include "platform/Renderer.h"
#include "views/component/GlassPicture.h"

using platform::Matrix;

magnifierGlass::magnifierGlass(std::shared_ptr<platform::Node> container, double radius,
                               unsigned multiple)
    : _container(container),
      _radius(radius),
      _multiple(std::max(1u, multiple)),
      picture_(std::make_shared<platform::BitmapNode>(nullptr, false)) {
    addChild(picture_);
    picture_->setVisible(false);
    // The glass only shows; presses go through it to the dots and the photo.
    setMouseEnabled(false);
    setMouseChildren(false);
}

void magnifierGlass::setContainer(std::shared_ptr<platform::Node> container) {
    _container = container;
}

void magnifierGlass::setRadius(double radius) {
    if (!(radius > 0) || !std::isfinite(radius)) {
        qCWarning(platform::lcVanelle) << "magnifier radius refused:" << radius;
        return;
    }
    _radius = radius;
}

void magnifierGlass::setMagnification(unsigned multiple) {
    _multiple = std::max(1u, multiple);
}

Matrix magnifierGlass::snapMat() const {
    return Matrix{double(_multiple), 0, 0, double(_multiple), 0, 0};
}

double magnifierGlass::pixelsPerContainerUnit() const {
    // The glass's own scale on the display: the container's zoom. Captured at
    // that resolution, the glass shows the outline and the dots as sharp as
    // the screen does; off the display it captures at one pixel per unit.
    const Matrix g = globalMatrix();
    const double k = std::sqrt(std::abs(g.a * g.d - g.b * g.c));
    return std::isfinite(k) && k > 0 ? k : 1.0;
}

void magnifierGlass::moveGlass(double x, double y) {
    auto container = _container.lock();
    if (!container || !std::isfinite(x) || !std::isfinite(y)) return;
    const double m = _multiple, r = _radius;
    const double k = pixelsPerContainerUnit();

    // 1. Capture only the square around the magnified pointer, in capture
    //    pixels (container units × m × k, one screen pixel each on the
    //    display), with room for the rim around it; the glass is left out.
    const int pad = GlassPicture::MARGIN;
    const QPoint origin(qFloor(x * m * k - r * k) - pad, qFloor(y * m * k - r * k) - pad);
    const int side = std::max(1, qCeil(2 * r * k)) + 2 * pad;
    const bool wasVisible = visible();
    setVisible(false);
    snapBmd_ = platform::captureNode(*container, Matrix{m * k, 0, 0, m * k, 0, 0},
                                     QRect(origin, QSize(side, side)), true);
    setVisible(wasVisible);

    // 2. Above the finger, or below it near the top edge.
    centre_ = QPointF(x, y < 2 * r ? y + 2 * r : y - 2 * r);

    // 3. Capture pixel (u, v) shows container point (u + origin) / (m k);
    //    that point belongs m times farther from the pointer than it is,
    //    around the glass centre: pixel (u, v) lies at centre + (u + origin) / k − m × pointer.
    QPointF topLeft = centre_ + QPointF(origin) / k - QPointF(x, y) * m;
    // On the display a capture pixel is a screen pixel: moved by under half
    // a pixel onto the screen's grid, the picture is copied as it is, never
    // resampled, and gives the same pixels whether the screen redraws the
    // whole glass or only part of it.
    const Matrix toStage = globalMatrix();
    if (toStage.b == 0 && toStage.c == 0 && toStage.a > 0 && toStage.d > 0) {
        const QPointF device(toStage.a * topLeft.x() + toStage.tx,
                             toStage.d * topLeft.y() + toStage.ty);
        const QPointF shift((std::round(device.x()) - device.x()) / toStage.a,
                            (std::round(device.y()) - device.y()) / toStage.d);
        topLeft += shift;
        centre_ += shift;
    }
    if (!snapBmd_) {
        picture_->setVisible(false);
        return;
    }
    // The glass centre in the capture's pixels.
    const QPointF pictureCentre = (centre_ - topLeft) * k;
    // Two pictures take turns: the one shown before last is free again and
    // is written over, so a move allocates no new picture.
    QImage& picture = pictures_[nextPicture_];
    nextPicture_ = 1 - nextPicture_;
    picture = GlassPicture::compose(snapBmd_->image(), pictureCentre, r * k, std::move(picture));
    picture_->setBitmap(std::make_shared<platform::BitmapData>(picture));
    picture_->setMatrix(Matrix{1 / k, 0, 0, 1 / k, topLeft.x(), topLeft.y()});
    picture_->setVisible(true);
}
