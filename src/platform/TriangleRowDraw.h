#pragma once

// Engine-internal (TriangleBatchRows): the rows of a band whose texture
// positions have been collected, sampled bilinearly and blended source-over
// eight or sixteen pixels at a time, the arithmetic of TexturedTriangle::fill
// to the bit.

#include <QtGlobal>
#include <climits>
#include <cstdint>

#include "platform/TriangleRaster.h"
#include "platform/VectorIsa.h"

#if defined(__GNUC__) && !defined(__clang__) && defined(__x86_64__)
// GCC 12's AVX-512 intrinsics start some results from _mm512_undefined_*
// on purpose and then report them as maybe uninitialised where inlined.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#include <immintrin.h>
#pragma GCC diagnostic pop
#define VANELLE_ROWS_AVX2 1
#endif

namespace platform::raster::rowdraw {

// A collected position no triangle gave: far outside any span kernel's
// range (|position| < 2^30).
constexpr int32_t kNone = INT32_MIN;

// The positions collected for the rows of one band, and where they go.
struct Band {
    PixelRows target;
    TexelRows tex;
    int left, right;  // target columns
    uint32_t opacity;
    int top;  // target row of the band's first row
    // Row y's positions, columns from `left`, start at (y - top) · pitch.
    int32_t* u;
    int32_t* v;
    qsizetype pitch;
    // Row y's collected columns lie in [lo[y - top], hi[y - top]); the others hold kNone.
    int* lo;
    int* hi;
    // Samples and blends the collected pixels of row y and clears them
    // (drawRow or drawRowAvx512).
    void (*draw)(const Band& b, int y);
};

#ifdef VANELLE_ROWS_AVX2
// Samples and blends the collected pixels of row y (target pixels), and
// clears them.
template <bool FullOpacity>
VANELLE_TARGET_AVX2 void drawRow(const Band& b, int y);
template <bool FullOpacity>
VANELLE_TARGET_AVX512 void drawRowAvx512(const Band& b, int y);
#endif

}  // namespace platform::raster::rowdraw
