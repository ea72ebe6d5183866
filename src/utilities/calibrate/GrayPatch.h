#pragma once

#include <QPointF>
#include <QRectF>
#include <opencv2/core.hpp>

namespace calibrate {

// A smoothed piece of a lightness image for the local searches: it reads
// any photo pixel, those beyond the piece (and the photo) from its nearest
// edge, so a search near the frame never reads outside it.
// Space: `at` takes photo pixels.
class GrayPatch {
  public:
    // The part `area` of `gray` blurred with a Gaussian of `sigma` pixels
    // (none when sigma < 0.5).
    GrayPatch(const cv::Mat& gray, const QRectF& area, double sigma);

    double at(double x, double y) const;
    double at(QPointF p) const { return at(p.x(), p.y()); }
    // The middle value of the samples of a rect, on a grid of `step` pixels.
    double median(const QRectF& area, double step = 1) const;
    bool isEmpty() const { return pixels_.empty(); }

  private:
    cv::Mat pixels_;
    cv::Point origin_;
};

}  // namespace calibrate
