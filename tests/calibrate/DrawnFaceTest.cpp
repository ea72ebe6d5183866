// The calibration on faces painted by the test, whose corners are known.
#include <gtest/gtest.h>

#include <QLineF>

#include "calibrate/DrawnFace.h"
#include "utilities/calibrate/Calibrator.h"
#include "utilities/calibrate/Cascades.h"
#include "views/bspline/LandmarkLayout.h"

namespace {

using namespace LandmarkLayout;

// Runs the calibrator once on the painted portrait and compares ten of its dots with the
// coordinates that drawnFace both painted with and returned, so no hand-placed landmark adds its
// own error.
TEST(DrawnFace, IsFoundAndItsCornersLidsAndMouthCornersAreMetWithinAFewPixels) {
    const calibration::DrawnFace f = calibration::drawnFace();
    const calibrate::Calibrator calibrator(calibrate::Cascades::shared());
    const calibrate::Calibration c =
        calibrator.run(f.photo, {false, true, MOUTH_OUTER_COUNT, std::nullopt});
    // These three checks end the test on failure, so the indexing below can't read past the end of
    // a short or empty result.
    ASSERT_EQ(c.outcome, calibrate::Calibration::Outcome::Fitted);
    ASSERT_EQ(c.eyes.size(), EYE_COUNT);
    ASSERT_EQ(c.mouth.size(), MOUTH_OUTER_COUNT);
    struct Case {
        const char* name;
        QPointF got, want;
    };
    // The lid rows hold at the middle between the corners: x = (128 + 180) / 2 = 154 for the left
    // eye, 246 for the right.
    const double lidX = (f.left.outer.x() + f.left.inner.x()) / 2;
    const double rLidX = (f.right.outer.x() + f.right.inner.x()) / 2;
    // Left and right are the photo's sides, so the right eye's left corner is its inner one, at x
    // = 220.
    const Case cases[] = {
        {"left outer corner", c.eyes[LEFT_EYE_BLOCK + EYE_CORNER_LEFT], f.left.outer},
        {"left inner corner", c.eyes[LEFT_EYE_BLOCK + EYE_CORNER_RIGHT], f.left.inner},
        {"right inner corner", c.eyes[RIGHT_EYE_BLOCK + EYE_CORNER_LEFT], f.right.inner},
        {"right outer corner", c.eyes[RIGHT_EYE_BLOCK + EYE_CORNER_RIGHT], f.right.outer},
        {"left upper lid", c.eyes[LEFT_EYE_BLOCK + EYE_UPPER_LID], {lidX, f.left.upper}},
        {"left lower lid", c.eyes[LEFT_EYE_BLOCK + EYE_LOWER_LID], {lidX, f.left.lower}},
        {"right upper lid", c.eyes[RIGHT_EYE_BLOCK + EYE_UPPER_LID], {rLidX, f.right.upper}},
        {"right lower lid", c.eyes[RIGHT_EYE_BLOCK + EYE_LOWER_LID], {rLidX, f.right.lower}},
        {"left mouth corner", c.mouth[MOUTH_CORNER_LEFT], f.mouthLeft},
        {"right mouth corner", c.mouth[MOUTH_CORNER_RIGHT], f.mouthRight},
    };
    // Four pixels is about 2.8 % of the 144 between the outer corners; a miss doesn't stop the
    // loop, so every bad dot is named.
    for (const Case& k : cases)
        EXPECT_LE(QLineF(k.got, k.want).length(), 4.0)
            << k.name << " at " << k.got.x() << "," << k.got.y() << " not " << k.want.x() << ","
            << k.want.y();
}

}  // namespace
