/*
 * Builds smooth polylines from landmark points and measures distances to them. Curves are sampled
 * span by span, and chains can be reversed and joined into an outline. Such an outline can be
 * tested point by point, or turned once into a grid of signed distances that is then read by
 * pixel. The grid combines the same segment distance and even-odd crossing rule as the
 * single-point functions.
 */
#include "Curves.h"

#include <cmath>
#include <limits>

namespace assetgen::models {

namespace {

// Evaluates the span from p1 (t = 0) to p2 (t = 1) by repeated linear blends over the knots; p0
// and p3 only shape the tangents.
V2 catmullPoint(V2 p0, V2 p1, V2 p2, V2 p3, float t) {
    // Centripetal parametrisation avoids cusps and overshoot at uneven spacing.
    auto knot = [](float ti, V2 a, V2 b) {
        // Knots advance by the square root of the distance, so points 4 pixels apart are 2 apart
        // in knots. The floor keeps coincident points from giving equal knots and a division by
        // zero below.
        return ti + std::sqrt(std::max((b - a).length(), 1e-3f));
    };
    const float t0 = 0, t1 = knot(t0, p0, p1), t2 = knot(t1, p1, p2), t3 = knot(t2, p2, p3);
    const float u = t1 + (t2 - t1) * t;
    const V2 a1 = p0 * ((t1 - u) / (t1 - t0)) + p1 * ((u - t0) / (t1 - t0));
    const V2 a2 = p1 * ((t2 - u) / (t2 - t1)) + p2 * ((u - t1) / (t2 - t1));
    const V2 a3 = p2 * ((t3 - u) / (t3 - t2)) + p3 * ((u - t2) / (t3 - t2));
    const V2 b1 = a1 * ((t2 - u) / (t2 - t0)) + a2 * ((u - t0) / (t2 - t0));
    const V2 b2 = a2 * ((t3 - u) / (t3 - t1)) + a3 * ((u - t1) / (t3 - t1));
    return b1 * ((t2 - u) / (t2 - t1)) + b2 * ((u - t1) / (t2 - t1));
}

}  // namespace

Polyline catmullRom(const std::vector<V2>& points, int perSegment, bool closed) {
    Polyline out;
    const int n = static_cast<int>(points.size());
    if (n < 2) return points;
    // Supplies the neighbours that the end spans lack. A closed curve wraps, so -1 of 4 points is
    // point 3; an open one mirrors the second point through the end, so 10, 20 is preceded by 0.
    auto at = [&](int i) -> V2 {
        if (closed) return points[static_cast<std::size_t>(((i % n) + n) % n)];
        if (i < 0) return points[0] * 2 - points[1];
        if (i >= n)
            return points[static_cast<std::size_t>(n - 1)] * 2 -
                   points[static_cast<std::size_t>(n - 2)];
        return points[static_cast<std::size_t>(i)];
    };
    const int spans = closed ? n : n - 1;
    for (int s = 0; s < spans; ++s) {
        for (int k = 0; k < perSegment; ++k) {
            out.push_back(catmullPoint(at(s - 1), at(s), at(s + 1), at(s + 2),
                                       static_cast<float>(k) / static_cast<float>(perSegment)));
        }
    }
    // Spans stop short of their end point, which the next span supplies, so an open curve needs
    // its last point added. Five points at 8 samples give 33 points open and 40 closed, where the
    // first is not repeated.
    if (!closed) out.push_back(points.back());
    return out;
}

Polyline join(const std::vector<Polyline>& chains) {
    Polyline out;
    for (const auto& c : chains) {
        for (const V2& p : c) {
            // Compares with the last point kept, so close repeats inside a chain go too, but an
            // outline's last point may still equal its first.
            if (!out.empty() && (out.back() - p).length() < 1e-3f) continue;
            out.push_back(p);
        }
    }
    return out;
}

Polyline reversed(Polyline line) {
    std::reverse(line.begin(), line.end());
    return line;
}

namespace {
// Stays squared so that callers take one root after finding the minimum. A segment of zero length
// counts as its point a.
float segmentDistance2(V2 p, V2 a, V2 b) {
    const V2 ab = b - a;
    const float len2 = ab.dot(ab);
    const float t = len2 > 0 ? std::clamp((p - a).dot(ab) / len2, 0.0f, 1.0f) : 0.0f;
    const V2 d = p - (a + ab * t);
    return d.dot(d);
}
}  // namespace

float distanceToPolyline(V2 p, const Polyline& line) {
    float best = std::numeric_limits<float>::max();
    for (std::size_t i = 0; i + 1 < line.size(); ++i)
        best = std::min(best, segmentDistance2(p, line[i], line[i + 1]));
    return std::sqrt(best);
}

bool insidePolygon(V2 p, const Polyline& polygon) {
    bool inside = false;
    const std::size_t n = polygon.size();
    for (std::size_t i = 0, j = n - 1; i < n; j = i++) {
        const V2 a = polygon[i], b = polygon[j];
        // The uneven comparison counts a vertex level with p once and skips horizontal edges, so
        // the division never meets a zero height.
        if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x)
            inside = !inside;
    }
    return inside;
}

