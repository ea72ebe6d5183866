// The face, eye, mouth and re-adjustment screens, driven by presses, moves and
// releases on the viewport as a finger drives them.
#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QTest>

#include "WizardFixture.h"
#include "platform/Renderer.h"
#include "views/MainBodyView.h"
#include "views/component/PhotoStage.h"
#include "views/component/VImageTextCell.h"
#include "views/wizard/AdjustDotView.h"
#include "views/wizard/AdjustEyeView.h"
#include "views/wizard/AdjustMouthView.h"
#include "views/wizard/EyeOutlineDots.h"
#include "vo/PublicData.h"

using namespace wizard;
using LandmarkLayout::Index;

namespace {

// The holder's drawing, photo pixels, as an image of the whole photo.
QImage drawnIn(const platform::Node& holder, QSize photo) {
    // The captured rectangle starts at (0, 0) and has the photo's size, so pixel (x, y) of the
    // image is photo pixel (x, y) and a dot's coordinates can be looked up in it directly.
    const auto b = platform::captureNode(holder, {}, QRect(QPoint(0, 0), photo));
    return b ? b->image() : QImage(photo, QImage::Format_ARGB32_Premultiplied);
}

// Compares pixel for pixel and stops at the first difference. QRect's right() and bottom() are the
// last column and row inside it, hence the <= in both loops; r has to lie within both images.
bool sameIn(const QImage& a, const QImage& b, QRect r) {
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y)) return false;
    return true;
}

QRect around(const std::vector<QPointF>& points, int margin) {
    QRectF r(points.front(), QSizeF(0, 0));
    for (QPointF p : points) r |= QRectF(p, QSizeF(0, 0));
    return r.toAlignedRect().adjusted(-margin, -margin, margin, margin);
}

}  // namespace

TEST_F(WizardScreen, FaceDotsArePlacedAMomentAfterTheScreenShows) {
    start();
    record = std::make_shared<InitialItem>();
    record->setBitmap(std::make_shared<platform::BitmapData>(knownFace()));
    nav().pushView<LocateFaceView>(record);
    auto* face = active<LocateFaceView>();
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(face->title(), QStringLiteral("定位脸庞"));
    EXPECT_TRUE(face->titleBarVisible());
    // Shown first, without dots; Next waits for them.
    EXPECT_FALSE(face->isPlaced());
    // Nothing here waits after the view is pushed, so the delayed placement is still to come and
    // the record must be untouched.
    EXPECT_TRUE(record->faceDot.empty());
    EXPECT_EQ(face->pointHolder().numChildren(), 0);
    EXPECT_FALSE(face->nextBtn()->isEnabled());

    ASSERT_TRUE(waitUntil([face] { return face->isPlaced(); }));
    // Two of the coordinates are rounded to two decimals, an error of at most 0.005, which the
    // tolerance of 0.01 below covers.
    const std::vector<QPointF> want = {{101, 41},  {153, 81}, {162, 121}, {144, 177.57},
                                       {101, 196}, {50, 161}, {41, 121},  {59, 64.43}};
    const std::vector<QPointF> got = positionsOf(record->faceDot);
    // A shorter list must end the test here, because the loop indexes both lists by the length of
    // the expected one.
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i) {
        EXPECT_NEAR(got[i].x(), want[i].x(), 0.01) << "dot " << i;
        EXPECT_NEAR(got[i].y(), want[i].y(), 0.01) << "dot " << i;
        // Compared by pointer, not by position: with a copy in the holder, a drag would move the
        // drawn dot while the record kept the old place.
        EXPECT_EQ(face->pointHolder().childAt(int(i)), record->faceDot[i])
            << "the record's own dot";
    }
    EXPECT_EQ(face->shapeHolder().numChildren(), 1);
    EXPECT_TRUE(face->nextBtn()->isEnabled());
    const double s = face->movingCanvas().scaleX();
    // Radii are in photo pixels, so they are divided by the canvas scale. Multiplied by s again,
    // the dot is an eighth of one_cm on screen and the magnifier a whole one, whatever the photo's
    // size.
    EXPECT_DOUBLE_EQ(record->faceDot[0]->radius(), PublicData::one_cm() / (s * 8));
    EXPECT_DOUBLE_EQ(face->glass().radius(), PublicData::one_cm() / s);
}

