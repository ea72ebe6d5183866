/*
 * Reads and rewrites pixels held in a premultiplied QImage while callers deal in un-premultiplied
 * colours. The rectangle operations share one path: clip to both bitmaps, take a private copy when
 * source and target are the same object, then hand each row to a routine. The transparent flag
 * steers the writes: an opaque bitmap has alpha forced to 0xFF, before premultiplying where a
 * colour is given. QImage shares its pixels implicitly, so a mutable row access may first detach
 * the image from other holders.
 */
#include "platform/BitmapData.h"

#include <QPainter>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#include "platform/BitmapRows.h"
#include "platform/IntegerBoxBlur.h"
#include "platform/Log.h"
#include "platform/RowAddresses.h"
#include "platform/RowBands.h"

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

// The non-const scanLine detaches a shared image, so a write through this pointer does not reach
// other QImages that held the same pixels. Fetch the pointer after anything that may replace or
// detach the image.
uint32_t* row(QImage& image, int y) {
    return reinterpret_cast<uint32_t*>(image.scanLine(y));
}
const uint32_t* row(const QImage& image, int y) {
    return reinterpret_cast<const uint32_t*>(image.constScanLine(y));
}

using Rows = RowAddresses;
using ConstRows = ConstRowAddresses;

// A source rectangle and the offset that carries it onto the destination,
// both clipped so that every pixel lies inside both bitmaps.
struct Span {
    QRect source;  // source pixels
    QPoint shift;  // destination = source + shift
};

// The shift is taken from the unclipped rectangle, so trimming the source trims the target by the
// same pixels. For a 10 × 10 source at (-2, 0) sent to (0, 0), the shift is (2, 0). Clipping to a
// large source leaves 8 × 10 at (0, 0); a 5 × 5 target then cuts that to 3 × 5, which lands at (2,
// 0).
Span clipSpan(QRect sourceRect, QPoint dest, const QRect& sourceBounds, const QRect& destBounds) {
    const QPoint shift = dest - sourceRect.topLeft();
    QRect src = sourceRect.intersected(sourceBounds);
    src = src.translated(shift).intersected(destBounds).translated(-shift);
    return {src, shift};
}

// NaN, infinity, zero and negative sizes give 0, which means no blur. The cap keeps lround's
// result well within int, and halves round up: 2.5 becomes 3.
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
    // On a bad size or a refused allocation the image stays null, the same state as an empty
    // bitmap, and later operations return early on it.
    if (width <= 0 || height <= 0) return;
    image_ = QImage(width, height, kFormat);
    if (image_.isNull()) return;  // allocation refused
    fill(fillColor);
}

BitmapData::BitmapData(QImage image) {
    if (image.isNull()) return;
    // This has to be read before the move and the conversion below: the internal format has an
    // alpha channel whatever the source had.
    transparent_ = image.hasAlphaChannel();
    image_ = image.format() == kFormat ? std::move(image) : image.convertToFormat(kFormat);
}

BitmapData::BitmapData(QImage image, bool transparent) : BitmapData(std::move(image)) {
    const bool hadAlpha = transparent_;
    transparent_ = transparent;
    // An image without an alpha channel was already converted to alpha 0xFF, so the pass over the
    // pixels is needed just when it had one.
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
    // Alpha is forced before premultiplying so the colour keeps its full strength: 0x80FF0000 is
    // stored as 0xFFFF0000, not as a darkened red.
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
    // The width is widened to size_t before multiplying, so a large area does not overflow int.
    std::vector<uint32_t> out(static_cast<size_t>(r.width()) * r.height());
    for (int y = 0; y < r.height(); ++y)
        std::memcpy(&out[static_cast<size_t>(y) * r.width()], plain.constScanLine(y),
                    sizeof(uint32_t) * r.width());
    return out;
}

const uint32_t* BitmapData::constScanLine(int y) const {
    // Unlike the pixel getters, which give 0, a row outside the bitmap gives a null pointer. A
    // valid pointer lasts until the pixels are replaced, detached or released.
    if (y < 0 || y >= height()) return nullptr;
    return row(image_, y);
}

