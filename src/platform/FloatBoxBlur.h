#pragma once

#include <QImage>
#include <cmath>

// The layer blur filter's box passes on premultiplied ARGB32 pixels, in
// floats: `passes` times a box wx pixels wide along the rows, then one wy
// high down the columns, a fractional width giving the box's two end pixels
// a partial weight; pixels beyond the edges count as transparent.
//
// The passes run row band by row band, each pass a few rows behind the one
// before it, so that only a few rows of floats per pass exist at a time and
// stay in the cache; every float is computed by the same operations in the
// same order as whole-image passes would, so the pixels are the same.
namespace platform::floatblur {

// Box of width w (≥ 1) as a whole core of 2r + 1 samples plus one sample of
// weight f at each end: out[i] = (Σ_{|k|≤r} x[i+k] + f·(x[i−r−1] + x[i+r+1])) / w.
struct Box {
    int r;
    float f, inv;
    explicit Box(double w)
        : r(static_cast<int>(std::floor((w - 1) / 2))),
          f(static_cast<float>((w - 1) / 2 - std::floor((w - 1) / 2))),
          inv(static_cast<float>(1.0 / w)) {}
};

// Pixel coordinates are the image's own. Widths of 1 or less leave that
// direction as it is.
void blur(QImage& image, double wx, double wy, int passes);

}  // namespace platform::floatblur
