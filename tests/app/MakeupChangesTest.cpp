// What a later choice does to the layers already on the face: recolouring
// in place, replacing a style, adding the other lash, clearing, following
// moved dots, and the blend while the photo is dragged.
#include <gtest/gtest.h>

#include "MakeupFixture.h"
#include "events/FillEvent.h"
#include "platform/DisplayHost.h"
#include "support/WidgetClick.h"
#include "views/ContrastView.h"
#include "views/OriginalEyeLash.h"
#include "views/OriginalEyeLiner.h"
#include "views/OriginalEyeShadow.h"
#include "views/component/PhotoStage.h"
#include "views/component/VImageTextCell.h"
#include "vo/EyeData.h"

using namespace makeup;
namespace LL = LandmarkLayout;
using EyeSide = LL::EyeSide;

namespace {

// Opens model 0 for each test and adds what the tests compare by: the stage, in whose coordinates
// the face's dots lie, and the placements of the template nodes.
struct MakeupChanges : MakeupScreen {
    void SetUp() override { ASSERT_TRUE(openModel(0)); }
    platform::Node& stage() { return canvas->photoStage()->movingCanvas(); }

    // Every template node now on the canvas, with the matrix it was placed by.
    std::vector<std::pair<platform::Node*, platform::Matrix>> placements() {
        // The nodes are borrowed from the layers and the matrices are copies, so a list taken
        // earlier can be held against the nodes' later state. With shadow, liner and lashes on
        // both eyes it has 2 * (1 + 2 + 2) = 10 entries.
        std::vector<std::pair<platform::Node*, platform::Matrix>> out;
        for (EyeSide side : {EyeSide::Left, EyeSide::Right}) {
            // A kind that is not on the face has no layer, and its nodes are left out.
            if (auto& s = canvas->eyeShadowLayer(side)) out.push_back({&s->eyeShadowOrigin(), {}});
            if (auto& l = canvas->eyeLinerLayer(side)) {
                out.push_back({l->eyeLinerOrigin().upperShape().get(), {}});
                out.push_back({l->eyeLinerOrigin().lowerShape().get(), {}});
            }
            if (auto& l = canvas->eyeLashLayer(side)) {
                out.push_back({&l->upperEyeLashOrigin(), {}});
                out.push_back({&l->lowerEyeLashOrigin(), {}});
            }
        }
        // The entries were made with default matrices; the real ones are filled in here, in one
        // place for all kinds.
        for (auto& [node, m] : out) m = node->matrix();
        return out;
    }
};

// Equal but for rounding: a mirrored placement is computed about the node's
// present width, which the previous placement changed.
bool sameMatrix(const platform::Matrix& a, const platform::Matrix& b) {
    // All six components must agree within 1e-9. A shift of only 1e-6 in tx already counts as a
    // move.
    const double d[] = {a.a - b.a, a.b - b.b, a.c - b.c, a.d - b.d, a.tx - b.tx, a.ty - b.ty};
    for (double x : d)
        if (std::abs(x) > 1e-9) return false;
    return true;
}

// How a tab changes a kind's colour or opacity in the record.
struct Change {
    const char* name;
    LayerKind kind;
    const char* type;
    // Changes the record only. The event sent afterwards is given just the kind and the type, so
    // the edit has to come first for the layers to find the new value.
    std::function<void(FillItem&)> edit;
};

}  // namespace

