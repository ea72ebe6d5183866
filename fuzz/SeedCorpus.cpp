// vanelle_fuzz_seeds SEED_DIR REGRESSION_DIR
//
// Writes the decode fuzzer's starting corpus: one small valid file for each
// kind of image a photo library holds and each way the decoder's readers take
// it apart (PNG colour types and depths, baseline, progressive, rotated and
// CMYK JPEG, plain, alpha and run-length BMP, GIF), and, into the second
// folder, every input that once broke the decoder's contract, one file each.
// Each seed is checked to be what its name says and to decode in Qt, so that
// a corpus that silently lost a format fails here instead of fuzzing less.

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QImageReader>
#include <QRgba64>
#include <QString>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

#include "platform/HostileFiles.h"
#include "platform/ImageFixtures.h"

namespace {

constexpr int kWidth = 64;
constexpr int kHeight = 48;

struct Seed {
    const char* name;
    QByteArray bytes;
    const char* format;                                   // what QImageReader must detect
    QSize size;                                           // what it must decode to
    std::function<bool(const QByteArray&)> isWhatItSays;  // the layout the name promises
};

// A picture with something in every channel: hue across, alpha down.
QImage gradient(int w, int h, QImage::Format format) {
    QImage image(w, h, QImage::Format_ARGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixel(x, y,
                           qRgba(x * 255 / (w - 1), y * 255 / (h - 1), 255 - x * 4 % 256,
                                 255 - y * 192 / (h - 1)));
    return image.convertToFormat(format);
}

QImage rgba64Picture(int w, int h) {
    QImage image(w, h, QImage::Format_RGBA64);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixelColor(x, y,
                                QColor::fromRgba64(QRgba64::fromRgba64(
                                    quint16(x * 1021), quint16(y * 1361), quint16(65535 - x * 977),
                                    quint16(65535 - y * 700))));
    return image;
}

QImage palettePicture(int w, int h) {
    QImage image(w, h, QImage::Format_Indexed8);
    image.setColorTable({qRgb(0, 0, 0), qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 255),
                         qRgb(255, 255, 0), qRgb(255, 255, 255)});
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) image.setPixel(x, y, uint((x / 8 + y / 8) % 6));
    return image;
}

uint8_t byteAt(const QByteArray& d, qsizetype i) {
    return i < d.size() ? static_cast<uint8_t>(d[i]) : 0;
}

// A PNG's IHDR: bit depth at byte 24, colour type at byte 25.
std::function<bool(const QByteArray&)> pngIs(int depth, int colourType) {
    return [=](const QByteArray& d) {
        return d.mid(12, 4) == "IHDR" && byteAt(d, 24) == depth && byteAt(d, 25) == colourType;
    };
}

std::function<bool(const QByteArray&)> contains(QByteArray needle) {
    return [needle](const QByteArray& d) { return d.contains(needle); };
}

std::function<bool(const QByteArray&)> bmpIs(int bitsPerPixel, int compression) {
    return [=](const QByteArray& d) {
        return d.startsWith("BM") && byteAt(d, 28) == bitsPerPixel && byteAt(d, 30) == compression;
    };
}

// BITMAPFILEHEADER for a file of `size` bytes whose pixels start at `offset`.
QByteArray bmpFileHeader(uint32_t size, uint32_t offset) {
    QByteArray out("BM");
    fixtures::appendLE32(out, size);
    fixtures::appendLE32(out, 0);
    fixtures::appendLE32(out, offset);
    return out;
}

// 32 bits per pixel with an alpha mask (BI_BITFIELDS, BITMAPV4HEADER): the
// layout of a BMP that carries transparency. Rows bottom-up.
QByteArray bmp32WithAlpha(int w, int h) {
    const QImage picture = gradient(w, h, QImage::Format_ARGB32);
    QByteArray info;
    fixtures::appendLE32(info, 108);
    fixtures::appendLE32(info, uint32_t(w));
    fixtures::appendLE32(info, uint32_t(h));
    fixtures::appendLE16(info, 1);
    fixtures::appendLE16(info, 32);
    fixtures::appendLE32(info, 3);  // BI_BITFIELDS
    fixtures::appendLE32(info, uint32_t(w * h * 4));
    fixtures::appendLE32(info, 2835);  // 72 dpi
    fixtures::appendLE32(info, 2835);
    fixtures::appendLE32(info, 0);
    fixtures::appendLE32(info, 0);
    for (uint32_t mask : {0x00FF0000u, 0x0000FF00u, 0x000000FFu, 0xFF000000u})
        fixtures::appendLE32(info, mask);
    fixtures::appendLE32(info, 0x73524742);  // 'sRGB'
    info.append(QByteArray(36 + 12, '\0'));  // end points and gamma, unused for sRGB
    QByteArray pixels;
    for (int y = h - 1; y >= 0; --y)
        for (int x = 0; x < w; ++x) fixtures::appendLE32(pixels, picture.pixel(x, y));
    const uint32_t offset = 14 + uint32_t(info.size());
    return bmpFileHeader(offset + uint32_t(pixels.size()), offset) + info + pixels;
}

