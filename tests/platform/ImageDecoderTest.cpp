#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "platform/HostileFiles.h"
#include "platform/ImageDecoder.h"
#include "platform/ImageFixtures.h"

using platform::DecodeError;
using platform::decodeImageData;
using platform::decodeImageFile;

namespace {

bool isReddish(QRgb p) {
    return qRed(p) > 200 && qBlue(p) < 60;
}
bool isBluish(QRgb p) {
    return qBlue(p) > 200 && qRed(p) < 60;
}

}  // namespace

TEST(ImageDecoder, DecodesGoodFilesOfEachFormat) {
    const QImage picture = fixtures::leftRedRightBlue(32, 16);
    for (const char* format : {"png", "jpeg", "bmp"}) {
        const platform::DecodedImage d = decodeImageData(fixtures::encode(picture, format));
        ASSERT_TRUE(d) << format << " error " << int(d.error);
        EXPECT_EQ(d.image.size(), QSize(32, 16)) << format;
        EXPECT_EQ(d.image.format(), QImage::Format_ARGB32_Premultiplied);
        EXPECT_TRUE(isReddish(d.image.pixel(2, 8))) << format;
        EXPECT_TRUE(isBluish(d.image.pixel(29, 8))) << format;
    }
    const platform::DecodedImage progressive =
        decodeImageData(fixtures::encode(picture, "jpeg", true));
    EXPECT_TRUE(progressive) << int(progressive.error);
}

TEST(ImageDecoder, KeepsAlphaOfPng) {
    QImage image(2, 1, QImage::Format_ARGB32);
    image.setPixel(0, 0, 0x00000000);
    image.setPixel(1, 0, 0x80FF0000);
    const platform::DecodedImage d = decodeImageData(fixtures::encode(image, "png"));
    ASSERT_TRUE(d);
    EXPECT_EQ(qAlpha(d.image.pixel(0, 0)), 0);
    EXPECT_EQ(qUnpremultiply(d.image.pixel(1, 0)), 0x80FF0000u);
}

namespace {

// A 64 × 32 picture: the right half blue, the left half red but for its top
// left quadrant, which is green; every turn and mirror of it looks different.
QImage quadrants() {
    QImage image = fixtures::leftRedRightBlue(64, 32);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 32; ++x) image.setPixel(x, y, 0xFF00FF00);
    return image;
}

bool isGreenish(QRgb p) {
    return qGreen(p) > 200 && qRed(p) < 60 && qBlue(p) < 60;
}

}  // namespace

// The eight EXIF orientations: 1 as stored, 2 mirrored, 3 turned half way,
// 4 flipped, 5 transposed, 6 turned a quarter clockwise, 7 transposed the
// other way, 8 turned a quarter anticlockwise.
TEST(ImageDecoder, HonoursEveryExifOrientation) {
    const QByteArray jpeg = fixtures::encode(quadrants(), "jpeg");
    struct Case {
        uint16_t orientation;
        QSize size;
        QPoint green, blue;  // where the green quadrant and the blue half end up
    } cases[] = {
        {1, {64, 32}, {16, 8}, {56, 16}}, {2, {64, 32}, {48, 8}, {8, 16}},
        {3, {64, 32}, {48, 24}, {8, 16}}, {4, {64, 32}, {16, 24}, {56, 16}},
        {5, {32, 64}, {8, 16}, {16, 56}}, {6, {32, 64}, {24, 16}, {16, 56}},
        {7, {32, 64}, {24, 48}, {16, 8}}, {8, {32, 64}, {8, 48}, {16, 8}},
    };
    for (const Case& c : cases) {
        const platform::DecodedImage d =
            decodeImageData(fixtures::withExifOrientation(jpeg, c.orientation));
        ASSERT_TRUE(d) << c.orientation << " error " << int(d.error);
        EXPECT_EQ(d.image.size(), c.size) << c.orientation;
        EXPECT_TRUE(isGreenish(d.image.pixel(c.green))) << c.orientation;
        EXPECT_TRUE(isBluish(d.image.pixel(c.blue))) << c.orientation;
    }
}

