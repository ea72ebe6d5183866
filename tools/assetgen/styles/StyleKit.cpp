/*
 * Draws a synthetic eye picture from formulas and blends, blurs and writes images for asset
 * generators. The lid curves in eye units are the common geometry: the scene painter tests pixels
 * against them, and the lash strokes and the opening outline start from them. A scene is computed
 * pixel by pixel through the inverse of the eye-to-image map, then brow and lash strokes go on top
 * through the forward map. Randomness comes from the caller's seed plus fixed offsets, so equal
 * arguments repeat a picture. The blending and blur helpers work on premultiplied pixels and
 * change the image they are given.
 */
#include "styles/StyleKit.h"

#include <QDir>
#include <QFileInfo>
#include <QPainter>
#include <QTextStream>
#include <algorithm>
#include <vector>

#include "platform/Log.h"
#include "platform/Matrix.h"

namespace styles {

// The "assets/" prefix is dropped before joining, so "assets/a/b.jpg" with outDir "out" becomes
// "out/a/b.jpg"; missing folders are created first. Only a path ending in lower-case ".jpg" is
// written as JPEG, anything else as PNG, where jpegQuality has no effect. A failed save is only
// reported on stderr, so the caller carries on.
void writeAsset(const QImage& image, const QString& outDir, const QString& assetPath,
                int jpegQuality) {
    const QString inside =
        assetPath.startsWith(QLatin1String("assets/")) ? assetPath.mid(7) : assetPath;
    const QString file = outDir + QLatin1Char('/') + inside;
    QDir().mkpath(QFileInfo(file).absolutePath());
    const bool jpeg = file.endsWith(QLatin1String(".jpg"));
    // JPEG stores no alpha, hence the conversion to an opaque format first.
    const bool ok = jpeg
                        ? image.convertToFormat(QImage::Format_RGB32).save(file, "JPG", jpegQuality)
                        : image.save(file, "PNG");
    if (!ok) QTextStream(stderr) << "assetgen: cannot write " << file << "\n";
}

namespace {

// Mixes a lattice point and a seed into 32 bits. The casts to unsigned make negative coordinates
// valid and let the products wrap around with defined behaviour. The shifts fold high bits into
// the low ones, which lattice() uses.
uint32_t hash3(int x, int y, uint32_t seed) {
    uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u +
                 seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return h ^ (h >> 16);
}

// Keeps the low 24 bits and divides by 2^24 - 1, so both 0 and 1 can occur.
double lattice(int x, int y, uint32_t seed) {
    return (hash3(x, y, seed) & 0xFFFFFF) / 16777215.0;
}

}  // namespace

// Blends the random values at the four surrounding lattice points, first along x, then along y.
// The cubic weights have zero slope at lattice points, so no creases show between cells.
double valueNoise(double x, double y, uint32_t seed) {
    // floor, unlike a bare cast, rounds negative values down: x = -0.25 gives xi = -1 and fx =
    // 0.75, which keeps the fractions in [0, 1).
    const int xi = static_cast<int>(std::floor(x));
    const int yi = static_cast<int>(std::floor(y));
    const double fx = x - xi, fy = y - yi;
    const double sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
    const double a = mix(lattice(xi, yi, seed), lattice(xi + 1, yi, seed), sx);
    const double b = mix(lattice(xi, yi + 1, seed), lattice(xi + 1, yi + 1, seed), sx);
    return mix(a, b, sy);
}

// Adds octaves of halving strength and roughly doubling frequency, each with its own seed. Four
// octaves weigh 0.5 + 0.25 + 0.125 + 0.0625 = 0.9375, and dividing by that sum keeps the result in
// [0, 1]. At least one octave is needed, or the divisor stays 0.
double fractalNoise(double x, double y, uint32_t seed, int octaves) {
    double sum = 0, amp = 0.5, norm = 0;
    for (int o = 0; o < octaves; ++o) {
        sum += amp * valueNoise(x, y, seed + static_cast<uint32_t>(o) * 131u);
        norm += amp;
        // A factor slightly off 2 keeps the lattice points of successive octaves from lining up
        // regularly.
        x *= 2.03;
        y *= 2.03;
        amp *= 0.5;
    }
    return sum / norm;
}

QTransform mapTriangle(QPointF a0, QPointF a1, QPointF a2, QPointF b0, QPointF b1, QPointF b2) {
    if (const auto m = platform::affineFromTriangles({a0, a1, a2}, {b0, b1, b2}))
        return m->toQTransform();
    // Anchors on one line are a mistake in a style's table: what it draws
    // collapses onto one point, and the generator says so.
    qCWarning(platform::lcVanelle)
        << "assetgen: no affine map from the collinear triangle" << a0 << a1 << a2;
    // The linear part is all zero and only the translation to b0 remains, so this map has no
    // inverse.
    return QTransform(0, 0, 0, 0, b0.x(), b0.y());
}

namespace eye {

namespace {
// These exponents place each lid's extreme: 0.48^kUpperK = 0.5, so the sine in upperLid() peaks at
// x = 0.48, and kLowerK does the same for x = 0.42. The peaks must agree with eye::upperTop and
// eye::lowerBottom in the header.
const double kUpperK = std::log(0.5) / std::log(0.48);
const double kLowerK = std::log(0.5) / std::log(0.42);
}  // namespace

// At x = 0.48 the sine is 1 and the result is -0.265, negative because y points down. The power
// 0.8 fills the arch out towards the corners. The guard also keeps a negative sine, which would
// give NaN under that power, from being reached for x above 1.
double upperLid(double x) {
    if (x <= 0 || x >= 1) return 0;
    return -0.265 * std::pow(std::sin(M_PI * std::pow(x, kUpperK)), 0.8);
}

// A plain sine arch, reaching 0.165 at x = 0.42.
double lowerLid(double x) {
    if (x <= 0 || x >= 1) return 0;
    return 0.165 * std::sin(M_PI * std::pow(x, kLowerK));
}

QPointF upperPoint(double x) {
    return {x, upperLid(x)};
}
QPointF lowerPoint(double x) {
    return {x, lowerLid(x)};
}

namespace {
// Takes the tangent from a difference over 0.001 on either side; at a corner the clamp makes it
// one-sided. x must lie in [0, 1]: far outside, both samples coincide and the length is 0. The
// sign is the wanted direction of y. At the top of a lid the raw normal is (0, -1), kept for -1
// and flipped to (0, 1) for +1.
QPointF normalOf(double (*lid)(double), double x, double sign) {
    const double h = 1e-3;
    const double x0 = std::clamp(x - h, 0.0, 1.0), x1 = std::clamp(x + h, 0.0, 1.0);
    const double dx = x1 - x0, dy = lid(x1) - lid(x0);
    const double len = std::hypot(dx, dy);
    // Perpendicular to the tangent (dx, dy), turned to the requested side.
    QPointF n(dy / len, -dx / len);
    if (n.y() * sign < 0) n = -n;
    return n;
}
}  // namespace

QPointF upperNormal(double x) {
    return normalOf(upperLid, x, -1);
}
QPointF lowerNormal(double x) {
    return normalOf(lowerLid, x, +1);
}

// Runs from the outer corner along the upper lid to the inner corner and back along the lower lid,
// as a polygon of 96 points. The loops skip the corners, which are moved straight sideways by
// `grow` instead of along a lid normal.
QPainterPath opening(double grow) {
    QPainterPath path;
    const int steps = 48;
    path.moveTo(-grow, 0);
    for (int i = 1; i < steps; ++i) {
        const double x = double(i) / steps;
        path.lineTo(upperPoint(x) + upperNormal(x) * grow);
    }
    path.lineTo(1 + grow, 0);
    for (int i = steps - 1; i > 0; --i) {
        const double x = double(i) / steps;
        path.lineTo(lowerPoint(x) + lowerNormal(x) * grow);
    }
    path.closeSubpath();
    return path;
}

}  // namespace eye

namespace {

// Clamps before the cast because qRgb keeps only the low 8 bits of each channel, so 260 would
// otherwise wrap to 4.
QRgb shade(double r, double g, double b) {
    return qRgb(static_cast<int>(std::clamp(r, 0.0, 255.0)),
                static_cast<int>(std::clamp(g, 0.0, 255.0)),
                static_cast<int>(std::clamp(b, 0.0, 255.0)));
}

// Expects a painter whose transform maps eye units to pixels. The order of the random draws is
// part of the picture: adding or moving one changes the hairs after it.
void paintBrow(QPainter& p, uint32_t seed) {
    Rng rng(seed);
    // The brow as a quadratic curve from its outer tail over its arch to its
    // inner head; hairs grow from the head outwards and lie flatter at the tail.
    const QPointF tail(-0.34, -0.60), arch(0.18, -0.83), head(1.02, -0.66);
    auto at = [&](double t) {
        return tail * (1 - t) * (1 - t) + arch * 2 * t * (1 - t) + head * t * t;
    };
    for (int i = 0; i < 900; ++i) {
        // An exponent below 1 shifts hairs towards the head: a draw of 0.5 becomes about 0.55.
        const double t = std::pow(rng.uniform(), 0.85);
        const double thickness = mix(0.025, 0.11, std::pow(t, 0.7));
        const QPointF centre = at(t);
        // Clamping both samples to the curve's ends keeps the difference non-zero there, so the
        // division by its length holds.
        const QPointF tangent = at(std::min(1.0, t + 0.01)) - at(std::max(0.0, t - 0.01));
        const double tl = std::hypot(tangent.x(), tangent.y());
        const QPointF dir = tangent / tl;
        const QPointF across(-dir.y(), dir.x());
        const QPointF root = centre + across * rng.uniform(-0.5, 0.5) * thickness;
        // Hairs point towards the tail, rising more near the head.
        const double lift = mix(0.15, 1.1, t) + rng.normal(0, 0.12);
        QPointF hair = -dir * std::cos(lift) + QPointF(0, -1) * std::sin(lift) * 0.8;
        const double len = rng.uniform(0.05, 0.1);
        QPainterPath stroke(root);
        stroke.quadTo(root + hair * len * 0.6 + across * 0.004, root + hair * len);
        const int shadeOf = rng.integer(0, 30);
        QPen pen(QColor(70 + shadeOf, 48 + shadeOf / 2, 40 + shadeOf / 3, rng.integer(90, 190)));
        pen.setWidthF(rng.uniform(0.004, 0.008));
        pen.setCapStyle(Qt::RoundCap);
        p.strokePath(stroke, pen);
    }
}

// Strokes the upper lashes, then shorter, fainter, straight lower ones, in eye units like the
// brow. One generator serves both loops, so a change in the number of upper draws also alters the
// lower lashes.
void paintNaturalLashes(QPainter& p, uint32_t seed) {
    Rng rng(seed);
    for (int i = 0; i < 46; ++i) {
        // Each lash has its own slot and is shifted by at most 0.8 of it, so roots stay in order
        // without looking evenly spaced. They run from 0.04 to about 0.956, clear of the corners.
        const double x = 0.04 + 0.92 * (i + rng.uniform(0, 0.8)) / 46;
        const QPointF root = eye::upperPoint(x);
        const QPointF n = eye::upperNormal(x);
        const QPointF out(-1, 0);
        // Leans lashes towards the outer corner by 0.55 at x = 0, passes zero near x = 0.85 and
        // turns slightly the other way at the inner corner.
        const double sweep = mix(0.55, -0.1, x);
        const QPointF dir = n * (1 - std::abs(sweep)) + out * sweep;
        const double len =
            mix(0.07, 0.11, std::sin(M_PI * std::pow(x, 0.8))) * rng.uniform(0.8, 1.1);
        QPainterPath stroke(root);
        // The extra upward shift applies to the tip but not to the control point, which makes the
        // lash curl up.
        stroke.quadTo(root + dir * len * 0.6, root + dir * len + QPointF(0, -len * 0.35));
        QPen pen(QColor(38, 28, 28, 200));
        pen.setWidthF(0.006);
        pen.setCapStyle(Qt::RoundCap);
        p.strokePath(stroke, pen);
    }
    for (int i = 0; i < 20; ++i) {
        const double x = 0.08 + 0.7 * (i + rng.uniform()) / 20;
        const QPointF root = eye::lowerPoint(x);
        const QPointF dir = eye::lowerNormal(x) + QPointF(-0.3, 0);
        QPainterPath stroke(root);
        stroke.lineTo(root + dir * rng.uniform(0.025, 0.045));
        QPen pen(QColor(60, 45, 42, 130));
        pen.setWidthF(0.004);
        p.strokePath(stroke, pen);
    }
}

}  // namespace

// For each pixel the skin is shaded first, the eyeball mixed in by its coverage, then the lash
// line and waterline laid over the edges; this order lets the lines hide the seam. eyeToImage must
// be invertible, since pixels are mapped back to eye units.
QImage paintEyeScene(QSize size, const QTransform& eyeToImage, bool naturalLashes, uint32_t seed) {
    QImage img(size, QImage::Format_ARGB32_Premultiplied);
    const QTransform toEye = eyeToImage.inverted();
    const double unit = std::hypot(eyeToImage.m11(), eyeToImage.m12());  // pixels per eye unit
    // Half the width of soft edges, 1.2 pixels in eye units: with an eye 400 pixels wide it is
    // 0.003.
    const double aa = 1.2 / unit;
    const QPointF irisCentre(0.5, -0.035);
    const double irisR = 0.215, pupilR = 0.085;
    for (int py = 0; py < size.height(); ++py) {
        QRgb* row = reinterpret_cast<QRgb*>(img.scanLine(py));
        for (int px = 0; px < size.width(); ++px) {
            const QPointF e = toEye.map(QPointF(px + 0.5, py + 0.5));
            const double x = e.x(), y = e.y();
            // Skin: warm base, fine grain, and the shading of the socket.
            const double grain = fractalNoise(px * 0.35, py * 0.35, seed) - 0.5;
            const double mottle = fractalNoise(x * 6, y * 6, seed + 7) - 0.5;
            double r = 236 + 10 * mottle + 9 * grain, g = 200 + 8 * mottle + 7 * grain,
                   b = 181 + 6 * mottle + 6 * grain;
            const double xc = std::clamp(x, 0.0, 1.0);
            const double lidTop = eye::upperLid(xc);
            const double aboveLid = lidTop - y;  // > 0 above the upper lid
            double dark = 0.0;
            const double ellipse = std::hypot((x - 0.5) / 0.78, (y + 0.1) / 0.5);
            // A smoothstep with its first edge above the second falls instead of rising: here it
            // is 1 up to 0.55, 0.5 at 0.9 and 0 from 1.25 on. The soft discs and fades below use
            // the same trick.
            dark += 0.09 * smoothstep(1.25, 0.55, ellipse);  // socket
            dark += 0.10 * gauss(aboveLid - 0.2, 0.045) * smoothstep(-0.25, 0.15, x) *
                    smoothstep(1.2, 0.85, x);  // crease
            dark += 0.05 * gauss(y - eye::lowerLid(xc) - 0.15, 0.06) * smoothstep(-0.1, 0.3, x);
            dark -= 0.05 * gauss(y + 0.47, 0.09) * smoothstep(-0.3, 0.2, x);  // brow bone
            dark -= 0.04 * gauss(aboveLid - 0.08, 0.05) * smoothstep(0.0, 0.3, x) *
                    smoothstep(1.0, 0.7, x);  // lid sheen
            // Green and blue darken more than red, so shadows turn warmer rather than grey.
            r *= 1 - dark;
            g *= 1 - dark * 1.15;
            b *= 1 - dark * 1.2;
            // The eye opening.
            const double inUpper = y - lidTop;
            const double inLower = eye::lowerLid(xc) - y;
            // Positive only between the lids and between the corners. It is the smallest of the
            // vertical gaps to the lids and the scaled gaps to the corners, not a true distance,
            // and is 0 on the outline, where cover becomes 0.5.
            const double inside = std::min({inUpper, inLower, x * 0.35, (1 - x) * 0.35});
            const double cover = smoothstep(-aa, aa, inside);
            if (cover > 0) {
                double er = 238, eg = 231, eb = 226;
                // Strongest at the lid and falling to about 37% of that 0.05 units lower. The max
                // holds it at 0.35 for edge pixels just above the lid.
                const double lidShadow = 0.35 * std::exp(-std::max(0.0, inUpper) / 0.05);
                const double cornerShadow = 0.25 * (std::exp(-x / 0.08) + std::exp(-(1 - x) / 0.1));
                er *= 1 - lidShadow - cornerShadow;
                eg *= 1 - lidShadow - cornerShadow * 1.2;
                eb *= 1 - lidShadow - cornerShadow * 1.2;
                // Caruncle at the inner corner.
                const double car = smoothstep(0.9, 0.97, x);
                er = mix(er, 205, car);
                eg = mix(eg, 135, car);
                eb = mix(eb, 135, car);
                const double dx = x - irisCentre.x(), dy = y - irisCentre.y();
                const double d = std::hypot(dx, dy);
                // The iris needs no clipping of its own, because the final mix by cover crops it.
                // Its lower end is at y = 0.18 while the lower lid at x = 0.5 lies near 0.16, so
                // the lid cuts it slightly.
                const double irisCover = smoothstep(irisR + aa, irisR - aa, d);
                if (irisCover > 0) {
                    const double ang = std::atan2(dy, dx);
                    // The noise changes quickly around the circle, about 113 cells per turn, and
                    // slowly along the radius, about 5 cells, which gives radial streaks.
                    const double fibre = valueNoise(ang * 18, d * 25, seed + 3);
                    const double t = d / irisR;
                    double ir = mix(118, 70, t) * (0.8 + 0.4 * fibre);
                    double ig = mix(78, 44, t) * (0.8 + 0.4 * fibre);
                    double ib = mix(46, 30, t) * (0.8 + 0.4 * fibre);
                    const double rim = smoothstep(0.8, 1.0, t);
                    ir = mix(ir, 42, rim);
                    ig = mix(ig, 28, rim);
                    ib = mix(ib, 24, rim);
                    const double pupil = smoothstep(pupilR + aa, pupilR - aa, d);
                    ir = mix(ir, 16, pupil);
                    ig = mix(ig, 12, pupil);
                    ib = mix(ib, 12, pupil);
                    // The iris replaces the already shaded white of the eye, so it needs the lid's
                    // shadow applied again, at 80% strength.
                    ir *= 1 - lidShadow * 0.8;
                    ig *= 1 - lidShadow * 0.8;
                    ib *= 1 - lidShadow * 0.8;
                    er = mix(er, ir, irisCover);
                    eg = mix(eg, ig, irisCover);
                    eb = mix(eb, ib, irisCover);
                }
                // Mixed in after iris and pupil so that it lies on top of both. Its centre is
                // about 0.092 from the iris centre, just outside the pupil's edge at 0.085.
                const double glint =
                    smoothstep(0.034 + aa, 0.034 - aa, std::hypot(x - 0.565, y + 0.1));
                er = mix(er, 252, glint * 0.9);
                eg = mix(eg, 252, glint * 0.9);
                eb = mix(eb, 252, glint * 0.9);
                r = mix(r, er, cover);
                g = mix(g, eg, cover);
                b = mix(b, eb, cover);
            }
            // Lash line along the upper lid and a soft waterline below.
            const double line = gauss(inUpper, 0.012 + aa * 0.5) * smoothstep(-0.02, 0.06, x) *
                                smoothstep(1.02, 0.9, x);
            r = mix(r, 52, line * 0.85);
            g = mix(g, 36, line * 0.85);
            b = mix(b, 34, line * 0.85);
            const double water = gauss(inLower, 0.01 + aa * 0.5) * smoothstep(0.02, 0.15, x) *
                                 smoothstep(0.98, 0.85, x);
            r = mix(r, 196, water * 0.5);
            g = mix(g, 140, water * 0.5);
            b = mix(b, 132, water * 0.5);
            row[px] = shade(r, g, b);
        }
    }
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    // Path coordinates and pen widths are now both in eye units: a 0.006 pen on an eye 400 pixels
    // wide draws 2.4 pixels.
    p.setTransform(eyeToImage);
    paintBrow(p, seed + 11);
    if (naturalLashes) paintNaturalLashes(p, seed + 13);
    return img;
}

void paintNaturalLashesOver(QImage& scene, const QTransform& eyeToImage, uint32_t seed) {
    QPainter p(&scene);
    p.setRenderHint(QPainter::Antialiasing);
    p.setTransform(eyeToImage);
    // The offset 13 must equal the one in paintEyeScene(), or these lashes would differ from the
    // ones drawn there.
    paintNaturalLashes(p, seed + 13);
}

// QTransform applies the last call first: scale, then rotate about the outer corner, then
// translate. For a 400 x 300 picture and eyeWidth 200 the outer corner lands at (100, 192) and the
// inner one near (299.6, 204.2).
QTransform thumbnailEye(QSize size, double eyeWidth) {
    QTransform t;
    t.translate(size.width() * 0.5 - eyeWidth * 0.5, size.height() * 0.64);
    t.rotate(3.5);
    t.scale(eyeWidth, eyeWidth);
    return t;
}

namespace {

struct Rgbf {
    double r, g, b, a;
};

// Returns straight colour in 0 to 1. Fully transparent pixels hold no colour to recover and would
// divide by 0, so they yield zeros.
Rgbf unpremultiplied(QRgb px) {
    const double a = qAlpha(px) / 255.0;
    if (a <= 0) return {0, 0, 0, 0};
    return {qRed(px) / 255.0 / a, qGreen(px) / 255.0 / a, qBlue(px) / 255.0 / a, a};
}

QRgb opaque(double r, double g, double b) {
    return qRgb(static_cast<int>(std::lround(clamp01(r) * 255)),
                static_cast<int>(std::lround(clamp01(g) * 255)),
                static_cast<int>(std::lround(clamp01(b) * 255)));
}

// A colour of 0.5 leaves the base as it is, 0 squares it (0.5 to 0.25) and 1 lifts it (0.5 to
// 0.75). Inputs in [0, 1] give results in [0, 1].
double softLight(double b, double c) {
    return (1 - 2 * c) * b * b + 2 * c * b;
}

// Applies f to each straight colour channel and mixes the result in by the layer's alpha. The
// loops follow the base's size, so the layer must be at least as large. Touched pixels become
// opaque; where the layer is transparent the base keeps its pixel.
template <class F>
void blendWith(QImage& base, const QImage& layer, F f) {
    base = base.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QImage src = layer.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < base.height(); ++y) {
        QRgb* out = reinterpret_cast<QRgb*>(base.scanLine(y));
        const QRgb* in = reinterpret_cast<const QRgb*>(src.constScanLine(y));
        for (int x = 0; x < base.width(); ++x) {
            const Rgbf s = unpremultiplied(in[x]);
            if (s.a <= 0) continue;
            const Rgbf d = unpremultiplied(out[x]);
            out[x] = opaque(mix(d.r, f(d.r, s.r), s.a), mix(d.g, f(d.g, s.g), s.a),
                            mix(d.b, f(d.b, s.b), s.a));
        }
    }
}

}  // namespace

