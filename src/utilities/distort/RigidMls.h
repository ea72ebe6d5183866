#pragma once

#include <QPointF>
#include <cstddef>
#include <span>
#include <vector>

// Rigid moving-least-squares deformation of the plane, driven by control
// points that moved from rest positions p₁ … p_N to current positions
// q₁ … q_N. A point v goes to q* + R·(v − p*), with p*, q* the centroids
// weighted by 1 / |pₖ − v|^(2α) (α = 2) and R the rotation that best fits the
// weighted, centred rest points onto the current ones. Near a control point
// the plane follows it; the map never scales or shears locally.
//
// All positions share one space (for the hair mesh: hair bitmap pixels).
// The per-point scratch lists are allocated once, at construction.
class RigidMls {
  public:
    static constexpr double ALPHA = 2;

    explicit RigidMls(std::vector<QPointF> restPositions);

    std::size_t size() const { return initialPos_.size(); }
    const std::vector<QPointF>& restPositions() const { return initialPos_; }

    // The moved position of `v` for the control points' current positions,
    // which must be as many as the rest positions (std::invalid_argument
    // otherwise). Always finite for finite input:
    // - v on a control point's rest position goes to that point's current
    //   position (the limit of the infinite weight there);
    // - when no rotation is defined (fewer than two control points, or all of
    //   them dragged onto one spot) v moves by the offset of the centroids;
    // - without control points v stays where it is.
    QPointF deform(QPointF v, std::span<const QPointF> current);

  private:
    std::vector<QPointF> initialPos_;
    std::vector<double> weights, newp_x, newp_y, newq_x, newq_y;
};
