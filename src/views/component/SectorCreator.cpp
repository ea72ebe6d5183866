#include "views/component/SectorCreator.h"

#include <cmath>
#include <numbers>

#include "events/ColorEvent.h"
#include "events/SectorEvent.h"
#include "platform/Log.h"
#include "platform/PointerEvent.h"

namespace {

double radians(double degrees) {
    return degrees * std::numbers::pi / 180.0;
}

// A sweep beyond a full turn in either direction draws one full turn.
double drawnSweep(double sweep) {
    return std::abs(sweep) > 360 ? 360 : sweep;
}

bool acceptable(double value, const char* what) {
    if (std::isfinite(value)) return true;
    qCWarning(platform::lcVanelle) << "colour wheel sector: refused a" << what << "of" << value;
    return false;
}

}  // namespace

SectorCreator::SectorCreator(double x, double y, double r, double R, double angle, double start)
    : centreX_(x), centreY_(y), innerRadius_(r), outerRadius_(R), angle_(angle), start_(start) {
    listen<platform::PointerEvent>(platform::PointerEvent::CLICK,
                                   [this](platform::PointerEvent&) { onTap(); });
    redraw();
}

int SectorCreator::segmentsFor(double sweep) {
    if (!std::isfinite(sweep)) return 0;
    return static_cast<int>(std::ceil(std::abs(drawnSweep(sweep)) / 45.0));
}

void SectorCreator::setAngle(double degrees) {
    if (!acceptable(degrees, "sweep")) return;
    angle_ = degrees;
    redraw();
}

void SectorCreator::setStart(double degrees) {
    if (!acceptable(degrees, "start angle")) return;
    start_ = degrees;
    redraw();
}

void SectorCreator::setFillColor(uint32_t argb) {
    fillColor_ = argb;
    redraw();
}

void SectorCreator::redraw() {
    const double grow = enlarged_ ? kEnlargement : 1.0;
    const double r = innerRadius_ * grow, R = outerRadius_ * grow;
    const double a = drawnSweep(angle_);
    const int m = segmentsFor(a);
    const double step = m > 0 ? radians(a / m) : 0.0;
    const double theta0 = radians(start_);
    // The arcs are quadratic curves: each control point lies where the
    // tangents at the segment's ends meet, at radius / cos(step / 2).
    const auto at = [this](double d, double theta) {
        return QPointF(centreX_ + d * std::cos(theta), centreY_ + d * std::sin(theta));
    };
    platform::Graphics& g = graphics();
    g.clear();
    g.beginFill(fillColor_ & 0xFFFFFFu, 1.0);
    double theta = theta0;
    const QPointF first = at(r, theta);
    g.moveTo(first.x(), first.y());
    const QPointF out = at(R, theta);
    g.lineTo(out.x(), out.y());
    for (int i = 0; i < m; ++i) {
        theta += step;
        const QPointF c = at(R / std::cos(step / 2), theta - step / 2);
        const QPointF e = at(R, theta);
        g.curveTo(c.x(), c.y(), e.x(), e.y());
    }
    const QPointF in = at(r, theta);
    g.lineTo(in.x(), in.y());
    for (int i = 0; i < m; ++i) {
        theta -= step;
        const QPointF c = at(r / std::cos(step / 2), theta + step / 2);
        const QPointF e = at(r, theta);
        g.curveTo(c.x(), c.y(), e.x(), e.y());
    }
    const QPointF back = at(r, theta0);
    g.lineTo(back.x(), back.y());
    g.endFill();
}

void SectorCreator::onTap() {
    enlarged_ = true;
    redraw();
    // Held for the rest of the tap: a colour listener may take the wheel down.
    const std::shared_ptr<Node> wheel = parent() ? parent()->weak_from_this().lock() : nullptr;
    if (wheel) {
        SectorEvent notice(SectorEvent::SECTOR_CLICK, start_);
        wheel->dispatchEvent(notice);
    }
    ColorEvent picked(ColorEvent::COLOR_CLICK, fillColor_);
    dispatchEvent(picked);
    // Begun after this tap's own notice went out, so only the next tap on the
    // wheel is heard: another sector's, or this one's again.
    if (wheel && parent() == wheel.get())
        nextTapOnWheel_ = wheel->subscribe<SectorEvent>(
            SectorEvent::SECTOR_CLICK, [this](SectorEvent& e) { onSectorTapped(e.start()); });
}

void SectorCreator::onSectorTapped(double tappedStart) {
    // Removed from inside its own handler: the dispatcher allows it.
    nextTapOnWheel_.reset();
    if (tappedStart == start_) return;
    enlarged_ = false;
    redraw();
}
