#pragma once

#include <QtGui/qrgb.h>

#include <cstdint>

// Qt's premultiply and un-premultiply of one colour channel, bit for bit
// (qPremultiply, qUnpremultiply), written without branches or calls so that
// loops over whole rows vectorise. The bitmap primitives must give exactly
// the pixels that the per-pixel Qt calls give.
namespace platform::premultiplied {

// Un-premultiplied channel c of a pixel of alpha a. Alpha 0xFF is returned
// as it is because Qt's reciprocal table is not exact there; alpha 0 reads 0
// through the table's zero entry. The mask repeats qRgba's truncation for a
// channel that exceeds its alpha (no valid premultiplied pixel has one).
inline uint32_t unpremultiply(uint32_t c, uint32_t a) {
    const uint32_t v = ((c * qt_inv_premul_factor[a] + 0x8000u) >> 16) & 0xFFu;
    return a == 0xFFu ? c : v;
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
