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

// A pixel of the band round the glass: the capture's premultiplied pixel at
// coverage `disc`, then the rim and the line over it at their coverages, all
// in one go and rounded once (the band has a few thousand pixels a move).
uint32_t bandPixel(uint32_t px, float disc, float rim, float line) {
    const float rimA = qAlpha(RIM_COLOR) / 255.0f * rim, lineA = qAlpha(LINE_COLOR) / 255.0f * line;
    const float keepRim = 1 - rimA, keepLine = 1 - lineA;
    const auto channel = [&](int shift, int rimValue, int lineValue) {
        float v = static_cast<float>((px >> shift) & 0xFF) * disc;
        v = rimValue * rimA + v * keepRim;
        v = lineValue * lineA + v * keepLine;
        return static_cast<uint32_t>(v + 0.5f) << shift;
    };
    return channel(24, 255, 255) | channel(16, qRed(RIM_COLOR), qRed(LINE_COLOR)) |
           channel(8, qGreen(RIM_COLOR), qGreen(LINE_COLOR)) |
           channel(0, qBlue(RIM_COLOR), qBlue(LINE_COLOR));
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
            row[x] = bandPixel(src[x], static_cast<float>(bandCoverage(d, 0, radius)),
                               static_cast<float>(bandCoverage(d, radius - RIM, radius)),
                               static_cast<float>(bandCoverage(d, radius, lineOuter)));
        }
    }
    return out;
}

}  // namespace GlassPicture
