#pragma once

#include <QPointF>
#include <opencv2/core.hpp>
#include <span>
#include <vector>

#include "utilities/calibrate/FaceFeatures.h"

namespace calibrate {

// The 8 face points of a found face (the face list's order, LandmarkLayout),
// photo pixels. Skin is learnt from the face's own cheeks and nose (their
// chroma in YCrCb), so a warm background beside the face is not taken for
// it; the sides, temples, jaw and hairline are where that skin ends on
// rows a little below the eyes, through the temples and a little below the
// mouth, the chin is the shadow line under it, and the top and the chin lie
// on the face's middle line halfway between the temples. Every point stays
// within the neighbourhood of the face's box. `eyes` and `mouth` are the fitted eye
// (14) and outer mouth (at least 7) points.
std::vector<QPointF> fitFaceOutline(const cv::Mat& bgra, const cv::Mat& gray,
                                    const FaceFeatures& face, std::span<const QPointF> eyes,
                                    std::span<const QPointF> mouth);

}  // namespace calibrate