// 8 bits per pixel, run-length coded (BI_RLE8), with an absolute run in
// every row besides the encoded runs that fixtures::bmpRle8 writes.
QByteArray bmpRle8WithAbsoluteRun(int w, int h) {
    const QList<QRgb> palette = {qRgb(0, 0, 0), qRgb(200, 40, 40), qRgb(40, 200, 40),
                                 qRgb(40, 40, 200)};
    QByteArray rle;
    for (int y = 0; y < h; ++y) {
        // w = 16: 6 pixels of one index, an absolute run of 4, 6 of another.
        rle.append(char(6));
        rle.append(char(y % 4));
        rle.append("\x00\x04\x01\x02\x03\x01", 6);
        rle.append(char(w - 10));
        rle.append(char((y + 1) % 4));
        rle.append("\x00\x00", 2);  // end of line
    }
    rle.append("\x00\x01", 2);  // end of bitmap
    QByteArray info;
    fixtures::appendLE32(info, 40);
    fixtures::appendLE32(info, uint32_t(w));
    fixtures::appendLE32(info, uint32_t(h));
    fixtures::appendLE16(info, 1);
    fixtures::appendLE16(info, 8);
    fixtures::appendLE32(info, 1);  // BI_RLE8
    fixtures::appendLE32(info, uint32_t(rle.size()));
    fixtures::appendLE32(info, 2835);
    fixtures::appendLE32(info, 2835);
    fixtures::appendLE32(info, uint32_t(palette.size()));
    fixtures::appendLE32(info, 0);
    for (QRgb c : palette) fixtures::appendLE32(info, c & 0x00FFFFFFu);  // B G R 0
    const uint32_t offset = 14 + uint32_t(info.size());
    return bmpFileHeader(offset + uint32_t(rle.size()), offset) + info + rle;
}

// LZW codes packed least significant bit first, as GIF stores them.
class GifBitWriter {
  public:
    void put(uint32_t code, int bits) {
        acc_ |= code << used_;
        used_ += bits;
        while (used_ >= 8) {
            out_.append(char(acc_ & 0xFF));
            acc_ >>= 8;
            used_ -= 8;
        }
    }
    QByteArray finish() {
        if (used_ > 0) out_.append(char(acc_ & 0xFF));
        return out_;
    }

  private:
    QByteArray out_;
    uint32_t acc_ = 0;
    int used_ = 0;
};

// A GIF89a with a four-colour global table, a looping application block, a
// graphic control block with a transparent index, and one image. Its LZW data
// sends only literals and a clear code after every two, so that the code
// width stays at three bits whatever a decoder's rule for widening it.
QByteArray gif89a(int w, int h) {
    QByteArray gif("GIF89a");
    fixtures::appendLE16(gif, uint16_t(w));
    fixtures::appendLE16(gif, uint16_t(h));
    gif.append(char(0x91));  // global table, 2 bits of colour resolution, 4 entries
    gif.append("\x00\x00", 2);
    gif.append(
        "\xFF\x00\x00"
        "\x00\xFF\x00"
        "\x00\x00\xFF"
        "\xFF\xFF\xFF",
        12);
    gif.append(
        "\x21\xFF\x0B"
        "NETSCAPE2.0"
        "\x03\x01\x00\x00\x00",
        19);
    gif.append("\x21\xF9\x04\x01\x0A\x00\x03\x00", 8);  // delay 10, index 3 transparent
    gif.append(char(0x2C));
    fixtures::appendLE16(gif, 0);
    fixtures::appendLE16(gif, 0);
    fixtures::appendLE16(gif, uint16_t(w));
    fixtures::appendLE16(gif, uint16_t(h));
    gif.append(char(0x00));  // no local table, not interlaced
    const int minCodeSize = 2;
    const uint32_t clear = 1u << minCodeSize;
    const int bits = minCodeSize + 1;
    GifBitWriter lzw;
    int sinceClear = 2;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            if (sinceClear == 2) {
                lzw.put(clear, bits);
                sinceClear = 0;
            }
            lzw.put(uint32_t((x / 4 + y / 3) % 4), bits);
            ++sinceClear;
        }
    }
    lzw.put(clear + 1, bits);  // end of information
    const QByteArray data = lzw.finish();
    gif.append(char(minCodeSize));
    for (qsizetype i = 0; i < data.size(); i += 255) {
        const QByteArray block = data.mid(i, 255);
        gif.append(char(block.size()));
        gif.append(block);
    }
    gif.append(char(0x00));  // block terminator
    gif.append(char(0x3B));  // trailer
    return gif;
}

