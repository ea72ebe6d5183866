#include "platform/IntegerBoxBlur.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/PixelThreads.h"
#include "platform/RowAddresses.h"
#include "platform/RowBands.h"
#include "platform/VectorClones.h"

namespace platform::boxblur {

namespace {

// The number of samples that the box divides by at position i of a line.
int boxDivisor(Edge edge, int i, int count, int before, int after) {
    if (edge == Edge::Transparent) return before + after + 1;
    return std::min(count - 1, i + after) - std::max(0, i - before) + 1;
}

// The multiplier that divides a channel sum by `count`, rounding to nearest:
// (sum · m + 2²³) >> 24. Monotonic in the sum, so a premultiplied colour
// never exceeds its alpha afterwards, and exact for a sum of equal values
// (opaque stays 0xFF). For count ≤ 65793 and sum ≤ 255 · count the product
// fits 32 bits, which lets the loops multiply in 32-bit vector lanes.
uint32_t divisorMultiplier(int count) {
    return static_cast<uint32_t>(((uint64_t(1) << 24) + count / 2) / count);
}
uint8_t divide(uint32_t sum, uint32_t multiplier) {
    return static_cast<uint8_t>((sum * multiplier + (1u << 23)) >> 24);
}

// Boxes up to this many samples are summed sample by sample, all channels of
// a row side by side, which vectorises and needs 16-bit sums only; wider ones
// (far wider than the liner blur) slide a running sum along the row.
constexpr int kDirectSumWidth = 32;

// out[i] = the box sums of in (channels interleaved, 4 per pixel) divided,
// and sums[i] the sums themselves, where `padded` holds the row with
// `before` zero pixels ahead of it and `after` behind.
VANELLE_VECTOR_CLONES
void directRow(const uint8_t* __restrict padded, uint8_t* __restrict out, uint16_t* __restrict sums,
               int channels, int samples, uint32_t multiplier) {
    std::memset(sums, 0, sizeof(uint16_t) * static_cast<size_t>(channels));
    for (int k = 0; k < samples; ++k) {
        const uint8_t* __restrict in = padded + 4 * k;
        for (int i = 0; i < channels; ++i) sums[i] = static_cast<uint16_t>(sums[i] + in[i]);
    }
    for (int i = 0; i < channels; ++i) out[i] = divide(sums[i], multiplier);
}

void slidingRow(const uint8_t* padded, uint8_t* out, int n, int samples, uint32_t multiplier) {
    uint32_t sum[4] = {};
    for (int k = 0; k < samples; ++k)
        for (int c = 0; c < 4; ++c) sum[c] += padded[4 * k + c];
    for (int i = 0; i < n; ++i) {
        for (int c = 0; c < 4; ++c) {
            out[4 * i + c] = divide(sum[c], multiplier);
            sum[c] += padded[4 * (i + samples) + c] - uint32_t(padded[4 * i + c]);
        }
    }
}

// One pass along rows [first, end).
void horizontal(const RowAddresses& image, int first, int end, int before, int after, Edge edge) {
    const int w = image.width(), samples = before + after + 1;
    const uint32_t whole = divisorMultiplier(samples);
    // One zero pixel more behind, for the sliding sum's last step.
    std::vector<uint8_t> padded(4 * static_cast<size_t>(w + samples), 0);
    std::vector<uint16_t> sums(4 * static_cast<size_t>(w));
    for (int y = first; y < end; ++y) {
        uint8_t* px = image.bytes(y);
        std::memcpy(padded.data() + 4 * before, px, 4 * static_cast<size_t>(w));
        if (samples <= kDirectSumWidth)
            directRow(padded.data(), px, sums.data(), 4 * w, samples, whole);
        else
            slidingRow(padded.data(), px, w, samples, whole);
        if (edge == Edge::Transparent) continue;
        // Near the ends an opaque bitmap's box holds fewer pixels: the same
        // sums (the zeros add nothing), divided by fewer. The direct sums
        // are kept; the running ones are summed again here.
        const bool kept = samples <= kDirectSumWidth;
        const auto redivide = [&](int i) {
            const uint32_t m = divisorMultiplier(boxDivisor(edge, i, w, before, after));
            for (int c = 0; c < 4; ++c) {
                uint32_t sum = 0;
                if (kept)
                    sum = sums[4 * static_cast<size_t>(i) + c];
                else
                    for (int k = 0; k < samples; ++k) sum += padded[4 * (i + k) + c];
                px[4 * i + c] = divide(sum, m);
            }
        };
        const int headEnd = std::min(before, w);
        for (int i = 0; i < headEnd; ++i) redivide(i);
        for (int i = std::max(headEnd, w - after); i < w; ++i) redivide(i);
    }
}

VANELLE_VECTOR_CLONES
void divideRow(const uint32_t* __restrict sums, uint8_t* __restrict out, int channels,
               uint32_t multiplier) {
    for (int i = 0; i < channels; ++i) out[i] = divide(sums[i], multiplier);
}

VANELLE_VECTOR_CLONES
void slideSums(uint32_t* __restrict sums, const uint8_t* __restrict entering,
               const uint8_t* __restrict leaving, int channels) {
    for (int i = 0; i < channels; ++i) sums[i] += entering[i] - uint32_t(leaving[i]);
}

VANELLE_VECTOR_CLONES
void addRow(uint32_t* __restrict sums, const uint8_t* __restrict row, int channels) {
    for (int i = 0; i < channels; ++i) sums[i] += row[i];
}

// One pass down columns [left, left + columns): a running sum per channel
// of every column, slid down the rows so that the pass reads the image in
// memory order and its loops run along the rows. Rows are written in place;
// the originals that the sums must still drop are kept in a ring of
// before + 1 rows.
void vertical(const RowAddresses& image, int left, int columns, int before, int after, Edge edge) {
    const int h = image.height(), channels = 4 * columns;
    const auto row = [&](int y) { return image.bytes(y) + 4 * static_cast<size_t>(left); };
    std::vector<uint32_t> sums(static_cast<size_t>(channels), 0);
    std::vector<uint8_t> ring(static_cast<size_t>(channels) * (before + 1));
    const std::vector<uint8_t> zeros(static_cast<size_t>(channels), 0);
    const auto kept = [&](int y) {
        return ring.data() + static_cast<size_t>(y % (before + 1)) * channels;
    };
    for (int y = 0; y <= after && y < h; ++y) addRow(sums.data(), row(y), channels);
    for (int y = 0; y < h; ++y) {
        uint8_t* px = row(y);
        std::memcpy(kept(y), px, static_cast<size_t>(channels));
        divideRow(sums.data(), px, channels,
                  divisorMultiplier(boxDivisor(edge, y, h, before, after)));
        const int entering = y + after + 1, leaving = y - before;
        slideSums(sums.data(), entering < h ? row(entering) : zeros.data(),
                  leaving >= 0 ? kept(leaving) : zeros.data(), channels);
    }
}

// The three passes' boxes: an even box cannot be centred, so its extra
// pixel alternates sides.
template <typename Pass>
void threePasses(int width, Pass pass) {
    const int small = (width - 1) / 2, large = width / 2;
    pass(small, large);
    pass(large, small);
    pass(small, large);
}

// Three passes cost some 5 ns a pixel, so a quarter of the usual band pays
// for handing it to another thread: a liner template (280 × 200) takes
// several threads.
constexpr int kBlurPixelsPerBand = kPixelsPerBand / 4;

// Columns per strip of the vertical passes: one strip per thread, as wide as
// it can be (a narrow strip reads each row in short pieces, which costs more
// than the sums), of whole cache lines (16 pixels) so that two threads never
// write one line, and no strip smaller than a band's pixels.
int stripColumns(int width, int height, int threads) {
    constexpr int kLine = 16;
    const int fewest = std::max(kLine, kBlurPixelsPerBand / std::max(height, 1));
    const int perThread = (width + threads - 1) / std::max(threads, 1);
    return std::min(width, (std::max(fewest, perThread) + kLine - 1) / kLine * kLine);
}

}  // namespace

// Each row, or each strip of columns, takes its three passes on one thread:
// the sums are exact, so how the image is split changes no pixel.
void threeHorizontal(QImage& image, int width, Edge edge) {
    if (width < 2 || image.isNull()) return;
    const RowAddresses rows(image);
    const int bandRows = std::max(1, kBlurPixelsPerBand / std::max(rows.width(), 1));
    forEachRowBand(rows.height(), bandRows, [&](int first, int end) {
        threePasses(width, [&](int before, int after) {
            horizontal(rows, first, end, before, after, edge);
        });
    });
}

void threeVertical(QImage& image, int width, Edge edge) {
    if (width < 2 || image.isNull()) return;
    const RowAddresses rows(image);
    const int w = rows.width(), threads = pixelThreads();
    const int strip = stripColumns(w, rows.height(), threads);
    const int strips = (w + strip - 1) / strip;
    forEachTask(strips, threads, [&](int k) {
        const int left = k * strip, columns = std::min(strip, w - left);
        threePasses(width, [&](int before, int after) {
            vertical(rows, left, columns, before, after, edge);
        });
    });
}

}  // namespace platform::boxblur
