// Filling and stroking a face-sized outline, the engine's coverage fill beside
// QPainter's own anti-aliased path, whole and through the small clip
// rectangles the engine redraws when a landmark dot is dragged. Both draw into
// the same 1080 × 1920 premultiplied frame; the stroke's outline is made once
// (the engine keeps it with the item), Qt strokes the path every time. Qt
// spreads a fill over its thread pool: compare CPU time as well as wall time,
// or pin the run to one core (taskset -c 5).
#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPainterPathStroker>
#include <cmath>
#include <string>

#include "platform/CoverageFill.h"

namespace {

using namespace platform::raster;

constexpr QSize kFrame(1080, 1920);
constexpr QPointF kCentre(540, 960);
constexpr double kRadiusX = 330, kRadiusY = 450;  // a 660 × 900 face
constexpr double kStrokeWidth = 2.16;
const QColor kColour(230, 120, 140, 200);

// 160 landmark-like points round the face, a little uneven.
QPainterPath faceLoop() {
    QPolygonF loop;
    for (int k = 0; k < 160; ++k) {
        const double a = 2 * M_PI * k / 160;
        const double wobble = 1 + 0.03 * std::sin(7 * a) + 0.02 * std::cos(3 * a);
        loop << kCentre + QPointF(kRadiusX * wobble * std::cos(a), kRadiusY * wobble * std::sin(a));
    }
    QPainterPath p;
    p.addPolygon(loop);
    p.closeSubpath();
    return p;
}

// A closed uniform cubic B-spline through 8 dots, 20 samples per span.
QPainterPath faceSpline() {
    QPointF dots[8];
    for (int k = 0; k < 8; ++k) {
        const double a = 2 * M_PI * k / 8 + 0.1 * (k % 3);
        dots[k] = kCentre + QPointF(kRadiusX * std::cos(a), kRadiusY * std::sin(a));
    }
    QPolygonF loop;
    for (int span = 0; span < 8; ++span) {
        const QPointF p0 = dots[span], p1 = dots[(span + 1) % 8], p2 = dots[(span + 2) % 8],
                      p3 = dots[(span + 3) % 8];
        for (int s = 0; s < 20; ++s) {
            const double t = s / 20.0, u = 1 - t;
            loop << (u * u * u * p0 + (3 * t * t * t - 6 * t * t + 4) * p1 +
                     (-3 * t * t * t + 3 * t * t + 3 * t + 1) * p2 + t * t * t * p3) /
                        6;
        }
    }
    QPainterPath p;
    p.addPolygon(loop);
    p.closeSubpath();
    return p;
}

QPainterPath shape(int index) {
    return index == 0 ? faceLoop() : faceSpline();
}

// The whole frame, or a square centred on the outline's rightmost point (where
// a dragged dot's redraw rectangle would be).
QRect clipFor(int size) {
    if (size == 0) return QRect(QPoint(0, 0), kFrame);
    const QPoint onOutline = (kCentre + QPointF(kRadiusX, 0)).toPoint();
    return QRect(onOutline - QPoint(size / 2, size / 2), QSize(size, size));
}

QPainterPath outlineOf(const QPainterPath& path) {
    QPainterPathStroker stroker;
    stroker.setWidth(kStrokeWidth);
    stroker.setCapStyle(Qt::RoundCap);
    stroker.setJoinStyle(Qt::RoundJoin);
    return stroker.createStroke(path);
}

void label(benchmark::State& state) {
    const int size = static_cast<int>(state.range(1));
    state.SetLabel(std::string(state.range(0) == 0 ? "polyline" : "spline") + ", " +
                   (size == 0 ? std::string("whole frame") : std::to_string(size) + " px clip"));
}

void Vanelle_Fill(benchmark::State& state) {
    QImage frame(kFrame, QImage::Format_ARGB32_Premultiplied);
    frame.fill(0xFF808080);
    const PixelRows rows{reinterpret_cast<uint32_t*>(frame.bits()), frame.bytesPerLine() / 4,
                         frame.width(), frame.height()};
    const QPainterPath path = shape(static_cast<int>(state.range(0)));
    const QRect clip = clipFor(static_cast<int>(state.range(1)));
    const uint32_t colour = solidBrushColor(kColour, 1);
    for (auto _ : state) {
        fillPathCoverage(rows, clip, path, QTransform(), Qt::OddEvenFill, colour);
        benchmark::ClobberMemory();
    }
    label(state);
}

void Qt_Fill(benchmark::State& state) {
    QImage frame(kFrame, QImage::Format_ARGB32_Premultiplied);
    frame.fill(0xFF808080);
    QPainterPath path = shape(static_cast<int>(state.range(0)));
    path.setFillRule(Qt::OddEvenFill);
    const int size = static_cast<int>(state.range(1));
    QPainter p(&frame);
    p.setRenderHint(QPainter::Antialiasing);
    if (size > 0) p.setClipRect(clipFor(size));
    p.setPen(Qt::NoPen);
    p.setBrush(kColour);
    for (auto _ : state) {
        p.drawPath(path);
        benchmark::ClobberMemory();
    }
    label(state);
}

void Vanelle_Stroke(benchmark::State& state) {
    QImage frame(kFrame, QImage::Format_ARGB32_Premultiplied);
    frame.fill(0xFF808080);
    const PixelRows rows{reinterpret_cast<uint32_t*>(frame.bits()), frame.bytesPerLine() / 4,
                         frame.width(), frame.height()};
    const QPainterPath outline = outlineOf(shape(static_cast<int>(state.range(0))));
    const QRect clip = clipFor(static_cast<int>(state.range(1)));
    const uint32_t colour = solidBrushColor(kColour, 1);
    for (auto _ : state) {
        fillPathCoverage(rows, clip, outline, QTransform(), Qt::WindingFill, colour,
                         Winding::StrokerOutline);
        benchmark::ClobberMemory();
    }
    label(state);
}

void Qt_Stroke(benchmark::State& state) {
    QImage frame(kFrame, QImage::Format_ARGB32_Premultiplied);
    frame.fill(0xFF808080);
    const QPainterPath path = shape(static_cast<int>(state.range(0)));
    const int size = static_cast<int>(state.range(1));
    QPainter p(&frame);
    p.setRenderHint(QPainter::Antialiasing);
    if (size > 0) p.setClipRect(clipFor(size));
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(kColour, kStrokeWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    for (auto _ : state) {
        p.drawPath(path);
        benchmark::ClobberMemory();
    }
    label(state);
}

// The stroke's outline itself, which the engine makes once per item.
void Vanelle_StrokeOutline(benchmark::State& state) {
    const QPainterPath path = shape(static_cast<int>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(outlineOf(path));
    state.SetLabel(state.range(0) == 0 ? "polyline" : "spline");
}

void shapesAndClips(benchmark::internal::Benchmark* b) {
    for (int s : {0, 1})
        for (int clip : {0, 300, 50}) b->Args({s, clip});
    b->Unit(benchmark::kMicrosecond);
}

BENCHMARK(Vanelle_Fill)->Apply(shapesAndClips);
BENCHMARK(Qt_Fill)->Apply(shapesAndClips);
BENCHMARK(Vanelle_Stroke)->Apply(shapesAndClips);
BENCHMARK(Qt_Stroke)->Apply(shapesAndClips);
BENCHMARK(Vanelle_StrokeOutline)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
