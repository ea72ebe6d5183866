// Eye-shadow templates and their thumbnails. A template's red, green and blue
// channels are three separate coverage masks; each style is designed in eye
// units (see StyleKit.h) and written into the template through the map from
// the typical eye's anchors to the row's anchors.

#include <QPainter>
#include <algorithm>
#include <array>
#include <functional>
#include <vector>

#include "Registry.h"
#include "styles/StyleKit.h"
#include "vo/EyeData.h"

namespace styles {
namespace {

using Field = std::function<double(double x, double y)>;

// The recipes' lid and crease heights are scaled by these, so that the
// colour reaches the crease of an open eye (about a quarter of the eye's
// width above the lash line) rather than stopping short of it.
constexpr double kLidScale = 1.2;
constexpr double kCreaseScale = 1.15;

// Height above the upper lid's lash line (eye units, > 0 above the lid).
double aboveLid(double x, double y) {
    return eye::upperLid(std::clamp(x, 0.0, 1.0)) - y;
}
double belowLowerLid(double x, double y) {
    return y - eye::lowerLid(std::clamp(x, 0.0, 1.0));
}
double span(double x, double x0, double x1, double soft) {
    return smoothstep(x0 - soft, x0 + soft, x) * smoothstep(x1 + soft, x1 - soft, x);
}

// The mobile lid from the lash line up to `top` (which rises by `outerLift`
// towards the outer corner); `fade` > 0 makes it strongest at the lash line.
Field lid(double top, double feather, double outerLift = 0.0, double fade = 0.0, double x0 = -0.08,
          double x1 = 1.02) {
    return [=](double x, double y) {
        const double h = aboveLid(x, y);
        const double t = kLidScale * top + outerLift * clamp01(1 - x);
        const double body = smoothstep(t + feather, t - feather, h) * smoothstep(-0.08, -0.02, h);
        const double grad =
            fade > 0 ? std::pow(clamp01(1 - std::max(0.0, h) / (t + feather)), fade) : 1;
        return body * grad * span(x, x0, x1, 0.1);
    };
}

// A band along the crease, `height` above the lid, wider towards the outside.
Field crease(double height, double width, double x0 = 0.0, double x1 = 0.95,
             double outerLift = 0.05) {
    return [=](double x, double y) {
        const double h = aboveLid(x, y) - (kCreaseScale * height + outerLift * clamp01(1 - x));
        return gauss(h, width * (1 + 0.6 * clamp01(1 - x))) * span(x, x0, x1, 0.12);
    };
}

// A soft wedge at the outer corner, pointing up and outwards by `angle`
// degrees above the corner line, `length` long.
Field outerV(double length, double width, double angle = 25) {
    const double a = angle * M_PI / 180;
    const QPointF dir(-std::cos(a), -std::sin(a));
    return [=](double x, double y) {
        const QPointF q(x - 0.12, y + 0.02);
        const double along = q.x() * dir.x() + q.y() * dir.y();
        const double across = -q.x() * dir.y() + q.y() * dir.x();
        const double w = width * (0.5 + 0.8 * clamp01((along + 0.3) / (length + 0.3)));
        const double base =
            smoothstep(length + 0.06, length - 0.12, along) * smoothstep(-0.22, -0.02, along);
        // Keep it off the lower lid's side: only above the corner line and the lower lid.
        const double above = smoothstep(
            0.06, -0.01, y - std::max(0.0, eye::lowerLid(std::clamp(x, 0.0, 1.0))) * 0.4);
        return base * gauss(across, w) * above;
    };
}

// A flick from the outer corner towards (tipX, tipY), tapering to the tip.
Field wing(double tipX, double tipY, double thickness) {
    return [=](double x, double y) {
        const QPointF a(0.05, -0.06), b(tipX, tipY);
        const QPointF ab = b - a, ap = QPointF(x, y) - a;
        const double t =
            clamp01((ap.x() * ab.x() + ap.y() * ab.y()) / (ab.x() * ab.x() + ab.y() * ab.y()));
        const QPointF c = a + ab * t;
        const double d = std::hypot(x - c.x(), y - c.y());
        const double w = thickness * (1 - 0.85 * t);
        return smoothstep(w + 0.09, w - 0.05, d) * (1 - 0.45 * t);
    };
}

// Under the brow, above the crease.
Field browBone(double strength = 1.0, double x0 = -0.1, double x1 = 0.95) {
    return [=](double x, double y) {
        const double under = -0.55 - 0.07 * std::sin(M_PI * clamp01((x + 0.3) / 1.3));
        return strength * gauss(y - under - 0.06, 0.075) * span(x, x0, x1, 0.15);
    };
}

Field innerCorner(double radius = 0.08) {
    return [=](double x, double y) { return gauss(std::hypot((x - 1.0) / 1.2, y + 0.04), radius); };
}

// Along the lower lash line, `depth` deep, strongest at the outer end.
Field lowerLine(double depth, double x1 = 0.75, double outerBoost = 0.3) {
    return [=](double x, double y) {
        const double g = belowLowerLid(x, y);
        const double body = smoothstep(-0.03, 0.0, g) * smoothstep(depth + 0.03, depth - 0.02, g);
        return body * span(x, -0.05, x1, 0.12) * (1 - outerBoost + outerBoost * clamp01(1 - x));
    };
}

// A spot in the middle of the lid (for halo looks).
Field lidCentre(double rx, double ry) {
    return [=](double x, double y) {
        const double cy = eye::upperLid(0.5) - 0.09;
        return gauss(std::hypot((x - 0.5) / rx, (y - cy) / ry), 1.0) *
               smoothstep(-0.05, 0.0, aboveLid(x, y));
    };
}

// Everything from the lash line to just under the brow, strongest at the lid.
Field wash(double height, double feather) {
    return [=](double x, double y) {
        const double h = aboveLid(x, y);
        return smoothstep(-0.08, -0.02, h) * smoothstep(height + feather, height - feather, h) *
               (0.55 + 0.45 * std::pow(clamp01(1 - h / height), 0.7)) * span(x, -0.2, 1.02, 0.12);
    };
}

Field scaled(Field f, double k) {
    return [=](double x, double y) { return k * f(x, y); };
}
Field minus(Field f, Field g) {
    return [=](double x, double y) { return clamp01(f(x, y) - g(x, y)); };
}

// A style: fields by role. With one colour region every part goes to the
// red channel; with two or three the roles go to the channels ordered from
// the darkest preset colour to the lightest, so the presets land sensibly.
enum Role { Dark, Mid, Light };
struct Part {
    Role role;
    Field field;
};
using Recipe = std::vector<Part>;

Recipe recipeFor(int row) {
    switch (row) {
        // One region.
        case 0:
            return {{Dark, lid(0.2, 0.07)}, {Dark, scaled(crease(0.24, 0.06), 0.5)}};
        case 1:
            return {{Dark, lid(0.26, 0.1, 0.06, 1.2)}};
        case 2:
            return {{Dark, lid(0.22, 0.08, 0.08)},
                    {Dark, scaled(crease(0.26, 0.07), 0.7)},
                    {Dark, outerV(0.32, 0.1)},
                    {Dark, scaled(lowerLine(0.06), 0.8)}};
        case 9:
            return {{Dark, outerV(0.36, 0.11, 30)},
                    {Dark, scaled(crease(0.22, 0.05, 0.0, 0.7), 0.8)}};
        case 10:
            return {{Dark, lid(0.17, 0.05, 0.05)}, {Dark, wing(-0.36, -0.24, 0.1)}};
        case 11:
            return {{Dark, lid(0.18, 0.06)}, {Dark, lowerLine(0.07, 0.95, 0.5)}};
        case 12:
            return {{Dark, minus(lid(0.22, 0.07, 0.04), scaled(lidCentre(0.16, 0.09), 0.75))}};
        case 13:
            return {{Dark, wash(0.5, 0.14)}};
        case 19:
            return {{Dark, crease(0.21, 0.035, 0.02, 0.92, 0.07)},
                    {Dark, scaled(outerV(0.22, 0.07), 0.6)}};
        case 20:
            return {{Dark, lowerLine(0.09, 0.9, 0.6)},
                    {Dark, outerV(0.26, 0.09, 15)},
                    {Dark, scaled(lid(0.15, 0.06), 0.45)}};
        case 24:
            return {{Dark, lid(0.2, 0.07, 0.0, 0.0, 0.45, 1.04)},
                    {Dark, scaled(innerCorner(0.1), 0.8)}};
        case 28:
            return {{Dark, lid(0.2, 0.06, 0.12)},
                    {Dark, wing(-0.45, -0.32, 0.14)},
                    {Dark, scaled(lowerLine(0.05, 0.5), 0.6)}};
        // Two regions.
        case 3:
            return {{Dark, crease(0.24, 0.06)},
                    {Dark, outerV(0.3, 0.1)},
                    {Light, browBone()},
                    {Light, innerCorner()}};
        case 5:
            return {{Dark, outerV(0.34, 0.11)},
                    {Dark, lowerLine(0.06, 0.6)},
                    {Light, lidCentre(0.2, 0.1)}};
        case 6:
            return {{Dark, lid(0.21, 0.07, 0.05)},
                    {Dark, scaled(crease(0.25, 0.06), 0.6)},
                    {Light, browBone(0.9)}};
        case 7:
            return {{Dark, lid(0.22, 0.07, 0.06, 0.0, -0.1, 0.5)},
                    {Light, lid(0.22, 0.07, 0.0, 0.0, 0.45, 1.03)}};
        case 14:
            return {{Dark, outerV(0.3, 0.1, 20)},
                    {Dark, scaled(crease(0.24, 0.05, 0.0, 0.6), 0.7)},
                    {Light, lid(0.19, 0.06, 0.0, 0.0, 0.25, 1.03)}};
        case 15:
            return {{Dark, lid(0.24, 0.09, 0.08, 0.6)},
                    {Dark, lowerLine(0.07, 0.85)},
                    {Light, browBone()},
                    {Light, innerCorner(0.09)}};
        case 17:
            return {{Dark, crease(0.23, 0.05, 0.0, 0.9, 0.08)},
                    {Dark, wing(-0.3, -0.22, 0.08)},
                    {Light, lid(0.17, 0.05)}};
        // Three regions.
        case 4:
            return {{Dark, outerV(0.3, 0.1)},
                    {Dark, scaled(crease(0.25, 0.05), 0.7)},
                    {Mid, lid(0.2, 0.06)},
                    {Light, browBone()}};
        case 8:
            return {{Dark, outerV(0.32, 0.1, 28)},
                    {Mid, lid(0.2, 0.07, 0.04)},
                    {Light, browBone()},
                    {Light, innerCorner()}};
        case 16:
            return {{Dark, crease(0.25, 0.06)},
                    {Mid, lid(0.2, 0.06)},
                    {Light, innerCorner(0.1)},
                    {Light, scaled(browBone(), 0.7)}};
        case 18:
            return {{Dark, lid(0.2, 0.06, 0.0, 0.0, -0.1, 0.38)},
                    {Mid, lid(0.2, 0.06, 0.0, 0.0, 0.33, 0.7)},
                    {Light, lid(0.2, 0.06, 0.0, 0.0, 0.65, 1.03)}};
        case 21:
            return {{Dark, lowerLine(0.07, 0.9)},
                    {Dark, scaled(outerV(0.25, 0.08), 0.7)},
                    {Mid, lid(0.2, 0.07)},
                    {Light, browBone()}};
        case 22:
            return {{Dark, wing(-0.38, -0.26, 0.11)},
                    {Dark, scaled(lid(0.14, 0.05, 0.05), 0.8)},
                    {Mid, crease(0.26, 0.06)},
                    {Light, innerCorner(0.1)}};
        case 23:
            return {{Dark, outerV(0.38, 0.12, 22)},
                    {Mid, minus(lid(0.22, 0.07), scaled(lidCentre(0.16, 0.09), 0.8))},
                    {Light, lidCentre(0.15, 0.08)}};
        case 25:
            return {{Dark, crease(0.22, 0.03, 0.05, 0.9, 0.06)},
                    {Mid, lid(0.19, 0.03)},
                    {Light, browBone(0.9)}};
        case 26:
            return {{Dark, outerV(0.4, 0.12, 35)},
                    {Dark, lowerLine(0.07, 0.55)},
                    {Mid, lid(0.22, 0.07, 0.06)},
                    {Light, innerCorner(0.1)},
                    {Light, browBone(0.6)}};
        case 27:
            return {
                {Dark, lid(0.2, 0.06, 0.0, 1.5)}, {Mid, crease(0.27, 0.07)}, {Light, browBone()}};
    }
    return {{Dark, lid(0.2, 0.07)}};
}

double luminance(uint32_t c) {
    return 0.299 * ((c >> 16) & 0xFF) + 0.587 * ((c >> 8) & 0xFF) + 0.114 * (c & 0xFF);
}

// The channel (0 red, 1 green, 2 blue) that plays each role for a row.
std::array<int, 3> channelsOfRoles(const EyeShadowRow& row) {
    const int n = std::clamp(row.eyeShadowColorNumber, 1, 3);
    if (n == 1) return {0, 0, 0};
    const uint32_t colors[3] = {row.colorRed, row.colorGreen, row.colorBlue};
    std::vector<int> order(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) order[static_cast<size_t>(i)] = i;
    std::sort(order.begin(), order.end(),
              [&](int a, int b) { return luminance(colors[a]) < luminance(colors[b]); });
    if (n == 2) return {order[0], order[1], order[1]};
    return {order[0], order[1], order[2]};
}

QImage renderTemplate(const EyeShadowStyleRow& style, const EyeShadowRow& preset, int row) {
    const QTransform eyeToTemplate =
        mapTriangle(eye::outer, eye::inner, eye::upperTop, style.p1, style.p2, style.p3);
    // Size: enough for the designed area, never less than the anchors need.
    QRectF box = eyeToTemplate.mapRect(QRectF(QPointF(-0.55, -0.95), QPointF(1.25, 0.42)));
    const int w = std::max<int>(std::ceil(box.right()), std::max(style.p1.x(), style.p2.x()) + 8);
    const int h = std::max<int>(std::ceil(box.bottom()),
                                std::max({style.p1.y(), style.p2.y(), style.p3.y()}) + 8);
    const QTransform toEye = eyeToTemplate.inverted();
    const Recipe recipe = recipeFor(row);
    const std::array<int, 3> channelOf = channelsOfRoles(preset);
    QImage img(w, h, QImage::Format_RGB32);
    const uint32_t grainSeed = 900u + static_cast<uint32_t>(row);
    for (int y = 0; y < h; ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < w; ++x) {
            const QPointF e = toEye.map(QPointF(x + 0.5, y + 0.5));
            double keep[3] = {1, 1, 1};
            for (const Part& part : recipe) {
                keep[channelOf[part.role]] *= 1 - clamp01(part.field(e.x(), e.y()));
            }
            // A faint powdery grain, and a fade at the borders so no edge shows.
            const double grain = 0.93 + 0.07 * fractalNoise(x * 0.25, y * 0.25, grainSeed, 3);
            const double edge = smoothstep(0, 6, x) * smoothstep(0, 6, y) *
                                smoothstep(0, 6, w - 1 - x) * smoothstep(0, 6, h - 1 - y);
            int c[3];
            for (int k = 0; k < 3; ++k) {
                c[k] = static_cast<int>(std::lround(255 * clamp01((1 - keep[k]) * grain * edge)));
            }
            line[x] = qRgb(c[0], c[1], c[2]);
        }
    }
    return img;
}

// Colours for the thumbnails of one-region styles (that region is coloured
// from the wheel, so its preset is only a start value).
const uint32_t kSingleColours[] = {0xFFB37E86, 0xFF6B3F2E, 0xFF553E82, 0xFF3E6982,
                                   0xFF823E3E, 0xFF82683E, 0xFF753E82, 0xFF3D7278,
                                   0xFF823E72, 0xFF4E291A, 0xFFD0AAB0, 0xFF1B484D};

}  // namespace

