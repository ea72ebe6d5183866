// Tracing a hair mask's outline and thinning it.
#include <gtest/gtest.h>

#include <QImage>
#include <cmath>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "utilities/contourFollowing/ContourFollowing.h"

namespace {

using Outline = ContourFollowing::Outline;

constexpr QRgb kHair = 0xFFFFFFFF;
constexpr QRgb kBackground = 0xFF000000;

// A mask from rows of text: '#' is hair, anything else background.
QImage maskFrom(const std::vector<std::string>& rows) {
    const int h = static_cast<int>(rows.size());
    int w = 0;
    for (const auto& r : rows) w = std::max(w, static_cast<int>(r.size()));
    QImage image(w, h, QImage::Format_ARGB32);
    image.fill(kBackground);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < static_cast<int>(rows[y].size()); ++x) {
            if (rows[y][x] == '#') image.setPixel(x, y, kHair);
        }
    }
    return image;
}

Outline pointsOf(const std::vector<std::pair<int, int>>& cells) {
    Outline points;
    for (auto [x, y] : cells) points.emplace_back(x, y);
    return points;
}

bool areNeighbours(QPointF a, QPointF b) {
    const double dx = std::abs(a.x() - b.x()), dy = std::abs(a.y() - b.y());
    return dx <= 1 && dy <= 1 && (dx + dy) > 0;
}

// Every step of the outline, the closing one included, goes to one of the
// eight neighbours.
bool isClosedChain(const Outline& outline) {
    if (outline.size() < 2) return true;
    for (std::size_t i = 0; i < outline.size(); ++i) {
        if (!areNeighbours(outline[i], outline[(i + 1) % outline.size()])) return false;
    }
    return true;
}

// Twice the signed area in y-down coordinates: negative when the outline runs
// anticlockwise on the screen.
double signedArea(const Outline& outline) {
    double sum = 0;
    for (std::size_t i = 0; i < outline.size(); ++i) {
        const QPointF& p = outline[i];
        const QPointF& q = outline[(i + 1) % outline.size()];
        sum += p.x() * q.y() - q.x() * p.y();
    }
    return sum;
}

// ---- binarisation ----------------------------------------------------------

TEST(ContourBinary, RedAbove128IsHairAndTheFrameIsBackground) {
    QImage mask(3, 2, QImage::Format_ARGB32);
    mask.fill(kBackground);
    mask.setPixel(0, 0, qRgb(129, 0, 0));
    mask.setPixel(1, 0, qRgb(128, 255, 255));
    mask.setPixel(2, 1, qRgb(255, 0, 0));
    const std::vector<uint8_t> grid = ContourFollowing::binaryArray(mask);
    EXPECT_EQ(ContourFollowing::bmd_w(), 3);
    EXPECT_EQ(ContourFollowing::bmd_h(), 2);
    // 5 × 4 cells; pixel (x, y) at cell (x + 1, y + 1).
    const std::vector<uint8_t> expected = {
        1, 1, 1, 1, 1,  //
        1, 0, 1, 1, 1,  //
        1, 1, 1, 0, 1,  //
        1, 1, 1, 1, 1,
    };
    EXPECT_EQ(grid, expected);
}

TEST(ContourBinary, NoHairGivesNoOutline) {
    EXPECT_FALSE(ContourFollowing::followBmdContour(maskFrom({"....", "...."})).has_value());
    QImage dim(4, 4, QImage::Format_ARGB32);
    dim.fill(qRgb(128, 255, 255));
    EXPECT_FALSE(ContourFollowing::followBmdContour(dim).has_value());
    EXPECT_FALSE(ContourFollowing::followBmdContour(QImage()).has_value());
}

// ---- the worked shapes -----------------------------------------------------

