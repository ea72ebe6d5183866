// The mesh rasteriser against a plain per-pixel rendition of its rules.
#include <gtest/gtest.h>

#include <QImage>
#include <QTransform>
#include <algorithm>
#include <cmath>
#include <vector>

#include "EngineTestSupport.h"
#include "platform/BitmapData.h"
#include "platform/TriangleBatch.h"
#include "platform/TriangleRaster.h"

namespace {

using namespace platform::raster;

struct MeshTriangle {
    QPointF corners[3];    // target pixels
    QTransform toTexture;  // target pixels → texture pixels
};

// Premultiplied pixel channel `shift` (0 blue … 24 alpha).
int channel(uint32_t p, int shift) {
    return static_cast<int>((p >> shift) & 0xFF);
}

// The texel or the bilinear sample under target pixel (x, y), straight from
// the rules: 16.16 texture positions, texel centres at integers, weights in
// 1/256 steps, each axis rounded down, reads beyond the edge clamped.
uint32_t referenceSample(const QImage& tex, const QTransform& m, int x, int y, bool smooth) {
    const QPointF p = m.map(QPointF(x + 0.5, y + 0.5)) - (smooth ? QPointF(0.5, 0.5) : QPointF());
    const auto fu = static_cast<int64_t>(std::llround(p.x() * 65536));
    const auto fv = static_cast<int64_t>(std::llround(p.y() * 65536));
    const int maxX = tex.width() - 1, maxY = tex.height() - 1;
    auto texel = [&](int tx, int ty) {
        return reinterpret_cast<const uint32_t*>(tex.constScanLine(ty))[tx];
    };
    if (!smooth)
        return texel(static_cast<int>(std::clamp<int64_t>(fu >> 16, 0, maxX)),
                     static_cast<int>(std::clamp<int64_t>(fv >> 16, 0, maxY)));
    const int64_t cu = std::clamp<int64_t>(fu, 0, int64_t{maxX} << 16);
    const int64_t cv = std::clamp<int64_t>(fv, 0, int64_t{maxY} << 16);
    const int x0 = static_cast<int>(cu >> 16), y0 = static_cast<int>(cv >> 16);
    const int x1 = std::min(x0 + 1, maxX), y1 = std::min(y0 + 1, maxY);
    const int wx = static_cast<int>((cu & 0xFFFF) >> 8), wy = static_cast<int>((cv & 0xFFFF) >> 8);
    uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const int top =
            (channel(texel(x0, y0), shift) * (256 - wx) + channel(texel(x1, y0), shift) * wx) / 256;
        const int bottom =
            (channel(texel(x0, y1), shift) * (256 - wx) + channel(texel(x1, y1), shift) * wx) / 256;
        out |= static_cast<uint32_t>((top * (256 - wy) + bottom * wy) / 256) << shift;
    }
    return out;
}

// Source-over with the engine's rounding: alpha 255 replaces, 0 keeps.
uint32_t referenceOver(uint32_t s, uint32_t d) {
    const int sa = channel(s, 24);
    if (sa == 255) return s;
    if (sa == 0) return d;
    const int ia = 255 - sa, w = ia + (ia >> 7);
    uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8)
        out |= static_cast<uint32_t>(channel(s, shift) + channel(d, shift) * w / 256) << shift;
    return out;
}

