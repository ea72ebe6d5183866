// libFuzzer target for the road an own photo takes: the bytes become a
// regular file, platform::decodeImageFile reads it with the application's
// pixel budget, and a success is wrapped in a BitmapData exactly as
// ImageLoader::finish does, then read. Anything the decoder promises in
// ImageDecoder.h that does not hold aborts with a message, so that libFuzzer
// keeps the input.

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <QBuffer>
#include <QByteArray>
#include <QCoreApplication>
#include <QImageReader>
#include <QString>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "platform/BitmapData.h"
#include "platform/ImageDecoder.h"

namespace {

bool verbose = false;
// A copy of stderr taken before libFuzzer's -close_fd_mask=2 closes it (which
// keeps libpng's own complaints out of long runs): the contract messages must
// still reach the report.
int reportFd = STDERR_FILENO;
int inputFd = -1;
QString inputPath;
// Where the pixel reads go, so that the compiler keeps them.
volatile uint32_t pixelSink = 0;

[[noreturn]] void contractBroken(const char* what, const platform::DecodedImage& decoded) {
    dprintf(reportFd,
            "vanelle_fuzz_decode: decoder contract broken: %s (error %d, image %dx%d, format "
            "%d, hasAlpha %d)\n",
            what, static_cast<int>(decoded.error), decoded.image.width(), decoded.image.height(),
            static_cast<int>(decoded.image.format()), int(decoded.hasAlpha));
    std::abort();
}

[[noreturn]] void setupFailed(const char* what) {
    std::fprintf(stderr, "vanelle_fuzz_decode: %s: %s\n", what, std::strerror(errno));
    std::abort();
}

// Qt's readers warn about every damaged file ("Corrupt JPEG data", PNG
// chunk complaints); at thousands of inputs a second that is noise and time.
// VANELLE_FUZZ_VERBOSE, for replaying an input, shows them and each outcome.
void dropMessage(QtMsgType, const QMessageLogContext&, const QString&) {}

// One memory-backed regular file serves every run: opening it by its
// /proc/self/fd path gives the decoder an ordinary QFile on a regular file,
// as a photo from the library would be, without touching a disk.
void openInputFile() {
    inputFd = memfd_create("vanelle-fuzz-input", MFD_CLOEXEC);
    if (inputFd < 0) setupFailed("memfd_create");
    inputPath = QStringLiteral("/proc/self/fd/%1").arg(inputFd);
}

void writeInput(const uint8_t* data, size_t size) {
    size_t done = 0;
    while (done < size) {
        const ssize_t n = pwrite(inputFd, data + done, size - done, off_t(done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) setupFailed("pwrite");
        done += size_t(n);
    }
    if (ftruncate(inputFd, off_t(size)) != 0) setupFailed("ftruncate");
}

// Qt loads an image plugin (jpeg, gif, ico) the first time a reader asks for
// its format and keeps it for the process's life. Loading them all before the
// first input keeps that one-off state out of every input's leak check.
void loadImagePlugins() {
    for (const QByteArray& format : QImageReader::supportedImageFormats()) {
        QByteArray nothing("\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0", 16);
        QBuffer buffer(&nothing);
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer, format);
        (void)reader.canRead();
    }
}

void checkFailure(const platform::DecodedImage& decoded) {
    if (!decoded.image.isNull()) contractBroken("a failure carries an image", decoded);
}

// What ImageLoader::finish hands to the application, and a read of it: the
// first and last pixel of every row and the whole last row, so that a buffer
// shorter than the size the image claims is read out of bounds (ASan).
void useLikeTheLoader(platform::DecodedImage decoded) {
    const QImage& image = decoded.image;
    if (image.isNull()) contractBroken("a success has no image", decoded);
    if (image.format() != QImage::Format_ARGB32_Premultiplied)
        contractBroken("a success is not ARGB32_Premultiplied", decoded);
    const int w = image.width();
    const int h = image.height();
    if (w <= 0 || h <= 0) contractBroken("a success is empty", decoded);
    if (int64_t(w) * h > platform::kDefaultPixelBudget)
        contractBroken("a success is larger than the pixel budget", decoded);

    const bool hasAlpha = decoded.hasAlpha;
    const auto bitmap = std::make_shared<platform::BitmapData>(std::move(decoded.image), hasAlpha);
    if (bitmap->width() != w || bitmap->height() != h || bitmap->isEmpty())
        contractBroken("the bitmap's size differs from the decoded image's", decoded);

    uint32_t seen = 0;
    for (int y = 0; y < h; ++y) {
        const uint32_t* row = bitmap->constScanLine(y);
        seen ^= row[0] ^ row[w - 1];
    }
    const uint32_t* last = bitmap->constScanLine(h - 1);
    for (int x = 0; x < w; ++x) seen += last[x];
    // Premultiplied storage: no channel exceeds alpha. An opaque source reads
    // back opaque everywhere.
    const QPoint probes[] = {{0, 0}, {w - 1, 0}, {w / 2, h / 2}, {0, h - 1}, {w - 1, h - 1}};
    for (const QPoint p : probes) {
        const uint32_t stored = bitmap->constScanLine(p.y())[p.x()];
        const uint32_t alpha = stored >> 24;
        if (((stored >> 16) & 0xFF) > alpha || ((stored >> 8) & 0xFF) > alpha ||
            (stored & 0xFF) > alpha)
            contractBroken("a stored pixel is not premultiplied", decoded);
        if (!hasAlpha && (bitmap->getPixel32(p.x(), p.y()) >> 24) != 0xFF)
            contractBroken("an opaque image reads back a transparent pixel", decoded);
    }
    pixelSink = seen;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    // No QGuiApplication: decoding needs no platform plugin, only the image
    // plugins, which a core application finds. It lives as long as the
    // process; Qt keeps only its program name from the arguments.
    static int qtArgc = 1;
    static char* qtArgv[] = {(*argc > 0) ? (*argv)[0] : const_cast<char*>("vanelle_fuzz_decode"),
                             nullptr};
    static QCoreApplication app(qtArgc, qtArgv);
    reportFd = dup(STDERR_FILENO);
    if (reportFd < 0) setupFailed("dup");
    verbose = qEnvironmentVariableIsSet("VANELLE_FUZZ_VERBOSE");
    if (!verbose) qInstallMessageHandler(dropMessage);
    loadImagePlugins();
    openInputFile();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    writeInput(data, size);
    platform::DecodedImage decoded =
        platform::decodeImageFile(inputPath, platform::kDefaultPixelBudget);
    if (verbose)
        dprintf(reportFd, "vanelle_fuzz_decode: %zu bytes: error %d, %dx%d, hasAlpha %d\n", size,
                static_cast<int>(decoded.error), decoded.image.width(), decoded.image.height(),
                int(decoded.hasAlpha));
    if (decoded)
        useLikeTheLoader(std::move(decoded));
    else
        checkFailure(decoded);
    return 0;
}
