#include "platform/Renderer.h"

#include <QPainter>
#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/BitmapData.h"
#include "platform/Node.h"
#include "platform/PixelEffects.h"
#include "platform/RectUnion.h"

namespace platform {

namespace {

// A surface being drawn into: an image, its painter, and where its pixel
// (0, 0) lies in device space (the space of the final target).
struct Surface {
    QImage* image;
    QPainter* painter;
    QPoint origin;
};

struct Options {
    Matrix stageToDevice;  // places masks, which are taken in stage space
    bool smoothAll = false;
    bool antialias = true;
    // Whether the layers drawn may be kept for the next frame, replacing
    // what is kept. Captures draw the same nodes at other scales in between
    // the display's frames (a magnifier does on every move) and must not
    // take the display's kept layers away.
    bool keepsLayers = true;
    // The display's frame, for nodes that keep their children's drawing
    // (nullptr: they draw them directly, as a capture or a whole frame does).
    const KeptComposite::Frame* frame = nullptr;
    // Set when a kept node drew its stand-in: the display draws again once
    // the scale settles.
    bool* drewStandIn = nullptr;
    long long keptBudgetPixels = 0;
    // Drawing a kept composite: subtrees kept apart are left for after.
    bool skipsKeptApart = false;
};

void setupPainter(QPainter& p, const Options& o) {
    p.setRenderHint(QPainter::Antialiasing, o.antialias);
    p.setRenderHint(QPainter::SmoothPixmapTransform, o.smoothAll);
}

QTransform toSurface(const Matrix& nodeToDevice, const Surface& s) {
    return nodeToDevice.concat(Matrix::translation(-s.origin.x(), -s.origin.y())).toQTransform();
}

// Bounds (device space) of what the subtree draws, before filters.
void deviceBounds(const Node& n, const Matrix& toDevice, RectUnion& acc) {
    if (n.contentItemCount() > 0) acc.add(toDevice.mapRect(n.contentBounds()));
    for (const NodePtr& c : n.children()) {
        if (!c->visible() || c->isMask()) continue;
        deviceBounds(*c, c->matrix().concat(toDevice), acc);
    }
}

bool drawsNothing(const Node& n) {
    return !n.visible() || n.isMask() || n.alpha() <= 0;
}

void renderNode(const Node& n, const Matrix& toDevice, const Surface& s, const QRect& clip,
                const Options& o);
void renderKeptApart(const Node& n, const Matrix& toDevice, const Surface& s, const QRect& clip,
                     const Options& o);

// Whether the node's own content can reach into `clip` (device space). A
// content lying wholly outside is not painted at all: its paths need not be
// stroked and flattened only for the painter to clip every pixel away. The
// margin covers what strokes and edges spread beyond their paths' bounds
// (a hairline's half pixel, anti-aliasing).
bool contentMayReach(const Node& n, const Matrix& toDevice, const QRect& clip) {
    constexpr double kEdgeSpread = 2;
    const QRectF r = toDevice.mapRect(n.contentBounds())
                         .adjusted(-kEdgeSpread, -kEdgeSpread, kEdgeSpread, kEdgeSpread);
    return r.intersects(QRectF(clip));
}

void renderContentAndChildren(const Node& n, const Matrix& toDevice, const Surface& s,
                              const QRect& clip, const Options& o) {
    if (n.contentItemCount() > 0 && contentMayReach(n, toDevice, clip)) {
        s.painter->setTransform(toSurface(toDevice, s));
        n.paintContent(*s.painter, false, o.smoothAll);
    }
    for (const NodePtr& c : n.children()) renderNode(*c, c->matrix().concat(toDevice), s, clip, o);
}

// The mask's shape (coverage) over `rect` (device space), as an alpha image.
QImage renderMask(const Node& mask, const QRect& rect, const Options& o) {
    QImage cov(rect.size(), QImage::Format_Alpha8);
    cov.fill(0);
    QPainter p(&cov);
    setupPainter(p, o);
    const Surface s{&cov, &p, rect.topLeft()};
    // Only the shape counts: the mask's own visibility and opacity play no part.
    std::vector<std::pair<const Node*, Matrix>> stack{
        {&mask, mask.globalMatrix().concat(o.stageToDevice)}};
    while (!stack.empty()) {
        auto [node, m] = stack.back();
        stack.pop_back();
        if (node->contentItemCount() > 0) {
            p.setTransform(toSurface(m, s));
            node->paintContent(p, true, false);
        }
        // Children in reverse onto the stack so they paint in order (order does
        // not matter for coverage, but keeps it predictable).
        const auto& kids = node->children();
        for (auto it = kids.rbegin(); it != kids.rend(); ++it)
            if ((*it)->visible() && !(*it)->isMask())
                stack.push_back({it->get(), (*it)->matrix().concat(m)});
    }
    return cov;
}

// A leaf of one painted item multiplies straight onto the surface: multiply
// is linear in the source, so weighing the blend by the item's edge coverage
// and opacity as it is drawn gives what a layer would, to rounding, without
// the layer's image and second pass.
bool multipliesDirectly(const Node& n) {
    return n.blendMode() == BlendMode::Multiply && !n.mask() && n.filters().empty() &&
           n.colorTransform().isIdentity() && n.numChildren() == 0 && n.contentItemCount() == 1 &&
           !n.graphics().hasTriangles();
}

bool needsLayer(const Node& n) {
    if (n.mask()) return true;
    if (n.blendMode() == BlendMode::Multiply) return !multipliesDirectly(n);
    if (n.blendMode() == BlendMode::Custom && n.blendProgram()) return true;
    if (!n.colorTransform().isIdentity() || !n.filters().empty()) return true;
    // Group opacity: a single painted item can take the opacity directly.
    if (n.alpha() < 1 && (n.numChildren() > 0 || n.contentItemCount() > 1)) return true;
    return false;
}

void compositeCustom(const Node& n, const QImage& layer, const QRect& layerRect, const QRect& out,
                     const Surface& s) {
    const BlendRowFunction& program = n.blendProgram().rows;
    const float opacity = static_cast<float>(n.alpha());
    std::vector<uint32_t> src(static_cast<size_t>(out.width()));
    // The painter draws straight into the image's memory; rows read here
    // see everything painted beneath so far.
    for (int y = out.top(); y <= out.bottom(); ++y) {
        auto* dst = reinterpret_cast<uint32_t*>(s.image->scanLine(y - s.origin.y())) +
                    (out.left() - s.origin.x());
        const auto* lrow =
            reinterpret_cast<const uint32_t*>(layer.constScanLine(y - layerRect.top())) +
            (out.left() - layerRect.left());
        const uint32_t* source = lrow;
        if (opacity < 1) {
            const uint32_t k = static_cast<uint32_t>(std::lround(opacity * 256));
            for (int i = 0; i < out.width(); ++i) {
                const uint32_t px = lrow[i];
                const uint32_t rb = (((px & 0x00FF00FFu) * k) >> 8) & 0x00FF00FFu;
                const uint32_t ag = (((px >> 8) & 0x00FF00FFu) * k) & 0xFF00FF00u;
                src[static_cast<size_t>(i)] = rb | ag;
            }
            source = src.data();
        }
        program(dst, source, dst, out.width());
    }
}

void renderLayered(const Node& n, const Matrix& toDevice, const Surface& s, const QRect& clip,
                   const Options& o) {
    RectUnion drawn;
    deviceBounds(n, toDevice, drawn);
    if (!drawn.any()) return;
    const QRectF content = drawn.rect();
    const double sx = toDevice.scaleXLength(), sy = toDevice.scaleYLength();
    int margin = 0;
    for (const Filter& f : n.filters()) margin += effects::filterMargin(f, sx, sy);

    // What we must show: the content as the filters spread it, inside the clip
    // and the mask. What we must render: that, plus what the filters pull in.
    QRect out = coveringPixels(content).adjusted(-margin, -margin, margin, margin) & clip;
    QRect maskBounds;
    if (n.mask()) {
        RectUnion maskDrawn;
        deviceBounds(*n.mask(), n.mask()->globalMatrix().concat(o.stageToDevice), maskDrawn);
        if (!maskDrawn.any()) return;
        maskBounds = coveringPixels(maskDrawn.rect());
        out &= maskBounds;
    }
    if (out.isEmpty()) return;
    QRect layerRect = margin > 0
                          ? out.adjusted(-margin, -margin, margin, margin) &
                                coveringPixels(content).adjusted(-margin, -margin, margin, margin)
                          : out;

    // Without filters the layer can be kept: a pan shifts it, a drag of the
    // node over its still mask shifts it, and a redraw of part of it beneath
    // or above takes what it needs.
    LayerImageCache& cache = n.layerCache();
    LayerImageCache::Key key;
    QImage layer;
    bool kept = false;  // the layer's pixels are the cache's: mask a copy
    if (margin == 0) {
        key = {n.subtreeRevision(), toDevice, o.antialias, o.smoothAll};
        QRect keptRect;
        if (const QImage* keptImage = cache.find(key, out, keptRect)) {
            layer = *keptImage;  // shares the pixels
            layerRect = keptRect;
            kept = true;
        }
    }
    if (layer.isNull()) {
        // Kept only when the whole visible layer is being drawn anyway (a
        // full frame, a pan step) and the previous frame placed it alike; it
        // then takes an eighth of the surface more on every side, for the
        // pan or the drag to come. Not cut to the mask: the node may move
        // over it.
        const QRect surface(s.origin, s.image->size());
        QRect visible = coveringPixels(content) & surface;
        if (n.mask()) visible &= maskBounds;
        const bool keepIt = margin == 0 && o.keepsLayers && clip.contains(visible) &&
                            cache.placedAlikeBefore(toDevice);
        if (keepIt) {
            const int grow = std::max(surface.width(), surface.height()) / 8;
            layerRect = coveringPixels(content) & surface.adjusted(-grow, -grow, grow, grow);
        }
        layer = QImage(layerRect.size(), QImage::Format_ARGB32_Premultiplied);
        layer.fill(Qt::transparent);
        {
            QPainter lp(&layer);
            setupPainter(lp, o);
            const Surface ls{&layer, &lp, layerRect.topLeft()};
            // A node kept on the display's background cannot be kept on a layer.
            Options inLayer = o;
            inLayer.frame = nullptr;
            inLayer.skipsKeptApart = false;
            renderContentAndChildren(n, toDevice, ls, layerRect, inLayer);
        }
        for (const Filter& f : n.filters()) effects::applyFilter(layer, f, sx, sy);
        effects::applyColorTransform(layer, n.colorTransform());
        kept = keepIt;
        if (keepIt)
            cache.keep(layer, layerRect, key);
        else if (margin == 0 && o.keepsLayers && clip.contains(visible))
            cache.drop();
    }

    // The part shown (`out`) with the mask's coverage taken out of it: in
    // place, or in a copy of that part where the pixels are kept.
    QRect shownRect = layerRect;
    if (n.mask()) {
        const Node& mask = *n.mask();
        const Matrix maskToDevice = mask.globalMatrix().concat(o.stageToDevice);
        const QImage& cov =
            n.maskCoverage().over(out, maskToDevice, mask.subtreeRevision(), o.antialias,
                                  [&] { return renderMask(mask, out, o); });
        if (kept) {
            layer = layer.copy(out.translated(-layerRect.topLeft()));
            shownRect = out;
        }
        QPainter mp(&layer);
        mp.setCompositionMode(QPainter::CompositionMode_DestinationIn);
        mp.drawImage(out.topLeft() - shownRect.topLeft(), cov);
    }

    QPainter& p = *s.painter;
    const QRect srcRect = out.translated(-shownRect.topLeft());
    const QPoint dstPos = out.topLeft() - s.origin;
    if (n.blendMode() == BlendMode::Custom && n.blendProgram()) {
        compositeCustom(n, layer, shownRect, out, s);
        return;
    }
    p.save();
    p.resetTransform();
    // At whole pixels, unsmoothed: Qt's direct blend (see ResampledImage).
    p.setRenderHint(QPainter::SmoothPixmapTransform, false);
    p.setOpacity(n.alpha());
    p.setCompositionMode(n.blendMode() == BlendMode::Multiply
                             ? QPainter::CompositionMode_Multiply
                             : QPainter::CompositionMode_SourceOver);
    p.drawImage(dstPos, layer, srcRect);
    p.restore();
}

// The device rectangle the subtree's drawing can reach: its content's
// bounds spread by its own and its ancestors' filters (`margin`) and the
// anti-aliased edges.
QRect reachOf(const Node& n, const Matrix& toDevice, int margin) {
    if (drawsNothing(n)) return {};
    constexpr int kEdge = 2;
    const double sx = toDevice.scaleXLength(), sy = toDevice.scaleYLength();
    for (const Filter& f : n.filters()) margin += effects::filterMargin(f, sx, sy);
    QRect r;
    if (n.contentItemCount() > 0)
        r = coveringPixels(toDevice.mapRect(n.contentBounds()))
                .adjusted(-margin - kEdge, -margin - kEdge, margin + kEdge, margin + kEdge);
    for (const NodePtr& c : n.children()) r |= reachOf(*c, c->matrix().concat(toDevice), margin);
    return r;
}

// A node that keeps its children's drawing (Node::setKeepsComposite): its
// own content drawn as usual, its children from the tiles, or from the
// stand-in while the scale changes frame by frame.
void renderKept(const Node& n, const Matrix& toDevice, const Surface& s, const QRect& clip,
                const Options& o) {
    if (n.contentItemCount() > 0 && contentMayReach(n, toDevice, clip)) {
        s.painter->setTransform(toSurface(toDevice, s));
        n.paintContent(*s.painter, false, o.smoothAll);
    }
    Options apart = o;
    apart.frame = nullptr;
    QRect reach;
    for (const NodePtr& c : n.children()) reach |= reachOf(*c, c->matrix().concat(toDevice), 0);
    if (reach.isEmpty() || !toDevice.isInvertible()) {
        renderKeptApart(n, toDevice, s, clip, apart);
        return;
    }
    KeptComposite& kept = *n.keptComposite();
    const Matrix deviceToLocal = toDevice.inverted();
    auto draw = [&](QImage& into, QPoint origin, const Matrix& localToSpace) {
        Options inner = o;
        inner.frame = nullptr;  // a kept node inside draws directly
        inner.drewStandIn = nullptr;
        inner.skipsKeptApart = true;
        // Masks are placed from the stage: stage → device → local → this space.
        inner.stageToDevice = o.stageToDevice.concat(deviceToLocal).concat(localToSpace);
        // At another scale (the stand-in) the layers kept for the display stay.
        inner.keepsLayers = o.keepsLayers && localToSpace == toDevice;
        QPainter p(&into);
        setupPainter(p, inner);
        const Surface is{&into, &p, origin};
        const QRect area(origin, into.size());
        for (const NodePtr& c : n.children())
            renderNode(*c, c->matrix().concat(localToSpace), is, area, inner);
    };
    KeptComposite::Frame frame = *o.frame;
    frame.quality = (o.smoothAll ? 2 : 0) | (o.antialias ? 1 : 0);
    if (kept.place(toDevice, frame.serial) == KeptComposite::Placement::Rescaled) {
        kept.drawStandIn(*s.painter, s.origin, clip, reach, toDevice, n.childrenRevision(), frame,
                         draw, o.keptBudgetPixels);
        if (o.drewStandIn) *o.drewStandIn = true;
    } else {
        kept.drawTiles(*s.painter, s.origin, clip, reach, toDevice, n.childrenRevision(), frame,
                       draw, o.keptBudgetPixels);
    }
    renderKeptApart(n, toDevice, s, clip, apart);
}

// The subtrees under `n` kept apart from its kept composite, drawn over it:
// those reached through nodes without effects of their own.
void renderKeptApart(const Node& n, const Matrix& toDevice, const Surface& s, const QRect& clip,
                     const Options& o) {
    for (const NodePtr& c : n.children()) {
        if (drawsNothing(*c)) continue;
        const Matrix m = c->matrix().concat(toDevice);
        if (c->keptApart())
            renderNode(*c, m, s, clip, o);
        else if (!c->hasOwnEffects())
            renderKeptApart(*c, m, s, clip, o);
    }
}

void renderNode(const Node& n, const Matrix& toDevice, const Surface& s, const QRect& clip,
                const Options& o) {
    if (drawsNothing(n)) return;
    if (o.skipsKeptApart) {
        if (n.keptApart()) return;
        if (n.hasOwnEffects()) {
            // Inside effects nothing is kept apart.
            Options inside = o;
            inside.skipsKeptApart = false;
            renderNode(n, toDevice, s, clip, inside);
            return;
        }
    }
    if (n.keptComposite() && o.frame && !needsLayer(n)) {
        renderKept(n, toDevice, s, clip, o);
        return;
    }
    if (needsLayer(n)) {
        renderLayered(n, toDevice, s, clip, o);
        return;
    }
    if (multipliesDirectly(n)) {
        s.painter->setCompositionMode(QPainter::CompositionMode_Multiply);
        s.painter->setOpacity(n.alpha());
        renderContentAndChildren(n, toDevice, s, clip, o);
        s.painter->setOpacity(1);
        s.painter->setCompositionMode(QPainter::CompositionMode_SourceOver);
        return;
    }
    if (n.alpha() < 1) {
        // Leaf with one painted item: opacity applies to it directly.
        s.painter->setOpacity(n.alpha());
        renderContentAndChildren(n, toDevice, s, clip, o);
        s.painter->setOpacity(1);
        return;
    }
    renderContentAndChildren(n, toDevice, s, clip, o);
}

}  // namespace

void renderTree(const Node& root, QImage& target, const Matrix& rootToTarget, QRect clip,
                bool smoothAll, bool antialias, const KeptComposite::Frame* frame,
                bool* drewStandIn) {
    clip &= target.rect();
    if (clip.isEmpty() || target.isNull()) return;
    QPainter p(&target);
    Options o{rootToTarget, smoothAll, antialias};
    o.frame = frame;
    o.drewStandIn = drewStandIn;
    // What a kept node may hold: three frames' worth.
    o.keptBudgetPixels = 3LL * target.width() * target.height();
    setupPainter(p, o);
    if (clip != target.rect()) p.setClipRect(clip);
    const Surface s{&target, &p, QPoint(0, 0)};
    renderNode(root, root.matrix().concat(rootToTarget), s, clip, o);
}

BitmapPtr captureNode(const Node& subtree, const Matrix& matrix, std::optional<QRect> clip,
                      bool smooth) {
    QRect rect;
    if (clip) {
        rect = clip->normalized();
    } else {
        RectUnion drawn;
        deviceBounds(subtree, matrix, drawn);
        if (!drawn.any()) return nullptr;
        rect = coveringPixels(drawn.rect());
    }
    if (rect.isEmpty()) return nullptr;
    // Made clear (transparent) by the bitmap itself.
    auto bitmap = std::make_shared<BitmapData>(rect.width(), rect.height(), true, 0x00000000u);
    QImage& img = bitmap->image();
    {
        QPainter p(&img);
        // Masks are taken in stage space: stage → subtree local → capture.
        const Options o{subtree.globalMatrix().inverted().concat(matrix), smooth, true, false};
        setupPainter(p, o);
        const Surface s{&img, &p, rect.topLeft()};
        renderContentAndChildren(subtree, matrix, s, rect, o);
    }
    return bitmap;
}

}  // namespace platform
