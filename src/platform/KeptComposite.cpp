#include "platform/KeptComposite.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

#include "platform/RectClusters.h"
#include "platform/ScaledBilinear.h"

namespace platform {

namespace {

constexpr int kTile = KeptComposite::kTileSize;

int floorDiv(int v, int d) {
    return v >= 0 ? v / d : -((-v + d - 1) / d);
}

// A painter ready to copy whole pixels, whatever the surface's drawing left set.
struct PlainCopy {
    QPainter& p;
    explicit PlainCopy(QPainter& painter) : p(painter) {
        p.save();
        p.resetTransform();
        p.setOpacity(1);
        p.setRenderHint(QPainter::SmoothPixmapTransform, false);
    }
    ~PlainCopy() { p.restore(); }
};

// Qt hands the fill of a large image to its thread pool, which on one core
// only adds thread switches; a plain fill is as fast as memory allows.
void fillWith(QImage& image, uint32_t pixel) {
    for (int y = 0; y < image.height(); ++y) {
        auto* row = reinterpret_cast<uint32_t*>(image.scanLine(y));
        std::fill(row, row + image.width(), pixel);
    }
}

}  // namespace

bool KeptComposite::sameLinearPart(const Matrix& a, const Matrix& b) {
    return a.a == b.a && a.b == b.b && a.c == b.c && a.d == b.d;
}

bool KeptComposite::wholeShift(const Matrix& from, const Matrix& to, QPoint& shift) {
    if (!sameLinearPart(from, to)) return false;
    const double dx = to.tx - from.tx, dy = to.ty - from.ty;
    const double rx = std::round(dx), ry = std::round(dy);
    if (std::abs(dx - rx) > 1e-9 || std::abs(dy - ry) > 1e-9) return false;
    if (std::abs(rx) > 1e8 || std::abs(ry) > 1e8) return false;
    shift = QPoint(static_cast<int>(rx), static_cast<int>(ry));
    return true;
}

QRect KeptComposite::cellRect(const Cell& c) {
    return QRect(c.second * kTile, c.first * kTile, kTile, kTile);
}

KeptComposite::Placement KeptComposite::place(const Matrix& toDevice, uint64_t serial) {
    if (placedSerial_ != 0 && serial == placedSerial_) return placement_;
    placedSerial_ = serial;
    placement_ =
        !lastSeen_ || sameLinearPart(*lastSeen_, toDevice) ? Placement::Alike : Placement::Rescaled;
    lastSeen_ = toDevice;
    return placement_;
}

void KeptComposite::dropTiles() {
    tiles_.clear();
}

void KeptComposite::drawTiles(QPainter& painter, QPoint surfaceOrigin, const QRect& clip,
                              const QRect& reach, const Matrix& toDevice, uint64_t revision,
                              const Frame& frame, const DrawChildren& draw,
                              long long budgetPixels) {
    QPoint shift;
    if (!gridLaid_ || frame.quality != tilesQuality_ || frame.background != tilesBackground_ ||
        !wholeShift(grid_, toDevice, shift)) {
        // Another scale, turn, sub-pixel place or quality: a new grid.
        dropTiles();
        grid_ = toDevice;
        gridLaid_ = true;
        tilesQuality_ = frame.quality;
        tilesBackground_ = frame.background;
        shift = QPoint();
    } else if (revision != stamp_) {
        // The frame's changes cover everything that changed since the frame
        // before only if the tiles were current then and the node stayed put.
        if (frame.changes && frame.serial == stampSerial_ + 1 && shift == lastShift_)
            mend(*frame.changes, shift, toDevice, frame.background, draw);
        else
            dropTiles();
    }
    stamp_ = revision;
    stampSerial_ = frame.serial;
    lastShift_ = shift;

    const QRect need = clip & reach;
    if (need.isEmpty()) return;
    const QRect needGrid = need.translated(-shift);
    makeMissing(needGrid, shift, toDevice, frame.background, draw);

    PlainCopy copy(painter);
    const int r0 = floorDiv(needGrid.top(), kTile), r1 = floorDiv(needGrid.bottom(), kTile);
    const int c0 = floorDiv(needGrid.left(), kTile), c1 = floorDiv(needGrid.right(), kTile);
    for (int r = r0; r <= r1; ++r) {
        for (int c = c0; c <= c1; ++c) {
            const auto it = tiles_.find({r, c});
            if (it == tiles_.end()) continue;  // nothing drawn there
            const QRect cell = cellRect(it->first);
            const QRect part = cell & needGrid;
            // An opaque tile covers whatever lies beneath: a plain copy.
            painter.setCompositionMode(it->second.opaque ? QPainter::CompositionMode_Source
                                                         : QPainter::CompositionMode_SourceOver);
            painter.drawImage(part.topLeft() + shift - surfaceOrigin, it->second.image,
                              part.translated(-cell.topLeft()));
        }
    }
    keepWithin(needGrid, budgetPixels);
}

void KeptComposite::makeMissing(const QRect& needGrid, QPoint shift, const Matrix& toDevice,
                                uint32_t background, const DrawChildren& draw) {
    // Runs of missing cells row by row, runs of equal columns in consecutive
    // rows joined: a pan uncovers a strip, drawn at once.
    struct Block {
        int r0, r1, c0, c1;
    };
    std::vector<Block> blocks;
    const int r0 = floorDiv(needGrid.top(), kTile), r1 = floorDiv(needGrid.bottom(), kTile);
    const int c0 = floorDiv(needGrid.left(), kTile), c1 = floorDiv(needGrid.right(), kTile);
    for (int r = r0; r <= r1; ++r) {
        int c = c0;
        while (c <= c1) {
            if (tiles_.count({r, c})) {
                ++c;
                continue;
            }
            const int start = c;
            while (c <= c1 && !tiles_.count({r, c})) ++c;
            auto joined = std::find_if(blocks.begin(), blocks.end(), [&](const Block& b) {
                return b.r1 == r - 1 && b.c0 == start && b.c1 == c - 1;
            });
            if (joined != blocks.end())
                joined->r1 = r;
            else
                blocks.push_back({r, r, start, c - 1});
        }
    }
    for (const Block& b : blocks) {
        const QRect area(b.c0 * kTile, b.r0 * kTile, (b.c1 - b.c0 + 1) * kTile,
                         (b.r1 - b.r0 + 1) * kTile);
        QImage drawn(area.size(), QImage::Format_ARGB32_Premultiplied);
        fillWith(drawn, background);
        draw(drawn, area.topLeft() + shift, toDevice);
        for (int r = b.r0; r <= b.r1; ++r) {
            for (int c = b.c0; c <= b.c1; ++c) {
                const QRect cell = cellRect({r, c});
                Tile t;
                t.image = drawn.copy(cell.translated(-area.topLeft()));
                // Drawn on an opaque background, a tile covers what lies beneath.
                t.opaque = qAlpha(background) == 0xFF;
                tiles_[{r, c}] = std::move(t);
            }
        }
    }
}

void KeptComposite::mend(const std::vector<QRect>& changes, QPoint shift, const Matrix& toDevice,
                         uint32_t background, const DrawChildren& draw) {
    if (tiles_.empty()) return;
    std::vector<QRect> inGrid;
    inGrid.reserve(changes.size());
    for (const QRect& c : changes)
        if (!c.isEmpty()) inGrid.push_back(c.translated(-shift));
    for (const QRect& area : clusterRects(inGrid, 16, 64 * 64)) {
        // Only the kept tiles need it: the area they hold, drawn once.
        std::vector<std::map<Cell, Tile>::iterator> hit;
        QRect held;
        const int r0 = floorDiv(area.top(), kTile), r1 = floorDiv(area.bottom(), kTile);
        const int c0 = floorDiv(area.left(), kTile), c1 = floorDiv(area.right(), kTile);
        for (int r = r0; r <= r1; ++r)
            for (int c = c0; c <= c1; ++c)
                if (auto it = tiles_.find({r, c}); it != tiles_.end()) {
                    hit.push_back(it);
                    held |= cellRect(it->first) & area;
                }
        if (hit.empty()) continue;
        QImage drawn(held.size(), QImage::Format_ARGB32_Premultiplied);
        fillWith(drawn, background);
        draw(drawn, held.topLeft() + shift, toDevice);
        for (auto it : hit) {
            const QRect cell = cellRect(it->first);
            const QRect part = cell & held;
            if (part.isEmpty()) continue;
            Tile& t = it->second;
            {
                QPainter tp(&t.image);
                tp.setCompositionMode(QPainter::CompositionMode_Source);
                tp.drawImage(part.topLeft() - cell.topLeft(), drawn,
                             part.translated(-held.topLeft()));
            }
        }
    }
}

void KeptComposite::keepWithin(const QRect& needGrid, long long budgetPixels) {
    const long long tilePixels = static_cast<long long>(kTile) * kTile;
    const auto most = static_cast<std::size_t>(std::max(1LL, budgetPixels / tilePixels));
    if (tiles_.size() <= most) return;
    const QPointF centre = QRectF(needGrid).center();
    std::vector<std::pair<double, Cell>> far;
    for (const auto& [cell, tile] : tiles_) {
        const QRect r = cellRect(cell);
        if (r.intersects(needGrid)) continue;  // shown now
        const QPointF d = QRectF(r).center() - centre;
        far.push_back({d.x() * d.x() + d.y() * d.y(), cell});
    }
    std::sort(far.begin(), far.end(), [](auto& a, auto& b) { return a.first > b.first; });
    for (const auto& [distance, cell] : far) {
        if (tiles_.size() <= most) break;
        tiles_.erase(cell);
    }
}

void KeptComposite::drawStandIn(QPainter& painter, QPoint surfaceOrigin, const QRect& clip,
                                const QRect& reach, const Matrix& toDevice, uint64_t revision,
                                const Frame& frame, const DrawChildren& draw,
                                long long budgetPixels) {
    if (reach.isEmpty() || !toDevice.isInvertible()) return;
    const bool current = !standIn_.isNull() && standInStamp_ == revision &&
                         standInQuality_ == frame.quality && standInBackground_ == frame.background;
    if (!current) {
        // One pixel per unit of the node's space (a photo's pixel), less
        // when that would be larger than the budget; on the background, with
        // two pixels of it all round, so that sampling beyond the edge
        // repeats the background.
        const QRectF local = toDevice.inverted().mapRect(QRectF(reach));
        const double area = local.width() * local.height();
        double scale = 1;
        if (area > static_cast<double>(budgetPixels))
            scale = std::sqrt(static_cast<double>(budgetPixels) / area);
        constexpr int kBorder = 2;
        // Whole units of the node's space on whole pixels: a photo at its
        // own size lands on the stand-in's pixels unresampled.
        const double left = std::floor(local.left() * scale), top = std::floor(local.top() * scale);
        const int w = static_cast<int>(std::ceil(local.right() * scale - left)) + 2 * kBorder;
        const int h = static_cast<int>(std::ceil(local.bottom() * scale - top)) + 2 * kBorder;
        standInFromLocal_ = Matrix::scaling(scale, scale)
                                .concat(Matrix::translation(kBorder - left, kBorder - top));
        standIn_ = QImage(w, h, QImage::Format_ARGB32_Premultiplied);
        standIn_.fill(frame.background);
        draw(standIn_, QPoint(0, 0), standInFromLocal_);
        standInStamp_ = revision;
        standInQuality_ = frame.quality;
        standInBackground_ = frame.background;
    }
    // Stand-in pixels → surface pixels.
    const Matrix toSurface = standInFromLocal_.inverted().concat(toDevice).concat(
        Matrix::translation(-surfaceOrigin.x(), -surfaceOrigin.y()));
    auto* target = dynamic_cast<QImage*>(painter.device());
    const QRect area =
        (clip & reach).translated(-surfaceOrigin) & (target ? target->rect() : QRect());
    if (area.isEmpty()) return;
    // Scaled, not turned: resampled straight into the surface, where the
    // node is the lowest thing and the stand-in opaque.
    if (toSurface.b == 0 && toSurface.c == 0 && qAlpha(frame.background) == 255 &&
        resampleScaled(standIn_, *target, area, toSurface.a, toSurface.d, toSurface.tx,
                       toSurface.ty))
        return;
    painter.save();
    painter.resetTransform();
    painter.setOpacity(1);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.setClipRect(area, Qt::IntersectClip);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter.setTransform(toSurface.toQTransform());
    painter.drawImage(QPointF(0, 0), standIn_);
    painter.restore();
}

}  // namespace platform