void BitmapData::fillRect(QRect r, uint32_t argb) {
    r = r.intersected(rect());
    if (r.isEmpty()) return;
    if (!transparent_) argb |= kOpaque;
    const uint32_t p = qPremultiply(argb);
    const Rows rows(image_);
    // QRect::bottom() is top + height - 1, hence the inclusive comparison.
    for (int y = r.top(); y <= r.bottom(); ++y) {
        uint32_t* px = rows(y);
        std::fill(px + r.left(), px + r.left() + r.width(), p);
    }
}

void BitmapData::draw(const QImage& source, const QTransform& matrix, bool smooth) {
    if (isEmpty() || source.isNull()) return;
    QPainter painter(&image_);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, smooth);
    painter.setTransform(matrix);
    painter.drawImage(QPointF(0, 0), source);
    // Painting must be finished before the loop below writes to the same pixels directly.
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
    // When a bitmap is copied onto itself, the rows can overlap: moving down by one row would
    // otherwise read the row just written and repeat the first one. The copy holds the clipped
    // rectangle alone, so origin is subtracted from the source coordinates below.
    const QImage src = &source == this ? image_.copy(span.source) : source.image_;
    const QPoint origin = &source == this ? span.source.topLeft() : QPoint(0, 0);
    const int w = span.source.width();
    for (int y = span.source.top(); y <= span.source.bottom(); ++y) {
        const uint32_t* s = row(src, y - origin.y()) + (span.source.left() - origin.x());
        uint32_t* d = row(image_, y + span.shift.y()) + (span.source.left() + span.shift.x());
        if (transparent_) {
            std::memcpy(d, s, sizeof(uint32_t) * w);
        } else {
            // An opaque target takes the full colour, not the premultiplied one: half-transparent
            // red stored as 0x80800000 becomes 0xFFFF0000. A pixel of alpha 0 has no colour and
            // becomes opaque black.
            for (int x = 0; x < w; ++x) d[x] = qUnpremultiply(s[x]) | kOpaque;
        }
    }
}

void BitmapData::copyChannel(const BitmapData& source, QRect sourceRect, QPoint dest, Channel from,
                             Channel to) {
    if (to == Channel::Alpha && !transparent_) return;
    const Span span = clipSpan(sourceRect, dest, source.rect(), rect());
    if (span.source.isEmpty()) return;
    // The whole image is copied here, so source coordinates need no correction, unlike in
    // copyPixels.
    const QImage src = &source == this ? image_.copy() : source.image_;
    const int w = span.source.width();
    const ConstRows sourceRows(src);
    const Rows into(image_);
    // One thread: the work is too light per pixel to pay for handing rows
    // to others.
    for (int y = span.source.top(); y <= span.source.bottom(); ++y) {
        const uint32_t* s = sourceRows(y) + span.source.left();
        uint32_t* d = into(y + span.shift.y()) + (span.source.left() + span.shift.x());
        rows::copyChannel(s, d, w, shiftOf(from), shiftOf(to));
    }
}

void BitmapData::colorByChannel(const BitmapData& source, Channel channel, uint32_t rgb) {
    // A reference to the source's pixels, which stay as they are when the
    // source is this bitmap and gets pixels of its own below.
    const QImage src = source.image_;
    // Set before the early returns, so the bitmap counts as transparent even when the source is
    // empty or the allocation fails.
    transparent_ = true;
    if (src.isNull()) {
        image_ = QImage();
        return;
    }
    // Every pixel is written, none read: fresh pixels rather than a copy of
    // shared ones.
    if (&source == this || image_.size() != src.size() || !image_.isDetached())
        image_ = QImage(src.size(), kFormat);
    if (image_.isNull()) {
        qCWarning(lcVanelle) << "no memory for a bitmap of" << src.width() << "x" << src.height()
                             << "coloured by a channel; it is left empty";
        return;
    }
    const ConstRows sourceRows(src);
    const Rows into(image_);
    // One thread, as for copyChannel.
    for (int y = 0; y < src.height(); ++y)
        rows::colorByChannel(sourceRows(y), into(y), src.width(), shiftOf(channel),
                             rgb & 0x00FFFFFFu);
}

