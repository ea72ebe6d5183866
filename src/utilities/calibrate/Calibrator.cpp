#include "utilities/calibrate/Calibrator.h"

#include "utilities/calibrate/Cascades.h"
#include "utilities/calibrate/EyeFit.h"
#include "utilities/calibrate/FaceOutlineFit.h"
#include "utilities/calibrate/FaceWindow.h"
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
    const FaceWindow window(bgra, gray, *face);
    const std::vector<QPointF> eyes = fitEyes(window.gray(), window.face());
    if (request.eyes) result.eyes = window.toPhoto(eyes);
    // The cascade's eyes come from the face box when the eye cascade misses
    // them, as much as a third too far apart on a small face; the mouth and
    // the outline are measured from the fitted ones.
    const FaceFeatures measured = withFittedEyes(window.face(), eyes);
    const std::size_t mouthCount =
        request.mouthCount ? request.mouthCount : LandmarkLayout::MOUTH_OUTER_COUNT;
    const std::vector<QPointF> mouth =
        request.mouthCount || request.face
            ? fitMouth(window.bgra(), window.gray(), withFittedEyes(window.face(), eyes),
                       mouthCount)
            : std::vector<QPointF>{};
    if (request.mouthCount) result.mouth = window.toPhoto(mouth);
    if (request.face)
        result.face =
            window.toPhoto(fitFaceOutline(window.bgra(), window.gray(), measured, eyes, mouth));
    return result;
}

}  // namespace calibrate
