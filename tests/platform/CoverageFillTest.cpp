// The coverage fill against the area rule it follows, against itself through
// smaller clips, against Qt's own anti-aliased fill, and the cases the engine
// still leaves to Qt.
#include <gtest/gtest.h>

#include <QPainter>
#include <QPainterPathStroker>
#include <QRandomGenerator>
#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "platform/CoverageFill.h"
#include "platform/Graphics.h"

namespace {

using namespace platform::raster;

int channel(uint32_t p, int shift) {
    return static_cast<int>((p >> shift) & 0xFF);
}

// Qt's per-channel x · a / 255, rounded as its BYTE_MUL rounds.
int byteMulChannel(int x, int a) {
    const int t = x * a;
    return (t + (t >> 8) + 0x80) >> 8;
}

// The solid colour at coverage c over d: the colour scaled by c, then d
// kept by the complement of the scaled colour's alpha.
uint32_t referenceBlend(uint32_t color, int c, uint32_t d) {
    uint32_t s = 0;
    for (int shift = 0; shift < 32; shift += 8)
        s |= static_cast<uint32_t>(byteMulChannel(channel(color, shift), c)) << shift;
    const int keep = 255 - channel(s, 24);
    uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8)
        out |= static_cast<uint32_t>(channel(s, shift) + byteMulChannel(channel(d, shift), keep))
               << shift;
    return out;
}

// Varied, partly transparent premultiplied pixels.
QImage backdrop(int w, int h) {
    QImage img(w, h, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.setPixel(x, y,
                         qPremultiply(qRgba((7 * x) % 256, (5 * y) % 256, (x * y) % 256,
                                            (x + 2 * y) % 5 == 0 ? 0 : 60 + (3 * x + y) % 196)));
    return img;
}

PixelRows rowsOf(QImage& img) {
    return {reinterpret_cast<uint32_t*>(img.bits()), img.bytesPerLine() / 4, img.width(),
            img.height()};
}

uint32_t pixelAt(const QImage& img, int x, int y) {
    return reinterpret_cast<const uint32_t*>(img.constScanLine(y))[x];
}

bool fill(QImage& img, const QRect& clip, const QPainterPath& path, Qt::FillRule rule,
          uint32_t color, Winding winding = Winding::AsDrawn) {
    return fillPathCoverage(rowsOf(img), clip, path, QTransform(), rule, color, winding);
}

// ---- (a) a rectangle: coverage is the area of pixel ∩ rectangle ------------

struct RectCase {
    const char* name;
    QRectF rect;    // target pixels, corners on 1/64 so that the area is exact in 26.6
    bool reversed;  // drawn the other way round
    QRgb color;     // premultiplied
};

// Each pixel's coverage is 256 × its area truncated down, held to 255; or,
// where the contour's direction makes the area count negative, one less
// than it rounded up; pixels outside stay as they were.
TEST(CoverageFill, RectangleCoverageIsThePixelsAreaInsideIt) {
    const RectCase cases[] = {
        {"fractional, opaque", QRectF(3.25, 2.515625, 17.5, 9.03125), false, 0xFF2080C0},
        {"fractional, reversed", QRectF(3.25, 2.515625, 17.5, 9.03125), true, 0xFF2080C0},
        {"translucent", QRectF(0.890625, 5.5, 20.296875, 3.75), false, 0x80402010},
        {"thinner than a pixel", QRectF(10.1875, 1.328125, 0.3125, 12.5), false, 0xC0C0A000},
        {"inside one pixel", QRectF(4.125, 4.25, 0.5, 0.359375), true, 0xFFFFFFFF},
        {"beyond the image", QRectF(-3.5, -2.25, 12.75, 30.5), false, 0x60306090},
    };
    for (const RectCase& c : cases) {
        SCOPED_TRACE(c.name);
        const QImage before = backdrop(26, 16);
        QImage img = before;
        QPainterPath path;
        if (c.reversed) {
            const QRectF r = c.rect;
            path.addPolygon(
                QPolygonF({r.topLeft(), r.bottomLeft(), r.bottomRight(), r.topRight()}));
            path.closeSubpath();
        } else {
            path.addRect(c.rect);
        }
        ASSERT_TRUE(fill(img, img.rect(), path, Qt::WindingFill, c.color));
        int covered = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x) {
                const QRectF pixel(x, y, 1, 1);
                const QRectF in = pixel & c.rect;
                const double area = in.isEmpty() ? 0.0 : in.width() * in.height();
                const uint32_t d = pixelAt(before, x, y), got = pixelAt(img, x, y);
                if (area == 0) {
                    EXPECT_EQ(got, d) << x << "," << y;
                    continue;
                }
                ++covered;
                const int low = std::min(255, static_cast<int>(std::floor(256 * area)));
                const int high = std::min(255, static_cast<int>(std::ceil(256 * area)) - 1);
                EXPECT_TRUE(got == referenceBlend(c.color, high, d) ||
                            got == referenceBlend(c.color, low, d))
                    << x << "," << y << " area " << area << " got " << std::hex << got
                    << " expected " << referenceBlend(c.color, high, d) << " or "
                    << referenceBlend(c.color, low, d);
            }
        EXPECT_GT(covered, 0);
    }
}

