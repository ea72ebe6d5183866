// The models' faces before a warm backdrop (a red wall), and small in a
// wide frame of warm stripes (wood, a flag): the backgrounds on which a
// skin search over the whole photo takes in the background.
#include <QPainter>

#include "FaceLayout.h"
#include "ModelLook.h"
#include "Parallel.h"
#include "PortraitRenderer.h"
#include "calibrate/AccuracyTable.h"

namespace {

constexpr int kWidth = 640, kHeight = 853;
// The portrait's share of the wide frame's height, and the frame.
constexpr double kSmallShare = 0.45;
constexpr int kFrameWidth = 1400, kFrameHeight = 1000;

// The portrait pasted small into warm stripes, its landmarks moved alike.
calibration::ModelPhoto smallInStripes(const QImage& portrait, int row, const QString& name) {
    QImage frame(kFrameWidth, kFrameHeight, QImage::Format_ARGB32_Premultiplied);
    QPainter p(&frame);
    const QColor stripes[] = {QColor(170, 60, 40), QColor(200, 120, 70), QColor(140, 80, 50)};
    for (int x = 0, i = 0; x < kFrameWidth; x += 45, ++i)
        p.fillRect(x, 0, 45, kFrameHeight, stripes[i % 3]);
    const double by = kSmallShare * kFrameHeight / kHeight;
    const QPointF at(kFrameWidth * 0.6, kFrameHeight * 0.3);
    p.drawImage(QRectF(at, QSizeF(kWidth * by, kHeight * by)), portrait);
    p.end();
    calibration::ModelPhoto m = calibration::reducedModelPhoto(frame, row, name);
    // reducedModelPhoto scales the catalogue's points by the reduction alone.
    const double reduction = double(m.photo.width()) / kFrameWidth;
    const ModelData data;
    auto place = [&](const QList<QPointF>& points) {
        std::vector<QPointF> out;
        for (const QPointF& q : points) out.push_back((at + q * by) * reduction);
        return out;
    };
    m.face = place(data.facePoints(row));
    m.eyes = place(data.eyePoints(row));
    m.mouth = place(data.mouthPoints(row));
    // A closed mouth's inner line stays "absent" (0, 0).
    for (std::size_t i = LandmarkLayout::MOUTH_INNER_OFFSET; i < m.mouth.size(); ++i)
        if (data.mouthPoints(row)[qsizetype(i)].isNull()) m.mouth[i] = QPointF();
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
            smallInStripes(portraits[std::size_t(row)], row, QString("m%1 small").arg(row + 1)));
    calibration::checkAccuracy(models, {.mean = 0.05, .each = 0.075, .outside = 0.12});
}

}  // namespace
