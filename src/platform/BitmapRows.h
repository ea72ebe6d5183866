#pragma once

#include <cstdint>

// The per-row loops of BitmapData's pixel primitives, on runs of
// premultiplied 0xAARRGGBB pixels. Each gives exactly the pixels of the
// per-pixel Qt arithmetic it replaces (qUnpremultiply, qPremultiply) and is
// written branch-free so that the compiler vectorises it.
namespace platform::rows {

// d's `toShift` channel takes the value of s's `fromShift` channel, both read
// un-premultiplied (shifts 24, 16, 8, 0 for alpha, red, green, blue).
void copyChannel(const uint32_t* s, uint32_t* d, int n, int fromShift, int toShift);

// d becomes the colour rgb (0x00RRGGBB) at the alpha that s's `fromShift`
// channel has, read un-premultiplied: the pixels of a run filled with rgb at
// alpha 0xFF, then given that channel as alpha by copyChannel, each written
// once and never read.
void colorByChannel(const uint32_t* s, uint32_t* d, int n, int fromShift, uint32_t rgb);

// What threshold() does with a pixel: compare its masked un-premultiplied
// value with `limit`, then write.
struct ThresholdTest {
    uint32_t mask = 0xFFFFFFFFu, limit = 0;
    bool less = false, equal = false, invert = false;  // passes: (<, ==) ^ invert
    uint32_t color = 0;           // premultiplied, written where a pixel passes
    bool copySource = false;      // where it fails: copy the source pixel ...
    bool sourceAsOpaque = false;  // ... un-premultiplied with alpha 0xFF
};
// Returns the number of pixels that passed.
int threshold(const uint32_t* s, uint32_t* d, int n, const ThresholdTest& test);

// Every pixel's colour becomes rgb (0x00RRGGBB), premultiplied by its alpha.
void recolor(uint32_t* px, int n, uint32_t rgb);

// Each un-premultiplied channel c becomes table[c] (one table per channel,
// 256 entries each); alpha goes through `alpha` unless it is null. Pixels
// of alpha 0 are left as they are when `keepClear`.
struct ChannelTables {
    const uint32_t* red;
    const uint32_t* green;
    const uint32_t* blue;
    const uint32_t* alpha = nullptr;
    bool keepClear = false;
};
void mapChannels(uint32_t* px, int n, const ChannelTables& tables);

}  // namespace platform::rows
