#include "views/component/magnifierGlass.h"

#include <QtMath>
#include <algorithm>
#include <cmath>

#include "platform/Log.h"
#include "platform/Renderer.h"

using platform::Matrix;

namespace {
// The rims, in device pixels: a white ring and a faint dark line around it
// so that the glass reads as a lens on light and dark photos alike.
constexpr double kRimPixels = 2.5;
constexpr uint32_t kRimColor = 0xFFFFFF;
constexpr uint32_t kOuterLineColor = 0x3A2A30;
}  // namespace

magnifierGlass::magnifierGlass(std::shared_ptr<platform::Node> container, double radius,
                               unsigned multiple)
    : _container(container), _radius(radius), _multiple(std::max(1u, multiple)) {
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
    //    pixels (container units × m × k); the glass is left out of it.
    const double side = 2 * r * k;
    const QRect clip(qFloor(x * m * k - r * k), qFloor(y * m * k - r * k), std::max(1, qCeil(side)),
                     std::max(1, qCeil(side)));
    const bool wasVisible = visible();
    setVisible(false);
    snapBmd_ = platform::captureNode(*container, Matrix{m * k, 0, 0, m * k, 0, 0}, clip, true);
    setVisible(wasVisible);

    // 2. Above the finger, or below it near the top edge.
    const double offset = y < 2 * r ? 2 * r : -2 * r;
    drawGlass(x, y, offset, k);
}

void magnifierGlass::drawGlass(double x, double y, double verticalOffset, double k) {
    const double m = _multiple, r = _radius;
    centre_ = QPointF(x, y + verticalOffset);
    auto& g = graphics();
    g.clear();
    if (!snapBmd_) return;
    // Capture pixel (u, v) shows container point ((u + x0) / (m k), (v + y0) / (m k)),
    // x0 the clip's left edge; that point belongs m times farther from the
    // pointer than it is, around the glass centre.
    const double x0 = std::floor(x * m * k - r * k), y0 = std::floor(y * m * k - r * k);
    const Matrix place{
        1 / k, 0, 0, 1 / k, centre_.x() + (x0 / k) - x * m, centre_.y() + (y0 / k) - y * m};
    g.beginBitmapFill(snapBmd_, place, false, true);
    g.drawCircle(centre_.x(), centre_.y(), r);
    g.endFill();
    g.lineStyle(kRimPixels / k, kRimColor, 0.95);
    g.drawCircle(centre_.x(), centre_.y(), r);
    g.hairlineStyle(kOuterLineColor, 0.45);
    g.drawCircle(centre_.x(), centre_.y(), r + kRimPixels / (2 * k));
}