void blendMakeUp(QImage& base, const QImage& layer) {
    blendWith(base, layer, [](double b, double c) {
        // The soft light keeps the skin's texture, and the second term pulls towards the colour
        // itself. For b = 0.8 and c = 0.5: 0.55 * 0.8 + 0.45 * (0.14 + 0.325) = about 0.65.
        return 0.55 * softLight(b, c) + 0.45 * (b * c * 0.35 + c * 0.65);
    });
}

void blendMultiply(QImage& base, const QImage& layer) {
    blendWith(base, layer, [](double b, double c) { return b * c; });
}

namespace {

// One pass of a box `width` pixels wide over a line of premultiplied pixels
// (a fractional width weights the two pixels beyond the whole part), with
// the line's end pixels repeated beyond its ends. Fixed point, 1/256.
void boxLine(const QRgb* in, QRgb* out, int n, double width) {
    // A width of 4 gives half = 1.5, whole = 1, frac = 128 and norm = 1024, matching three full
    // pixels of 256 plus two half ones. The width must be at least 1, and `in` and `out` must be
    // separate buffers, because pixels behind the current one are still read after their output is
    // written.
    const double half = (width - 1.0) / 2.0;
    const int whole = static_cast<int>(std::floor(half));
    const int frac = static_cast<int>(std::lround((half - whole) * 256));
    const int64_t norm = static_cast<int64_t>(std::lround(width * 256));
    auto at = [&](int i) { return in[std::clamp(i, 0, n - 1)]; };
    int64_t sum[4] = {0, 0, 0, 0};
    auto add = [&](QRgb px, int64_t w) {
        sum[0] += w * qAlpha(px);
        sum[1] += w * qRed(px);
        sum[2] += w * qGreen(px);
        sum[3] += w * qBlue(px);
    };
    for (int k = -whole; k <= whole; ++k) add(at(k), 256);
    for (int i = 0; i < n; ++i) {
        int64_t total[4] = {sum[0], sum[1], sum[2], sum[3]};
        if (frac) {
            const QRgb l = at(i - whole - 1), r = at(i + whole + 1);
            total[0] += frac * (qAlpha(l) + qAlpha(r));
            total[1] += frac * (qRed(l) + qRed(r));
            total[2] += frac * (qGreen(l) + qGreen(r));
            total[3] += frac * (qBlue(l) + qBlue(r));
        }
        const int alpha = static_cast<int>(std::min<int64_t>(255, (total[0] + norm / 2) / norm));
        auto ch = [&](int k) {
            // Rounds to nearest and caps colour at alpha, since a premultiplied channel may not
            // exceed it.
            return static_cast<int>(std::min<int64_t>(alpha, (total[k] + norm / 2) / norm));
        };
        out[i] = qRgba(ch(1), ch(2), ch(3), alpha);
        // Slides the window to pixel i + 1 by dropping its left pixel and adding the next on the
        // right, so the cost per pixel does not grow with the width.
        add(at(i - whole), -256);
        add(at(i + whole + 1), 256);
    }
}

}  // namespace

