// The display tree: children, transforms, point mapping, sizes.
#include <gtest/gtest.h>

#include <cmath>

#include "EngineTestSupport.h"
#include "platform/BitmapNode.h"

using namespace enginetest;
using platform::Matrix;

// Four nodes and two parents trace one child through each kind of move; after every step c must be
// listed under exactly one of them.
TEST(Node, AddingANodeThatHasAParentMovesIt) {
    auto a = makeNode(), b = makeNode(), c = makeNode(), d = makeNode();
    a->addChild(c);
    a->addChild(d);
    // c still belongs to a here, so this call must also take it out of a's list. Only d is left
    // there, hence the count of 1.
    b->addChild(c);
    EXPECT_EQ(a->numChildren(), 1);
    EXPECT_EQ(c->parent(), b.get());
    a->addChildAt(c, 0);  // back, below d
    EXPECT_EQ(a->childAt(0), c);
    EXPECT_EQ(a->childAt(1), d);
    EXPECT_EQ(b->numChildren(), 0);
    a->addChild(c);  // re-adding its own child moves it to the top
    EXPECT_EQ(a->childAt(1), c);
    // a holds d and c, so the index 99 becomes 2, the end of the list. b is empty and has no tie
    // to a by now, so no cycle arises.
    a->addChildAt(b, 99);  // index clamped
    EXPECT_EQ(a->childAt(2), b);
    EXPECT_TRUE(a->contains(c.get()));
    EXPECT_FALSE(c->contains(a.get()));
}

TEST(Node, ACycleIsRefused) {
    auto a = makeNode(), b = makeNode();
    a->addChild(b);
    b->addChild(a);  // would make a its own ancestor
    EXPECT_EQ(a->parent(), nullptr);
    EXPECT_EQ(b->numChildren(), 0);
    // The self-add changes nothing; the one child counted is still b.
    a->addChild(a);
    EXPECT_EQ(a->numChildren(), 1);
}

TEST(Node, RemovedChildOutlivesItsParentSafely) {
    auto child = makeNode();
    {
        // parent is freed at the closing brace while the outer shared pointer keeps child alive.
        // parent() hands out a plain pointer, so it must be cleared by then or it would dangle.
        auto parent = makeNode();
        parent->addChild(child);
    }
    EXPECT_EQ(child->parent(), nullptr);
    auto p = makeNode();
    p->addChild(child);
    p->removeChildren();
    EXPECT_EQ(child->parent(), nullptr);
    EXPECT_EQ(p->numChildren(), 0);
}

// Subclasses and nodes freed with their parent are counted too.
TEST(Node, LiveCountFollowsConstructionAndDestruction) {
    // Other nodes may be alive already, so the counts are taken relative to this one. The three
    // added are the parent, a plain child and a BitmapNode.
    const long before = platform::Node::liveCount();
    {
        auto parent = makeNode();
        parent->addChild(makeNode());
        parent->addChild(std::make_shared<platform::BitmapNode>());
        EXPECT_EQ(platform::Node::liveCount(), before + 3);
    }
    EXPECT_EQ(platform::Node::liveCount(), before);
}

TEST(Node, MatrixAndComponentsStayConsistent) {
    auto n = makeNode();
    n->setPosition(10, 20);
    n->setScale(2, 3);
    n->setRotation(90);
    const Matrix m = n->matrix();
    // With scale (2, 3) and 90 degrees: a = 2·cos = 0, b = 2·sin = 2, c = −3·sin = −3, d = 3·cos =
    // 0. The tolerance is there because the cosine of a rounded right angle is not exactly 0.
    EXPECT_NEAR(m.a, 0, 1e-12);
    EXPECT_NEAR(m.b, 2, 1e-12);
    EXPECT_NEAR(m.c, -3, 1e-12);
    EXPECT_NEAR(m.d, 0, 1e-12);
    const QPointF p = n->localToParent({1, 1});  // (a + c + tx, b + d + ty)
    EXPECT_NEAR(p.x(), 7, 1e-12);
    EXPECT_NEAR(p.y(), 22, 1e-12);

    // The first column (0, −4) has length 4 and points to −90 degrees. x is taken over without
    // arithmetic, so it is compared exactly.
    n->setMatrix({0, -4, 4, 0, 5, 6});  // scale 4, rotation −90
    EXPECT_NEAR(n->scaleX(), 4, 1e-12);
    EXPECT_NEAR(n->scaleY(), 4, 1e-12);
    EXPECT_NEAR(n->rotation(), -90, 1e-12);
    EXPECT_EQ(n->x(), 5);
    // A mirror can be split into scale and rotation in more than one way, so only the sign of the
    // product is fixed: the determinant is −2.
    n->setMatrix({-2, 0, 0, 1, 0, 0});  // mirrored
    EXPECT_LT(n->scaleX() * n->scaleY(), 0);
}

TEST(Node, PointsMapBetweenLocalParentAndStage) {
    auto root = makeNode(), mid = makeNode(), leaf = makeNode();
    root->setPosition(100, 0);
    mid->setScale(2);
    mid->setPosition(10, 10);
    leaf->setRotation(90);
    root->addChild(mid);
    mid->addChild(leaf);
    const QPointF g = leaf->localToGlobal({5, 0});  // (0,5) → (10,20) → (110,20)
    EXPECT_NEAR(g.x(), 110, 1e-12);
    EXPECT_NEAR(g.y(), 20, 1e-12);
    const QPointF back = leaf->globalToLocal(g);
    EXPECT_NEAR(back.x(), 5, 1e-12);
    EXPECT_NEAR(back.y(), 0, 1e-12);
    // Mapping stops in mid's own coordinates, so only the leaf's rotation applies, not mid's scale
    // of 2 or its offset.
    const QPointF inMid = leaf->mapTo(mid.get(), {5, 0});
    EXPECT_NEAR(inMid.x(), 0, 1e-12);
    EXPECT_NEAR(inMid.y(), 5, 1e-12);
}

TEST(Node, ANodeScaledToZeroMapsPointsToItsOriginNotToNaN) {
    auto n = makeNode();
    n->setScale(0);
    // A scale of 0 gives a matrix without an inverse; dividing by its determinant would yield
    // infinities or NaN.
    const QPointF p = n->globalToLocal({3, 4});
    EXPECT_TRUE(std::isfinite(p.x()) && std::isfinite(p.y()));
    EXPECT_FALSE(n->hitTestPoint({0, 0}));
}

TEST(Node, WidthAndHeightAreTheContentBoundsInTheParent) {
    auto n = makeNode();
    n->addChild(rectNode(0, 0, 10, 20, 0));
    auto hidden = rectNode(0, 0, 500, 500, 0);
    hidden->setVisible(false);
    n->addChild(hidden);
    auto maskChild = rectNode(0, 0, 300, 300, 0);
    n->addChild(maskChild);
    auto other = rectNode(0, 0, 1, 1, 0);
    // maskChild stays a child of n although it masks a node outside n. If it counted, the width
    // would be 900, and with the hidden child 1500, not 30.
    other->setMask(maskChild);  // a mask is not part of the drawn size
    n->setScale(3, 2);
    n->setRotation(0);
    EXPECT_DOUBLE_EQ(n->width(), 30);
    EXPECT_DOUBLE_EQ(n->height(), 40);
    // Measured in its own coordinates the node's scale drops out, leaving 10 rather than 30.
    const QRectF local = n->bounds(n.get());
    EXPECT_DOUBLE_EQ(local.width(), 10);
    EXPECT_TRUE(makeNode()->bounds(nullptr).isNull());
}
