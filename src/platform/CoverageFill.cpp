#include "platform/CoverageFill.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <QRgba64>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>
#include <vector>

#include "platform/Log.h"
#include "platform/VectorClones.h"

namespace platform::raster {

namespace {

// FreeType refuses outlines beyond ±2^24 in 26.6 (±2^18 pixels); half of
// that keeps every product in its cell arithmetic far from overflow. A path
// reaching further (a shape zoomed far beyond the screen) is left to Qt.
constexpr double kMaxCoordinate = 131072.0;
// FT_Span's x is a short.
constexpr int kMaxClipExtent = std::numeric_limits<short>::max();

void warnOnce(std::atomic<bool>& warned, const char* what, int detail) {
    if (!warned.exchange(true))
        qCWarning(platform::lcVanelle)
            << "coverage fill:" << what << detail << "- drawing such paths with Qt instead";
}

// FreeType libraries must not be shared between threads, and each holds
// its own module instances: one per drawing thread, made on first use.
class ThreadLibrary {
  public:
    ThreadLibrary() { error_ = FT_Init_FreeType(&library_); }
    ~ThreadLibrary() {
        if (!error_) FT_Done_FreeType(library_);
    }
    ThreadLibrary(const ThreadLibrary&) = delete;
    ThreadLibrary& operator=(const ThreadLibrary&) = delete;
    FT_Library get() const { return error_ ? nullptr : library_; }
    FT_Error error() const { return error_; }

  private:
    FT_Library library_ = nullptr;
    FT_Error error_ = 0;
};

FT_Library threadLibrary() {
    thread_local ThreadLibrary library;
    static std::atomic<bool> warned{false};
    if (!library.get()) warnOnce(warned, "FreeType failed to start, error", library.error());
    return library.get();
}

// Qt's BYTE_MUL: each channel times a / 255, the two pairs of channels at
// once, rounded as Qt rounds them.
inline uint32_t byteMul(uint32_t x, uint32_t a) {
    uint32_t t = (x & 0xFF00FFu) * a;
    t = ((t + ((t >> 8) & 0xFF00FFu) + 0x800080u) >> 8) & 0xFF00FFu;
    x = ((x >> 8) & 0xFF00FFu) * a;
    x = (x + ((x >> 8) & 0xFF00FFu) + 0x800080u) & 0xFF00FF00u;
    return x | t;
}

// The long runs inside a fill are where its time goes: vectorised for wider
// units where the processor has them (SSE2 has no 32-bit multiply).
VANELLE_VECTOR_CLONES
void blendRun(uint32_t* p, int length, uint32_t s, uint32_t keep) {
    for (int k = 0; k < length; ++k) p[k] = s + byteMul(p[k], keep);
}

// FreeType's spans, kept until the whole outline has rendered: FreeType
// draws band by band, and one that fails half way must leave no pixel
// touched, to be rendered again in narrower pieces.
struct Span {
    int y;
    int x, length;
    uint32_t coverage;
};

void recordSpans(int y, int count, const FT_Span* spans, void* user) {
    auto& out = *static_cast<std::vector<Span>*>(user);
    for (int i = 0; i < count; ++i)
        // What FreeType finds empty stays empty (under even-odd, two windings
        // cancel to 0 however the area counts).
        if (spans[i].coverage > 0) out.push_back({y, spans[i].x, spans[i].len, spans[i].coverage});
}

void blendSpans(const PixelRows& target, const std::vector<Span>& spans, uint32_t color,
                uint32_t coverageBias) {
    for (const Span& span : spans) {
        uint32_t* p = target.bits + span.y * target.stride + span.x;
        const uint32_t coverage = std::min(255u, span.coverage + coverageBias);
        const uint32_t s = coverage == 255 ? color : byteMul(color, coverage);
        const uint32_t keep = 255 - (s >> 24);
        if (keep == 0)
            std::fill(p, p + span.length, s);
        else
            blendRun(p, span.length, s, keep);
    }
}

// Renders the outline's spans inside `box` (target pixels). FreeType keeps
// the cells of a band of rows in a pool of fixed size and halves the band
// when they overflow it; a single row crossing more cells than the pool
// holds (a long, nearly level edge across a wide frame) fails. Cut in two
// side by side, each half of the box holds fewer cells per row (those left
// of it fold into one), and a pixel comes out the same in either.
FT_Error renderSpans(FT_Library library, FT_Outline& outline, const QRect& box,
                     std::vector<Span>& out) {
    const size_t mark = out.size();
    FT_Raster_Params params{};
    params.flags = FT_RASTER_FLAG_AA | FT_RASTER_FLAG_DIRECT | FT_RASTER_FLAG_CLIP;
    params.gray_spans = recordSpans;
    params.user = &out;
    params.clip_box = {box.left(), box.top(), box.right() + 1, box.bottom() + 1};
    const FT_Error error = FT_Outline_Render(library, &outline, &params);
    if (error != FT_Err_Raster_Overflow || box.width() < 2) return error;
    out.resize(mark);
    const int half = box.width() / 2;
    if (const FT_Error left =
            renderSpans(library, outline, QRect(box.left(), box.top(), half, box.height()), out))
        return left;
    return renderSpans(library, outline, box.adjusted(half, 0, 0, 0), out);
}

// A path flattened to straight edges in the linear part of a map (no
// translation), as Qt flattens curves rather than as FreeType does, whose
// tolerance (made for glyphs) lets a large arc sag by a tenth of a pixel
// where Qt's stays within a few hundredths. Made once for a path and a
// scale and turn, and kept: a frame draws the same outline through several
// rectangles, each shifted by its own target's origin.
struct FlatPath {
    QPainterPath path;  // shares the path's points: the same path is found at once
    QTransform linear;  // the map's linear part
    std::vector<QPointF> points;
    std::vector<qsizetype> ends;  // index of each contour's last point
    uint64_t lastUse = 0;
    bool ok = true;  // false: a curve without its control points
};

class FlatPaths {
  public:
    const FlatPath& of(const QPainterPath& path, const QTransform& linear) {
        ++uses_;
        for (FlatPath& f : kept_)
            if (f.linear == linear && f.path == path) {
                f.lastUse = uses_;
                return f;
            }
        FlatPath* slot = nullptr;
        if (kept_.size() < kMostKept) {
            slot = &kept_.emplace_back();
        } else {
            slot = &*std::min_element(
                kept_.begin(), kept_.end(),
                [](const FlatPath& a, const FlatPath& b) { return a.lastUse < b.lastUse; });
        }
        flatten(path, linear, *slot);
        slot->lastUse = uses_;
        return *slot;
    }

