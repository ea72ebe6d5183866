#include "platform/Graphics.h"

#include <QPainter>
#include <QPainterPathStroker>
#include <QPen>
#include <QPolygonF>
#include <algorithm>
#include <cmath>
#include <optional>

#include "platform/BitmapData.h"
#include "platform/CoverageFill.h"
#include "platform/PathChange.h"
#include "platform/PixelThreads.h"
#include "platform/RectUnion.h"
#include "platform/ResampledImage.h"
#include "platform/SolidPaint.h"
#include "platform/TriangleBatch.h"

namespace platform {

namespace {

QColor colorOf(uint32_t rgb, double alpha) {
    QColor c(static_cast<QRgb>(rgb | 0xFF000000u));
    c.setAlphaF(static_cast<float>(std::clamp(alpha, 0.0, 1.0)));
    return c;
}

struct LineStyle {
    double thickness = 1;  // node units; 0 = hairline
    QColor color;
    bool hairline() const { return thickness <= 0; }
};

struct FillStyle {
    QColor color;
    BitmapPtr bitmap;  // when set, a bitmap fill
    QTransform matrix;
    bool repeat = true;
    bool smooth = false;
    // A bitmap fill without repeat whose contours cover the whole bitmap:
    // it shows exactly the bitmap, so it may be drawn as an image (a texture
    // clamped at its edges rather than tiled, which Qt samples at about twice
    // the speed; only the outermost half pixel can differ, where the tiled
    // brush blended in the opposite edge).
    bool wholeBitmap = false;
};

struct Triangle {
    QPointF dest[3];
    QPointF src[3];       // bitmap pixels
    QTransform uvToNode;  // maps bitmap pixels onto the node-space triangle
};

enum class ItemKind { Fill, Stroke, Triangles };

struct Item {
    ItemKind kind;
    QPainterPath path;  // fill or stroke geometry (node space)
    FillStyle fill;
    LineStyle line;
    // triangles
    BitmapPtr bitmap;
    bool smooth = true;
    std::vector<Triangle> triangles;
    QRectF bounds;
    // Lazily built outline of a thick stroke, for hit testing.
    mutable std::optional<QPainterPath> strokeOutline;
    // A whole-bitmap fill's resampled copy, made when first drawn.
    mutable std::shared_ptr<ResampledImage> resampled;
};

// The area a stroke covers, in node space: round caps and joins, as penFor
// draws it (a hairline at one node unit).
QPainterPath strokeArea(const QPainterPath& path, const LineStyle& line) {
    QPainterPathStroker stroker;
    stroker.setWidth(line.hairline() ? 1.0 : line.thickness);
    stroker.setCapStyle(Qt::RoundCap);
    stroker.setJoinStyle(Qt::RoundJoin);
    return stroker.createStroke(path);
}

}  // namespace

struct Graphics::Impl {
    std::vector<Item> items;
    std::optional<LineStyle> line;
    std::optional<FillStyle> fill;
    QPainterPath fillPath;
    // Strokes not yet emitted: while a fill is open they wait for it so that
    // they end up on top of it.
    std::vector<Item> pendingStrokes;
    QPainterPath strokePath;
    QPointF pen;
    // The open stroke's area, for as long as the stroke and its style stay.
    mutable QPainterPath openArea, openAreaOf;
    mutable LineStyle openAreaStyle;

    const QPainterPath& openStrokeArea() const {
        if (openAreaOf.isEmpty() || openAreaOf != strokePath ||
            openAreaStyle.thickness != line->thickness) {
            openArea = strokeArea(strokePath, *line);
            openAreaOf = strokePath;
            openAreaStyle = *line;
        }
        return openArea;
    }

    void flushStroke() {
        if (line && !strokePath.isEmpty() && strokePath.elementCount() > 1) {
            Item it{ItemKind::Stroke, strokePath, {}, *line, {}, true, {}, {}, {}, {}};
            const double pad = line->hairline() ? 0.0 : line->thickness / 2;
            it.bounds = strokePath.boundingRect().adjusted(-pad, -pad, pad, pad);
            if (fill)
                pendingStrokes.push_back(std::move(it));
            else
                items.push_back(std::move(it));
        }
        strokePath = QPainterPath();
    }

