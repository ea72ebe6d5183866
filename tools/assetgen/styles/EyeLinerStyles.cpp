// Eye-liner templates and their thumbnails. A template's pixels with red
// above 32 are liner. The line through the two corner anchors cuts a
// template into an upper-lid half and a lower-lid half, which the layer
// places with two different maps; each half is designed in eye units and
// drawn through its own map from the typical eye onto the row's anchors.

#include <QPainter>
#include <QPolygonF>
#include <algorithm>
#include <optional>

#include "Registry.h"
#include "styles/StyleKit.h"
#include "vo/EyeData.h"

namespace styles {
namespace {

const QSize kTemplateSize(280, 200);

struct LinerDesign {
    double outerThickness;  // at the outer corner, eye units
    double innerThickness;  // near the inner corner
    double start;           // where the upper line begins, from the inner corner (x)
    std::optional<QPointF> wingTip;
    double lowerFrom = 1.0;  // lower line from this x outwards (1 = none)
    double lowerThickness = 0.0;
    std::optional<QPointF> lowerTip;  // a lower wing beyond the outer corner
};

LinerDesign liner(double outer, double inner, double start, std::optional<QPointF> wingTip,
                  double lowerFrom = 1.0, double lowerThickness = 0.0,
                  std::optional<QPointF> lowerTip = std::nullopt) {
    return {outer, inner, start, wingTip, lowerFrom, lowerThickness, lowerTip};
}

LinerDesign designFor(int row) {
    switch (row) {
        case 0:
            return liner(0.03, 0.008, 0.93, std::nullopt);
        case 1:
            return liner(0.05, 0.012, 0.95, QPointF(-0.13, -0.075));
        case 2:
            return liner(0.06, 0.012, 0.95, QPointF(-0.27, -0.17));
        case 3:
            return liner(0.085, 0.025, 0.97, std::nullopt, 0.45, 0.022);
        case 4:
            return liner(0.03, 0.012, 0.97, std::nullopt, 0.92, 0.018);
        case 5:
            return liner(0.07, 0.03, 0.97, QPointF(-0.08, -0.03), 0.9, 0.035);
        case 6:
            return liner(0.075, 0.015, 0.96, QPointF(-0.36, -0.23));
        case 7:
            return liner(0.06, 0.015, 0.9, QPointF(-0.2, -0.12), 0.55, 0.03);
        case 8:
            return liner(0.055, 0.012, 0.95, QPointF(-0.24, -0.14), 0.6, 0.02,
                         QPointF(-0.16, 0.025));
        case 9:
            return liner(0.065, 0.02, 0.95, std::nullopt, 0.5, 0.02, QPointF(-0.2, 0.07));
    }
    return liner(0.04, 0.01, 0.95, std::nullopt);
}

// The upper line: from the lash line up to a thickness that tapers towards
// the inner corner, with an optional wing whose lower edge leaves the outer
// corner and whose upper edge runs back onto the line.
QPainterPath upperShape(const LinerDesign& d) {
    QPainterPath path;
    const int steps = 40;
    auto thickness = [&](double x) {
        const double t = clamp01((d.start - x) / d.start);
        return mix(d.innerThickness, d.outerThickness, std::pow(t, 0.8)) *
                   smoothstep(d.start, d.start - 0.12, x) +
               0.004;
    };
    // Lower edge along the lash line, a hair inside the opening.
    path.moveTo(eye::upperPoint(d.start) + QPointF(0, 0.012));
    for (int i = steps; i >= 0; --i) {
        const double x = d.start * i / steps;
        path.lineTo(eye::upperPoint(x) + QPointF(0, 0.012));
    }
    if (d.wingTip) {
        const QPointF tip = *d.wingTip;
        path.quadTo(QPointF(tip.x() * 0.5, tip.y() * 0.35), tip);
        const QPointF back = eye::upperPoint(0.3) - eye::upperNormal(0.3) * -thickness(0.3);
        path.quadTo(QPointF(tip.x() * 0.35 + 0.02, tip.y() * 0.9 - 0.04), back);
        for (int i = 0; i <= steps; ++i) {
            const double x = 0.3 + (d.start - 0.3) * i / steps;
            path.lineTo(eye::upperPoint(x) + eye::upperNormal(x) * thickness(x));
        }
    } else {
        path.lineTo(QPointF(-0.02, 0.0));
        for (int i = 0; i <= steps; ++i) {
            const double x = d.start * i / steps;
            path.lineTo(eye::upperPoint(x) + eye::upperNormal(x) * thickness(x));
        }
    }
    path.closeSubpath();
    return path;
}

// The lower line, from `lowerFrom` to the outer corner, thickest at the
// corner; with a lower wing it runs on past the corner to that tip.
QPainterPath lowerShape(const LinerDesign& d) {
    QPainterPath path;
    if (d.lowerFrom >= 1.0 && !d.lowerTip) return path;
    const double from = std::min(d.lowerFrom, 0.95);
    const int steps = 30;
    auto thickness = [&](double x) {
        return mix(0.004, d.lowerThickness > 0 ? d.lowerThickness : 0.02,
                   std::pow(clamp01((from - x) / from), 0.7));
    };
    path.moveTo(eye::lowerPoint(from) - QPointF(0, 0.01));
    for (int i = steps; i >= 0; --i) {
        const double x = from * i / steps;
        path.lineTo(eye::lowerPoint(x) - QPointF(0, 0.01));
    }
    if (d.lowerTip) {
        const QPointF tip = *d.lowerTip;
        path.lineTo(QPointF(tip.x() * 0.3, tip.y() * 0.3 + 0.002));
        path.lineTo(tip);
        path.quadTo(QPointF(tip.x() * 0.4, tip.y() * 0.5 + 0.03),
                    eye::lowerPoint(0.15) + eye::lowerNormal(0.15) * thickness(0.15));
        for (int i = 0; i <= steps; ++i) {
            const double x = 0.15 + (from - 0.15) * i / steps;
            path.lineTo(eye::lowerPoint(x) + eye::lowerNormal(x) * thickness(x));
        }
    } else {
        for (int i = 0; i <= steps; ++i) {
            const double x = from * i / steps;
            path.lineTo(eye::lowerPoint(x) + eye::lowerNormal(x) * thickness(x));
        }
    }
    path.closeSubpath();
    return path;
}

// Where the line through a and b meets x = sideX.
QPointF atSide(QPointF a, QPointF b, double sideX) {
    const double t = (sideX - a.x()) / (b.x() - a.x());
    return a + (b - a) * t;
}

struct Halves {
    QPolygonF upper, lower;
};

Halves halvesOf(const EyeLinerStyleRow& row, QSize size) {
    const QPointF l = atSide(row.p1, row.p2, 0), r = atSide(row.p1, row.p2, size.width());
    return {QPolygonF({QPointF(0, 0), QPointF(size.width(), 0), r, l}),
            QPolygonF({QPointF(0, size.height()), QPointF(size.width(), size.height()), r, l})};
}

QImage renderTemplate(const EyeLinerStyleRow& row, int index) {
    const LinerDesign design = designFor(index);
    const Halves halves = halvesOf(row, kTemplateSize);
    QImage img(kTemplateSize, QImage::Format_RGB32);
    img.fill(Qt::black);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath upperClip, lowerClip;
    upperClip.addPolygon(halves.upper);
    lowerClip.addPolygon(halves.lower);
    p.setClipPath(upperClip);
    p.setTransform(mapTriangle(eye::outer, eye::inner, eye::upperTop, row.p1, row.p2, row.p3));
    p.fillPath(upperShape(design), Qt::white);
    p.resetTransform();
    p.setClipPath(lowerClip);
    p.setTransform(mapTriangle(eye::outer, eye::inner, eye::lowerBottom, row.p1, row.p2, row.p4));
    p.fillPath(lowerShape(design), Qt::white);
    return img;
}

QImage thumbnail(const QImage& tmpl, const EyeLinerStyleRow& row, double blur, int index) {
    const QSize size(200, 140);
    const QTransform eyeToThumb = thumbnailEye(size, 100);
    QImage scene = paintEyeScene(size, eyeToThumb, true, 60u + static_cast<uint32_t>(index % 3));
    // The liner as the layer makes it: red above 32 becomes the colour, then
    // the blur, then the two halves placed by their own maps.
    QImage liner(tmpl.size(), QImage::Format_ARGB32_Premultiplied);
    const QRgb ink = qRgba(0x1E, 0x1D, 0x21, 0xFF);
    for (int y = 0; y < tmpl.height(); ++y) {
        const QRgb* in = reinterpret_cast<const QRgb*>(tmpl.constScanLine(y));
        QRgb* out = reinterpret_cast<QRgb*>(liner.scanLine(y));
        for (int x = 0; x < tmpl.width(); ++x) out[x] = qRed(in[x]) > 32 ? ink : 0u;
    }
    boxBlur(liner, blur);
    const Halves halves = halvesOf(row, tmpl.size());
    QImage layer(size, QImage::Format_ARGB32_Premultiplied);
    layer.fill(Qt::transparent);
    {
        QPainter p(&layer);
        p.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
        const QPointF o = eyeToThumb.map(eye::outer), i = eyeToThumb.map(eye::inner);
        const QTransform up =
            mapTriangle(row.p1, row.p2, row.p3, o, i, eyeToThumb.map(eye::upperTop));
        const QTransform low =
            mapTriangle(row.p1, row.p2, row.p4, o, i, eyeToThumb.map(eye::lowerBottom));
        QPainterPath clip;
        clip.addPolygon(halves.upper);
        p.setTransform(up);
        p.setClipPath(clip);
        p.drawImage(0, 0, liner);
        QPainterPath lowClip;
        lowClip.addPolygon(halves.lower);
        p.setTransform(low);
        p.setClipPath(lowClip);
        p.drawImage(0, 0, liner);
    }
    blendMultiply(scene, layer);
    return scene;
}

void generateEyeLiners(const QString& outDir) {
    const EyeData data;
    for (size_t i = 0; i < data.eyeLinerStyle.size(); ++i) {
        const QImage tmpl = renderTemplate(data.eyeLinerStyle[i], static_cast<int>(i));
        writeAsset(tmpl, outDir, data.eyeLinerStyle[i].source);
        writeAsset(
            thumbnail(tmpl, data.eyeLinerStyle[i], data.eyeLiner[i].blur, static_cast<int>(i)),
            outDir, data.eyeLiner[i].source);
    }
}

}  // namespace
}  // namespace styles

ASSETGEN_REGISTER(eye_liner_styles, styles::generateEyeLiners);
