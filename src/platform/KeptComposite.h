#pragma once

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QRectF>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <utility>
#include <vector>

#include "platform/Matrix.h"

class QPainter;

namespace platform {

// Engine-internal: what Node::setKeepsComposite keeps of a node's children
// between frames.
//
// Tiles: the children drawn at the display's resolution, on the display's
// background colour (the node is the lowest thing drawn where it lies), in squares of a
// grid fixed to the node (device pixels as the node lay when the grid was
// laid). While the node moves by whole device pixels (a pan), a frame copies
// tiles instead of drawing the photo, the mesh and every make-up layer again;
// a pan past the kept tiles draws only the strip of tiles it uncovers. A
// change inside the children (a dot dragged, a colour) is drawn again into
// the tiles only where the display repaints: the frame's changed rectangles
// are exactly the area whose pixels can differ.
//
// Stand-in: while the node's scale changes from frame to frame (a pinch),
// tiles made at one scale would be dropped at the next; the children are
// drawn once at the node's own resolution (a photo's pixels) and that image
// is drawn transformed, until the display draws the frame again at the
// settled scale.
class KeptComposite {
  public:
    // The side of a tile, device pixels: a pan past the kept tiles draws a
    // strip this wide.
    static constexpr int kTileSize = 128;

    // Draws the children into `into` (transparent on the call), whose pixel
    // (0, 0) lies at `origin` of the space that `localToSpace` maps the
    // node's local space into.
    using DrawChildren =
        std::function<void(QImage& into, QPoint origin, const Matrix& localToSpace)>;

    // What the display knows of the frame being drawn.
    struct Frame {
        uint64_t serial = 0;  // the display's frame number, one more each frame
        // The device rectangles changed since the previous frame, or nullptr
        // when unknown (then a change inside the children drops the tiles).
        const std::vector<QRect>* changes = nullptr;
        int quality = 0;  // what is kept is drawn again for another quality
        // The display's own colour beneath everything (premultiplied): tiles
        // are drawn onto it, as the node is drawn onto the cleared frame, so
        // that a tile's pixels are the frame's, rounding included.
        uint32_t background = 0xFF000000u;
    };

    enum class Placement {
        Alike,     // the same scale and turn as the previous frame (or first seen)
        Rescaled,  // another scale or turn than the previous frame
    };
    // How the node lies in frame `serial` (node local → device) compared
    // with the previous frame it was drawn in. Every call of one frame gets
    // the answer of the first.
    Placement place(const Matrix& toDevice, uint64_t serial);

    // Draws the children over `clip` (device pixels) onto `painter`, whose
    // surface pixel (0, 0) lies at device `surfaceOrigin`, from the tiles,
    // making and mending the tiles it needs. `reach`: the device rectangle
    // the children's drawing can cover; `revision`: the node's
    // childrenRevision(). At most `budgetPixels` of tiles are kept, the
    // farthest from the clip dropped first.
    void drawTiles(QPainter& painter, QPoint surfaceOrigin, const QRect& clip, const QRect& reach,
                   const Matrix& toDevice, uint64_t revision, const Frame& frame,
                   const DrawChildren& draw, long long budgetPixels);

    // Draws the stand-in over `clip` ∩ `reach` (device pixels), placed by
    // `toDevice` (node local → device), making it first when the children
    // changed since it was made. At most `budgetPixels` large.
    void drawStandIn(QPainter& painter, QPoint surfaceOrigin, const QRect& clip, const QRect& reach,
                     const Matrix& toDevice, uint64_t revision, const Frame& frame,
                     const DrawChildren& draw, long long budgetPixels);

    // For tests and benchmarks: how many tiles are kept.
    int tileCount() const { return static_cast<int>(tiles_.size()); }

  private:
    struct Tile {
        QImage image;
        bool opaque = false;
    };
    using Cell = std::pair<int, int>;  // (row, column) of the grid

    static bool sameLinearPart(const Matrix& a, const Matrix& b);
    static bool wholeShift(const Matrix& from, const Matrix& to, QPoint& shift);
    static QRect cellRect(const Cell& c);  // grid pixels

    void dropTiles();
    void mend(const std::vector<QRect>& changes, QPoint shift, const Matrix& toDevice,
              uint32_t background, const DrawChildren& draw);
    void makeMissing(const QRect& needGrid, QPoint shift, const Matrix& toDevice,
                     uint32_t background, const DrawChildren& draw);
    void keepWithin(const QRect& needGrid, long long budgetPixels);

    // Tiles.
    std::map<Cell, Tile> tiles_;
    Matrix grid_;  // node local → device when the grid was laid
    bool gridLaid_ = false;
    QPoint lastShift_;
    uint64_t stamp_ = 0;        // the children's revision the tiles show
    uint64_t stampSerial_ = 0;  // the last frame the tiles were current in
    int tilesQuality_ = 0;
    uint32_t tilesBackground_ = 0;

    // Placement.
    std::optional<Matrix> lastSeen_;
    uint64_t placedSerial_ = 0;
    Placement placement_ = Placement::Alike;

    // Stand-in.
    QImage standIn_;
    Matrix standInFromLocal_;  // node local → stand-in pixels
    uint64_t standInStamp_ = 0;
    int standInQuality_ = 0;
    uint32_t standInBackground_ = 0;
};

}  // namespace platform