  private:
    // The outlines of one screen: its shapes, their strokes and dots.
    static constexpr size_t kMostKept = 48;
    // Qt's flatness for anti-aliased fills at scale 1 (device pixels).
    static constexpr double kFlatness = 0.25;

    static void flatten(const QPainterPath& path, const QTransform& linear, FlatPath& f) {
        f.path = path;
        f.linear = linear;
        f.points.clear();
        f.ends.clear();
        f.ok = true;
        const int n = path.elementCount();
        f.points.reserve(static_cast<size_t>(n));
        QPointF last;
        for (int i = 0; i < n; ++i) {
            const QPainterPath::Element& element = path.elementAt(i);
            const QPointF e = linear.map(QPointF(element));
            switch (element.type) {
                case QPainterPath::MoveToElement:
                    endContour(f);
                    f.points.push_back(e);
                    break;
                case QPainterPath::LineToElement:
                    f.points.push_back(e);
                    break;
                case QPainterPath::CurveToElement: {
                    if (i + 2 >= n) {
                        f.ok = false;
                        return;
                    }
                    const QPointF c2 = linear.map(QPointF(path.elementAt(i + 1))),
                                  to = linear.map(QPointF(path.elementAt(i + 2)));
                    addCubic(f.points, last, e, c2, to);
                    i += 2;
                    last = to;
                    continue;
                }
                case QPainterPath::CurveToDataElement:
                    f.ok = false;  // only ever follows a CurveToElement
                    return;
            }
            last = e;
        }
        endContour(f);
    }

    static void endContour(FlatPath& f) {
        const qsizetype begin = f.ends.empty() ? 0 : f.ends.back() + 1;
        const qsizetype size = static_cast<qsizetype>(f.points.size()) - begin;
        if (size == 0) return;
        if (size == 1) {  // a lone move-to encloses nothing
            f.points.pop_back();
            return;
        }
        f.ends.push_back(static_cast<qsizetype>(f.points.size()) - 1);
    }

    static double cross(const QPointF& a, const QPointF& b) {
        return a.x() * b.y() - a.y() * b.x();
    }
    static double manhattan(QPointF v) { return std::abs(v.x()) + std::abs(v.y()); }

