// The hairstyle on the design screen: its fit to the face, its control dots,
// reshaping by dragging them, moving and pinching the whole hair, tinting,
// and what a rebuild or a new style keeps and drops. Driven through the
// display's pointer and gesture input and the canvas's hair button.
#include <gtest/gtest.h>

#include <QRegion>
#include <cmath>

#include "MakeupFixture.h"
#include "events/ColorTransformEvent.h"
#include "platform/DisplayHost.h"
#include "platform/Renderer.h"
#include "support/WidgetClick.h"
#include "utilities/triangulate/EarCutting.h"
#include "views/DistortHair.h"
#include "views/HairTint.h"
#include "views/component/PhotoStage.h"
#include "views/component/VImageTextCell.h"
#include "vo/HairData.h"
#include "vo/PublicData.h"

using namespace makeup;
namespace LL = LandmarkLayout;

namespace {

// Adds the hair steps to the screen fixture. hair() dereferences the canvas's hair layer without a
// check, so a test may call it only once wear() has returned true. Points passed to host() are
// screen points, while the hair layer's own place is given in photo pixels.
struct HairScreen : MakeupScreen {
    // Model 0 is open before every test body starts, and a fatal failure here keeps GoogleTest
    // from running the body.
    void SetUp() override { ASSERT_TRUE(openModel(0)); }

    // Applies a look with only the hair filled in and reports whether that style is ready to test.
    // The wait has to come first in the chain: the layer is checked for existence, and then for
    // its fit, only after the loading has settled.
    bool wear(int style) {
        DesignLook look;
        look.hair = DesignLook::Hair{style, {1, 1, 1}};
        apply(look);
        return waitSettled() && canvas->hairLayer() && canvas->hairLayer()->isFitted();
    }
    DistortHair& hair() const { return *canvas->hairLayer(); }
    platform::DisplayHost& host() const { return *canvas->photoStage()->fixedCanvas(); }
    platform::Node& stage() const { return canvas->photoStage()->movingCanvas(); }
    void pressHairButton() const { clickCentre(canvas->hairBtn()); }
    void tint(const char* channel, double value) {
        DesignLookDriver::sendHairTint(*pane, channel, value);
    }

    // A drag as a finger makes it: press, a few moves, release (stage space).
    void drag(QPointF from, QPointF by, int steps = 4) {
        host().pointerPress(from);
        // The cast keeps the fraction from being an integer division, which would give 0 until the
        // last step. A drag by (-20, 0) in four steps moves to -5, -10, -15 and -20, so the
        // release happens where the last move ended and adds no travel.
        for (int i = 1; i <= steps; ++i) host().pointerMove(from + by * (double(i) / steps));
        host().pointerRelease(from + by);
    }
    // Left at its default, the local point is the node's origin, which is where the tests press a
    // control dot.
    QPointF onStage(const platform::Node& node, QPointF local = {}) const {
        return node.localToGlobal(local);
    }

    // A point of the hair image (its pixels) on the hair, inside the hit
    // polygon and at least `clearance` away from every control dot.
    std::optional<QPointF> hairPointAwayFromDots(double clearance) const {
        // Looks at every seventh pixel, row by row from the top, and returns the first that passes
        // all three tests, so the same hair and dots always give the same point. Callers must
        // check the result before use, as a large clearance can leave no point at all.
        const auto& bmd = hair().bitmap();
        for (int y = 0; y < bmd->height(); y += 7)
            for (int x = 0; x < bmd->width(); x += 7) {
                const QPointF p(x, y);
                if (qAlpha(bmd->getPixel32(x, y)) < 250) continue;
                if (!EarCutting::isInPolygon(hair().vertexs(), p)) continue;
                bool clear = true;
                // Measured in hair pixels, not screen pixels. With a clearance of 0 only a dot
                // exactly on the point rules it out.
                for (const auto& d : hair().controlDot())
                    clear &= std::hypot(d->x() - x, d->y() - y) > clearance;
                if (clear) return p;
            }
        return std::nullopt;
    }
};

double distance(QPointF a, QPointF b) {
    return std::hypot(a.x() - b.x(), a.y() - b.y());
}

// Compares the six entries one by one with an absolute tolerance, so scale and translation are
// held to the same limit. A caller that expects a computed change checks single entries with a
// tolerance of its own instead.
bool sameMatrix(const platform::Matrix& a, const platform::Matrix& b, double tol = 1e-9) {
    const double d[] = {a.a - b.a, a.b - b.b, a.c - b.c, a.d - b.d, a.tx - b.tx, a.ty - b.ty};
    for (double x : d)
        if (std::abs(x) > tol) return false;
    return true;
}

// Pixels of `region` (photo pixels) that differ between the two snapshots by
// more than `tolerance` in a channel, as a fraction of the region.
double changedFraction(const QImage& a, const QImage& b, QRect region, int tolerance) {
    // What lies outside the picture is cut off first, so the fraction returned is of the part that
    // can be seen, and a region wholly outside gives 0 instead of a division by zero.
    region &= a.rect();
    int changed = 0;
    for (int y = region.top(); y <= region.bottom(); ++y)
        for (int x = region.left(); x <= region.right(); ++x)
            changed += pixelDifference(a, b, {x, y}) > tolerance;
    return region.isEmpty() ? 0 : double(changed) / (region.width() * region.height());
}

// The square has an even side and reaches one pixel less to the right and down: radius 2 gives 4
// by 4, or 16 pixels, from -2 to +1 about the rounded point.
QRect around(QPointF photoPoint, int radius) {
    return QRect(photoPoint.toPoint() - QPoint(radius, radius), QSize(2 * radius, 2 * radius));
}

}  // namespace