TEST_F(WizardScreen, DotAndMagnifierKeepTheirSizeOnScreenAtHalfScaleAndAfterAZoom) {
    // The numbers are picked to come out exactly: 160 dots per inch × 0.4 = 64. At scale 0.5 a dot
    // then has the radius 64 / (0.5 × 8) = 16 and the magnifier 64 / 0.5 = 128.
    start({400, 700}, 160);  // one_cm 64
    ASSERT_DOUBLE_EQ(PublicData::one_cm(), 64);
    // 800 pixels wide in a 400-wide viewport: the fit scale is 0.5.
    auto* face = openFace(ellipsePhoto({800, 400}, {400, 200}, 150, 180));
    ASSERT_NE(face, nullptr);
    ASSERT_DOUBLE_EQ(face->movingCanvas().scaleX(), 0.5);
    // A reference to the record's own dot, so the checks after the zoom read its new radius and
    // not a stale copy.
    const CirclePoint& chin = *record->faceDot[LandmarkLayout::FACE_CHIN];
    EXPECT_DOUBLE_EQ(chin.radius(), 16);            // 8 on screen
    EXPECT_DOUBLE_EQ(face->glass().radius(), 128);  // 64 on screen

    // Pressed exactly on the dot's centre, so the finger's point and the chin's position are the
    // same and the magnifier can be measured from the chin.
    press(*face, onScreen(chin));
    EXPECT_TRUE(face->isDraggingDot());
    EXPECT_TRUE(face->glassHolder().visible());
    // 256 photo pixels (two radii) above the finger, to within half a screen
    // pixel (one photo pixel here), where the glass meets the screen's grid.
    EXPECT_NEAR(face->glass().glassCentre().x(), chin.x(), 1.0);
    EXPECT_NEAR(face->glass().glassCentre().y(), chin.y() - 256, 1.0);
    release(*face);
    // The magnifier is shown only while a dot is held, so the release has to hide it again.
    EXPECT_FALSE(face->glassHolder().visible());

    // Two fingers zoom in twice: half the size in photo pixels, the same on screen.
    face->fixedCanvas()->zoomGesture(onScreen(chin) - QPointF(0, 20), 2, 2);
    // 0.5 × 2 = 1, so the dot's radius becomes 64 / (1 × 8) = 8 and the magnifier's 64.
    EXPECT_DOUBLE_EQ(face->movingCanvas().scaleX(), 1.0);
    EXPECT_DOUBLE_EQ(chin.radius(), 8);
    EXPECT_DOUBLE_EQ(face->glass().radius(), 64);
}

TEST_F(WizardScreen, DraggingADotRedrawsTheOutlineAndTheMagnifierFollowsTheFinger) {
    start();
    auto* face = openFace(knownFace());
    ASSERT_NE(face, nullptr);
    const double s = face->movingCanvas().scaleX();
    CirclePoint& right = *record->faceDot[LandmarkLayout::FACE_RIGHT];
    // Position and outline bounds are saved as values before the press: `right` is a reference
    // that moves with the drag, and the outline in the holder is replaced.
    const QPointF dotBefore = at(right);
    const auto outlineBefore = face->shapeHolder().childAt(0);
    const QRectF boundsBefore = outlineBefore->bounds(outlineBefore.get());

    const QPointF grip = onScreen(right);
    press(*face, grip);
    moveTo(*face, grip + QPointF(20, 10));
    // The dot follows the finger; the outline is drawn afresh through it.
    EXPECT_NEAR(right.x(), dotBefore.x() + 20 / s, 1e-6);
    EXPECT_NEAR(right.y(), dotBefore.y() + 10 / s, 1e-6);
    ASSERT_EQ(face->shapeHolder().numChildren(), 1);
    const auto outlineNow = face->shapeHolder().childAt(0);
    // A loose bound on purpose: the outline's right edge has to move by more than a quarter of the
    // dot's own shift of 20 / s.
    EXPECT_GT(outlineNow->bounds(outlineNow.get()).right(), boundsBefore.right() + 5 / s);
    // The magnifier is over the finger's point, two radii up.
    const QPointF finger = face->movingCanvas().globalToLocal(grip + QPointF(20, 10));
    // Half a screen pixel of tolerance, turned into photo pixels.
    EXPECT_NEAR(face->glass().glassCentre().x(), finger.x(), 0.5 / s);
    EXPECT_NEAR(face->glass().glassCentre().y(), finger.y() - 2 * face->glass().radius(), 0.5 / s);
    release(*face);
    EXPECT_FALSE(face->isDraggingDot());
    EXPECT_FALSE(face->glassHolder().visible());

    // A press away from every dot pans the photo and moves no dot.
    const QPointF dotAfter = at(right);
    face->fixedCanvas()->zoomGesture(QPointF(180, 250), 3, 3);  // larger than the viewport
    const QPointF stageBefore = at(face->movingCanvas());
    // Near the bottom left corner of the viewport, 30 pixels in from both edges.
    const QPointF empty(30, face->photoStage()->viewportSize().height() - 30);
    press(*face, empty);
    moveTo(*face, empty + QPointF(15, -12));
    release(*face);
    // A pan moves the canvas that carries the photo and the dots together, so its position changes
    // while the dot keeps its own coordinates.
    EXPECT_NE(at(face->movingCanvas()), stageBefore);
    EXPECT_EQ(at(right), dotAfter);
    EXPECT_FALSE(face->glassHolder().visible());
}