// Visits every edge for each pixel in the box, so the cost is box area times edge count. With
// fewer than three points, or a box wholly off the photo, the field stays empty and reads `margin`
// everywhere.
PolygonField::PolygonField(const Polyline& polygon, int width, int height, int margin)
    : outside_(static_cast<float>(margin)) {
    if (polygon.size() < 3) return;
    float minX = polygon[0].x, maxX = minX, minY = polygon[0].y, maxY = minY;
    for (const V2& p : polygon) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    x0_ = std::max(0, static_cast<int>(std::floor(minX)) - margin);
    y0_ = std::max(0, static_cast<int>(std::floor(minY)) - margin);
    const int x1 = std::min(width - 1, static_cast<int>(std::ceil(maxX)) + margin);
    const int y1 = std::min(height - 1, static_cast<int>(std::ceil(maxY)) + margin);
    if (x1 < x0_ || y1 < y0_) return;
    w_ = x1 - x0_ + 1;
    h_ = y1 - y0_ + 1;
    values_.assign(static_cast<std::size_t>(w_) * static_cast<std::size_t>(h_), outside_);
    const std::size_t n = polygon.size();
    for (int y = 0; y < h_; ++y) {
        for (int x = 0; x < w_; ++x) {
            const V2 p{static_cast<float>(x + x0_) + 0.5f, static_cast<float>(y + y0_) + 0.5f};
            float best = std::numeric_limits<float>::max();
            bool inside = false;
            for (std::size_t i = 0, j = n - 1; i < n; j = i++) {
                const V2 a = polygon[i], b = polygon[j];
                best = std::min(best, segmentDistance2(p, a, b));
                if ((a.y > p.y) != (b.y > p.y) &&
                    p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x)
                    inside = !inside;
            }
            // Capping at the margin lets the grid meet the constant outside without a step. It
            // also caps the depth: with margin 8, a point 20 pixels inside reads -8.
            const float d = std::min(std::sqrt(best), outside_);
            values_[static_cast<std::size_t>(y) * static_cast<std::size_t>(w_) +
                    static_cast<std::size_t>(x)] = inside ? -d : d;
        }
    }
}

float PolygonField::at(int x, int y) const {
    // Takes photo coordinates, not grid ones; an empty field has zero width and height, so this
    // test catches every read.
    if (x < x0_ || y < y0_ || x >= x0_ + w_ || y >= y0_ + h_) return outside_;
    return values_[static_cast<std::size_t>(y - y0_) * static_cast<std::size_t>(w_) +
                   static_cast<std::size_t>(x - x0_)];
}

}  // namespace assetgen::models
