#pragma once

#include <QPointF>
#include <opencv2/core.hpp>
#include <vector>

#include "utilities/calibrate/FaceFeatures.h"

namespace calibrate {

// The part of a photo around one found face that the fits analyse, enlarged
// when the face is small: the eye and lip searches step and blur in shares
// of the eye distance, and a face some 25 pixels between the eyes leaves
// them a pixel or two per step, too coarse for a lip a pixel thin. The
// window holds the face at least `kWorkingEyeDistance` pixels between the
// eyes (smoothly interpolated); a larger face is read in place.
//
// Spaces: photo pixels are continuous (pixel (i, j) covers [i, i + 1) ×
// [j, j + 1)); window samples are addressed by their centres, as the fits
// index them: window sample (i, j) is the middle of window pixel (i, j).
class FaceWindow {
  public:
    static constexpr double kWorkingEyeDistance = 64;
    static constexpr double kMostEnlarged = 4;

    FaceWindow(const cv::Mat& bgra, const cv::Mat& gray, const FaceFeatures& photoFace);

    const cv::Mat& bgra() const { return bgra_; }
    const cv::Mat& gray() const { return gray_; }
    // The found face in window samples.
    const FaceFeatures& face() const { return face_; }
    double scale() const { return scale_; }

    // Space: window samples in, photo pixels out.
    QPointF toPhoto(QPointF window) const;
    std::vector<QPointF> toPhoto(const std::vector<QPointF>& window) const;

  private:
    QPointF toWindow(QPointF photo) const;

    cv::Mat bgra_, gray_;
    FaceFeatures face_;
    cv::Point origin_;  // photo pixel at the window's top left
    double scale_ = 1;
};

}  // namespace calibrate
