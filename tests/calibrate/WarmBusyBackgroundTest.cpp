// The models' faces before a warm backdrop (a red wall), and small in a
// wide frame of warm stripes (wood, a flag): the backgrounds on which a
// skin search over the whole photo takes in the background.
#include "FaceLayout.h"
#include "ModelLook.h"
#include "Parallel.h"
#include "PortraitRenderer.h"
#include "calibrate/AccuracyTable.h"
#include "calibrate/SmallInStripes.h"

namespace {

constexpr int kWidth = 640, kHeight = 853;

// The portrait small in warm stripes, its catalogue landmarks moved alike.
calibration::ModelPhoto smallModelPhoto(const QImage& portrait, int row, const QString& name) {
    const calibration::SmallInStripes small = calibration::smallInStripes(portrait);
    calibration::ModelPhoto m;
    m.name = name;
    m.photo = small.photo;
    const ModelData data;
    auto place = [&](const QList<QPointF>& points) {
        std::vector<QPointF> out;
        // A closed mouth's inner line stays "absent" (0, 0).
        for (const QPointF& q : points) out.push_back(q.isNull() ? q : small.place(q));
        return out;
    };
    m.face = place(data.facePoints(row));
    m.eyes = place(data.eyePoints(row));
    m.mouth = place(data.mouthPoints(row));
    return m;
}

std::vector<QImage> portraitsBeforeARedWall() {
    const int rows = ModelData().count();
    std::vector<QImage> portraits(static_cast<std::size_t>(rows));
    assetgen::parallelFor(rows, [&](int row) {
        assetgen::models::ModelLook look = assetgen::models::modelLook(row);
        look.backdropCentre = assetgen::models::srgb(196, 82, 58);
        look.backdropEdge = assetgen::models::srgb(120, 40, 28);
        portraits[std::size_t(row)] = assetgen::models::renderPortrait(
            assetgen::models::makeFaceLayout(row, kWidth, kHeight), look);
    });
    return portraits;
}

TEST(WarmBackgrounds, BeforeARedWallTheDotsLieWithinFivePercentOnAverage) {
    const std::vector<QImage> portraits = portraitsBeforeARedWall();
    std::vector<calibration::ModelPhoto> models;
    for (int row = 0; row < int(portraits.size()); ++row)
        models.push_back(calibration::reducedModelPhoto(portraits[std::size_t(row)], row,
                                                        QString("m%1 red wall").arg(row + 1)));
    calibration::checkAccuracy(models, {.mean = 0.05, .each = 0.075, .outside = 0.12});
}

// The face is a fifth of the frame's width here, its outer-eye distance
// some 40 pixels: a pixel is 2.5 % of it.
TEST(WarmBackgrounds, SmallInWarmStripesTheDotsLieWithinFivePercentOnAverage) {
    const std::vector<QImage> portraits = portraitsBeforeARedWall();
    std::vector<calibration::ModelPhoto> models;
    for (int row = 0; row < int(portraits.size()); ++row)
        models.push_back(
            smallModelPhoto(portraits[std::size_t(row)], row, QString("m%1 small").arg(row + 1)));
    calibration::checkAccuracy(models, {.mean = 0.05, .each = 0.075, .outside = 0.12});
}

}  // namespace
