#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <stdexcept>
#include <vector>

#include "ModelLandmarks.h"
#include "RenderProbe.h"
#include "platform/Node.h"
#include "views/bspline/BSplineCurve.h"
#include "views/bspline/CirclePoint.h"
#include "views/bspline/LandmarkLayout.h"

namespace {

namespace LL = LandmarkLayout;
using Points = std::vector<QPointF>;

Points pickPoints(const Points& list, std::span<const LL::Index> order) {
    return LL::pick(list, order);
}

struct SampledCurve {
    const char* name;
    Points dots;
};

class CurveThroughDots : public ::testing::TestWithParam<SampledCurve> {};

// Every dot lies on the sample at 20 × its index (to 20-sweep accuracy), and a
// list of n dots gives 20 (n − 1) samples.
TEST_P(CurveThroughDots, SamplesAtMultiplesOfTwentyReproduceTheDots) {
    const Points& dots = GetParam().dots;
    BSplineCurve curve;
    const std::size_t count = curve.getCurvePoints(dots);
    ASSERT_EQ(count, 20 * (dots.size() - 1));
    for (std::size_t i = 0; i + 1 < dots.size(); ++i) {
        EXPECT_NEAR(curve.pointx()[20 * i], dots[i].x(), 1e-3) << "dot " << i;
        EXPECT_NEAR(curve.pointy()[20 * i], dots[i].y(), 1e-3) << "dot " << i;
    }
    for (std::size_t k = 0; k < count; ++k) {
        ASSERT_TRUE(std::isfinite(curve.pointx()[k]) && std::isfinite(curve.pointy()[k]));
    }
}

INSTANTIATE_TEST_SUITE_P(
    ModelOutlines, CurveThroughDots,
    ::testing::Values(
        SampledCurve{"leftEyeUpper", pickPoints(fixture::kEyes, LL::LEFT_EYE_UPPER)},
        SampledCurve{"leftEyeLower", pickPoints(fixture::kEyes, LL::LEFT_EYE_LOWER)},
        SampledCurve{"rightEyeUpper", pickPoints(fixture::kEyes, LL::RIGHT_EYE_UPPER)},
        SampledCurve{"leftBrow", pickPoints(fixture::kEyes, LL::LEFT_BROW)},
        SampledCurve{"mouthOuterUpper", pickPoints(fixture::kMouth, LL::MOUTH_OUTER_UPPER)},
        SampledCurve{"mouthInnerLower", pickPoints(fixture::kMouth, LL::MOUTH_INNER_LOWER)},
        SampledCurve{"face", fixture::kFace}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(BSplineCurve, ThreeDotsGiveFortySamplesThroughTheMiddleDot) {
    const Points dots = pickPoints(fixture::kEyes, LL::LEFT_EYE_UPPER);  // 1, 2, 0
    BSplineCurve curve;
    EXPECT_EQ(curve.getCurvePoints(dots), 40u);
    EXPECT_NEAR(curve.pointx()[20], 235, 1e-3);
    EXPECT_NEAR(curve.pointy()[20], 403, 1e-3);
}

// The last dot itself is not sampled: the polyline stops 1/20 of a span short
// (in parameter), just before the dot.
TEST(BSplineCurve, LastSampleStopsShortOfTheLastDot) {
    const Points dots = {{0, 0}, {10, 5}, {20, 0}};
    BSplineCurve curve;
    const std::size_t count = curve.getCurvePoints(dots);
    const double gap = std::hypot(curve.pointx()[count - 1] - 20, curve.pointy()[count - 1]);
    // The end tangent (1, slope) is short, so the gap is a small fraction of a unit.
    EXPECT_GT(gap, 0.01);
    EXPECT_LT(gap, 1.0);
}

// The end slopes come from the parabola through the three end dots.
TEST(BSplineCurve, EndSlopeIsThatOfTheParabolaThroughThreeDots) {
    struct Case {
        QPointF p0, p1, p2;
        double slope;
    };
    const Case cases[] = {
        {{0, 0}, {1, 1}, {2, 4}, 0.0},    // y = x², slope 0 at x = 0
        {{2, 4}, {1, 1}, {0, 0}, 4.0},    // the same parabola, slope 4 at x = 2
        {{0, 3}, {5, 13}, {9, 21}, 2.0},  // a straight line y = 2x + 3
        {{1, 1}, {3, 9}, {-2, 4}, 2.0},   // y = x² at x = 1, points out of order
    };
    for (const Case& c : cases)
        EXPECT_NEAR(BSplineCurve::Differencial1(c.p0, c.p1, c.p2), c.slope, 1e-12);
}

TEST(BSplineCurve, BuffersStartAtMaxLengthAndGrowForLongerLists) {
    BSplineCurve curve;
    EXPECT_EQ(curve.pointx().size(), BSplineCurve::MAX_LENGTH);
    EXPECT_EQ(curve.pointy().size(), BSplineCurve::MAX_LENGTH);
    Points many;
    for (int i = 0; i < 40; ++i) many.emplace_back(10 * i, (i % 2) * 7);
    EXPECT_EQ(curve.getCurvePoints(many), 780u);
    EXPECT_GE(curve.pointx().size(), 780u);
    EXPECT_NEAR(curve.pointx()[20 * 39 - 20], 380, 1e-2);
}

TEST(BSplineCurve, RefusesFewerThanThreeDots) {
    BSplineCurve curve;
    const Points two = {{0, 0}, {1, 1}};
    EXPECT_THROW(curve.getCurvePoints(two), std::invalid_argument);
    platform::Graphics g;
    EXPECT_THROW(curve.drawBSpline(g, two), std::invalid_argument);
    EXPECT_THROW(curve.drawClosedCurve(g, two, two), std::invalid_argument);
    EXPECT_TRUE(g.isEmpty());
}

// Coincident x values among the end dots leave the parabola undefined; the
// curve still passes through every dot with finite samples.
TEST(BSplineCurve, CoincidentEndXStaysFiniteAndThroughTheDots) {
    const Points cases[] = {
        {{0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}},  // the closed-mouth inner contour
        {{10, 0}, {10, 20}, {30, 25}, {50, 20}},   // first two dots on one vertical
        {{10, 0}, {30, 20}, {50, 25}, {50, 40}},   // last two dots on one vertical
    };
    BSplineCurve curve;
    for (const Points& dots : cases) {
        const std::size_t count = curve.getCurvePoints(dots);
        for (std::size_t k = 0; k < count; ++k) {
            ASSERT_TRUE(std::isfinite(curve.pointx()[k]));
            ASSERT_TRUE(std::isfinite(curve.pointy()[k]));
        }
        for (std::size_t i = 0; i + 1 < dots.size(); ++i) {
            EXPECT_NEAR(curve.pointx()[20 * i], dots[i].x(), 1e-3);
            EXPECT_NEAR(curve.pointy()[20 * i], dots[i].y(), 1e-3);
        }
    }
}

// The face loop of the first model: doubled to 16 dots, 300 samples, drawing
// starts at sample 140, which lies on dot 7.
TEST(BSplineCurve, FaceLoopStartsOnTheLastDotOfTheFirstCopy) {
    BSplineCurve curve;
    EXPECT_EQ(curve.closedLoopStart(fixture::kFace), 140u);
    EXPECT_NEAR(curve.pointx()[140], 133, 1e-3);
    EXPECT_NEAR(curve.pointy()[140], 217, 1e-3);
    // The buffers hold the doubled list: its second copy of dot 0 is at 160.
    EXPECT_NEAR(curve.pointx()[160], 307, 1e-3);
    EXPECT_NEAR(curve.pointy()[160], 115, 1e-3);
}

TEST(BSplineCurve, LoopStartIsTwentyTimesNMinusOneForOrdinaryLoops) {
    const Points cases[] = {
        fixture::kFace,
        {{0, 0}, {40, 10}, {60, 50}, {20, 70}},
        {{100, 0}, {170, 70}, {100, 140}, {30, 70}, {50, 20}},
    };
    BSplineCurve curve;
    for (const Points& loop : cases) EXPECT_EQ(curve.closedLoopStart(loop), 20 * (loop.size() - 1));
}

// When the nearest samples in x and in y are 2 or more apart the loop is drawn
// from sample 0. Here the loop's last dot shares its y with a flat run of dots
// early in the list, and its x with nothing: the y search locks onto the run.
TEST(BSplineCurve, LoopStartsAtZeroWhenTheXAndYSearchesDisagree) {
    const Points loop = {{0, 50}, {40, 50}, {80, 50}, {120, 50}, {100, 0}, {60, -30}, {30, 50.0}};
    BSplineCurve curve;
    EXPECT_EQ(curve.closedLoopStart(loop), 0u);
}

// ---- Drawing ---------------------------------------------------------------

TEST(BSplineCurve, OpenCurveIsStrokedInTheColourThroughTheDots) {
    const Points dots = {{10, 10}, {50, 30}, {90, 10}};
    platform::Node node;
    BSplineCurve curve;
    curve.drawBSpline(node.graphics(), dots, 0xFF0000, 2);
    const QRgb onMiddle = probe::pixelAt(node, {50, 30});
    EXPECT_EQ(qAlpha(onMiddle), 255);
    EXPECT_GT(qRed(onMiddle), 200);
    EXPECT_LT(qGreen(onMiddle), 50);
    // Stroke only, no fill: below the arch, between the curve and the chord.
    EXPECT_EQ(probe::alphaAt(node, {50, 20}), 0);
}

TEST(BSplineCurve, ClosedLoopIsStrokedAllRoundAndNotFilled) {
    platform::Node node;
    BSplineCurve curve;
    curve.drawClosedBSpline(node.graphics(), fixture::kFace, 0x0000FF, 3);
    // Every dot lies on the stroke, including the join from the last to the first.
    for (const QPointF& dot : fixture::kFace) EXPECT_EQ(probe::alphaAt(node, dot), 255);
    EXPECT_EQ(probe::alphaAt(node, {310, 400}), 0);  // inside: no fill of its own
}

TEST(BSplineCurve, TwoPartOutlineFilledByTheCallerCoversItsInside) {
    const Points upper = {{100, 50}, {50, 10}, {0, 50}};
    const Points lower = {{0, 50}, {50, 90}, {100, 50}};
    platform::Node node;
    BSplineCurve curve;
    node.graphics().beginFill(0x00FF00, 1);
    curve.drawClosedCurve(node.graphics(), upper, lower, 0xFF0000, 5);
    node.graphics().endFill();
    EXPECT_EQ(probe::alphaAt(node, {50, 50}), 255);
    EXPECT_EQ(probe::alphaAt(node, {50, 5}), 0);
    // No stroke: the colour given is not used, the fill colour shows at the edge.
    const QRgb nearTop = probe::pixelAt(node, {50, 12});
    EXPECT_EQ(qRed(nearTop), 0);
}

TEST(BSplineCurve, DrawsFromLandmarkDots) {
    DotList dots = {std::make_shared<CirclePoint>(10, 10), std::make_shared<CirclePoint>(50, 30),
                    std::make_shared<CirclePoint>(90, 10)};
    platform::Node node;
    BSplineCurve curve;
    curve.drawBSpline(node.graphics(), dots, 0xFF0000, 2);
    EXPECT_EQ(probe::alphaAt(node, {50, 30}), 255);
    // Moving a dot moves the curve drawn next.
    dots[1]->setPosition(50, 60);
    node.graphics().clear();
    curve.drawBSpline(node.graphics(), dots, 0xFF0000, 2);
    EXPECT_EQ(probe::alphaAt(node, {50, 30}), 0);
    EXPECT_EQ(probe::alphaAt(node, {50, 60}), 255);
}

}  // namespace
