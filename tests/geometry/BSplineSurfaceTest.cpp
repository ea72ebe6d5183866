/*
 * Draws face, eye, brow and mouth shapes from landmark lists and checks them by sampling rendered
 * pixels. A BSplineSurface call returns a shape node, and the probe helpers read its alpha or
 * colour at a chosen point, so fills, strokes and holes are judged by what shows. A table of
 * points on the first model covers the basic outlines. Separate tests then cover opacity, colour,
 * eye masks, blur, refused list lengths and dots that move between draws.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <variant>
#include <vector>

#include "ModelLandmarks.h"
#include "RenderProbe.h"
#include "platform/Node.h"
#include "views/bspline/BSplineSurface.h"
#include "views/bspline/CirclePoint.h"
#include "views/bspline/LandmarkLayout.h"

namespace {

namespace LL = LandmarkLayout;
using Points = std::vector<QPointF>;

// Points inside the first model's features (photo pixels).
const QPointF kInsideFace{310, 400};
const QPointF kInsideLeftEye{233, 417};
const QPointF kInsideRightEye{385, 413};
// Brows are stroked without a fill, so this point has to sit on the line itself; a few pixels off,
// at (220, 374), the alpha is already 0.
const QPointF kOnLeftBrowArch{213, 369};
const QPointF kUpperLip{315, 561};
const QPointF kLowerLip{310, 595};
// Lies within the inner lip contour: a hole when the mouth has 14 dots, solid when only the outer
// seven are drawn.
const QPointF kBetweenLips{313, 574};

// One row of the table: the shape is already drawn when the row is made, and the name becomes the
// suffix of the test's name, so it must be unique and use only characters gtest accepts.
struct Coverage {
    const char* name;
    BSplineSurface::Shape shape;
    QPointF point;
    int alpha;  // expected, 0 … 255
};

class OutlineCoverage : public ::testing::TestWithParam<Coverage> {};

// The tolerance of 2 absorbs rounding: an opacity of 0.3 is 76.5 out of 255, and the table expects
// 77.
TEST_P(OutlineCoverage, HasTheExpectedAlphaAtThePoint) {
    const Coverage& c = GetParam();
    EXPECT_NEAR(probe::alphaAt(*c.shape, c.point), c.alpha, 2);
}

// Kept outside the tests because gtest evaluates the table's drawing calls while registering the
// tests, before a test body runs.
BSplineSurface surface;
const Points kLeftEye = LL::eyeSlice(fixture::kEyes, LL::EyeSide::Left);
// The first seven mouth dots are the outer contour; the inner contour follows them.
const Points kOuterMouth(fixture::kMouth.begin(), fixture::kMouth.begin() + 7);

// An expected 51 is 0.2 × 255. The point on the face's stroke also reads 51, since the opacity
// applies to fill and stroke together; two separate 20 % layers would give 0.36 × 255, about 92.
INSTANTIATE_TEST_SUITE_P(
    FirstModel, OutlineCoverage,
    ::testing::Values(
        // The face, eye and brow shapes are 20 % opaque as a whole.
        Coverage{"faceInside", surface.drawFace(fixture::kFace), kInsideFace, 51},
        Coverage{"faceOnStroke", surface.drawFace(fixture::kFace, 0xFF0000), fixture::kFace[0], 51},
        Coverage{"faceOutside", surface.drawFace(fixture::kFace), {50, 50}, 0},
        Coverage{"eyesLeft", surface.drawEyes(fixture::kEyes), kInsideLeftEye, 51},
        Coverage{"eyesRight", surface.drawEyes(fixture::kEyes), kInsideRightEye, 51},
        Coverage{"eyesNoBrow", surface.drawEyes(fixture::kEyes), kOnLeftBrowArch, 0},
        Coverage{"eyesBetween", surface.drawEyes(fixture::kEyes), {308, 417}, 0},
        Coverage{"rightEyeOnly", surface.drawRightEye(fixture::kEyes), kInsideRightEye, 51},
        Coverage{"rightEyeNotLeft", surface.drawRightEye(fixture::kEyes), kInsideLeftEye, 0},
        Coverage{"oneEye", surface.drawEye(kLeftEye), kInsideLeftEye, 51},
        Coverage{"oneEyeOutside", surface.drawEye(kLeftEye), {233, 440}, 0},
        Coverage{"leftBrowOnArch", surface.drawLeftEyebrow(fixture::kEyes), kOnLeftBrowArch, 51},
        Coverage{"leftBrowNoFill", surface.drawLeftEyebrow(fixture::kEyes), {220, 374}, 0},
        Coverage{"rightBrowOnArch", surface.drawRightEyebrow(fixture::kEyes), {400, 358}, 51},
        // The mouth at the alpha given; with 14 dots the open mouth is a hole.
        Coverage{"mouthUpperLip", surface.drawMouth(fixture::kMouth, 0, 1), kUpperLip, 255},
        Coverage{"mouthLowerLip", surface.drawMouth(fixture::kMouth, 0, 1), kLowerLip, 255},
        Coverage{"mouthOpenHole", surface.drawMouth(fixture::kMouth, 0, 1), kBetweenLips, 0},
        Coverage{"mouthHalfAlpha", surface.drawMouth(fixture::kMouth, 0, 0.3), kLowerLip, 77},
        Coverage{"mouthDefaultAlpha", surface.drawMouth(fixture::kMouth), kLowerLip, 0},
        Coverage{"mouthOuterOnly", surface.drawMouth(kOuterMouth, 0, 1), kBetweenLips, 255},
        // The closed-mouth model's inner dots at (0, 0) cut nothing out of the lips
        // and draw nothing at the origin.
        Coverage{
            "closedMouthSolid", surface.drawMouth(fixture::kClosedMouth, 0, 1), {310, 490}, 255},
        Coverage{"closedMouthOrigin", surface.drawMouth(fixture::kClosedMouth, 0, 1), {0, 0}, 0},
        Coverage{"closedMouthNearOrigin",
                 surface.drawMouth(fixture::kClosedMouth, 0, 1),
                 {0.3, 0.3},
                 0}),
    [](const auto& info) { return std::string(info.param.name); });

// Reads the opacity of the node, not of the paint. The mouth's alpha argument does not reach the
// node: it stays at 1 with 0.5 passed in, and also by default, where the table finds the lips
// invisible.
TEST(BSplineSurface, ShapeOpacities) {
    BSplineSurface s;
    EXPECT_DOUBLE_EQ(s.drawFace(fixture::kFace)->alpha(), 0.2);
    EXPECT_DOUBLE_EQ(s.drawEyes(fixture::kEyes)->alpha(), 0.2);
    EXPECT_DOUBLE_EQ(s.drawRightEye(fixture::kEyes)->alpha(), 0.2);
    EXPECT_DOUBLE_EQ(s.drawEye(kLeftEye)->alpha(), 0.2);
    EXPECT_DOUBLE_EQ(s.drawLeftEyebrow(fixture::kEyes)->alpha(), 0.2);
    EXPECT_DOUBLE_EQ(s.drawRightEyebrow(fixture::kEyes)->alpha(), 0.2);
    EXPECT_DOUBLE_EQ(s.drawEyeMask(kLeftEye)->alpha(), 1);
    EXPECT_DOUBLE_EQ(s.drawExpansionEyeMask(kLeftEye)->alpha(), 1);
    EXPECT_DOUBLE_EQ(s.drawMouth(fixture::kMouth)->alpha(), 1);
    EXPECT_DOUBLE_EQ(s.drawMouthWithColor(fixture::kMouth, 0xCC3344, 0.5)->alpha(), 1);
}

TEST(BSplineSurface, FaceIsFilledAndStrokedInTheColourGiven) {
    BSplineSurface s;
    const auto face = s.drawFace(fixture::kFace, 0x00FF00);
    // The shape is only 20 % opaque, yet green is expected above 240: the probe's colour channels
    // are not scaled down by alpha.
    const QRgb inside = probe::pixelAt(*face, kInsideFace);
    EXPECT_GT(qGreen(inside), 240);
    EXPECT_LT(qRed(inside), 10);
    // A point just outside the loop near dot 2 is reached by the 1-unit stroke only.
    EXPECT_NEAR(probe::alphaAt(*face, {475.4, 415}), 51, 3);
}

TEST(BSplineSurface, BrowDefaultsToWhite) {
    BSplineSurface s;
    const QRgb arch = probe::pixelAt(*s.drawLeftEyebrow(fixture::kEyes), kOnLeftBrowArch);
    EXPECT_GT(qRed(arch), 240);
    EXPECT_GT(qGreen(arch), 240);
    EXPECT_GT(qBlue(arch), 240);
}

// An eye 50 units wide: a disc of radius 1000 around the corners' midpoint
// with an eye-shaped hole; the expanded hole reaches 1 unit past each corner.
TEST(BSplineSurface, EyeMaskIsALargeDiscWithTheEyeCutOut) {
    // The dots run corner, corner, upper lid, lower lid. The corners' midpoint is (125, 200), so a
    // radius of 1000 puts the rim at y = 1200 and x = -875, and the rim probes below stand 5 units
    // to either side of it.
    const Points eye = {{100, 200}, {150, 200}, {125, 185}, {125, 212}};
    BSplineSurface s;
    for (const auto& mask : {s.drawEyeMask(eye, 0x123456), s.drawExpansionEyeMask(eye)}) {
        EXPECT_EQ(probe::alphaAt(*mask, {125, 200}), 0) << "the eye is a hole";
        EXPECT_EQ(probe::alphaAt(*mask, {125, 230}), 255) << "just below the eye";
        EXPECT_EQ(probe::alphaAt(*mask, {125, 1195}), 255) << "inside the rim";
        EXPECT_EQ(probe::alphaAt(*mask, {125, 1205}), 0) << "outside the rim";
        EXPECT_EQ(probe::alphaAt(*mask, {-870, 200}), 255);
        EXPECT_EQ(probe::alphaAt(*mask, {-880, 200}), 0);
    }
    const auto plain = s.drawEyeMask(eye);
    // The expanded corners lie at x = 99 and x = 151, so 99.5 and 150.5 fall in the wider hole,
    // while 98 and 152 are past its ends.
    const auto expanded = s.drawExpansionEyeMask(eye);
    // Half a unit beyond each corner: covered by the plain mask, a hole in the
    // expanded one. Two units beyond: covered by both.
    for (const QPointF p : {QPointF(150.5, 200), QPointF(99.5, 200)}) {
        EXPECT_EQ(probe::alphaAt(*plain, p, 40), 255) << p.x();
        EXPECT_EQ(probe::alphaAt(*expanded, p, 40), 0) << p.x();
    }
    for (const QPointF p : {QPointF(152, 200), QPointF(98, 200)})
        EXPECT_EQ(probe::alphaAt(*expanded, p, 40), 255) << p.x();
}

TEST(BSplineSurface, ExpansionMovesTheCornersOutwardOnly) {
    // Corners on a slant: the expansion is horizontal, the lids stay.
    const Points eye = {{200, 400}, {260, 410}, {232, 392}, {228, 422}};
    BSplineSurface s;
    const auto expanded = s.drawExpansionEyeMask(eye);
    // The corners go from x = 260 to 261 and from 200 to 199 with their y unchanged, so points
    // half a unit out at the old heights are in the hole. Moving them along the slant would shift
    // y as well.
    EXPECT_EQ(probe::alphaAt(*expanded, {260.5, 410}, 40), 0);
    EXPECT_EQ(probe::alphaAt(*expanded, {199.5, 400}, 40), 0);
    EXPECT_EQ(probe::alphaAt(*expanded, {232, 390}, 40), 255);  // above the upper lid
    EXPECT_EQ(probe::alphaAt(*expanded, {228, 424}, 40), 255);  // below the lower lid
    // The dots handed in are not changed.
    EXPECT_EQ(eye[0], QPointF(200, 400));
    EXPECT_EQ(eye[1], QPointF(260, 410));
}

TEST(BSplineSurface, ColouredMouthCarriesAThreePassFourPixelBlur) {
    BSplineSurface s;
    const auto mouth = s.drawMouthWithColor(fixture::kMouth, 0xCC3344, 0.8);
    // Must stop the test on failure, because the next line reads the first filter; the null check
    // after it guards the blur's fields in the same way.
    ASSERT_EQ(mouth->filters().size(), 1u);
    // A filter is a variant, and get_if gives null when it holds another kind.
    const auto* blur = std::get_if<platform::BlurFilter>(&mouth->filters()[0]);
    ASSERT_NE(blur, nullptr);
    EXPECT_DOUBLE_EQ(blur->blurX, 4);
    EXPECT_DOUBLE_EQ(blur->blurY, 4);
    EXPECT_EQ(blur->passes, 3);
    // The plain mouth has no effect; the coloured one softens the lip edge.
    EXPECT_TRUE(s.drawMouth(fixture::kMouth, 0xCC3344, 0.8)->filters().empty());
    const QPointF belowLowerLip{310, 615.5};  // the lip reaches y ≈ 613.7 here
    // The point is about 1.8 units below the lip's edge, so without a blur nothing reaches it.
    EXPECT_EQ(probe::alphaAt(*s.drawMouth(fixture::kMouth, 0xCC3344, 1), belowLowerLip, 1), 0);
    const int soft =
        probe::alphaAt(*s.drawMouthWithColor(fixture::kMouth, 0xCC3344, 1), belowLowerLip, 1);
    // Above 0 shows that the blur spreads past the edge; below 200 shows that it fades there
    // instead of merely enlarging the lip.
    EXPECT_GT(soft, 0);
    EXPECT_LT(soft, 200);
}

// Only 7 dots (outer contour) or 14 (outer and inner) make a mouth. The lengths tried include the
// neighbours of both: 6 and 8, 13 and 15.
TEST(BSplineSurface, RefusesMouthListsOfOtherLengths) {
    BSplineSurface s;
    for (std::size_t n : {0u, 3u, 6u, 8u, 13u, 15u}) {
        // The fixture has 14 dots, so the copy stops there; for n = 15 the loop below adds one
        // more dot.
        Points mouth(fixture::kMouth.begin(),
                     fixture::kMouth.begin() + static_cast<long>(std::min<std::size_t>(n, 14)));
        while (mouth.size() < n) mouth.push_back({300, 560});
        EXPECT_THROW(s.drawMouth(mouth), std::invalid_argument) << n;
        EXPECT_THROW(s.drawMouthWithColor(mouth, 0xFF0000), std::invalid_argument) << n;
    }
}

// An eye needs its fourth dot, the lower lid, so three are too few. These calls throw
// out_of_range, whereas a wrong mouth length throws invalid_argument.
TEST(BSplineSurface, ShortListsAreRefusedNotReadPastTheirEnd) {
    BSplineSurface s;
    const Points three(fixture::kEyes.begin(), fixture::kEyes.begin() + 3);
    const Points ten(fixture::kEyes.begin(), fixture::kEyes.begin() + 10);
    EXPECT_THROW(s.drawEye(three), std::out_of_range);
    EXPECT_THROW(s.drawEyeMask(three), std::out_of_range);
    EXPECT_THROW(s.drawEyes(ten), std::out_of_range);
    EXPECT_THROW(s.drawRightEyebrow(ten), std::out_of_range);
}

// A DotList holds shared dots, so moving one changes what the next draw call sees without
// rebuilding the list.
TEST(BSplineSurface, DrawsFromTheDotsPresentPositions) {
    DotList mouth;
    for (const QPointF& p : fixture::kMouth)
        mouth.push_back(std::make_shared<CirclePoint>(p.x(), p.y()));
    BSplineSurface s;
    EXPECT_EQ(probe::alphaAt(*s.drawMouth(mouth, 0, 1), kBetweenLips), 0);
    // Close the mouth by dragging the inner dots onto the origin: the lips fill.
    for (std::size_t i = LL::MOUTH_INNER_OFFSET; i < mouth.size(); ++i) mouth[i]->setPosition(0, 0);
    // With the inner dots all at the origin the inner contour has no area and cuts no hole, as in
    // the closed-mouth model.
    EXPECT_EQ(probe::alphaAt(*s.drawMouth(mouth, 0, 1), kBetweenLips), 255);

    DotList eyes;
    for (const QPointF& p : fixture::kEyes)
        eyes.push_back(std::make_shared<CirclePoint>(p.x(), p.y()));
    // The slice is taken from the full eye list, and the mask drawn from it opens over the right
    // eye only: the left eye stays covered.
    const DotList rightEye = LL::eyeSlice(eyes, LL::EyeSide::Right);
    EXPECT_EQ(probe::alphaAt(*s.drawExpansionEyeMask(rightEye), kInsideRightEye), 0);
    EXPECT_EQ(probe::alphaAt(*s.drawExpansionEyeMask(rightEye), kInsideLeftEye), 255);
    EXPECT_NEAR(probe::alphaAt(*s.drawEyes(eyes), kInsideRightEye), 51, 2);
}

}  // namespace