// Triangle by triangle in order, pixel by pixel: a pixel is a triangle's when
// its centre lies between the edges' x at the centre's height (edges taken
// from their upper end; left and top inclusive, right and bottom exclusive).
QImage referenceFill(QImage target, const QRect& clip, const std::vector<MeshTriangle>& tris,
                     const QImage& tex, bool smooth, int opacity) {
    const QRect area = clip & target.rect();
    for (const MeshTriangle& t : tris) {
        QPointF p[3] = {t.corners[0], t.corners[1], t.corners[2]};
        std::sort(p, p + 3, [](QPointF a, QPointF b) {
            return a.y() < b.y() || (a.y() == b.y() && a.x() < b.x());
        });
        const double cross = (p[1].x() - p[0].x()) * (p[2].y() - p[0].y()) -
                             (p[1].y() - p[0].y()) * (p[2].x() - p[0].x());
        if (cross == 0) continue;
        auto edgeX = [](QPointF a, QPointF b, double y) {
            return a.x() + (b.x() - a.x()) / (b.y() - a.y()) * (y - a.y());
        };
        for (int y = area.top(); y <= area.bottom(); ++y) {
            const double yc = y + 0.5;
            if (yc < p[0].y() || yc >= p[2].y()) continue;
            const double xLong = edgeX(p[0], p[2], yc);
            const double xShort = yc < p[1].y() ? edgeX(p[0], p[1], yc) : edgeX(p[1], p[2], yc);
            const double xl = cross > 0 ? xLong : xShort, xr = cross > 0 ? xShort : xLong;
            auto* row = reinterpret_cast<uint32_t*>(target.scanLine(y));
            for (int x = area.left(); x <= area.right(); ++x) {
                if (x + 0.5 < xl || x + 0.5 >= xr) continue;
                uint32_t s = referenceSample(tex, t.toTexture, x, y, smooth);
                if (opacity < 256) {
                    uint32_t faded = 0;
                    for (int shift = 0; shift < 32; shift += 8)
                        faded |= static_cast<uint32_t>(channel(s, shift) * opacity / 256) << shift;
                    s = faded;
                }
                row[x] = referenceOver(s, row[x]);
            }
        }
    }
    return target;
}

// Opaque, translucent and clear texels, premultiplied.
QImage fixtureTexture() {
    QImage tex(13, 11, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < tex.height(); ++y)
        for (int x = 0; x < tex.width(); ++x) {
            const int a = (x + 2 * y) % 5 == 0 ? 0 : (x * y) % 3 == 0 ? 255 : 40 + 17 * x;
            tex.setPixel(x, y, qPremultiply(qRgba(23 * x, 19 * y + 30, (x * y * 7) % 256, a)));
        }
    return tex;
}