TEST_F(MakeupChanges, AColourOrOpacityChangeRecoloursInPlaceWithoutReloadOrMove) {
    apply(fullLook());
    ASSERT_TRUE(waitSettled());
    // Colour and opacity for each of the four kinds that have them here; hair has no row.
    const Change changes[] = {
        {"shadow colour", LayerKind::EyeShadow, FillEvent::COLOR_CHANGED,
         [](FillItem& f) { f.eyeShadowColorGreen = 0xFF3050A0; }},
        {"shadow opacity", LayerKind::EyeShadow, FillEvent::TRANSPARENCY_CHANGED,
         [](FillItem& f) { f.eyeShadowTransparencyGreen = 1.0; }},
        {"liner colour", LayerKind::EyeLiner, FillEvent::COLOR_CHANGED,
         [](FillItem& f) { f.eyeLinerColor = 0xFF2060C0; }},
        {"liner opacity", LayerKind::EyeLiner, FillEvent::TRANSPARENCY_CHANGED,
         [](FillItem& f) { f.eyeLinerTransparency = 0.3; }},
        {"lash colour", LayerKind::EyeLash, FillEvent::COLOR_CHANGED,
         [](FillItem& f) { f.eyeLashColor = 0xFF6020A0; }},
        {"lash opacity", LayerKind::EyeLash, FillEvent::TRANSPARENCY_CHANGED,
         [](FillItem& f) { f.eyeLashTransparency = 0.4; }},
        {"lip colour", LayerKind::Mouth, FillEvent::COLOR_CHANGED,
         [](FillItem& f) { f.mouthColor = 0xFF8040F0; }},
        {"lip opacity", LayerKind::Mouth, FillEvent::TRANSPARENCY_CHANGED,
         [](FillItem& f) { f.mouthTransparency = 0.2; }},
    };
    for (const Change& change : changes) {
        // Taken anew for every row, since the edits add up in the record: each change is measured
        // against the picture the one before it left.
        const QImage before = snapshot();
        const auto placed = placements();
        int loads = 0;
        std::vector<platform::Subscription> counting;
        // Every node is watched for all three load events, because the list no longer tells which
        // kind a node belongs to. The handlers write to loads by reference, so counting is
        // declared after it and destroyed before it.
        for (auto& [node, m] : placed)
            for (const char* t :
                 {OriginalEyeShadow::SHADOW_LOAD_COMPLETE, OriginalEyeLiner::LINER_LOAD_COMPLETE,
                  OriginalEyeLash::LASH_LOAD_COMPLETE})
                counting.push_back(node->subscribe(t, [&](platform::Event&) { ++loads; }));
        change.edit(fill);
        send(change.kind, change.type);
        QApplication::processEvents();
        // Asked at once, not waited for. A reload would hide its layer until the template arrives,
        // and waiting would cover that up.
        EXPECT_TRUE(settled()) << change.name << ": no layer hid itself";
        const QImage after = snapshot();
        int changed = 0;
        for (int y = 0; y < after.height(); ++y)
            for (int x = 0; x < after.width(); ++x)
                if (pixelDifference(before, after, {x, y}) > 2) ++changed;
        // Differences of 2 or less are taken as rounding and not counted, and more than 20 pixels
        // must differ, so a few stray ones do not pass for a recolouring.
        EXPECT_GT(changed, 20) << change.name << " shows";
        for (auto& [node, m] : placed) EXPECT_TRUE(sameMatrix(node->matrix(), m)) << change.name;
        // A wrongly started load would finish later, so the count is read only after a pause in
        // which it could arrive.
        waitUntil([] { return false; }, 50);
        EXPECT_EQ(loads, 0) << change.name << " reloaded a template";
    }
}

TEST_F(MakeupChanges, ASecondStyleReplacesTheFirstOnTheSameLayers) {
    DesignLook look;
    // Only the shadow is chosen, so the waits and the holder's children below concern no other
    // kind.
    look.eyeShadow = fullLook().eyeShadow;
    apply(look);
    ASSERT_TRUE(waitSettled());
    const auto left = canvas->eyeShadowLayer(EyeSide::Left);
    const auto right = canvas->eyeShadowLayer(EyeSide::Right);

    look.eyeShadow->style = 8;  // different anchors and template
    apply(look);
    EXPECT_EQ(canvas->eyeShadowLayer(EyeSide::Left), left);
    EXPECT_EQ(canvas->eyeShadowLayer(EyeSide::Right), right);
    // Must be read before waitSettled, which lets the load finish and the layer show again.
    EXPECT_FALSE(left->visible()) << "hidden while the new template loads";
    ASSERT_TRUE(waitSettled());
    platform::Node& holder = canvas->holder(LayerKind::EyeShadow);
    // Two, not four: the second build has to replace the pair in the holder, not add to it. The
    // left eye's layer comes first.
    ASSERT_EQ(holder.numChildren(), 2);
    EXPECT_EQ(holder.childAt(0), left);
    const EyeData eyes;
    EXPECT_EQ(left->eyeShadowOrigin().src(), eyes.eyeShadowStyle[8].source);
    // Fitted to the dots with the new style's anchors.
    const QPointF p3 = left->eyeShadowOrigin().mapTo(&stage(), eyes.eyeShadowStyle[8].p3);
    EXPECT_NEAR(p3.x(), record->eyeDot[LL::EYE_UPPER_LID]->x(), 1e-6);
    EXPECT_NEAR(p3.y(), record->eyeDot[LL::EYE_UPPER_LID]->y(), 1e-6);
}

