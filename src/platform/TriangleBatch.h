#pragma once

#include <QRect>
#include <memory>
#include <vector>

#include "platform/TriangleRaster.h"

namespace platform::raster {

// Engine-internal: fills `triangles` in order, each later one drawn over the
// earlier ones, within `clip` (target pixels) with `texture` scaled by
// `opacity` 0..256.
//
// The target is cut into bands of rows and each band draws every triangle
// touching it, in order, restricted to its rows: a band's rows stay in cache
// while its triangles are drawn, and bands write disjoint pixels, so up to
// `threads` threads (the calling one and helpers from the global QThreadPool)
// draw bands at once. The pixels are the same for any number of threads.
void fillTexturedTriangles(const PixelRows& target, const QRect& clip,
                           std::vector<TexturedTriangle> triangles, const TexelRows& texture,
                           int opacity, int threads);

// The same in two steps, so that the helper threads wake while the caller
// still sets its triangles up: waking a pool thread takes some 100 µs, about
// as long as setting up a mesh of 1800 triangles.
class TriangleBatch {
  public:
    // Wakes helpers for drawing about `pixels` target pixels of `triangles`
    // triangles with up to `threads` threads, the calling one included.
    TriangleBatch(int threads, qsizetype pixels, size_t triangles);
    // Sends the helpers away if fill was never called.
    ~TriangleBatch();
    TriangleBatch(const TriangleBatch&) = delete;
    TriangleBatch& operator=(const TriangleBatch&) = delete;

    // fillTexturedTriangles' work, once per batch; returns when all is drawn.
    void fill(const PixelRows& target, const QRect& clip, std::vector<TexturedTriangle> triangles,
              const TexelRows& texture, int opacity);

  private:
    std::shared_ptr<struct BandedFill> job_;
};

}  // namespace platform::raster