using HairLayer = HairScreen;

TEST_F(HairLayer, EveryStyleFitsItsAnchorsOntoFaceDotsZeroSixAndTwoOfEveryModel) {
    const ModelData models;
    const HairData hairs;
    for (int model = 0; model < models.count(); ++model) {
        HairScreen& screen = *this;
        // SetUp() has already opened model 0, so only the later ones need opening.
        if (model > 0) {
            ASSERT_TRUE(openModel(model));
        }
        for (int style = 0; style < int(hairs.hairStyle.size()); ++style) {
            SCOPED_TRACE(testing::Message() << "model " << model << ", style " << style);
            ASSERT_TRUE(screen.wear(style));
            const DistortHair& hair = screen.hair();
            EXPECT_TRUE(hair.visible());
            const HairStyleRow& row = hairs.hairStyle[size_t(style)];
            const QPoint anchors[] = {row.p1, row.p2, row.p3};
            for (int k = 0; k < 3; ++k) {
                const auto& dot = screen.record->faceDot[LL::HAIR_TARGET[size_t(k)]];
                // mapTo() carries the anchor from hair pixels into the stage's space, the one the
                // face dots are stored in, so the distance below is in photo pixels and doesn't
                // depend on the zoom.
                const QPointF placed = hair.mapTo(&screen.stage(), QPointF(anchors[k]));
                EXPECT_LT(distance(placed, QPointF(dot->x(), dot->y())), 1.0) << "anchor " << k;
            }
            // The dots sit on the hair's edge: each on a hair pixel of the
            // mask (outline cells are one more than the pixel) with a
            // background pixel beside it.
            const QImage mask = loadAsset(row.mask).convertToFormat(QImage::Format_RGB32);
            // Points outside the mask count as background, so hair cut off by the picture's edge
            // still has an edge there for a dot to sit on.
            const auto isHair = [&](int x, int y) {
                return mask.rect().contains(x, y) && qRed(mask.pixel(x, y)) > 128;
            };
            ASSERT_GE(hair.controlDot().size(), 8u);
            for (const auto& dot : hair.controlDot()) {
                // Turns an outline cell back into its pixel: a dot at (41, 17) is checked against
                // pixel (40, 16).
                const int x = int(dot->x()) - 1, y = int(dot->y()) - 1;
                EXPECT_TRUE(isHair(x, y)) << x << "," << y;
                // An edge pixel lacks hair on at least one of its four sides. Diagonal neighbours
                // aren't looked at, so a pixel that touches background only at a corner fails
                // here.
                EXPECT_FALSE(isHair(x - 1, y) && isHair(x + 1, y) && isHair(x, y - 1) &&
                             isHair(x, y + 1))
                    << "inside the hair at " << x << "," << y;
            }
            // The polygon goes round and comes back to where it started.
            const auto& polygon = hair.vertexs();
            ASSERT_GE(polygon.size(), 20u);
            // The last point needn't repeat the first. A gap of up to two steps is accepted, since
            // an outline's length is seldom a whole number of steps.
            EXPECT_LT(distance(polygon.back(), polygon.front()), 2.0 * DistortHair::POLYGON_STEP);
        }
    }
}

TEST_F(HairLayer, TheHairButtonSwitchesReshapingAndTheSnapshotShowsTheDots) {
    EXPECT_FALSE(canvas->hairBtn()->isEnabled()) << "no hair yet";
    ASSERT_TRUE(wear(0));
    ASSERT_TRUE(canvas->hairBtn()->isEnabled());
    EXPECT_FALSE(hair().dotHolder().visible());
    // Taken with the hair on and the dots still hidden, so that the dots are what the second
    // snapshot adds.
    const QImage off = snapshot();
    pressHairButton();
    EXPECT_EQ(canvas->hairBtn()->label(), QString::fromUtf8(DesignCanvas::HAIR_CONFIRM_LABEL));
    EXPECT_TRUE(hair().isDotVisible());
    EXPECT_TRUE(hair().dotHolder().visible());
    const QImage on = snapshot();
    const auto& dot = hair().controlDot().front();
    const QPointF atDot = hair().mapTo(&stage(), QPointF(dot->x(), dot->y()));
    // The square holds 16 pixels when it lies wholly on the photo, so at least nine of them must
    // differ by more than 3 in a channel.
    EXPECT_GT(changedFraction(off, on, around(atDot, 2), 3), 0.5) << "the dot is in the snapshot";
    pressHairButton();
    EXPECT_EQ(canvas->hairBtn()->label(), QString::fromUtf8(DesignCanvas::HAIR_BUTTON_LABEL));
    EXPECT_FALSE(hair().isDotVisible());
    EXPECT_FALSE(hair().dotHolder().visible());
}

