#pragma once

// QImage pixels seen by OpenCV without a copy, for the baselines that the
// benchmarks set beside the engine's own pixel work.

#include <QImage>
#include <QtGlobal>
#include <cstddef>
#include <opencv2/core.hpp>

namespace bench {

// QImage's ARGB32 pixels are 0xAARRGGBB words, which little-endian memory
// holds as the bytes B, G, R, A: OpenCV's BGRA order.
static_assert(Q_BYTE_ORDER == Q_LITTLE_ENDIAN, "ARGB32 words read as BGRA bytes");

// The pixels of a Format_ARGB32_Premultiplied image as a CV_8UC4 matrix,
// sharing them (no copy); valid while the image lives and is not resized.
// The mutable form detaches the image first, as QImage::bits() does.
inline cv::Mat wrapPremulBgra(QImage& image) {
    Q_ASSERT(image.format() == QImage::Format_ARGB32_Premultiplied);
    return cv::Mat(image.height(), image.width(), CV_8UC4, image.bits(),
                   static_cast<std::size_t>(image.bytesPerLine()));
}
// Read-only: the caller must not write through the result (OpenCV has no
// const matrix), which leaves the image's shared pixels untouched.
inline cv::Mat wrapConstPremulBgra(const QImage& image) {
    Q_ASSERT(image.format() == QImage::Format_ARGB32_Premultiplied);
    return cv::Mat(image.height(), image.width(), CV_8UC4, const_cast<uchar*>(image.constBits()),
                   static_cast<std::size_t>(image.bytesPerLine()));
}

}  // namespace bench
