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

// A point of the design in eye units, with its place in the lid's frame:
// `s` the position along the lid (0 outer corner, 1 inner corner; beyond
// them the lash line runs on into the skin) and `h` the height above the lash
// line. Regions bounded in h follow the lid's curve; their ends are shaped by
// letting their height shrink to nothing along the lid, so they end in soft
// points rather than in cuts across it.
struct LidPoint {
    double x, y;
    double s, h;
};
using Field = std::function<double(const LidPoint&)>;

// The recipes' lid and crease heights are scaled by these, so that the
// colour covers the lid of an open eye and blends into and a little above
// the socket's crease (about a third of the eye's width above the lash
// line): shorter, it hides behind the lashes of a false-lash look.
constexpr double kLidScale = 1.45;
constexpr double kCreaseScale = 1.35;

// The lash line the regions are shaped on: the upper lid rising gently out
// of the corners rather than steeply (a steep rise would squeeze the
// regions' fade at the lash line into a step there), running on up and
// outwards past the outer corner and flat past the inner one. Near the
// corners it lies a little inside the opening, which the layer keeps clear.
double lashLine(double x) {
    static const double k = std::log(0.5) / std::log(0.48);
    if (x <= 0) return 0.32 * x;
    if (x >= 1) return 0.0;
    return -0.265 * std::pow(std::sin(M_PI * std::pow(x, k)), 1.15);
}

// The position along the lash line by its length rather than by x: 0 at the
// outer and 1 at the inner corner. Where the lid rises steeply out of a
// corner x hardly changes, so tapers measured in x would end in a steep edge
// there; measured along the line they follow the lid's curve.
class AlongLid {
  public:
    AlongLid() {
        double length = 0;
        for (int i = 0; i < kSamples; ++i) {
            const double x = xAt(i);
            if (i > 0) length += std::hypot(x - xAt(i - 1), lashLine(x) - lashLine(xAt(i - 1)));
            length_[i] = length;
        }
        const double atOuter = lengthAt(0.0), atInner = lengthAt(1.0);
        for (double& l : length_) l = (l - atOuter) / (atInner - atOuter);
    }
    double operator()(double x) const { return lengthAt(x); }

  private:
    static constexpr int kSamples = 4096;
    static constexpr double kFrom = -2.0, kTo = 3.0;
    static double xAt(int i) { return kFrom + (kTo - kFrom) * i / (kSamples - 1); }
    double lengthAt(double x) const {
        const double f = std::clamp((x - kFrom) / (kTo - kFrom) * (kSamples - 1), 0.0,
                                    double(kSamples - 1) - 1e-9);
        const int i = int(f);
        return mix(length_[i], length_[i + 1], f - i);
    }
    double length_[kSamples];
};

// A design point in the lid's frame.
LidPoint lidPoint(double x, double y) {
    static const AlongLid along;
    // Heights are measured across the line rather than straight up, so a
    // band is as wide where the lid rises as on its top.
    constexpr double kReach = 0.06;
    const double slope = (lashLine(x + kReach) - lashLine(x - kReach)) / (2 * kReach);
    return {x, y, along(x), (lashLine(x) - y) / std::sqrt(1 + slope * slope)};
}

// How far inside its reach [from, to] along the lid (in AlongLid units) a
// region is. At a natural end the region's height shrinks over `taper` with a
// rounded profile, so its outline comes down to meet the lash line in a soft
// point; its strength fades only over the last part of that, so the tip
// dissolves instead of ending in a line across the lid. An end inside the lid
// is a seam where the region meets its neighbour: there both blend at full
// height over a stretch wide enough that two shades run into each other as
// blended powder does, without a line between them.
struct Reach {
    double from = -0.1, to = 1.0;
    bool seamFrom = false, seamTo = false;
    static double rounded(double u) { return std::pow(std::sin(M_PI / 2 * clamp01(u)), 1.5); }
    // The region's height factor, 1 in its body.
    double height(double s, double taper) const {
        const double in = seamFrom ? 1 : rounded((s - from) / taper);
        const double out = seamTo ? 1 : rounded((to - s) / taper);
        return in * out;
    }
    // The region's strength along the lid.
    double strength(double s, double taper) const {
        constexpr double kSeam = 0.12;
        const double in = seamFrom ? smoothstep(from - kSeam, from + kSeam, s)
                                   : smoothstep(from, from + 0.35 * taper, s);
        const double out =
            seamTo ? smoothstep(to + kSeam, to - kSeam, s) : smoothstep(to, to - 0.35 * taper, s);
        return in * out;
    }
};

