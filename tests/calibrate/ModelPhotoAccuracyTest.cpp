// The catalogue's four model photos against their own landmarks.
#include "calibrate/AccuracyTable.h"

namespace {

TEST(ModelPhotoAccuracy, CalibratedDotsLieWithinFivePercentAndNoFartherThanTheFirstGuess) {
    std::vector<calibration::ModelPhoto> models;
    for (int row = 0; row < ModelData().count(); ++row)
        models.push_back(calibration::modelPhoto(row));
    calibration::checkAccuracy(models);
}

}  // namespace
