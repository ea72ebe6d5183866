// The packaged hair masks traced as the hair layer traces them: each gives a
// closed outline round the whole hairstyle, from which the hit polygon and
// the control dots are thinned.
#include <gtest/gtest.h>

#include <QImage>
#include <algorithm>
#include <cmath>

#include "catalogues/AssetFolder.h"
#include "utilities/contourFollowing/ContourFollowing.h"
#include "vo/HairData.h"

namespace {

QRect hairBounds(const QImage& mask) {
    const QImage m = mask.convertToFormat(QImage::Format_RGB32);
    QRect box;
    for (int y = 0; y < m.height(); ++y) {
        for (int x = 0; x < m.width(); ++x) {
            if (qRed(m.pixel(x, y)) > 128) box = box.united(QRect(x, y, 1, 1));
        }
    }
    return box;
}

bool neighbours(QPointF a, QPointF b) {
    const double dx = std::abs(a.x() - b.x()), dy = std::abs(a.y() - b.y());
    return dx <= 1 && dy <= 1 && (dx + dy) > 0;
}

QRectF boundsOf(const ContourFollowing::Outline& points) {
    double x0 = 1e9, y0 = 1e9, x1 = -1e9, y1 = -1e9;
    for (QPointF p : points) {
        x0 = std::min(x0, p.x());
        y0 = std::min(y0, p.y());
        x1 = std::max(x1, p.x());
        y1 = std::max(y1, p.y());
    }
    return QRectF(QPointF(x0, y0), QPointF(x1, y1));
}

class HairMaskTrace : public ::testing::TestWithParam<int> {};

TEST_P(HairMaskTrace, OutlineClosesRoundTheWholeHair) {
    const HairData data;
    const HairStyleRow& row = data.hairStyle[size_t(GetParam())];
    const QImage mask = loadAsset(row.mask);
    ASSERT_FALSE(mask.isNull()) << row.mask.toStdString();
    const std::optional<ContourFollowing::Outline> outline =
        ContourFollowing::followBmdContour(mask);
    ASSERT_TRUE(outline.has_value());
    const ContourFollowing::Outline& pts = *outline;
    ASSERT_GT(pts.size(), 500u);
    // Grid cells are one more than the mask pixel in x and y; a one-pixel
    // nub that the trace's spike removal drops may cost a cell.
    const QRect hair = hairBounds(mask);
    const QRectF traced = boundsOf(pts);
    EXPECT_NEAR(traced.left(), hair.left() + 1, 2);
    EXPECT_NEAR(traced.top(), hair.top() + 1, 2);
    EXPECT_NEAR(traced.right(), hair.right() + 1, 2);
    EXPECT_NEAR(traced.bottom(), hair.bottom() + 1, 2);
    // A chain of neighbouring cells whose end meets its start.
    for (size_t i = 1; i < pts.size(); ++i) ASSERT_TRUE(neighbours(pts[i - 1], pts[i])) << i;
    EXPECT_TRUE(neighbours(pts.back(), pts.front()));
    // Once round, not several times: no cell more than twice.
    std::vector<QPointF> sorted = pts;
    std::sort(sorted.begin(), sorted.end(), [](QPointF a, QPointF b) {
        return a.y() < b.y() || (a.y() == b.y() && a.x() < b.x());
    });
    for (size_t i = 2; i < sorted.size(); ++i) {
        EXPECT_FALSE(sorted[i] == sorted[i - 2]) << sorted[i].x() << "," << sorted[i].y();
    }
    // The hit polygon and the control dots spread round the hair.
    const ContourFollowing::Outline polygon = ContourFollowing::simplify(pts, 50);
    const ContourFollowing::Outline dots = ContourFollowing::simplify(pts, 150);
    EXPECT_GE(polygon.size(), 20u);
    EXPECT_GE(dots.size(), 8u);
    const QRectF spread = boundsOf(dots);
    EXPECT_GT(spread.width(), 0.8 * hair.width());
    EXPECT_GT(spread.height(), 0.8 * hair.height());
}

INSTANTIATE_TEST_SUITE_P(AllStyles, HairMaskTrace, ::testing::Range(0, 8));

}  // namespace
