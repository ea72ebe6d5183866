#include "utilities/calibrate/Calibrator.h"

#include "utilities/calibrate/Cascades.h"
#include "utilities/calibrate/EyeFit.h"
#include "utilities/calibrate/FaceOutlineFit.h"
#include "utilities/calibrate/FeatureDetector.h"
#include "utilities/calibrate/MouthFit.h"
#include "utilities/calibrate/PhotoMat.h"
#include "views/bspline/LandmarkLayout.h"

namespace calibrate {

Calibrator::Calibrator(std::shared_ptr<const Cascades> cascades) : cascades_(std::move(cascades)) {}

Calibration Calibrator::run(const QImage& photo, const CalibrationRequest& request) const {
    Calibration result;
    if (!cascades_ || !cascades_->isReady()) {
        result.outcome = Calibration::Outcome::NoDetector;
        return result;
    }
    QImage converted;
    const cv::Mat bgra = bgraOf(photo, converted);
    const cv::Mat gray = grayOf(bgra);
    const std::optional<FaceFeatures> face = FeatureDetector(*cascades_).find(gray, request.near);
    if (!face) return result;

    result.outcome = Calibration::Outcome::Fitted;
    const std::vector<QPointF> eyes = fitEyes(gray, *face);
    if (request.eyes) result.eyes = eyes;
    const std::size_t mouthCount =
        request.mouthCount ? request.mouthCount : LandmarkLayout::MOUTH_OUTER_COUNT;
    const std::vector<QPointF> mouth = request.mouthCount || request.face
                                           ? fitMouth(bgra, gray, *face, mouthCount)
                                           : std::vector<QPointF>{};
    if (request.mouthCount) result.mouth = mouth;
    if (request.face) result.face = fitFaceOutline(bgra, gray, *face, eyes, mouth);
    return result;
}

}  // namespace calibrate
