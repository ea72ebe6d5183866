#pragma once

#include <QPointF>
#include <QRect>
#include <QTransform>
#include <algorithm>
#include <cstdint>

namespace platform::raster {

// Engine-internal view of premultiplied 0xAARRGGBB pixels (the layout of
// QImage::Format_ARGB32_Premultiplied), rows `stride` pixels apart. Plain
// pointers so that several threads can draw into disjoint rows of one image.
struct PixelRows {
    uint32_t* bits;
    qsizetype stride;
    int width, height;
};
struct TexelRows {
    const uint32_t* bits;
    qsizetype stride;
    int width, height;
};

// One triangle of a textured mesh, set up once and then filled row range by
// row range (source-over), much faster than a textured QPainter path for the
// many small triangles of a mesh.
//
// `corners` are in target pixels; `targetToTexture` maps target pixels to
// texture pixels. A pixel belongs to the triangle when its centre lies inside
// (left edges inclusive, right exclusive, top inclusive, bottom exclusive), so
// triangles sharing an edge cover each pixel exactly once. With `smooth` the
// texture is sampled bilinearly between texel centres, weights in 1/256
// steps; otherwise the texel under the sample is taken. Reads beyond the
// texture's edge repeat the edge texels.
class TexturedTriangle {
  public:
    TexturedTriangle(const QPointF corners[3], const QTransform& targetToTexture, bool smooth);

    // Zero area: draws nothing.
    bool isEmpty() const { return empty_; }
    // Target rows whose pixel centres the triangle may cover: [firstRow, endRow).
    int firstRow() const { return firstRow_; }
    int endRow() const { return endRow_; }

    // Fills the triangle's pixels inside `clip` (target pixels) with
    // `texture`, scaled by `opacity` 0..256.
    void fill(const PixelRows& target, const QRect& clip, const TexelRows& texture,
              int opacity) const;

    // The run of pixels [xBegin, xEnd) of target row y (in [firstRow, endRow))
    // inside the triangle and columns [left, right), with the texture position
    // of its first pixel in 16.16 texture pixels; stepU/stepV advance it one
    // pixel along x. False when the run is empty.
    struct RowSpan {
        int xBegin, xEnd;
        int64_t u, v;
    };
    bool rowSpan(int y, int left, int right, RowSpan& span) const {
        const double yc = y + 0.5;
        const double xLong = x0_ + longSlope_ * (yc - y0_);
        const double xShort =
            yc < y1_ ? x0_ + topSlope_ * (yc - y0_) : x1_ + bottomSlope_ * (yc - y1_);
        const double xl = longEdgeLeft_ ? xLong : xShort, xr = longEdgeLeft_ ? xShort : xLong;
        const int rowBegin = firstCentreAtOrRight(xl);
        span.xBegin = std::max(rowBegin, left);
        span.xEnd = std::min(firstCentreAtOrRight(xr), right);
        if (span.xBegin >= span.xEnd) return false;
        // The position is taken at the triangle's own first pixel of the row
        // (sampled at its centre) and stepped from there, so that a pixel
        // reads the same texture position however the target is cut into
        // clip rectangles.
        const double cx = rowBegin + 0.5;
        const int64_t skipped = span.xBegin - rowBegin;
        span.u = toFixed(m11_ * cx + m21_ * yc + dx_) + stepU_ * skipped;
        span.v = toFixed(m12_ * cx + m22_ * yc + dy_) + stepV_ * skipped;
        return true;
    }
    // Whether every sample position of the triangle's pixels lies at least
    // `margin` inside [0, maxU] × [0, maxV] (texture pixels): they all lie in
    // the corners' image.
    bool samplesWithin(double maxU, double maxV, double margin) const {
        const double xs[3] = {x0_, x1_, x2_}, ys[3] = {y0_, y1_, y2_};
        for (int k = 0; k < 3; ++k) {
            const double u = m11_ * xs[k] + m21_ * ys[k] + dx_;
            const double v = m12_ * xs[k] + m22_ * ys[k] + dy_;
            if (!(u >= margin && u <= maxU - margin && v >= margin && v <= maxV - margin))
                return false;
        }
        return true;
    }
    int64_t stepU() const { return stepU_; }
    int64_t stepV() const { return stepV_; }
    bool smooth() const { return smooth_; }

  private:
    static int firstCentreAtOrRight(double x) {  // ceil(x - 0.5), held to ±1e9
        const double c = std::clamp(x - 0.5, -1e9, 1e9);
        const int i = static_cast<int>(c);
        return i + (c > i ? 1 : 0);
    }
    static int64_t toFixed(double v) {  // 16.16, rounded half away from zero
        return static_cast<int64_t>(v * 65536.0 + (v >= 0 ? 0.5 : -0.5));
    }

    // Corners sorted by y (then x): every edge is taken top to bottom, the
    // same way by both triangles that share it.
    double x0_, y0_, x1_, y1_, x2_, y2_;
    double longSlope_, topSlope_, bottomSlope_;  // dx/dy of the edges 0-2, 0-1, 1-2
    bool longEdgeLeft_;
    // Target pixel → texture position, texel centres at integers when smooth.
    double m11_, m12_, m21_, m22_, dx_, dy_;
    int64_t stepU_, stepV_;  // 16.16 texture step per target pixel along x
    bool smooth_;
    bool empty_;
    int firstRow_, endRow_;
};

// Which kernels fillTexturedTriangles draws smooth triangles with: the
// fastest this CPU runs (AVX2 rows where present, TriangleBatchRows.h) or the
// portable spans of TexturedTriangle::fill. Both give the same pixels; tests
// switch between them to compare. Set it while nothing is drawing.
enum class SpanKernels { Fastest, Portable };
void setSpanKernels(SpanKernels kernels);
SpanKernels spanKernels();

}  // namespace platform::raster