// An amount below 1 leaves the image untouched, including its format; otherwise it ends up
// premultiplied. Each pass blurs the rows, then the columns.
void boxBlur(QImage& image, double amount) {
    if (amount < 1.0) return;
    image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const int w = image.width(), h = image.height();
    std::vector<QRgb> line(static_cast<size_t>(std::max(w, h))), result(line.size());
    for (int pass = 0; pass < 3; ++pass) {
        for (int y = 0; y < h; ++y) {
            QRgb* row = reinterpret_cast<QRgb*>(image.scanLine(y));
            // The row is copied out first because boxLine() writes straight back into it.
            std::copy(row, row + w, line.begin());
            boxLine(line.data(), row, w, amount);
        }
        QRgb* base = reinterpret_cast<QRgb*>(image.bits());
        // Rows may carry padding, so the step between them, in 4-byte pixels, comes from
        // bytesPerLine and not from the width.
        const qsizetype stride = image.bytesPerLine() / 4;
        for (int x = 0; x < w; ++x) {
            for (int y = 0; y < h; ++y) line[size_t(y)] = base[y * stride + x];
            boxLine(line.data(), result.data(), h, amount);
            for (int y = 0; y < h; ++y) base[y * stride + x] = result[size_t(y)];
        }
    }
}

QImage channelToAlpha(const QImage& coverage, int channel, QColor c, double opacity) {
    // The non-premultiplied format lets colour channels be read without their alpha scaling.
    const QImage src = coverage.convertToFormat(QImage::Format_ARGB32);
    QImage out(src.size(), QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < src.height(); ++y) {
        const QRgb* in = reinterpret_cast<const QRgb*>(src.constScanLine(y));
        QRgb* o = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < src.width(); ++x) {
            const int k = channel == 0   ? qRed(in[x])
                          : channel == 1 ? qGreen(in[x])
                          : channel == 2 ? qBlue(in[x])
                                         : qAlpha(in[x]);
            // A coverage of 200 at opacity 0.5 gives alpha 100. The alpha of `c` itself is
            // ignored.
            const int a = static_cast<int>(std::lround(k * clamp01(opacity)));
            o[x] = qPremultiply(qRgba(c.red(), c.green(), c.blue(), a));
        }
    }
    return out;
}

// Draws the shape on a transparent layer of its own, so the blur leaves the picture's content
// alone. The shadow is laid over what `image` already holds, so the object casting it has to be
// painted afterwards.
void paintSoftShadow(QImage& image, const QPainterPath& shape, QPointF offset, double blur,
                     QColor color) {
    QImage shadow(image.size(), QImage::Format_ARGB32_Premultiplied);
    shadow.fill(Qt::transparent);
    {
        // The block ends this painter before boxBlur() reassigns and edits the image it was
        // painting on.
        QPainter p(&shadow);
        p.setRenderHint(QPainter::Antialiasing);
        p.translate(offset);
        p.fillPath(shape, color);
    }
    boxBlur(shadow, blur);
    QPainter p(&image);
    p.drawImage(0, 0, shadow);
}

}  // namespace styles
