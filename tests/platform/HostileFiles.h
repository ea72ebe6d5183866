#pragma once

// Small files that once broke the decoder's contract (each found by fuzzing
// or by hand), kept so that every build checks them again: the decoder tests
// assert how each is refused, and the fuzz target replays them.

#include <QByteArray>
#include <QImage>
#include <QRandomGenerator>
#include <algorithm>
#include <vector>

#include "platform/ImageFixtures.h"

namespace fixtures {

inline void appendLE16(QByteArray& out, uint16_t v) {
    out.append(char(v & 0xFF));
    out.append(char(v >> 8));
}

inline void appendLE32(QByteArray& out, uint32_t v) {
    appendLE16(out, uint16_t(v & 0xFFFF));
    appendLE16(out, uint16_t(v >> 16));
}

// A PNG chunk: length, type, data, checksum.
inline void appendPngChunk(QByteArray& png, const char* type, const QByteArray& data) {
    appendBE32(png, uint32_t(data.size()));
    QByteArray typed(type);
    typed.append(data);
    png.append(typed);
    appendBE32(png, crc32(typed));
}

// 49 bytes: a 1 × 1 PNG header, then a chunk of `type` whose length field
// claims about 2 GB with 8 bytes behind it. A reader that trusts the length
// allocates (and fills) the whole claim before it finds the file short.
inline QByteArray pngWithOverlongChunk(const char* type = "tEXt") {
    QByteArray png("\x89PNG\r\n\x1A\n", 8);
    QByteArray ihdr;
    appendBE32(ihdr, 1);
    appendBE32(ihdr, 1);
    ihdr.append("\x08\x06\x00\x00\x00", 5);
    appendPngChunk(png, "IHDR", ihdr);
    appendBE32(png, 0x7FFFFFF0u);
    png.append(type);
    png.append("Comment\0", 8);
    return png;
}

// A GIF whose logical screen is `screenWidth` × `screenHeight` and whose one
// frame is a single pixel (35 bytes). Decoders paint frames onto the screen,
// so the decoded image has the screen's size, not the frame's.
inline QByteArray gifWithScreen(uint16_t screenWidth, uint16_t screenHeight) {
    QByteArray gif("GIF89a");
    appendLE16(gif, screenWidth);
    appendLE16(gif, screenHeight);
    gif.append("\x80\x00\x00", 3);                               // a global table of two colours
    gif.append("\x00\x00\x00\xFF\xFF\xFF", 6);                   // black, white
    gif.append("\x2C\x00\x00\x00\x00\x01\x00\x01\x00\x00", 10);  // a 1 × 1 frame at 0, 0
    gif.append("\x02\x02\x44\x01\x00", 5);  // LZW: clear, index 0, end; block end
    gif.append('\x3B');
    return gif;
}

// A 54-byte BMP header with the given fields and no pixel data.
inline QByteArray bmpHeader(int32_t width, int32_t height, uint16_t bitsPerPixel,
                            uint32_t compression, uint32_t dataOffset = 54) {
    QByteArray bmp("BM");
    appendLE32(bmp, 54);  // file size (readers ignore it)
    appendLE32(bmp, 0);
    appendLE32(bmp, dataOffset);
    appendLE32(bmp, 40);
    appendLE32(bmp, uint32_t(width));
    appendLE32(bmp, uint32_t(height));
    appendLE16(bmp, 1);
    appendLE16(bmp, bitsPerPixel);
    appendLE32(bmp, compression);
    for (int i = 0; i < 5; ++i) appendLE32(bmp, 0);
    return bmp;
}

// The length of the header and palette of bmpRle8's files.
inline constexpr int kBmpRle8DataOffset = 54 + 4 * 4;

// An 8-bit run-length coded BMP, `width` × `height`, each row runs of its
// own palette index, ended by an end-of-bitmap code (or not).
inline QByteArray bmpRle8(int width, int height, bool withEnd = true) {
    QByteArray data;
    for (int y = 0; y < height; ++y) {
        for (int left = width; left > 0; left -= 255) {
            data.append(char(std::min(left, 255)));
            data.append(char(y % 4));
        }
        data.append("\x00\x00", 2);  // end of line
    }
    if (withEnd) data.append("\x00\x01", 2);  // end of bitmap
    QByteArray bmp("BM");
    appendLE32(bmp, uint32_t(kBmpRle8DataOffset + data.size()));
    appendLE32(bmp, 0);
    appendLE32(bmp, kBmpRle8DataOffset);
    appendLE32(bmp, 40);
    appendLE32(bmp, uint32_t(width));
    appendLE32(bmp, uint32_t(height));
    appendLE16(bmp, 1);
    appendLE16(bmp, 8);
    appendLE32(bmp, 1);  // RLE8
    appendLE32(bmp, uint32_t(data.size()));
    appendLE32(bmp, 2835);
    appendLE32(bmp, 2835);
    appendLE32(bmp, 4);  // colours used
    appendLE32(bmp, 0);
    bmp.append("\x00\x00\xFF\x00\x00\xFF\x00\x00\xFF\x00\x00\x00\xFF\xFF\xFF\x00", 16);
    bmp.append(data);
    return bmp;
}

// A picture with detail everywhere, so that its encoding has entropy-coded
// data all the way down.
inline QImage noisyPicture(int w, int h) {
    QImage image(w, h, QImage::Format_RGB32);
    QRandomGenerator random(7);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixel(x, y, qRgb((x * 3) & 0xFF, (y * 5) & 0xFF, int(random.bounded(256))));
    return image;
}

// The first half of a JPEG with an end-of-image marker put after it: every
// marker is where it should be, only the scan data stops early.
inline QByteArray jpegHalfThenEnd(bool progressive) {
    const QByteArray whole = encode(noisyPicture(96, 64), "jpeg", progressive);
    QByteArray half = whole.left(whole.size() / 2);
    half.append("\xFF\xD9", 2);
    return half;
}

// A `w` × `h` GIF of 128 colours whose pixel (x, y) has index (x + y) % 128.
// Its LZW data is written with 8-bit codes that are the pixel indices
// themselves (a clear code every 100 pixels keeps the code width from
// growing), so the bytes of the image data are the pixels.
inline QByteArray gifIndexed(uint16_t w, uint16_t h) {
    QByteArray gif("GIF89a");
    appendLE16(gif, w);
    appendLE16(gif, h);
    gif.append("\x86\x00\x00", 3);  // a global table of 128 colours
    for (int i = 0; i < 128; ++i) {
        gif.append(char(i * 2));
        gif.append(char(255 - i * 2));
        gif.append(char(i));
    }
    gif.append('\x2C');
    appendLE16(gif, 0);
    appendLE16(gif, 0);
    appendLE16(gif, w);
    appendLE16(gif, h);
    gif.append('\x00');
    gif.append('\x07');  // minimum code size: codes are 8 bits wide
    QByteArray codes;
    for (int i = 0; i < w * h; ++i) {
        if (i % 100 == 0) codes.append('\x80');  // clear
        codes.append(char(((i % w) + (i / w)) % 128));
    }
    codes.append('\x81');  // end of information
    for (qsizetype at = 0; at < codes.size(); at += 255) {
        const QByteArray block = codes.mid(at, 255);
        gif.append(char(block.size()));
        gif.append(block);
    }
    gif.append('\x00');
    gif.append('\x3B');
    return gif;
}

// That GIF cut right after a pixel of index 0x3B, the value of the trailer:
// the file ends in what looks like a trailer, in the middle of its image.
inline QByteArray gifCutAtTrailerValue() {
    const QByteArray gif = gifIndexed(32, 32);
    const qsizetype data = 13 + 3 * 128 + 10 + 1;
    return gif.left(gif.indexOf('\x3B', data + 200) + 1);
}

// Found by fuzzing: a GIF whose logical screen has no width, and whose
// extensions Qt's reader parses otherwise than their structure reads, so
// that it finds a frame no walk of the blocks sees and decodes 1283 × 34816
// pixels, over the default budget.
inline QByteArray gifFrameOnlyTheReaderSees() {
    return QByteArray(
        "\x47\x49\x46\x38\x39\x61\x00\x00\x00\x88\x2C\x00\x00\x21\xFF\x00\x3B\x0A\x00\x2C"
        "\x88\x2C\x9B\x00\x00\x00\x49\xF9\x04\x01\x0A\x08\x03\x00\x2C\x01\x00\x02\x02\x02"
        "\x05\x0A\x0A\x0A\x0A\x0A\x0A\x0A\x3B\x02\x05\x0A\x0A\x0A\x0A\x3B\xC2\x6B\xBD\xBD"
        "\x1A\xD9\x2E\x30\x03\x01\x00\x00\x00\x21\xF9\x04\x01\x0A\x08\x03\x00\x2C\x01\x00"
        "\x02\x02\x02\x05\x0A\x0A\x0A\x0A\x3B\xC2",
        90);
}

struct NamedInput {
    const char* name;
    QByteArray bytes;
};

// Every reproducer, named for the file it is kept in.
inline std::vector<NamedInput> decoderReproducers() {
    const QByteArray rle = bmpRle8(16, 16);
    // A large run-length coded picture whose data stops after two rows.
    const QByteArray rleWithoutEnd = bmpRle8(16534, 2064, false).left(kBmpRle8DataOffset + 2 * 134);
    return {
        {"png-text-chunk-claims-2gb", pngWithOverlongChunk("tEXt")},
        {"png-ztxt-chunk-claims-2gb", pngWithOverlongChunk("zTXt")},
        {"png-itxt-chunk-claims-2gb", pngWithOverlongChunk("iTXt")},
        {"png-splt-chunk-claims-2gb", pngWithOverlongChunk("sPLT")},
        {"gif-screen-over-budget", gifWithScreen(2328, 17204)},
        {"bmp-row-size-overflows", bmpHeader(0x7FFFFFFF, 0x7FFFFFFF, 0xFFFF, 0)},
        {"jpeg-half-then-end-baseline", jpegHalfThenEnd(false)},
        {"jpeg-half-then-end-progressive", jpegHalfThenEnd(true)},
        {"gif-cut-at-trailer-value", gifCutAtTrailerValue()},
        {"bmp-rle8-cut-in-half",
         rle.left(kBmpRle8DataOffset + (rle.size() - kBmpRle8DataOffset) / 2)},
        {"bmp-rle8-data-stops", rleWithoutEnd},
        {"gif-frame-only-the-reader-sees", gifFrameOnlyTheReaderSees()},
    };
}

}  // namespace fixtures
