// The make-up layers on the real packaged templates and model photos, put on
// through the design pane as the drawer's tabs do, looked at in the
// comparison snapshot (photo pixels).
#include <gtest/gtest.h>

#include <QLineF>
#include <QPainterPath>

#include "MakeupFixture.h"
#include "events/FillEvent.h"
#include "platform/DisplayHost.h"
#include "support/WidgetClick.h"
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

constexpr EyeSide kSides[] = {EyeSide::Left, EyeSide::Right};

// The dots are held through pointers, so the returned point is the position at the moment of the
// call and does not follow a later drag.
QPointF dotAt(const DotList& dots, std::size_t i) {
    return QPointF(dots.at(i)->x(), dots.at(i)->y());
}

// The pixel of a bitmap with the highest alpha, bitmap pixels (its centre).
QPointF mostCovered(const platform::BitmapData& bmp, std::function<bool(QPointF)> where = {}) {
    int best = -1;
    QPointF at;
    for (int y = 0; y < bmp.height(); ++y)
        for (int x = 0; x < bmp.width(); ++x) {
            // Centres survive a flipping or scaling transform: a pixel's corner could map onto the
            // edge of the neighbouring pixel, its centre stays inside.
            const QPointF c(x + 0.5, y + 0.5);
            if (where && !where(c)) continue;
            const int a = static_cast<int>(bmp.getPixel32(x, y) >> 24);
            if (a > best) best = a, at = c;
        }
    return at;
}

// Rounds down rather than towards zero, so -0.4 gives -1 and not the valid column 0. A centre such
// as 12.5 goes back to pixel 12.
QPoint pixelOf(QPointF photoPoint) {
    return QPoint(static_cast<int>(std::floor(photoPoint.x())),
                  static_cast<int>(std::floor(photoPoint.y())));
}

struct MakeupOnModels : MakeupScreen, ::testing::WithParamInterface<int> {
    platform::Node& stage() { return canvas->photoStage()->movingCanvas(); }
    // The moving canvas's own coordinates are photo pixels, so mapping to it leaves the screen's
    // fit, pan and zoom out of the result.
    QPointF toPhoto(platform::Node& node, QPointF local) { return node.mapTo(&stage(), local); }
};

}  // namespace

