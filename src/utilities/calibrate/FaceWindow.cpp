#include "utilities/calibrate/FaceWindow.h"

#include <algorithm>
#include <cmath>
#include <opencv2/imgproc.hpp>

namespace calibrate {

namespace {
// The window reaches this far beyond the face box (shares of its size):
// the outline's searches look above the hairline and below the chin.
constexpr double kBeside = 0.4;
constexpr double kAbove = 0.8;
constexpr double kBelow = 0.5;
}  // namespace

FaceWindow::FaceWindow(const cv::Mat& bgra, const cv::Mat& gray, const FaceFeatures& photoFace) {
    const QRectF box = photoFace.face;
    const cv::Rect wanted(static_cast<int>(std::floor(box.left() - kBeside * box.width())),
                          static_cast<int>(std::floor(box.top() - kAbove * box.height())),
                          static_cast<int>(std::ceil((1 + 2 * kBeside) * box.width())),
                          static_cast<int>(std::ceil((1 + kAbove + kBelow) * box.height())));
    const cv::Rect area = wanted & cv::Rect(0, 0, gray.cols, gray.rows);
    origin_ = area.tl();
    const double d = photoFace.eyeDistance();
    scale_ = d > 0 ? std::clamp(kWorkingEyeDistance / d, 1.0, kMostEnlarged) : 1;
    if (area.area() <= 0) {
        scale_ = 1;
    } else if (scale_ > 1) {
        // Cubic interpolation keeps a lid's or a lip's edge a slope across
        // the new samples instead of steps of the old pixels.
        cv::resize(bgra(area), bgra_, cv::Size(), scale_, scale_, cv::INTER_CUBIC);
        cv::resize(gray(area), gray_, cv::Size(), scale_, scale_, cv::INTER_CUBIC);
    } else {
        bgra_ = bgra(area);
        gray_ = gray(area);
    }
    face_ = photoFace;
    const QPointF o(origin_.x, origin_.y);
    face_.face = QRectF((box.topLeft() - o) * scale_, box.size() * scale_);
    face_.leftEye = toWindow(photoFace.leftEye);
    face_.rightEye = toWindow(photoFace.rightEye);
}

QPointF FaceWindow::toWindow(QPointF photo) const {
    return (photo - QPointF(origin_.x, origin_.y)) * scale_ - QPointF(0.5, 0.5);
}

QPointF FaceWindow::toPhoto(QPointF window) const {
    return (window + QPointF(0.5, 0.5)) / scale_ + QPointF(origin_.x, origin_.y);
}

std::vector<QPointF> FaceWindow::toPhoto(const std::vector<QPointF>& window) const {
    std::vector<QPointF> photo;
    photo.reserve(window.size());
    for (const QPointF& p : window) photo.push_back(toPhoto(p));
    return photo;
}

}  // namespace calibrate