TEST(ContourTrace, DiscOfRadiusFive) {
    const QImage disc = maskFrom({
        ".....#.....",
        "..#######..",
        ".#########.",
        ".#########.",
        ".#########.",
        "###########",
        ".#########.",
        ".#########.",
        ".#########.",
        "..#######..",
        ".....#.....",
    });
    const auto outline = ContourFollowing::followBmdContour(disc);
    ASSERT_TRUE(outline.has_value());
    // Grid cells: the top pixel, along the next row to the left, down the
    // left side, along the bottom, up the right side and back along the top.
    const Outline expected = pointsOf({
        {6, 1},  {5, 2},  {4, 2},  {3, 2},  {2, 3},  {2, 4},  {2, 5},  {1, 6},  {2, 7},  {2, 8},
        {2, 9},  {3, 10}, {4, 10}, {5, 10}, {6, 11}, {7, 10}, {8, 10}, {9, 10}, {10, 9}, {10, 8},
        {10, 7}, {11, 6}, {10, 5}, {10, 4}, {10, 3}, {9, 2},  {8, 2},  {7, 2},
    });
    EXPECT_EQ(*outline, expected);
    EXPECT_LT(signedArea(*outline), 0);
}

TEST(ContourTrace, SpurRisingFromABlock) {
    const QImage spur = maskFrom({
        "..#..",
        "..#..",
        "#####",
        "#####",
    });
    const auto outline = ContourFollowing::followBmdContour(spur);
    ASSERT_TRUE(outline.has_value());
    const Outline expected = pointsOf({
        {3, 1},  // the spur's tip
        {3, 2},  // its lower cell
        {4, 3},
        {5, 3},
        {5, 4},
        {4, 4},
        {3, 4},
        {2, 4},
        {1, 4},
        {1, 3},
        {2, 3},
        {3, 2},  // the lower cell again, going up into the spur
    });
    EXPECT_EQ(*outline, expected);
}

TEST(ContourTrace, LineOfFourPixelsLosesItsSpikes) {
    const QImage line = maskFrom({"####"});
    std::vector<uint8_t> grid = ContourFollowing::binaryArray(line);
    const auto outline = ContourFollowing::followContour(grid, 6, 3);
    ASSERT_TRUE(outline.has_value());
    EXPECT_EQ(*outline, pointsOf({{1, 1}, {2, 1}}));
    // The third and fourth cells are erased from the grid; the first two stay.
    EXPECT_EQ(grid[6 + 1], ContourFollowing::HAIR);
    EXPECT_EQ(grid[6 + 2], ContourFollowing::HAIR);
    EXPECT_EQ(grid[6 + 3], ContourFollowing::BACKGROUND);
    EXPECT_EQ(grid[6 + 4], ContourFollowing::BACKGROUND);
}

// ---- traces that would never close by themselves ---------------------------

TEST(ContourTrace, LonePixelGivesItsCell) {
    const auto outline = ContourFollowing::followBmdContour(maskFrom({"...", ".#.", "..."}));
    ASSERT_TRUE(outline.has_value());
    EXPECT_EQ(*outline, pointsOf({{2, 2}}));
}

TEST(ContourTrace, RectangleWithARightAngledTopLeftCornerCloses) {
    const QImage rectangle = maskFrom({
        "......",
        ".####.",
        ".####.",
        ".####.",
        "......",
    });
    const auto outline = ContourFollowing::followBmdContour(rectangle);
    ASSERT_TRUE(outline.has_value());
    // The trace cuts the convex corners diagonally, the start's too, and then
    // goes round again; the outline is closed where the second round begins
    // and keeps the start corner as its first point.
    const Outline expected = pointsOf({{2, 2}, {2, 3}, {3, 4}, {4, 4}, {5, 3}, {4, 2}, {3, 2}});
    EXPECT_EQ(*outline, expected);
    EXPECT_TRUE(isClosedChain(*outline));
    EXPECT_LT(signedArea(*outline), 0);
}

TEST(ContourTrace, SquareCornerFurtherDownStillClosesAtTheStart) {
    // A curved top closes normally even when the region has right-angled
    // corners below it.
    const QImage shape = maskFrom({
        "..##..",
        ".####.",
        "######",
        "######",
    });
    const auto outline = ContourFollowing::followBmdContour(shape);
    ASSERT_TRUE(outline.has_value());
    EXPECT_EQ(outline->front(), QPointF(3, 1));
    EXPECT_TRUE(isClosedChain(*outline));
    EXPECT_LT(signedArea(*outline), 0);
}

