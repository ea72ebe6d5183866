#include "platform/ImageStructure.h"

#include <cstdint>
#include <cstring>

namespace platform {

namespace {

using Verdict = ImageStructure::Verdict;

uint8_t byteAt(const QByteArray& d, qsizetype i) {
    return static_cast<uint8_t>(d[i]);
}

uint32_t le16(const QByteArray& d, qsizetype i) {
    return uint32_t(byteAt(d, i)) | uint32_t(byteAt(d, i + 1)) << 8;
}

uint32_t le32(const QByteArray& d, qsizetype i) {
    return le16(d, i) | le16(d, i + 2) << 16;
}

uint32_t be32(const QByteArray& d, qsizetype i) {
    return uint32_t(byteAt(d, i)) << 24 | uint32_t(byteAt(d, i + 1)) << 16 |
           uint32_t(byteAt(d, i + 2)) << 8 | uint32_t(byteAt(d, i + 3));
}

// A complete baseline or progressive JPEG walks from its start marker
// through its segments and entropy-coded scans to an end-of-image marker;
// anything that runs out of bytes first is truncated. Data after the end
// marker (camera trailers) is ignored. A scan that stops early but is
// followed by a marker passes this walk; only a decode can tell (see
// JpegScanCheck.h).
Verdict walkJpeg(const QByteArray& d) {
    const qsizetype n = d.size();
    if (n < 4 || byteAt(d, 0) != 0xFF || byteAt(d, 1) != 0xD8) return Verdict::Truncated;
    qsizetype pos = 2;
    while (pos + 1 < n) {
        if (byteAt(d, pos) != 0xFF) return Verdict::Truncated;
        const uint8_t marker = byteAt(d, pos + 1);
        if (marker == 0xFF) {  // fill byte before a marker
            ++pos;
            continue;
        }
        if (marker == 0xD9) return Verdict::Complete;  // end of image
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {
            pos += 2;  // markers without a length
            continue;
        }
        if (pos + 3 >= n) return Verdict::Truncated;
        const qsizetype length = (qsizetype(byteAt(d, pos + 2)) << 8) | byteAt(d, pos + 3);
        if (length < 2) return Verdict::Truncated;
        pos += 2 + length;
        if (pos > n) return Verdict::Truncated;
        if (marker != 0xDA) continue;
        // Entropy-coded data: runs until a 0xFF that is neither a stuffed
        // zero, a restart marker nor a fill byte.
        for (;;) {
            const void* hit = std::memchr(d.constData() + pos, 0xFF, size_t(n - pos));
            if (!hit) return Verdict::Truncated;
            pos = static_cast<const char*>(hit) - d.constData();
            if (pos + 1 >= n) return Verdict::Truncated;
            const uint8_t next = byteAt(d, pos + 1);
            if (next == 0x00 || (next >= 0xD0 && next <= 0xD7)) {
                pos += 2;
            } else if (next == 0xFF) {
                ++pos;
            } else {
                break;  // the next marker
            }
        }
    }
    return Verdict::Truncated;
}

// A complete PNG is a chain of chunks that reaches IEND. libpng reads a
// chunk by allocating its claimed length first, so a claim beyond the end
// of the file is refused before libpng sees it.
ImageStructure walkPng(const QByteArray& d) {
    qsizetype pos = 8;  // the signature
    while (pos + 12 <= d.size()) {
        const qsizetype length = be32(d, pos);
        if (length > d.size() - pos - 12) return {Verdict::Truncated, true, {}};
        if (std::memcmp(d.constData() + pos + 4, "IEND", 4) == 0) return {};
        pos += 12 + length;
    }
    return {Verdict::Truncated, false, {}};
}

// Run-length coded pixels (BI_RLE8, BI_RLE4): pairs of a count and a value,
// a count of 0 escaping to an end of line, the end of the bitmap, a jump, or
// a run of literal pixels. Complete when the end of the bitmap is reached
// or the rows are used up before the data is.
Verdict walkBmpRunLengths(const QByteArray& d, qsizetype pos, int64_t rows, bool fourBit) {
    const qsizetype n = d.size();
    int64_t y = 0;
    while (pos + 1 < n) {
        const uint8_t count = byteAt(d, pos), value = byteAt(d, pos + 1);
        pos += 2;
        if (count > 0) continue;  // a run of `count` pixels
        if (value == 0) {         // end of line
            if (++y >= rows) return Verdict::Complete;
        } else if (value == 1) {  // end of bitmap
            return Verdict::Complete;
        } else if (value == 2) {  // jump right and down
            if (pos + 2 > n) return Verdict::Truncated;
            y += byteAt(d, pos + 1);
            pos += 2;
            if (y >= rows) return Verdict::Complete;
        } else {  // `value` literal pixels, padded to 16 bits
            qsizetype bytes = fourBit ? (value + 1) / 2 : value;
            bytes += bytes & 1;
            if (pos + bytes > n) return Verdict::Truncated;
            pos += bytes;
        }
    }
    return Verdict::Truncated;
}

// Qt's BMP reader, too, accepts a short pixel array. For the uncompressed
// layouts the array's length follows from the header; the run-length coded
// ones are walked; other compressions are not decoded by Qt's reader.
Verdict walkBmp(const QByteArray& d) {
    if (d.size() < 30) return Verdict::Truncated;
    const uint32_t dataOffset = le32(d, 10);
    const uint32_t headerSize = le32(d, 14);
    if (headerSize < 40 || d.size() < 34) return Verdict::Complete;  // old OS/2 header: left to Qt
    const int64_t width = static_cast<int32_t>(le32(d, 18));
    const int64_t height = static_cast<int32_t>(le32(d, 22));
    const int64_t bitsPerPixel = le16(d, 28);
    const uint32_t compression = le32(d, 30);
    const int64_t rows = height < 0 ? -height : height;
    if (dataOffset > uint32_t(d.size())) return Verdict::Truncated;
    if (compression == 1 || compression == 2) {
        if (bitsPerPixel != (compression == 1 ? 8 : 4)) return Verdict::Unsupported;
        return walkBmpRunLengths(d, dataOffset, rows, compression == 2);
    }
    if (compression != 0 && compression != 3) return Verdict::Unsupported;
    // Widths and bit depths up to 2^31 and 2^16: a row fits 64 bits, the
    // product with the rows may not, so it is compared by division.
    const int64_t rowBytes = ((bitsPerPixel * (width < 0 ? -width : width) + 31) / 32) * 4;
    const int64_t available = int64_t(d.size()) - dataOffset;
    if (rows == 0 || rowBytes == 0) return Verdict::Complete;
    return rowBytes <= available / rows ? Verdict::Complete : Verdict::Truncated;
}

// Skips a chain of GIF data sub-blocks; false when the data ends first.
bool skipGifSubBlocks(const QByteArray& d, qsizetype& pos) {
    for (;;) {
        if (pos >= d.size()) return false;
        const uint8_t length = byteAt(d, pos++);
        if (length == 0) return true;
        pos += length;
    }
}

// A GIF is a header, a logical screen, then extension and image blocks up to
// a trailer byte, which must stand where a block would begin. Frames are
// painted onto the logical screen, and Qt's reader decodes to the screen's
// size, while its size() reports the first frame's.
ImageStructure walkGif(const QByteArray& d) {
    const ImageStructure truncated{Verdict::Truncated, false, {}};
    if (d.size() < 13) return truncated;
    const int screenWidth = int(le16(d, 6)), screenHeight = int(le16(d, 8));
    const uint8_t screenFlags = byteAt(d, 10);
    qsizetype pos = 13;
    if (screenFlags & 0x80) pos += 3 << ((screenFlags & 7) + 1);
    QSize firstFrame;
    while (pos < d.size()) {
        const uint8_t introducer = byteAt(d, pos++);
        if (introducer == 0x3B) {
            if (!firstFrame.isValid()) return {};  // no frame: the reader fails on its own
            return {Verdict::Complete, false,
                    QSize(screenWidth > 0 ? screenWidth : firstFrame.width(),
                          screenHeight > 0 ? screenHeight : firstFrame.height())};
        }
        if (introducer == 0x21) {  // extension: a label, then sub-blocks
            ++pos;
            if (!skipGifSubBlocks(d, pos)) return truncated;
        } else if (introducer == 0x2C) {  // image: a descriptor, a colour table, LZW data
            if (pos + 9 > d.size()) return truncated;
            if (!firstFrame.isValid())
                firstFrame = QSize(int(le16(d, pos + 4)), int(le16(d, pos + 6)));
            const uint8_t frameFlags = byteAt(d, pos + 8);
            pos += 9;
            if (frameFlags & 0x80) pos += 3 << ((frameFlags & 7) + 1);
            ++pos;  // the LZW minimum code size
            if (!skipGifSubBlocks(d, pos)) return truncated;
        } else {
            return truncated;  // not a block: the data stops making sense here
        }
    }
    return truncated;
}

}  // namespace

ImageStructure inspectImageStructure(const QByteArray& format, const QByteArray& data) {
    if (format == "jpeg" || format == "jpg") return {walkJpeg(data), false, {}};
    if (format == "bmp") return {walkBmp(data), false, {}};
    if (format == "gif") return walkGif(data);
    if (format == "png") return walkPng(data);
    return {};  // the rest: their readers report a short file themselves
}

}  // namespace platform
