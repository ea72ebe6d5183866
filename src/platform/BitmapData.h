#pragma once

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QTransform>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/ColorTransform.h"

namespace platform {

class BitmapData;
using BitmapPtr = std::shared_ptr<BitmapData>;

// One colour channel of a 0xAARRGGBB pixel.
enum class Channel { Red, Green, Blue, Alpha };

// How threshold() compares a masked source pixel with the masked threshold value.
enum class ThresholdOperation { Less, LessOrEqual, Greater, GreaterOrEqual, Equal, NotEqual };

// A rectangle of 32-bit pixels that the application reads and rewrites pixel by
// pixel: templates coloured by channel, hair masks, the photo analysed for skin.
//
// Every coordinate is in this bitmap's own pixels, origin top-left, y downwards.
// Every colour given or returned is an un-premultiplied 0xAARRGGBB value; the
// pixels are stored as QImage::Format_ARGB32_Premultiplied. So a colour whose
// alpha is below 0xFF reads back with each of red, green and blue within
// 255 / alpha of what was written (exact at alpha 0xFF), and a pixel of alpha 0
// has lost its colour: it reads 0x00000000.
//
// A bitmap made with transparent = false is opaque: every write keeps alpha at
// 0xFF, and copying a channel into its alpha changes nothing.
class BitmapData {
  public:
    // An empty bitmap (0 × 0), as after dispose().
    BitmapData() = default;
    // A width × height bitmap, every pixel fillColor (alpha forced to 0xFF when
    // not transparent). A non-positive size gives an empty bitmap.
    BitmapData(int width, int height, bool transparent = true, uint32_t fillColor = 0xFFFFFFFF);
    // Takes the image's pixels (converted to the internal format); transparent
    // when the image has an alpha channel.
    explicit BitmapData(QImage image);
    // Takes the image's pixels, transparent or not as the caller knows the
    // source to be (a decoded file's pixels always come with an alpha
    // channel). Opaque pixels are forced to alpha 0xFF.
    BitmapData(QImage image, bool transparent);

    int width() const { return image_.width(); }
    int height() const { return image_.height(); }
    QRect rect() const { return image_.rect(); }
    bool isEmpty() const { return image_.isNull(); }
    bool transparent() const { return transparent_; }

    // The pixels, Format_ARGB32_Premultiplied. A caller that writes into the
    // mutable image must keep that format (and alpha 0xFF if opaque).
    const QImage& image() const { return image_; }
    QImage& image() { return image_; }

    // Un-premultiplied 0xAARRGGBB; 0 outside the bitmap.
    uint32_t getPixel32(int x, int y) const;
    // The colour without its alpha, 0x00RRGGBB (un-premultiplied); 0 outside.
    uint32_t getPixel(int x, int y) const { return getPixel32(x, y) & 0x00FFFFFFu; }
    // Writes an un-premultiplied 0xAARRGGBB; ignored outside the bitmap.
    void setPixel32(int x, int y, uint32_t argb);

    // All pixels, un-premultiplied 0xAARRGGBB, row by row from the top
    // (index y * width() + x). One bulk conversion: fit for whole-image passes.
    std::vector<uint32_t> getVector() const;
    // The same for a rectangle (clipped to the bitmap), row by row.
    std::vector<uint32_t> getVector(QRect rect) const;
    // Direct read of one row: width() premultiplied 0xAARRGGBB values.
    const uint32_t* constScanLine(int y) const;

    // Sets every pixel of `rect` (clipped) to the un-premultiplied colour.
    void fillRect(QRect rect, uint32_t argb);
    void fill(uint32_t argb) { fillRect(rect(), argb); }

    // Draws the image over this bitmap (source-over): the source pixel (u, v)
    // lands at matrix.map(u, v) in this bitmap's pixels. `smooth` samples
    // bilinearly under a scaling or rotating matrix.
    void draw(const QImage& source, const QTransform& matrix = {}, bool smooth = false);
    void draw(const BitmapData& source, const QTransform& matrix = {}, bool smooth = false);

    // Replaces the pixels of the rectangle at `dest` with those of
    // `sourceRect` of `source` (source pixels), no blending, alpha included.
    void copyPixels(const BitmapData& source, QRect sourceRect, QPoint dest);

    // For every pixel of `sourceRect` (source pixels, clipped to both bitmaps
    // after the shift to `dest`), the `to` channel of this bitmap's pixel at
    // dest + (p - sourceRect.topLeft()) takes the value of the `from` channel
    // of the source pixel, both read un-premultiplied. `source` may be *this.
    // Copying into alpha keeps the colour of the pixels only where they had
    // one: to colour a bitmap by a channel, fill it with the colour at alpha
    // 0xFF first (a pixel of alpha 0 has no colour left to keep).
    void copyChannel(const BitmapData& source, QRect sourceRect, QPoint dest, Channel from,
                     Channel to);

    // Makes this a transparent bitmap of source's size whose every pixel is
    // the colour rgb (0x..RRGGBB; the top byte is ignored) at the alpha that
    // `channel` of the source pixel at the same place has, read
    // un-premultiplied: a template coloured by one of its channels. The
    // pixels are exactly those of a bitmap filled with rgb at alpha 0xFF and
    // then given the channel as alpha by copyChannel, each written once. The
    // pixels are reused when the size is already source's; `source` may be
    // *this.
    void colorByChannel(const BitmapData& source, Channel channel, uint32_t rgb);

    // Tests every pixel of `sourceRect` of `source` (un-premultiplied):
    // (pixel & mask) op (thresholdValue & mask). A passing pixel sets the
    // matching pixel of this bitmap (at dest + offset) to `color`, a whole
    // 0xAARRGGBB value; a failing one is copied from the source when
    // `copySource`, and left as it is otherwise. Returns the number of pixels
    // that passed. `source` may be *this.
    int threshold(const BitmapData& source, QRect sourceRect, QPoint dest,
                  ThresholdOperation operation, uint32_t thresholdValue, uint32_t color,
                  uint32_t mask = 0xFFFFFFFFu, bool copySource = false);

    // Every pixel's red, green and blue become those of `rgb` (0x..RRGGBB; the
    // top byte is ignored); every pixel keeps its alpha.
    void recolor(uint32_t rgb);
    // Applies the transform to the red, green and blue of every pixel of
    // `rect` (clipped; the whole bitmap when null), keeping each pixel's alpha.
    void recolor(const ColorTransform& transform, QRect rect = {});

    // Blurs in place with three passes of a box blur radiusX pixels wide
    // horizontally and radiusY high vertically (close to a Gaussian blur). The
    // box width is rounded to whole pixels; a width below 2 leaves that
    // direction unblurred. Pixels beyond the edges count as transparent (an
    // opaque bitmap averages only the pixels it has, so it stays opaque).
    void blur3(double radiusX, double radiusY);

    // Releases the pixels: width() and height() are 0 afterwards.
    void dispose();
    void free() { dispose(); }

    BitmapPtr clone() const;

  private:
    QImage image_;
    bool transparent_ = true;
};

}  // namespace platform
