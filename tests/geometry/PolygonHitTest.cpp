// Point-in-polygon test and the segment geometry under it.
#include <gtest/gtest.h>

#include <QPointF>
#include <cmath>
#include <optional>
#include <random>
#include <vector>

#include "utilities/triangulate/EarCutting.h"
#include "utilities/triangulate/Edge.h"

namespace {

struct HitCase {
    QPointF point;
    bool inside;
    const char* why;
};

// EXPECT_EQ does not stop the loop, so one run reports every wrong point of the table.
void expectHits(const std::vector<QPointF>& polygon, const std::vector<HitCase>& cases) {
    for (const HitCase& c : cases) {
        EXPECT_EQ(EarCutting::isInPolygon(polygon, c.point), c.inside)
            << c.why << " (" << c.point.x() << ", " << c.point.y() << ")";
    }
}

TEST(PolygonHit, Square) {
    const std::vector<QPointF> square = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    // y grows downwards, so the top side is y = 0 and the bottom one y = 10. A point on the
    // outline counts as inside: (5, 0) is in, (5, -0.0001) is out. The last two points lie on the
    // line of a side but past its end.
    expectHits(square, {
                           {{5, 5}, true, "centre"},
                           {{15, 5}, false, "right of it"},
                           {{-1, 5}, false, "left of it"},
                           {{10, 5}, true, "on a side"},
                           {{0, 0}, true, "a corner"},
                           {{5, 10.0001}, false, "just below the bottom"},
                           {{5, 0}, true, "on the top side"},
                           {{5, -0.0001}, false, "just above the top"},
                           {{15, 0}, false, "level with the top, beyond"},
                           {{-5, 10}, false, "level with the bottom, before"},
                       });
}

TEST(PolygonHit, TriangleWithAVertexOnTheRay) {
    const std::vector<QPointF> triangle = {{0, 0}, {10, 5}, {0, 10}};
    // The counting ray runs towards smaller x. From (12, 5) it meets the vertex (10, 5), which
    // counts for the upper side only, and then the left side: 2, even, outside. Were the vertex
    // counted for both its sides or for neither, the total would be odd and the point would come
    // out inside.
    expectHits(triangle, {
                             {{12, 5}, false, "ray through the vertex (10, 5): count 2"},
                             {{5, 5}, true, "ray crosses the left side only"},
                             {{-3, 5}, false, "left of the triangle"},
                         });
}

TEST(PolygonHit, VerticesOnTheRayCountByTheirSidesDirection) {
    // A zig-zag whose vertices (4, 5) and (8, 5) lie on the ray from (20, 5):
    // at (4, 5) both sides go up (the vertex is their lower end: counts
    // twice), at (8, 5) both go down (counts not at all).
    const std::vector<QPointF> zigzag = {{0, 0}, {4, 5}, {6, 0}, {8, 5}, {10, 10}, {0, 10}};
    // Count: side (0,0)-(4,5) 1, (4,5)-(6,0) 1, (6,0)-(8,5) 1, (8,5)-(10,10) 0,
    // left side (0,10)-(0,0) 1: 4, even.
    EXPECT_FALSE(EarCutting::isInPolygon(zigzag, {20, 5}));
    // From (2, 5) the ray meets the left side x = 0 and nothing else: 1, odd, so inside.
    EXPECT_TRUE(EarCutting::isInPolygon(zigzag, {2, 5}));
}

TEST(PolygonHit, DegeneratePolygons) {
    // An empty polygon contains nothing; a single point contains itself.
    EXPECT_FALSE(EarCutting::isInPolygon(std::vector<QPointF>{}, {0, 0}));
    EXPECT_TRUE(EarCutting::isInPolygon(std::vector<QPointF>{{3, 4}}, {3, 4}));
    EXPECT_FALSE(EarCutting::isInPolygon(std::vector<QPointF>{{3, 4}}, {3, 5}));
}

TEST(PolygonHit, AgreesWithAnEvenOddCountAwayFromTheBoundary) {
    // A star-shaped polygon and points whose rays pass no vertex.
    std::vector<QPointF> star;
    for (int i = 0; i < 10; ++i) {
        const double angle = i * M_PI / 5 + 0.1;
        const double radius = i % 2 == 0 ? 50 : 20;
        star.emplace_back(100 + radius * std::cos(angle), 100 + radius * std::sin(angle));
    }
    std::mt19937 random(7);
    // The range reaches past the star's tips, which lie 50 from (100, 100), so points both inside
    // and outside turn up.
    std::uniform_real_distribution<double> coordinate(30, 170);
    for (int i = 0; i < 500; ++i) {
        const QPointF q(coordinate(random), coordinate(random));
        bool inside = false;
        // j trails k by one vertex and starts at the last, so the closing side is counted too.
        for (std::size_t k = 0, j = star.size() - 1; k < star.size(); j = k++) {
            const QPointF& a = star[k];
            const QPointF& b = star[j];
            // A horizontal side fails the first condition, so the division never sees b.y() equal
            // to a.y(). This ray runs towards larger x, opposite to the one above; away from the
            // outline both give the same parity.
            if ((a.y() > q.y()) != (b.y() > q.y()) &&
                q.x() < (b.x() - a.x()) * (q.y() - a.y()) / (b.y() - a.y()) + a.x()) {
                inside = !inside;
            }
        }
        EXPECT_EQ(EarCutting::isInPolygon(star, q), inside) << q.x() << ", " << q.y();
    }
}

TEST(EdgeTest, IsOnlineWithinTheExtent) {
    const Edge edge({0, 0}, {10, 10});
    EXPECT_TRUE(edge.isOnline({5, 5}));
    EXPECT_TRUE(edge.isOnline({0, 0}));
    EXPECT_TRUE(edge.isOnline({10, 10}));
    EXPECT_FALSE(edge.isOnline({11, 11}));  // on the line, beyond the end
    EXPECT_FALSE(edge.isOnline({5, 5.001}));
    // Twice the area, not the distance: 0.0000004 off a segment 10·√2 long is
    // within the tolerance, 0.000002 is not.
    EXPECT_TRUE(edge.isOnline({5, 5.0000004}));
    // Twice the area is 10 · 5.000002 − 10 · 5 = 0.00002 here and 0.000004 in the check before, so
    // the tolerance must stay between the two.
    EXPECT_FALSE(edge.isOnline({5, 5.000002}));
}

TEST(EdgeTest, SegmentIntersections) {
    const Edge diagonal({0, 0}, {10, 10});
    const Edge other({0, 10}, {10, 0});
    const std::optional<QPointF> meet = diagonal.segmentIntersect(other);
    ASSERT_TRUE(meet.has_value());
    EXPECT_DOUBLE_EQ(meet->x(), 5);
    EXPECT_DOUBLE_EQ(meet->y(), 5);

    EXPECT_FALSE(diagonal.segmentIntersect(Edge({0, 1}, {10, 11})).has_value());
    // Parallel lines, y = x and y = x + 1, have no meeting point even when the ends are ignored
    // with false.
    EXPECT_FALSE(diagonal.segmentIntersect(Edge({0, 1}, {10, 11}), false).has_value());

    // The lines meet at (15, 15), beyond the first segment.
    const Edge short1({0, 0}, {10, 10});
    const Edge crossing({15, 0}, {15, 30});
    // (15, 15) lies within crossing, which runs from y = 0 to 30, so it is the extent of short1
    // alone that rules the point out.
    EXPECT_FALSE(short1.segmentIntersect(crossing).has_value());
    const std::optional<QPointF> lines = short1.segmentIntersect(crossing, false);
    ASSERT_TRUE(lines.has_value());
    EXPECT_DOUBLE_EQ(lines->x(), 15);
    EXPECT_DOUBLE_EQ(lines->y(), 15);

    // Meeting at an end counts as meeting.
    EXPECT_TRUE(Edge({0, 0}, {10, 0}).segmentIntersect(Edge({10, -5}, {10, 5})).has_value());
}

}  // namespace
