#include "platform/ImageDecoder.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <cstring>

namespace platform {

namespace {

uint8_t byteAt(const QByteArray& d, qsizetype i) {
    return static_cast<uint8_t>(d[i]);
}

// Qt's JPEG reader accepts a file cut short and fills the missing part with
// grey. A complete baseline or progressive JPEG walks from its start marker
// through its segments and entropy-coded scans to an end-of-image marker;
// anything that runs out of bytes first is truncated. Data after the end
// marker (camera trailers) is ignored.
bool jpegIsComplete(const QByteArray& d) {
    const qsizetype n = d.size();
    if (n < 4 || byteAt(d, 0) != 0xFF || byteAt(d, 1) != 0xD8) return false;
    qsizetype pos = 2;
    while (pos + 1 < n) {
        if (byteAt(d, pos) != 0xFF) return false;
        const uint8_t marker = byteAt(d, pos + 1);
        if (marker == 0xFF) {  // fill byte before a marker
            ++pos;
            continue;
        }
        if (marker == 0xD9) return true;  // end of image
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {
            pos += 2;  // markers without a length
            continue;
        }
        if (pos + 3 >= n) return false;
        const qsizetype length = (qsizetype(byteAt(d, pos + 2)) << 8) | byteAt(d, pos + 3);
        if (length < 2) return false;
        pos += 2 + length;
        if (pos > n) return false;
        if (marker != 0xDA) continue;
        // Entropy-coded data: runs until a 0xFF that is neither a stuffed
        // zero, a restart marker nor a fill byte.
        for (;;) {
            const void* hit = std::memchr(d.constData() + pos, 0xFF, size_t(n - pos));
            if (!hit) return false;
            pos = static_cast<const char*>(hit) - d.constData();
            if (pos + 1 >= n) return false;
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
    return false;
}

uint32_t le32(const QByteArray& d, qsizetype i) {
    return uint32_t(byteAt(d, i)) | uint32_t(byteAt(d, i + 1)) << 8 |
           uint32_t(byteAt(d, i + 2)) << 16 | uint32_t(byteAt(d, i + 3)) << 24;
}

// Qt's BMP reader, too, accepts a short pixel array. For the uncompressed
// layouts the array's length follows from the header; run-length coded files
// are left to the reader.
bool bmpIsComplete(const QByteArray& d) {
    if (d.size() < 30) return false;
    const uint32_t dataOffset = le32(d, 10);
    const uint32_t headerSize = le32(d, 14);
    if (headerSize < 40 || d.size() < 34) return true;  // old OS/2 header: leave to Qt
    const int64_t width = static_cast<int32_t>(le32(d, 18));
    const int64_t height = static_cast<int32_t>(le32(d, 22));
    const int64_t bitsPerPixel = byteAt(d, 28) | (byteAt(d, 29) << 8);
    const uint32_t compression = le32(d, 30);
    if (compression != 0 && compression != 3) return true;
    const int64_t rowBytes = ((bitsPerPixel * (width < 0 ? -width : width) + 31) / 32) * 4;
    const int64_t rows = height < 0 ? -height : height;
    return int64_t(d.size()) >= int64_t(dataOffset) + rowBytes * rows;
}

uint32_t be32(const QByteArray& d, qsizetype i) {
    return uint32_t(byteAt(d, i)) << 24 | uint32_t(byteAt(d, i + 1)) << 16 |
           uint32_t(byteAt(d, i + 2)) << 8 | uint32_t(byteAt(d, i + 3));
}

// Qt's PNG reader stops after the last image data chunk, so a file cut short
// after it would pass. A complete PNG is a chain of chunks that reaches IEND.
bool pngIsComplete(const QByteArray& d) {
    qsizetype pos = 8;  // the signature
    while (pos + 12 <= d.size()) {
        const qsizetype length = be32(d, pos);
        if (length > d.size()) return false;
        if (d.mid(pos + 4, 4) == "IEND") return pos + 12 + length <= d.size();
        pos += 12 + length;
    }
    return false;
}

// Every GIF ends with its trailer byte.
bool gifIsComplete(const QByteArray& d) {
    return !d.isEmpty() && byteAt(d, d.size() - 1) == 0x3B;
}

bool isComplete(const QByteArray& format, const QByteArray& data) {
    if (format == "jpeg" || format == "jpg") return jpegIsComplete(data);
    if (format == "bmp") return bmpIsComplete(data);
    if (format == "gif") return gifIsComplete(data);
    if (format == "png") return pngIsComplete(data);
    return true;  // the rest: their readers report a short file themselves
}

}  // namespace

DecodedImage decodeImageData(const QByteArray& data, int64_t pixelBudget) {
    if (data.size() > kMaxImageFileBytes) return {{}, DecodeError::TooLarge};
    QByteArray bytes = data;  // shared, not copied: the buffer only reads it
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::ReadOnly)) return {{}, DecodeError::Unreadable};
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);  // EXIF orientation
    // A second guard in case a reader allocates before it knows the size.
    const int64_t limitMb = pixelBudget * 4 / (1024 * 1024) + 1;
    reader.setAllocationLimit(static_cast<int>(std::min<int64_t>(limitMb, 1 << 20)));
    if (!reader.canRead()) return {{}, DecodeError::Unsupported};
    const QByteArray format = reader.format();  // the reader forgets it after a failed size()
    const bool complete = isComplete(format, bytes);
    const QSize size = reader.size();
    if (!size.isValid() || size.isEmpty())
        return {{}, complete ? DecodeError::Corrupt : DecodeError::Truncated};
    if (int64_t(size.width()) * size.height() > pixelBudget) return {{}, DecodeError::TooLarge};
    if (!complete) return {{}, DecodeError::Truncated};
    QImage image = reader.read();
    if (image.isNull()) return {{}, DecodeError::Corrupt};
    const bool hasAlpha = image.hasAlphaChannel();
    image.convertTo(QImage::Format_ARGB32_Premultiplied);
    if (image.isNull()) return {{}, DecodeError::TooLarge};  // out of memory
    return {std::move(image), DecodeError::None, hasAlpha};
}

DecodedImage decodeImageFile(const QString& path, int64_t pixelBudget) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {{}, DecodeError::Unreadable};
    if (file.size() > kMaxImageFileBytes) return {{}, DecodeError::TooLarge};
    const QByteArray data = file.readAll();
    if (file.error() != QFileDevice::NoError) return {{}, DecodeError::Unreadable};
    return decodeImageData(data, pixelBudget);
}

}  // namespace platform