TEST_F(WizardScreen, EyeScreenShowsTheEightOutlineDotsAndARightLidMovesOnlyTheRightEye) {
    start();
    auto* eyes = openEyes(knownFace());
    ASSERT_NE(eyes, nullptr);
    EXPECT_EQ(eyes->title(), QStringLiteral("调整眼睛"));
    ASSERT_EQ(record->eyeDot.size(), LandmarkLayout::EYE_COUNT);
    // The record holds more dots than the screen shows: the holder gets only the eight listed in
    // kEyeOutlineDots, in that order, so its child i is record dot kEyeOutlineDots[i].
    ASSERT_EQ(eyes->eyeDotHolder().numChildren(), 8);
    for (std::size_t i = 0; i < kEyeOutlineDots.size(); ++i)
        EXPECT_EQ(eyes->eyeDotHolder().childAt(int(i)), record->eyeDot[kEyeOutlineDots[i]]);
    const double s = eyes->movingCanvas().scaleX();
    for (const auto& dot : record->eyeDot)  // brows included, hidden as they are
        EXPECT_DOUBLE_EQ(dot->radius(), PublicData::one_cm() / (s * 8));

    const QSize photo(200, 240);
    // The positions of the four consecutive dots that start at the index `block`, copied out
    // before the drag changes them.
    const auto slice = [&](Index block) {
        return positionsOf(
            DotList(record->eyeDot.begin() + block, record->eyeDot.begin() + block + 4));
    };
    const QRect leftEye = around(slice(LandmarkLayout::LEFT_EYE_BLOCK), 3);
    const QRect rightEye = around(slice(LandmarkLayout::RIGHT_EYE_BLOCK), 3);
    // Drawn before the drag, as the holder's content is replaced once the lid moves.
    const QImage before = drawnIn(eyes->eyeCurveHolder(), photo);
    CirclePoint& rightLid =
        *record->eyeDot[LandmarkLayout::RIGHT_EYE_BLOCK + LandmarkLayout::EYE_UPPER_LID];
    // The drag is given in screen pixels; times s it is four photo pixels upwards at any fit
    // scale.
    dragDot(*eyes, rightLid, QPointF(0, -4 * s));
    const QImage after = drawnIn(eyes->eyeCurveHolder(), photo);
    EXPECT_TRUE(sameIn(before, after, leftEye)) << "the left eye's outline stays";
    EXPECT_FALSE(sameIn(before, after, rightEye.adjusted(0, -6, 0, 0)))
        << "the right eye's outline follows its lid";
}

TEST_F(WizardScreen, BackFromTheEyeScreenPlacesTheFaceDotsAgain) {
    start();
    auto* face = openFace(knownFace());
    ASSERT_NE(face, nullptr);
    // Copied values, kept to compare with the dots that are placed on the second visit.
    const std::vector<QPointF> placed = positionsOf(record->faceDot);
    dragDot(*face, *record->faceDot[LandmarkLayout::FACE_TOP], QPointF(0, -25));
    // Makes sure the drag really changed something; otherwise the final comparison would hold even
    // if the dots were not placed again.
    ASSERT_NE(positionsOf(record->faceDot), placed);
    QTest::mouseClick(face->nextBtn(), Qt::LeftButton);
    auto* eyes = active<AdjustEyeView>();
    ASSERT_NE(eyes, nullptr);
    QTest::mouseClick(eyes->backBtn(), Qt::LeftButton);
    // The active view is asked for again instead of reusing `face`, which was fetched before the
    // screen was left. Placement is delayed on this visit too, hence the wait.
    auto* again = active<LocateFaceView>();
    ASSERT_NE(again, nullptr);
    ASSERT_TRUE(waitUntil([again] { return again->isPlaced(); }));
    EXPECT_EQ(positionsOf(record->faceDot), placed) << "the hand correction is replaced";
}

