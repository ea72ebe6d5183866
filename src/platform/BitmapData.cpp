#include "platform/BitmapData.h"

#include <QPainter>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

namespace platform {

namespace {

constexpr QImage::Format kFormat = QImage::Format_ARGB32_Premultiplied;
constexpr uint32_t kOpaque = 0xFF000000u;

int shiftOf(Channel c) {
    switch (c) {
        case Channel::Alpha:
            return 24;
        case Channel::Red:
            return 16;
        case Channel::Green:
            return 8;
        case Channel::Blue:
            return 0;
    }
    return 0;
}

uint32_t channelValue(uint32_t argb, Channel c) {
    return (argb >> shiftOf(c)) & 0xFFu;
}

uint32_t withChannel(uint32_t argb, Channel c, uint32_t value) {
    const int s = shiftOf(c);
    return (argb & ~(0xFFu << s)) | ((value & 0xFFu) << s);
}

bool passes(ThresholdOperation op, uint32_t value, uint32_t limit) {
    switch (op) {
        case ThresholdOperation::Less:
            return value < limit;
        case ThresholdOperation::LessOrEqual:
            return value <= limit;
        case ThresholdOperation::Greater:
            return value > limit;
        case ThresholdOperation::GreaterOrEqual:
            return value >= limit;
        case ThresholdOperation::Equal:
            return value == limit;
        case ThresholdOperation::NotEqual:
            return value != limit;
    }
    return false;
}

uint32_t* row(QImage& image, int y) {
    return reinterpret_cast<uint32_t*>(image.scanLine(y));
}
const uint32_t* row(const QImage& image, int y) {
    return reinterpret_cast<const uint32_t*>(image.constScanLine(y));
}

// A source rectangle and the offset that carries it onto the destination,
// both clipped so that every pixel lies inside both bitmaps.
struct Span {
    QRect source;  // source pixels
    QPoint shift;  // destination = source + shift
};

Span clipSpan(QRect sourceRect, QPoint dest, const QRect& sourceBounds, const QRect& destBounds) {
    const QPoint shift = dest - sourceRect.topLeft();
    QRect src = sourceRect.intersected(sourceBounds);
    src = src.translated(shift).intersected(destBounds).translated(-shift);
    return {src, shift};
}

// How a box treats the pixels beyond the edge: as transparent (a transparent
// bitmap fades out there) or as absent (an opaque one stays opaque).
enum class Edge { Transparent, Absent };

// The number of samples that the box divides by at position i of a line.
int boxDivisor(Edge edge, int i, int count, int before, int after) {
    if (edge == Edge::Transparent) return before + after + 1;
    return std::min(count - 1, i + after) - std::max(0, i - before) + 1;
}

// Divides channel sums by a box's sample count, rounding to nearest, with a
// multiplication instead of a division (the blur's inner loops do four per
// pixel). Monotonic in the sum, so a premultiplied colour never exceeds its
// alpha afterwards, and exact for a sum of equal values (opaque stays 0xFF).
struct Divider {
    uint64_t multiplier;
    explicit Divider(int count) : multiplier(((uint64_t(1) << 24) + count / 2) / count) {}
    uint32_t operator()(int sum) const {
        return static_cast<uint32_t>((uint64_t(sum) * multiplier + (1u << 23)) >> 24);
    }
    uint32_t pack(int a, int r, int g, int b) const {
        return ((*this)(a) << 24) | ((*this)(r) << 16) | ((*this)(g) << 8) | (*this)(b);
    }
};

// One pass of a box filter along a line: out[i] = mean of in[i - before ..
// i + after].
void boxLine(const uint32_t* in, uint32_t* out, int count, int before, int after, Edge edge) {
    int a = 0, r = 0, g = 0, b = 0;
    auto add = [&](uint32_t p, int sign) {
        a += sign * static_cast<int>(p >> 24);
        r += sign * static_cast<int>((p >> 16) & 0xFF);
        g += sign * static_cast<int>((p >> 8) & 0xFF);
        b += sign * static_cast<int>(p & 0xFF);
    };
    for (int i = 0; i <= after && i < count; ++i) add(in[i], 1);
    const Divider whole(before + after + 1);
    for (int i = 0; i < count; ++i) {
        const bool partial = edge == Edge::Absent && (i < before || i + after >= count);
        out[i] = partial ? Divider(boxDivisor(edge, i, count, before, after)).pack(a, r, g, b)
                         : whole.pack(a, r, g, b);
        const int entering = i + after + 1;
        const int leaving = i - before;
        if (entering < count) add(in[entering], 1);
        if (leaving >= 0) add(in[leaving], -1);
    }
}

void boxHorizontal(QImage& image, int before, int after, Edge edge) {
    const int w = image.width();
    std::vector<uint32_t> line(static_cast<size_t>(w));
    for (int y = 0; y < image.height(); ++y) {
        uint32_t* px = row(image, y);
        std::memcpy(line.data(), px, line.size() * sizeof(uint32_t));
        boxLine(line.data(), px, w, before, after, edge);
    }
}

// The vertical pass keeps one running sum per column and walks down the rows,
// so that it reads the image in memory order.
void boxVertical(QImage& image, int before, int after, Edge edge) {
    const int w = image.width(), h = image.height();
    std::vector<int> sums(static_cast<size_t>(w) * 4, 0);
    std::vector<uint32_t> out(static_cast<size_t>(w) * h);
    auto add = [&](int y, int sign) {
        const uint32_t* px = row(std::as_const(image), y);
        for (int x = 0; x < w; ++x) {
            const uint32_t p = px[x];
            int* s = &sums[static_cast<size_t>(x) * 4];
            s[0] += sign * static_cast<int>(p >> 24);
            s[1] += sign * static_cast<int>((p >> 16) & 0xFF);
            s[2] += sign * static_cast<int>((p >> 8) & 0xFF);
            s[3] += sign * static_cast<int>(p & 0xFF);
        }
    };
    for (int y = 0; y <= after && y < h; ++y) add(y, 1);
    for (int y = 0; y < h; ++y) {
        uint32_t* o = &out[static_cast<size_t>(y) * w];
        const Divider divide(boxDivisor(edge, y, h, before, after));
        for (int x = 0; x < w; ++x) {
            const int* s = &sums[static_cast<size_t>(x) * 4];
            o[x] = divide.pack(s[0], s[1], s[2], s[3]);
        }
        if (y + after + 1 < h) add(y + after + 1, 1);
        if (y - before >= 0) add(y - before, -1);
    }
    for (int y = 0; y < h; ++y)
        std::memcpy(row(image, y), &out[static_cast<size_t>(y) * w], sizeof(uint32_t) * w);
}

// Three box passes of `width` pixels. An even box cannot be centred, so its
// extra pixel alternates sides between passes and the result does not drift.
template <typename Pass>
void threePasses(QImage& image, int width, Edge edge, Pass pass) {
    if (width < 2) return;
    const int small = (width - 1) / 2, large = width / 2;
    pass(image, small, large, edge);
    pass(image, large, small, edge);
    pass(image, small, large, edge);
}

int boxWidth(double radius) {
    if (!std::isfinite(radius) || radius <= 0) return 0;
    return static_cast<int>(std::lround(std::min(radius, 10000.0)));
}

uint8_t clampChannel(double v) {
    if (!(v > 0)) return 0;  // NaN too
    if (v >= 255) return 255;
    return static_cast<uint8_t>(std::lround(v));
}

}  // namespace

BitmapData::BitmapData(int width, int height, bool transparent, uint32_t fillColor)
    : transparent_(transparent) {
    if (width <= 0 || height <= 0) return;
    image_ = QImage(width, height, kFormat);
    if (image_.isNull()) return;  // allocation refused
    fill(fillColor);
}

BitmapData::BitmapData(QImage image) {
    if (image.isNull()) return;
    transparent_ = image.hasAlphaChannel();
    image_ = image.format() == kFormat ? std::move(image) : image.convertToFormat(kFormat);
}

BitmapData::BitmapData(QImage image, bool transparent) : BitmapData(std::move(image)) {
    const bool hadAlpha = transparent_;
    transparent_ = transparent;
    if (transparent || !hadAlpha) return;
    // A premultiplied pixel of alpha 0xFF is its own colour: only the alpha
    // byte needs setting.
    for (int y = 0; y < height(); ++y) {
        uint32_t* px = row(image_, y);
        for (int x = 0; x < width(); ++x) px[x] |= kOpaque;
    }
}

uint32_t BitmapData::getPixel32(int x, int y) const {
    if (!image_.valid(x, y)) return 0;
    return qUnpremultiply(row(image_, y)[x]);
}

void BitmapData::setPixel32(int x, int y, uint32_t argb) {
    if (!image_.valid(x, y)) return;
    if (!transparent_) argb |= kOpaque;
    row(image_, y)[x] = qPremultiply(argb);
}

std::vector<uint32_t> BitmapData::getVector() const {
    return getVector(rect());
}

std::vector<uint32_t> BitmapData::getVector(QRect r) const {
    r = r.intersected(rect());
    if (r.isEmpty()) return {};
    // Qt's converter un-premultiplies whole rows with vector instructions.
    const QImage plain =
        (r == rect() ? image_ : image_.copy(r)).convertToFormat(QImage::Format_ARGB32);
    std::vector<uint32_t> out(static_cast<size_t>(r.width()) * r.height());
    for (int y = 0; y < r.height(); ++y)
        std::memcpy(&out[static_cast<size_t>(y) * r.width()], plain.constScanLine(y),
                    sizeof(uint32_t) * r.width());
    return out;
}

const uint32_t* BitmapData::constScanLine(int y) const {
    if (y < 0 || y >= height()) return nullptr;
    return row(image_, y);
}

void BitmapData::fillRect(QRect r, uint32_t argb) {
    r = r.intersected(rect());
    if (r.isEmpty()) return;
    if (!transparent_) argb |= kOpaque;
    const uint32_t p = qPremultiply(argb);
    for (int y = r.top(); y <= r.bottom(); ++y) {
        uint32_t* px = row(image_, y);
        std::fill(px + r.left(), px + r.left() + r.width(), p);
    }
}

void BitmapData::draw(const QImage& source, const QTransform& matrix, bool smooth) {
    if (isEmpty() || source.isNull()) return;
    QPainter painter(&image_);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, smooth);
    painter.setTransform(matrix);
    painter.drawImage(QPointF(0, 0), source);
    painter.end();
    // Source-over onto an opaque pixel stays opaque, up to rounding.
    if (!transparent_)
        for (int y = 0; y < height(); ++y) {
            uint32_t* px = row(image_, y);
            for (int x = 0; x < width(); ++x) px[x] |= kOpaque;
        }
}

