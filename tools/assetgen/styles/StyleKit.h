#pragma once

// Shared drawing tools of the style, product and interface generators.

#include <QColor>
#include <QImage>
#include <QPainterPath>
#include <QPointF>
#include <QString>
#include <QTransform>
#include <cmath>
#include <cstdint>
#include <functional>
#include <random>

#include "Parallel.h"

namespace styles {

// The generator's one parallel loop over the global thread pool.
using assetgen::parallelFor;

// Writes `image` at the place below `outDir` that the catalogue path
// "assets/..." names; JPEG or PNG by the path's suffix.
void writeAsset(const QImage& image, const QString& outDir, const QString& assetPath,
                int jpegQuality = 92);

// A seeded random source, so that every run draws the same pictures.
class Rng {
  public:
    explicit Rng(uint32_t seed) : engine_(seed) {}
    double uniform(double lo = 0.0, double hi = 1.0) {
        return std::uniform_real_distribution<double>(lo, hi)(engine_);
    }
    double normal(double mean = 0.0, double sd = 1.0) {
        return std::normal_distribution<double>(mean, sd)(engine_);
    }
    int integer(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(engine_); }

  private:
    std::mt19937 engine_;
};

inline double clamp01(double x) {
    return x < 0 ? 0 : (x > 1 ? 1 : x);
}
inline double smoothstep(double e0, double e1, double x) {
    const double t = clamp01((x - e0) / (e1 - e0));
    return t * t * (3 - 2 * t);
}
inline double mix(double a, double b, double t) {
    return a + (b - a) * t;
}
inline double gauss(double x, double sigma) {
    return std::exp(-0.5 * (x * x) / (sigma * sigma));
}

// Smooth value noise in [0, 1] and its fractal sum, for skin and paper grain.
double valueNoise(double x, double y, uint32_t seed);
double fractalNoise(double x, double y, uint32_t seed, int octaves = 4);

// The affine map that sends a0, a1, a2 onto b0, b1, b2 (platform::
// affineFromTriangles, as a QTransform, which maps row vectors: p' = p * T).
// Collinear a0, a1, a2 have none: a warning, and everything collapses onto b0.
QTransform mapTriangle(QPointF a0, QPointF a1, QPointF a2, QPointF b0, QPointF b1, QPointF b2);

// A typical left-hand eye in "eye units": the outer corner at (0, 0), the inner
// corner at (1, 0), y downwards. The proportions are those of the models' eye
// landmarks (upper-lid top about a quarter of the eye's width above the corner
// line, lower-lid bottom about a sixth below it). Every style is designed in
// these units and carried into a template by the map from this eye's anchors
// to the template's anchors, so that the layer's map from the template's
// anchors to the photo's landmarks undoes it.
namespace eye {
inline const QPointF outer(0.0, 0.0);
inline const QPointF inner(1.0, 0.0);
inline const QPointF upperTop(0.48, -0.265);
inline const QPointF lowerBottom(0.42, 0.165);
// The lids as y of x for 0 <= x <= 1 (0 outside).
double upperLid(double x);
double lowerLid(double x);
// The eye opening between the lids, pushed outwards by `grow` eye units.
QPainterPath opening(double grow = 0.0);
// Points along a lid, from the outer to the inner corner.
QPointF upperPoint(double x);
QPointF lowerPoint(double x);
// Unit normal of the upper lid pointing away from the eye (upwards), and of
// the lower lid pointing downwards.
QPointF upperNormal(double x);
QPointF lowerNormal(double x);
}  // namespace eye

// Paints a bare left-hand eye (skin, brow, eyeball, lid folds; optionally a
// few natural lashes) into a picture of `size`, with `eyeToImage` mapping eye
// units to its pixels. Returns an opaque ARGB32 picture.
QImage paintEyeScene(QSize size, const QTransform& eyeToImage, bool naturalLashes, uint32_t seed);
// The natural lashes that paintEyeScene(…, true, seed) would draw, painted
// over `scene` afterwards: lashes stand in front of the lid, so make-up
// blended onto the lid must not tint them.
void paintNaturalLashesOver(QImage& scene, const QTransform& eyeToImage, uint32_t seed);

// The eye-units-to-pixels map of a style thumbnail of `size`: a slightly
// tilted eye `eyeWidth` pixels wide, centred, a little below the middle.
QTransform thumbnailEye(QSize size, double eyeWidth);

// Blends `layer` (premultiplied ARGB, same size) into `base`:
//  - makeUp: the eye-shadow look: a soft-light tint towards the colour,
//    weighted by the layer's alpha, keeping the skin's texture;
//  - multiply: the liner and lash look, darkening only.
void blendMakeUp(QImage& base, const QImage& layer);
void blendMultiply(QImage& base, const QImage& layer);

// Three passes of a box blur `radius` pixels wide on each axis (premultiplied
// ARGB32), close to a Gaussian.
void boxBlur(QImage& image, double amount);

// The colour `c` with alpha taken from channel 0 (red), 1 (green), 2 (blue)
// or 3 (alpha) of `coverage`, scaled by `opacity`; premultiplied.
QImage channelToAlpha(const QImage& coverage, int channel, QColor c, double opacity);

// Soft drop shadow under a path, for product pictures and icons.
void paintSoftShadow(QImage& image, const QPainterPath& shape, QPointF offset, double blur,
                     QColor color);

}  // namespace styles
