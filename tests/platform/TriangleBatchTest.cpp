// The fastest mesh kernels against the portable ones on meshes with no exact
// arithmetic to lean on: corners and maps at arbitrary fractions, folds that
// overlap, positions read far off the texture. Both must give the same
// pixels, to the bit, for any number of threads.
#include <gtest/gtest.h>

#include <QImage>
#include <QThreadPool>
#include <QTransform>
#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "platform/PixelThreads.h"
#include "platform/TriangleBatch.h"
#include "platform/TriangleBatchRows.h"
#include "platform/TriangleRaster.h"
#include "platform/VectorIsa.h"

namespace {

using namespace platform::raster;

// Premultiplied texels: clear, opaque and translucent patches, so that whole
// groups of eight are skipped, copied and blended.
QImage meshTexture(int w, int h) {
    QImage tex(w, h, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int patch = (x / 6 + y / 5) % 4;
            const int a = patch == 0 ? 0 : patch == 1 ? 255 : 30 + (x * 37 + y * 11) % 200;
            tex.setPixel(
                x, y, qPremultiply(qRgba((x * 53) % 256, (y * 71) % 256, (x * y * 13) % 256, a)));
        }
    return tex;
}

QImage backdrop(int w, int h) {
    QImage img(w, h, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.setPixel(x, y,
                         qPremultiply(qRgba(3 * x, 5 * y, 77, (x * 3 + y) % 7 == 0 ? 0 : 180)));
    return img;
}

// The affine map target pixels → texture pixels sending corners `p` to `uv`.
QTransform targetToTexture(const QPointF p[3], const QPointF uv[3]) {
    const QTransform toTarget(p[1].x() - p[0].x(), p[1].y() - p[0].y(), p[2].x() - p[0].x(),
                              p[2].y() - p[0].y(), p[0].x(), p[0].y());
    const QTransform toTexture(uv[1].x() - uv[0].x(), uv[1].y() - uv[0].y(), uv[2].x() - uv[0].x(),
                               uv[2].y() - uv[0].y(), uv[0].x(), uv[0].y());
    return toTarget.inverted() * toTexture;
}

struct MeshShape {
    double fold;      // how far one column of points is thrown sideways (target pixels)
    double uvScale;   // texture pixels per grid step
    double uvOffset;  // where the grid starts in the texture (texture pixels)
    int farEvery;     // every so many triangles read 20000 texels off the texture (0: none)
};

// A warped grid of quads over a target of `size`, two triangles each.
std::vector<TexturedTriangle> mesh(const MeshShape& shape, QSize size) {
    const int cols = 14, rows = 11;
    auto point = [&](int i, int j) {
        double x = -7.3 + i * (size.width() + 14.0) / cols + 2.9 * std::sin(i * 1.7 + j * 0.9);
        const double y =
            -5.1 + j * (size.height() + 10.0) / rows + 2.3 * std::cos(i * 0.8 + j * 2.1);
        if (i == cols / 2) x += shape.fold * std::sin(j * 0.7);
        return QPointF(x, y);
    };
    std::vector<TexturedTriangle> tris;
    int k = 0;
    for (int j = 0; j < rows; ++j)
        for (int i = 0; i < cols; ++i) {
            const QPointF quad[4] = {point(i, j), point(i + 1, j), point(i, j + 1),
                                     point(i + 1, j + 1)};
            auto uvAt = [&](int di, int dj) {
                return QPointF(shape.uvOffset + (i + di) * shape.uvScale * 1.03,
                               shape.uvOffset * 0.7 + (j + dj) * shape.uvScale * 0.97);
            };
            const QPointF uvQuad[4] = {uvAt(0, 0), uvAt(1, 0), uvAt(0, 1), uvAt(1, 1)};
            for (const auto& c : {std::array{0, 1, 2}, std::array{3, 2, 1}}) {
                QPointF p[3] = {quad[c[0]], quad[c[1]], quad[c[2]]};
                QPointF uv[3] = {uvQuad[c[0]], uvQuad[c[1]], uvQuad[c[2]]};
                if (shape.farEvery > 0 && ++k % shape.farEvery == 0)
                    for (QPointF& q : uv) q += QPointF(20000, -20000);
                tris.emplace_back(p, targetToTexture(p, uv), true);
            }
        }
    return tris;
}

QImage draw(QImage target, const QRect& clip, const std::vector<TexturedTriangle>& tris,
            const QImage& tex, int opacity, int threads) {
    const PixelRows pixels{reinterpret_cast<uint32_t*>(target.bits()), target.bytesPerLine() / 4,
                           target.width(), target.height()};
    const TexelRows texels{reinterpret_cast<const uint32_t*>(tex.constBits()),
                           tex.bytesPerLine() / 4, tex.width(), tex.height()};
    fillTexturedTriangles(pixels, clip, tris, texels, opacity, threads);
    return target;
}

std::string firstDifference(const QImage& got, const QImage& want) {
    for (int y = 0; y < want.height(); ++y)
        for (int x = 0; x < want.width(); ++x)
            if (got.pixel(x, y) != want.pixel(x, y))
                return std::to_string(x) + "," + std::to_string(y) + ": got " +
                       QString::number(got.pixel(x, y), 16).toStdString() + " want " +
                       QString::number(want.pixel(x, y), 16).toStdString();
    return {};
}

struct RestoreFastestKernels {
    ~RestoreFastestKernels() { setSpanKernels(SpanKernels::Fastest); }
};

TEST(TriangleBatch, FastestKernelsDrawThePortablePixelsOnAnyMesh) {
    const QRect whole(0, 0, 203, 157);  // the usual target
    const struct {
        const char* name;
        MeshShape shape;
        int opacity;
        QRect clip;
        QSize texture = {37, 29};
        QSize target = {203, 157};  // whole
    } cases[] = {
        {"plain", {0, 2.3, 1.4, 0}, 256, whole},
        {"plain, faded", {0, 2.3, 1.4, 0}, 181, whole},
        // Folded: triangles of one row overlap, later drawn over earlier.
        {"folded", {41.7, 2.3, 1.4, 0}, 256, whole},
        {"folded, faded", {41.7, 2.3, 1.4, 0}, 97, whole},
        // Reading past every edge of the texture.
        {"off the edges", {23.1, 3.9, -6.3, 0}, 256, whole},
        // Some triangles beyond the 32-bit kernels' positions, between others.
        {"far off", {41.7, 2.3, 1.4, 5}, 256, whole},
        {"far off, faded", {41.7, 2.3, 1.4, 3}, 200, whole},
        // Clips that cut groups of eight and bands; the target's edges.
        {"clipped", {41.7, 2.3, 1.4, 0}, 256, QRect(13, 9, 117, 101)},
        {"clipped, faded", {41.7, 2.3, 1.4, 7}, 150, QRect(-20, 70, 500, 61)},
        {"one column", {41.7, 2.3, 1.4, 0}, 256, QRect(202, 0, 1, 157)},
        // Wide textures: runs of many texels a group, at about full and half scale.
        {"wide texture", {0, 9.1, 3.3, 0}, 256, whole, {160, 120}},
        {"wide texture, folded, faded", {41.7, 9.1, 3.3, 0}, 190, whole, {160, 120}},
        {"wide texture, half scale", {0, 31.3, 1.4, 0}, 256, whole, {480, 360}},
        {"wide texture, half scale, folded", {41.7, 31.3, 1.4, 9}, 256, whole, {480, 360}},
        // Targets wider than one collector draws: triangles across the
        // columns where one collector ends and the next begins.
        {"wide target", {0, 2.3, 1.4, 0}, 256, QRect(0, 0, 2300, 47), {37, 29}, {2300, 47}},
        {"wide target, folded, faded, clipped",
         {41.7, 2.3, 1.4, 0},
         170,
         QRect(5, 3, 2250, 40),
         {37, 29},
         {2300, 47}},
    };
    {
        const QImage tex = meshTexture(37, 29);
        const TexelRows texels{reinterpret_cast<const uint32_t*>(tex.constBits()),
                               tex.bytesPerLine() / 4, tex.width(), tex.height()};
        if (platform::vectorIsa() != platform::VectorIsa::Baseline) {
            ASSERT_TRUE(RowCollector::suits(texels)) << "the fast kernels run on this CPU";
        }
    }
    for (const auto& c : cases) {
        const QImage target = backdrop(c.target.width(), c.target.height());
        const QImage tex = meshTexture(c.texture.width(), c.texture.height());
        const std::vector<TexturedTriangle> tris = mesh(c.shape, target.size());
        RestoreFastestKernels restore;
        setSpanKernels(SpanKernels::Portable);
        const QImage want = draw(target, c.clip, tris, tex, c.opacity, 1);
        ASSERT_NE(want, target) << c.name << ": the mesh draws something";
        for (const SpanKernels kernels : {SpanKernels::Fastest, SpanKernels::Avx2}) {
            setSpanKernels(kernels);
            for (int threads : {1, 3, platform::pixelThreads()}) {
                const QImage got = draw(target, c.clip, tris, tex, c.opacity, threads);
                EXPECT_EQ(firstDifference(got, want), "")
                    << c.name << ", threads " << threads
                    << (kernels == SpanKernels::Avx2 ? ", AVX2" : "");
            }
        }
    }
}

// Set up on the drawing threads: each triangle is placed once, whatever the
// threads, and one placed as nothing is left out, the others drawn as if it
// had never been there. Through a clip, the runs of triangles wholly
// outside it are not placed at all.
TEST(TriangleBatch, PlacesEachTriangleOnceAndLeavesOutThoseNotPlaced) {
    const QImage target = backdrop(203, 157);
    const QImage tex = meshTexture(37, 29);
    const TexelRows texels{reinterpret_cast<const uint32_t*>(tex.constBits()),
                           tex.bytesPerLine() / 4, tex.width(), tex.height()};
    const std::vector<TexturedTriangle> tris = mesh({41.7, 2.3, 1.4, 0}, target.size());
    const auto leftOut = [](size_t i) { return i % 3 == 1; };
    std::vector<TexturedTriangle> kept;
    for (size_t i = 0; i < tris.size(); ++i)
        if (!leftOut(i)) kept.push_back(tris[i]);
    ASSERT_NE(draw(target, target.rect(), kept, tex, 256, 1),
              draw(target, target.rect(), tris, tex, 256, 1))
        << "the left-out ones show";
    for (const QRect clip : {target.rect(), QRect(0, 100, 203, 40)}) {
        const QImage want = draw(target, clip, kept, tex, 256, 1);
        for (const int threads : {1, 3, 8, platform::pixelThreads()}) {
            std::vector<std::atomic<int>> placed(tris.size());
            QImage got = target;
            const PixelRows pixels{reinterpret_cast<uint32_t*>(got.bits()), got.bytesPerLine() / 4,
                                   got.width(), got.height()};
            fillTexturedTriangles(
                pixels, clip, tris.size(),
                [&](size_t begin, size_t end) {
                    // Rows around the corners, as a caller finds them from a box.
                    double top = HUGE_VAL, bottom = -HUGE_VAL;
                    for (size_t i = begin; i < end; ++i) {
                        const TexturedTriangle::Geometry& g = tris[i].geometry();
                        top = std::min(top, g.y0), bottom = std::max(bottom, g.y2);
                    }
                    return TexturedTriangle::rowsAround(top, bottom);
                },
                [&](size_t i) -> std::optional<TexturedTriangle> {
                    ++placed[i];
                    if (leftOut(i)) return std::nullopt;
                    return tris[i];
                },
                texels, 256, threads);
            const std::string where = "clip from row " + std::to_string(clip.top()) + ", threads " +
                                      std::to_string(threads);
            EXPECT_EQ(firstDifference(got, want), "") << where;
            int notPlaced = 0;
            for (size_t i = 0; i < tris.size(); ++i) {
                const bool crossesClip =
                    tris[i].firstRow() <= clip.bottom() && tris[i].endRow() > clip.top();
                ASSERT_EQ(placed[i].load(), crossesClip ? 1 : placed[i].load())
                    << "triangle " << i << ", " << where;
                ASSERT_LE(placed[i].load(), 1) << "triangle " << i << ", " << where;
                notPlaced += placed[i].load() == 0;
            }
            if (clip != target.rect()) {
                EXPECT_GT(notPlaced, 32) << where;
            }
        }
    }
}

// Meshes drawn from every pool thread at once, each on several threads:
// every call finishes, with the pixels of one thread.
TEST(TriangleBatch, MeshesDrawnFromEveryPoolThreadAtOnceFinishAlike) {
    const QImage target = backdrop(203, 157);
    const QImage tex = meshTexture(37, 29);
    const std::vector<TexturedTriangle> tris = mesh({41.7, 2.3, 1.4, 0}, target.size());
    const QImage want = draw(target, target.rect(), tris, tex, 200, 1);
    QThreadPool& pool = *QThreadPool::globalInstance();
    const int callers = std::max(2, pool.maxThreadCount());
    const int all = platform::pixelThreads();
    std::vector<QImage> got(static_cast<size_t>(callers));
    for (int c = 0; c < callers; ++c)
        pool.start([&, c] {
            got[size_t(c)] = draw(target, target.rect(), tris, tex, 200, c % 2 ? 8 : all);
        });
    ASSERT_TRUE(pool.waitForDone(20000)) << "a mesh drawn inside the pool waited forever";
    for (int c = 0; c < callers; ++c) EXPECT_EQ(firstDifference(got[size_t(c)], want), "") << c;
}

}  // namespace