TEST(ImageDecoder, RefusesImagesAbovePixelBudgetFromTheHeader) {
    // Headers of 2.5 gigapixel images with almost no data behind them: a reader
    // that allocated first would ask for 10 GB.
    EXPECT_EQ(decodeImageData(fixtures::pngAnnouncing(50000, 50000)).error, DecodeError::TooLarge);
    const QByteArray jpeg = fixtures::encode(fixtures::leftRedRightBlue(32, 16), "jpeg");
    EXPECT_EQ(decodeImageData(fixtures::jpegAnnouncing(jpeg, 60000, 60000)).error,
              DecodeError::TooLarge);
    // Qt's BMP reader checks the header against the file, which ends here.
    EXPECT_EQ(decodeImageData(fixtures::bmpHeader(60000, 60000, 24, 0)).error,
              DecodeError::Truncated);
    EXPECT_EQ(decodeImageData(fixtures::gifWithScreen(60000, 60000)).error, DecodeError::TooLarge);

    // The budget is a number of pixels, its boundary included.
    const QByteArray png = fixtures::encode(fixtures::leftRedRightBlue(100, 100), "png");
    EXPECT_TRUE(decodeImageData(png, 10000));
    EXPECT_EQ(decodeImageData(png, 9999).error, DecodeError::TooLarge);
    // EXIF-turned images count the same pixels.
    const QByteArray turned = fixtures::withExifOrientation(
        fixtures::encode(fixtures::leftRedRightBlue(40, 20), "jpeg"), 6);
    EXPECT_TRUE(decodeImageData(turned, 800));
    EXPECT_EQ(decodeImageData(turned, 799).error, DecodeError::TooLarge);
}

TEST(ImageDecoder, TruncatedFilesFail) {
    const QImage picture = fixtures::leftRedRightBlue(64, 48);
    for (const char* format : {"jpeg", "png", "bmp"}) {
        for (bool progressive : {false, true}) {
            if (progressive && QByteArray(format) != "jpeg") continue;
            const QByteArray whole = fixtures::encode(picture, format, progressive);
            ASSERT_TRUE(decodeImageData(whole)) << format;
            for (double kept : {0.5, 0.9}) {
                const QByteArray cut = whole.left(qsizetype(whole.size() * kept));
                EXPECT_FALSE(decodeImageData(cut))
                    << format << (progressive ? " progressive" : "") << " cut at " << kept;
            }
            EXPECT_FALSE(decodeImageData(whole.left(whole.size() - 2)))
                << format << (progressive ? " progressive" : "") << " without its last bytes";
        }
    }
    // A header alone.
    EXPECT_FALSE(decodeImageData(fixtures::encode(picture, "jpeg").left(200)));
}

TEST(ImageDecoder, DataAfterTheEndOfAJpegIsIgnored) {
    QByteArray jpeg = fixtures::encode(fixtures::leftRedRightBlue(32, 16), "jpeg");
    jpeg.append(QByteArray("\xFF\xDA trailer that is not image data", 33));
    EXPECT_TRUE(decodeImageData(jpeg));
}

TEST(ImageDecoder, CorruptOrMissingInputFailsCleanly) {
    const QByteArray png = fixtures::encode(fixtures::leftRedRightBlue(32, 16), "png");
    QByteArray damagedPng = png;
    for (qsizetype i = 40; i < damagedPng.size() - 12; ++i) damagedPng[i] = char(0x5A);
    QByteArray jpegHeaderOnly("\xFF\xD8\xFF\xC0\x00\x02", 6);
    struct Case {
        const char* name;
        QByteArray data;
    } cases[] = {
        {"empty", QByteArray()},
        {"text", QByteArray("this is not a picture at all")},
        {"png signature then junk", QByteArray("\x89PNG\r\n\x1A\n", 8) + QByteArray(64, 'x')},
        {"png with damaged data", damagedPng},
        {"jpeg markers with no frame", jpegHeaderOnly},
        {"zero-sized png", fixtures::pngAnnouncing(0, 0)},
    };
    for (const Case& c : cases) EXPECT_FALSE(decodeImageData(c.data)) << c.name;

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    EXPECT_EQ(decodeImageFile(dir.filePath("missing.png")).error, DecodeError::Unreadable);
    EXPECT_EQ(decodeImageFile(dir.path()).error, DecodeError::Unreadable) << "a folder";
    ASSERT_TRUE(fixtures::writeFile(dir.filePath("good.png"), png));
    const platform::DecodedImage d = decodeImageFile(dir.filePath("good.png"));
    ASSERT_TRUE(d);
    EXPECT_EQ(d.image.size(), QSize(32, 16));
}

// CMYK JPEGs as Photoshop writes them (with an Adobe marker, the inks
// stored inverted) come out in their colours.
TEST(ImageDecoder, DecodesCmykJpegsInTheirColours) {
    // Ink amounts (0 none, 255 full): red is magenta and yellow, dark blue cyan, magenta and black.
    const QByteArray jpeg = fixtures::cmykJpeg(16, 8, {0, 255, 255, 0}, {255, 255, 0, 128});
    const platform::DecodedImage d = decodeImageData(jpeg);
    ASSERT_TRUE(d) << int(d.error);
    EXPECT_FALSE(d.hasAlpha);
    const QRgb red = d.image.pixel(3, 4), darkBlue = d.image.pixel(12, 4);
    EXPECT_GT(qRed(red), 235);
    EXPECT_LT(qGreen(red), 20);
    EXPECT_LT(qBlue(red), 20);
    EXPECT_LT(qRed(darkBlue), 20);
    EXPECT_LT(qGreen(darkBlue), 20);
    EXPECT_NEAR(qBlue(darkBlue), 127, 12);
}
