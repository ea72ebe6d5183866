#include <gtest/gtest.h>

#include <QImage>
#include <cmath>
#include <memory>
#include <random>
#include <stdexcept>
#include <vector>

#include "RenderProbe.h"
#include "platform/BitmapData.h"
#include "platform/Node.h"
#include "utilities/distort/Distort.h"
#include "utilities/distort/RigidMls.h"
#include "views/bspline/CirclePoint.h"

namespace {

using Points = std::vector<QPointF>;

DotList dotsAt(const Points& points) {
    DotList dots;
    for (const QPointF& p : points) dots.push_back(std::make_shared<CirclePoint>(p.x(), p.y()));
    return dots;
}

platform::BitmapPtr bitmap(int w, int h) {
    return std::make_shared<platform::BitmapData>(w, h);
}

// Dots spread round the edge of a 900 × 600 bitmap, as along a hair outline.
const Points kRing = {{100, 50},  {450, 20}, {800, 60}, {880, 300}, {820, 560},
                      {450, 590}, {90, 540}, {20, 300}, {300, 200}, {600, 400}};

QPointF rest(const MovedPoint& p) {
    return {p.sx, p.sy};
}
QPointF now(const MovedPoint& p) {
    return {p.dx, p.dy};
}

TEST(Distort, MeshOfA900By600BitmapIsSpaced30AcrossAnd20Down) {
    Distort d(bitmap(900, 600), dotsAt(kRing));
    EXPECT_DOUBLE_EQ(d.bmd_w(), 900);
    EXPECT_DOUBLE_EQ(d.bmd_h(), 600);
    ASSERT_EQ(d.intersections().size(), 961u);
    struct Case {
        unsigned i, j;
        double x, y;
    };
    for (const Case c : {Case{0, 0, 0, 0}, Case{1, 0, 30, 0}, Case{0, 1, 0, 20},
                         Case{7, 11, 210, 220}, Case{30, 30, 900, 600}}) {
        const MovedPoint& p = d.intersections()[c.j * 31 + c.i];
        EXPECT_DOUBLE_EQ(p.sx, c.x);
        EXPECT_DOUBLE_EQ(p.sy, c.y);
    }
}

TEST(Distort, TrianglesComeInCellOrderTwoPerCell) {
    Distort d(bitmap(900, 600), dotsAt(kRing));
    ASSERT_EQ(d.tris().size(), 1800u);
    for (const auto& [i, j] : {std::pair{0u, 0u}, {29u, 0u}, {4u, 17u}, {29u, 29u}}) {
        const std::size_t tl = j * 31 + i, tr = tl + 1, bl = tl + 31, br = bl + 1;
        const MovedTriangle& upper = d.tris()[2 * (30 * j + i)];
        const MovedTriangle& lower = d.tris()[2 * (30 * j + i) + 1];
        EXPECT_EQ((std::array{upper.mp0, upper.mp1, upper.mp2}), (std::array{tl, tr, bl}));
        EXPECT_EQ((std::array{lower.mp0, lower.mp1, lower.mp2}), (std::array{br, bl, tr}));
    }
}

TEST(Distort, RecordsTheDotsRestPositionsAtConstruction) {
    DotList dots = dotsAt(kRing);
    Distort d(bitmap(900, 600), dots);
    dots[0]->setPosition(0, 0);
    EXPECT_EQ(d.control_len(), kRing.size());
    EXPECT_EQ(d.initialPos(), kRing);
}

// ---- The moving-least-squares map, through the mesh. -------------------------

struct DotMove {
    const char* name;
    QPointF (*move)(QPointF);
};

QPointF unmoved(QPointF p) {
    return p;
}
QPointF shifted(QPointF p) {
    return p + QPointF(13, -7);
}
// 30° about (450, 300), +x turning towards +y.
QPointF turned(QPointF p) {
    const double a = M_PI / 6, cx = 450, cy = 300;
    const double x = p.x() - cx, y = p.y() - cy;
    return {cx + std::cos(a) * x - std::sin(a) * y, cy + std::sin(a) * x + std::cos(a) * y};
}

class WholeMove : public ::testing::TestWithParam<DotMove> {};

TEST_P(WholeMove, EveryMeshPointFollowsTheDots) {
    DotList dots = dotsAt(kRing);
    Distort d(bitmap(900, 600), dots);
    for (std::size_t k = 0; k < dots.size(); ++k) {
        const QPointF q = GetParam().move(kRing[k]);
        dots[k]->setPosition(q.x(), q.y());
    }
    d.calculateNewPoints();
    for (const MovedPoint& p : d.intersections()) {
        const QPointF expected = GetParam().move(rest(p));
        ASSERT_NEAR(p.dx, expected.x(), 1e-6) << p.sx << "," << p.sy;
        ASSERT_NEAR(p.dy, expected.y(), 1e-6) << p.sx << "," << p.sy;
    }
}

INSTANTIATE_TEST_SUITE_P(Rigid, WholeMove,
                         ::testing::Values(DotMove{"identity", unmoved},
                                           DotMove{"translation", shifted},
                                           DotMove{"rotation", turned}),
                         [](const auto& info) { return std::string(info.param.name); });

// Scaling the dots by 1.5 about the centre does not scale the image by 1.5:
// each mesh point only turns and shifts with its weighted centroids. Two dots
// symmetric about x = 450 pushed apart: on their bisector the weights are
// equal, the centroids stay on the centre and nothing turns, so those mesh
// points do not move at all (a scaling would move them 1.5 times as far out).
TEST(Distort, ScaledDotsDoNotScaleTheImage) {
    const Points rests = {{350, 300}, {550, 300}};
    Distort d(bitmap(900, 600), dotsAt(rests));
    const Points scaled = {{300, 300}, {600, 300}};
    d.calculateNewPoints(scaled);
    for (unsigned j : {0u, 5u, 15u, 20u, 30u}) {
        const MovedPoint& p = d.intersections()[j * 31 + 15];  // x = 450
        EXPECT_NEAR(p.dx, 450, 1e-9) << j;
        EXPECT_NEAR(p.dy, p.sy, 1e-9) << j;
    }
    // Beside a dot a point shifts with that dot (50 out), where a scaling would
    // have moved it 30 out.
    const MovedPoint& p = d.intersections()[15 * 31 + 17];  // (510, 300), 40 from (550, 300)
    EXPECT_NEAR(p.dx, 560, 1);
    EXPECT_NEAR(p.dy, 300, 1e-9);
}

TEST(Distort, DraggingOneDotMovesOnlyItsNeighbourhood) {
    DotList dots = dotsAt(kRing);
    Distort d(bitmap(900, 600), dots);
    dots[3]->setPosition(880 + 60, 300);  // (880, 300) dragged 60 to the right
    d.calculateNewPoints();
    const auto& m = d.intersections();
    const MovedPoint& nearDragged = m[15 * 31 + 29];  // (870, 300)
    EXPECT_GT(nearDragged.dx - nearDragged.sx, 45);
    const MovedPoint& nearStill = m[15 * 31 + 1];  // (30, 300), beside the dot at (20, 300)
    EXPECT_LT(std::hypot(nearStill.dx - nearStill.sx, nearStill.dy - nearStill.sy), 1);
}

TEST(Distort, DistortionDoesNotAccumulate) {
    DotList dots = dotsAt(kRing);
    Distort d(bitmap(900, 600), dots);
    dots[3]->setPosition(950, 350);
    d.calculateNewPoints();
    d.calculateNewPoints();
    dots[3]->setPosition(880, 300);
    d.calculateNewPoints();
    for (const MovedPoint& p : d.intersections()) {
        ASSERT_NEAR(p.dx, p.sx, 1e-9);
        ASSERT_NEAR(p.dy, p.sy, 1e-9);
    }
}

TEST(Distort, ADragRedrawsOnlyWhatMovedBeyondTheTolerance) {
    DotList dots = dotsAt(kRing);
    // Only the right third has anything to draw.
    auto picture = std::make_shared<platform::BitmapData>(900, 600, true, 0x00000000u);
    picture->fillRect(QRect(600, 0, 300, 600), 0xFF806040u);
    Distort d(picture, dots);
    d.calculateNewPoints();
    // Tolerance 0 follows every move, as calculateNewPoints does.
    dots[3]->setPosition(900, 310);
    const std::vector<QRectF> first = d.calculateNewPointsBeyond(0);
    for (std::size_t k = 0; k < Distort::POINT_COUNT; ++k)
        ASSERT_EQ(d.drawnPoints()[k], now(d.intersections()[k]));
    ASSERT_FALSE(first.empty());

    const std::vector<QPointF> drawnBefore = d.drawnPoints();
    dots[3]->setPosition(910, 318);
    const double tolerance = 0.05;
    const std::vector<QRectF> areas = d.calculateNewPointsBeyond(tolerance);
    int kept = 0;
    for (std::size_t k = 0; k < Distort::POINT_COUNT; ++k) {
        const QPointF drawn = d.drawnPoints()[k], exact = now(d.intersections()[k]);
        ASSERT_LE(std::hypot(drawn.x() - exact.x(), drawn.y() - exact.y()), tolerance + 1e-12);
        if (drawn == drawnBefore[k]) {
            ++kept;
            continue;
        }
        // A point of the drawn part moved anew lies, before and after,
        // inside a named area.
        if (d.intersections()[k].sx < 600) continue;
        const auto inside = [&](QPointF q) {
            return std::any_of(areas.begin(), areas.end(), [&](const QRectF& a) {
                return a.adjusted(-1e-9, -1e-9, 1e-9, 1e-9).contains(q);
            });
        };
        EXPECT_TRUE(inside(drawn) && inside(drawnBefore[k])) << k;
    }
    EXPECT_GT(kept, 100) << "far from the dragged dot the drawing stays";
    // Where the picture is clear, moving triangles draw nothing either way.
    for (const QRectF& a : areas) EXPECT_GT(a.right(), 560) << a.left() << ".." << a.right();
    // Nothing moved: nothing to redraw.
    EXPECT_TRUE(d.calculateNewPointsBeyond(tolerance).empty());
}

// ---- The open cases stay finite. ------------------------------------------------

TEST(Distort, MeshPointOnADotsRestPositionTakesThatDotsCurrentPosition) {
    // (30, 20) is mesh point (1, 1) of a 900 × 600 bitmap.
    Points rests = kRing;
    rests.push_back({30, 20});
    DotList dots = dotsAt(rests);
    Distort d(bitmap(900, 600), dots);
    dots.back()->setPosition(77, 55);
    d.calculateNewPoints();
    EXPECT_EQ(now(d.intersections()[31 + 1]), QPointF(77, 55));
}

TEST(Distort, SingleDotMovesEverythingByItsOffset) {
    DotList dots = dotsAt({{300, 200}});
    Distort d(bitmap(900, 600), dots);
    dots[0]->setPosition(340, 170);
    d.calculateNewPoints();
    for (const MovedPoint& p : d.intersections()) {
        ASSERT_NEAR(p.dx, p.sx + 40, 1e-9);
        ASSERT_NEAR(p.dy, p.sy - 30, 1e-9);
    }
}

TEST(Distort, AllDotsOnOneSpotMoveEveryPointByTheCentroidOffset) {
    Distort d(bitmap(900, 600), dotsAt(kRing));
    const Points onOneSpot(kRing.size(), QPointF(500, 100));
    d.calculateNewPoints(onOneSpot);
    for (const MovedPoint& p : d.intersections()) {
        ASSERT_TRUE(std::isfinite(p.dx) && std::isfinite(p.dy));
    }
    // Every point moved by the offset between its weighted rest centroid and
    // the common spot: a mesh point beside a dot lands beside the spot.
    const MovedPoint& besideDot = d.intersections()[15 * 31 + 1];  // (30, 300) near (20, 300)
    EXPECT_NEAR(besideDot.dx, 500 + 10, 1.0);
    EXPECT_NEAR(besideDot.dy, 100, 1.0);
}

TEST(Distort, WithoutDotsTheMeshStaysAtRest) {
    Distort d(bitmap(900, 600), {});
    d.calculateNewPoints();
    for (const MovedPoint& p : d.intersections()) {
        ASSERT_EQ(p.dx, p.sx);
        ASSERT_EQ(p.dy, p.sy);
    }
}

TEST(RigidMls, TwoDotsTurnedAQuarterTurnAboutTheOrigin) {
    RigidMls mls({{0, 0}, {10, 0}});
    const Points current = {{0, 0}, {0, 10}};
    const QPointF v = mls.deform({5, 5}, current);
    EXPECT_NEAR(v.x(), -5, 1e-12);
    EXPECT_NEAR(v.y(), 5, 1e-12);
}

// The weights are 1 / d⁴: with one dot at distance 1 and another at distance
// 2 the centroids lie at 16 : 1 between them.
TEST(RigidMls, WeightsFallWithTheFourthPowerOfTheDistance) {
    RigidMls mls({{-1, 0}, {2, 0}});
    const Points current = {{-1, 10}, {2, 0}};  // only the near dot moves, 10 down
    // Both dots on one line: no rotation is defined beyond the fit, so the
    // point follows the weighted centroid shift 10 · 16 / 17 … within the turn.
    const QPointF v = mls.deform({0, 0}, current);
    ASSERT_TRUE(std::isfinite(v.x()) && std::isfinite(v.y()));
    // Direct evaluation with unscaled weights.
    const double w1 = 1.0, w2 = 1.0 / 16;
    const double px = (w1 * -1 + w2 * 2) / (w1 + w2), py = 0;
    const double qx = px, qy = (w1 * 10) / (w1 + w2);
    double sc = 0, ss = 0;
    const double P[2][2] = {{-1, 0}, {2, 0}}, Q[2][2] = {{-1, 10}, {2, 0}}, W[2] = {w1, w2};
    for (int k = 0; k < 2; ++k) {
        const double pxk = P[k][0] - px, pyk = P[k][1] - py;
        const double qxk = Q[k][0] - qx, qyk = Q[k][1] - qy;
        sc += W[k] * (qxk * pxk + qyk * pyk);
        ss += W[k] * (pxk * qyk - pyk * qxk);
    }
    const double mu = std::sqrt(sc * sc + ss * ss), rx = -px, ry = -py;
    EXPECT_NEAR(v.x(), qx + (sc * rx - ss * ry) / mu, 1e-9);
    EXPECT_NEAR(v.y(), qy + (ss * rx + sc * ry) / mu, 1e-9);
}

TEST(RigidMls, RefusesAMismatchedNumberOfCurrentPositions) {
    RigidMls mls({{0, 0}, {10, 0}});
    const Points one = {{0, 0}};
    EXPECT_THROW(mls.deform({1, 1}, one), std::invalid_argument);
}

// Random dot sets, including dots on mesh points, duplicated dots, dots far
// outside the bitmap and everything dragged onto one spot: every moved mesh
// point is finite.
TEST(Distort, RandomDotSetsAlwaysGiveFiniteMeshPoints) {
    std::mt19937 rng(20261223);
    std::uniform_real_distribution<double> coord(-200, 1100);
    std::uniform_int_distribution<int> count(0, 40);
    std::uniform_int_distribution<int> kind(0, 9);
    std::uniform_int_distribution<int> meshIndex(0, 30);
    for (int trial = 0; trial < 150; ++trial) {
        const int n = count(rng);
        Points rests, current;
        for (int k = 0; k < n; ++k) {
            QPointF p(coord(rng), coord(rng));
            const int what = kind(rng);
            if (what == 0)
                p = QPointF(meshIndex(rng) * 30.0, meshIndex(rng) * 20.0);  // on the mesh
            if (what == 1 && !rests.empty()) p = rests.back();              // duplicate
            if (what == 2) p = QPointF(p.x() * 1e6, p.y() * 1e-6);          // extreme
            rests.push_back(p);
            current.push_back(QPointF(coord(rng), coord(rng)));
        }
        if (trial % 5 == 0) current.assign(current.size(), QPointF(coord(rng), coord(rng)));
        if (trial % 7 == 0) current = rests;
        Distort d(bitmap(900, 600), dotsAt(rests));
        d.calculateNewPoints(current);
        for (const MovedPoint& p : d.intersections()) {
            ASSERT_TRUE(std::isfinite(p.dx) && std::isfinite(p.dy))
                << "trial " << trial << " at " << p.sx << "," << p.sy;
        }
    }
}

// ---- Drawing ------------------------------------------------------------------

// A 90 × 60 bitmap: left half red, right half blue, fully opaque.
platform::BitmapPtr halves() {
    auto bmd = std::make_shared<platform::BitmapData>(90, 60, true, 0xFF0000FFu);
    bmd->fillRect(QRect(0, 0, 45, 60), 0xFFFF0000u);
    return bmd;
}

TEST(Distort, RestPositionsDrawTheImageUndistorted) {
    const Points corners = {{0, 0}, {90, 0}, {90, 60}, {0, 60}};
    platform::Node hair;
    Distort d(halves(), dotsAt(corners));
    d.distortBmd(hair.graphics());
    EXPECT_EQ(probe::pixelAt(hair, {20, 30}), 0xFFFF0000u);
    EXPECT_EQ(probe::pixelAt(hair, {70, 30}), 0xFF0000FFu);
    EXPECT_EQ(qAlpha(probe::pixelAt(hair, {95, 30})), 0);
}

TEST(Distort, MovedDotsMoveTheDrawing) {
    const Points corners = {{0, 0}, {90, 0}, {90, 60}, {0, 60}};
    DotList dots = dotsAt(corners);
    platform::Node hair;
    Distort d(halves(), dots);
    for (auto& dot : dots) dot->setPosition(dot->x() + 30, dot->y());
    d.distortBmd(hair.graphics());
    EXPECT_EQ(qAlpha(probe::pixelAt(hair, {15, 30})), 0);
    EXPECT_EQ(probe::pixelAt(hair, {50, 30}), 0xFFFF0000u);
    EXPECT_EQ(probe::pixelAt(hair, {100, 30}), 0xFF0000FFu);
    // Each redraw replaces the previous one.
    for (auto& dot : dots) dot->setPosition(dot->x() - 30, dot->y());
    d.distortBmd(hair.graphics());
    EXPECT_EQ(probe::pixelAt(hair, {20, 30}), 0xFFFF0000u);
    EXPECT_EQ(qAlpha(probe::pixelAt(hair, {100, 30})), 0);
}

// Folded mesh: a left-edge dot is dragged far over the right half. Triangles
// are drawn from the last to the first, so the earlier (left, red) ones end
// up on top of the right half's blue where they overlap.
TEST(Distort, EarlierTrianglesLieOnTopWhereTheMeshFolds) {
    const Points rests = {{0, 30}, {90, 0}, {90, 60}, {90, 30}};
    DotList dots = dotsAt(rests);
    platform::Node hair;
    Distort d(halves(), dots);
    dots[0]->setPosition(75, 30);
    d.distortBmd(hair.graphics());
    EXPECT_EQ(probe::pixelAt(hair, {75, 30}), 0xFFFF0000u);
}

TEST(Distort, EmptyBitmapOnlyClearsTheTarget) {
    platform::Node hair;
    hair.graphics().beginFill(0xFF0000);
    hair.graphics().drawRect(0, 0, 10, 10);
    hair.graphics().endFill();
    Distort d(std::make_shared<platform::BitmapData>(), dotsAt(kRing));
    d.distortBmd(hair.graphics());
    EXPECT_TRUE(hair.graphics().isEmpty());
    for (const MovedPoint& p : d.intersections())
        ASSERT_TRUE(std::isfinite(p.dx) && std::isfinite(p.dy));
}

}  // namespace