// ---- (b) the same pixels through any clip ---------------------------------

// Curves, a hole, a self-intersecting star (where the two rules differ) and
// vertices off the 1/64 grid.
QPainterPath awkwardPath() {
    QPainterPath p;
    p.addEllipse(QPointF(40.3, 37.7), 31.17, 24.9);
    p.addRect(QRectF(30.21, 30.4, 14.77, 9.13));  // a hole under even-odd, not under winding
    QPolygonF star;
    for (int k = 0; k < 5; ++k) {
        const double a = k * 4 * M_PI / 5 - M_PI / 2;
        star << QPointF(82.013 + 27.3 * std::cos(a), 50.007 + 27.3 * std::sin(a));
    }
    p.addPolygon(star);
    p.closeSubpath();
    p.moveTo(5.1, 90.3);
    p.cubicTo(QPointF(30.7, 60.2), QPointF(60.33, 110.9), QPointF(110.01, 80.47));
    p.quadTo(QPointF(60.9, 99.1), QPointF(5.1, 90.3));
    p.moveTo(-10.5, 20.25);  // partly beyond the image
    p.lineTo(12.3333, 4.1);
    p.lineTo(8.9, 30.0001);
    return p;
}

TEST(CoverageFill, PixelsInsideAClipAreThoseOfTheWholeFill) {
    const QImage before = backdrop(120, 100);
    QRandomGenerator rng(20261224);
    for (Qt::FillRule rule : {Qt::OddEvenFill, Qt::WindingFill}) {
        for (uint32_t color : {0xFF3060A0u, 0x90503010u}) {
            SCOPED_TRACE(std::to_string(rule) + " " + std::to_string(color));
            QImage whole = before;
            ASSERT_TRUE(fill(whole, whole.rect(), awkwardPath(), rule, color));
            ASSERT_NE(whole, before);
            for (int k = 0; k < 150; ++k) {
                const int x = rng.bounded(-20, 130), y = rng.bounded(-20, 110);
                const int w = k % 10 == 0 ? 1 : rng.bounded(1, 60);
                const int h = k % 10 == 1 ? 1 : rng.bounded(1, 60);
                const QRect clip(x, y, w, h);
                QImage part = before;
                ASSERT_TRUE(fill(part, clip, awkwardPath(), rule, color));
                int differing = 0;
                for (int py = 0; py < part.height(); ++py)
                    for (int px = 0; px < part.width(); ++px) {
                        const uint32_t want = clip.contains(px, py) ? pixelAt(whole, px, py)
                                                                    : pixelAt(before, px, py);
                        differing += pixelAt(part, px, py) != want ? 1 : 0;
                    }
                EXPECT_EQ(differing, 0) << "clip " << x << "," << y << " " << w << "x" << h;
            }
        }
    }
}

