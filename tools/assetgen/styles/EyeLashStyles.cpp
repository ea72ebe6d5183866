// Upper and lower false-lash templates and their thumbnails. A template's
// alpha channel is the lash coverage. Every lash is a single tapered curve
// rooted on the lid, designed in eye units and drawn through the map from
// the typical eye's anchors onto the row's anchors, so the templates come at
// whatever scale their anchors imply.

#include <QPainter>
#include <algorithm>

#include "Registry.h"
#include "styles/StyleKit.h"
#include "vo/EyeData.h"

namespace styles {
namespace {

struct LashDesign {
    int count;
    double shortest, longest;  // eye units
    double peakAt;             // x (0 outer .. 1 inner) of the longest lashes
    double peakWidth;          // how far the long lashes reach along the lid
    double sweep;              // outward lean at the outer corner, radians
    double curl;               // how much each lash turns towards the brow or the cheek
    int clump;                 // lashes per clump (1 = evenly spread)
    double rootWidth;          // eye units
};

LashDesign upperDesign(int row) {
    switch (row) {
        case 0:
            return {120, 0.13, 0.29, 0.3, 0.5, 0.75, 0.55, 1, 0.0065};
        case 1:
            return {130, 0.1, 0.4, 0.0, 0.55, 0.95, 0.4, 1, 0.006};
        case 2:
            return {110, 0.12, 0.36, 0.35, 0.7, 0.7, 0.5, 4, 0.006};
        case 3:
            return {70, 0.1, 0.19, 0.35, 0.6, 0.6, 0.5, 1, 0.007};
        case 4:
            return {80, 0.12, 0.3, 0.5, 0.35, 0.35, 0.6, 1, 0.007};
        case 5:
            return {75, 0.1, 0.3, 0.3, 0.7, 0.7, 0.45, 5, 0.0075};
    }
    return {80, 0.1, 0.2, 0.3, 0.5, 0.6, 0.5, 1, 0.007};
}

LashDesign lowerDesign(int row) {
    switch (row) {
        case 0:
            return {60, 0.05, 0.12, 0.25, 0.5, 0.6, 0.15, 1, 0.005};
        case 1:
            return {54, 0.05, 0.14, 0.3, 0.6, 0.5, 0.1, 3, 0.0055};
        case 2:
            return {34, 0.05, 0.11, 0.3, 0.5, 0.5, 0.15, 1, 0.007};
        case 3:
            return {60, 0.05, 0.17, 0.05, 0.45, 0.8, 0.2, 2, 0.0055};
    }
    return {40, 0.04, 0.1, 0.3, 0.5, 0.5, 0.15, 1, 0.006};
}

QPointF rotated(QPointF v, double angle) {
    const double c = std::cos(angle), s = std::sin(angle);
    return {v.x() * c - v.y() * s, v.x() * s + v.y() * c};
}

// One lash: a quadratic curve from `root` with the tapering width `width`.
QPainterPath lashPath(QPointF root, QPointF dir, double length, double turn, double width) {
    const QPointF tipDir = rotated(dir, turn);
    const QPointF c = root + dir * length * 0.55;
    const QPointF tip = root + (dir * 0.45 + tipDir * 0.65) * length;
    const int n = 14;
    QPolygonF left, right;
    for (int i = 0; i <= n; ++i) {
        const double t = double(i) / n;
        const QPointF pt = root * (1 - t) * (1 - t) + c * 2 * t * (1 - t) + tip * t * t;
        const QPointF d = (c - root) * 2 * (1 - t) + (tip - c) * 2 * t;
        const double len = std::hypot(d.x(), d.y());
        const QPointF nrm(-d.y() / len, d.x() / len);
        const double w = width * 0.5 * std::pow(1 - t, 0.9) + width * 0.04;
        left << pt + nrm * w;
        right.prepend(pt - nrm * w);
    }
    QPainterPath path;
    path.addPolygon(left + right);
    path.closeSubpath();
    return path;
}

// Paints all lashes of a design in eye units. `upper` chooses the lid.
void paintLashes(QPainter& p, const LashDesign& d, bool upper, double minWidth, uint32_t seed) {
    Rng rng(seed);
    const double from = upper ? 0.02 : 0.06, to = upper ? 0.97 : 0.86;
    // The lash band: a thin strip along the lid that the lashes grow from.
    {
        QPainterPath band;
        const int n = 40;
        for (int i = 0; i <= n; ++i) {
            const double x = from + (to - from) * i / n;
            const QPointF pt = upper ? eye::upperPoint(x) : eye::lowerPoint(x);
            const QPointF nrm = upper ? eye::upperNormal(x) : eye::lowerNormal(x);
            const double w =
                (upper ? 0.011 : 0.005) * std::sin(M_PI * (0.08 + 0.84 * (x - from) / (to - from)));
            if (i == 0)
                band.moveTo(pt + nrm * w);
            else
                band.lineTo(pt + nrm * w);
        }
        for (int i = n; i >= 0; --i) {
            const double x = from + (to - from) * i / n;
            const QPointF pt = upper ? eye::upperPoint(x) : eye::lowerPoint(x);
            const QPointF nrm = upper ? eye::upperNormal(x) : eye::lowerNormal(x);
            band.lineTo(pt - nrm * 0.004);
        }
        band.closeSubpath();
        p.fillPath(band, QColor(0, 0, 0, upper ? 235 : 160));
    }
    const int clumps = std::max(1, d.count / std::max(1, d.clump));
    for (int k = 0; k < clumps; ++k) {
        const double base = from + (to - from) * (k + rng.uniform(0.2, 0.8)) / clumps;
        // Length profile along the lid: longest about peakAt, shorter at both ends.
        const double profile = gauss(base - d.peakAt, d.peakWidth * 0.5);
        const double ends =
            smoothstep(from - 0.02, from + 0.12, base) * smoothstep(to + 0.02, to - 0.15, base);
        const double clumpLength =
            mix(d.shortest, d.longest, profile) * mix(0.55, 1.0, ends) * rng.uniform(0.85, 1.1);
        QPointF tipShift;  // lashes of one clump meet near their tips
        for (int j = 0; j < d.clump; ++j) {
            const double x =
                std::clamp(base + (d.clump > 1 ? rng.normal(0, 0.012) : 0.0), from, to);
            const QPointF root = (upper ? eye::upperPoint(x) : eye::lowerPoint(x));
            const QPointF nrm = upper ? eye::upperNormal(x) : eye::lowerNormal(x);
            // Lean out towards the outer corner, more the closer the root is to it.
            const double lean = d.sweep * std::pow(clamp01(1 - x), 1.4) - 0.15 * clamp01(x - 0.7) +
                                rng.normal(0, 0.05);
            // Rotating the normal towards -x: clockwise for the upper lid, anticlockwise below.
            const QPointF dir = rotated(nrm, upper ? -lean : lean);
            const double turn =
                (upper ? 1 : -1) * d.curl * rng.uniform(0.7, 1.2) * (dir.x() < 0 ? 1 : -1) * 0.9;
            double length = clumpLength * (d.clump > 1 ? rng.uniform(0.75, 1.05) : 1.0);
            QPainterPath lash =
                lashPath(root, dir, length, turn, std::max(d.rootWidth * 1.45, minWidth));
            if (d.clump > 1 && j == 0) tipShift = QPointF();
            p.fillPath(lash, QColor(0, 0, 0, rng.integer(215, 250)));
        }
    }
}

QImage renderTemplate(const EyeLashStyleRow& row, const LashDesign& design, bool upper,
                      uint32_t seed) {
    const QPointF lidPoint = upper ? eye::upperTop : eye::lowerBottom;
    const QTransform eyeToTemplate =
        mapTriangle(eye::outer, eye::inner, lidPoint, row.p1, row.p2, row.p3);
    const double scale = std::hypot(eyeToTemplate.m11(), eyeToTemplate.m12());
    // Room for the longest lash on every side it can reach.
    const double reach = design.longest * 1.25 + 0.03;
    const QRectF eyeBox =
        upper ? QRectF(QPointF(-reach * 0.9, -0.27 - reach), QPointF(1.0 + reach * 0.3, 0.06))
              : QRectF(QPointF(-reach * 0.8, -0.04), QPointF(1.0 + reach * 0.2, 0.17 + reach));
    const QRectF box = eyeToTemplate.mapRect(eyeBox);
    const int w = std::max<int>(std::ceil(box.right()) + 2, std::max(row.p1.x(), row.p2.x()) + 4);
    const int h = std::max<int>(std::ceil(box.bottom()) + 2,
                                std::max({row.p1.y(), row.p2.y(), row.p3.y()}) + 4);
    QImage img(w, h, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setTransform(eyeToTemplate);
    paintLashes(p, design, upper, 1.1 / scale, seed);
    p.end();
    // Large templates are drawn several times smaller on screen (a photo's
    // eye is some 130 screen pixels wide at the first fit); a soft edge about
    // one screen pixel wide keeps the reduced lashes from breaking up.
    if (scale > 250) boxBlur(img, scale / 140.0);
    return img.convertToFormat(QImage::Format_ARGB32);
}

QImage thumbnail(const QImage& tmpl, const EyeLashStyleRow& row, bool upper, int index) {
    const QSize size(200, 140);
    const QTransform eyeToThumb = thumbnailEye(size, 112);
    QImage scene = paintEyeScene(size, eyeToThumb, false, 80u + static_cast<uint32_t>(index));
    const QPointF lidPoint = upper ? eye::upperTop : eye::lowerBottom;
    const QTransform toThumb = mapTriangle(row.p1, row.p2, row.p3, eyeToThumb.map(eye::outer),
                                           eyeToThumb.map(eye::inner), eyeToThumb.map(lidPoint));
    QImage layer(size, QImage::Format_ARGB32_Premultiplied);
    layer.fill(Qt::transparent);
    {
        QPainter p(&layer);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        // Large templates are reduced first, so their fine lashes do not alias.
        const double scale = std::hypot(toThumb.m11(), toThumb.m12());
        QImage coloured = channelToAlpha(tmpl, 3, QColor::fromRgb(0xFF060606), 1.0);
        QTransform placed = toThumb;
        if (scale < 0.6) {
            const double f = std::min(1.0, scale * 1.5);
            coloured = coloured.scaled(std::max(1, int(std::lround(tmpl.width() * f))),
                                       std::max(1, int(std::lround(tmpl.height() * f))),
                                       Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
            placed = QTransform::fromScale(double(tmpl.width()) / coloured.width(),
                                           double(tmpl.height()) / coloured.height()) *
                     toThumb;
        }
        p.setTransform(placed);
        p.drawImage(0, 0, coloured);
    }
    blendMultiply(scene, layer);
    return scene;
}

void generateEyeLashes(const QString& outDir) {
    const EyeData data;
    const int uppers = int(data.eyeLashStyle.size());
    parallelFor(uppers + int(data.lowerEyeLashStyle.size()), [&](int job) {
        const bool upper = job < uppers;
        const int row = upper ? job : job - uppers;
        const size_t i = size_t(row);
        const EyeLashStyleRow& style = upper ? data.eyeLashStyle[i] : data.lowerEyeLashStyle[i];
        const QImage tmpl = renderTemplate(style, upper ? upperDesign(row) : lowerDesign(row),
                                           upper, (upper ? 500u : 600u) + uint32_t(row));
        writeAsset(tmpl, outDir, style.source);
        writeAsset(thumbnail(tmpl, style, upper, row), outDir,
                   upper ? data.mascara[i].source : data.lowerMascara[i].source);
    });
}

}  // namespace
}  // namespace styles

ASSETGEN_REGISTER(eye_lash_styles, styles::generateEyeLashes);