// yes = the mouth is open: 14 dots and a hole between the lips; no: 7, solid.
class MouthAnswer : public WizardScreen, public ::testing::WithParamInterface<bool> {};

TEST_P(MouthAnswer, NextWaitsForTheAnswerWhichPlacesTheDots) {
    const bool open = GetParam();
    start();
    auto* face = openFace(knownFace());
    ASSERT_NE(face, nullptr);
    QTest::mouseClick(face->nextBtn(), Qt::LeftButton);
    QTest::mouseClick(active<AdjustEyeView>()->nextBtn(), Qt::LeftButton);
    auto* mouth = active<AdjustMouthView>();
    ASSERT_NE(mouth, nullptr);
    EXPECT_EQ(mouth->title(), QStringLiteral("调整嘴唇"));
    EXPECT_EQ(mouth->lbl()->text(), AdjustMouthView::question());
    // The answer is what creates the mouth dots, so until then Next is disabled and a click on it
    // must leave the same screen active.
    EXPECT_FALSE(mouth->nextBtn()->isEnabled());
    QTest::mouseClick(mouth->nextBtn(), Qt::LeftButton);
    EXPECT_EQ(active<AdjustMouthView>(), mouth) << "Next does nothing before the answer";
    // Zooming before the answer zooms the photo only.
    const double s = mouth->movingCanvas().scaleX();
    mouth->fixedCanvas()->zoomGesture(QPointF(100, 100), 1.5, 1.5);
    EXPECT_DOUBLE_EQ(mouth->movingCanvas().scaleX(), 1.5 * s);
    EXPECT_TRUE(record->mouthDot.empty());
    EXPECT_EQ(mouth->mouthDotHolder().numChildren(), 0);

    QTest::mouseClick(open ? mouth->yesBtn() : mouth->noBtn(), Qt::LeftButton);
    EXPECT_TRUE(mouth->isAnswered());
    EXPECT_EQ(mouth->mouthOpen(), open);
    const std::size_t count = open ? 14 : 7;
    ASSERT_EQ(record->mouthDot.size(), count);
    EXPECT_EQ(mouth->mouthDotHolder().numChildren(), int(count));
    // Uses the scale of this moment, not the saved s: the zoom came before the answer, so the new
    // dots have to be sized for the zoomed canvas.
    EXPECT_DOUBLE_EQ(record->mouthDot[0]->radius(),
                     PublicData::one_cm() / (mouth->movingCanvas().scaleX() * 8));
    EXPECT_TRUE(mouth->nextBtn()->isEnabled());
    EXPECT_FALSE(mouth->yesBtn()->isVisible());
    EXPECT_FALSE(mouth->noBtn()->isVisible());
    EXPECT_EQ(mouth->lbl()->text(), QStringLiteral("拖动控制点，使其如图所示。"));
    EXPECT_TRUE(mouth->example()->isVisible());
    EXPECT_FALSE(mouth->example()->pixmap().isNull());

    // Between the inner lips: a hole when open, the lip fill when closed.
    const QPointF upper = at(*record->mouthDot[LandmarkLayout::MOUTH_UPPER_DIP]);
    const QPointF lowerL = at(*record->mouthDot[LandmarkLayout::MOUTH_LOWER_LEFT]);
    const QPointF lowerR = at(*record->mouthDot[LandmarkLayout::MOUTH_LOWER_RIGHT]);
    // Halfway between the upper dip and the mean height of the two lower dots. With the dip at y
    // 150 and the lower dots at 154 and 156, the mean is 155, the middle 152.5, and the pixel row
    // 152.
    const QPoint middle(int(upper.x()), int((upper.y() + (lowerL.y() + lowerR.y()) / 2) / 2));
    const QImage drawn = drawnIn(mouth->mouthCurveHolder(), {200, 240});
    if (open)
        EXPECT_EQ(qAlpha(drawn.pixel(middle)), 0) << "the opening is left unfilled";
    else
        EXPECT_NEAR(qAlpha(drawn.pixel(middle)), 0.3 * 255, 3) << "black at 30 %";

    QTest::mouseClick(mouth->nextBtn(), Qt::LeftButton);
    EXPECT_NE(active<MainBodyView>(), nullptr);
}

