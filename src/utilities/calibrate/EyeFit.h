#pragma once

#include <QPointF>
#include <opencv2/core.hpp>
#include <vector>

#include "utilities/calibrate/FaceFeatures.h"

namespace calibrate {

// The 14 eye and brow points (the eye list's order, LandmarkLayout) of a
// found face, photo pixels: each eye's corners where its dark opening ends
// along the line through both eyes, its lids at the strongest light-to-dark
// steps above and below the iris, its brow on the darkest band above. A
// search that finds no clear step keeps the face's usual proportion there.
std::vector<QPointF> fitEyes(const cv::Mat& gray, const FaceFeatures& face);

// `face` with its eyes moved to the middles of the fitted eyes' corners
// (`eyes`, the 14 points fitEyes gives, in the same space): the cascade's
// eye boxes sit a few pixels off, which on a small face is a good share of
// the way from the eyes to the mouth. `face` as it is when `eyes` is not a
// whole fit.
FaceFeatures withFittedEyes(const FaceFeatures& face, const std::vector<QPointF>& eyes);

}  // namespace calibrate