TEST_F(MakeupChanges, AnUpperLashAloneThenALowerOneKeepsBoth) {
    platform::DisplayHost& host = *canvas->photoStage()->fixedCanvas();
    // If the display were at its best already, the check after the first lash could not show that
    // the layer raised it.
    ASSERT_NE(host.quality(), platform::DisplayHost::Quality::Best);
    DesignLook look;
    // The first two numbers are the upper and the lower style; -1 chooses none for that half.
    look.eyeLash = DesignLook::EyeLash{2, -1, 0xFF101010, 1.0};
    apply(look);
    ASSERT_TRUE(waitSettled());
    // Hairline lashes need the display's best sampling, raised once per layer.
    EXPECT_EQ(host.quality(), platform::DisplayHost::Quality::Best);
    // Lowered by hand, so that a second raising by the next choice would show as Best again.
    host.setQuality(platform::DisplayHost::Quality::High);
    const auto& layer = canvas->eyeLashLayer(EyeSide::Left);
    EXPECT_TRUE(layer->upperEyeLashOrigin().isLoadCompleted());
    EXPECT_FALSE(layer->lowerEyeLashOrigin().isLoadCompleted());
    EXPECT_EQ(layer->lowerEyeLashOrigin().coloredBitmap(), nullptr) << "no lower picture";
    const QImage upperOnly = snapshot();

    // Now the upper half is -1. That leaves the upper lashes already on the face alone instead of
    // removing them, as the source of style 2 checked below shows.
    look.eyeLash = DesignLook::EyeLash{-1, 1, 0xFF101010, 1.0};
    apply(look);
    // Waits for the lower template itself, since the upper one has been loaded since the first
    // choice.
    ASSERT_TRUE(waitUntil([&] { return layer->lowerEyeLashOrigin().isLoadCompleted(); }));
    ASSERT_TRUE(waitSettled());
    EXPECT_EQ(host.quality(), platform::DisplayHost::Quality::High) << "raised only once";
    const EyeData eyes;
    EXPECT_EQ(layer->upperEyeLashOrigin().src(), eyes.eyeLashStyle[2].source);
    EXPECT_EQ(layer->lowerEyeLashOrigin().src(), eyes.lowerEyeLashStyle[1].source);
    // The upper lashes are drawn as before; the lower ones are new, below the eye.
    const QPointF upperAt = layer->upperEyeLashOrigin().mapTo(&stage(), eyes.eyeLashStyle[2].p3);
    const QPointF lowerAt =
        layer->lowerEyeLashOrigin().mapTo(&stage(), eyes.lowerEyeLashStyle[1].p3);
    // Each half hangs on its own lid: the upper style's p3 goes to the upper lid dot, the lower
    // style's p3 to the lower one.
    EXPECT_NEAR(upperAt.y(), record->eyeDot[LL::EYE_UPPER_LID]->y(), 1e-6);
    EXPECT_NEAR(lowerAt.y(), record->eyeDot[LL::EYE_LOWER_LID]->y(), 1e-6);
    const QImage both = snapshot();
    int newBelow = 0, changedAbove = 0;
    // The left eye's lid sets the border for the whole picture. With the lid at 200, a changed
    // pixel in row 197 counts as above and one in row 198 as below. Rows are compared with the
    // dot's y directly, so the snapshot must have one pixel per stage unit.
    const double lidY = record->eyeDot[LL::EYE_UPPER_LID]->y();
    for (int y = 0; y < both.height(); ++y)
        for (int x = 0; x < both.width(); ++x) {
            if (pixelDifference(both, upperOnly, {x, y}) <= 2) continue;
            (y < lidY - 2 ? changedAbove : newBelow)++;
        }
    EXPECT_GT(newBelow, 50);
    // No pixel above the border may change: adding the lower lashes must not redraw the upper ones
    // differently.
    EXPECT_EQ(changedAbove, 0);
}