TEST(ContourTrace, RandomMasksAlwaysEndWithAChainOfHairCells) {
    std::mt19937 random(4242);
    std::uniform_int_distribution<int> size(1, 40);
    std::uniform_real_distribution<double> unit(0, 1);
    int closedAtStart = 0;
    for (int round = 0; round < 400; ++round) {
        const int w = size(random), h = size(random);
        QImage mask(w, h, QImage::Format_ARGB32);
        const int kind = round % 2;
        const double share = unit(random);
        const double cx = unit(random) * w, cy = unit(random) * h;
        const double r = 1 + unit(random) * std::max(w, h) / 2.0;
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                const bool hair = kind == 0 ? unit(random) < share
                                            : std::hypot(x - cx, (y - cy) * 1.5) < r &&
                                                  unit(random) > share * 0.3;
                mask.setPixel(x, y, hair ? kHair : kBackground);
            }
        }
        std::vector<uint8_t> grid = ContourFollowing::binaryArray(mask);
        const std::vector<uint8_t> original = grid;
        const auto outline = ContourFollowing::followContour(grid, w + 2, h + 2);
        if (!outline) {
            for (uint8_t cell : original) ASSERT_EQ(cell, ContourFollowing::BACKGROUND);
            continue;
        }
        ASSERT_FALSE(outline->empty()) << round;
        for (std::size_t i = 0; i < outline->size(); ++i) {
            const QPointF& p = (*outline)[i];
            ASSERT_TRUE(p.x() >= 1 && p.x() <= w && p.y() >= 1 && p.y() <= h) << round;
            // Every point is a hair cell of the mask.
            ASSERT_EQ(original[std::size_t(p.y()) * (w + 2) + std::size_t(p.x())],
                      ContourFollowing::HAIR)
                << round;
            if (i + 1 < outline->size()) {
                ASSERT_TRUE(areNeighbours(p, (*outline)[i + 1])) << round << " at " << i;
            }
        }
        if (outline->size() > 1 && areNeighbours(outline->back(), outline->front())) {
            ++closedAtStart;
        }
    }
    EXPECT_GT(closedAtStart, 100);
}

// ---- thinning --------------------------------------------------------------

TEST(ContourSimplify, TakesEveryStepthPointAndDropsClosePoints) {
    Outline line;
    for (int i = 0; i < 10; ++i) line.emplace_back(i, 0);
    EXPECT_EQ(ContourFollowing::simplify(line, 3), pointsOf({{0, 0}, {3, 0}, {6, 0}}));

    // Taken with the step 2: the even points; (3,1) is within 2 of (2,0).
    Outline outline =
        pointsOf({{0, 0}, {9, 9}, {2, 0}, {9, 9}, {3, 1}, {9, 9}, {3, 3}, {9, 9}, {1, 3}, {9, 9}});
    EXPECT_EQ(ContourFollowing::simplify(outline, 2), pointsOf({{0, 0}, {2, 0}, {3, 3}, {1, 3}}));

    // The last point is kept even when it is next to the first.
    EXPECT_EQ(ContourFollowing::simplify(pointsOf({{0, 0}, {5, 0}, {0, 1}}), 1),
              pointsOf({{0, 0}, {5, 0}, {0, 1}}));
    // A run of close points is dropped up to the first far one.
    EXPECT_EQ(ContourFollowing::simplify(pointsOf({{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}}), 1),
              pointsOf({{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}}));
    EXPECT_EQ(ContourFollowing::simplify(pointsOf({{0, 0}, {0, 0}, {1, 0}}), 1),
              pointsOf({{0, 0}, {1, 0}}));
}

TEST(ContourSimplify, DegenerateSteps) {
    const Outline three = pointsOf({{0, 0}, {4, 0}, {8, 0}});
    EXPECT_TRUE(ContourFollowing::simplify(three, 4).empty());  // 3 / 4 points taken: none
    EXPECT_EQ(ContourFollowing::simplify(three, 0), three);
    EXPECT_TRUE(ContourFollowing::simplify({}, 5).empty());
}

TEST(ContourSimplify, DistanceIsSquared) {
    EXPECT_EQ(ContourFollowing::distance({1, 2}, {4, 6}), 25);
    EXPECT_EQ(ContourFollowing::distance({-1, 0}, {-1, 0}), 0);
}

}  // namespace
