#pragma once

// An OpenCV baseline for drawing the hair's distorted mesh: the mesh turned
// once into per-pixel sample positions (the "precomputed maps"), then every
// frame one cv::remap and a premultiplied source-over. It answers how fast a
// general-purpose library draws the same picture when everything that does
// not change between frames is paid for up front.

#include <QImage>
#include <QPointF>
#include <QRect>
#include <QRectF>
#include <QSize>
#include <QSizeF>
#include <QtGlobal>
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#include <utility>
#include <vector>

#if defined(__GNUC__) && defined(__x86_64__)
#include <immintrin.h>
#endif

#include "CvImage.h"
#include "platform/Matrix.h"
#include "utilities/distort/Distort.h"

namespace bench {

struct RemapMaps {
    // One entry per pixel of targetRect: the texture position (texture pixels,
    // texel centres at integers, as cv::remap reads them) that the pixel
    // samples; far outside the texture where no triangle covers the pixel.
    cv::Mat mapX, mapY;  // CV_32FC1
    // The same positions in OpenCV's fixed-point form (cv::convertMaps:
    // CV_16SC2 whole texels, CV_16UC1 1/32 fraction index), which remap reads
    // a little faster than float maps (some 5 % here) at the same precision:
    // it quantises float maps to 1/32 texel internally too. This is what
    // remapOver uses.
    cv::Mat fixedXY, fixedFraction;
    // The bounding box of the moved mesh in target pixels, clipped to the target.
    QRect targetRect;
};

namespace detail {

// Where uncovered pixels sample: far enough out that all four bilinear taps
// are beyond the texture, so BORDER_CONSTANT gives transparent black.
constexpr float kOutsideTexture = -16.0f;

// The first integer i with i + 0.5 >= x: the first pixel whose centre lies at
// or after x.
inline int firstCentreAtOrAfter(double x) {
    return static_cast<int>(std::ceil(std::clamp(x - 0.5, -1e9, 1e9)));
}

// Writes the texture positions of the pixels of one triangle into the maps
// (whose pixel (0, 0) is target pixel rect.topLeft()). `moved` are the
// corners in target pixels, `rest` the same corners in texture pixels. A
// pixel belongs to the triangle when its centre lies inside, edges on the
// left and top included and those on the right and bottom not, so that
// triangles sharing an edge cover each pixel once; this is the engine's rule.
inline void writeTriangle(const QPointF moved[3], const QPointF rest[3], QSizeF texture,
                          const QRect& rect, cv::Mat& mapX, cv::Mat& mapY) {
    // Target → texture: the affine map sending moved[k] to rest[k].
    const double ex1 = moved[1].x() - moved[0].x(), ey1 = moved[1].y() - moved[0].y();
    const double ex2 = moved[2].x() - moved[0].x(), ey2 = moved[2].y() - moved[0].y();
    const double det = ex1 * ey2 - ex2 * ey1;
    if (det == 0 || !std::isfinite(det)) return;
    const double du1 = rest[1].x() - rest[0].x(), dv1 = rest[1].y() - rest[0].y();
    const double du2 = rest[2].x() - rest[0].x(), dv2 = rest[2].y() - rest[0].y();
    // (u, v) = rest[0] + [du1 du2; dv1 dv2] · E⁻¹ · (p - moved[0]), E = [ex1 ex2; ey1 ey2].
    const double ux = (du1 * ey2 - du2 * ey1) / det, uy = (du2 * ex1 - du1 * ex2) / det;
    const double vx = (dv1 * ey2 - dv2 * ey1) / det, vy = (dv2 * ex1 - dv1 * ex2) / det;
    const auto textureAt = [&](double x, double y) {
        const double px = x - moved[0].x(), py = y - moved[0].y();
        return std::pair{rest[0].x() + ux * px + uy * py, rest[0].y() + vx * px + vy * py};
    };

    // Corners sorted top to bottom (then left to right), so that each edge is
    // walked the same way by both triangles that share it.
    QPointF p[3] = {moved[0], moved[1], moved[2]};
    std::sort(p, p + 3, [](const QPointF& a, const QPointF& b) {
        return a.y() < b.y() || (a.y() == b.y() && a.x() < b.x());
    });
    const double cross = (p[1].x() - p[0].x()) * (p[2].y() - p[0].y()) -
                         (p[1].y() - p[0].y()) * (p[2].x() - p[0].x());
    if (!(p[2].y() > p[0].y()) || cross == 0) return;
    const bool longEdgeLeft = cross > 0;  // the middle corner lies right of the edge 0-2
    const double longSlope = (p[2].x() - p[0].x()) / (p[2].y() - p[0].y());
    const double topSlope = p[1].y() > p[0].y() ? (p[1].x() - p[0].x()) / (p[1].y() - p[0].y()) : 0;
    const double bottomSlope =
        p[2].y() > p[1].y() ? (p[2].x() - p[1].x()) / (p[2].y() - p[1].y()) : 0;

    const int rowBegin = std::max(firstCentreAtOrAfter(p[0].y()), rect.top());
    const int rowEnd = std::min(firstCentreAtOrAfter(p[2].y()), rect.bottom() + 1);
    for (int y = rowBegin; y < rowEnd; ++y) {
        const double yc = y + 0.5;
        const double xLong = p[0].x() + longSlope * (yc - p[0].y());
        const double xShort = yc < p[1].y() ? p[0].x() + topSlope * (yc - p[0].y())
                                            : p[1].x() + bottomSlope * (yc - p[1].y());
        const double xl = longEdgeLeft ? xLong : xShort, xr = longEdgeLeft ? xShort : xLong;
        const int xBegin = std::max(firstCentreAtOrAfter(xl), rect.left());
        const int xEnd = std::min(firstCentreAtOrAfter(xr), rect.right() + 1);
        float* rowX = mapX.ptr<float>(y - rect.top());
        float* rowY = mapY.ptr<float>(y - rect.top());
        for (int x = xBegin; x < xEnd; ++x) {
            const auto [u, v] = textureAt(x + 0.5, yc);
            // Texture pixel (i, j) covers [i, i + 1) × [j, j + 1); cv::remap
            // puts texel centres at integers. Held within the outer texel
            // centres, the samples of the texture's outer half texel repeat
            // the edge texels, as the engine's do (not fade to transparent).
            rowX[x - rect.left()] =
                static_cast<float>(std::clamp(u - 0.5, 0.0, texture.width() - 1));
            rowY[x - rect.left()] =
                static_cast<float>(std::clamp(v - 0.5, 0.0, texture.height() - 1));
        }
    }
}

}  // namespace detail

// The maps that draw `tris` of `mesh` (as Distort keeps them: rest and moved
// positions in hair-bitmap pixels) into a target of `targetSize` pixels, the
// moved positions placed by `hairToTarget` (hair-bitmap pixels → target
// pixels). The triangles are taken in the order Distort::render draws them,
// last to first, each drawn over the ones before: where triangles overlap, the
// pixel samples through the one with the lowest index, as in the engine's
// picture (which, unlike one remap, also blends the ones below through any
// translucency). The texture is the bitmap the rest positions span, from
// (0, 0) to their largest x and y, as Distort lays its mesh over the whole
// bitmap.
inline RemapMaps buildMeshMaps(const std::vector<MovedPoint>& mesh,
                               const std::vector<MovedTriangle>& tris,
                               const platform::Matrix& hairToTarget, QSize targetSize) {
    RemapMaps maps;
    if (mesh.empty()) return maps;
    std::vector<QPointF> moved(mesh.size());
    for (std::size_t k = 0; k < mesh.size(); ++k)
        moved[k] = hairToTarget.map(mesh[k].dx, mesh[k].dy);
    QSizeF texture(0, 0);
    for (const MovedPoint& p : mesh) texture = texture.expandedTo(QSizeF(p.sx, p.sy));
    double left = moved[0].x(), right = left, top = moved[0].y(), bottom = top;
    for (const QPointF& q : moved) {
        left = std::min(left, q.x()), right = std::max(right, q.x());
        top = std::min(top, q.y()), bottom = std::max(bottom, q.y());
    }
    const QRectF bounds(QPointF(left, top), QPointF(right, bottom));
    maps.targetRect = bounds.toAlignedRect() & QRect(QPoint(0, 0), targetSize);
    if (maps.targetRect.isEmpty()) return maps;
    const QRect& r = maps.targetRect;
    maps.mapX.create(r.height(), r.width(), CV_32FC1);
    maps.mapY.create(r.height(), r.width(), CV_32FC1);
    maps.mapX.setTo(detail::kOutsideTexture);
    maps.mapY.setTo(detail::kOutsideTexture);
    for (std::size_t t = tris.size(); t-- > 0;) {
        const MovedTriangle& tri = tris[t];
        const std::size_t idx[3] = {tri.mp0, tri.mp1, tri.mp2};
        QPointF corners[3], rest[3];
        for (int j = 0; j < 3; ++j) {
            corners[j] = moved[idx[j]];
            rest[j] = QPointF(mesh[idx[j]].sx, mesh[idx[j]].sy);
        }
        detail::writeTriangle(corners, rest, texture, r, maps.mapX, maps.mapY);
    }
    cv::convertMaps(maps.mapX, maps.mapY, maps.fixedXY, maps.fixedFraction, CV_16SC2);
    return maps;
}

namespace detail {

// x / 255 rounded to nearest, for x in 0..255².
inline uint32_t divideBy255(uint32_t x) {
    x += 128;
    return (x + (x >> 8)) >> 8;
}

// Premultiplied source-over of n BGRA pixels: d = s + d · (255 - sa) / 255.
// OpenCV has no premultiplied-over operation (addWeighted blends with one
// weight for the whole image, and building a per-pixel weight image with
// split/multiply/add would take several passes over the pixels), so this is a
// plain branch-free loop, which GCC vectorises at -O3.
inline void blendRow(const uint8_t* __restrict src, uint8_t* __restrict dst, int n) {
    for (int i = 0; i < 4 * n; i += 4) {
        const uint32_t inverse = 255u - src[i + 3];
        for (int c = 0; c < 4; ++c)
            dst[i + c] = static_cast<uint8_t>(src[i + c] + divideBy255(dst[i + c] * inverse));
    }
}

// blendRow eight pixels at a time, where all eight sources are opaque a plain
// copy and where all are transparent nothing (a premultiplied pixel of alpha
// 0 is 0 in every channel): most of a hair's pixels are one or the other,
// and like the engine this then neither reads the target nor computes.
inline void overRow(const uint8_t* __restrict src, uint8_t* __restrict dst, int n) {
    constexpr int kRun = 8;
    int i = 0;
    for (; i + kRun <= n; i += kRun) {
        const uint8_t* s = src + 4 * i;
        uint8_t* d = dst + 4 * i;
        unsigned all = 255, any = 0;
        for (int k = 0; k < kRun; ++k) all &= s[4 * k + 3], any |= s[4 * k + 3];
        if (any == 0) continue;
        if (all == 255) {
            std::memcpy(d, s, 4 * kRun);
            continue;
        }
        blendRow(s, d, kRun);
    }
    blendRow(src + 4 * i, dst + 4 * i, n - i);
}

// Marks the upper halves of the vector registers clean (vzeroupper). Qt's
// image fill (Qt 6.4) returns from AVX code without doing so, and OpenCV's
// remap, built for plain SSE, then runs about 2.4 times slower on this
// machine (the CPU keeps the dirty upper halves alive through every SSE
// instruction); a program that clears a QImage and then remaps pays that
// unless it clears the state itself, which costs nothing.
#if defined(__GNUC__) && defined(__x86_64__)
__attribute__((target("avx"))) inline void zeroUpperAvx() {
    _mm256_zeroupper();
}
inline void clearUpperVectorState() {
    static const bool hasAvx = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx") != 0;
    }();
    if (hasAvx) zeroUpperAvx();
}
#else
inline void clearUpperVectorState() {}
#endif

}  // namespace detail