// A backdrop with varied, partly transparent pixels.
QImage fixtureTarget() {
    QImage img(48, 80, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            img.setPixel(x, y, qPremultiply(qRgba(5 * x, 3 * y, 90, (x + y) % 4 == 0 ? 0 : 200)));
    return img;
}

// All corners and map coefficients are multiples of 1/64 and 1/256, so that
// positions are exact in 16.16 whichever way they are stepped: the rendition
// above must then match to the bit.
std::vector<MeshTriangle> fixtureTriangles() {
    const QTransform maps[] = {
        QTransform(0.25, 0.0625, -0.125, 0.1875, -1.5, 0.75),  // sheared, partly beyond the texture
        QTransform(-0.3125, 0.125, 0.0625, 0.25, 14.25, -2.5),  // mirrored, reads off every edge
        QTransform(0.5, 0, 0, 0.5, 0, 0),
    };
    std::vector<MeshTriangle> tris;
    // A warped 6 × 10 grid of quads, two triangles each sharing the diagonal:
    // seams would show as pixels drawn twice or not at all.
    auto corner = [](int i, int j) {
        return QPointF(2 + i * 7.25 + ((i * j) % 3) * 0.75, -3 + j * 8.5 + ((i + j) % 2) * 1.25);
    };
    for (int j = 0; j < 10; ++j)
        for (int i = 0; i < 6; ++i) {
            const QTransform& m = maps[(i + j) % 3];
            tris.push_back({{corner(i, j), corner(i + 1, j), corner(i, j + 1)}, m});
            tris.push_back({{corner(i + 1, j + 1), corner(i, j + 1), corner(i + 1, j)}, m});
        }
    // Overlapping the mesh, later over earlier; reaching past every edge of
    // the target; touching the target's edges exactly.
    tris.push_back({{{-10.5, 20.25}, {60.75, 5.5}, {30.25, 90.5}}, maps[0]});
    tris.push_back({{{0, 0}, {48, 0}, {0, 30}}, maps[1]});
    tris.push_back({{{48, 80}, {20.5, 80}, {48, 50.25}}, maps[2]});
    // Wholly outside, and zero area (collinear, flat, a point).
    tris.push_back({{{50, 10}, {70, 10}, {60, 40}}, maps[0]});
    tris.push_back({{{3, 3}, {20, 20}, {40, 40}}, maps[0]});
    tris.push_back({{{3, 12.5}, {30, 12.5}, {15, 12.5}}, maps[1]});
    tris.push_back({{{7, 7}, {7, 7}, {7, 7}}, maps[2]});
    // Thin slivers with spans of one or two pixels.
    tris.push_back({{{10.25, 40}, {11.5, 40.5}, {30.75, 78.25}}, maps[1]});
    tris.push_back({{{40.5, 1.25}, {41.25, 79.5}, {42.75, 39}}, maps[0]});
    return tris;
}

QImage rasterise(QImage target, const QRect& clip, const std::vector<MeshTriangle>& tris,
                 const QImage& tex, bool smooth, int opacity, int threads) {
    std::vector<TexturedTriangle> prepared;
    for (const MeshTriangle& t : tris) prepared.emplace_back(t.corners, t.toTexture, smooth);
    const PixelRows pixels{reinterpret_cast<uint32_t*>(target.bits()), target.bytesPerLine() / 4,
                           target.width(), target.height()};
    const TexelRows texels{reinterpret_cast<const uint32_t*>(tex.constBits()),
                           tex.bytesPerLine() / 4, tex.width(), tex.height()};
    fillTexturedTriangles(pixels, clip, std::move(prepared), texels, opacity, threads);
    return target;
}

// "x, y: got … want …" for the first differing pixel, or empty.
std::string firstDifference(const QImage& got, const QImage& want) {
    for (int y = 0; y < want.height(); ++y)
        for (int x = 0; x < want.width(); ++x)
            if (got.pixel(x, y) != want.pixel(x, y))
                return std::to_string(x) + "," + std::to_string(y) + ": got " +
                       QString::number(got.pixel(x, y), 16).toStdString() + " want " +
                       QString::number(want.pixel(x, y), 16).toStdString();
    return {};
}

// Leaves the fastest kernels selected however the test ends.
struct RestoreFastestKernels {
    ~RestoreFastestKernels() { setSpanKernels(SpanKernels::Fastest); }
};

TEST(TriangleRasterizer, MatchesThePerPixelRulesExactly) {
    const QImage tex = fixtureTexture(), backdrop = fixtureTarget();
    const std::vector<MeshTriangle> tris = fixtureTriangles();
    const struct {
        bool smooth;
        int opacity;
        QRect clip;
    } cases[] = {
        {true, 256, backdrop.rect()},     {true, 160, backdrop.rect()},
        {true, 256, QRect(5, 9, 31, 50)},  // clip edges cut spans and bands
        {false, 256, backdrop.rect()},    {false, 97, QRect(-4, 30, 100, 100)},
    };
    for (const auto& c : cases) {
        const QImage want = referenceFill(backdrop, c.clip, tris, tex, c.smooth, c.opacity);
        ASSERT_NE(want, backdrop) << "the fixture draws something";
        for (SpanKernels kernels : {SpanKernels::Fastest, SpanKernels::Portable}) {
            RestoreFastestKernels restore;
            setSpanKernels(kernels);
            for (int threads : {1, 4}) {
                const QImage got =
                    rasterise(backdrop, c.clip, tris, tex, c.smooth, c.opacity, threads);
                EXPECT_EQ(firstDifference(got, want), "")
                    << "smooth " << c.smooth << " opacity " << c.opacity << " clip " << c.clip.x()
                    << "," << c.clip.y() << " portable " << (kernels == SpanKernels::Portable)
                    << " threads " << threads;
            }
        }
    }
}

TEST(TriangleRasterizer, MeshCoversEachPixelOnceWhateverTheThreads) {
    // An opaque texture at half opacity onto a clear target: a pixel drawn
    // twice would come out more opaque, one missed clear.
    QImage tex(4, 4, QImage::Format_ARGB32_Premultiplied);
    tex.fill(qRgb(200, 100, 50));
    std::vector<MeshTriangle> tris;
    for (const MeshTriangle& t : fixtureTriangles()) {
        if (tris.size() == 120) break;  // the grid alone
        tris.push_back(t);
    }
    QImage clear(48, 80, QImage::Format_ARGB32_Premultiplied);
    clear.fill(Qt::transparent);
    for (int threads : {1, 3, 16}) {
        const QImage img = rasterise(clear, clear.rect(), tris, tex, true, 128, threads);
        // The grid spans x 2 .. 45.5 or more and y -1.75 or less .. 82: inside
        // it every pixel once.
        for (int y = 0; y < 80; ++y)
            for (int x = 3; x < 45; ++x)
                ASSERT_EQ(qAlpha(img.pixel(x, y)), 127) << x << "," << y << " threads " << threads;
    }
}

TEST(TriangleRasterizer, GraphicsDrawsTheMeshByTheSameRules) {
    // Node space = target pixels; uv → node scales by 4 (exact inverse).
    const QImage tex = fixtureTexture();
    auto bmp = std::make_shared<platform::BitmapData>(tex.width(), tex.height(), true, 0);
    bmp->image() = tex;
    std::vector<QPointF> uv, vertices;
    std::vector<int> indices;
    const int cols = 12, rows = 10;
    for (int j = 0; j <= rows; ++j)
        for (int i = 0; i <= cols; ++i) {
            uv.emplace_back(i, j);
            vertices.emplace_back(i * 4 - 1, j * 4 + 2);
        }
    for (int j = 0; j < rows; ++j)
        for (int i = 0; i < cols; ++i) {
            const int tl = j * (cols + 1) + i, tr = tl + 1, bl = tl + cols + 1, br = bl + 1;
            indices.insert(indices.end(), {tl, tr, bl, br, bl, tr});
        }
    auto node = enginetest::makeNode();
    node->graphics().drawTriangles(bmp, vertices, indices, uv, true);
    const QImage got = enginetest::render(*node, {48, 44}, 1.0, QColor(10, 200, 30));

    QImage backdrop(48, 44, QImage::Format_ARGB32_Premultiplied);
    backdrop.fill(QColor(10, 200, 30));
    std::vector<MeshTriangle> tris;
    const QTransform toTexture(0.25, 0, 0, 0.25, 0.25, -0.5);
    for (size_t k = 0; k < indices.size(); k += 3)
        tris.push_back({{vertices[indices[k]], vertices[indices[k + 1]], vertices[indices[k + 2]]},
                        toTexture});
    const QImage want = referenceFill(backdrop, backdrop.rect(), tris, tex, true, 256);
    EXPECT_EQ(firstDifference(got, want), "");
}

}  // namespace