// Fades the colour in from just inside the opening to the lash line.
double fromLashLine(double h) {
    return smoothstep(-0.1, 0.0, h);
}

double belowLowerLid(double x, double y) {
    return y - eye::lowerLid(std::clamp(x, 0.0, 1.0));
}

// A bump of height 1 at d = 0 falling smoothly to exactly 0 at |d| = half
// (below) or `halfUp` (above, d < 0), so it never reaches a template border.
double bump(double d, double half, double halfUp) {
    return smoothstep(d < 0 ? halfUp : half, 0, std::abs(d));
}

// The mobile lid from the lash line up to `top` (which rises by `outerLift`
// towards the outer corner) over `reach`; `fade` > 0 makes it strongest at the
// lash line.
Field lidPart(double top, double feather, Reach reach, double outerLift = 0.0, double fade = 0.0) {
    feather = std::max(feather, 0.06);
    return [=](const LidPoint& p) {
        // Towards an end the region gets lower and its edge a little softer.
        auto topAt = [&](double s) {
            return (kLidScale * top + outerLift * clamp01(1 - s)) * reach.height(s, 0.4);
        };
        const double k = reach.height(p.s, 0.4);
        const double t = topAt(p.s);
        // Where the top edge falls steeply towards an end, the feather is
        // widened so that the fade across the edge keeps its width.
        constexpr double kDs = 0.01;
        const double fall = (topAt(p.s + kDs) - topAt(p.s - kDs)) / (2 * kDs);
        const double f = feather * (1 + 0.4 * (1 - k)) * std::sqrt(1 + fall * fall);
        const double body = smoothstep(t + f, t - f, p.h) * fromLashLine(p.h);
        const double grad =
            fade > 0 ? std::pow(clamp01(1 - std::max(0.0, p.h) / (t + f)), fade) : 1;
        return body * grad * reach.strength(p.s, 0.4);
    };
}

// The lid between two natural ends.
Field lid(double top, double feather, double outerLift = 0.0, double fade = 0.0,
          double from = -0.12, double to = 1.04) {
    return lidPart(top, feather, Reach{from, to}, outerLift, fade);
}

// A band along the crease, `height` above the lid, wider towards the outside;
// towards its ends it sinks to the lid and thins out, as the socket does.
Field crease(double height, double width, double from = 0.0, double to = 0.95,
             double outerLift = 0.05) {
    const Reach reach{from, to};
    // Only near the corners does the crease come down to the lid; an end
    // inside the lid thins out along the crease line.
    const Reach socket{std::min(from, 0.0), std::max(to, 0.95)};
    width = std::max(width, 0.045);
    return [=](const LidPoint& p) {
        const double k = reach.height(p.s, 0.3);
        const double centre = (kCreaseScale * height + outerLift * clamp01(1 - p.s)) *
                              (0.45 + 0.55 * socket.height(p.s, 0.3));
        const double w = width * (1 + 0.6 * clamp01(1 - p.s)) * (0.55 + 0.45 * k);
        // A Gaussian profile that reaches exactly zero at 2.8 widths.
        const double d = std::abs(p.h - centre);
        return gauss(d, w) * smoothstep(2.8 * w, 1.8 * w, d) * fromLashLine(p.h) *
               reach.strength(p.s, 0.6);
    };
}

// A soft wedge at the outer corner, pointing up and outwards by `angle`
// degrees above the corner line, `length` long, widest a little past the
// corner and tapering to a soft point at its tip.
Field outerV(double length, double width, double angle = 25) {
    const double a = angle * M_PI / 180;
    const QPointF dir(-std::cos(a), -std::sin(a));
    return [=](const LidPoint& p) {
        const QPointF q(p.x - 0.12, p.y + 0.02);
        const double along = q.x() * dir.x() + q.y() * dir.y();
        const double across = -q.x() * dir.y() + q.y() * dir.x();
        const double grow = smoothstep(-0.3, 0.15 * length, along);
        const double tip = smoothstep(length + 0.04, 0.3 * length, along);
        const double w = width * (0.35 + 0.95 * grow) * (0.25 + 0.75 * std::sqrt(tip));
        const double strength = smoothstep(-0.32, -0.05, along) * tip;
        // Keep it off the lower lid's side: only above the corner line and the lower lid.
        const double above = smoothstep(
            0.1, -0.05, p.y - std::max(0.0, eye::lowerLid(std::clamp(p.x, 0.0, 1.0))) * 0.4);
        return strength * gauss(across, w) * above;
    };
}

