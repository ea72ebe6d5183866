#pragma once

#include <cstdint>
#include <functional>

namespace platform {

enum class BlendMode { Normal, Multiply, Custom };

// A per-pixel blend: given the backdrop (everything drawn beneath the node:
// the photo and lower layers) and the node's own pixels with their alpha, it
// writes the pixels to show.
//
// The engine calls it once per row of the node's device rectangle, clipped to
// what is visible. All three rows hold `count` premultiplied 0xAARRGGBB
// pixels (QImage::Format_ARGB32_Premultiplied); `out` is the backdrop row
// itself (write in place; it is also `backdrop`). `source` already carries the
// node's opacity and mask. Pixels where `source` is fully transparent are
// passed too: the program decides what they show (usually the backdrop).
using BlendRowFunction =
    std::function<void(const uint32_t* backdrop, const uint32_t* source, uint32_t* out, int count)>;

// Per-pixel form: backdrop and source in, pixel to show out (all premultiplied).
using BlendPixelFunction = std::function<uint32_t(uint32_t backdrop, uint32_t source)>;

struct BlendProgram {
    BlendRowFunction rows;

    static BlendProgram fromRows(BlendRowFunction f) { return {std::move(f)}; }
    // Wraps a per-pixel function; fully transparent source pixels skip it and
    // keep the backdrop.
    static BlendProgram fromPixels(BlendPixelFunction f);
    explicit operator bool() const { return static_cast<bool>(rows); }
};

}  // namespace platform