QImage eyeShadowThumbnail(const QImage& tmpl, const EyeShadowStyleRow& style,
                          const EyeShadowRow& preset, int row) {
    const QSize size(200, 140);
    const QTransform eyeToThumb = thumbnailEye(size, 100);
    const uint32_t seed = 40u + static_cast<uint32_t>(row % 4);
    QImage scene = paintEyeScene(size, eyeToThumb, false, seed);
    const QTransform templateToThumb =
        mapTriangle(style.p1, style.p2, style.p3, eyeToThumb.map(eye::outer),
                    eyeToThumb.map(eye::inner), eyeToThumb.map(eye::upperTop));
    QImage layer(size, QImage::Format_ARGB32_Premultiplied);
    layer.fill(Qt::transparent);
    {
        QPainter p(&layer);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.setTransform(templateToThumb);
        const int n = std::clamp(preset.eyeShadowColorNumber, 1, 3);
        const uint32_t single = kSingleColours[row % std::size(kSingleColours)];
        const uint32_t colours[3] = {n == 1 ? single : preset.colorRed, preset.colorGreen,
                                     preset.colorBlue};
        const double opacities[3] = {n == 1 ? 0.85 : preset.transparencyRed,
                                     preset.transparencyGreen, preset.transparencyBlue};
        for (int k = 0; k < n; ++k) {
            // Thumbnails are small: the regions are shown a little stronger.
            p.drawImage(0, 0,
                        channelToAlpha(tmpl, k, QColor::fromRgb(colours[k]),
                                       std::min(1.0, opacities[k] * 1.5)));
        }
        // The eyeball stays clear, as the layer's mask keeps it.
        p.setTransform(eyeToThumb);
        p.setCompositionMode(QPainter::CompositionMode_Clear);
        p.setRenderHint(QPainter::Antialiasing);
        p.fillPath(eye::opening(0.015), Qt::black);
    }
    blendMakeUp(scene, layer);
    paintNaturalLashesOver(scene, eyeToThumb, seed);
    return scene;
}

void generateEyeShadows(const QString& outDir) {
    const EyeData data;
    parallelFor(int(data.eyeShadowStyle.size()), [&](int row) {
        const size_t i = size_t(row);
        const QImage tmpl = renderTemplate(data.eyeShadowStyle[i], data.eyeShadow[i], row);
        writeAsset(tmpl, outDir, data.eyeShadowStyle[i].source);
        writeAsset(eyeShadowThumbnail(tmpl, data.eyeShadowStyle[i], data.eyeShadow[i], row), outDir,
                   data.eyeShadow[i].source);
    });
}

}  // namespace styles

ASSETGEN_REGISTER(eye_shadow_styles, styles::generateEyeShadows);