// A drawing placed in a layer elsewhere than the frame (as a layer redrawn
// for a small rectangle is) comes through a transform moved by whole pixels:
// its pixels must move unchanged, the round joins' curves flattened alike.
TEST(CoverageFill, ACurvedOutlineMovedByWholePixelsGivesItsPixelsMoved) {
    QPainterPath loop;
    for (int i = 0; i <= 48; ++i) {
        const double t = 2 * M_PI * i / 48;
        QPointF p(55 + 40 * std::cos(t), 48 + 32 * std::sin(t));
        if (i == 10) p += QPointF(12, -8);  // a dragged dot's sharp corner
        i == 0 ? loop.moveTo(p) : loop.lineTo(p);
    }
    QPainterPathStroker stroker;
    stroker.setWidth(1);
    stroker.setCapStyle(Qt::RoundCap);
    stroker.setJoinStyle(Qt::RoundJoin);
    const QPainterPath outline = stroker.createStroke(loop);
    const QTransform toFrame(2, 0, 0, 2, 3.5, 2.25);
    QImage frame(240, 200, QImage::Format_ARGB32_Premultiplied);
    frame.fill(0);
    ASSERT_TRUE(fillPathCoverage(rowsOf(frame), frame.rect(), outline, toFrame, Qt::WindingFill,
                                 0xFF000000, Winding::StrokerOutline));
    for (const QPoint origin : {QPoint(7, 5), QPoint(110, 141), QPoint(49, 23), QPoint(-13, 2)}) {
        QImage layer(240, 200, QImage::Format_ARGB32_Premultiplied);
        layer.fill(0);
        ASSERT_TRUE(fillPathCoverage(rowsOf(layer), layer.rect(), outline,
                                     toFrame * QTransform::fromTranslate(-origin.x(), -origin.y()),
                                     Qt::WindingFill, 0xFF000000, Winding::StrokerOutline));
        const QRect shared = frame.rect() & layer.rect().translated(origin);
        int differing = 0;
        for (int y = shared.top(); y <= shared.bottom(); ++y)
            for (int x = shared.left(); x <= shared.right(); ++x)
                differing += pixelAt(frame, x, y) != pixelAt(layer, x - origin.x(), y - origin.y());
        EXPECT_EQ(differing, 0) << "layer at " << origin.x() << "," << origin.y();
    }
}

// A long, nearly level edge across a wide frame crosses more cells in one row
// than FreeType's pool holds, as does a row of many teeth: the whole frame
// still fills, with the pixels that narrow clips (which never overflow) give.
TEST(CoverageFill, RowsCrossingMoreCellsThanFreeTypeHoldsStillFill) {
    const int width = 1920;
    QPainterPath path;
    path.moveTo(0, 10);
    path.lineTo(width, 11.7);
    path.lineTo(width, 12.1);
    path.lineTo(0, 10.4);
    path.closeSubpath();
    path.moveTo(0, 20);
    for (int i = 0; i < width / 4; ++i) path.lineTo(4 * i + 2, i % 2 ? 20.0 : 37.5);
    path.lineTo(width, 39);
    path.lineTo(0, 39);
    path.closeSubpath();
    const QImage before = backdrop(width, 40);
    QImage whole = before, strips = before;
    ASSERT_TRUE(fill(whole, whole.rect(), path, Qt::WindingFill, 0xFFFFFFFF));
    for (int x = 0; x < width; x += 64)
        ASSERT_TRUE(fill(strips, QRect(x, 0, 64, 40), path, Qt::WindingFill, 0xFFFFFFFF));
    EXPECT_NE(whole, before);
    EXPECT_TRUE(whole == strips);
}

// Thousands of small circles: flattened wherever they meet the whole frame
// they make more points than a FreeType outline holds, in a few rows fewer.
// The frame still fills, with the pixels that strips of rows give.
TEST(CoverageFill, PathsTooLongForOneOutlineFillInBandsOfRows) {
    QPainterPath path;
    for (int y = 0; y < 50; ++y)
        for (int x = 0; x < 70; ++x) path.addEllipse(QPointF(6.3 + 12 * x, 6.1 + 12 * y), 5.2, 4.9);
    const QImage before = backdrop(840, 600);
    QImage whole = before, strips = before;
    ASSERT_TRUE(fill(whole, whole.rect(), path, Qt::OddEvenFill, 0xC0806040));
    for (int y = 0; y < whole.height(); y += 24)
        ASSERT_TRUE(
            fill(strips, QRect(0, y, whole.width(), 24), path, Qt::OddEvenFill, 0xC0806040));
    EXPECT_NE(whole, before);
    EXPECT_TRUE(whole == strips);
}

// ---- (c) beside Qt's own fill ----------------------------------------------

struct Difference {
    int maxChannel = 0;
    int pixels = 0;   // pixels that differ at all
    int touched = 0;  // pixels either fill changed
};

Difference compare(const QImage& before, const QImage& a, const QImage& b) {
    Difference d;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const uint32_t pa = pixelAt(a, x, y), pb = pixelAt(b, x, y), p0 = pixelAt(before, x, y);
            if (pa != p0 || pb != p0) ++d.touched;
            if (pa == pb) continue;
            ++d.pixels;
            for (int shift = 0; shift < 32; shift += 8)
                d.maxChannel =
                    std::max(d.maxChannel, std::abs(channel(pa, shift) - channel(pb, shift)));
        }
    return d;
}