int BitmapData::threshold(const BitmapData& source, QRect sourceRect, QPoint dest,
                          ThresholdOperation operation, uint32_t thresholdValue, uint32_t color,
                          uint32_t mask, bool copySource) {
    const Span span = clipSpan(sourceRect, dest, source.rect(), rect());
    if (span.source.isEmpty()) return 0;
    const QImage src = &source == this ? image_.copy() : source.image_;
    rows::ThresholdTest test;
    test.mask = mask;
    // Masked once here, as each pixel is masked before the comparison; bits outside the mask never
    // affect the result.
    test.limit = thresholdValue & mask;
    // Every operation is (<, ==) or its negation.
    using Op = ThresholdOperation;
    test.less = operation == Op::Less || operation == Op::LessOrEqual || operation == Op::Greater ||
                operation == Op::GreaterOrEqual;
    // A pixel passes when (less or equal, as selected) differs from invert. GreaterOrEqual selects
    // less alone and inverts it, giving not (<); Greater selects both and inverts, giving not
    // (<=); NotEqual inverts equal alone.
    test.equal = operation != Op::Less && operation != Op::GreaterOrEqual;
    test.invert =
        operation == Op::Greater || operation == Op::GreaterOrEqual || operation == Op::NotEqual;
    test.color = qPremultiply(transparent_ ? color : color | kOpaque);
    test.copySource = copySource;
    // With copySource, a failing pixel copied into an opaque bitmap is written un-premultiplied at
    // alpha 0xFF, as copyPixels does.
    test.sourceAsOpaque = !transparent_;
    int passed = 0;
    const int w = span.source.width();
    const ConstRows sourceRows(src);
    const Rows into(image_);
    for (int y = span.source.top(); y <= span.source.bottom(); ++y) {
        const uint32_t* s = sourceRows(y) + span.source.left();
        uint32_t* d = into(y + span.shift.y()) + (span.source.left() + span.shift.x());
        passed += rows::threshold(s, d, w, test);
    }
    return passed;
}

void BitmapData::recolor(uint32_t rgb) {
    if (isEmpty()) return;
    const Rows pixels(image_);
    for (int y = 0; y < height(); ++y) rows::recolor(pixels(y), width(), rgb & 0x00FFFFFFu);
}

void BitmapData::recolor(const ColorTransform& t, QRect r) {
    // The null test comes before the clipping: a rectangle wholly outside the bitmap also becomes
    // null once intersected, and must change nothing rather than everything.
    r = r.isNull() ? rect() : r.intersected(rect());
    if (r.isEmpty()) return;
    // Each channel's result depends on its own value only: one table each.
    std::array<uint32_t, 256> red, green, blue;
    for (int v = 0; v < 256; ++v) {
        const auto i = static_cast<std::size_t>(v);
        // Results are clamped to a byte: with multiplier 1 and offset 20, value 200 gives 220 and
        // value 250 gives 270, stored as 255.
        red[i] = clampChannel(v * t.redMultiplier + t.redOffset);
        green[i] = clampChannel(v * t.greenMultiplier + t.greenOffset);
        blue[i] = clampChannel(v * t.blueMultiplier + t.blueOffset);
    }
    const rows::ChannelTables tables{red.data(), green.data(), blue.data()};
    const Rows pixels(image_);
    // Heavy enough per pixel for a large picture to pay for more threads.
    forEachRowBand(r.height(), bandRowsFor(r.width()), [&](int first, int end) {
        // Band rows count from 0 within r, so r.top() is added to reach the bitmap's rows.
        for (int y = r.top() + first; y < r.top() + end; ++y)
            rows::mapChannels(pixels(y) + r.left(), r.width(), tables);
    });
}

void BitmapData::blur3(double radiusX, double radiusY) {
    if (isEmpty()) return;
    // Counting outside pixels as transparent would lower alpha near the edges, which an opaque
    // bitmap must not allow.
    const auto edge = transparent_ ? boxblur::Edge::Transparent : boxblur::Edge::Absent;
    boxblur::threeHorizontal(image_, boxWidth(radiusX), edge);
    boxblur::threeVertical(image_, boxWidth(radiusY), edge);
}

void BitmapData::dispose() {
    // Other QImages sharing these pixels keep them; transparent_ stays as it was.
    image_ = QImage();
}

BitmapPtr BitmapData::clone() const {
    auto copy = std::make_shared<BitmapData>();
    // copy() duplicates the pixels at once, so the clone shares nothing with this bitmap.
    copy->image_ = image_.copy();
    copy->transparent_ = transparent_;
    return copy;
}

}  // namespace platform
