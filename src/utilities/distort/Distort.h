#pragma once

#include <QPointF>
#include <QRectF>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/BitmapData.h"
#include "utilities/distort/RigidMls.h"
#include "views/bspline/LandmarkLayout.h"

namespace platform {
class Graphics;
}

// One mesh point: rest and moved position, in hair bitmap pixels.
struct MovedPoint {
    double sx = 0, sy = 0;  // rest position
    double dx = 0, dy = 0;  // moved position, set by each distortion
};

// One mesh triangle: indices of its three corners in Distort::intersections().
// Neighbouring triangles share their mesh points.
struct MovedTriangle {
    std::size_t mp0 = 0, mp1 = 0, mp2 = 0;
};

// Reshapes the hair image while the user drags its control dots: a regular
// mesh of 30 × 30 cells over the bitmap, every mesh point moved by the rigid
// moving-least-squares map of the dots' rest and current positions, and the
// image redrawn as 1800 triangles, each filled with the bitmap under the affine
// map from its rest to its moved corners.
//
// Coordinates: the hair bitmap's pixels, which are also the hair layer's own
// coordinates (the dots' x and y are read in it).
class Distort {
  public:
    static constexpr unsigned hseg = 30;
    static constexpr unsigned vseg = 30;
    static constexpr std::size_t POINT_COUNT = (hseg + 1) * (vseg + 1);
    static constexpr std::size_t TRIANGLE_COUNT = 2 * hseg * vseg;

    // Records the bitmap's size and the dots' present positions as their rest
    // positions and builds the mesh. Nothing is drawn. The bitmap and the dots
    // are shared with the hair layer; the number of dots is fixed from here on.
    Distort(platform::BitmapPtr bmd, DotList controlDot);

    // Moves every mesh point for the dots' current positions and redraws the
    // triangles into `target` (the hair layer's drawing), clearing it first.
    void distortBmd(platform::Graphics& target);

    // Moves every mesh point from its rest position for the dots' current
    // positions (read from the dots), or for the given current positions (one
    // per dot, in dot order). Nothing accumulates between calls.
    void calculateNewPoints();
    void calculateNewPoints(std::span<const QPointF> current);

    // For the redraws of a drag: moves every mesh point for the dots' current
    // positions as calculateNewPoints() does, but the drawing keeps a point
    // where it was last drawn while its moved position lies no farther than
    // `tolerance` (bitmap pixels) from there, so that far from the dragged
    // dot, where the points move by a tiny fraction of a pixel, nothing needs
    // drawing again. Returns the areas (bitmap pixels) where the drawing
    // changes: per row of mesh cells, the span of the triangles with a corner
    // that moved, where they lay before and where they lie now. Empty when
    // nothing moved that far.
    std::vector<QRectF> calculateNewPointsBeyond(double tolerance);
    // The positions the drawing uses, one per mesh point (bitmap pixels).
    const std::vector<QPointF>& drawnPoints() const { return vertices_; }

    // Clears `target` and fills every triangle, from the last to the first (so
    // that earlier triangles lie on top where they overlap), with the bitmap
    // placed by the map from the triangle's rest to its moved corners, not
    // repeated, smoothed. With an empty bitmap only the clearing happens.
    void render(platform::Graphics& target) const;

    double bmd_w() const { return bmdW_; }
    double bmd_h() const { return bmdH_; }
    std::size_t control_len() const { return mls_.size(); }
    const std::vector<QPointF>& initialPos() const { return mls_.restPositions(); }
    const std::vector<MovedPoint>& intersections() const { return intersections_; }
    const std::vector<MovedTriangle>& tris() const { return tris_; }

  private:
    void saveControlPointInitialPosition();
    void calculateIntersects();
    void calculateTriangles();
    void readCurrentPositions();
    // Whether mesh cell (i, j) has anything to draw: its part of the bitmap
    // is not wholly clear (found once per mesh, on first use).
    bool cellDrawsSomething(unsigned i, unsigned j);

    platform::BitmapPtr bmd_;
    DotList controlDot_;
    double bmdW_;
    double bmdH_;
    RigidMls mls_;
    std::vector<MovedPoint> intersections_;
    std::vector<MovedTriangle> tris_;
    // Reused on every distortion: the dots' current positions and the
    // engine's triangle arrays (moved corners, fixed drawing order, rest corners).
    std::vector<QPointF> currentPos_;
    std::vector<QPointF> vertices_;
    std::vector<int> indices_;
    std::vector<QPointF> uvs_;
    std::vector<uint8_t> cellDraws_;
    // Scratch of calculateNewPointsBeyond: which points moved, where they were drawn.
    std::vector<uint8_t> movedScratch_;
    std::vector<QPointF> beforeScratch_;
};