TEST_F(HairLayer, DraggingADotBendsTheHairNearItAndLeavesFarPartsInPlace) {
    ASSERT_TRUE(wear(0));
    pressHairButton();
    const DotList& dots = hair().controlDot();
    // The dot farthest left, and the dot farthest from it.
    auto dragged = *std::min_element(dots.begin(), dots.end(),
                                     [](auto& a, auto& b) { return a->x() < b->x(); });
    auto far = *std::max_element(dots.begin(), dots.end(), [&](auto& a, auto& b) {
        return distance(a->localToGlobal({}), dragged->localToGlobal({})) <
               distance(b->localToGlobal({}), dragged->localToGlobal({}));
    });
    // Both places are noted before the drag, because the dragged dot's own coordinates change with
    // it and the comparison below needs the spot where the hair used to be.
    const QPointF nearPhoto = hair().mapTo(&stage(), QPointF(dragged->x(), dragged->y()));
    const QPointF farPhoto = hair().mapTo(&stage(), QPointF(far->x(), far->y()));
    const QPointF farRest(far->x(), far->y());
    // Draws whatever is still waiting, so that the region reported after the first move comes from
    // the drag alone.
    host().renderChanges();
    const QImage before = snapshot();
    const platform::Matrix stageBefore = stage().matrix();

    const QPointF from = onStage(*dragged);
    const QPointF by(-24, 18);
    // The drag is spelled out here instead of using drag(), because the drawing is checked after
    // each move while the finger is still down.
    host().pointerPress(from);
    QRect hairOnScreen = hair().bounds(nullptr).toAlignedRect();
    for (int i = 1; i <= 4; ++i) {
        const uint64_t revision = hair().hair().graphics().revision();
        host().pointerMove(from + by * (i / 4.0));
        EXPECT_NE(hair().hair().graphics().revision(), revision) << "redrawn on move " << i;
        // The bounds of all moves so far are joined, since a redraw must cover the place the hair
        // has left as well as the one it now takes.
        hairOnScreen |= hair().bounds(nullptr).toAlignedRect();
        // Only the hair (and the dot on it) is drawn again.
        const QRegion drawn = host().renderChanges();
        EXPECT_TRUE(QRegion(hairOnScreen.adjusted(-2, -2, 2, 2)).contains(drawn.boundingRect()))
            << "move " << i;
    }
    // What the moves redrew in part is what a whole frame draws.
    const QImage redrawnInParts = host().currentFrame().copy();
    const QImage whole = host().renderFrame();
    ASSERT_EQ(redrawnInParts.size(), whole.size());
    int differing = 0;
    for (int y = 0; y < whole.height(); ++y)
        for (int x = 0; x < whole.width(); ++x)
            differing += redrawnInParts.pixel(x, y) != whole.pixel(x, y);
    EXPECT_EQ(differing, 0);
    host().pointerRelease(from + by);
    EXPECT_TRUE(sameMatrix(stage().matrix(), stageBefore)) << "the photo did not pan";
    EXPECT_LT(distance(onStage(*dragged), from + by), 0.5) << "the dot followed the finger";
    EXPECT_EQ(QPointF(far->x(), far->y()), farRest);

    const QImage after = snapshot();
    // Of the 144 pixels in a full square, at least 44 must change by the dragged dot, while by the
    // far dot at most two may. The tolerance of 16 leaves small shifts in shade out of both
    // counts.
    EXPECT_GT(changedFraction(before, after, around(nearPhoto, 6), 16), 0.3)
        << "the hair near the dragged dot moved";
    EXPECT_LT(changedFraction(before, after, around(farPhoto, 6), 16), 0.02)
        << "the hair by the far dot stayed";
}