TEST(TriangleRasterizer, APixelReadsTheSameHoweverTheTargetIsCutIntoClips) {
    // A wide, turned and scaled mapping whose steps are no whole number of
    // 16.16 units: stepping from wherever a clip cuts a span would drift.
    QImage tex(64, 48, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < tex.height(); ++y)
        for (int x = 0; x < tex.width(); ++x)
            tex.setPixel(x, y,
                         qRgb((x * 53 + y * 7) & 0xFF, (x * 11 + y * 97) & 0xFF, (x * y) & 0xFF));
    QTransform toTexture;
    toTexture.translate(3.3, 2.1);
    toTexture.rotate(13.7);
    toTexture.scale(0.1371, 0.1293);
    const std::vector<MeshTriangle> tris = {
        {{{2.5, 1.5}, {397.25, 20.75}, {30.5, 298.5}}, toTexture},
        {{{397.25, 20.75}, {380.5, 299.25}, {30.5, 298.5}}, toTexture}};
    QImage clear(400, 300, QImage::Format_ARGB32_Premultiplied);
    clear.fill(Qt::transparent);
    const QImage whole = rasterise(clear, clear.rect(), tris, tex, true, 256, 1);
    QImage pieces = clear;
    for (int x = 0; x < 400; x += 37)
        pieces = rasterise(pieces, QRect(x, 0, 37, 300), tris, tex, true, 256, 1);
    EXPECT_EQ(firstDifference(pieces, whole), "");
}