    void finishFill() {
        if (!fill) return;
        flushStroke();
        if (!fillPath.isEmpty()) {
            QPainterPath path = fillPath;
            path.setFillRule(Qt::OddEvenFill);
            if (fill->bitmap && !fill->repeat && fill->bitmap->width() > 0) {
                // Without repeat nothing lies beyond the bitmap's own rectangle.
                QPainterPath area;
                area.addPolygon(fill->matrix.map(QPolygonF(QRectF(fill->bitmap->image().rect()))));
                area.closeSubpath();
                fill->wholeBitmap = area.subtracted(path).isEmpty();
                path = path.intersected(area);
                path.setFillRule(Qt::OddEvenFill);
            }
            if (!path.isEmpty()) {
                Item it{ItemKind::Fill, path, *fill, {}, {}, true, {}, {}, {}, {}};
                it.bounds = fillPath.boundingRect();
                items.push_back(std::move(it));
            }
        }
        for (Item& s : pendingStrokes) items.push_back(std::move(s));
        pendingStrokes.clear();
        fill.reset();
        fillPath = QPainterPath();
    }

    // Brings both open paths to the pen before a segment is added.
    void prepareSegment() {
        if (fill && (fillPath.elementCount() == 0 || fillPath.currentPosition() != pen))
            fillPath.moveTo(pen);
        if (line && (strokePath.elementCount() == 0 || strokePath.currentPosition() != pen))
            strokePath.moveTo(pen);
    }

