// Hairstyles: for each catalogue row a hair picture, its mask (red 255 hair,
// 0 background, a soft edge) and a thumbnail. The head is laid out from the
// row's anchors: p1 is the top of the face (the hairline), p2 and p3 the two
// sides of the face at eye height. The face and neck are left clear; the
// silhouette's top is a smooth dome so that the mask's outline closes.

#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <vector>

#include "Registry.h"
#include "styles/StyleKit.h"
#include "vo/HairData.h"
#include "vo/Palette.h"

namespace styles {
namespace {

// Seeds of the hairstyles' random shapes and textures. Each style adds its
// row to the first three, so every style is drawn the same on every run and
// differs from the others.
constexpr uint32_t SILHOUETTE_SEED = 700u;
constexpr uint32_t STRAND_SEED = 800u;
constexpr uint32_t STRAY_SEED = 900u;
// The wobble of the strands' fall, shared by every style.
constexpr uint32_t FALL_WOBBLE_SEED = 17u;

enum class Bangs { None, Blunt, Side, Curtain };

struct HairDesign {
    QSize size;
    double length;  // bottom of the hair below eye level, in face widths
    double volume;  // how far the hair stands out beside the face at eye level
    double crown;   // height of the hair above the hairline
    double part;    // parting, from the face's centre line
    Bangs bangs;
    double wave;        // wave amplitude, face widths
    double waveLength;  // face widths
    double flare;       // extra width at the ends
    bool bun;
    QColor dark, mid, light;
};

HairDesign designFor(int row) {
    const QColor espresso(28, 19, 15), chestnut(92, 56, 36), honey(196, 146, 92);
    const QColor black(16, 14, 16), ash(70, 58, 52), silver(150, 140, 136);
    const QColor auburn(60, 24, 14), copper(150, 70, 38), amber(222, 140, 84);
    const QColor mocha(40, 27, 20), caramel(128, 84, 52), gold(214, 170, 112);
    switch (row) {
        case 0:
            return {{940, 940}, 0.95, 0.17,  0.3,   -0.16,   Bangs::Side, 0.0,
                    0.5,        0.1,  false, mocha, caramel, gold};
        case 1:
            return {{1000, 1000}, 0.32, 0.1,  0.3,      0.0,      Bangs::None, 0.0,
                    0.5,          0.0,  true, espresso, chestnut, honey};
        case 2:
            return {{1040, 1500}, 2.2,  0.22,  0.29,   0.12,   Bangs::None, 0.05,
                    0.42,         0.35, false, auburn, copper, amber};
        case 3:
            return {{1060, 1600}, 2.0,  0.13,  0.2,   0.0, Bangs::None, 0.0,
                    0.5,          0.12, false, black, ash, silver};
        case 4:
            return {{1040, 1260}, 1.3,  0.34,  0.3,   0.08,     Bangs::None, 0.05,
                    0.34,         0.35, false, mocha, chestnut, honey};
        case 5:
            return {{1040, 760}, 0.22, 0.07,  0.26,     -0.2,    Bangs::Side, 0.0,
                    0.5,         0.0,  false, espresso, caramel, gold};
        case 6:
            return {{940, 860}, 0.75, 0.16,  0.3,   0.0, Bangs::Blunt, 0.0,
                    0.5,        0.06, false, black, ash, silver};
        case 7:
            return {{940, 1200}, 2.0, 0.16,  0.27,   0.0,      Bangs::Curtain, 0.03,
                    0.5,         0.2, false, auburn, chestnut, amber};
    }
    return {{940, 940}, 1.0, 0.15,  0.3,   0.0,     Bangs::None, 0.0,
            0.5,        0.1, false, mocha, caramel, gold};
}

// The head's layout in the hair picture's pixels.
struct Head {
    double F;     // face width at eye level
    double cx;    // centre line
    double eyeY;  // eye level
    double hairlineY;
    double topY;          // top of the hair
    double bottomY;       // ends of the hair
    double halfWidth;     // of the hair at eye level
    QPointF left, right;  // p2, p3
};

Head headOf(const HairStyleRow& row, const HairDesign& d) {
    Head h;
    h.left = row.p2;
    h.right = row.p3;
    h.F = std::hypot(row.p3.x() - row.p2.x(), row.p3.y() - row.p2.y());
    h.cx = 0.5 * (row.p2.x() + row.p3.x());
    h.eyeY = 0.5 * (row.p2.y() + row.p3.y());
    h.hairlineY = row.p1.y();
    h.topY = std::max(14.0, row.p1.y() - d.crown * h.F);
    // The ends' soft points reach a little below bottomY; keep them inside
    // the picture so that no lock is cut off by its edge.
    h.bottomY = std::min(d.size.height() - 6.0 - 0.04 * h.F, h.eyeY + d.length * h.F);
    h.halfWidth = 0.5 * h.F + d.volume * h.F;
    return h;
}

// A closed smooth curve through the points (Catmull-Rom as cubic pieces).
QPainterPath smoothClosed(const std::vector<QPointF>& pts) {
    QPainterPath path;
    const size_t n = pts.size();
    path.moveTo(pts[0]);
    for (size_t i = 0; i < n; ++i) {
        const QPointF p0 = pts[(i + n - 1) % n], p1 = pts[i], p2 = pts[(i + 1) % n],
                      p3 = pts[(i + 2) % n];
        path.cubicTo(p1 + (p2 - p0) / 6.0, p2 - (p3 - p1) / 6.0, p2);
    }
    path.closeSubpath();
    return path;
}

// The outer silhouette: a dome over the head, sides that fall to the ends,
// and a bottom edge of soft points where the ends are.
QPainterPath silhouette(const Head& h, const HairDesign& d, uint32_t seed) {
    Rng rng(seed);
    const double yc = h.eyeY - 0.05 * h.F;  // where the dome meets the sides
    auto halfAt = [&](double y) {
        if (y < yc) {
            // A rounded dome, fuller than an ellipse at its shoulders.
            const double t = (yc - y) / (yc - h.topY);
            return (h.halfWidth + 0.05 * h.F) *
                   std::pow(std::max(0.0, 1 - std::pow(t, 2.6)), 1 / 2.6);
        }
        const double below = (y - yc) / std::max(1.0, h.bottomY - yc);
        double w = h.halfWidth + 0.05 * h.F * (1 - smoothstep(0.0, 0.3, below)) +
                   d.flare * h.F * smoothstep(0.0, 1.0, below);
        w += d.wave * h.F * 0.6 * std::sin(2 * M_PI * (y - h.eyeY) / (d.waveLength * h.F));
        // Locks make the edge a little uneven below the crown.
        w += 0.025 * h.F * (valueNoise(y / (0.09 * h.F), 3.5, seed) - 0.5) *
             smoothstep(0.0, 0.15, below);
        // Short cuts round off towards the nape.
        if (d.length < 0.6)
            w *= std::sqrt(std::max(0.05, 1 - std::pow(std::max(0.0, below - 0.2) / 0.8, 2) * 0.6));
        // Full, flared styles would run past the picture's sides: ease the
        // width towards the room there is instead of cutting the locks off.
        const double room = std::min(h.cx, d.size.width() - h.cx) - 0.04 * h.F;
        const double knee = 0.85 * room;
        if (w > knee) w = knee + (room - knee) * std::tanh((w - knee) / (room - knee));
        return w;
    };
    std::vector<QPointF> pts;
    const int n = 28;
    // Down the right side from the top, then the ends, then up the left.
    for (int i = 1; i <= n; ++i) {
        const double t = double(i) / n;
        const double y = h.topY + (h.bottomY - h.topY) * (1 - std::cos(M_PI * t)) / 2;
        pts.emplace_back(h.cx + halfAt(y), y);
    }
    const int tips = d.length > 1.2 ? 8 : (d.length > 0.6 ? 6 : 4);
    const double endHalf = halfAt(h.bottomY);
    for (int i = 1; i < 2 * tips; ++i) {
        const double u = double(i) / (2 * tips);
        const double x = h.cx + endHalf - 2 * endHalf * u;
        const bool tip = i % 2 == 1;
        // The ends rise a little towards the middle (where they hide behind
        // the shoulders) and finish in uneven soft points.
        const double rise = 0.1 * h.F * std::sin(M_PI * u);
        const double depth = tip ? -rng.uniform(0, 0.015) * h.F : rng.uniform(0.02, 0.045) * h.F;
        pts.emplace_back(x + rng.uniform(-0.015, 0.015) * h.F, h.bottomY - rise - depth);
    }
    for (int i = n; i >= 1; --i) {
        const double t = double(i) / n;
        const double y = h.topY + (h.bottomY - h.topY) * (1 - std::cos(M_PI * t)) / 2;
        pts.emplace_back(h.cx - halfAt(y), y);
    }
    pts.emplace_back(h.cx, h.topY);
    QPainterPath path = smoothClosed(pts);
    if (d.bun) {
        QPainterPath bun;
        const double r = 0.21 * h.F;
        bun.addEllipse(QPointF(h.cx, h.topY + 0.02 * h.F - r * 0.7), r * 1.1, r);
        path = path.united(bun);
    }
    return path;
}

// The face and neck, which stay clear: the hairline (or the bangs' edge) at
// the top, the sides of the face through p2 and p3, the jaw, and below the
// chin the neck and chest down to the picture's bottom.
QPainterPath opening(const Head& h, const HairDesign& d) {
    const double F = h.F, cx = h.cx;
    double centreTop = h.hairlineY, sideTop = h.hairlineY + 0.08 * F;
    double leftTop = sideTop, rightTop = sideTop;
    switch (d.bangs) {
        case Bangs::None:
            break;
        case Bangs::Blunt:
            centreTop = leftTop = rightTop = h.hairlineY + 0.33 * F;
            break;
        case Bangs::Side:
            centreTop = h.hairlineY + 0.3 * F;
            leftTop = h.hairlineY + 0.46 * F;
            rightTop = h.hairlineY + 0.12 * F;
            break;
        case Bangs::Curtain:
            centreTop = h.hairlineY + 0.14 * F;
            leftTop = rightTop = h.hairlineY + 0.4 * F;
            break;
    }
    const double chin = h.eyeY + 0.8 * F;
    const double bottom = h.bottomY + 0.5 * F + 40;
    std::vector<QPointF> pts = {
        {cx, centreTop},
        {cx + 0.25 * F, rightTop},
        {cx + 0.44 * F, std::max(rightTop + 0.05 * F, h.eyeY - 0.36 * F)},
        {h.right.x(), h.right.y()},
        {cx + 0.47 * F, h.eyeY + 0.35 * F},
        {cx + 0.4 * F, h.eyeY + 0.62 * F},
        {cx + 0.34 * F, chin},
        {cx + 0.42 * F, chin + 0.45 * F},
        {cx + 0.6 * F, bottom},
        {cx - 0.6 * F, bottom},
        {cx - 0.42 * F, chin + 0.45 * F},
        {cx - 0.34 * F, chin},
        {cx - 0.4 * F, h.eyeY + 0.62 * F},
        {cx - 0.47 * F, h.eyeY + 0.35 * F},
        {h.left.x(), h.left.y()},
        {cx - 0.44 * F, std::max(leftTop + 0.05 * F, h.eyeY - 0.36 * F)},
        {cx - 0.25 * F, leftTop},
    };
    return smoothClosed(pts);
}

// Stray hairs beyond the outer edge, below the crown: thin curves that the
// mask covers only faintly (red under 128, so they never join the outline
// that the hair layer traces) and the hair picture draws as strands.
std::vector<QPainterPath> wisps(const QPainterPath& hair, const QPainterPath& face, const Head& h,
                                uint32_t seed) {
    Rng rng(seed);
    std::vector<QPainterPath> out;
    for (int i = 0; i < 260; ++i) {
        const double t = rng.uniform(0.0, 1.0);
        const QPointF at = hair.pointAtPercent(t);
        if (at.y() < h.eyeY - 0.15 * h.F) continue;
        const double side = at.x() < h.cx ? -1.0 : 1.0;
        const QPointF inward(-side * 0.01 * h.F, 0);
        const QPointF root = at + inward;
        const double len = rng.uniform(0.03, 0.09) * h.F;
        const QPointF dir(side * rng.uniform(0.1, 0.6), rng.uniform(0.6, 1.0));
        const QPointF tip = root + dir * len;
        // None over the face or neck, which stay clear.
        if (face.intersects(QRectF(root, tip).normalized().adjusted(-4, -4, 4, 4))) continue;
        QPainterPath wisp(root);
        wisp.quadTo(root + dir * len * 0.5 + QPointF(side * rng.uniform(0, 0.3) * len, 0), tip);
        out.push_back(wisp);
    }
    return out;
}

QImage renderMask(const QPainterPath& hair, const QPainterPath& face, QSize size,
                  const std::vector<QPainterPath>& strays) {
    QImage mask(size, QImage::Format_ARGB32_Premultiplied);
    mask.fill(Qt::black);
    QPainter p(&mask);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillPath(hair.subtracted(face), Qt::white);
    p.end();
    boxBlur(mask, 2.5);
    QPainter q(&mask);
    q.setRenderHint(QPainter::Antialiasing);
    q.setCompositionMode(QPainter::CompositionMode_Lighten);
    for (const QPainterPath& w : strays)
        q.strokePath(w, QPen(QColor(110, 110, 110), 1.2, Qt::SolidLine, Qt::RoundCap));
    return mask;
}

// Direction of the hair's flow at a point: over the skull along its curve,
// away from the parting; below, falling with the wave; in the bangs,
// down (and sideways for swept and curtain bangs).
QPointF flowAt(QPointF p, const Head& h, const HairDesign& d) {
    const double F = h.F;
    const double yc = h.eyeY - 0.1 * F;
    const double ax = 0.6 * F, by = std::max(1.0, yc - h.topY);
    const double partX = h.cx + d.part * F;
    const double dx = p.x() - h.cx, dy = p.y() - yc;
    QPointF skull(-dy / (by * by), dx / (ax * ax));
    if (skull.y() < 0) skull = -skull;
    const double side = p.x() < partX ? -1.0 : 1.0;
    if (std::abs(skull.y()) < 0.35 * std::hypot(skull.x(), skull.y()) && skull.x() * side < 0)
        skull = -skull;
    skull /= std::max(1e-9, std::hypot(skull.x(), skull.y()));
    // Away from the part near the top.
    const double nearTop = gauss((p.y() - h.topY) / F, 0.18);
    skull = skull * (1 - nearTop) + QPointF(side, 0.35) * nearTop;
    const double phase = 2 * M_PI * (p.y() - h.eyeY) / (d.waveLength * F);
    const double wobble = 2.5 * valueNoise(p.x() / (0.25 * F), p.y() / (0.6 * F), FALL_WOBBLE_SEED);
    const QPointF fall(
        0.12 * dx / F + d.wave * 2 * M_PI / d.waveLength * std::cos(phase + 3 * dx / F + wobble),
        1.0);
    const double t = smoothstep(yc - 0.15 * F, yc + 0.2 * F, p.y());
    QPointF dir = skull * (1 - t) + fall / std::hypot(fall.x(), fall.y()) * t;
    if (d.bangs != Bangs::None) {
        const double inBangs = smoothstep(0.5 * F, 0.38 * F, std::abs(dx)) *
                               smoothstep(h.hairlineY - 0.12 * F, h.hairlineY + 0.02 * F, p.y());
        QPointF bang(0.1 * dx / F, 1.0);
        if (d.bangs == Bangs::Side) bang = QPointF(-1.1, 0.8);
        if (d.bangs == Bangs::Curtain) bang = QPointF((dx < 0 ? -1.0 : 1.0) * 0.9, 1.0);
        dir = dir * (1 - inBangs) + bang / std::hypot(bang.x(), bang.y()) * inBangs;
    }
    const double len = std::hypot(dir.x(), dir.y());
    return len > 1e-9 ? dir / len : QPointF(0, 1);
}

// How much light a point catches: a sheen band round the crown and, lower
// down, on the crests of the waves or along the straight lengths.
double lightAt(QPointF p, const Head& h, const HairDesign& d) {
    const double F = h.F;
    const double yc = h.eyeY - 0.1 * F;
    const double r =
        std::hypot((p.x() - h.cx) / (0.62 * F), (p.y() - yc) / std::max(1.0, yc - h.topY));
    double light = 0.0;
    if (p.y() < yc + 0.1 * F)
        light += gauss(r - 0.8, 0.08) * (1 - 0.6 * std::abs(p.x() - h.cx) / F);
    if (p.y() > yc) {
        const double phase = 2 * M_PI * (p.y() - h.eyeY) / (d.waveLength * F);
        const double wobble =
            2.5 * valueNoise(p.x() / (0.25 * F), p.y() / (0.6 * F), FALL_WOBBLE_SEED);
        if (d.wave > 0)
            light +=
                0.7 * std::pow(std::max(0.0, std::sin(phase + 3 * (p.x() - h.cx) / F + wobble)), 4);
        else
            light += 0.5 * gauss((p.y() - h.eyeY - 0.45 * F) / F, 0.2);
    }
    return clamp01(light);
}

QColor mixColour(QColor a, QColor b, double t, int alpha) {
    t = clamp01(t);
    return QColor(int(mix(a.red(), b.red(), t)), int(mix(a.green(), b.green(), t)),
                  int(mix(a.blue(), b.blue(), t)), alpha);
}

double maskAt(const QImage& mask, QPointF p) {
    const int x = int(p.x()), y = int(p.y());
    if (x < 0 || y < 0 || x >= mask.width() || y >= mask.height()) return 0;
    return qRed(reinterpret_cast<const QRgb*>(mask.constScanLine(y))[x]) / 255.0;
}

QImage renderHair(const QImage& mask, const Head& h, const HairDesign& d, uint32_t seed,
                  const std::vector<QPainterPath>& strays) {
    const QSize size = mask.size();
    QImage img(size, QImage::Format_ARGB32_Premultiplied);
    // Base: the darkest tone everywhere (so soft mask edges blend into hair,
    // never into a background colour), lit softly where the sheen falls.
    QImage depth = mask.copy();
    boxBlur(depth, std::max(6.0, 0.08 * h.F));
    for (int y = 0; y < size.height(); ++y) {
        QRgb* out = reinterpret_cast<QRgb*>(img.scanLine(y));
        const QRgb* in = reinterpret_cast<const QRgb*>(depth.constScanLine(y));
        for (int x = 0; x < size.width(); ++x) {
            const double inner = qRed(in[x]) / 255.0;
            const double l = lightAt(QPointF(x, y), h, d);
            const QColor c = mixColour(d.dark, d.mid, 0.15 + 0.45 * inner + 0.3 * l, 255);
            out[x] = c.rgb();
        }
    }
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    Rng rng(seed);
    const double area = size.width() * size.height();
    const int strands = int(area / 180);  // several thousand
    const double step = 3.0;
    for (int s = 0; s < strands; ++s) {
        QPointF seedPt;
        int tries = 0;
        do {
            seedPt = QPointF(rng.uniform(0, size.width()), rng.uniform(0, size.height()));
        } while (maskAt(mask, seedPt) < 0.6 && ++tries < 40);
        if (tries >= 40) continue;
        const double length = rng.uniform(0.25, 0.9) * h.F;
        std::vector<QPointF> pts{seedPt};
        // Grow both ways along the flow, staying on the hair.
        for (int dir = -1; dir <= 1; dir += 2) {
            QPointF q = seedPt;
            for (double run = 0; run < length / 2; run += step) {
                const QPointF f = flowAt(q, h, d) * dir;
                const QPointF next =
                    q + f * step + QPointF(rng.normal(0, 0.08), rng.normal(0, 0.08));
                if (maskAt(mask, next) < 0.35) break;
                q = next;
                if (dir < 0)
                    pts.insert(pts.begin(), q);
                else
                    pts.push_back(q);
            }
        }
        if (pts.size() < 4) continue;
        const bool highlight = rng.uniform() < 0.3;
        const double tone = rng.uniform();
        const double width = rng.uniform(0.7, 1.6);
        // Short runs so that the colour follows the light along the strand.
        for (size_t i = 0; i + 1 < pts.size(); i += 8) {
            const size_t end = std::min(pts.size() - 1, i + 9);
            const QPointF mid = pts[(i + end) / 2];
            const double l = lightAt(mid, h, d);
            const double inner =
                qRed(reinterpret_cast<const QRgb*>(depth.constScanLine(std::clamp(
                    int(mid.y()), 0,
                    size.height() - 1)))[std::clamp(int(mid.x()), 0, size.width() - 1)]) /
                255.0;
            QColor c = highlight
                           ? mixColour(d.mid, d.light, 0.3 + 0.7 * l, int(40 + 150 * l * inner))
                           : mixColour(d.dark, d.mid, tone * (0.3 + 0.7 * inner) + 0.4 * l,
                                       int(90 + 100 * rng.uniform()));
            QPen pen(c, width);
            pen.setCapStyle(Qt::RoundCap);
            p.setPen(pen);
            QPolygonF run;
            for (size_t k = i; k <= end; ++k) run << pts[k];
            p.drawPolyline(run);
        }
    }
    for (const QPainterPath& w : strays) {
        p.strokePath(w,
                     QPen(mixColour(d.mid, d.light, 0.3, 255), 1.4, Qt::SolidLine, Qt::RoundCap));
    }
    p.end();
    return img;
}

// A small bust with the hairstyle on it, for the hair tab's tiles.
QImage thumbnail(const QImage& hairImg, const QImage& mask, const Head& h,
                 const QPainterPath& face) {
    // The crop: the whole hair, with a little air around it.
    const double F = h.F;
    QRectF crop(h.cx - 1.05 * F, h.topY - 0.12 * F, 2.1 * F, 0);
    crop.setBottom(std::max(h.bottomY, h.eyeY + 1.3 * F) + 0.1 * F);
    const QSize out(240, int(std::lround(240 * crop.height() / crop.width())));
    QImage scene(crop.toAlignedRect().size(), QImage::Format_ARGB32_Premultiplied);
    QLinearGradient bg(0, 0, 0, scene.height());
    bg.setColorAt(0, Palette::blush);
    bg.setColorAt(1, Palette::cream);
    {
        QPainter p(&scene);
        p.fillRect(scene.rect(), bg);
        p.setRenderHint(QPainter::Antialiasing);
        p.translate(-crop.toAlignedRect().topLeft());
        // Neck and shoulders, then the face.
        const double chin = h.eyeY + 0.8 * F;
        QPainterPath body;
        body.moveTo(h.cx - 0.2 * F, chin - 0.2 * F);
        body.lineTo(h.cx - 0.22 * F, chin + 0.35 * F);
        body.cubicTo(h.cx - 0.5 * F, chin + 0.45 * F, h.cx - 1.0 * F, chin + 0.5 * F,
                     h.cx - 1.2 * F, chin + 1.2 * F);
        body.lineTo(h.cx + 1.2 * F, chin + 1.2 * F);
        body.cubicTo(h.cx + 1.0 * F, chin + 0.5 * F, h.cx + 0.5 * F, chin + 0.45 * F,
                     h.cx + 0.22 * F, chin + 0.35 * F);
        body.lineTo(h.cx + 0.2 * F, chin - 0.2 * F);
        body.closeSubpath();
        p.fillPath(body, QColor(226, 184, 160));
        // The chin's soft shadow on the neck.
        QRadialGradient chinShadow(QPointF(h.cx, chin - 0.05 * F), 0.3 * F);
        chinShadow.setColorAt(0, QColor(150, 100, 84, 90));
        chinShadow.setColorAt(1, QColor(150, 100, 84, 0));
        p.fillPath(body, chinShadow);
        std::vector<QPointF> facePts = {
            {h.cx, h.hairlineY - 0.04 * F},        {h.cx + 0.4 * F, h.hairlineY + 0.1 * F},
            {h.right.x() + 0.01 * F, h.right.y()}, {h.cx + 0.42 * F, h.eyeY + 0.45 * F},
            {h.cx + 0.2 * F, h.eyeY + 0.74 * F},   {h.cx, chin},
            {h.cx - 0.2 * F, h.eyeY + 0.74 * F},   {h.cx - 0.42 * F, h.eyeY + 0.45 * F},
            {h.left.x() - 0.01 * F, h.left.y()},   {h.cx - 0.4 * F, h.hairlineY + 0.1 * F},
        };
        QPainterPath faceShape = smoothClosed(facePts);
        QRadialGradient skin(QPointF(h.cx - 0.1 * F, h.eyeY), 0.8 * F);
        skin.setColorAt(0, QColor(246, 216, 196));
        skin.setColorAt(1, QColor(228, 186, 162));
        p.fillPath(faceShape, skin);
        // Quiet features: closed-eye lids, brows, a soft mouth.
        QPen lid(QColor(110, 70, 60), 0.018 * F, Qt::SolidLine, Qt::RoundCap);
        QPen brow(QColor(120, 84, 70, 200), 0.025 * F, Qt::SolidLine, Qt::RoundCap);
        for (int sgn = -1; sgn <= 1; sgn += 2) {
            const double ex = h.cx + sgn * 0.22 * F;
            QPainterPath e;
            e.moveTo(ex - 0.11 * F, h.eyeY);
            e.quadTo(ex, h.eyeY + 0.05 * F, ex + 0.11 * F, h.eyeY);
            p.strokePath(e, lid);
            QPainterPath b;
            b.moveTo(ex - 0.14 * F * sgn * -1, h.eyeY - 0.12 * F);
            b.quadTo(ex, h.eyeY - 0.2 * F, ex + 0.14 * F * sgn, h.eyeY - 0.13 * F);
            p.strokePath(b, brow);
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(236, 150, 150, 60));
            p.drawEllipse(QPointF(ex + sgn * 0.04 * F, h.eyeY + 0.25 * F), 0.1 * F, 0.06 * F);
        }
        QPainterPath mouth;
        mouth.moveTo(h.cx - 0.12 * F, h.eyeY + 0.55 * F);
        mouth.quadTo(h.cx, h.eyeY + 0.6 * F, h.cx + 0.12 * F, h.eyeY + 0.55 * F);
        mouth.quadTo(h.cx, h.eyeY + 0.66 * F, h.cx - 0.12 * F, h.eyeY + 0.55 * F);
        p.fillPath(mouth, QColor(200, 110, 110));
        QPainterPath nose;
        nose.moveTo(h.cx - 0.04 * F, h.eyeY + 0.36 * F);
        nose.quadTo(h.cx, h.eyeY + 0.39 * F, h.cx + 0.04 * F, h.eyeY + 0.36 * F);
        p.strokePath(nose, QPen(QColor(170, 120, 100), 0.012 * F, Qt::SolidLine, Qt::RoundCap));
        // The hair, with the mask's red as its alpha, as the hair layer does.
        QImage hair = hairImg.convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < hair.height(); ++y) {
            QRgb* px = reinterpret_cast<QRgb*>(hair.scanLine(y));
            const QRgb* m = reinterpret_cast<const QRgb*>(mask.constScanLine(y));
            for (int x = 0; x < hair.width(); ++x)
                px[x] = qRgba(qRed(px[x]), qGreen(px[x]), qBlue(px[x]), qRed(m[x]));
        }
        p.drawImage(0, 0, hair);
        (void)face;
    }
    return scene.scaled(out, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

void generateStyle(const HairStyleRow& row, const HairRow& thumb, int index,
                   const QString& outDir) {
    const HairDesign d = designFor(index);
    const Head h = headOf(row, d);
    const QPainterPath hair = silhouette(h, d, SILHOUETTE_SEED + uint32_t(index));
    const QPainterPath face = opening(h, d);
    const std::vector<QPainterPath> strays = wisps(hair, face, h, STRAY_SEED + uint32_t(index));
    const QImage mask = renderMask(hair, face, d.size, strays);
    const QImage img = renderHair(mask, h, d, STRAND_SEED + uint32_t(index), strays);
    writeAsset(img, outDir, row.source, 90);
    writeAsset(mask, outDir, row.mask, 95);
    writeAsset(thumbnail(img, mask, h, face), outDir, thumb.source, 90);
}

void generateHair(const QString& outDir) {
    const HairData data;
    parallelFor(int(data.hairStyle.size()), [&](int i) {
        generateStyle(data.hairStyle[size_t(i)], data.hair[size_t(i)], i, outDir);
    });
}

}  // namespace
}  // namespace styles

ASSETGEN_REGISTER(hair_styles, styles::generateHair);
