// Product pictures of the product catalogue's sources: liner pens, mascara
// tubes, eye-shadow palettes and lipsticks, each in its products' colours, on
// the application's warm white.

#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>
#include <map>
#include <vector>

#include "Registry.h"
#include "styles/StyleKit.h"
#include "vo/Palette.h"
#include "vo/ProductData.h"

namespace styles {
namespace {

// The backdrop and the pen's centre are derived from this size, but the palette box, the lipstick
// and the swatches use fixed pixel positions laid out for a 320 square. The palette box, for one,
// leaves 30 at each side: 30 + 260 + 30. A new size means moving those by hand.
const QSize kSize(320, 320);

QImage backdrop() {
    QImage img(kSize, QImage::Format_ARGB32_Premultiplied);
    QPainter p(&img);
    QRadialGradient g(QPointF(kSize.width() * 0.4, kSize.height() * 0.35), kSize.width() * 0.8);
    g.setColorAt(0, QColor(0xFF, 0xFC, 0xFA));
    g.setColorAt(1, QColor(0xF4, 0xE2, 0xE4));
    p.fillRect(img.rect(), g);
    return img;
}

// A cylinder-lit fill across a shape lying along `axis` (from a to b).
QLinearGradient tube(QPointF a, QPointF b, QColor base) {
    // Here a and b are opposite edges of the shape: the colour changes from a to b and is constant
    // at right angles to that. The lying pen therefore passes its top and bottom, the upright
    // lipstick its left and right. Beyond the ends the last stop's colour continues, which covers
    // the cap that is slightly thicker than the barrel.
    QLinearGradient g(a, b);
    g.setColorAt(0.0, base.darker(160));
    g.setColorAt(0.3, base.lighter(135));
    g.setColorAt(0.45, base.lighter(115));
    g.setColorAt(1.0, base.darker(190));
    return g;
}

QColor shown(uint32_t argb) {
    // Very dark product colours are lifted a little so the barrel shows form.
    QColor c = QColor::fromRgb(argb);
    // lighter() multiplies the HSV value, so a grey of 30 becomes 51 while pure black stays black.
    if (c.lightness() < 40) c = c.lighter(170);
    return c;
}

// Paints onto the given picture in place. The pen is built lying along the x axis around the
// origin, barrel from -125 to 20 and cap from 20 to 125, and then turned and centred by one
// transform.
void drawPen(QImage& img, QColor colour, bool mascara) {
    const double len = 250, r = mascara ? 22 : 13;
    QPainterPath body;
    body.addRoundedRect(QRectF(-len / 2, -r, len * 0.58, 2 * r), r * 0.5, r * 0.5);
    QPainterPath cap;
    cap.addRoundedRect(QRectF(-len / 2 + len * 0.58, -r * 1.05, len * 0.42, 2.1 * r), r * 0.7,
                       r * 0.7);
    const QTransform placed =
        QTransform().translate(kSize.width() / 2.0, kSize.height() / 2.0).rotate(-38);
    // The outline is mapped to picture coordinates beforehand, so the shadow's offset is not
    // turned with the pen. The shadow has to come before the fills, which then cover its inner
    // part.
    paintSoftShadow(img, placed.map(body.united(cap)), QPointF(6, 10), 14, QColor(80, 40, 50, 70));
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setTransform(placed);
    p.fillPath(body, tube(QPointF(0, -r), QPointF(0, r), colour));
    p.fillPath(cap, tube(QPointF(0, -r), QPointF(0, r), Palette::charcoal));
    // A rose-gold band where cap and barrel meet, and the maker's mark.
    QPainterPath band;
    // Spans 14 to 22 along the pen, over the joint at 20, and is a touch taller than the cap so
    // that it hides both edges.
    band.addRect(QRectF(-len / 2 + len * 0.58 - 6, -r * 1.06, 8, 2.12 * r));
    p.fillPath(band, tube(QPointF(0, -r), QPointF(0, r), Palette::roseGold));
    p.setPen(QColor(255, 255, 255, 150));
    QFont f;
    f.setPixelSize(int(mascara ? r * 0.55 : r * 0.8));
    f.setLetterSpacing(QFont::PercentageSpacing, 140);
    p.setFont(f);
    p.drawText(QRectF(-len / 2 + len * 0.58, -r, len * 0.42, 2 * r), Qt::AlignCenter, "VANELLE");
    // An image takes one active painter at a time, so this one ends before the next begins. The
    // new painter starts without the pen's transform, and the swatch is placed in picture pixels.
    p.end();
    // A swatch: a stroke of liner, or a wand with bristles beside the tube.
    QPainter q(&img);
    q.setRenderHint(QPainter::Antialiasing);
    if (!mascara) {
        QPainterPath stroke;
        stroke.moveTo(40, 270);
        stroke.cubicTo(110, 240, 170, 300, 270, 255);
        q.strokePath(stroke, QPen(colour, 5, Qt::SolidLine, Qt::RoundCap));
    } else {
        q.translate(250, 235);
        q.rotate(-38);
        q.fillRect(QRectF(-70, -3, 70, 6), Palette::charcoal);
        Rng rng(5);
        for (int i = 0; i < 70; ++i) {
            const double x = -120 + i * 0.75;
            // Half-length of a bristle: 4 at the start, 15 in the middle (i = 35) and about 4.5 at
            // the end, which gives the brush its spindle shape.
            const double h = 11 * std::sin(M_PI * (i / 70.0)) + 4;
            q.setPen(QPen(colour.darker(120), 1.3));
            q.drawLine(QPointF(x, -h + rng.uniform(-1, 1)), QPointF(x + rng.uniform(-2, 2), h));
        }
        // The core goes on after the bristles and overlaps the rod from -70 to -66, leaving no gap
        // between them.
        q.fillRect(QRectF(-122, -1.5, 56, 3), Palette::charcoal);
    }
}

// Needs at least one colour, because the column count is a divisor below.
void drawPalette(QImage& img, const std::vector<uint32_t>& colours) {
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box(30, 55, 260, 210);
    QPainterPath lid;
    lid.addRoundedRect(box, 18, 18);
    // The painter is closed while the shadow is put on the same image. begin() resets its
    // settings, so antialiasing has to be switched on again.
    p.end();
    paintSoftShadow(img, lid, QPointF(5, 9), 14, QColor(80, 40, 50, 80));
    p.begin(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(box.topLeft(), box.bottomRight());
    g.setColorAt(0, QColor(0x4A, 0x40, 0x44));
    g.setColorAt(1, QColor(0x24, 0x1E, 0x21));
    p.fillPath(lid, g);
    p.setPen(QPen(Palette::roseGold, 2));
    p.drawRoundedRect(box.adjusted(5, 5, -5, -5), 14, 14);
    const int n = int(colours.size());
    // Up to three pans share one row, four to nine go in threes, and more go in fours. Rows round
    // up: 10 colours give 4 columns and (10 + 3) / 4 = 3 rows.
    const int cols = n <= 3 ? n : (n <= 6 ? 3 : (n <= 9 ? 3 : 4));
    const int rows = (n + cols - 1) / cols;
    const double cw = (box.width() - 30) / cols, ch = (box.height() - 30) / rows;
    // Measured on the smaller cell side, so pans stay round and apart. With 10 colours the cells
    // are 57.5 by 60 and the radius about 24.
    const double rad = std::min(cw, ch) * 0.42;
    for (int i = 0; i < n; ++i) {
        const QPointF c(box.left() + 15 + cw * (i % cols + 0.5),
                        box.top() + 15 + ch * (i / cols + 0.5));
        QColor colour = QColor::fromRgb(colours[i]);
        // The highlight sits up and left of the pan's centre. The opposite rim is about 1.46 radii
        // from it, past the gradient's 1.3, and so gets the darkest tone.
        QRadialGradient pan(c - QPointF(rad * 0.3, rad * 0.35), rad * 1.3);
        pan.setColorAt(0, colour.lighter(125));
        pan.setColorAt(0.7, colour);
        pan.setColorAt(1, colour.darker(140));
        p.setPen(QPen(QColor(0xB8, 0xB0, 0xB2), 2));
        p.setBrush(pan);
        p.drawEllipse(c, rad, rad);
        // A powder shimmer.
        Rng rng(uint32_t(i) + 3);
        for (int k = 0; k < 25; ++k) {
            // The square root spreads the specks evenly over the disc; a plain uniform radius
            // would crowd them at the centre. The 0.9 keeps them off the rim.
            const double a = rng.uniform(0, 2 * M_PI), r = rad * std::sqrt(rng.uniform()) * 0.9;
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(255, 255, 255, rng.integer(20, 70)));
            p.drawEllipse(c + QPointF(std::cos(a) * r, std::sin(a) * r), 1.1, 1.1);
        }
    }
}

void drawLipstick(QImage& img, QColor colour) {
    QPainterPath caseBody, sleeve, bullet;
    const double cx = 160;
    caseBody.addRoundedRect(QRectF(cx - 34, 175, 68, 115), 6, 6);
    sleeve.addRect(QRectF(cx - 28, 130, 56, 48));
    bullet.moveTo(cx - 24, 132);
    bullet.lineTo(cx - 24, 70);
    bullet.quadTo(cx - 22, 40, cx + 24, 28);
    bullet.lineTo(cx + 24, 132);
    bullet.closeSubpath();
    // One shadow for the joined outline, since separate ones would darken where the parts overlap.
    paintSoftShadow(img, caseBody.united(sleeve).united(bullet), QPointF(8, 8), 14,
                    QColor(80, 40, 50, 80));
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    // Painted from the top down: the sleeve covers the bullet's foot (130 to 132) and the case
    // covers the sleeve's (175 to 178).
    p.fillPath(bullet, tube(QPointF(cx - 24, 0), QPointF(cx + 24, 0), colour));
    p.fillPath(sleeve, tube(QPointF(cx - 28, 0), QPointF(cx + 28, 0), Palette::roseGold));
    p.fillPath(caseBody, tube(QPointF(cx - 34, 0), QPointF(cx + 34, 0), Palette::charcoal));
    p.setPen(Palette::roseGold);
    QFont f;
    f.setPixelSize(11);
    f.setLetterSpacing(QFont::PercentageSpacing, 150);
    p.setFont(f);
    p.save();
    p.translate(cx + 5, 270);
    // Turns the text to read upwards along the case from y = 270.
    p.rotate(-90);
    p.drawText(QPointF(0, 0), "VANELLE");
    p.restore();
    // A swatch of the colour on the paper.
    QPainterPath swatch;
    swatch.moveTo(40, 300);
    swatch.cubicTo(70, 270, 100, 305, 120, 285);
    p.strokePath(swatch, QPen(colour, 12, Qt::SolidLine, Qt::RoundCap));
}

void generateProducts(const QString& outDir) {
    const ProductData data;
    // One picture per source path, in the colour of the first product that names it.
    std::map<QString, uint32_t> pens, wands, lipsticks;
    // emplace leaves an existing entry alone, which is what makes the first product win; assigning
    // through [] would keep the last.
    for (const ProductRecord& r : data.eyeLiner) pens.emplace(r.source, r.color);
    for (const ProductRecord& r : data.eyeLash) wands.emplace(r.source, r.color);
    for (const ProductRecord& r : data.mouth) lipsticks.emplace(r.source, r.color);
    for (const auto& [path, colour] : pens) {
        QImage img = backdrop();
        drawPen(img, shown(colour), false);
        writeAsset(img, outDir, path);
    }
    for (const auto& [path, colour] : wands) {
        QImage img = backdrop();
        drawPen(img, shown(colour), true);
        writeAsset(img, outDir, path);
    }
    for (const auto& [path, colour] : lipsticks) {
        QImage img = backdrop();
        // The colour goes in as recorded, without the lift for dark tones that the pens get.
        drawLipstick(img, QColor::fromRgb(colour));
        writeAsset(img, outDir, path);
    }
    // Palettes: every colour whose record names the palette's picture.
    std::map<QString, std::vector<uint32_t>> palettes;
    // A path's entry is created together with its first colour, so no list reaches drawPalette
    // empty. Colours keep the record order, which becomes the order of the pans, and repeated
    // colours each get a pan.
    for (const ProductRecord& r : data.eyeShadow) palettes[r.source].push_back(r.color);
    for (const auto& [path, colours] : palettes) {
        QImage img = backdrop();
        drawPalette(img, colours);
        writeAsset(img, outDir, path);
    }
}

}  // namespace
}  // namespace styles

// The generator is local to this file through the unnamed namespace, so its registration has to
// stand here too.
ASSETGEN_REGISTER(product_pictures, styles::generateProducts);