void BitmapData::draw(const BitmapData& source, const QTransform& matrix, bool smooth) {
    if (&source == this) {
        const QImage copy = image_.copy();  // the painter cannot read its own target
        draw(copy, matrix, smooth);
    } else {
        draw(source.image_, matrix, smooth);
    }
}

void BitmapData::copyPixels(const BitmapData& source, QRect sourceRect, QPoint dest) {
    const Span span = clipSpan(sourceRect, dest, source.rect(), rect());
    if (span.source.isEmpty()) return;
    const QImage src = &source == this ? image_.copy(span.source) : source.image_;
    const QPoint origin = &source == this ? span.source.topLeft() : QPoint(0, 0);
    const int w = span.source.width();
    for (int y = span.source.top(); y <= span.source.bottom(); ++y) {
        const uint32_t* s = row(src, y - origin.y()) + (span.source.left() - origin.x());
        uint32_t* d = row(image_, y + span.shift.y()) + (span.source.left() + span.shift.x());
        if (transparent_) {
            std::memcpy(d, s, sizeof(uint32_t) * w);
        } else {
            for (int x = 0; x < w; ++x) d[x] = qUnpremultiply(s[x]) | kOpaque;
        }
    }
}

void BitmapData::copyChannel(const BitmapData& source, QRect sourceRect, QPoint dest, Channel from,
                             Channel to) {
    if (to == Channel::Alpha && !transparent_) return;
    const Span span = clipSpan(sourceRect, dest, source.rect(), rect());
    if (span.source.isEmpty()) return;
    const QImage src = &source == this ? image_.copy() : source.image_;
    const int w = span.source.width();
    for (int y = span.source.top(); y <= span.source.bottom(); ++y) {
        const uint32_t* s = row(src, y) + span.source.left();
        uint32_t* d = row(image_, y + span.shift.y()) + (span.source.left() + span.shift.x());
        for (int x = 0; x < w; ++x) {
            const uint32_t value = channelValue(qUnpremultiply(s[x]), from);
            d[x] = qPremultiply(withChannel(qUnpremultiply(d[x]), to, value));
        }
    }
}

