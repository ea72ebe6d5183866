#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

#include "ModelLandmarks.h"
#include "views/bspline/CirclePoint.h"
#include "views/bspline/LandmarkLayout.h"

namespace {

namespace LL = LandmarkLayout;

// The per-eye slices hand out the very dot objects of the list, k+0 … k+3.
TEST(LandmarkLayout, EyeSlicesShareTheFourOutlineDotsOfEachBlock) {
    DotList eyes;
    for (const QPointF& p : fixture::kEyes)
        eyes.push_back(std::make_shared<CirclePoint>(p.x(), p.y()));
    const DotList left = LL::eyeSlice(eyes, LL::EyeSide::Left);
    const DotList right = LL::eyeSlice(eyes, LL::EyeSide::Right);
    ASSERT_EQ(left.size(), 4u);
    ASSERT_EQ(right.size(), 4u);
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(left[i], eyes[i]);
        EXPECT_EQ(right[i], eyes[7 + i]);
    }
    // The right eye's first corner is the one with the smaller x: its inner corner.
    EXPECT_LT(right[LL::EYE_CORNER_LEFT]->x(), right[LL::EYE_CORNER_RIGHT]->x());
    eyes[8]->setPosition(1, 2);
    EXPECT_EQ(right[LL::EYE_CORNER_RIGHT]->x(), 1);
}

TEST(LandmarkLayout, ShortListsAreRefused) {
    // The right eye's outline reaches index 10.
    const std::vector<QPointF> eleven(fixture::kEyes.begin(), fixture::kEyes.begin() + 11);
    EXPECT_NO_THROW(LL::eyeSlice(eleven, LL::EyeSide::Right));
    EXPECT_NO_THROW(LL::pick(eleven, LL::RIGHT_EYE_LOWER));
    const std::vector<QPointF> ten(fixture::kEyes.begin(), fixture::kEyes.begin() + 10);
    EXPECT_THROW(LL::eyeSlice(ten, LL::EyeSide::Right), std::out_of_range);
    EXPECT_THROW(LL::pick(ten, LL::RIGHT_EYE_LOWER), std::out_of_range);
}

TEST(LandmarkLayout, PickFollowsTheReaderOrder) {
    const auto upper = LL::pick(fixture::kMouth, LL::MOUTH_INNER_UPPER);  // 7, 10, 9, 11, 8
    ASSERT_EQ(upper.size(), 5u);
    EXPECT_EQ(upper.front(), fixture::kMouth[7]);
    EXPECT_EQ(upper[1], fixture::kMouth[10]);
    EXPECT_EQ(upper.back(), fixture::kMouth[8]);
}

TEST(LandmarkLayout, InnerMouthOnlyBeyondSevenDots) {
    EXPECT_FALSE(LL::hasInnerMouth(7));
    EXPECT_TRUE(LL::hasInnerMouth(14));
    EXPECT_TRUE(LL::isValidMouthCount(7));
    EXPECT_TRUE(LL::isValidMouthCount(14));
    EXPECT_FALSE(LL::isValidMouthCount(8));
    EXPECT_FALSE(LL::isValidMouthCount(0));
}

}  // namespace
