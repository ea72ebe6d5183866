// The layer pool hands out the same instances for every choice, by its
// counter rule: a kind's layers in pairs, left eye first, get element 1 then 0.
#include <gtest/gtest.h>

#include "MakeupFixture.h"
#include "utilities/pool/SpritePool.h"
#include "views/DistortHair.h"
#include "views/OriginalEyeLash.h"
#include "views/OriginalEyeLiner.h"
#include "views/OriginalEyeShadow.h"

using namespace makeup;
using EyeSide = LandmarkLayout::EyeSide;

TEST(LayerPool, TakesInWholeSetsHandOutTheSameInstancesLastFirst) {
    SpritePool::initialize();
    EXPECT_EQ(SpritePool::counter(), 0u);
    const auto one = SpritePool::getTransformEyeShadow();
    EXPECT_EQ(SpritePool::counter(), 1u);
    const auto zero = SpritePool::getTransformEyeShadow();
    EXPECT_EQ(SpritePool::counter(), 0u);
    ASSERT_NE(one, nullptr);
    ASSERT_NE(one, zero);
    // A liner pair in between leaves the shadows' order as it was.
    const auto liner1 = SpritePool::getTransformEyeLiner();
    const auto liner0 = SpritePool::getTransformEyeLiner();
    EXPECT_NE(liner1, liner0);
    EXPECT_EQ(SpritePool::getTransformEyeShadow(), one);
    EXPECT_EQ(SpritePool::getTransformEyeShadow(), zero);
    EXPECT_EQ(SpritePool::getTransformEyeLiner(), liner1);
    EXPECT_EQ(SpritePool::getTransformEyeLiner(), liner0);
    EXPECT_EQ(SpritePool::getMouth(), SpritePool::getMouth());
    const auto hair = SpritePool::getHair();
    ASSERT_NE(hair, nullptr);
    EXPECT_EQ(SpritePool::getHair(), hair);
    EXPECT_EQ(SpritePool::counter(), 0u) << "the single layers leave the counter alone";

    // Layer 1 was made first and took template 1; the lash layer 1 took
    // templates 3 (upper) and 2 (lower).
    EXPECT_EQ(&one->eyeShadowOrigin(), SpritePool::getOriginalEyeShadow().get());
    EXPECT_EQ(&zero->eyeShadowOrigin(), SpritePool::getOriginalEyeShadow().get());
    const auto lash1 = SpritePool::getTransformEyeLash();
    const auto lash0 = SpritePool::getTransformEyeLash();
    const OriginalEyeLash* lashTemplates[4];
    for (int i = 3; i >= 0; --i) lashTemplates[i] = SpritePool::getOriginalEyeLash().get();
    EXPECT_EQ(&lash1->upperEyeLashOrigin(), lashTemplates[3]);
    EXPECT_EQ(&lash1->lowerEyeLashOrigin(), lashTemplates[2]);
    EXPECT_EQ(&lash0->upperEyeLashOrigin(), lashTemplates[1]);
    EXPECT_EQ(&lash0->lowerEyeLashOrigin(), lashTemplates[0]);
    EXPECT_EQ(SpritePool::counter(), 0u);

    // A new pool is new instances; the old ones live on with their holders.
    SpritePool::initialize();
    EXPECT_NE(SpritePool::getTransformEyeShadow(), one);
    EXPECT_NE(SpritePool::getTransformEyeShadow(), zero);
    EXPECT_NE(SpritePool::getHair(), hair);
}

TEST_F(MakeupScreen, TheCanvasGivesTheLeftEyeElementOneOfEveryPairEveryTime) {
    ASSERT_TRUE(openModel(0));
    apply(fullLook());
    const auto left = canvas->eyeShadowLayer(EyeSide::Left);
    const auto right = canvas->eyeShadowLayer(EyeSide::Right);
    const auto leftLiner = canvas->eyeLinerLayer(EyeSide::Left);
    apply(fullLook());
    EXPECT_EQ(canvas->eyeShadowLayer(EyeSide::Left), left);
    EXPECT_EQ(canvas->eyeShadowLayer(EyeSide::Right), right);
    EXPECT_EQ(canvas->eyeLinerLayer(EyeSide::Left), leftLiner);
    EXPECT_EQ(SpritePool::counter(), 0u);
    // Element 1 of the canvas's pool is the first of a pair taken now.
    EXPECT_EQ(SpritePool::getTransformEyeShadow(), left);
    EXPECT_EQ(SpritePool::getTransformEyeShadow(), right);
}

// A design screen left for home takes its layers with it: the pool does not
// keep them, with the record's dots they hold, until the next design screen.
TEST_F(MakeupScreen, ADesignScreenThatGoesTakesItsLayersWithIt) {
    ASSERT_TRUE(openModel(0));
    apply(fullLook());
    ASSERT_TRUE(waitSettled());
    const std::weak_ptr<TransformEyeShadow> shadow = canvas->eyeShadowLayer(EyeSide::Left);
    const std::weak_ptr<DistortHair> hair = SpritePool::getHair();
    ASSERT_FALSE(shadow.expired());
    ASSERT_FALSE(hair.expired());
    app->navigator()->popToFirstView();
    ASSERT_TRUE(waitUntil([&] { return app->navigator()->length() == 1; }));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(shadow.expired());
    EXPECT_TRUE(hair.expired());
}

// The old screen goes after the new one made its pool (deferred deletion):
// the new screen's pool is not emptied by it.
TEST_F(MakeupScreen, ADesignScreenThatGoesAfterTheNextOneCameLeavesTheNextOnesLayers) {
    ASSERT_TRUE(openModel(0));
    app->navigator()->popToFirstView();
    app->navigator()->pushView<MainBodyView>(record);
    auto* next = dynamic_cast<MainBodyView*>(app->navigator()->activeView());
    ASSERT_NE(next, nullptr);
    ASSERT_NE(next, design);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    pane = next->designPane();
    canvas = pane->designCanvas();
    apply(fullLook());
    EXPECT_NE(canvas->eyeShadowLayer(EyeSide::Left), nullptr);
    EXPECT_NE(SpritePool::getHair(), nullptr);
    EXPECT_TRUE(waitSettled());
}