int BitmapData::threshold(const BitmapData& source, QRect sourceRect, QPoint dest,
                          ThresholdOperation operation, uint32_t thresholdValue, uint32_t color,
                          uint32_t mask, bool copySource) {
    const Span span = clipSpan(sourceRect, dest, source.rect(), rect());
    if (span.source.isEmpty()) return 0;
    const QImage src = &source == this ? image_.copy() : source.image_;
    const uint32_t limit = thresholdValue & mask;
    const uint32_t colorPixel = qPremultiply(transparent_ ? color : color | kOpaque);
    int passed = 0;
    const int w = span.source.width();
    for (int y = span.source.top(); y <= span.source.bottom(); ++y) {
        const uint32_t* s = row(src, y) + span.source.left();
        uint32_t* d = row(image_, y + span.shift.y()) + (span.source.left() + span.shift.x());
        for (int x = 0; x < w; ++x) {
            const uint32_t value = qUnpremultiply(s[x]);
            if (passes(operation, value & mask, limit)) {
                d[x] = colorPixel;
                ++passed;
            } else if (copySource) {
                d[x] = transparent_ ? s[x] : (value | kOpaque);
            }
        }
    }
    return passed;
}

void BitmapData::recolor(uint32_t rgb) {
    if (isEmpty()) return;
    // One premultiplied result per alpha value: the pass is a table lookup.
    std::array<uint32_t, 256> byAlpha;
    for (uint32_t a = 0; a < 256; ++a) byAlpha[a] = qPremultiply((a << 24) | (rgb & 0x00FFFFFFu));
    for (int y = 0; y < height(); ++y) {
        uint32_t* px = row(image_, y);
        for (int x = 0; x < width(); ++x) px[x] = byAlpha[px[x] >> 24];
    }
}

