#include <gtest/gtest.h>
#include <sys/resource.h>

#include <QBuffer>
#include <QImageReader>
#include <map>
#include <string>

#include "platform/HostileFiles.h"
#include "platform/ImageDecoder.h"

using platform::DecodeError;
using platform::decodeImageData;

namespace {

int64_t peakResidentMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024;
}

}  // namespace

// Each of these once decoded as a success, took gigabytes, or tripped the
// undefined-behaviour sanitizer.
TEST(DecoderReproducers, EachIsRefusedForWhatIsWrongWithIt) {
    const std::map<std::string, DecodeError> expected = {
        {"png-text-chunk-claims-2gb", DecodeError::Truncated},
        {"png-ztxt-chunk-claims-2gb", DecodeError::Truncated},
        {"png-itxt-chunk-claims-2gb", DecodeError::Truncated},
        {"png-splt-chunk-claims-2gb", DecodeError::Truncated},
        {"gif-screen-over-budget", DecodeError::TooLarge},
        {"bmp-row-size-overflows", DecodeError::Truncated},
        {"jpeg-half-then-end-baseline", DecodeError::Truncated},
        {"jpeg-half-then-end-progressive", DecodeError::Truncated},
        {"gif-cut-at-trailer-value", DecodeError::Truncated},
        {"bmp-rle8-cut-in-half", DecodeError::Truncated},
        {"bmp-rle8-data-stops", DecodeError::Truncated},
        {"gif-frame-only-the-reader-sees", DecodeError::TooLarge},
    };
    for (const fixtures::NamedInput& input : fixtures::decoderReproducers()) {
        const auto it = expected.find(input.name);
        ASSERT_NE(it, expected.end()) << "no expectation for " << input.name;
        const platform::DecodedImage d = decodeImageData(input.bytes);
        EXPECT_EQ(d.error, it->second) << input.name;
        EXPECT_TRUE(d.image.isNull()) << input.name;
    }
}

TEST(DecoderReproducers, AChunkClaimingMoreThanTheFileIsRefusedWithoutTakingTheClaim) {
    const int64_t before = peakResidentMegabytes();
    for (const char* type : {"tEXt", "zTXt", "iTXt", "sPLT"})
        EXPECT_EQ(decodeImageData(fixtures::pngWithOverlongChunk(type)).error,
                  DecodeError::Truncated)
            << type;
    EXPECT_LT(peakResidentMegabytes() - before, 64) << "megabytes taken for a 49-byte file";
}

// The same pieces whole: the walks that refuse the damaged files accept them.
TEST(DecoderReproducers, TheirIntactCounterpartsDecode) {
    const platform::DecodedImage gif = decodeImageData(fixtures::gifIndexed(32, 32));
    ASSERT_TRUE(gif) << int(gif.error);
    EXPECT_EQ(gif.image.size(), QSize(32, 32));
    // Pixel (x, y) has index (x + y) % 128, whose colour is (2i, 255 - 2i, i).
    EXPECT_EQ(gif.image.pixel(3, 4), qRgb(14, 241, 7));
    EXPECT_EQ(gif.image.pixel(31, 30), qRgb(122, 133, 61));

    const platform::DecodedImage rle = decodeImageData(fixtures::bmpRle8(300, 5));
    ASSERT_TRUE(rle) << int(rle.error);
    EXPECT_EQ(rle.image.size(), QSize(300, 5));
    // Rows are stored bottom up, the n-th with palette index n % 4 (red,
    // green, blue, white).
    EXPECT_EQ(rle.image.pixel(299, 4), qRgb(255, 0, 0));
    EXPECT_EQ(rle.image.pixel(0, 2), qRgb(0, 0, 255));
    // Rows that all end before the data does need no end-of-bitmap code.
    EXPECT_TRUE(decodeImageData(fixtures::bmpRle8(8, 8, false)));

    for (bool progressive : {false, true})
        EXPECT_TRUE(
            decodeImageData(fixtures::encode(fixtures::noisyPicture(96, 64), "jpeg", progressive)))
            << progressive;
}

// A GIF decodes to its logical screen, whatever its first frame's size.
TEST(DecoderReproducers, AGifIsBudgetedByTheScreenItDecodesTo) {
    const QByteArray gif = fixtures::gifWithScreen(100, 100);
    const platform::DecodedImage d = decodeImageData(gif, 10000);
    ASSERT_TRUE(d) << int(d.error);
    EXPECT_EQ(d.image.size(), QSize(100, 100));
    EXPECT_EQ(decodeImageData(gif, 9999).error, DecodeError::TooLarge);
}

// Qt's reader allocation limit is one value for the whole process: a decode
// with a small budget must not leave it small for every image read later,
// and a 16-bit image within its budget needs twice the bytes of its pixels
// on the way.
TEST(DecoderReproducers, ABudgetDoesNotLeakIntoOtherImageReads) {
    const QByteArray small = fixtures::encode(fixtures::leftRedRightBlue(4, 4), "png");
    ASSERT_TRUE(decodeImageData(small, 16));
    const int limit = QImageReader::allocationLimit();
    ASSERT_TRUE(decodeImageData(small, 1000));
    EXPECT_EQ(QImageReader::allocationLimit(), limit);

    QByteArray large = fixtures::encode(fixtures::leftRedRightBlue(1500, 1500), "png");
    QBuffer buffer(&large);
    ASSERT_TRUE(buffer.open(QIODevice::ReadOnly));
    EXPECT_FALSE(QImageReader(&buffer).read().isNull()) << "a plain read after a small budget";

    QImage deep(547, 547, QImage::Format_RGBA64);
    deep.fill(QColor::fromRgba64(qRgba64(0xFFFF, 0x8000, 0x0000, 0xFFFF)));
    const platform::DecodedImage d = decodeImageData(fixtures::encode(deep, "png"), 547 * 547);
    ASSERT_TRUE(d) << "16-bit, within its budget: error " << int(d.error);
    EXPECT_EQ(d.image.pixel(100, 100), qRgb(255, 128, 0));
}
