#pragma once

#include <QPointF>
#include <opencv2/core.hpp>
#include <optional>

#include "utilities/calibrate/Cascades.h"
#include "utilities/calibrate/FaceFeatures.h"

namespace calibrate {

// Finds the face to calibrate in a lightness image and its eyes, photo
// pixels. Of several faces it takes the one whose box holds `near` (the
// middle of the dots the user sees), else the largest.
class FeatureDetector {
  public:
    explicit FeatureDetector(const Cascades& cascades) : cascades_(cascades) {}

    std::optional<FaceFeatures> find(const cv::Mat& gray, std::optional<QPointF> near) const;

    // Where the eyes of a face box are when the eye cascade misses them:
    // the average place of a frontal face cascade's eyes.
    static FaceFeatures fromBoxOnly(const QRectF& face);

  private:
    const Cascades& cascades_;
};

}  // namespace calibrate
