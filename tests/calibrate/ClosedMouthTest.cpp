// Closed mouths, the models' own (one of them closed in the catalogue) and
// the others' smiles with the lips shut, full size and small in warm
// stripes: the inner lip line lies on the seam where the lips meet, not on
// the lower lip below it.
#include <gtest/gtest.h>

#include <QLineF>
#include <algorithm>
#include <cstdio>

#include "FaceLayout.h"
#include "ModelLook.h"
#include "Parallel.h"
#include "PortraitRenderer.h"
#include "calibrate/ModelPhotos.h"
#include "calibrate/SmallInStripes.h"
#include "utilities/calibrate/Calibrator.h"
#include "utilities/calibrate/Cascades.h"
#include "views/bspline/LandmarkLayout.h"

namespace {

using namespace LandmarkLayout;
// Renders each model's portrait with the mouth shut, in two photo versions, and checks that the
// calibrated inner lip dots fall near the seam known from the layout. closedMouths carries the
// seam and the outer eye corners into each photo's own pixels along with the image. The test then
// calibrates the mouth alone and divides each dot's distance from the seam by the eye distance, so
// one set of bounds fits both sizes.
constexpr int kWidth = 640, kHeight = 853;

struct ClosedMouth {
    QString name;
    QImage photo;
    std::vector<QPointF> seam;  // photo pixels
    double outerEyeDistance = 0;
};

// The line is open: no segment joins its last point to the first. Each projection is clamped to
// its segment, so for (0, 0) to (10, 0) and p at (13, 4), t goes from 1.3 to 1 and the distance is
// 5. Consecutive points must differ, as their squared distance is the divisor; fewer than two
// points give 1e300.
double distanceToLine(QPointF p, const std::vector<QPointF>& line) {
    double nearest = 1e300;
    for (std::size_t i = 0; i + 1 < line.size(); ++i) {
        const QPointF a = line[i], ab = line[i + 1] - line[i];
        const double t =
            std::clamp(QPointF::dotProduct(p - a, ab) / QPointF::dotProduct(ab, ab), 0.0, 1.0);
        nearest = std::min(nearest, QLineF(p, a + t * ab).length());
    }
    return nearest;
}

std::vector<ClosedMouth> closedMouths() {
    const int rows = ModelData().count();
    std::vector<assetgen::models::FaceLayout> layouts;
    for (int row = 0; row < rows; ++row)
        layouts.push_back(assetgen::models::withMouthClosed(
            assetgen::models::makeFaceLayout(row, kWidth, kHeight)));
    // Sized before the parallel loop so that each row writes only its own element and the vector
    // does not grow meanwhile; the layouts are complete by then and only read.
    std::vector<QImage> portraits(layouts.size());
    assetgen::parallelFor(rows, [&](int row) {
        portraits[std::size_t(row)] = assetgen::models::renderPortrait(
            layouts[std::size_t(row)], assetgen::models::modelLook(row));
    });
    std::vector<ClosedMouth> cases;
    for (int row = 0; row < rows; ++row) {
        const auto& layout = layouts[std::size_t(row)];
        const auto& eyes = layout.eyeDots;
        const QPointF outerLeft(eyes[LEFT_EYE_BLOCK + EYE_CORNER_LEFT].x,
                                eyes[LEFT_EYE_BLOCK + EYE_CORNER_LEFT].y);
        const QPointF outerRight(eyes[RIGHT_EYE_BLOCK + EYE_CORNER_RIGHT].x,
                                 eyes[RIGHT_EYE_BLOCK + EYE_CORNER_RIGHT].y);
        const QImage& portrait = portraits[std::size_t(row)];

        ClosedMouth full;
        full.name = QString("m%1 closed").arg(row + 1);
        full.photo = calibration::reducedPhoto(portrait);
        // The width ratio serves both axes, which relies on the reduction keeping the proportions.
        // From 640 to 320 pixels it is 0.5, taking a seam point at (300, 500) to (150, 250).
        const double by = double(full.photo.width()) / portrait.width();
        for (const auto& v : layout.lipSeam) full.seam.push_back(QPointF(v.x, v.y) * by);
        full.outerEyeDistance = QLineF(outerLeft, outerRight).length() * by;
        cases.push_back(full);

        const calibration::SmallInStripes stripes = calibration::smallInStripes(portrait);
        ClosedMouth small;
        small.name = QString("m%1 closed, small").arg(row + 1);
        small.photo = stripes.photo;
        for (const auto& v : layout.lipSeam) small.seam.push_back(stripes.place(QPointF(v.x, v.y)));
        // Both corners are placed before measuring, so the length is in the small photo's pixels,
        // like its seam.
        small.outerEyeDistance =
            QLineF(stripes.place(outerLeft), stripes.place(outerRight)).length();
        cases.push_back(small);
    }
    return cases;
}

TEST(ClosedMouth, TheInnerLipDotsLieOnTheSeamWithinFivePercent) {
    const calibrate::Calibrator calibrator(calibrate::Cascades::shared());
    double sum = 0;
    int photos = 0;
    for (const ClosedMouth& c : closedMouths()) {
        const calibrate::Calibration fit =
            calibrator.run(c.photo, {false, false, MOUTH_FULL_COUNT, std::nullopt});
        ASSERT_EQ(fit.outcome, calibrate::Calibration::Outcome::Fitted) << qPrintable(c.name);
        // Checked before the loop indexes the inner dots up to MOUTH_FULL_COUNT.
        ASSERT_EQ(fit.mouth.size(), MOUTH_FULL_COUNT);
        double photoSum = 0, worst = 0;
        for (Index i = MOUTH_INNER_OFFSET; i < MOUTH_FULL_COUNT; ++i) {
            // A dot 3 pixels off the seam with the outer eye corners 100 pixels apart counts as
            // 0.03.
            const double off = distanceToLine(fit.mouth[i], c.seam) / c.outerEyeDistance;
            photoSum += off;
            worst = std::max(worst, off);
        }
        const double mean = photoSum / double(MOUTH_FULL_COUNT - MOUTH_INNER_OFFSET);
        std::printf("%-20s inner dots off the seam: mean %4.1f %%, worst %4.1f %%\n",
                    qPrintable(c.name), 100 * mean, 100 * worst);
        EXPECT_LE(mean, 0.05) << qPrintable(c.name);
        // A dot on the lower lip instead of the seam is a lip's height off.
        EXPECT_LE(worst, 0.075) << qPrintable(c.name);
        sum += mean;
        ++photos;
    }
    // Tighter than the 0.05 allowed to a single photo, so one near that limit passes only if
    // others make up for it. The max keeps the divisor from being 0.
    EXPECT_LE(sum / std::max(1, photos), 0.04);
}

}  // namespace
