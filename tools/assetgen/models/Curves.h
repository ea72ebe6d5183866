#pragma once

#include <vector>

#include "Vec.h"

// Smooth curves through landmark points and distance fields of closed shapes,
// all in photo pixels.
namespace assetgen::models {

using Polyline = std::vector<V2>;

// A centripetal Catmull-Rom curve through `points` in order, `perSegment`
// samples per span. Open curves pass exactly through the first and last point.
Polyline catmullRom(const std::vector<V2>& points, int perSegment, bool closed);

// Joins chains end to end (drops a repeated joint point).
Polyline join(const std::vector<Polyline>& chains);

Polyline reversed(Polyline line);

// Distance from p to the polyline (open).
float distanceToPolyline(V2 p, const Polyline& line);

// Even-odd inside test for a closed polygon.
bool insidePolygon(V2 p, const Polyline& polygon);

// Signed distance (negative inside) of a closed polygon, sampled on the photo's
// pixel centres within the polygon's bounds plus `margin`; elsewhere it reads
// `margin` (outside).
class PolygonField {
  public:
    PolygonField() = default;
    PolygonField(const Polyline& polygon, int width, int height, int margin);
    float at(int x, int y) const;
    bool empty() const { return values_.empty(); }

  private:
    int x0_ = 0, y0_ = 0, w_ = 0, h_ = 0;
    float outside_ = 0;
    std::vector<float> values_;
};

}  // namespace assetgen::models