TEST_F(HairLayer, APressOnTheHairBesideTheDotsDragsTheWholeHair) {
    ASSERT_TRUE(wear(0));
    pressHairButton();
    // The clearance of four radii keeps the press off the dots, where it would bend the hair
    // instead of moving the layer.
    const auto point = hairPointAwayFromDots(4 * hair().controlDot().front()->radius());
    ASSERT_TRUE(point.has_value());
    const platform::Matrix layerBefore = hair().matrix();
    const platform::Matrix stageBefore = stage().matrix();
    // Dot positions are in hair pixels, so moving the whole layer must leave them exactly equal. A
    // press that had caught a dot would show up here.
    const std::vector<QPointF> dotsBefore = positionsOf(hair().controlDot());
    drag(onStage(hair(), *point), QPointF(25, 10));
    // The finger moves in screen pixels and the layer in photo pixels, so the travel is divided by
    // the zoom: at a scale of 2, a move of 25 shifts the layer by 12.5.
    const double s = stage().scaleX();
    EXPECT_NEAR(hair().x() - layerBefore.tx, 25 / s, 1e-6);
    EXPECT_NEAR(hair().y() - layerBefore.ty, 10 / s, 1e-6);
    EXPECT_NEAR(hair().matrix().a, layerBefore.a, 1e-12);
    EXPECT_TRUE(sameMatrix(stage().matrix(), stageBefore)) << "the photo did not pan";
    EXPECT_EQ(positionsOf(hair().controlDot()), dotsBefore) << "no dot was dragged";
    EXPECT_FALSE(hair().isDragging()) << "the drag ended with the press";
}

TEST_F(HairLayer, TheWholeHairDraggedOverTheStillPhotoShowsWhatAWholeFrameWould) {
    ASSERT_TRUE(wear(0));
    // With a tint set before the drag, the partly redrawn frames must carry the same colours as
    // the whole ones to compare equal.
    tint(ColorTransformEvent::RED_MULTIPLIER, 1.3);
    pressHairButton();
    const auto point = hairPointAwayFromDots(4 * hair().controlDot().front()->radius());
    ASSERT_TRUE(point.has_value());
    host().renderChanges();
    // Takes the frame as the partial redraws left it and then draws it whole, so it must be called
    // after renderChanges(). The count has no tolerance: one pixel off by a single level already
    // fails the test.
    const auto differingFromWholeFrame = [&] {
        const QImage redrawnInParts = host().currentFrame().copy();
        const QImage whole = host().renderFrame();
        int differing = 0;
        for (int y = 0; y < whole.height(); ++y)
            for (int x = 0; x < whole.width(); ++x)
                differing += redrawnInParts.pixel(x, y) != whole.pixel(x, y);
        return differing;
    };
    // Whole device pixels, as a finger's moves mostly are, then a part of one.
    const QPointF from = onStage(hair(), *point);
    const QPointF steps[] = {{6, 2}, {14, 5}, {22, 9}, {22.5, 9.25}};
    host().pointerPress(from);
    EXPECT_TRUE(hair().keptApart()) << "drawn over the kept photo while it moves";
    for (const QPointF& by : steps) {
        // Each step allows only the hair's last place and its new one, not the whole path so far,
        // so a redraw that kept covering older places would fail.
        const QRect hairBefore = hair().bounds(nullptr).toAlignedRect();
        host().pointerMove(from + by);
        const QRect hairNow = hair().bounds(nullptr).toAlignedRect();
        const QRegion drawn = host().renderChanges();
        EXPECT_TRUE(
            QRegion((hairBefore | hairNow).adjusted(-2, -2, 2, 2)).contains(drawn.boundingRect()))
            << "only where the hair was and is, at " << by.x();
        EXPECT_EQ(differingFromWholeFrame(), 0) << "at " << by.x();
    }
    // Released where the last move ended, so the frame after it differs only by the hair going
    // back into the kept photo, which must not change a pixel.
    host().pointerRelease(from + steps[3]);
    EXPECT_FALSE(hair().keptApart()) << "kept with the photo again once let go";
    host().renderChanges();
    EXPECT_EQ(differingFromWholeFrame(), 0) << "after the release";
}

TEST_F(HairLayer, APressOutsideTheHairPansThePhoto) {
    ASSERT_TRUE(wear(0));
    pressHairButton();
    canvas->photoStage()->zoomAbout(QPointF(host().width() / 2.0, host().height() / 2.0), 2);
    // The mouth lies inside the hair picture's rectangle but off the hair.
    const auto& mouth = record->mouthDot[0];
    const QPointF photoPoint(mouth->x(), mouth->y());
    // The stage is the hair's parent and its space is the photo's, so a photo point goes straight
    // into hair pixels.
    const QPointF inHair = hair().parentToLocal(photoPoint);
    // The two checks together make the test meaningful: the point is in the picture's rectangle
    // but outside its polygon, so a layer that took presses by its rectangle would catch this one
    // and the photo would stay put.
    ASSERT_TRUE(QRectF(hair().bitmap()->rect()).contains(inHair));
    ASSERT_FALSE(EarCutting::isInPolygon(hair().vertexs(), inHair));
    const platform::Matrix layerBefore = hair().matrix();
    const double xBefore = stage().x();
    drag(stage().localToGlobal(photoPoint), QPointF(-20, 0));
    EXPECT_NEAR(stage().x(), xBefore - 20, 1e-6) << "the photo panned";
    EXPECT_TRUE(sameMatrix(hair().matrix(), layerBefore)) << "the hair stayed on the face";
}