TEST_P(MakeupOnModels, EachKindLandsOnThatModelsLandmarks) {
    ASSERT_TRUE(openModel(GetParam()));
    apply(fullLook());
    // The layers load their pictures after the look is applied; a snapshot taken earlier could
    // lack some of them.
    ASSERT_TRUE(waitSettled());
    const QImage made = snapshot();
    const DotList& eyes = record->eyeDot;
    const DotList& mouth = record->mouthDot;

    for (EyeSide side : kSides) {
        // Both eyes share one dot list, and the landmark indices count from the start of an eye's
        // own block, so k has to be added to each.
        const std::size_t k = LL::eyeBlockStart(side);
        const char* name = side == EyeSide::Left ? "left eye" : "right eye";
        // The eye's width is the yardstick for the distances below, which lets one bound serve
        // photos of different sizes.
        const double eyeWidth =
            QLineF(dotAt(eyes, k + LL::EYE_CORNER_LEFT), dotAt(eyes, k + LL::EYE_CORNER_RIGHT))
                .length();

        // Each template's most covered pixel, placed, is made up, and lies
        // by that eye.
        auto& shadow = canvas->eyeShadowLayer(side)->eyeShadowOrigin();
        const QPointF shadowAt =
            toPhoto(shadow, mostCovered(*shadow.coloredBitmap(platform::Channel::Green)));
        auto& lash = canvas->eyeLashLayer(side)->upperEyeLashOrigin();
        const QPointF lashAt = toPhoto(lash, mostCovered(*lash.coloredBitmap()));
        auto& liner = canvas->eyeLinerLayer(side)->eyeLinerOrigin();
        // The line through the liner's two crossings separates its upper part from the lower.
        // Beyond the crossings pointAt extrapolates, so pixels of the wing are judged too.
        const QLineF corner(liner.leftCrossing(), liner.rightCrossing());
        const QPointF linerAt =
            toPhoto(*liner.upperShape(), mostCovered(*liner.coloredBitmap(), [&](QPointF p) {
                // Keeps only pixels more than 2 above that line, y growing downwards. With
                // crossings (10, 50) and (110, 70), a pixel at x = 60 faces y = 60 on the line and
                // must lie above 58.
                return p.y() < corner.pointAt((p.x() - corner.x1()) / corner.dx()).y() - 2;
            }));
        const QPointF eyeCentre =
            (dotAt(eyes, k + LL::EYE_CORNER_LEFT) + dotAt(eyes, k + LL::EYE_CORNER_RIGHT)) / 2;
        for (auto [what, at] : {std::pair{"shadow", shadowAt}, std::pair{"liner", linerAt},
                                std::pair{"upper lash", lashAt}}) {
            EXPECT_LT(QLineF(at, eyeCentre).length(), 1.5 * eyeWidth) << name << " " << what;
            // The distance check alone would pass for a layer that is placed but not drawn, so the
            // photo itself must have changed there as well.
            EXPECT_GE(pixelDifference(made, bare, pixelOf(at)), 6)
                << name << " " << what << " at " << at.x() << ", " << at.y();
        }
        // The eyeball, in the middle of the lids, is left alone.
        const QPointF eyeball =
            (dotAt(eyes, k + LL::EYE_UPPER_LID) + dotAt(eyes, k + LL::EYE_LOWER_LID)) / 2;
        EXPECT_LE(pixelDifference(made, bare, pixelOf(eyeball)), 1) << name << " eyeball";
    }

    // The lips take the colour; the teeth of an open mouth do not.
    const QPointF lowerLip =
        (dotAt(mouth, LL::MOUTH_LOWER_LEFT) + dotAt(mouth, LL::MOUTH_LOWER_RIGHT)) / 2;
    const QPointF corners =
        (dotAt(mouth, LL::MOUTH_CORNER_LEFT) + dotAt(mouth, LL::MOUTH_CORNER_RIGHT)) / 2;
    // A closed mouth has its inner dots at the origin, so one inner dot away from (0, 0) marks the
    // mouth as open.
    const bool open = dotAt(mouth, LL::MOUTH_INNER_OFFSET + LL::MOUTH_UPPER_DIP) != QPointF(0, 0);
    const QPointF innerLower = (dotAt(mouth, LL::MOUTH_INNER_OFFSET + LL::MOUTH_LOWER_LEFT) +
                                dotAt(mouth, LL::MOUTH_INNER_OFFSET + LL::MOUTH_LOWER_RIGHT)) /
                               2;
    // With an open mouth the sample lies halfway between the outer and inner edges of the lower
    // lip. With a closed one there is no inner edge, so it moves 30% from the outer edge towards
    // the corners' midpoint: from y = 300 with corners at 280 it lands on 294.
    const QPointF onLip =
        open ? (lowerLip + innerLower) / 2 : lowerLip + 0.3 * (corners - lowerLip);
    EXPECT_GE(pixelDifference(made, bare, pixelOf(onLip)), 6) << "lower lip";
    if (open) {
        const QPointF teeth =
            (dotAt(mouth, LL::MOUTH_INNER_OFFSET + LL::MOUTH_UPPER_DIP) + innerLower) / 2;
        EXPECT_LE(pixelDifference(made, bare, pixelOf(teeth)), 1) << "teeth";
    }

    // Nothing is made up away from the eyes and the mouth.
    QPainterPath features;
    for (EyeSide side : kSides) {
        const std::size_t k = LL::eyeBlockStart(side);
        const QPointF c = (dotAt(eyes, k) + dotAt(eyes, k + 1)) / 2;
        const double w = QLineF(dotAt(eyes, k), dotAt(eyes, k + 1)).length();
        // These are radii, not diameters: an eye 60 wide allows make-up 96 to each side of its
        // centre and 78 above and below.
        features.addEllipse(c, 1.6 * w, 1.3 * w);
    }
    const double mw = QLineF(dotAt(mouth, 0), dotAt(mouth, 1)).length();
    features.addEllipse((dotAt(mouth, 0) + dotAt(mouth, 1)) / 2, 0.7 * mw, 0.5 * mw);
    // Strays are counted and checked once, so a misplaced layer gives one failure with its size
    // instead of one for each pixel.
    int strays = 0;
    for (int y = 0; y < made.height(); ++y)
        for (int x = 0; x < made.width(); ++x)
            if (pixelDifference(made, bare, {x, y}) > 2 &&
                !features.contains(QPointF(x + .5, y + .5)))
                ++strays;
    EXPECT_EQ(strays, 0);
}

TEST_P(MakeupOnModels, TheShadowStopsAtTheEyeOpening) {
    ASSERT_TRUE(openModel(GetParam()));
    DesignLook look;
    // Two regions at full strength make any leak into the eye easy to see. The third has strength
    // 0, and the loop below reads just the Red and Green pictures.
    look.eyeShadow = DesignLook::EyeShadow{14, {0xFF5C2E4E, 0xFF5C2E4E, 0}, {1, 1, 0}};
    apply(look);
    ASSERT_TRUE(waitSettled());
    const QImage made = snapshot();
    BSplineSurface outlines;
    for (EyeSide side : kSides) {
        auto& shadow = canvas->eyeShadowLayer(side)->eyeShadowOrigin();
        const auto opening = outlines.drawEye(LL::eyeSlice(record->eyeDot, side));
        int covered = 0, touched = 0;
        for (int y = 0; y < made.height(); ++y)
            for (int x = 0; x < made.width(); ++x) {
                const QPointF c(x + 0.5, y + 0.5);
                // Well inside the opening, where the mask's soft edge plays no part.
                bool inside = true;
                // The centre and four points 1.5 pixels away must all be inside, which drops the
                // pixels along the outline.
                for (QPointF d : {QPointF(0, 0), QPointF(1.5, 0), QPointF(-1.5, 0), QPointF(0, 1.5),
                                  QPointF(0, -1.5)})
                    inside &= opening->hitTestPoint(c + d);
                if (!inside) continue;
                // Goes from the photo back into the template, to learn what the template would
                // paint here if nothing masked it.
                const QPointF t = stage().mapTo(&shadow, c);
                int alpha = 0;
                for (auto ch : {platform::Channel::Red, platform::Channel::Green})
                    alpha = std::max<int>(
                        alpha, shadow.coloredBitmap(ch)->getPixel32(int(t.x()), int(t.y())) >> 24);
                // Where the template is this faint, an unchanged photo pixel would say little
                // about the mask.
                if (alpha < 40) continue;
                ++covered;
                if (pixelDifference(made, bare, {x, y}) > 1) ++touched;
            }
        EXPECT_GT(covered, 10) << "the template reaches into the opening, so the mask matters";
        EXPECT_EQ(touched, 0);
    }
}