// A flick from the outer corner towards (tipX, tipY), thinning and fading to
// a soft point at the tip.
Field wing(double tipX, double tipY, double thickness) {
    return [=](const LidPoint& p) {
        const QPointF a(0.05, -0.06), b(tipX, tipY);
        const QPointF ab = b - a, ap = QPointF(p.x, p.y) - a;
        const double raw =
            (ap.x() * ab.x() + ap.y() * ab.y()) / (ab.x() * ab.x() + ab.y() * ab.y());
        const double t = clamp01(raw);
        const QPointF c = a + ab * t;
        const double d = std::hypot(p.x - c.x(), p.y - c.y());
        const double w = thickness * (1 - 0.9 * t);
        const double feather = 0.06 + 0.03 * (1 - t);
        return smoothstep(w + feather, std::max(0.0, w - feather), d) * (1 - 0.45 * t) *
               smoothstep(1.05, 0.7, raw);
    };
}

// Under the brow, above the crease, thinning to points at both ends.
Field browBone(double strength = 1.0, double from = -0.1, double to = 0.95) {
    const Reach reach{from, to};
    return [=](const LidPoint& p) {
        const double under = -0.55 - 0.07 * std::sin(M_PI * clamp01((p.x + 0.3) / 1.3));
        const double k = reach.height(p.s, 0.4);
        // Thinner and fainter together towards the ends, so the fade across
        // the band stays as gentle at the tips as in the middle.
        const double half = 0.17 * (0.3 + 0.7 * k);
        return strength * k * bump(p.y - under - 0.06, half, half * 0.85) *
               reach.strength(p.s, 0.4);
    };
}

// A soft spot on the inner corner, reaching exactly zero at 2.2 radii.
Field innerCorner(double radius = 0.08) {
    return [=](const LidPoint& p) {
        const double d = std::hypot((p.x - 1.0) / 1.15, p.y + 0.04);
        const double u = smoothstep(2.2 * radius, 0.0, d);
        return u * u;
    };
}

// Along the lower lash line, `depth` deep, strongest at the outer end and
// thinning out towards both ends.
Field lowerLine(double depth, double to = 0.75, double outerBoost = 0.3) {
    const Reach reach{-0.08, to};
    return [=](const LidPoint& p) {
        const double g = belowLowerLid(p.x, p.y);
        const double d = depth * (0.15 + 0.85 * reach.height(p.s, 0.3));
        const double body = smoothstep(-0.07, 0.02, g) * smoothstep(d + 0.07, d - 0.03, g);
        return body * reach.strength(p.s, 0.3) * (1 - outerBoost + outerBoost * clamp01(1 - p.x));
    };
}

// A spot in the middle of the lid (for halo looks).
Field lidCentre(double rx, double ry) {
    return [=](const LidPoint& p) {
        const double cy = eye::upperLid(0.5) - 0.09;
        return gauss(std::hypot((p.x - 0.5) / rx, (p.y - cy) / ry), 1.0) * fromLashLine(p.h);
    };
}

// Everything from the lash line to just under the brow, strongest at the lid:
// the colour fills the socket up to an arch that comes down to the lash line
// beyond the outer corner and at the inner one, where the colour pinches out.
Field wash(double height, double feather) {
    return [=](const LidPoint& p) {
        const double u = (p.x - 0.42) / (p.x < 0.42 ? 0.9 : 0.7);
        const double arch = height * std::pow(clamp01(1 - u * u), 1.5);
        const double ceiling = arch + lashLine(p.x);  // the arch's height above the lash line
        if (ceiling <= 0) return 0.0;
        return fromLashLine(p.h) * smoothstep(feather, -feather, -p.y - arch) *
               smoothstep(0.0, 0.2, ceiling) *
               (0.55 + 0.45 * std::pow(clamp01(1 - std::max(0.0, p.h) / ceiling), 0.7));
    };
}

