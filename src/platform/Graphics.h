#pragma once

#include <QPainterPath>
#include <QPointF>
#include <QRectF>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/Matrix.h"

class QPainter;

namespace platform {

class BitmapData;
using BitmapPtr = std::shared_ptr<BitmapData>;

// The vector drawing of one node, recorded as a list of commands and drawn by
// the engine whenever the node is rendered. Every coordinate and length is in
// the node's own space.
//
// A fill is open from beginFill/beginBitmapFill to endFill (or the next
// begin…Fill or clear). Contours drawn while a fill is open are filled with
// the even-odd rule: a contour inside another cuts a hole. Lines drawn under a
// line style are stroked on top of the fill. Everything is anti-aliased,
// except drawTriangles (see there).
class Graphics {
  public:
    Graphics();
    ~Graphics();
    Graphics(const Graphics&) = delete;
    Graphics& operator=(const Graphics&) = delete;

    // Drops every recorded command, the line style and any open fill.
    void clear();

    // Stroke with `thickness` node units (scales with the node), colour 0xRRGGBB.
    // A thickness of 0 is a hairline.
    void lineStyle(double thickness, uint32_t rgb, double alpha = 1.0);
    // A stroke one device pixel wide at any scale.
    void hairlineStyle(uint32_t rgb, double alpha = 1.0);
    // No stroke from here on.
    void clearLineStyle();
    void lineStyle() { clearLineStyle(); }

    void beginFill(uint32_t rgb, double alpha = 1.0);
    // Fills with `bitmap`, whose pixel (u, v) lands at matrix.map(u, v) in node
    // space; `repeat` tiles it beyond its edges (otherwise nothing is drawn
    // there), `smooth` samples bilinearly.
    void beginBitmapFill(BitmapPtr bitmap, const Matrix& matrix = {}, bool repeat = true,
                         bool smooth = false);
    void endFill();

    void moveTo(double x, double y);
    void lineTo(double x, double y);
    // Quadratic Bézier from the pen through control (cx, cy) to (x, y).
    void curveTo(double cx, double cy, double x, double y);
    void drawCircle(double x, double y, double radius);
    void drawRect(double x, double y, double width, double height);
    // A closed polygon through the points.
    void drawPolygon(const std::vector<QPointF>& points);

    // Fast path for meshes: triangle k has corners vertices[indices[3k..3k+2]]
    // (node space) and is filled with `bitmap` under the affine map taking the
    // matching uv points (bitmap pixels) onto them. `indices` empty means the
    // vertices taken in threes. Drawn without edge anti-aliasing so that
    // neighbouring triangles meet without seams; `smooth` samples bilinearly.
    // A triangle whose uv corners are collinear (no affine map, see
    // affineFromTriangles) is skipped. Independent of any open fill or line
    // style.
    void drawTriangles(BitmapPtr bitmap, const std::vector<QPointF>& vertices,
                       const std::vector<int>& indices, const std::vector<QPointF>& uv,
                       bool smooth = true);

    // --- used by the engine ---
    bool isEmpty() const;
    // Bounds of everything drawn, strokes included, in node space.
    QRectF bounds() const;
    // Whether the node-space point lies on drawn content: inside a fill
    // (whatever its alpha, 0 included), on a stroke or in a triangle.
    // `pixelSize` is the length of one device pixel in node units (hairlines).
    bool hitTest(QPointF p, double pixelSize = 1.0) const;
    // Draws the recorded commands; the painter's transform maps node space to
    // the target. With `coverageOnly` every fill and stroke is opaque black
    // (for masks). `smoothAll` forces bilinear sampling (captures with smoothing).
    void paint(QPainter& painter, bool coverageOnly = false, bool smoothAll = false) const;
    // Number of separately painted items (fills, strokes, triangle batches).
    int itemCount() const;
    // Whether any item is a triangle batch (drawn by the engine's own
    // rasteriser, which blends source-over only).
    bool hasTriangles() const;
    // The finished items as they stand, to compare a later drawing with
    // (settleAgainst). Cheap: the paths are shared, not copied.
    struct Recorded;
    std::shared_ptr<const Recorded> recorded() const;
    // Whether this drawing is `before` with some points moved: the same
    // items in the same order, with the same styles and the same path
    // structure, solid fills and strokes only. If so, points that moved by
    // at most `snap` (node units) take back their place in `before`, so that
    // what was drawn there stays exactly as it was, and `changedAreas`
    // (node space) receives rectangles covering every pixel the change can
    // touch: each run of moved segments, where it lay and where it lies,
    // widened by the stroke's reach; runs are cut where they grow beyond
    // `chunk` node units. Equal drawings give true and no areas.
    bool settleAgainst(const Recorded& before, double snap, double chunk,
                       std::vector<QRectF>& changedAreas);
    // Takes over `from`'s drawing, leaving `from` empty.
    void takeDrawing(Graphics& from);
    // Bumped on every change, so that the owner can tell when to redraw.
    uint64_t revision() const { return revision_; }
    void setChangeCallback(std::function<void()> cb) { onChange_ = std::move(cb); }

  private:
    struct Impl;
    bool comparable() const;
    void changed();
    std::unique_ptr<Impl> d_;
    uint64_t revision_ = 0;
    std::function<void()> onChange_;
};

}  // namespace platform
