/*
 * Draws a draggable dot and switches it between two looks: a press or a call to grab() adds the
 * cross and starts the drag, and the end of the drag restores the plain disc. Two helpers convert
 * between dot lists and plain points.
 */
#include "views/bspline/CirclePoint.h"

#include <cmath>

#include "platform/PointerEvent.h"

using platform::PointerEvent;

// The mask keeps the low 24 bits, so 0xFF006699 is stored as 0x006699.
CirclePoint::CirclePoint(double x, double y, double radius, uint32_t color)
    : radius_(radius), color_(color & 0xFFFFFFu) {
    setPosition(x, y);
    drawRestLook();
    addEventListener(PointerEvent::PRESS, [this](platform::Event& e) { onPress(e); });
    // However the drag ends (released anywhere, called off), the cross goes.
    addEventListener(PointerEvent::DRAG_END, [this](platform::Event&) { drawRestLook(); });
}

void CirclePoint::setRadius(double r) {
    radius_ = r;
    drawRestLook();
}

void CirclePoint::drawRestLook() {
    auto& g = graphics();
    g.clear();
    // Invisible outer disc: nothing shows, but a press within 2 × radius catches the dot.
    g.beginFill(color_, 0.0);
    // Drawn before the hairline is set, so this disc gets no outline. A radius of 20 catches
    // presses up to 40 away.
    g.drawCircle(0, 0, 2 * radius_);
    g.endFill();
    g.hairlineStyle(color_, 1.0);
    g.beginFill(color_, 0.2);
    g.drawCircle(0, 0, radius_);
    g.endFill();
}

void CirclePoint::drawDragLook() {
    // Redrawing the rest look clears the shape first, so repeated grabs do not pile up crosses.
    drawRestLook();
    auto& g = graphics();
    g.hairlineStyle(color_, 1.0);
    g.moveTo(-radius_, 0);
    g.lineTo(radius_, 0);
    g.moveTo(0, -radius_);
    g.lineTo(0, radius_);
}

void CirclePoint::onPress(platform::Event& e) {
    if (e.target() != this) return;  // presses on the dot itself only
    grab();
}

void CirclePoint::grab() {
    drawDragLook();
    startDrag();
}

std::vector<QPointF> positionsOf(const DotList& dots) {
    std::vector<QPointF> points;
    points.reserve(dots.size());
    for (const auto& dot : dots) {
        // Skipping the missing dot instead would shift the index of each later one, and landmark
        // lists are read by index.
        if (!dot) return {};
        points.emplace_back(dot->x(), dot->y());
    }
    return points;
}

DotList dotsAt(const QList<QPointF>& points) {
    DotList dots;
    dots.reserve(static_cast<std::size_t>(points.size()));
    for (const QPointF& p : points) dots.push_back(std::make_shared<CirclePoint>(p.x(), p.y()));
    return dots;
}
