#include "utilities/locate/SkinPixels.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/PixelThreads.h"
#include "platform/VectorClones.h"

namespace skin {

namespace {

// Mean chroma of skin and the inverse covariance of the skin model.
constexpr double kMeanCb = 106.1308;
constexpr double kMeanCr = 156.4379;
constexpr double kInvCovCbCb = 0.1429;
constexpr double kInvCovCbCr = 0.0856;
constexpr double kInvCovCrCr = 0.1484;
// A pixel whose likelihood exceeds this is skin.
constexpr double kSkinThreshold = 0.001;

// Between the two passes of the mask: decided again in double precision.
constexpr uint8_t kUndecided = 2;

// The chroma as the model was fitted: red one higher and green one lower
// than the pixel's, green wrapping round as an unsigned 32-bit value (so a
// pixel without green is never skin).
bool isSkinPixel(QRgb p) {
    const double red = qRed(p) + 1.0;
    const double green = static_cast<uint32_t>(qGreen(p) - 1u);
    const double blue = qBlue(p);
    const double cb = -0.1687 * red - 0.3313 * green + 0.5 * blue + 128;
    const double cr = 0.5 * red - 0.4187 * green - 0.0813 * blue + 128;
    return isSkinChroma(cb, cr);
}

// −2 ln(threshold): the distance below which the likelihood exceeds it.
const double kBound = -2 * std::log(kSkinThreshold);

// A first decision for a row of pixels in single precision, all pixels side
// by side: skin or not where the float distance is clearly on one side of
// the bound, undecided within kFloatMargin of it (its rounding error is some
// 1e-3 at most near the bound, multiplies and adds fused or not), to be
// decided by isSkinPixel.
constexpr float kFloatMargin = 0.05f;

// `opaque` is ANDed with every pixel's word.
VANELLE_VECTOR_CLONES
int classifyRow(const QRgb* __restrict line, uint8_t* __restrict out, int n, float bound,
                uint32_t& opaque) {
    const float lowBound = bound - kFloatMargin, highBound = bound + kFloatMargin;
    int undecided = 0;
    uint32_t all = opaque;
    for (int x = 0; x < n; ++x) {
        const uint32_t p = line[x];
        all &= p;
        const uint32_t g8 = (p >> 8) & 0xFFu;
        const float red = static_cast<float>(((p >> 16) & 0xFFu) + 1u);
        const float green = static_cast<float>(static_cast<int>(g8) - 1);
        const float blue = static_cast<float>(p & 0xFFu);
        const float dCb = -0.1687f * red - 0.3313f * green + 0.5f * blue + (128.f - float(kMeanCb));
        const float dCr = 0.5f * red - 0.4187f * green - 0.0813f * blue + (128.f - float(kMeanCr));
        const float d = float(kInvCovCbCb) * dCb * dCb + float(2 * kInvCovCbCr) * dCr * dCb +
                        float(kInvCovCrCr) * dCr * dCr;
        const uint8_t decided = d < lowBound ? kSkin : kNotSkin;
        const uint8_t code = (d >= lowBound && d <= highBound) ? kUndecided : decided;
        // No green: the wrapped value puts it far from skin.
        out[x] = g8 == 0 ? kNotSkin : code;
        undecided += code == kUndecided && g8 != 0;
    }
    opaque = all;
    return undecided;
}

// The skin cells of a row of n and the sum of their 1-based columns.
VANELLE_VECTOR_CLONES
void rowTotals(const uint8_t* __restrict cells, int n, int32_t& count, int32_t& columns) {
    int32_t inRow = 0, sum = 0;
    for (int c = 1; c <= n; ++c) {
        const int32_t isSkin = cells[c - 1] == kSkin;
        inRow += isSkin;
        sum += isSkin * c;
    }
    count = inRow;
    columns = sum;
}

}  // namespace

double distance(double cb, double cr) {
    const double dCb = cb - kMeanCb;
    const double dCr = cr - kMeanCr;
    return kInvCovCbCb * dCb * dCb + (kInvCovCbCr + kInvCovCbCr) * dCr * dCb +
           kInvCovCrCr * dCr * dCr;
}

// Far from the bound the comparison of the distance decides at once; near it
// the likelihood itself is computed, so that its rounding decides as it
// always has. This spares an exponential for nearly every pixel.
bool isSkinChroma(double cb, double cr) {
    constexpr double margin = 1e-6;
    const double d = distance(cb, cr);
    if (d < kBound - margin) return true;
    if (d > kBound + margin) return false;
    return std::exp(-0.5 * d) > kSkinThreshold;
}

namespace {

// Rows of a band classified at a time: a few microseconds of work.
constexpr int kBandRows = 16;

// Classifies rows [first, end) (0-based) of `pixels` into `grid`, adding up
// their skin; returns the AND of their pixels' words.
uint32_t classifyRows(const QImage& pixels, CellGrid& grid, int first, int end, Totals& totals) {
    const int w = grid.numCol();
    uint32_t opaque = 0xFF000000u;
    for (int y = first; y < end; ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(pixels.constScanLine(y));
        uint8_t* out = grid.row(y + 1);
        if (classifyRow(line, out, w, static_cast<float>(kBound), opaque) != 0) {
            for (int x = 0; x < w; ++x)
                if (out[x] == kUndecided) out[x] = isSkinPixel(line[x]) ? kSkin : kNotSkin;
        }
        int32_t count = 0, columns = 0;
        rowTotals(out, w, count, columns);
        totals.count += count;
        totals.rowSum += int64_t{count} * (y + 1);
        totals.colSum += columns;
    }
    return opaque;
}

// Every row of `pixels` classified, in bands on the pixel threads.
Totals classifyAll(const QImage& pixels, CellGrid& grid, bool& opaque) {
    const int h = grid.numRow();
    const int bands = (h + kBandRows - 1) / kBandRows;
    std::vector<Totals> bandTotals(static_cast<size_t>(bands));
    std::vector<uint32_t> bandWords(static_cast<size_t>(bands));
    platform::forEachTask(bands, platform::pixelThreads(), [&](int b) {
        // Added up here and stored once: the bands' totals share cache lines.
        Totals totals;
        const int first = b * kBandRows;
        bandWords[size_t(b)] =
            classifyRows(pixels, grid, first, std::min(h, first + kBandRows), totals);
        bandTotals[size_t(b)] = totals;
    });
    Totals totals;
    uint32_t words = 0xFF000000u;
    for (int b = 0; b < bands; ++b) {
        totals.count += bandTotals[size_t(b)].count;
        totals.rowSum += bandTotals[size_t(b)].rowSum;
        totals.colSum += bandTotals[size_t(b)].colSum;
        words &= bandWords[size_t(b)];
    }
    opaque = (words & 0xFF000000u) == 0xFF000000u;
    return totals;
}

}  // namespace

CellGrid mask(const QImage& photo, Totals* totals) {
    // The model reads un-premultiplied words: the photo's own when it holds
    // those, or when it is premultiplied but opaque (as it turns out once
    // classified); a converted copy otherwise.
    const QImage::Format f = photo.format();
    const bool premultiplied = f == QImage::Format_ARGB32_Premultiplied;
    const bool asIs = f == QImage::Format_ARGB32 || f == QImage::Format_RGB32 || premultiplied;
    QImage pixels = asIs ? photo : photo.convertToFormat(QImage::Format_ARGB32);
    CellGrid grid(pixels.height(), pixels.width(), CellGrid::Unfilled{});  // each cell classified
    bool opaque = true;
    Totals all = classifyAll(pixels, grid, opaque);
    if (premultiplied && !opaque) {
        pixels = photo.convertToFormat(QImage::Format_ARGB32);
        all = classifyAll(pixels, grid, opaque);
    }
    if (totals) *totals = all;
    return grid;
}

Totals totalsOf(const CellGrid& grid) {
    Totals totals;
    for (int r = 1; r <= grid.numRow(); ++r) {
        int32_t count = 0, columns = 0;
        rowTotals(grid.row(r), grid.numCol(), count, columns);
        totals.count += count;
        totals.rowSum += int64_t{count} * r;
        totals.colSum += columns;
    }
    return totals;
}

}  // namespace skin