    // Halved until flat by the measure Qt's raster engine flattens with (the
    // control points' distance from the chord, against a quarter pixel per
    // pixel of chord), so that curved edges fall where Qt puts them; at most
    // 9 halvings.
    static void addCubic(std::vector<QPointF>& out, QPointF from, QPointF c1, QPointF c2,
                         QPointF to) {
        struct Piece {
            QPointF p[4];
            int halvingsLeft;
        };
        Piece stack[10];
        stack[0] = {{from, c1, c2, to}, 9};
        int top = 0;
        while (top >= 0) {
            Piece& b = stack[top];
            const QPointF chord = b.p[3] - b.p[0];
            double length = std::abs(chord.x()) + std::abs(chord.y());
            double distance;
            if (length > 1) {
                distance = std::abs(cross(chord, b.p[0] - b.p[1])) +
                           std::abs(cross(chord, b.p[0] - b.p[2]));
            } else {
                distance = manhattan(b.p[0] - b.p[1]) + manhattan(b.p[0] - b.p[2]);
                length = 1;
            }
            if (distance < kFlatness * length || b.halvingsLeft == 0) {
                out.push_back(b.p[3]);
                --top;
                continue;
            }
            // de Casteljau at t = 1/2: the first half goes on top.
            const QPointF ab = (b.p[0] + b.p[1]) / 2, bc = (b.p[1] + b.p[2]) / 2,
                          cd = (b.p[2] + b.p[3]) / 2, abc = (ab + bc) / 2, bcd = (bc + cd) / 2,
                          mid = (abc + bcd) / 2;
            const int left = b.halvingsLeft - 1;
            stack[top + 1] = {{b.p[0], ab, abc, mid}, left};
            b = {{mid, bcd, cd, b.p[3]}, left};
            ++top;
        }
    }

    std::vector<FlatPath> kept_;
    uint64_t uses_ = 0;
};

// The path as a FreeType outline in 26.6 for one clip, each subpath a
// contour (which FreeType closes, as a fill closes it).
//
// A run of three or more points that all lie on one side beyond the clip
// (all above it, all below, all right or all left of it) is cut to its first
// and last points, which changes no pixel inside: a chord above, below or
// right of the clip touches none of its cells, and one left of it only adds
// to the rows' cover, which depends on its end points alone (FreeType's
// integer cover telescopes exactly). So the work follows the clip.
class Outline {
  public:
    // False when a coordinate is beyond kMaxCoordinate or not finite.
    bool build(const QPainterPath& path, const QTransform& toTarget, const QRect& clip) {
        points_.clear();
        contours_.clear();
        const QTransform linear(toTarget.m11(), toTarget.m12(), toTarget.m21(), toTarget.m22(), 0,
                                0);
        thread_local FlatPaths flatPaths;
        const FlatPath& flat = flatPaths.of(path, linear);
        if (!flat.ok) return false;
        // The translation is added as the points are fixed: the flattening
        // is then alike wherever the target's origin lies (a layer made for
        // part of the screen places a curve with another translation than
        // the whole screen does).
        const QPointF shift(toTarget.dx(), toTarget.dy());
        const int64_t left = int64_t{clip.left()} * 64, right = (int64_t{clip.right()} + 1) * 64,
                      top = int64_t{clip.top()} * 64, bottom = (int64_t{clip.bottom()} + 1) * 64;
        const auto side = [&](const FT_Vector& v) {
            if (v.y < top) return 1;
            if (v.y >= bottom) return 2;
            if (v.x >= right) return 3;
            if (v.x < left) return 4;
            return 0;
        };
        qsizetype begin = 0;
        for (const qsizetype end : flat.ends) {
            int runSide = 0;
            qsizetype runLength = 0;
            for (qsizetype i = begin; i <= end; ++i) {
                const QPointF p = flat.points[static_cast<size_t>(i)] + shift;
                if (!std::isfinite(p.x()) || !std::isfinite(p.y()) ||
                    std::abs(p.x()) > kMaxCoordinate || std::abs(p.y()) > kMaxCoordinate)
                    return false;
                const FT_Vector v{std::lround(p.x() * 64), std::lround(p.y() * 64)};
                const int s = side(v);
                if (s != 0 && s == runSide) {
                    // The run goes on: its last point so far stands in for
                    // the one before, which the chord makes redundant.
                    if (++runLength > 2)
                        points_.back() = v;
                    else
                        points_.push_back(v);
                } else {
                    runSide = s;
                    runLength = 1;
                    points_.push_back(v);
                }
            }
            const qsizetype size = static_cast<qsizetype>(points_.size()) -
                                   (contours_.empty() ? 0 : contours_.back() + 1);
            if (size >= 2)
                contours_.push_back(static_cast<qsizetype>(points_.size()) - 1);
            else
                points_.resize(points_.size() - static_cast<size_t>(size));
            begin = end + 1;
        }
        return true;
    }
    qsizetype pointCount() const { return points_.size(); }
    qsizetype contourCount() const { return contours_.size(); }