TEST_F(HairLayer, WithReshapingOffPressesAndPinchesGoToTheCanvas) {
    ASSERT_TRUE(wear(0));
    const auto point = hairPointAwayFromDots(0);
    ASSERT_TRUE(point.has_value());
    canvas->photoStage()->zoomAbout(onStage(hair(), *point), 1.5);
    const platform::Matrix layerBefore = hair().matrix();

    // Read after the zoom, which itself moves the stage.
    const double xBefore = stage().x();
    drag(onStage(hair(), *point), QPointF(-15, 0));
    EXPECT_NEAR(stage().x(), xBefore - 15, 1e-6) << "a press on the hair pans the photo";
    const double scaleBefore = stage().scaleX();
    host().zoomGesture(onStage(hair(), *point), 1.25, 1.25);
    EXPECT_NEAR(stage().scaleX(), scaleBefore * 1.25, 1e-9)
        << "a pinch on the hair zooms the photo";
    EXPECT_TRUE(sameMatrix(hair().matrix(), layerBefore));
    EXPECT_FALSE(hair().dotHolder().visible());

    // With reshaping on, the same pinch scales the hair about the fingers.
    pressHairButton();
    // Worked out afresh, because the pan and the first pinch have both moved the point on screen
    // since it was chosen.
    const QPointF focal = onStage(hair(), *point);
    // The two axes get different factors so that a mix-up between them shows. The layer must also
    // shift as it grows, or the point under the fingers would slide away from the focal point.
    host().zoomGesture(focal, 1.25, 1.2);
    EXPECT_NEAR(stage().scaleX(), scaleBefore * 1.25, 1e-9) << "the photo kept its zoom";
    EXPECT_NEAR(hair().matrix().a, layerBefore.a * 1.25, 1e-9);
    EXPECT_NEAR(hair().matrix().d, layerBefore.d * 1.2, 1e-9);
    EXPECT_LT(distance(onStage(hair(), *point), focal), 1e-6);
}

TEST_F(HairLayer, RedZeroTakesTheRedOutOfTheHairOnly) {
    ASSERT_TRUE(wear(0));  // a blond style: plenty of red
    pressHairButton();
    // Both snapshots are taken with the dots showing, so the tint is the only thing that changes
    // between them.
    const QImage before = snapshot();
    tint(ColorTransformEvent::RED_MULTIPLIER, 0);
    const QImage after = snapshot();
    const QRect hairOnPhoto = hair().bounds(&stage()).toAlignedRect();
    int hairPixels = 0;
    for (int y = 0; y < after.height(); y += 3)
        for (int x = 0; x < after.width(); x += 3) {
            // The half moves from the photo pixel's corner to its centre, the spot whose colour
            // the snapshot holds.
            const QPointF inHair = hair().parentToLocal(QPointF(x + 0.5, y + 0.5));
            const QPoint px = inHair.toPoint();
            // Opaque all round, so that no photo shows through the smoothing
            // of one photo pixel (about three hair pixels).
            bool opaqueHair = true;
            for (int dy = -4; dy <= 4 && opaqueHair; ++dy)
                for (int dx = -4; dx <= 4 && opaqueHair; ++dx)
                    opaqueHair =
                        qAlpha(hair().bitmap()->getPixel32(px.x() + dx, px.y() + dy)) == 255;
            if (opaqueHair) {
                bool nearDot = false;
                for (const auto& d : hair().controlDot())
                    nearDot |= distance(QPointF(d->x(), d->y()), inHair) < 3 * d->radius();
                // Pixels within three radii of a dot are left out: a dot is drawn over the hair
                // there and keeps its red.
                if (nearDot) continue;
                ++hairPixels;
                ASSERT_LE(qRed(after.pixel(x, y)), 2) << x << "," << y;
                ASSERT_LE(std::abs(qGreen(after.pixel(x, y)) - qGreen(before.pixel(x, y))), 4);
            } else if (!hairOnPhoto.adjusted(-2, -2, 2, 2).contains(x, y)) {
                ASSERT_EQ(after.pixel(x, y), before.pixel(x, y)) << "photo at " << x << "," << y;
            }
        }
    // Without this the test would pass even if the loop had found no hair pixel to check.
    EXPECT_GT(hairPixels, 1000);
    // The dots are not under the tinted drawing and keep their own colour.
    for (const auto& d : hair().controlDot()) EXPECT_FALSE(hair().hair().contains(d.get()));
    EXPECT_TRUE(hair().dotHolder().colorTransform().isIdentity());
    EXPECT_DOUBLE_EQ(hair().redMultiplier(), 0);
}