TEST_F(MakeupChanges, ClearEmptiesEveryHolderAndDisablesCompareAndClear) {
    apply(fullLook());
    ASSERT_TRUE(waitSettled());
    EXPECT_TRUE(canvas->contrastBtn()->isEnabled());
    ASSERT_TRUE(canvas->clearBtn()->isEnabled());
    // Goes through the button, so its wiring to the canvas is tested along with the clearing.
    clickCentre(canvas->clearBtn());
    for (const LayerKindInfo& k : kLayerKinds) {
        EXPECT_EQ(canvas->holder(k.kind).numChildren(), 0) << k.tabLabel;
        EXPECT_FALSE(canvas->isApplied(k.kind)) << k.tabLabel;
    }
    EXPECT_FALSE(canvas->contrastBtn()->isEnabled());
    EXPECT_FALSE(canvas->clearBtn()->isEnabled());
    // A colour change afterwards shows nothing; the next build brings it back.
    fill.mouthColor = 0xFF20A040;
    // The colour is sent while the kind is off the face. The record keeps it, but the event alone
    // must not put the layer back.
    send(LayerKind::Mouth, FillEvent::COLOR_CHANGED);
    QApplication::processEvents();
    // An exact comparison without tolerance: clearing must leave no trace at all.
    EXPECT_EQ(snapshot(), bare);
    send(LayerKind::Mouth, FillEvent::MOUTH_CLICK);
    // One child shows that the cleared layer came back once, and a single kind is enough to enable
    // clearing again.
    EXPECT_EQ(canvas->holder(LayerKind::Mouth).numChildren(), 1);
    EXPECT_TRUE(canvas->clearBtn()->isEnabled());
}

TEST_F(MakeupChanges, ComingBackToTheDesignScreenRebuildsOnTheMovedDots) {
    apply(fullLook());
    ASSERT_TRUE(waitSettled());
    // Dots moved elsewhere (as on the re-adjustment screen): the upper lid of
    // the left eye higher, the lower lid lower, one mouth corner further out.
    CirclePoint& upperLid = *record->eyeDot[LL::EYE_UPPER_LID];
    CirclePoint& lowerLid = *record->eyeDot[LL::EYE_LOWER_LID];
    upperLid.setY(upperLid.y() - 5);
    lowerLid.setY(lowerLid.y() + 4);
    CirclePoint& corner = *record->mouthDot[LL::MOUTH_CORNER_LEFT];
    corner.setX(corner.x() - 6);
    const auto& liner = canvas->eyeLinerLayer(EyeSide::Left)->eyeLinerOrigin();
    // A copy of the matrix, while liner refers to the live object. Both are needed to tell
    // afterwards that the upper half was placed anew.
    const platform::Matrix upperBefore = liner.upperShape()->matrix();
    const auto mouthShapeBefore = canvas->mouthLayer()->lipShape();

    clickCentre(canvas->contrastBtn());
    ASSERT_NE(dynamic_cast<ContrastView*>(app->navigator()->activeView()), nullptr);
    app->navigator()->popView();
    // The same view must come back, not a new one. Only then does this test a rebuild of existing
    // layers.
    ASSERT_EQ(app->navigator()->activeView(), design);
    ASSERT_TRUE(waitSettled());

    const EyeData eyes;
    // The styles 4 here and 5 for the liner below are those of fullLook(). If that look changes,
    // these indices have to change with it, or the anchors of another template are mapped.
    const QPointF p3 = canvas->eyeShadowLayer(EyeSide::Left)
                           ->eyeShadowOrigin()
                           .mapTo(&stage(), eyes.eyeShadowStyle[4].p3);
    EXPECT_NEAR(p3.y(), upperLid.y(), 1e-6) << "the shadow follows the upper lid";
    const QPointF p4 = liner.lowerShape()->mapTo(&stage(), eyes.eyeLinerStyle[5].p4);
    EXPECT_NEAR(p4.y(), lowerLid.y(), 1e-6) << "the liner's lower half follows the lower lid";
    EXPECT_FALSE(sameMatrix(liner.upperShape()->matrix(), upperBefore));
    EXPECT_NE(canvas->mouthLayer()->lipShape(), mouthShapeBefore) << "the lips are redrawn";
    // The corner has already been moved here. If it went from 100 to 94, the lips must begin left
    // of 95, so a shape whose left edge stayed at 100 fails.
    EXPECT_LT(canvas->mouthLayer()->lipShape()->bounds(&stage()).left(), corner.x() + 1);
}