// The end of the range is excluded: the rows are 0 to 3.
INSTANTIATE_TEST_SUITE_P(AllModels, MakeupOnModels, ::testing::Range(0, 4));

namespace {

struct MakeupOnAMirroredFace : MakeupScreen {
    // A plain face-coloured photo with a soft vertical shading, the same on
    // both sides of x = 200, and eye dots that are mirror images about it:
    // the right eye's first dot (its smaller-x corner) is its inner corner.
    bool openMirrored() {
        QImage photo(400, 300, QImage::Format_ARGB32);
        for (int y = 0; y < 300; ++y)
            for (int x = 0; x < 400; ++x)
                photo.setPixel(x, y, qRgb(200 - y / 6, 160 - y / 8, 140 - y / 8));
        const QList<QPointF> left = {{100, 150}, {160, 154}, {128, 141}, {126, 162},
                                     {90, 120},  {165, 118}, {128, 110}};
        QList<QPointF> eyes = left;
        // Mirroring swaps left and right ends, so dots 0 and 1, and 4 and 5, trade places. The
        // right eye's first dot comes from (160, 154) and becomes (240, 154); its second comes
        // from (100, 150) and becomes (300, 150).
        const int mirrorOf[7] = {1, 0, 2, 3, 5, 4, 6};
        for (int i = 0; i < 7; ++i)
            eyes.append(QPointF(400 - left[mirrorOf[i]].x(), left[mirrorOf[i]].y()));
        QList<QPointF> face, mouth;
        for (int i = 0; i < 8; ++i) face.append({200.0 + i, 50.0});
        for (int i = 0; i < 7; ++i) mouth.append({180.0 + 5 * i, 250.0 + (i % 2)});
        return open(photo, face, eyes, mouth);
    }
};

}  // namespace

TEST_F(MakeupOnAMirroredFace, TheRightEyeIsTheLeftEyesMirrorImage) {
    ASSERT_TRUE(openMirrored());
    DesignLook look = fullLook();
    // The mouth dots run from x = 180 to 210, not evenly about 200, so a lip colour would spoil
    // the comparison.
    look.lips.reset();
    apply(look);
    ASSERT_TRUE(waitSettled());
    const QImage made = snapshot();
    const QImage mirrored = made.mirrored(true, false);
    int changed = 0, unlike = 0;
    // The left half is enough, since each pixel is compared with its partner at 399 - x.
    for (int y = 0; y < made.height(); ++y)
        for (int x = 0; x < 200; ++x) {
            if (pixelDifference(made, bare, {x, y}) > 2) ++changed;
            if (pixelDifference(made, mirrored, {x, y}) > 12) ++unlike;
        }
    // An untouched photo is symmetric too, so enough make-up must be there first. It also keeps
    // the integer limit below useful: 5000 changed pixels allow at most 49 unlike ones.
    ASSERT_GT(changed, 500);
    EXPECT_LT(unlike, changed / 100) << changed << " pixels made up on the left";
}

TEST_F(MakeupOnAMirroredFace, TheRightEyesTemplateRunsOuterEndOut) {
    ASSERT_TRUE(openMirrored());
    DesignLook look;
    look.eyeShadow = fullLook().eyeShadow;
    apply(look);
    ASSERT_TRUE(waitSettled());
    // Template anchors: p1 the outer corner, p2 the inner. On the right eye
    // the inner corner is its first dot (smaller x, by the nose).
    const EyeData eyes;
    // Row 4 has to match the style number that fullLook() gives its shadow, or the anchors would
    // belong to another template.
    const auto& row = eyes.eyeShadowStyle[4];
    auto& right = canvas->eyeShadowLayer(EyeSide::Right)->eyeShadowOrigin();
    platform::Node& stage = canvas->photoStage()->movingCanvas();
    const QPointF outer = right.mapTo(&stage, row.p1), inner = right.mapTo(&stage, row.p2);
    // The right eye's block starts at dot 7, so dot 8 is its outer corner at x = 300 and dot 7 the
    // inner one at x = 240.
    EXPECT_NEAR(outer.x(), record->eyeDot[8]->x(), 0.01);
    EXPECT_NEAR(inner.x(), record->eyeDot[7]->x(), 0.01);
    EXPECT_GT(outer.x(), inner.x());
}