// Clockwise on the screen (y down), or the other way round.
QPainterPath facePolyline(int points, QPointF centre, double rx, double ry, bool clockwise = true) {
    QPolygonF loop;
    for (int k = 0; k < points; ++k) {
        const double a = 2 * M_PI * (clockwise ? k : -k) / points;
        // A little unevenness, as landmarks are.
        const double wobble = 1 + 0.03 * std::sin(7 * a) + 0.02 * std::cos(3 * a);
        loop << QPointF(centre.x() + rx * wobble * std::cos(a),
                        centre.y() + ry * wobble * std::sin(a));
    }
    QPainterPath p;
    p.addPolygon(loop);
    p.closeSubpath();
    return p;
}

QPainterPath faceLoop() {
    return facePolyline(160, {60.4, 52.2}, 48.3, 41.7);
}
QPainterPath faceLoopCounterClockwise() {
    return facePolyline(160, {60.4, 52.2}, 48.3, 41.7, false);
}

struct QtCase {
    const char* name;
    std::function<QPainterPath()> path;
    Qt::FillRule rule;
    QColor color;
    double opacity;
    double strokeWidth;  // 0: fill the path; otherwise stroke it, round caps and joins
    // How far from Qt's pixels: the largest channel difference, and the
    // share of touched pixels that differ at all, in percent.
    int maxLevels;
    int maxPercent;
};

