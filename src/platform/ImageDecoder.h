#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>
#include <cstdint>

namespace platform {

// Why a decode gave no image.
enum class DecodeError {
    None,
    Unreadable,   // the file cannot be opened or read
    Unsupported,  // not an image in a format that this build can read
    TooLarge,     // more pixels than the budget (or a file too big to hold)
    Truncated,    // the file ends before the image data does
    Corrupt,      // the image data is damaged
};

struct DecodedImage {
    QImage image;  // Format_ARGB32_Premultiplied, turned upright; null on failure
    DecodeError error = DecodeError::None;
    // Whether the file carries an alpha channel. The pixels are always stored
    // with one, so this is the only record that a JPEG or an RGB PNG is opaque.
    bool hasAlpha = false;
    explicit operator bool() const { return error == DecodeError::None; }
};

// Images decoded for the application are photos from the user's library and
// packaged assets; a photo is untrusted input. An image with more pixels than
// this is refused before any pixel memory is taken (a camera photo of 40
// megapixels still passes; a "decompression bomb" of 50 000 × 50 000 does not).
inline constexpr int64_t kDefaultPixelBudget = 40'000'000;
// The largest budget a decode can be given; larger ones count as this.
inline constexpr int64_t kMaxPixelBudget = kDefaultPixelBudget;
// Files larger than this are not read at all.
inline constexpr int64_t kMaxImageFileBytes = 256LL * 1024 * 1024;

// Decodes an image file (a file path or a ":/…" Qt resource path). Safe for
// any input: an EXIF orientation is applied, a size above `pixelBudget` is
// refused from the header alone, a truncated or damaged file is a failure,
// never a crash, and anything but a regular file (a device, a pipe, a
// /proc file) is refused unread. Thread-safe. Qt's image readers share one
// process-wide allocation limit; the first decode sets it, once, to what
// the largest budget needs (see ImageDecoder.cpp), and nothing changes it
// per decode.
DecodedImage decodeImageFile(const QString& path, int64_t pixelBudget = kDefaultPixelBudget);
// The same for encoded bytes held in memory.
DecodedImage decodeImageData(const QByteArray& data, int64_t pixelBudget = kDefaultPixelBudget);

}  // namespace platform
