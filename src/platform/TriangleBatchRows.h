#pragma once

#include <cstdint>
#include <vector>

#include "platform/TriangleRaster.h"

namespace platform::raster {

// Engine-internal: draws smooth triangles of a batch a band of rows at a
// time. The texture positions of the band's pixels are first collected from
// the spans of every triangle crossing it, then each row is sampled and
// blended in one pass.
// A mesh's triangles are small, its spans a few pixels long, and one pass
// along a row costs far less than setting up each short span on its own.
//
// Where a triangle covers a pixel already collected, that pixel's row is
// drawn before its positions are taken, so that a pixel still takes the
// triangles in order, later over earlier: the pixels are those of
// TexturedTriangle::fill triangle by triangle.
class RowCollector {
  public:
    // Whether the collector can draw smooth triangles with `texture` on this
    // CPU with the span kernels selected (else TexturedTriangle::fill does).
    static bool suits(const TexelRows& texture);

    // The most columns one collector draws. Each thread's position buffers
    // are this wide, whatever the target, so that they take the same memory
    // from the first frame on; wider bands are drawn in several collectors.
    static constexpr int kMaxColumns = 1024;

    // Draws into columns [left, right) of `target` (target pixels, inside
    // it, at most kMaxColumns of them), `texture` scaled by `opacity`
    // 0..256, collecting up to `maxRows` rows (32 at most) at a time.
    RowCollector(const PixelRows& target, int left, int right, const TexelRows& texture,
                 int opacity, int maxRows);
    ~RowCollector();
    RowCollector(const RowCollector&) = delete;
    RowCollector& operator=(const RowCollector&) = delete;

    // Rows [rowBegin, rowEnd) of the smooth triangles `triangles[order[k]]`,
    // k in [0, count), in that order.
    void drawRows(int rowBegin, int rowEnd, const TexturedTriangle* triangles, const int* order,
                  int count);

  private:
    PixelRows target_;
    TexelRows texture_;
    int left_, right_;
    int opacity_;
    int maxRows_;
    // The collected positions (16.16 texture pixels) of up to maxRows_ rows,
    // pitch_ apart, columns from left_ with room for two whole groups of eight
    // past right_; and each row's collected columns [lo_, hi_).
    // The positions are the thread's own buffers, kept from one collector
    // to the next (ownU_, ownV_ only where a collector already holds them).
    qsizetype pitch_;
    int32_t* u_;
    int32_t* v_;
    bool holdsThreadBuffers_ = false;
    std::vector<int32_t> ownU_, ownV_;
    std::vector<int> lo_, hi_;
};

}  // namespace platform::raster
