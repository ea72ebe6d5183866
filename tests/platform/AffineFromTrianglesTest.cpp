/*
 * Checks the affine map that carries one triangle's corners onto another's. Corner by corner, the
 * mapped source must meet the destination, and one worked example pins the coefficients
 * themselves. A source without area, or a corner that is not finite, must yield an empty optional,
 * while a destination collapsed to a point is still a valid target.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/Matrix.h"

using platform::affineFromTriangles;
using platform::TriangleCorners;

namespace {

void expectNear(QPointF actual, QPointF expected, double tolerance) {
    EXPECT_NEAR(actual.x(), expected.x(), tolerance);
    EXPECT_NEAR(actual.y(), expected.y(), tolerance);
}

TEST(AffineFromTriangles, SendsEachSourceCornerOntoItsDestination) {
    struct Case {
        TriangleCorners source, dest;
    } cases[] = {
        {{{{60, 94}, {169, 95}, {110, 65}}}, {{{201, 416}, {266, 424}, {235, 403}}}},
        {{{{0, 0}, {1, 0}, {0, 1}}}, {{{5, 7}, {5, 9}, {2, 7}}}},
        {{{{10, 10}, {20, 10}, {10, 30}}}, {{{20, 10}, {10, 10}, {20, 30}}}},  // mirrored
        // A tiny but proper triangle: whether corners are collinear does not
        // depend on the triangle's size.
        {{{{1e-7, 0}, {2e-7, 0}, {1e-7, 1e-7}}}, {{{0, 0}, {10, 0}, {0, 10}}}},
        {{{{0, 0}, {30, 0}, {0, 20}}}, {{{4, 4}, {4, 4}, {4, 4}}}},  // a point: flattened
    };
    for (const Case& c : cases) {
        const auto m = affineFromTriangles(c.source, c.dest);
        ASSERT_TRUE(m.has_value());
        // The tolerance is absolute even where the map enlarges strongly: the tiny triangle's edge
        // of 1e-7 becomes 10, a factor of 1e8.
        for (int i = 0; i < 3; ++i) expectNear(m->map(c.source[i]), c.dest[i], 1e-9);
    }
}

TEST(AffineFromTriangles, WorkedExample) {
    const auto m = affineFromTriangles({{{60, 94}, {169, 95}, {110, 65}}},
                                       {{{201, 416}, {266, 424}, {235, 403}}});
    ASSERT_TRUE(m.has_value());
    // x becomes a·x + c·y + tx, so the first corner gives 0.5976·60 − 0.1420·94 + 178.49, about
    // 201; b, d and ty give 416 in the same way.
    EXPECT_NEAR(m->a, 0.5976, 5e-5);
    EXPECT_NEAR(m->b, 0.0682, 5e-5);
    EXPECT_NEAR(m->c, -0.1420, 5e-5);
    EXPECT_NEAR(m->d, 0.5659, 5e-5);
    EXPECT_NEAR(m->tx, 178.49, 5e-3);
    EXPECT_NEAR(m->ty, 358.72, 5e-3);
}

TEST(AffineFromTriangles, NoMapFromADegenerateSourceOrToInfinity) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // A finite, proper destination, so that a refusal in the loop can only come from the source.
    const TriangleCorners dest{{{201, 416}, {266, 424}, {235, 403}}};
    const TriangleCorners sources[] = {
        {{{0, 0}, {10, 10}, {20, 20}}},
        {{{5, 5}, {5, 5}, {5, 5}}},
        {{{0, 0}, {0, 0}, {10, 3}}},
        // On the line y = 3x but for rounding (0.1 × 3 is not 0.3 in binary).
        {{{0.1, 0.1 * 3}, {0.7, 0.7 * 3}, {1.3, 1.3 * 3}}},
        {{{nan, 0}, {10, 0}, {0, 10}}},
        {{{0, 0}, {inf, 0}, {0, 10}}},
    };
    for (const TriangleCorners& s : sources)
        EXPECT_FALSE(affineFromTriangles(s, dest).has_value()) << s[0].x() << " " << s[2].x();
    // The reverse case: the source is proper and one destination corner is infinite.
    EXPECT_FALSE(affineFromTriangles({{{0, 0}, {10, 0}, {0, 10}}}, {{{0, 0}, {inf, 0}, {0, 10}}})
                     .has_value());
}

}  // namespace