Field scaled(Field f, double k) {
    return [=](const LidPoint& p) { return k * f(p); };
}
Field minus(Field f, Field g) {
    return [=](const LidPoint& p) { return clamp01(f(p) - g(p)); };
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
            return {{Dark, wash(0.72, 0.12)}};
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
            return {{Dark, lidPart(0.22, 0.07, Reach{-0.12, 0.5, false, true}, 0.06)},
                    {Light, lidPart(0.22, 0.07, Reach{0.45, 1.04, true, false})}};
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
            return {{Dark, lidPart(0.2, 0.06, Reach{-0.12, 0.38, false, true})},
                    {Mid, lidPart(0.2, 0.06, Reach{0.33, 0.7, true, true})},
                    {Light, lidPart(0.2, 0.06, Reach{0.65, 1.04, true, false})}};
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

// Some templates leave less room above or outside the eye than the designs
// reach (their anchors sit near the top or left side). There the design is
// pressed together above the lid and beyond the outer corner, so that every
// region still fades out before the border instead of being cut by it.
struct DesignFit {
    double up = 1, out = 1;  // how much the design is pressed together (>= 1)
    // Eye units of the template to eye units of the design.
    QPointF toDesign(QPointF e) const {
        return {e.x() + (out - 1) * std::min(0.0, e.x() - kOutFrom),
                e.y() + (up - 1) * std::min(0.0, e.y() - kUpFrom)};
    }
    // Where the pressing starts, and how far the designs reach (eye units).
    static constexpr double kUpFrom = -0.3, kUpReach = -0.9;
    static constexpr double kOutFrom = 0.0, kOutReach = -0.56;
};

DesignFit fitDesign(const QTransform& templateToEye, QSize size) {
    constexpr double kMarginPx = 4, kMostPressed = 1.8;
    // The lowest point of the top border (less a margin) over the template's
    // width, and the innermost point of its left border over the height
    // that the outer regions span.
    double top = -10, left = -10;
    for (int x = 0; x <= size.width(); x += 4) {
        top = std::max(top, templateToEye.map(QPointF(x, kMarginPx)).y());
    }
    for (int y = 0; y <= size.height(); y += 4) {
        const QPointF e = templateToEye.map(QPointF(kMarginPx, y));
        if (e.y() > -0.7 && e.y() < 0.2) left = std::max(left, e.x());
    }
    DesignFit fit;
    if (top > DesignFit::kUpReach) {
        fit.up = std::min(kMostPressed, (DesignFit::kUpReach - DesignFit::kUpFrom) /
                                            std::min(-0.05, top - DesignFit::kUpFrom));
    }
    if (left > DesignFit::kOutReach) {
        fit.out = std::min(kMostPressed, (DesignFit::kOutReach - DesignFit::kOutFrom) /
                                             std::min(-0.05, left - DesignFit::kOutFrom));
    }
    return fit;
}

QImage renderTemplate(const EyeShadowStyleRow& style, const EyeShadowRow& preset, int row) {
    const QTransform eyeToTemplate =
        mapTriangle(eye::outer, eye::inner, eye::upperTop, style.p1, style.p2, style.p3);
    // Size: enough for the designed area, never less than the anchors need.
    QRectF box = eyeToTemplate.mapRect(QRectF(QPointF(-0.55, -0.95), QPointF(1.4, 0.5)));
    const int w = std::max<int>(std::ceil(box.right()), std::max(style.p1.x(), style.p2.x()) + 8);
    const int h = std::max<int>(std::ceil(box.bottom()),
                                std::max({style.p1.y(), style.p2.y(), style.p3.y()}) + 8);
    const QTransform toEye = eyeToTemplate.inverted();
    const DesignFit fit = fitDesign(toEye, QSize(w, h));
    const Recipe recipe = recipeFor(row);
    const std::array<int, 3> channelOf = channelsOfRoles(preset);
    QImage img(w, h, QImage::Format_RGB32);
    const uint32_t grainSeed = 900u + static_cast<uint32_t>(row);
    for (int y = 0; y < h; ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < w; ++x) {
            const QPointF e = toEye.map(QPointF(x + 0.5, y + 0.5));
            const QPointF d = fit.toDesign(e);
            const LidPoint point = lidPoint(d.x(), d.y());
            double keep[3] = {1, 1, 1};
            for (const Part& part : recipe) {
                keep[channelOf[part.role]] *= 1 - clamp01(part.field(point));
            }
            // A faint powdery grain. Every field fades out well inside the
            // template, so nothing is cut by its border.
            const double grain = 0.93 + 0.07 * fractalNoise(x * 0.25, y * 0.25, grainSeed, 3);
            int c[3];
            for (int k = 0; k < 3; ++k) {
                c[k] = static_cast<int>(std::lround(255 * clamp01((1 - keep[k]) * grain)));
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