TEST_F(MakeupChanges, MovingOnlyTheLowerLidMovesOnlyTheLinersLowerHalf) {
    DesignLook look;
    // The liner is alone on the face because it is the kind made of two separately placed halves.
    look.eyeLiner = fullLook().eyeLiner;
    apply(look);
    ASSERT_TRUE(waitSettled());
    const auto& liner = canvas->eyeLinerLayer(EyeSide::Right)->eyeLinerOrigin();
    const platform::Matrix upper = liner.upperShape()->matrix();
    const platform::Matrix lower = liner.lowerShape()->matrix();
    // The right eye's dots follow the left eye's in the same list, so the block offset is added to
    // the same lid index.
    CirclePoint& lowerLid = *record->eyeDot[LL::RIGHT_EYE_BLOCK + LL::EYE_LOWER_LID];
    lowerLid.setY(lowerLid.y() + 6);
    // Announces the view as shown, which makes the design screen fit its layers again without
    // leaving it.
    platform::Event shownAgain(vanelle::VIEW_ADDED);
    app->dispatchEvent(shownAgain);
    ASSERT_TRUE(waitSettled());
    // The corners and the upper lid have not moved, so the upper half must keep its placement. A
    // rebuild may compute it again, which is why rounding is allowed for.
    EXPECT_TRUE(sameMatrix(liner.upperShape()->matrix(), upper));
    EXPECT_FALSE(sameMatrix(liner.lowerShape()->matrix(), lower));
    // The halves still meet along the corner line: both send the corners
    // to the same places.
    for (QPointF p : {liner.leftCrossing(), liner.rightCrossing()}) {
        // Each crossing point is sent through both matrices. If the results differed, the line
        // would break at the corner of the eye although each half alone fitted its lid.
        const QPointF a = liner.upperShape()->mapTo(&stage(), p);
        const QPointF b = liner.lowerShape()->mapTo(&stage(), p);
        EXPECT_NEAR(a.x(), b.x(), 1e-6);
        EXPECT_NEAR(a.y(), b.y(), 1e-6);
    }
}

TEST_F(MakeupChanges, TheShadowBlendsByMultiplyWhileThePhotoIsHeld) {
    apply(fullLook());
    ASSERT_TRUE(waitSettled());
    platform::DisplayHost& host = *canvas->photoStage()->fixedCanvas();
    // The host takes pointer positions in its own coordinates, so the point on the stage is
    // converted first.
    const QPointF onPhoto = stage().localToGlobal(QPointF(320, 200));  // the forehead
    // Left of the display and 50 below its bottom edge. A finger lifted out there must end the
    // drag as well, or the shadow would keep the blend meant for dragging.
    const QPointF outside(-30, host.height() + 50);
    for (const QPointF releaseAt : {onPhoto, outside}) {
        host.pointerPress(onPhoto);
        // Checked right after the press: holding the photo switches the blend, before any
        // movement.
        for (EyeSide side : {EyeSide::Left, EyeSide::Right})
            EXPECT_EQ(canvas->eyeShadowLayer(side)->eyeShadowOrigin().blendMode(),
                      platform::BlendMode::Multiply);
        // A small move between press and release, so that the release ends a real drag and not a
        // mere click.
        host.pointerMove(onPhoto + QPointF(5, 3));
        host.pointerRelease(releaseAt);
        // Both eyes must be back on the custom blend after each release. The second round also
        // starts from this state, so its Multiply has to come from its own press.
        for (EyeSide side : {EyeSide::Left, EyeSide::Right})
            EXPECT_EQ(canvas->eyeShadowLayer(side)->eyeShadowOrigin().blendMode(),
                      platform::BlendMode::Custom);
    }
}