TEST_F(HairLayer, ANewStyleAfterADragAndAPinchIsPlacedByTheFitAlone) {
    ASSERT_TRUE(wear(0));
    pressHairButton();
    const auto point = hairPointAwayFromDots(4 * hair().controlDot().front()->radius());
    ASSERT_TRUE(point.has_value());
    drag(onStage(hair(), *point), QPointF(30, -12));
    // The point is mapped again here, since the drag has just carried it to another place on
    // screen.
    host().zoomGesture(onStage(hair(), *point), 1.3, 1.3);
    ASSERT_TRUE(wear(3));
    // The matrix the fit alone would give for the new style. Anything left over from the drag or
    // the pinch would make the layer's own matrix differ from it.
    const auto fit = hair().getTransformMatrix();
    ASSERT_TRUE(fit.has_value());
    EXPECT_TRUE(sameMatrix(hair().matrix(), *fit));
    EXPECT_TRUE(hair().isDotVisible()) << "the mode stays";
}

TEST_F(HairLayer, ShowingTheScreenAgainKeepsTintAndModeAndDropsTheDistortion) {
    ASSERT_TRUE(wear(5));
    pressHairButton();
    tint(ColorTransformEvent::GREEN_MULTIPLIER, 0.6);
    tint(ColorTransformEvent::BLUE_MULTIPLIER, 1.5);
    const platform::ColorTransform tinted = hair().hair().colorTransform();
    const auto& dot = hair().controlDot().front();
    const QPointF rest(dot->x(), dot->y());
    drag(onStage(*dot), QPointF(20, 20));
    // Makes sure there is a distortion to drop, as the check for no triangles further down would
    // otherwise prove nothing.
    ASSERT_TRUE(hair().hair().graphics().hasTriangles()) << "the hair is bent";

    platform::Event shownAgain(vanelle::VIEW_ADDED);
    app->dispatchEvent(shownAgain);
    ASSERT_TRUE(waitSettled());
    EXPECT_FALSE(hair().hair().graphics().hasTriangles()) << "drawn straight again";
    // The dots are fetched again instead of through the earlier reference, which may not outlive
    // the rebuild.
    EXPECT_EQ(QPointF(hair().controlDot().front()->x(), hair().controlDot().front()->y()), rest);
    EXPECT_EQ(hair().hair().colorTransform(), tinted);
    EXPECT_DOUBLE_EQ(hair().greenMultiplier(), 0.6);
    EXPECT_TRUE(hair().isDotVisible());
    EXPECT_TRUE(hair().dotHolder().visible());
    EXPECT_EQ(canvas->hairBtn()->label(), QString::fromUtf8(DesignCanvas::HAIR_CONFIRM_LABEL));
}

TEST_F(HairLayer, DotsKeepTheirSizeOnScreenAtAnyZoom) {
    ASSERT_TRUE(wear(2));
    pressHairButton();
    // A pinch on the photo beside the hair zooms the canvas to exactly 2.
    const QPointF beside = stage().localToGlobal(QPointF(5, 5));
    // With reshaping on, a pinch on the hair would scale the hair, so the point has to lie outside
    // the polygon for the photo to zoom.
    ASSERT_FALSE(EarCutting::isInPolygon(hair().vertexs(), hair().globalToLocal(beside)));
    // Brings any starting zoom to 2: from 0.8 the factor is 2.5.
    const double factor = 2 / stage().scaleX();
    host().zoomGesture(beside, factor, factor);
    ASSERT_NEAR(stage().scaleX(), 2, 1e-9);
    const auto fit = hair().getTransformMatrix();
    ASSERT_TRUE(fit.has_value());
    for (const auto& dot : hair().controlDot()) {
        EXPECT_DOUBLE_EQ(dot->radius(), PublicData::one_cm() / 16);
        // The dot's scale undoes the fit's on each axis by itself, because a fit may stretch the
        // two differently. A fit of 0.4 across needs a dot scale of 2.5, and their product is 1.
        EXPECT_NEAR(dot->scaleX(), 1 / fit->a, 1e-9);
        EXPECT_NEAR(dot->scaleY(), 1 / fit->d, 1e-9);
    }
}

