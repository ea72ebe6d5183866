#pragma once

#include <QPointF>
#include <cstddef>
#include <opencv2/core.hpp>
#include <vector>

#include "utilities/calibrate/FaceFeatures.h"

namespace calibrate {

// The mouth points of a found face, photo pixels, in the mouth list's order
// (LandmarkLayout): `count` is 7 (the outer lip line) or 14 (with the inner
// one). The lips are the patch below the eyes most red rather than yellow (Lab's
// a* − b*), where the
// mouth of a face of that eye distance is; the outer line follows the
// patch's edge, the inner one the gap in it (teeth, the dark of an open
// mouth) or, with none, the lips' darkest seam. With no lips to see, the
// points keep the face's usual proportions below the eyes.
std::vector<QPointF> fitMouth(const cv::Mat& bgra, const cv::Mat& gray, const FaceFeatures& face,
                              std::size_t count);

}  // namespace calibrate