// Names the two runs by their answer, so a failure reads Open or Closed instead of a bare number.
INSTANTIATE_TEST_SUITE_P(OpenAndClosed, MouthAnswer, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "Open" : "Closed"; });

TEST_F(WizardScreen, ReAdjustmentShowsTheEyeOutlineAndMouthDotsButNotTheFace) {
    start();
    auto* face = openFace(knownFace());
    ASSERT_NE(face, nullptr);
    QTest::mouseClick(face->nextBtn(), Qt::LeftButton);
    QTest::mouseClick(active<AdjustEyeView>()->nextBtn(), Qt::LeftButton);
    QTest::mouseClick(active<AdjustMouthView>()->noBtn(), Qt::LeftButton);
    // Saved after all three wizard screens, to show at the end that a mouth drag leaves the face
    // dots alone.
    const std::vector<QPointF> faceBefore = positionsOf(record->faceDot);

    // Pushed directly with the record that the wizard has just filled; its dots come from there
    // and not from a new placement.
    nav().pushView<AdjustDotView>(record);
    auto* adjust = active<AdjustDotView>();
    ASSERT_NE(adjust, nullptr);
    EXPECT_FALSE(adjust->titleBarVisible());
    EXPECT_EQ(adjust->nextBtn(), nullptr);
    EXPECT_EQ(adjust->eyeDotHolder().numChildren(), 8);
    EXPECT_EQ(adjust->mouthDotHolder().numChildren(), 7) << "answered closed";
    EXPECT_EQ(adjust->eyeCurveHolder().numChildren(), 1);
    EXPECT_EQ(adjust->mouthCurveHolder().numChildren(), 1);
    // The record still has its face dots, so this shows that the screen left them out, not that
    // there were none.
    for (const auto& dot : record->faceDot) EXPECT_FALSE(adjust->uic().contains(dot.get()));

    CirclePoint& corner = *record->mouthDot[LandmarkLayout::MOUTH_CORNER_LEFT];
    const QPointF before = at(corner);
    const auto mouthOutline = adjust->mouthCurveHolder().childAt(0);
    // The left edge is read now because the drag puts another outline in the holder.
    const double outlineLeft = mouthOutline->bounds(mouthOutline.get()).left();
    dragDot(*adjust, corner, QPointF(-10, 0));
    // The drag is 10 screen pixels and the scale is not fixed here, so only a move of more than
    // one photo pixel is required.
    EXPECT_LT(corner.x(), before.x() - 1);
    const auto mouthNow = adjust->mouthCurveHolder().childAt(0);
    EXPECT_LT(mouthNow->bounds(mouthNow.get()).left(), outlineLeft - 1) << "outline redrawn";
    EXPECT_EQ(positionsOf(record->faceDot), faceBefore);
}

TEST_F(WizardScreen, APressOnADotTakesThatDotThoughANeighboursCatchAreaLiesOverIt) {
    start();
    auto* eyes = openEyes(knownFace());
    ASSERT_NE(eyes, nullptr);
    using namespace LandmarkLayout;
    // The overlap asserted below is what gives the test its meaning: without it the press could
    // reach only one dot and would not show which of two wins.
    CirclePoint& upper = *record->eyeDot[LEFT_EYE_BLOCK + EYE_UPPER_LID];
    CirclePoint& lower = *record->eyeDot[LEFT_EYE_BLOCK + EYE_LOWER_LID];
    // The lower lid, added later, lies on top, and its catch area (twice its
    // radius) reaches over the upper lid's centre.
    ASSERT_LT(QLineF(at(upper), at(lower)).length(), 2 * lower.radius());
    // Both positions are copied first, since `upper` and `lower` refer to the live dots.
    const QPointF lowerBefore = at(lower), upperBefore = at(upper);
    dragDot(*eyes, upper, QPointF(0, -6));
    EXPECT_LT(upper.y(), upperBefore.y() - 1) << "the dot under the finger moved";
    EXPECT_EQ(at(lower), lowerBefore) << "its neighbour stayed";
}
