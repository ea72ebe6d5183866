#include "platform/ImageDecoder.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <algorithm>
#include <mutex>

#include "platform/ImageStructure.h"
#include "platform/JpegScanCheck.h"

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#endif

namespace platform {

namespace {

// The most any pixel of a decode may take on its way: 16-bit-per-channel
// PNGs and TIFFs pass through an 8-byte intermediate before they become
// 4-byte pixels.
constexpr int64_t kBytesPerPixelInTransit = 8;

// QImageReader::setAllocationLimit is process-wide. Set once, it is a
// backstop for readers that allocate before they know the size; the budget
// itself is checked from the header, per decode.
void limitReaderAllocationsOnce() {
    static std::once_flag once;
    std::call_once(once, [] {
        const int64_t megabytes = kMaxPixelBudget * kBytesPerPixelInTransit / (1024 * 1024) + 1;
        QImageReader::setAllocationLimit(int(megabytes));
    });
}

DecodeError errorFor(ImageStructure::Verdict verdict) {
    switch (verdict) {
        case ImageStructure::Verdict::Complete:
            return DecodeError::None;
        case ImageStructure::Verdict::Truncated:
            return DecodeError::Truncated;
        case ImageStructure::Verdict::Unsupported:
            return DecodeError::Unsupported;
    }
    return DecodeError::Corrupt;
}

struct ReadResult {
    QByteArray bytes;
    DecodeError error = DecodeError::None;
};

#ifdef Q_OS_UNIX
// Reads a regular file of at most kMaxImageFileBytes. The type is checked on
// the opened descriptor, and opening does not wait: a pipe without a writer
// would otherwise block the open for ever. What is read is what the file
// says it holds, and a file that holds more than it says (the /proc files
// report a size of 0 and never end) is refused.
ReadResult readRegularFile(const QString& path) {
    const QByteArray name = QFile::encodeName(path);
    const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return {{}, DecodeError::Unreadable};
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) return {{}, DecodeError::Unreadable};
    if (info.st_size > kMaxImageFileBytes) return {{}, DecodeError::TooLarge};
    QByteArray bytes(qsizetype(info.st_size), Qt::Uninitialized);
    qsizetype filled = 0;
    while (filled < bytes.size()) {
        const ssize_t got = ::read(fd, bytes.data() + filled, size_t(bytes.size() - filled));
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return {{}, DecodeError::Unreadable};
        if (got == 0) break;  // shrunk while being read: what is there is decoded
        filled += got;
    }
    bytes.truncate(filled);
    char extra;
    ssize_t more;
    do {
        more = ::read(fd, &extra, 1);
    } while (more < 0 && errno == EINTR);
    if (more != 0) return {{}, DecodeError::Unreadable};
    return {std::move(bytes), DecodeError::None};
}
#endif

// Qt resources (and files where there is no POSIX): read through QFile, no
// more than the limit.
ReadResult readThroughQFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.isSequential())
        return {{}, DecodeError::Unreadable};
    if (file.size() > kMaxImageFileBytes) return {{}, DecodeError::TooLarge};
    QByteArray bytes = file.read(kMaxImageFileBytes + 1);
    if (file.error() != QFileDevice::NoError) return {{}, DecodeError::Unreadable};
    if (bytes.size() > kMaxImageFileBytes) return {{}, DecodeError::TooLarge};
    return {std::move(bytes), DecodeError::None};
}

}  // namespace

DecodedImage decodeImageData(const QByteArray& data, int64_t pixelBudget) {
    limitReaderAllocationsOnce();
    pixelBudget = std::min(pixelBudget, kMaxPixelBudget);
    if (data.size() > kMaxImageFileBytes) return {{}, DecodeError::TooLarge};
    QByteArray bytes = data;  // shared, not copied: the buffer only reads it
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::ReadOnly)) return {{}, DecodeError::Unreadable};
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);  // EXIF orientation
    if (!reader.canRead()) return {{}, DecodeError::Unsupported};
    const QByteArray format = reader.format();  // the reader forgets it after a failed size()
    const ImageStructure structure = inspectImageStructure(format, bytes);
    if (structure.overlongField) return {{}, DecodeError::Truncated};
    const DecodeError structureError = errorFor(structure.verdict);
    QSize size = reader.size();
    if (!size.isValid() || size.isEmpty())
        return {{}, structureError == DecodeError::None ? DecodeError::Corrupt : structureError};
    if (structure.decodedSize.isValid()) size = size.expandedTo(structure.decodedSize);
    if (int64_t(size.width()) * size.height() > pixelBudget) return {{}, DecodeError::TooLarge};
    if (structureError != DecodeError::None) return {{}, structureError};
    if (format == "jpeg" || format == "jpg") {
        const int64_t memory = pixelBudget * kBytesPerPixelInTransit;
        switch (checkJpegScans(bytes, memory)) {
            case JpegScanResult::Whole:
                break;
            case JpegScanResult::EndsEarly:
                return {{}, DecodeError::Truncated};
            case JpegScanResult::Undecodable:
                return {{}, DecodeError::Corrupt};
        }
    }
    QImage image = reader.read();
    if (image.isNull()) return {{}, DecodeError::Corrupt};
    // The walks predict what Qt's readers make of a file, and a reader can
    // parse a damaged file differently (a GIF whose screen has no width takes
    // its size from a frame the walk did not see): the budget holds for what
    // was really decoded, whose memory Qt's allocation limit bounds.
    if (int64_t(image.width()) * image.height() > pixelBudget) return {{}, DecodeError::TooLarge};
    const bool hasAlpha = image.hasAlphaChannel();
    image.convertTo(QImage::Format_ARGB32_Premultiplied);
    if (image.isNull()) return {{}, DecodeError::TooLarge};  // out of memory
    return {std::move(image), DecodeError::None, hasAlpha};
}

DecodedImage decodeImageFile(const QString& path, int64_t pixelBudget) {
#ifdef Q_OS_UNIX
    const bool resource =
        path.startsWith(QLatin1Char(':')) || path.startsWith(QLatin1String("qrc:"));
    ReadResult file = resource ? readThroughQFile(path) : readRegularFile(path);
#else
    ReadResult file = readThroughQFile(path);
#endif
    if (file.error != DecodeError::None) return {{}, file.error};
    return decodeImageData(file.bytes, pixelBudget);
}

}  // namespace platform