TEST_F(HairLayer, OnlyTheLatestStyleEndsUpShown) {
    const HairData hairs;
    // The size of the source picture serves to tell which style's image the layer holds, apart
    // from the index it reports.
    const auto sizeOf = [&](int style) {
        return loadAsset(hairs.hairStyle[size_t(style)].source).size();
    };
    // Two choices in a row: the first never shows.
    DesignLook look;
    look.hair = DesignLook::Hair{1, {1, 1, 1}};
    apply(look);
    look.hair->style = 4;
    apply(look);
    ASSERT_TRUE(waitSettled());
    EXPECT_EQ(hair().index(), 4u);
    EXPECT_EQ(hair().bitmap()->image().size(), sizeOf(4));
    // A new choice between the two stages: style 6's hair image has come,
    // its mask is on its way, when style 2 is chosen.
    bool chosenBetween = false;
    // The callback captures locals by reference, so the subscription is declared after them and
    // thus destroyed before them.
    const platform::Subscription between =
        hair().subscribe(DistortHair::HAIR_IMAGE_LOADED, [&](platform::Event&) {
            // Acts once, and only for style 6. The event comes again when style 2's image loads,
            // and must not start another choice then.
            if (chosenBetween || hair().index() != 6) return;
            chosenBetween = true;
            EXPECT_EQ(hair().bitmap()->image().size(), sizeOf(6));
            EXPECT_TRUE(hair().isLoading());
            look.hair->style = 2;
            apply(look);
        });
    look.hair->style = 6;
    apply(look);
    // The flag is awaited first, so that the settling waited for next is that of style 2.
    ASSERT_TRUE(waitUntil([&] { return chosenBetween; }));
    ASSERT_TRUE(waitSettled());
    // The condition is never true, so this waits out its whole limit and gives a late result of
    // style 6 the chance to overwrite style 2.
    waitUntil([] { return false; }, 150);  // anything of style 6 still on its way
    EXPECT_EQ(hair().index(), 2u);
    EXPECT_EQ(hair().bitmap()->image().size(), sizeOf(2));
    const auto fit = hair().getTransformMatrix();
    ASSERT_TRUE(fit.has_value());
    EXPECT_TRUE(sameMatrix(hair().matrix(), *fit));
    EXPECT_TRUE(hair().visible());
}

namespace {

struct HairTone {
    double meanLuminance = 0, spread = 0;  // over the opaque hair, 0..255
    double red = 0, green = 0, blue = 0;   // mean channels
};

// The hair as drawn (tint included, dots hidden), in hair pixels, over the
// pixels the mask makes fully opaque.
HairTone toneOf(const DistortHair& hair) {
    // The identity matrix and the bitmap's own rectangle make the captured picture line up with
    // the bitmap, so the same x and y name the same hair pixel in both.
    const platform::BitmapPtr drawn =
        platform::captureNode(hair, platform::Matrix{}, hair.bitmap()->rect(), true);
    const QImage image = drawn->image().convertToFormat(QImage::Format_ARGB32);
    double n = 0, sum = 0, sumSq = 0, r = 0, g = 0, b = 0;
    for (int y = 0; y < image.height(); y += 2)
        for (int x = 0; x < image.width(); x += 2) {
            // The test is on the untinted bitmap's alpha, so the same pixels are counted whatever
            // the tint, and tones before and after a tint can be compared.
            if (qAlpha(hair.bitmap()->getPixel32(x, y)) != 255) continue;
            const QRgb c = image.pixel(x, y);
            const double l = luminance(c);
            n += 1, sum += l, sumSq += l * l;
            r += qRed(c), g += qGreen(c), b += qBlue(c);
        }
    HairTone t;
    // With no opaque pixel, all values stay 0 instead of being divided by zero.
    if (n == 0) return t;
    t.meanLuminance = sum / n;
    // Standard deviation as the mean of the squares less the square of the mean: luminances 40 and
    // 60 give 2600 - 2500 = 100, so a spread of 10. The max() stops rounding from putting a tiny
    // negative number under the root.
    t.spread = std::sqrt(std::max(0.0, sumSq / n - t.meanLuminance * t.meanLuminance));
    t.red = r / n, t.green = g / n, t.blue = b / n;
    return t;
}

}  // namespace

TEST_F(HairLayer, ALighterTintTakesTheDarkestStyleToAWarmBrownAndKeepsItsStrands) {
    const HairData hairs;
    int darkest = -1;
    HairTone bare;
    for (int style = 0; style < int(hairs.hairStyle.size()); ++style) {
        ASSERT_TRUE(wear(style));
        const HairTone t = toneOf(hair());
        // The comma keeps both assignments under the condition, so the index and its tone always
        // belong together. On a tie the earlier style stays.
        if (darkest < 0 || t.meanLuminance < bare.meanLuminance) darkest = style, bare = t;
    }
    // The loop ends with the last style on, so the darkest has to be put back before tinting.
    ASSERT_TRUE(wear(darkest));
    tint(ColorTransformEvent::RED_MULTIPLIER, 1.9);
    tint(ColorTransformEvent::GREEN_MULTIPLIER, 1.6);
    tint(ColorTransformEvent::BLUE_MULTIPLIER, 1.35);
    const HairTone lifted = toneOf(hair());
    SCOPED_TRACE(testing::Message()
                 << "style " << darkest << ": luminance " << bare.meanLuminance << " ± "
                 << bare.spread << " → " << lifted.meanLuminance << " ± " << lifted.spread
                 << ", rgb " << lifted.red << " " << lifted.green << " " << lifted.blue);
    EXPECT_LT(bare.meanLuminance, 50) << "near-black to start with";
    EXPECT_GT(lifted.meanLuminance, bare.meanLuminance + 35) << "visibly lighter";
    EXPECT_LT(lifted.meanLuminance, 150) << "a medium shade, not blond";
    // Adding the same amount to every pixel would lighten the hair but leave the spread as it was,
    // so this passes only if the contrast grows too.
    EXPECT_GT(lifted.spread, 1.2 * bare.spread) << "the strands' light and shade stay";
    EXPECT_GT(lifted.red, lifted.green + 15) << "warm, not grey";
    EXPECT_GT(lifted.green, lifted.blue + 10);

    // And back: 1 is the hair as drawn.
    for (const char* channel :
         {ColorTransformEvent::RED_MULTIPLIER, ColorTransformEvent::GREEN_MULTIPLIER,
          ColorTransformEvent::BLUE_MULTIPLIER})
        tint(channel, 1);
    EXPECT_TRUE(hair().hair().colorTransform().isIdentity());
}