TEST(CoverageFill, MatchesQtsAntialiasedFillToALevelOfCoverage) {
    const QtCase cases[] = {
        // Where the path winds clockwise on the screen its pixels' areas
        // count negative, and FreeType's coverage is one level below Qt's
        // on the edge pixels there (see Winding), which blending over a
        // coloured backdrop can make two levels of a channel. Counter-
        // clockwise the two agree but for rounding.
        {"awkward, even-odd", awkwardPath, Qt::OddEvenFill, QColor(200, 60, 30), 1.0, 0, 2, 16},
        {"awkward, winding, translucent", awkwardPath, Qt::WindingFill, QColor(20, 90, 230, 140),
         1.0, 0, 1, 12},
        {"awkward, even-odd, opacity", awkwardPath, Qt::OddEvenFill, QColor(250, 250, 10), 0.37, 0,
         1, 10},
        {"face loop, clockwise", faceLoop, Qt::OddEvenFill, QColor(230, 180, 160, 200), 0.8, 0, 2,
         6},
        {"face loop, counter-clockwise", faceLoopCounterClockwise, Qt::WindingFill,
         QColor(230, 180, 160, 200), 0.8, 0, 1, 1},
        {"face loop stroke", faceLoop, Qt::WindingFill, QColor(255, 255, 255), 1.0, 2.16, 1, 7},
        {"awkward stroke, translucent", awkwardPath, Qt::WindingFill, QColor(10, 200, 120, 90), 0.6,
         2.16, 1, 5},
    };
    for (const QtCase& c : cases) {
        SCOPED_TRACE(c.name);
        const QImage before = backdrop(120, 100);
        QImage qt = before, ours = before;
        QPainterPath path = c.path();
        path.setFillRule(c.rule);
        {
            QPainter p(&qt);
            p.setRenderHint(QPainter::Antialiasing);
            p.setOpacity(c.opacity);
            if (c.strokeWidth > 0) {
                QPen pen(c.color, c.strokeWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
                p.strokePath(path, pen);
            } else {
                p.fillPath(path, c.color);
            }
        }
        QPainterPath area = path;
        Qt::FillRule rule = c.rule;
        Winding winding = Winding::AsDrawn;
        if (c.strokeWidth > 0) {
            winding = Winding::StrokerOutline;
            QPainterPathStroker stroker;
            stroker.setWidth(c.strokeWidth);
            stroker.setCapStyle(Qt::RoundCap);
            stroker.setJoinStyle(Qt::RoundJoin);
            area = stroker.createStroke(path);
            rule = Qt::WindingFill;
        }
        ASSERT_TRUE(
            fill(ours, ours.rect(), area, rule, solidBrushColor(c.color, c.opacity), winding));
        const Difference d = compare(before, qt, ours);
        ASSERT_GT(d.touched, 200);
        EXPECT_LE(d.maxChannel, c.maxLevels);
        EXPECT_LE(d.pixels * 100, d.touched * c.maxPercent)
            << d.pixels << " of " << d.touched << " pixels differ";
        std::printf("[ %s ] %d of %d touched pixels differ, by at most %d\n", c.name, d.pixels,
                    d.touched, d.maxChannel);
    }
}

// The colour itself, on pixels that the fill covers whole. (A path, as the
// engine draws: Qt rounds the colour of a rectangle fill otherwise.)
TEST(CoverageFill, SolidColourIsQtsUnderOpacity) {
    int checked = 0;
    for (int a : {255, 254, 200, 128, 77, 3, 1})
        for (double opacity : {1.0, 0.999, 0.75, 0.5, 0.37, 0.01})
            for (QRgb rgb : {0xFFFFFFu, 0x000000u, 0xC04020u, 0x12FE81u}) {
                QColor color(rgb);
                color.setAlpha(a);
                QImage qt(4, 4, QImage::Format_ARGB32_Premultiplied);
                qt.fill(0);
                {
                    QPainter p(&qt);
                    p.setOpacity(opacity);
                    p.setRenderHint(QPainter::Antialiasing);
                    QPainterPath disc;
                    disc.addEllipse(QPointF(2, 2), 9, 9);
                    p.fillPath(disc, color);
                }
                EXPECT_EQ(solidBrushColor(color, opacity), pixelAt(qt, 1, 1))
                    << std::hex << rgb << " alpha " << std::dec << a << " opacity " << opacity;
                ++checked;
            }
    EXPECT_EQ(checked, 7 * 6 * 4);
}

// ---- (d) what the engine draws with it, and what it leaves to Qt ----------

QColor styleColor(QRgb rgb, float alpha) {
    QColor c(rgb | 0xFF000000u);
    c.setAlphaF(alpha);
    return c;
}

// A fill with a hole, a finished stroke with a curve and a stroke still open,
// recorded in a Graphics and, as Graphics keeps them, as paths (node space).
struct Drawing {
    static constexpr QRgb kFill = 0xC04020, kStroke = 0x2060FF, kOpen = 0x10A040;
    static constexpr float kFillAlpha = 0.7f, kStrokeAlpha = 0.9f;
    static constexpr double kStrokeWidth = 2.16, kOpenWidth = 3.5;
    QPainterPath fill, stroke, openStroke;

    explicit Drawing(platform::Graphics& g) {
        const std::vector<QPointF> triangle{{22.1, 20.4}, {41.7, 24.9}, {28.3, 37.6}};
        g.beginFill(kFill, kFillAlpha);
        g.drawCircle(30.5, 28.25, 20.3);
        g.drawPolygon(triangle);  // even-odd: a hole
        g.endFill();
        fill.addEllipse(QPointF(30.5, 28.25), 20.3, 20.3);
        fill.addPolygon(QPolygonF(triangle.begin(), triangle.end()));
        fill.closeSubpath();
        fill.setFillRule(Qt::OddEvenFill);

        g.lineStyle(kStrokeWidth, kStroke, kStrokeAlpha);
        g.moveTo(5.2, 50.1);
        g.lineTo(30.7, 8.3);
        g.lineTo(55.4, 47.9);
        g.curveTo(40.2, 60.3, 12.6, 55.5);
        stroke.moveTo(5.2, 50.1);
        stroke.lineTo(30.7, 8.3);
        stroke.lineTo(55.4, 47.9);
        stroke.quadTo(QPointF(40.2, 60.3), QPointF(12.6, 55.5));

        g.lineStyle(kOpenWidth, kOpen);  // ends the stroke above; this one stays open
        g.moveTo(8.4, 12.2);
        g.lineTo(52.9, 30.6);
        g.lineTo(20.1, 44.7);
        openStroke.moveTo(8.4, 12.2);
        openStroke.lineTo(52.9, 30.6);
        openStroke.lineTo(20.1, 44.7);
    }
};

QPainterPath strokeOutline(const QPainterPath& path, double width) {
    QPainterPathStroker stroker;
    stroker.setWidth(width);
    stroker.setCapStyle(Qt::RoundCap);
    stroker.setJoinStyle(Qt::RoundJoin);
    return stroker.createStroke(path);
}

struct RouteCase {
    const char* name;
    QImage::Format format;
    QPainter::CompositionMode mode;
    bool antialias;
    bool coverageOnly;
    QTransform nodeToTarget;
    bool ours;  // drawn by the coverage fill, otherwise by Qt
};

TEST(CoverageFill, GraphicsFillsAndStrokesWithItWhereItGivesQtsPixelsOnly) {
    const QTransform scaled = QTransform::fromTranslate(3.2, 1.7).scale(1.5, 1.25);
    const QTransform turned = QTransform::fromTranslate(40, -8).rotate(27).scale(1.2, 1.2);
    const RouteCase cases[] = {
        {"premultiplied, source-over", QImage::Format_ARGB32_Premultiplied,
         QPainter::CompositionMode_SourceOver, true, false, scaled, true},
        {"turned node", QImage::Format_ARGB32_Premultiplied, QPainter::CompositionMode_SourceOver,
         true, false, turned, true},
        {"alpha mask", QImage::Format_Alpha8, QPainter::CompositionMode_SourceOver, true, false,
         scaled, false},
        {"multiply", QImage::Format_ARGB32_Premultiplied, QPainter::CompositionMode_Multiply, true,
         false, scaled, false},
        {"not anti-aliased", QImage::Format_ARGB32_Premultiplied,
         QPainter::CompositionMode_SourceOver, false, false, scaled, false},
        {"coverage only", QImage::Format_ARGB32_Premultiplied, QPainter::CompositionMode_SourceOver,
         true, true, scaled, false},
    };
    const QRect clip(12, 9, 61, 47);  // target pixels
    for (const RouteCase& c : cases) {
        SCOPED_TRACE(c.name);
        platform::Graphics g;
        const Drawing d(g);
        const QImage before = backdrop(100, 80).convertToFormat(c.format);
        QImage engine = before, expected = before;
        auto setUp = [&](QPainter& p) {
            p.setRenderHint(QPainter::Antialiasing, c.antialias);
            p.setCompositionMode(c.mode);
            p.setClipRect(clip);
            p.setTransform(c.nodeToTarget);
        };
        {
            QPainter p(&engine);
            setUp(p);
            g.paint(p, c.coverageOnly);
        }
        if (c.ours) {
            const PixelRows rows = rowsOf(expected);
            const QTransform& m = c.nodeToTarget;
            fillPathCoverage(rows, clip, d.fill, m, Qt::OddEvenFill,
                             solidBrushColor(styleColor(Drawing::kFill, Drawing::kFillAlpha), 1));
            fillPathCoverage(
                rows, clip, strokeOutline(d.stroke, Drawing::kStrokeWidth), m, Qt::WindingFill,
                solidBrushColor(styleColor(Drawing::kStroke, Drawing::kStrokeAlpha), 1),
                Winding::StrokerOutline);
            fillPathCoverage(rows, clip, strokeOutline(d.openStroke, Drawing::kOpenWidth), m,
                             Qt::WindingFill, solidBrushColor(styleColor(Drawing::kOpen, 1), 1),
                             Winding::StrokerOutline);
        } else {
            QPainter p(&expected);
            setUp(p);
            auto pen = [&](QRgb rgb, float alpha, double width) {
                const QColor color = c.coverageOnly ? QColor(Qt::black) : styleColor(rgb, alpha);
                return QPen(color, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
            };
            p.setPen(Qt::NoPen);
            p.setBrush(c.coverageOnly ? QColor(Qt::black)
                                      : styleColor(Drawing::kFill, Drawing::kFillAlpha));
            p.drawPath(d.fill);
            p.setBrush(Qt::NoBrush);
            p.setPen(pen(Drawing::kStroke, Drawing::kStrokeAlpha, Drawing::kStrokeWidth));
            p.drawPath(d.stroke);
            p.setPen(pen(Drawing::kOpen, 1, Drawing::kOpenWidth));
            p.drawPath(d.openStroke);
        }
        ASSERT_NE(engine, before) << "something is drawn";
        int differing = 0, outsideClip = 0;
        for (int y = 0; y < engine.height(); ++y)
            for (int x = 0; x < engine.width(); ++x) {
                const QRgb got = engine.pixel(x, y);
                differing += got != expected.pixel(x, y) ? 1 : 0;
                outsideClip += !clip.contains(x, y) && got != before.pixel(x, y) ? 1 : 0;
            }
        EXPECT_EQ(differing, 0);
        EXPECT_EQ(outsideClip, 0);
    }
}

}  // namespace
