/*
 * Checks the affine matrix that carries one triangle onto another, and the placing of a node with
 * it. The first tests compare the matrix with known numbers and map the source corners through it,
 * then feed it triangles squashed onto a line or a point. The later ones apply it to a node
 * holding a drawn rectangle, plain and mirrored. Mirroring depends on the node's width before the
 * call, so that width has to be read first: placing the node replaces its matrix.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "platform/Node.h"
#include "utilities/transform/TransformBasis.h"
#include "utilities/transform/TriPoints.h"

namespace {

TriPoints tri(QPointF a, QPointF b, QPointF c) {
    return TriPoints{a, b, c};
}

// The tolerance applies to x and y separately, not to the distance between the points.
void expectNear(QPointF actual, QPointF expected, double tol = 1e-9) {
    EXPECT_NEAR(actual.x(), expected.x(), tol);
    EXPECT_NEAR(actual.y(), expected.y(), tol);
}

TEST(TriPoints, StartsAtTheOrigin) {
    const TriPoints t;
    EXPECT_EQ(t.p1, QPointF(0, 0));
    EXPECT_EQ(t.p2, QPointF(0, 0));
    EXPECT_EQ(t.p3, QPointF(0, 0));
}

TEST(TransformBasis, WorkedExample) {
    const platform::Matrix m = TransformBasis::calculateMatrix(
        tri({60, 94}, {169, 95}, {110, 65}), tri({201, 416}, {266, 424}, {235, 403}));
    // A point maps to x' = a·x + c·y + tx and y' = b·x + d·y + ty. For the first corner (60, 94)
    // that is 35.86 − 13.35 + 178.49 ≈ 201 and 4.09 + 53.19 + 358.72 ≈ 416. The tolerances are
    // half a unit of the last decimal written.
    EXPECT_NEAR(m.a, 0.5976, 5e-5);
    EXPECT_NEAR(m.b, 0.0682, 5e-5);
    EXPECT_NEAR(m.c, -0.1420, 5e-5);
    EXPECT_NEAR(m.d, 0.5659, 5e-5);
    EXPECT_NEAR(m.tx, 178.49, 5e-3);
    EXPECT_NEAR(m.ty, 358.72, 5e-3);
}

struct Mapping {
    TriPoints source, dest;
};

class SendsCornersOntoCorners : public ::testing::TestWithParam<Mapping> {};

// Three corners that are not in line fix an affine map completely, so these three checks cover all
// six entries of the matrix.
TEST_P(SendsCornersOntoCorners, EachSourcePointLandsOnItsDestination) {
    const Mapping& c = GetParam();
    const platform::Matrix m = TransformBasis::calculateMatrix(c.source, c.dest);
    expectNear(m.map(c.source.p1), c.dest.p1, 1e-9);
    expectNear(m.map(c.source.p2), c.dest.p2, 1e-9);
    expectNear(m.map(c.source.p3), c.dest.p3, 1e-9);
}

// The second case sends the x axis to (0, 2) and the y axis to (-3, 0), a quarter turn with
// unequal scales. The third swaps the two x values and so reverses the triangle's orientation,
// which no turn or positive scale can do.
INSTANTIATE_TEST_SUITE_P(
    Triangles, SendsCornersOntoCorners,
    ::testing::Values(
        Mapping{tri({60, 94}, {169, 95}, {110, 65}), tri({201, 416}, {266, 424}, {235, 403})},
        Mapping{tri({0, 0}, {1, 0}, {0, 1}), tri({5, 7}, {5, 9}, {2, 7})},  // turn + scale
        Mapping{tri({10, 10}, {20, 10}, {10, 30}), tri({20, 10}, {10, 10}, {20, 30})},  // mirror
        Mapping{tri({3, 4}, {-7, 2}, {1, -9}), tri({100, 0}, {0, 100}, {-50, -50})},
        Mapping{tri({0, 0}, {30, 0}, {0, 20}), tri({1.5, 2.5}, {33, 4}, {-2, 21})}));

TEST(TransformBasis, TriangleOntoItselfIsTheIdentity) {
    const TriPoints t = tri({60, 94}, {169, 95}, {110, 65});
    const platform::Matrix m = TransformBasis::calculateMatrix(t, t);
    EXPECT_NEAR(m.a, 1, 1e-12);
    EXPECT_NEAR(m.b, 0, 1e-12);
    EXPECT_NEAR(m.c, 0, 1e-12);
    EXPECT_NEAR(m.d, 1, 1e-12);
    // The shift gets a wider tolerance: an error of 1e-12 in a, times a coordinate such as 169,
    // already moves it by about 1.7e-10.
    EXPECT_NEAR(m.tx, 0, 1e-9);
    EXPECT_NEAR(m.ty, 0, 1e-9);
}

TEST(TransformBasis, CollinearDestinationFlattensOntoTheLine) {
    const platform::Matrix m = TransformBasis::calculateMatrix(tri({0, 0}, {10, 0}, {0, 10}),
                                                               tri({0, 0}, {10, 10}, {20, 20}));
    // Here x' and y' are both x + 2y, so (3, 4) lands on (11, 11). A flat destination is valid
    // input, unlike a flat source.
    for (const QPointF p : {QPointF(3, 4), QPointF(-50, 7), QPointF(100, 100)}) {
        const QPointF q = m.map(p);
        ASSERT_TRUE(std::isfinite(q.x()) && std::isfinite(q.y()));
        EXPECT_NEAR(q.x(), q.y(), 1e-9);  // on the line y = x
    }
}

// A collinear source has no affine map: the image collapses onto dest.p1
// instead of being placed by infinite or NaN values.
TEST(TransformBasis, CollinearSourceCollapsesOntoTheFirstDestinationPoint) {
    const TriPoints dest = tri({201, 416}, {266, 424}, {235, 403});
    const TriPoints sources[] = {tri({0, 0}, {10, 10}, {20, 20}), tri({5, 5}, {5, 5}, {5, 5}),
                                 tri({0, 0}, {0, 0}, {10, 3}),
                                 // on y = 3x but for rounding
                                 tri({0.1, 0.1 * 3}, {0.7, 0.7 * 3}, {1.3, 1.3 * 3})};
    // In the last source the products are rounded, so its area may come out tiny instead of
    // exactly zero; it must collapse like the others.
    for (const TriPoints& s : sources) {
        const platform::Matrix m = TransformBasis::calculateMatrix(s, dest);
        // (0, 0) shows the shift alone, and the second point that the rest of the matrix adds
        // nothing to it.
        for (const QPointF p : {QPointF(0, 0), QPointF(123, -45)}) expectNear(m.map(p), dest.p1);
    }
}

TEST(TransformBasis, MirrorMatrixTurnsXIntoWidthMinusX) {
    const platform::Matrix m = TransformBasis::getMirrorMatrix(80);
    EXPECT_EQ(m, (platform::Matrix{-1, 0, 0, 1, 80, 0}));
    expectNear(m.map(QPointF(10, 7)), {70, 7});
    expectNear(m.map(QPointF(80, -3)), {0, -3});
}

// A node whose drawn content is a 0 … 80 × 0 … 40 rectangle.
std::shared_ptr<platform::Node> templateNode() {
    // The rectangle starts at x = 0, so its width is also its right edge, and a mirror about the
    // width maps it onto itself.
    auto node = std::make_shared<platform::Node>();
    node->graphics().beginFill(0xFF0000);
    node->graphics().drawRect(0, 0, 80, 40);
    node->graphics().endFill();
    return node;
}

TEST(TransformBasis, TransformObjReplacesTheNodeMatrix) {
    const TriPoints source = tri({60, 94}, {169, 95}, {110, 65});
    const TriPoints dest = tri({201, 416}, {266, 424}, {235, 403});
    auto node = templateNode();
    // This position must vanish: if the call combined its matrix with the old one, the 500s would
    // show up in the comparison.
    node->setPosition(500, 500);
    TransformBasis::transformObj(*node, source, dest, false);
    EXPECT_EQ(node->matrix(), TransformBasis::calculateMatrix(source, dest));
}

// Mirrored: the content is first mirrored about the node's laid-out width
// before the call (here 80, or 160 once the node is scaled by 2), then mapped.
TEST(TransformBasis, TransformObjMirrorsAboutTheLaidOutWidth) {
    const TriPoints source = tri({0, 0}, {10, 0}, {0, 10});
    const TriPoints dest = tri({100, 100}, {110, 100}, {100, 110});  // a shift by (100, 100)
    struct Case {
        double prescale;
        double width;
    };
    for (const Case c : {Case{1, 80}, Case{2, 160}}) {
        auto node = templateNode();
        node->setScale(c.prescale);
        ASSERT_DOUBLE_EQ(node->width(), c.width);
        TransformBasis::transformObj(*node, source, dest, true);
        // With a width of 160, x = 0 is mirrored to 160 and shifted to 260, while x = 160 goes to
        // 0 and then 100. The scale of 2 counts only through the width; it is not applied again.
        expectNear(node->matrix().map(QPointF(0, 5)), {100 + c.width, 105});
        expectNear(node->matrix().map(QPointF(c.width, 5)), {100, 105});
    }
}

// The layers mirror the anchors about the same width they pass to
// transformObj, so the placement sends A2 → L1, A1 → L2, A3 → L3 whatever the
// width; placed on landmarks mirrored about a vertical axis, the mirrored
// template is the mirror image of the unmirrored one.
TEST(TransformBasis, MirroredPlacementIsTheMirrorImageOfTheUnmirroredOne) {
    const QPointF A1{60, 94}, A2{169, 95}, A3{110, 65};
    const QPointF L0{201, 416}, L1{266, 424}, L2{235, 403};
    const double axis = 300;
    const auto mirrorAbout = [axis](QPointF p) { return QPointF(2 * axis - p.x(), p.y()); };
    // Mirroring about x = 300 swaps left and right, so L1 (266, 424) becomes R7 (334, 424) and
    // takes the first place, which L0 had.
    const QPointF R7 = mirrorAbout(L1), R8 = mirrorAbout(L0), R9 = mirrorAbout(L2);

    auto left = templateNode();
    TransformBasis::transformObj(*left, tri(A1, A2, A3), tri(L0, L1, L2), false);

    for (const double prescale : {1.0, 2.5}) {
        auto right = templateNode();
        right->setScale(prescale);
        const double w = right->width();
        // The width cancels out: A2 at x = 169 becomes w − 169 both here and in the mirror inside
        // transformObj. That is -89 for w = 80 and 31 for w = 200, and either way A2 lands on R7.
        const TriPoints mirroredAnchors =
            tri({w - A2.x(), A2.y()}, {w - A1.x(), A1.y()}, {w - A3.x(), A3.y()});
        TransformBasis::transformObj(*right, mirroredAnchors, tri(R7, R8, R9), true);
        expectNear(right->matrix().map(A2), R7, 1e-9);
        expectNear(right->matrix().map(A1), R8, 1e-9);
        expectNear(right->matrix().map(A3), R9, 1e-9);
        for (const QPointF t : {QPointF(0, 0), QPointF(80, 40), QPointF(33, 12)})
            expectNear(right->matrix().map(t), mirrorAbout(left->matrix().map(t)), 1e-9);
    }
}

}  // namespace