void BitmapData::recolor(const ColorTransform& t, QRect r) {
    r = r.isNull() ? rect() : r.intersected(rect());
    if (r.isEmpty()) return;
    for (int y = r.top(); y <= r.bottom(); ++y) {
        uint32_t* px = row(image_, y);
        for (int x = r.left(); x <= r.right(); ++x) {
            const QRgb p = qUnpremultiply(px[x]);
            const uint32_t red = clampChannel(qRed(p) * t.redMultiplier + t.redOffset);
            const uint32_t green = clampChannel(qGreen(p) * t.greenMultiplier + t.greenOffset);
            const uint32_t blue = clampChannel(qBlue(p) * t.blueMultiplier + t.blueOffset);
            px[x] = qPremultiply(qRgba(static_cast<int>(red), static_cast<int>(green),
                                       static_cast<int>(blue), qAlpha(p)));
        }
    }
}

void BitmapData::blur3(double radiusX, double radiusY) {
    if (isEmpty()) return;
    const Edge edge = transparent_ ? Edge::Transparent : Edge::Absent;
    threePasses(image_, boxWidth(radiusX), edge, boxHorizontal);
    threePasses(image_, boxWidth(radiusY), edge, boxVertical);
}

void BitmapData::dispose() {
    image_ = QImage();
}

BitmapPtr BitmapData::clone() const {
    auto copy = std::make_shared<BitmapData>();
    copy->image_ = image_.copy();
    copy->transparent_ = transparent_;
    return copy;
}

}  // namespace platform
