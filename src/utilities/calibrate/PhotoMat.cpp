/*
 * Turns a Qt image into a BGRA matrix, sharing its pixels where the layout allows, and derives the
 * grey matrix from that; an empty matrix stands for no photo throughout.
 */
#include "utilities/calibrate/PhotoMat.h"

#include <QSysInfo>
#include <opencv2/imgproc.hpp>

namespace calibrate {

namespace {
bool isBgraInMemory(QImage::Format f) {
    // Each pixel is one 0xAARRGGBB word, so blue comes first only in little-endian memory.
    return QSysInfo::ByteOrder == QSysInfo::LittleEndian &&
           (f == QImage::Format_ARGB32_Premultiplied || f == QImage::Format_ARGB32 ||
            f == QImage::Format_RGB32);
}
}  // namespace

cv::Mat bgraOf(const QImage& photo, QImage& keep) {
    const QImage* source = &photo;
    if (!isBgraInMemory(photo.format())) {
        keep = photo.convertToFormat(QImage::Format_ARGB32);
        source = &keep;
    }
    // Catches a null photo and a failed conversion alike.
    if (source->isNull()) return {};
    // constBits: the photo is shared with the screens and must not detach.
    return cv::Mat(source->height(), source->width(), CV_8UC4,
                   const_cast<uchar*>(source->constBits()),
                   static_cast<std::size_t>(source->bytesPerLine()));
}

cv::Mat grayOf(const cv::Mat& bgra) {
    cv::Mat gray;
    // cvtColor throws on empty input.
    if (!bgra.empty()) cv::cvtColor(bgra, gray, cv::COLOR_BGRA2GRAY);
    return gray;
}

}  // namespace calibrate
