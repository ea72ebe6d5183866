// The models' faces rendered in each other's looks (skin, eyes, brows, lips,
// hair, clothes, backdrop), with the renderer the packaged photos come from:
// twelve more photos whose landmarks are known, none of them tuned on.
#include "FaceLayout.h"
#include "ModelLook.h"
#include "Parallel.h"
#include "PortraitRenderer.h"
#include "calibrate/AccuracyTable.h"

namespace {

constexpr int kWidth = 640, kHeight = 853;  // the packaged photos' size

TEST(SwappedLooksAccuracy,
     CalibratedDotsLieWithinFivePercentOnAverageAndNoFartherThanTheFirstGuess) {
    struct Pair {
        int face, look;
    };
    std::vector<Pair> pairs;
    const int rows = ModelData().count();
    for (int face = 0; face < rows; ++face)
        for (int look = 0; look < rows; ++look)
            if (look != face) pairs.push_back({face, look});
    std::vector<QImage> photos(pairs.size());
    assetgen::parallelFor(int(pairs.size()), [&](int i) {
        const Pair p = pairs[std::size_t(i)];
        photos[std::size_t(i)] = assetgen::models::renderPortrait(
            assetgen::models::makeFaceLayout(p.face, kWidth, kHeight),
            assetgen::models::modelLook(p.look));
    });
    std::vector<calibration::ModelPhoto> models;
    for (std::size_t i = 0; i < pairs.size(); ++i)
        models.push_back(calibration::reducedModelPhoto(
            photos[i], pairs[i].face,
            QString("m%1 as m%2").arg(pairs[i].face + 1).arg(pairs[i].look + 1)));
    // Not tuned on: each photo may miss the 5 % that the mean keeps, by half.
    calibration::checkAccuracy(models, {.mean = 0.05, .each = 0.075, .outside = 0.12});
}

}  // namespace