    FT_Outline view(Qt::FillRule rule) {
        tags_.assign(points_.size(), FT_CURVE_TAG_ON);
        ends_.assign(contours_.begin(), contours_.end());
        FT_Outline o{};
        o.n_contours = static_cast<short>(ends_.size());
        o.n_points = static_cast<short>(points_.size());
        o.points = points_.data();
        o.tags = tags_.data();
        o.contours = ends_.data();
        o.flags = rule == Qt::OddEvenFill ? FT_OUTLINE_EVEN_ODD_FILL : FT_OUTLINE_NONE;
        return o;
    }

  private:
    std::vector<FT_Vector> points_;
    std::vector<qsizetype> contours_;  // index of each contour's last point
    // What FreeType takes: every point on the outline, the ends as shorts.
    std::vector<char> tags_;
    std::vector<short> ends_;
};

}  // namespace

uint32_t solidBrushColor(const QColor& color, double opacity) {
    // Qt truncates the opacity to 1/256 steps, scales the brush's 16-bit
    // alpha by it, then premultiplies and rounds to 8 bits.
    const int extra = static_cast<int>(std::clamp(opacity, 0.0, 1.0) * 256);
    if (extra == 0) return 0;
    QRgba64 c = color.rgba64();
    if (extra != 256) c.setAlpha(static_cast<quint16>(c.alpha() * extra >> 8));
    return c.premultiplied().toArgb32();
}

namespace {

enum class Outcome { Rendered, TooManyPoints, Refused };

// The spans of `path` inside `box` (target pixels), appended to `spans`.
// A path with more points than an FreeType outline holds once its curves
// near the clip are flattened may fit in smaller boxes, which flatten fewer:
// the box is cut in two, top and bottom, down to a single row.
Outcome renderBox(const QPainterPath& path, const QTransform& pathToTarget, Qt::FillRule rule,
                  const QRect& box, std::vector<Span>& spans) {
    // Reused from call to call on the thread: a fill per changed rectangle
    // per frame should not allocate.
    thread_local Outline outline;
    if (!outline.build(path, pathToTarget, box)) return Outcome::Refused;
    constexpr qsizetype kMaxPoints = std::numeric_limits<short>::max();
    if (outline.pointCount() > kMaxPoints || outline.contourCount() > kMaxPoints) {
        if (box.height() < 2) {
            static std::atomic<bool> warned{false};
            warnOnce(warned, "outline beyond FreeType's 32767 points:",
                     static_cast<int>(outline.pointCount()));
            return Outcome::TooManyPoints;
        }
        const int half = box.height() / 2;
        const Outcome top = renderBox(path, pathToTarget, rule,
                                      QRect(box.left(), box.top(), box.width(), half), spans);
        if (top != Outcome::Rendered) return top;
        return renderBox(path, pathToTarget, rule, box.adjusted(0, half, 0, 0), spans);
    }
    if (outline.pointCount() == 0) return Outcome::Rendered;
    const FT_Library library = threadLibrary();
    if (!library) return Outcome::Refused;
    FT_Outline ftOutline = outline.view(rule);
    if (const FT_Error error = renderSpans(library, ftOutline, box, spans)) {
        static std::atomic<bool> warned{false};
        warnOnce(warned, "FreeType failed to render, error", error);
        return Outcome::Refused;
    }
    return Outcome::Rendered;
}

}  // namespace

bool fillPathCoverage(const PixelRows& target, const QRect& clip, const QPainterPath& path,
                      const QTransform& pathToTarget, Qt::FillRule rule, uint32_t color,
                      Winding winding) {
    const QRect area = clip & QRect(0, 0, target.width, target.height);
    if (area.isEmpty() || color == 0 || path.isEmpty()) return true;
    if (area.right() >= kMaxClipExtent) return false;
    thread_local std::vector<Span> spans;
    spans.clear();
    if (renderBox(path, pathToTarget, rule, area, spans) != Outcome::Rendered) return false;
    blendSpans(target, spans, color, winding == Winding::StrokerOutline ? 1 : 0);
    return true;
}

}  // namespace platform::raster