std::vector<Seed> seeds() {
    const QSize full(kWidth, kHeight);
    const QImage photo = fixtures::leftRedRightBlue(kWidth, kHeight);
    const QByteArray baseline = fixtures::encode(photo, "jpeg");
    std::vector<Seed> out;
    out.push_back({"png-rgba.png",
                   fixtures::encode(gradient(kWidth, kHeight, QImage::Format_ARGB32), "png"), "png",
                   full, pngIs(8, 6)});
    out.push_back({"png-grey8.png",
                   fixtures::encode(gradient(kWidth, kHeight, QImage::Format_Grayscale8), "png"),
                   "png", full, pngIs(8, 0)});
    out.push_back({"png-rgba64.png", fixtures::encode(rgba64Picture(kWidth, kHeight), "png"), "png",
                   full, pngIs(16, 6)});
    out.push_back({"png-palette.png", fixtures::encode(palettePicture(kWidth, kHeight), "png"),
                   "png", full, pngIs(8, 3)});
    out.push_back({"jpeg-baseline.jpg", baseline, "jpeg", full, contains("\xFF\xC0")});
    out.push_back({"jpeg-progressive.jpg", fixtures::encode(photo, "jpeg", true), "jpeg", full,
                   contains("\xFF\xC2")});
    // Orientation 6: stored landscape, shown turned a quarter clockwise.
    out.push_back({"jpeg-exif-orientation-6.jpg", fixtures::withExifOrientation(baseline, 6),
                   "jpeg", full.transposed(), contains(QByteArray("Exif\0\0MM", 8))});
    out.push_back({"jpeg-cmyk-adobe.jpg",
                   fixtures::cmykJpeg(kWidth, kHeight, {0, 255, 255, 0}, {255, 128, 0, 64}), "jpeg",
                   full,
                   contains(QByteArray("\xFF\xEE\x00\x0E"
                                       "Adobe",
                                       9))});
    out.push_back({"bmp-24.bmp", fixtures::encode(photo, "bmp"), "bmp", full, bmpIs(24, 0)});
    out.push_back({"bmp-32-alpha.bmp", bmp32WithAlpha(kWidth, kHeight), "bmp", full, bmpIs(32, 3)});
    out.push_back(
        {"bmp-rle8.bmp", bmpRle8WithAbsoluteRun(16, 8), "bmp", QSize(16, 8), bmpIs(8, 1)});
    out.push_back({"gif89a.gif", gif89a(16, 12), "gif", QSize(16, 12), contains("GIF89a")});
    return out;
}

bool seedIsSound(const Seed& seed) {
    if (!seed.isWhatItSays(seed.bytes)) {
        std::fprintf(stderr, "vanelle_fuzz_seeds: %s is not laid out as its name says\n",
                     seed.name);
        return false;
    }
    QByteArray bytes = seed.bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    const QByteArray format = reader.format();
    const QImage image = reader.read();
    if (format != seed.format || image.size() != seed.size) {
        std::fprintf(stderr, "vanelle_fuzz_seeds: %s reads as %s %dx%d (%s), not %s %dx%d\n",
                     seed.name, format.constData(), image.width(), image.height(),
                     qPrintable(reader.errorString()), seed.format, seed.size.width(),
                     seed.size.height());
        return false;
    }
    return true;
}

// A reproducer's name as a file name: letters, digits, '.', '-' and '_'.
QString fileNameFor(const char* name) {
    QString out = QString::fromUtf8(name);
    for (QChar& c : out)
        if (!(c.isLetterOrNumber() && c.unicode() < 128) && c != u'.' && c != u'-' && c != u'_')
            c = u'_';
    return out;
}

bool writeInto(const QDir& dir, const QString& name, const QByteArray& bytes) {
    if (fixtures::writeFile(dir.filePath(name), bytes)) return true;
    std::fprintf(stderr, "vanelle_fuzz_seeds: cannot write %s\n", qPrintable(dir.filePath(name)));
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s SEED_DIR REGRESSION_DIR\n", argv[0]);
        return 2;
    }
    QCoreApplication app(argc, argv);
    const QDir seedDir(QString::fromLocal8Bit(argv[1]));
    const QDir regressionDir(QString::fromLocal8Bit(argv[2]));
    if (!QDir().mkpath(seedDir.path()) || !QDir().mkpath(regressionDir.path())) {
        std::fprintf(stderr, "vanelle_fuzz_seeds: cannot make the output folders\n");
        return 1;
    }

    bool ok = true;
    const std::vector<Seed> all = seeds();
    for (const Seed& seed : all)
        ok =
            seedIsSound(seed) && writeInto(seedDir, QString::fromUtf8(seed.name), seed.bytes) && ok;

    const std::vector<fixtures::NamedInput> reproducers = fixtures::decoderReproducers();
    QStringList written;
    for (const fixtures::NamedInput& input : reproducers) {
        const QString name = fileNameFor(input.name);
        if (written.contains(name)) {
            std::fprintf(stderr, "vanelle_fuzz_seeds: two reproducers are both named %s\n",
                         qPrintable(name));
            ok = false;
            continue;
        }
        written << name;
        ok = writeInto(regressionDir, name, input.bytes) && ok;
    }
    std::printf("vanelle_fuzz_seeds: %zu seeds in %s, %zu regression inputs in %s\n", all.size(),
                qPrintable(seedDir.path()), reproducers.size(), qPrintable(regressionDir.path()));
    return ok ? 0 : 1;
}
