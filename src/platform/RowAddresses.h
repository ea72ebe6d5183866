#pragma once

#include <QImage>
#include <cstddef>
#include <cstdint>

namespace platform {

// A premultiplied ARGB32 image's row addresses from one look at the image:
// QImage::scanLine() and bits() detach on every call, which writes the
// image's shared header (from many threads at once, a write they fight over)
// and costs as much as a short row's work. Take them before the pixel
// threads start.
class RowAddresses {
  public:
    explicit RowAddresses(QImage& image)
        : bits_(image.bits()),
          stride_(static_cast<std::size_t>(image.bytesPerLine())),
          width_(image.width()),
          height_(image.height()) {}
    uint32_t* operator()(int y) const { return reinterpret_cast<uint32_t*>(bytes(y)); }
    uint8_t* bytes(int y) const { return bits_ + static_cast<std::size_t>(y) * stride_; }
    int width() const { return width_; }
    int height() const { return height_; }

  private:
    uchar* bits_;
    std::size_t stride_;
    int width_, height_;
};

// The same for reading: constBits() does not detach, but one look still
// spares a call per row.
class ConstRowAddresses {
  public:
    explicit ConstRowAddresses(const QImage& image)
        : bits_(image.constBits()), stride_(static_cast<std::size_t>(image.bytesPerLine())) {}
    const uint32_t* operator()(int y) const {
        return reinterpret_cast<const uint32_t*>(bits_ + static_cast<std::size_t>(y) * stride_);
    }

  private:
    const uchar* bits_;
    std::size_t stride_;
};

}  // namespace platform
