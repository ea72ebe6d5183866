/*
 * Copies one area of a lightness image, blurred on request, and answers point reads and medians
 * from that copy in the whole image's coordinates.
 */
#include "utilities/calibrate/GrayPatch.h"

#include <algorithm>
#include <cmath>
#include <opencv2/imgproc.hpp>
#include <vector>

namespace calibrate {

GrayPatch::GrayPatch(const cv::Mat& gray, const QRectF& area, double sigma) {
    const cv::Rect wanted(static_cast<int>(std::floor(area.left())),
                          static_cast<int>(std::floor(area.top())),
                          static_cast<int>(std::ceil(area.width())) + 1,
                          static_cast<int>(std::ceil(area.height())) + 1);
    const cv::Rect inside = wanted & cv::Rect(0, 0, gray.cols, gray.rows);
    // With no overlap `pixels_` stays empty, and `at` then gives 0 everywhere.
    if (inside.area() <= 0) return;
    origin_ = inside.tl();
    if (sigma >= 0.5)
        cv::GaussianBlur(gray(inside), pixels_, cv::Size(), sigma, sigma, cv::BORDER_REPLICATE);
    else
        pixels_ = gray(inside).clone();
}

double GrayPatch::at(double x, double y) const {
    if (pixels_.empty()) return 0;
    // With `origin_.x` 100 and 50 columns, x = 98.7 rounds to 99, becomes -1 and is clamped to
    // column 0.
    const int c = std::clamp(static_cast<int>(std::lround(x)) - origin_.x, 0, pixels_.cols - 1);
    const int r = std::clamp(static_cast<int>(std::lround(y)) - origin_.y, 0, pixels_.rows - 1);
    return pixels_.at<uchar>(r, c);
}

double GrayPatch::median(const QRectF& area, double step) const {
    std::vector<double> samples;
    for (double y = area.top(); y <= area.bottom(); y += step)
        for (double x = area.left(); x <= area.right(); x += step) samples.push_back(at(x, y));
    // A rect of negative width or height yields no samples, so its centre is read instead.
    if (samples.empty()) return at(area.center());
    // An even count takes the upper middle: of 4 samples, the third smallest.
    auto middle = samples.begin() + static_cast<std::ptrdiff_t>(samples.size() / 2);
    std::nth_element(samples.begin(), middle, samples.end());
    return *middle;
}

}  // namespace calibrate
