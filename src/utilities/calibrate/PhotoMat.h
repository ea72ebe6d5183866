#pragma once

#include <QImage>
#include <opencv2/core.hpp>

// The photo's pixels as OpenCV matrices. Space: row y, column x of the
// matrices are photo pixel (x, y).
namespace calibrate {

// The photo as four 8-bit channels in OpenCV's B, G, R, A order. A 32-bit
// photo (ARGB32, premultiplied or not, or RGB32) is wrapped over its own
// memory without a copy, on a little-endian machine where those formats keep
// B, G, R, A in that byte order; the matrix then lives only as long as the
// image and must not be written. Any other format is converted into `keep`,
// which then owns the pixels.
cv::Mat bgraOf(const QImage& photo, QImage& keep);

// The photo's lightness (one 8-bit channel).
cv::Mat grayOf(const cv::Mat& bgra);

}  // namespace calibrate
