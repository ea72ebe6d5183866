#include "views/component/GlassPicture.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace GlassPicture {

double bandCoverage(double d, double inner, double outer) {
    // A band from the centre itself covers all of a pixel up to its outer edge.
    const double from = inner <= 0 ? d - 0.5 : std::max(d - 0.5, inner);
    return std::clamp(std::min(d + 0.5, outer) - from, 0.0, 1.0);
}

namespace {

// Nearest whole value of a non-negative channel value, as std::lround gives
// it but without the library call (the band round the glass has a few
// thousand pixels, each with a dozen channels to round).
inline uint32_t roundChannel(double v) {
    return static_cast<uint32_t>(v + 0.5);
}

// Source-over of a straight colour with coverage c onto a premultiplied pixel.
uint32_t over(uint32_t dst, QRgb colour, double c) {
    const double a = qAlpha(colour) / 255.0 * c;
    if (a <= 0) return dst;
    const double keep = 1 - a;
    const auto channel = [&](int shift, int value) {
        const double d = (dst >> shift) & 0xFF;
        return roundChannel(value * a + d * keep) << shift;
    };
    return channel(24, 255) | channel(16, qRed(colour)) | channel(8, qGreen(colour)) |
           channel(0, qBlue(colour));
}

// A premultiplied pixel at coverage c.
uint32_t scaled(uint32_t px, double c) {
    if (c >= 1) return px;
    if (c <= 0) return 0;
    uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8)
        out |= roundChannel(((px >> shift) & 0xFF) * c) << shift;
    return out;
}

}  // namespace

QImage compose(const QImage& capture, QPointF centre, double radius, QImage spare) {
    const QImage in = capture.format() == QImage::Format_ARGB32_Premultiplied
                          ? capture
                          : capture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // The spare's pixels are written over whole, row by row; a spare that is
    // shared (still shown) or of another size is not used.
    QImage out = std::move(spare);
    if (out.size() != in.size() || out.format() != in.format() || !out.isDetached())
        out = QImage(in.size(), QImage::Format_ARGB32_Premultiplied);
    const double lineOuter = radius + 1;
    // Pixels this near the centre keep the capture as it is, pixels this far
    // are clear; only the band between needs its coverage worked out.
    const double keep = std::max(0.0, radius - RIM - 0.5), clear = lineOuter + 0.5;
    const double keep2 = keep * keep, clear2 = clear * clear;
    const int w = out.width();
    for (int y = 0; y < out.height(); ++y) {
        const auto* src = reinterpret_cast<const uint32_t*>(in.constScanLine(y));
        auto* row = reinterpret_cast<uint32_t*>(out.scanLine(y));
        const double dy = y + 0.5 - centre.y();
        const double dy2 = dy * dy;
        // This row's columns: clear outside [left, right), kept within
        // [keepLeft, keepRight), worked out in between.
        const double outer = clear2 > dy2 ? std::sqrt(clear2 - dy2) : -1;
        const int left = std::clamp(int(std::floor(centre.x() - outer - 0.5)), 0, w);
        const int right = std::clamp(int(std::ceil(centre.x() + outer + 0.5)), left, w);
        std::fill(row, row + left, 0u);
        std::fill(row + right, row + w, 0u);
        int keepLeft = right, keepRight = right;
        if (keep2 > dy2) {
            const double inner = std::sqrt(keep2 - dy2);
            keepLeft = std::clamp(int(std::ceil(centre.x() - inner + 0.5)), left, right);
            keepRight = std::clamp(int(std::floor(centre.x() + inner - 0.5)), keepLeft, right);
        }
        std::copy(src + keepLeft, src + keepRight, row + keepLeft);
        for (int x = left; x < right; ++x) {
            if (x == keepLeft) {
                x = keepRight;
                if (x >= right) break;
            }
            const double dx = x + 0.5 - centre.x();
            const double d2 = dx * dx + dy2;
            if (d2 <= keep2) {
                row[x] = src[x];
                continue;
            }
            if (d2 >= clear2) {
                row[x] = 0;
                continue;
            }
            const double d = std::sqrt(d2);
            uint32_t px = scaled(src[x], bandCoverage(d, 0, radius));
            px = over(px, RIM_COLOR, bandCoverage(d, radius - RIM, radius));
            px = over(px, LINE_COLOR, bandCoverage(d, radius, lineOuter));
            row[x] = px;
        }
    }
    return out;
}

}  // namespace GlassPicture
