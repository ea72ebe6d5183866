#pragma once

// Encoded images made in memory for the decoder and loader tests.

#include <QBuffer>
#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QImageWriter>
#include <QString>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>
// clang-format off: jpeglib.h needs <cstdio> first
#include <jpeglib.h>
// clang-format on

namespace fixtures {

// A w × h picture: the left half red, the right half blue (opaque).
inline QImage leftRedRightBlue(int w, int h) {
    QImage image(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) image.setPixel(x, y, x < w / 2 ? 0xFFFF0000 : 0xFF0000FF);
    return image;
}

inline QByteArray encode(const QImage& image, const char* format, bool progressive = false) {
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    if (QByteArray(format) == "jpeg") writer.setQuality(95);
    writer.setProgressiveScanWrite(progressive);
    writer.write(image);
    return data;
}

// The JPEG with an EXIF APP1 segment carrying only the orientation tag
// (0x0112, 1 to 8), inserted right after the start-of-image marker.
inline QByteArray withExifOrientation(const QByteArray& jpeg, uint16_t orientation) {
    QByteArray app1;
    app1.append("\xFF\xE1", 2);
    const char lengthAndExif[] = {0x00, 0x22, 'E', 'x', 'i', 'f', 0x00, 0x00};
    app1.append(lengthAndExif, sizeof lengthAndExif);
    // Big-endian TIFF header, IFD0 at offset 8 with one entry, no next IFD.
    const char tiff[] = {'M',
                         'M',
                         0x00,
                         0x2A,
                         0x00,
                         0x00,
                         0x00,
                         0x08,
                         0x00,
                         0x01,
                         0x01,
                         0x12,
                         0x00,
                         0x03,
                         0x00,
                         0x00,
                         0x00,
                         0x01,
                         char(orientation >> 8),
                         char(orientation & 0xFF),
                         0x00,
                         0x00,
                         0x00,
                         0x00,
                         0x00,
                         0x00};
    app1.append(tiff, sizeof tiff);
    QByteArray out = jpeg.left(2);
    out.append(app1);
    out.append(jpeg.mid(2));
    return out;
}

inline uint32_t crc32(const QByteArray& bytes) {
    uint32_t crc = 0xFFFFFFFFu;
    for (char c : bytes) {
        crc ^= static_cast<uint8_t>(c);
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

inline void appendBE32(QByteArray& out, uint32_t v) {
    const char b[4] = {char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
    out.append(b, 4);
}

// A PNG whose header announces width × height pixels and whose image data is
// a few bytes of nothing: what a decompression bomb looks like to a reader
// that trusts the header.
inline QByteArray pngAnnouncing(uint32_t width, uint32_t height) {
    QByteArray png("\x89PNG\r\n\x1A\n", 8);
    QByteArray ihdr("IHDR");
    appendBE32(ihdr, width);
    appendBE32(ihdr, height);
    ihdr.append("\x08\x06\x00\x00\x00", 5);  // 8 bits, RGBA, deflate, no filter, no interlace
    appendBE32(png, 13);
    png.append(ihdr);
    appendBE32(png, crc32(ihdr));
    QByteArray idat("IDAT\x78\x9C\x03\x00\x00\x00\x00\x01", 12);
    appendBE32(png, uint32_t(idat.size() - 4));
    png.append(idat);
    appendBE32(png, crc32(idat));
    appendBE32(png, 0);
    png.append("IEND");
    appendBE32(png, crc32("IEND"));
    return png;
}

// The JPEG with the frame size in its start-of-frame header replaced.
inline QByteArray jpegAnnouncing(QByteArray jpeg, uint16_t width, uint16_t height) {
    for (qsizetype i = 2; i + 9 < jpeg.size(); ++i) {
        const auto m = static_cast<uint8_t>(jpeg[i + 1]);
        if (static_cast<uint8_t>(jpeg[i]) == 0xFF && (m == 0xC0 || m == 0xC2)) {
            jpeg[i + 5] = char(height >> 8);
            jpeg[i + 6] = char(height & 0xFF);
            jpeg[i + 7] = char(width >> 8);
            jpeg[i + 8] = char(width & 0xFF);
            break;
        }
    }
    return jpeg;
}

// A CMYK JPEG, `w` × `h`: its left half has the inks `left`, its right half
// `right` (C, M, Y, K, from 0 for none to 255 for full). Written as Adobe
// applications write CMYK: with an Adobe marker and every ink inverted.
inline QByteArray cmykJpeg(int w, int h, std::array<uint8_t, 4> left,
                           std::array<uint8_t, 4> right) {
    jpeg_compress_struct info{};
    jpeg_error_mgr errors{};
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char* out = nullptr;
    unsigned long outSize = 0;
    jpeg_mem_dest(&info, &out, &outSize);
    info.image_width = JDIMENSION(w);
    info.image_height = JDIMENSION(h);
    info.input_components = 4;
    info.in_color_space = JCS_CMYK;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 95, TRUE);
    jpeg_start_compress(&info, TRUE);  // writes the Adobe marker for CMYK
    std::vector<unsigned char> row(size_t(w) * 4);
    for (int x = 0; x < w; ++x)
        for (int c = 0; c < 4; ++c)
            row[size_t(x) * 4 + c] = uint8_t(255 - (x < w / 2 ? left : right)[c]);
    while (info.next_scanline < info.image_height) {
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    QByteArray jpeg(reinterpret_cast<const char*>(out), qsizetype(outSize));
    std::free(out);
    return jpeg;
}

inline bool writeFile(const QString& path, const QByteArray& data) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(data) == data.size();
}

}  // namespace fixtures
