#pragma once

#include <QList>
#include <QPointF>
#include <cstdint>
#include <vector>

#include "platform/Node.h"
#include "views/bspline/LandmarkLayout.h"

// A landmark or control point: a position (x, y in the parent's space; for
// landmarks, photo pixels) that is also a small node the user drags with one
// finger. It draws a translucent disc with a hairline outline, and while
// dragged a cross through its centre; the drag lasts as long as the press.
// An invisible disc of twice the radius around it widens the area where a
// press catches it.
class CirclePoint : public platform::Node {
  public:
    static constexpr double DEFAULT_RADIUS = 20;
    static constexpr uint32_t DEFAULT_COLOR = 0x006699;

    explicit CirclePoint(double x = 0, double y = 0, double radius = DEFAULT_RADIUS,
                         uint32_t color = DEFAULT_COLOR);

    // Radius of the visible disc, in the parent's units. Setting it redraws
    // the rest look at once, also while the dot is dragged (the drag goes on).
    double radius() const { return radius_; }
    void setRadius(double r);
    uint32_t color() const { return color_; }
    // Starts dragging the dot with the pointer (as a press on it does) and
    // shows the drag look until the drag ends.
    void grab();

  private:
    void drawRestLook();
    void drawDragLook();
    void onPress(platform::Event& e);

    double radius_;
    uint32_t color_;
};

// The present positions of the dots, in their parent's space (photo pixels
// for landmarks); none at all when a dot of the list is missing.
std::vector<QPointF> positionsOf(const DotList& dots);

// New dots at the points (in their parent's space; photo pixels for landmarks).
DotList dotsAt(const QList<QPointF>& points);
