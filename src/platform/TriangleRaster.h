#pragma once

#include <QPointF>
#include <QRect>
#include <QTransform>
#include <algorithm>
#include <cstdint>

#include "platform/Matrix.h"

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
    // The same with the map in plain numbers (QTransform's m11 … dy as a … ty).
    TexturedTriangle(const QPointF corners[3], const Matrix& targetToTexture, bool smooth);
    // An empty triangle: a place for one not drawn.
    TexturedTriangle()
        : g_{}, stepU_(0), stepV_(0), smooth_(false), empty_(true), firstRow_(0), endRow_(0) {}

    // Target rows [first, end) of a triangle set up, or that one may cover.
    struct Rows {
        int first, end;
    };
    // The rows that a triangle whose corners lie between `top` and `bottom`
    // (target pixels) may cover, where those were found by mapping other
    // points than its corners (a box around them), and so may be rounded a
    // little differently: a row more each side. Every row for bounds that
    // are not numbers.
    static Rows rowsAround(double top, double bottom);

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
        const Geometry& g = g_;
        const double yc = y + 0.5;
        const double xLong = g.x0 + g.longSlope * (yc - g.y0);
        const double xShort =
            yc < g.y1 ? g.x0 + g.topSlope * (yc - g.y0) : g.x1 + g.bottomSlope * (yc - g.y1);
        const double xl = g.longEdgeLeft ? xLong : xShort, xr = g.longEdgeLeft ? xShort : xLong;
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
        span.u = toFixed(g.m11 * cx + g.m21 * yc + g.dx) + stepU_ * skipped;
        span.v = toFixed(g.m12 * cx + g.m22 * yc + g.dy) + stepV_ * skipped;
        return true;
    }

    // What rowSpan computes from, for kernels that take several rows at
    // once: they must do the same arithmetic in the same order (every
    // rounding step of it), so that the pixels stay the same.
    struct Geometry {
        // Corners sorted by y (then x): every edge is taken top to bottom,
        // the same way by both triangles that share it. Target pixels.
        double x0, y0, x1, y1, x2, y2;
        double longSlope, topSlope, bottomSlope;  // dx/dy of the edges 0-2, 0-1, 1-2
        bool longEdgeLeft;
        // Target pixel → texture position, texel centres at integers when smooth.
        double m11, m12, m21, m22, dx, dy;
    };
    const Geometry& geometry() const { return g_; }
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

    Geometry g_;
    int64_t stepU_, stepV_;  // 16.16 texture step per target pixel along x
    bool smooth_;
    bool empty_;
    int firstRow_, endRow_;
};

// Which kernels fillTexturedTriangles draws smooth triangles with: the
// fastest this CPU runs (rows of AVX-512 or AVX2 where present,
// TriangleBatchRows.h), the AVX2 rows even where AVX-512 is there, or the
// portable spans of TexturedTriangle::fill. All give the same pixels; tests
// switch between them to compare. Set it while nothing is drawing.
enum class SpanKernels { Fastest, Avx2, Portable };
void setSpanKernels(SpanKernels kernels);
SpanKernels spanKernels();

}  // namespace platform::raster