    template <typename F>
    void addClosedShape(F&& add) {
        if (fill) add(fillPath);
        if (line) add(strokePath);
    }
};

Graphics::Graphics() : d_(std::make_unique<Impl>()) {}
Graphics::~Graphics() = default;

void Graphics::changed() {
    ++revision_;
    if (onChange_) onChange_();
}

void Graphics::clear() {
    d_ = std::make_unique<Impl>();
    changed();
}

void Graphics::lineStyle(double thickness, uint32_t rgb, double alpha) {
    d_->flushStroke();
    const double t = std::isfinite(thickness) ? std::max(0.0, thickness) : 0.0;
    d_->line = LineStyle{t, colorOf(rgb, alpha)};
}

void Graphics::hairlineStyle(uint32_t rgb, double alpha) {
    lineStyle(0, rgb, alpha);
}

void Graphics::clearLineStyle() {
    d_->flushStroke();
    d_->line.reset();
}

void Graphics::beginFill(uint32_t rgb, double alpha) {
    d_->finishFill();
    d_->flushStroke();
    d_->fill = FillStyle{colorOf(rgb, alpha), nullptr, {}, true, false};
    changed();
}

void Graphics::beginBitmapFill(BitmapPtr bitmap, const Matrix& matrix, bool repeat, bool smooth) {
    d_->finishFill();
    d_->flushStroke();
    if (!bitmap || bitmap->width() <= 0 || bitmap->height() <= 0) {
        // An empty bitmap fills nothing, but the contours still take the pen along.
        d_->fill = FillStyle{QColor(0, 0, 0, 0), nullptr, {}, true, false};
    } else {
        d_->fill = FillStyle{QColor(), std::move(bitmap), matrix.toQTransform(), repeat, smooth};
    }
    changed();
}

void Graphics::endFill() {
    d_->finishFill();
    changed();
}

void Graphics::moveTo(double x, double y) {
    d_->pen = QPointF(x, y);
    if (d_->fill) d_->fillPath.moveTo(d_->pen);
    if (d_->line) d_->strokePath.moveTo(d_->pen);
}

void Graphics::lineTo(double x, double y) {
    d_->prepareSegment();
    d_->pen = QPointF(x, y);
    if (d_->fill) d_->fillPath.lineTo(d_->pen);
    if (d_->line) d_->strokePath.lineTo(d_->pen);
    changed();
}

void Graphics::curveTo(double cx, double cy, double x, double y) {
    d_->prepareSegment();
    d_->pen = QPointF(x, y);
    if (d_->fill) d_->fillPath.quadTo(QPointF(cx, cy), d_->pen);
    if (d_->line) d_->strokePath.quadTo(QPointF(cx, cy), d_->pen);
    changed();
}

void Graphics::drawCircle(double x, double y, double radius) {
    const double r = std::abs(radius);
    d_->addClosedShape([&](QPainterPath& p) { p.addEllipse(QPointF(x, y), r, r); });
    d_->pen = QPointF(x + r, y);
    changed();
}

void Graphics::drawRect(double x, double y, double width, double height) {
    d_->addClosedShape([&](QPainterPath& p) { p.addRect(QRectF(x, y, width, height)); });
    d_->pen = QPointF(x, y);
    changed();
}

void Graphics::drawPolygon(const std::vector<QPointF>& points) {
    if (points.empty()) return;
    QPolygonF poly(points.begin(), points.end());
    d_->addClosedShape([&](QPainterPath& p) {
        p.addPolygon(poly);
        p.closeSubpath();
    });
    d_->pen = points.front();
    changed();
}

void Graphics::drawTriangles(BitmapPtr bitmap, const std::vector<QPointF>& vertices,
                             const std::vector<int>& indices, const std::vector<QPointF>& uv,
                             bool smooth) {
    if (!bitmap || bitmap->width() <= 0 || bitmap->height() <= 0) return;
    d_->finishFill();
    d_->flushStroke();
    Item it{ItemKind::Triangles, {}, {}, {}, std::move(bitmap), smooth, {}, {}, {}, {}};
    const size_t n = indices.empty() ? vertices.size() / 3 : indices.size() / 3;
    it.triangles.reserve(n);
    const size_t nv = std::min(vertices.size(), uv.size());
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool any = false;
    for (size_t k = 0; k < n; ++k) {
        size_t idx[3];
        bool ok = true;
        for (int j = 0; j < 3; ++j) {
            const long v = indices.empty() ? static_cast<long>(3 * k + j) : indices[3 * k + j];
            if (v < 0 || static_cast<size_t>(v) >= nv) ok = false;  // ignore bad indices
            idx[j] = static_cast<size_t>(std::max(0L, v));
        }
        if (!ok) continue;
        // A degenerate uv triangle samples no area of the bitmap: nothing to draw.
        const auto m = affineFromTriangles({uv[idx[0]], uv[idx[1]], uv[idx[2]]},
                                           {vertices[idx[0]], vertices[idx[1]], vertices[idx[2]]});
        if (!m) continue;
        Triangle t{{vertices[idx[0]], vertices[idx[1]], vertices[idx[2]]},
                   {uv[idx[0]], uv[idx[1]], uv[idx[2]]},
                   m->toQTransform()};
        for (const QPointF& p : t.dest) {
            if (!std::isfinite(p.x()) || !std::isfinite(p.y())) ok = false;
        }
        if (!ok) continue;
        for (const QPointF& p : t.dest) {
            if (!any) {
                x0 = x1 = p.x();
                y0 = y1 = p.y();
                any = true;
            }
            x0 = std::min(x0, p.x());
            x1 = std::max(x1, p.x());
            y0 = std::min(y0, p.y());
            y1 = std::max(y1, p.y());
        }
        it.triangles.push_back(t);
    }
    if (it.triangles.empty()) return;
    it.bounds = QRectF(QPointF(x0, y0), QPointF(x1, y1));
    d_->items.push_back(std::move(it));
    changed();
}

bool Graphics::isEmpty() const {
    return d_->items.empty() && d_->fillPath.isEmpty() && d_->strokePath.elementCount() < 2 &&
           d_->pendingStrokes.empty();
}

QRectF Graphics::bounds() const {
    RectUnion acc;
    for (const Item& it : d_->items) acc.add(it.bounds);
    // Content of a fill still open counts as drawn (it is shown as if ended).
    if (!d_->fillPath.isEmpty()) acc.add(d_->fillPath.boundingRect());
    for (const Item& it : d_->pendingStrokes) acc.add(it.bounds);
    if (d_->line && d_->strokePath.elementCount() > 1) {
        const double pad = d_->line->hairline() ? 0.0 : d_->line->thickness / 2;
        acc.add(d_->strokePath.boundingRect().adjusted(-pad, -pad, pad, pad));
    }
    return acc.rect();
}

namespace {

// Built when first needed (hit test or drawing) and kept with the item.
const QPainterPath& strokeOutlineOf(const Item& it) {
    if (!it.strokeOutline) it.strokeOutline = strokeArea(it.path, it.line);
    return *it.strokeOutline;
}

bool hitItem(const Item& it, QPointF p, double pixelSize) {
    const double tol = it.kind == ItemKind::Stroke && it.line.hairline() ? pixelSize : 0.0;
    if (!it.bounds.adjusted(-tol, -tol, tol, tol).contains(p)) return false;
    switch (it.kind) {
        case ItemKind::Fill:
            return it.path.contains(p);
        case ItemKind::Stroke: {
            if (!it.line.hairline()) return strokeOutlineOf(it).contains(p);
            // A hairline is one device pixel wide: test at that width.
            QPainterPathStroker stroker;
            stroker.setWidth(std::max(pixelSize, 1e-9));
            return stroker.createStroke(it.path).contains(p);
        }
        case ItemKind::Triangles:
            for (const Triangle& t : it.triangles) {
                if (QPolygonF({t.dest[0], t.dest[1], t.dest[2]}).containsPoint(p, Qt::OddEvenFill))
                    return true;
            }
            return false;
    }
    return false;
}
}  // namespace

bool Graphics::hitTest(QPointF p, double pixelSize) const {
    for (const Item& it : d_->items)
        if (hitItem(it, p, pixelSize)) return true;
    if (d_->fill && !d_->fillPath.isEmpty()) {
        QPainterPath open = d_->fillPath;
        open.setFillRule(Qt::OddEvenFill);
        if (open.contains(p)) return true;
    }
    // Strokes not yet closed off by a style change or endFill count as drawn.
    for (const Item& it : d_->pendingStrokes)
        if (hitItem(it, p, pixelSize)) return true;
    if (d_->line && d_->strokePath.elementCount() > 1) {
        Item open{ItemKind::Stroke, d_->strokePath, {}, *d_->line, {}, true, {}, {}, {}, {}};
        const double pad = d_->line->hairline() ? 0.0 : d_->line->thickness / 2;
        open.bounds = d_->strokePath.boundingRect().adjusted(-pad, -pad, pad, pad);
        if (hitItem(open, p, pixelSize)) return true;
    }
    return false;
}

bool Graphics::hasTriangles() const {
    return std::any_of(d_->items.begin(), d_->items.end(),
                       [](const Item& it) { return it.kind == ItemKind::Triangles; });
}

int Graphics::itemCount() const {
    int n = static_cast<int>(d_->items.size() + d_->pendingStrokes.size());
    if (d_->fill && !d_->fillPath.isEmpty()) ++n;
    if (d_->line && d_->strokePath.elementCount() > 1) ++n;
    return n;
}

namespace {

QPen penFor(const LineStyle& l, bool coverageOnly) {
    QPen pen(coverageOnly ? QColor(Qt::black) : l.color);
    if (l.hairline()) {
        pen.setWidthF(1.0);
        pen.setCosmetic(true);
    } else {
        pen.setWidthF(l.thickness);
    }
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    return pen;
}

// `resampled` keeps a whole-bitmap fill's copy between frames (none for a
// fill still open, which may yet change).
void paintFill(QPainter& painter, const QPainterPath& path, const FillStyle& f, bool coverageOnly,
               bool smoothAll, std::shared_ptr<ResampledImage>* resampled = nullptr) {
    painter.setPen(Qt::NoPen);
    if (coverageOnly) {
        painter.setBrush(Qt::black);
    } else if (f.bitmap) {
        if (f.bitmap->image().isNull()) return;
        const QTransform bitmapToTarget = f.matrix * painter.transform();
        // Only resampled (smooth, scaled or turned) does Qt draw an image
        // through the same texture fill as a brush; unscaled or unsmoothed it
        // takes other paths that round differently.
        if (f.wholeBitmap && (f.smooth || smoothAll) &&
            bitmapToTarget.type() > QTransform::TxTranslate) {
            painter.save();
            painter.setTransform(bitmapToTarget);
            painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
            if (resampled && !*resampled) *resampled = std::make_shared<ResampledImage>();
            if (!resampled || !(*resampled)->draw(painter, f.bitmap->image(), true))
                painter.drawImage(QPointF(0, 0), f.bitmap->image());
            painter.restore();
            return;
        }
        QBrush brush(f.bitmap->image());
        brush.setTransform(f.matrix);
        painter.setBrush(brush);
        painter.setRenderHint(QPainter::SmoothPixmapTransform, f.smooth || smoothAll);
    } else {
        if (f.color.alpha() == 0) return;  // invisible, but still hit
        if (fillWithCoverage(painter, path, path.fillRule(), f.color)) return;
        painter.setBrush(f.color);
    }
    painter.drawPath(path);
}

void paintItem(QPainter& painter, const Item& it, bool coverageOnly, bool smoothAll) {
    switch (it.kind) {
        case ItemKind::Fill:
            paintFill(painter, it.path, it.fill, coverageOnly, smoothAll, &it.resampled);
            break;
        case ItemKind::Stroke:
            if (!coverageOnly && it.line.color.alpha() == 0) return;
            if (!coverageOnly && !it.line.hairline() &&
                fillWithCoverage(painter, strokeOutlineOf(it), Qt::WindingFill, it.line.color,
                                 raster::Winding::StrokerOutline))
                return;
            // A hairline: one device pixel wide at any scale.
            if (!coverageOnly && it.line.hairline() &&
                hairlineWithCoverage(painter, it.path, it.line.color))
                return;
            painter.setBrush(Qt::NoBrush);
            painter.setPen(penFor(it.line, coverageOnly));
            painter.drawPath(it.path);
            break;
        case ItemKind::Triangles: {
            const QImage& img = it.bitmap->image();
            if (img.isNull()) return;
            painter.save();
            // Hard edges: neighbouring triangles of a mesh share edges, and
            // anti-aliasing both sides would let the background show through.
            painter.setRenderHint(QPainter::Antialiasing, false);
            painter.setRenderHint(QPainter::SmoothPixmapTransform, it.smooth || smoothAll);
            painter.setPen(Qt::NoPen);
            const QTransform base = painter.transform();
            if (coverageOnly) {
                painter.setBrush(Qt::black);
                for (const Triangle& t : it.triangles) painter.drawConvexPolygon(t.dest, 3);
            } else if (auto* target = dynamic_cast<QImage*>(painter.device());
                       target && target->format() == QImage::Format_ARGB32_Premultiplied &&
                       img.format() == QImage::Format_ARGB32_Premultiplied &&
                       painter.compositionMode() == QPainter::CompositionMode_SourceOver) {
                // Own rasteriser: a textured QPainter path per triangle costs far more.
                const QTransform toTarget = painter.combinedTransform();
                // Rounded to the whole device rectangle the engine clips to:
                // rounded outwards, node space's rounding would take in a
                // column beyond it, which the next rectangle draws again.
                const QRect clip = targetClip(painter, *target);
                const int opacity = static_cast<int>(std::lround(painter.opacity() * 256));
                const raster::PixelRows pixels{reinterpret_cast<uint32_t*>(target->bits()),
                                               target->bytesPerLine() / 4, target->width(),
                                               target->height()};
                const raster::TexelRows texels{reinterpret_cast<const uint32_t*>(img.constBits()),
                                               img.bytesPerLine() / 4, img.width(), img.height()};
                const bool smooth = it.smooth || smoothAll;
                // The triangles are set up on the drawing threads. A
                // QTransform caches its type on first use: known here, the
                // shared one is only read there (each triangle's own is
                // used by one thread).
                toTarget.type();
                // Each triangle's map to device pixels and back, in plain
                // doubles: QTransform works out each product's type afresh,
                // which cost more than the arithmetic itself.
                const Matrix nodeToTarget = Matrix::fromQTransform(toTarget);
                // The corners through the same numbers, inline, where the map
                // has no perspective: QTransform::map's own arithmetic for an
                // affine map (a scale or a shift adds only products by zero).
                const bool affine = toTarget.type() <= QTransform::TxShear;
                const auto toDevice = [&](const QPointF& p) {
                    return affine ? nodeToTarget.map(p) : toTarget.map(p);
                };
                // A run of triangles lies inside the box around their corners
                // in node space, mapped: far cheaper than mapping each corner.
                const auto rowsOf = [&](size_t begin, size_t end) {
                    double left = HUGE_VAL, right = -HUGE_VAL, top = HUGE_VAL, bottom = -HUGE_VAL;
                    // Turns NaN at a coordinate that is not a finite number
                    // (times zero), without a branch per corner.
                    double notFinite = 0;
                    for (size_t i = begin; i < end; ++i)
                        for (const QPointF& p : it.triangles[i].dest) {
                            notFinite += (p.x() + p.y()) * 0.0;
                            left = std::min(left, p.x()), right = std::max(right, p.x());
                            top = std::min(top, p.y()), bottom = std::max(bottom, p.y());
                        }
                    if (std::isnan(notFinite))
                        return raster::TexturedTriangle::rowsAround(NAN, NAN);
                    double low = HUGE_VAL, high = -HUGE_VAL;
                    for (const QPointF& p : {QPointF(left, top), QPointF(right, top),
                                             QPointF(left, bottom), QPointF(right, bottom)}) {
                        const double y = toDevice(p).y();
                        low = std::min(low, y), high = std::max(high, y);
                    }
                    return raster::TexturedTriangle::rowsAround(low, high);
                };
                const auto place = [&](size_t i) -> std::optional<raster::TexturedTriangle> {
                    const Triangle& t = it.triangles[i];
                    const Matrix uvToTarget =
                        Matrix::fromQTransform(t.uvToNode).concat(nodeToTarget);
                    // A triangle flattened to (nearly) a line has no inverse
                    // worth drawing through; QTransform's own threshold.
                    if (qFuzzyIsNull(uvToTarget.determinant())) return std::nullopt;
                    const Matrix back = uvToTarget.inverted();
                    const QPointF corners[3] = {toDevice(t.dest[0]), toDevice(t.dest[1]),
                                                toDevice(t.dest[2])};
                    return raster::TexturedTriangle(corners, back, smooth);
                };
                raster::fillTexturedTriangles(pixels, clip, it.triangles.size(), rowsOf, place,
                                              texels, opacity, pixelThreads());
            } else {
                // One brush for all: the painter's transform places the bitmap,
                // and the triangle is drawn in bitmap pixels.
                painter.setBrush(QBrush(img));
                for (const Triangle& t : it.triangles) {
                    painter.setTransform(t.uvToNode * base);
                    painter.drawConvexPolygon(t.src, 3);
                }
                painter.setTransform(base);
            }
            painter.restore();
            break;
        }
    }
}

}  // namespace

void Graphics::paint(QPainter& painter, bool coverageOnly, bool smoothAll) const {
    for (const Item& it : d_->items) paintItem(painter, it, coverageOnly, smoothAll);
    // A fill still open shows as if it had been ended.
    if (d_->fill && !d_->fillPath.isEmpty()) {
        QPainterPath open = d_->fillPath;
        open.setFillRule(Qt::OddEvenFill);
        paintFill(painter, open, *d_->fill, coverageOnly, smoothAll);
    }
    for (const Item& it : d_->pendingStrokes) paintItem(painter, it, coverageOnly, smoothAll);
    if (d_->line && d_->strokePath.elementCount() > 1) {
        if (!coverageOnly && !d_->line->hairline() &&
            fillWithCoverage(painter, d_->openStrokeArea(), Qt::WindingFill, d_->line->color,
                             raster::Winding::StrokerOutline))
            return;
        if (!coverageOnly && d_->line->hairline() &&
            hairlineWithCoverage(painter, d_->strokePath, d_->line->color))
            return;
        painter.setBrush(Qt::NoBrush);
        painter.setPen(penFor(*d_->line, coverageOnly));
        painter.drawPath(d_->strokePath);
    }
}

// --- comparing a drawing with the one before it ---

namespace {

// What of an item decides whether a later drawing is the same one moved.
struct RecordedItem {
    ItemKind kind;
    QPainterPath path;
    QColor color;
    bool bitmap = false;
    double thickness = 0;
};

bool sameStyle(const RecordedItem& now, const RecordedItem& was) {
    if (now.kind != was.kind || now.kind == ItemKind::Triangles) return false;
    return !now.bitmap && !was.bitmap && now.color == was.color &&
           (now.kind == ItemKind::Fill || now.thickness == was.thickness);
}

RecordedItem recordOf(const Item& it) {
    const bool fill = it.kind == ItemKind::Fill;
    return {it.kind, it.kind == ItemKind::Triangles ? QPainterPath() : it.path,
            fill ? it.fill.color : it.line.color, fill && it.fill.bitmap != nullptr,
            it.kind == ItemKind::Stroke ? it.line.thickness : 0.0};
}

// The items a comparison goes through: each finished item, and a stroke
// still open (an open curve drawn without a fill) as one more; with the
// drawing's own path to snap in place.
struct ComparedItem {
    RecordedItem record;
    QPainterPath* path;
    Item* finished;  // null for the open stroke
};

std::vector<ComparedItem> comparedItems(std::vector<Item>& items,
                                        const std::optional<LineStyle>& line,
                                        QPainterPath& openStroke) {
    std::vector<ComparedItem> out;
    for (Item& it : items) out.push_back({recordOf(it), &it.path, &it});
    if (line && openStroke.elementCount() > 1)
        out.push_back({{ItemKind::Stroke, openStroke, line->color, false, line->thickness},
                       &openStroke,
                       nullptr});
    return out;
}

}  // namespace

struct Graphics::Recorded {
    std::vector<RecordedItem> items;
    bool finished = true;
};

// A drawing can be compared once its fills are closed: its items, and a
// stroke still open (an open curve drawn without a fill) as one more.
bool Graphics::comparable() const {
    return !d_->fill && d_->pendingStrokes.empty();
}

std::shared_ptr<const Graphics::Recorded> Graphics::recorded() const {
    auto r = std::make_shared<Recorded>();
    r->finished = comparable();
    for (const ComparedItem& c : comparedItems(d_->items, d_->line, d_->strokePath))
        r->items.push_back(c.record);
    return r;
}

bool Graphics::settleAgainst(const Recorded& before, double snap, double chunk,
                             std::vector<QRectF>& changedAreas) {
    if (!comparable() || !before.finished) return false;
    const std::vector<ComparedItem> items = comparedItems(d_->items, d_->line, d_->strokePath);
    if (items.size() != before.items.size()) return false;
    for (size_t k = 0; k < items.size(); ++k)
        if (!sameStyle(items[k].record, before.items[k]) ||
            !sameStructure(*items[k].path, before.items[k].path))
            return false;
    std::vector<QRectF> areas;
    for (size_t k = 0; k < items.size(); ++k) {
        const ComparedItem& c = items[k];
        const QPainterPath& was = before.items[k].path;
        const std::vector<char> moved = snapUnmoved(*c.path, was, snap);
        const bool stroke = c.record.kind == ItemKind::Stroke;
        const double pad = stroke ? c.record.thickness / 2 : 0.0;  // a hairline's is 0
        if (c.finished) {
            c.finished->bounds = c.path->boundingRect().adjusted(-pad, -pad, pad, pad);
            c.finished->strokeOutline.reset();
        }
        changedSegmentAreas(*c.path, was, moved, !stroke, pad, chunk, areas);
    }
    changedAreas.insert(changedAreas.end(), areas.begin(), areas.end());
    return true;
}

void Graphics::takeDrawing(Graphics& from) {
    if (&from == this) return;
    d_ = std::move(from.d_);
    from.d_ = std::make_unique<Impl>();
    from.changed();
    changed();
}

}  // namespace platform