// Draws the texture through `maps` over the target (both CV_8UC4 premultiplied
// BGRA, e.g. QImages wrapped by wrapPremulBgra): bilinear cv::remap into
// `scratch` (transparent beyond the texture), then source-over onto the
// target's maps.targetRect. The work is cut into bands of rows handed to
// OpenCV's thread pool (cv::setNumThreads decides how many threads), each band
// remapped and at once blended while its pixels are still in cache; the
// pixels are the same for any number of threads.
inline void remapOver(const cv::Mat& texturePremulBgra, const RemapMaps& maps,
                      cv::Mat& targetPremulBgra, cv::Mat& scratch) {
    const QRect& r = maps.targetRect;
    if (r.isEmpty()) return;
    CV_Assert(texturePremulBgra.type() == CV_8UC4 && targetPremulBgra.type() == CV_8UC4);
    CV_Assert(r.right() < targetPremulBgra.cols && r.bottom() < targetPremulBgra.rows);
    scratch.create(r.height(), r.width(), CV_8UC4);
    cv::Mat target = targetPremulBgra(cv::Rect(r.x(), r.y(), r.width(), r.height()));
    // Bands of a few rows, so that the threads share the work evenly: with
    // bands of 32 rows the half-scale hair was 16 bands for 15 threads, one
    // thread drew two, and the remap took twice as long on all cores. Bands
    // of 4 and 8 rows were the fastest here (2 already slower again).
    constexpr int kBandRows = 4;
    const int bands = (r.height() + kBandRows - 1) / kBandRows;
    cv::parallel_for_(cv::Range(0, bands), [&](const cv::Range& range) {
        const cv::Range rows(range.start * kBandRows, std::min(range.end * kBandRows, r.height()));
        detail::clearUpperVectorState();       // on OpenCV's worker threads as on the caller's
        cv::Mat out = scratch.rowRange(rows);  // remap writes into this view, no reallocation
        cv::remap(texturePremulBgra, out, maps.fixedXY.rowRange(rows),
                  maps.fixedFraction.rowRange(rows), cv::INTER_LINEAR, cv::BORDER_CONSTANT,
                  cv::Scalar::all(0));
        for (int y = rows.start; y < rows.end; ++y)
            detail::overRow(scratch.ptr<uint8_t>(y), target.ptr<uint8_t>(y), r.width());
    });
}

}  // namespace bench