TEST(HairTintValues, OneKeepsZeroRemovesAndLargerValuesNeverDarken) {
    for (int channel : {0, 40, 128, 255}) {
        // Applies a channel's multiplier and offset and limits the result to 0..255, so the checks
        // below are on the colour that would show.
        const auto out = [&](double value) {
            const HairTint::Channel t = HairTint::forValue(value);
            return std::clamp(channel * t.multiplier + t.offset, 0.0, 255.0);
        };
        EXPECT_DOUBLE_EQ(out(1), channel);
        EXPECT_DOUBLE_EQ(out(0), 0);
        EXPECT_DOUBLE_EQ(out(-2), 0) << "below 0 counts as 0";
        EXPECT_DOUBLE_EQ(out(std::nan("")), channel) << "not a number: untinted";
        double previous = -1;
        // Steps of an eighth are exact in binary, so no error builds up. The range runs 1 past the
        // maximum to cover values above it, and previous starts at -1 so that the first result
        // passes.
        for (double v = 0; v <= HairTint::MAX_VALUE + 1; v += 0.125) {
            EXPECT_GE(out(v), previous) << channel << " at " << v;
            previous = out(v);
        }
        if (channel < 200) {
            // For channel 0 no multiplier can help, so the offset alone must exceed 20. Channel
            // 255 is left out because it can't rise any further.
            EXPECT_GT(out(1.5), channel + 20) << "above 1 lifts dark channels";
        }
    }
}

TEST_F(HairLayer, TheHairEndsAtThePhotosEdgesAndItsDotsDoNot) {
    // Drawn before any hair is put on, as the reference for what shows where the hair must not.
    const QImage bareFrame = host().renderFrame();
    ASSERT_TRUE(wear(3));  // long hair, well below the chin
    pressHairButton();
    const QImage frame = host().renderFrame();
    const QSize photo = canvas->photoStage()->photoSize();
    const QRectF photoOnScreen(stage().localToGlobal(QPointF(0, 0)),
                               stage().localToGlobal(QPointF(photo.width(), photo.height())));
    ASSERT_FALSE(photoOnScreen.isEmpty());
    int outside = 0, inside = 0;
    const auto& bmd = hair().bitmap();
    for (int y = 0; y < bmd->height(); y += 5)
        for (int x = 0; x < bmd->width(); x += 5) {
            if (qAlpha(bmd->getPixel32(x, y)) != 255) continue;
            const QPoint p = onStage(hair(), QPointF(x, y)).toPoint();
            if (!frame.rect().contains(p) || !QRect(QPoint(), host().size()).contains(p)) continue;
            bool onDot = false;
            for (const auto& d : hair().controlDot())
                onDot |= d->bounds(nullptr).adjusted(-2, -2, 2, 2).contains(p);
            // Dots are drawn beyond the photo as well, so a pixel under one says nothing about
            // where the hair ends.
            if (onDot) continue;
            // A band of two pixels on either side of the photo's edge is judged by neither branch,
            // which leaves room for smoothing and for rounding the point.
            if (!photoOnScreen.adjusted(-2, -2, 2, 2).contains(p)) {
                ++outside;
                ASSERT_EQ(frame.pixel(p), bareFrame.pixel(p))
                    << "hair beyond the photo at " << p.x() << "," << p.y();
            } else if (photoOnScreen.adjusted(2, 2, -2, -2).contains(p)) {
                // Counted instead of asserted, since a hair pixel may happen to have the same
                // colour as the photo beneath it.
                inside += frame.pixel(p) != bareFrame.pixel(p);
            }
        }
    EXPECT_GT(outside, 20) << "the style reaches beyond the photo here";
    EXPECT_GT(inside, 1000) << "and shows on it";
    // A dot beyond the photo still shows and still takes a press.
    const auto off =
        std::find_if(hair().controlDot().begin(), hair().controlDot().end(), [&](const auto& d) {
            const QPointF p = onStage(*d);
            return !photoOnScreen.contains(p) &&
                   QRectF(QPointF(), QSizeF(host().size())).contains(p);
        });
    if (off != hair().controlDot().end()) {
        host().pointerPress(onStage(**off));
        // Read between press and release, while the dot is still held.
        EXPECT_EQ(host().draggedNode(), off->get());
        host().pointerRelease(onStage(**off));
    }
}
