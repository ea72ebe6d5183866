#include "utilities/locate/SkinPixels.h"

#include <cmath>
#include <cstdint>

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

VANELLE_VECTOR_CLONES
int classifyRow(const QRgb* __restrict line, uint8_t* __restrict out, int n, float bound) {
    const float lowBound = bound - kFloatMargin, highBound = bound + kFloatMargin;
    int undecided = 0;
    for (int x = 0; x < n; ++x) {
        const uint32_t p = line[x];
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
    return undecided;
}

// The pixels of a photo as un-premultiplied ARGB32 rows: the photo itself
// when its words already are that (an opaque premultiplied photo is), a
// converted copy otherwise.
QImage unpremultipliedPixels(const QImage& photo) {
    const QImage::Format f = photo.format();
    if (f == QImage::Format_ARGB32 || f == QImage::Format_RGB32) return photo;
    if (f == QImage::Format_ARGB32_Premultiplied) {
        const int w = photo.width(), h = photo.height();
        uint32_t all = 0xFF000000u;
        for (int y = 0; y < h; ++y) {
            const auto* line = reinterpret_cast<const QRgb*>(photo.constScanLine(y));
            for (int x = 0; x < w; ++x) all &= line[x];
        }
        if ((all & 0xFF000000u) == 0xFF000000u) return photo;
    }
    return photo.convertToFormat(QImage::Format_ARGB32);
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

CellGrid mask(const QImage& photo) {
    const QImage pixels = unpremultipliedPixels(photo);
    CellGrid grid(pixels.height(), pixels.width(), kNotSkin);
    const int w = grid.numCol();
    for (int r = 1; r <= grid.numRow(); ++r) {
        const auto* line = reinterpret_cast<const QRgb*>(pixels.constScanLine(r - 1));
        uint8_t* out = grid.row(r);
        if (classifyRow(line, out, w, static_cast<float>(kBound)) == 0) continue;
        for (int x = 0; x < w; ++x)
            if (out[x] == kUndecided) out[x] = isSkinPixel(line[x]) ? kSkin : kNotSkin;
    }
    return grid;
}

}  // namespace skin
