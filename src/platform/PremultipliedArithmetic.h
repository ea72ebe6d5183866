#pragma once

#include <cstdint>

// Qt's premultiply and un-premultiply of one colour channel, bit for bit
// (qPremultiply, qUnpremultiply), written without branches or calls so that
// loops over whole rows vectorise. The bitmap primitives must give exactly
// the pixels that the per-pixel Qt calls give.
namespace platform::premultiplied {

// Qt's reciprocal of alpha a, floor(0xFF00FF / a) (qt_inv_premul_factor[a];
// 0 for a = 0), computed rather than looked up: a table lookup per pixel
// needs a gather, which costs twice what a division in vector lanes does.
// The float quotient, rounded, lies between the floor and the floor + 1, as
// the floor is a float (below 2^24) and rounding is monotonic; one step
// corrects it.
inline uint32_t inverseAlpha(uint32_t a) {
    constexpr uint32_t kNumerator = 0xFF00FFu;
    const uint32_t divisor = a | (a == 0);  // no division by 0
    const auto q = static_cast<uint32_t>(float(kNumerator) / float(divisor));
    const uint32_t floor = q * divisor > kNumerator ? q - 1 : q;
    return a == 0 ? 0 : floor;
}

// Un-premultiplied channel c of a pixel of alpha a whose inverseAlpha() is
// `inverse`, as qUnpremultiply gives it. Alpha 0xFF is returned as it is
// because Qt's reciprocal is not exact there; alpha 0 reads 0 through the
// reciprocal 0. The mask repeats qRgba's truncation for a channel that
// exceeds its alpha (no valid premultiplied pixel has one).
inline uint32_t unpremultiply(uint32_t c, uint32_t a, uint32_t inverse) {
    const uint32_t v = ((c * inverse + 0x8000u) >> 16) & 0xFFu;
    // A mask rather than a conditional, which the compiler would otherwise
    // carry into the address of a table lookup that follows and so no
    // longer gather it.
    const uint32_t opaque = 0u - uint32_t(a == 0xFFu);
    return (c & opaque) | (v & ~opaque);
}
inline uint32_t unpremultiply(uint32_t c, uint32_t a) {
    return unpremultiply(c, a, inverseAlpha(a));
}

// Premultiplied channel c (un-premultiplied, 0..255) at alpha a: c · a / 255
// rounded as qPremultiply rounds it.
inline uint32_t premultiply(uint32_t c, uint32_t a) {
    const uint32_t t = c * a;
    return ((t + (t >> 8) + 0x80u) >> 8) & 0xFFu;
}

inline uint32_t channel(uint32_t argb, int shift) {
    return (argb >> shift) & 0xFFu;
}

}  // namespace platform::premultiplied
