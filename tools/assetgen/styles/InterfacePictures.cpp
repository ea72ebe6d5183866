// Pictures of the interface: button icons rendered from the Material Design
// Icons font, the backgrounds of the home screen, buttons, tiles and cells,
// and the two example pictures of the mouth adjustment screen.

#include <QFile>
#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>
#include <QRawFont>
#include <QTextStream>
#include <algorithm>

#include "Registry.h"
#include "styles/StyleKit.h"

namespace styles {
namespace {

const QColor kRose(0xC8, 0x5A, 0x7C), kBlush(0xF6, 0xE4, 0xE8), kCream(0xFF, 0xFA, 0xF7),
    kCharcoal(0x33, 0x2B, 0x2E), kRoseGold(0xD9, 0x9A, 0x8C);

const char* const kIconFont =
    "/usr/share/fonts/truetype/materialdesignicons-webfont/materialdesignicons-webfont.ttf";

struct Icon {
    const char* name;
    char32_t glyph;
};

// What each button shows.
const Icon kIcons[] = {
    {"home", 0xF2DC},    {"back", 0xF04D},    {"model", 0xF649},       {"photo", 0xF2F9},
    {"camera", 0xF100},  {"palette", 0xF3D8}, {"design", 0xF0E3},      {"adjust", 0xF62E},
    {"compare", 0xF18A}, {"hair", 0xF190},    {"rotate_left", 0xF465}, {"rotate_right", 0xF467},
    {"next", 0xF054},    {"ok", 0xF12C},      {"arrow_up", 0xF143},    {"clear", 0xF1FE},
    {"dots", 0xF445},
};

QImage renderGlyph(const QRawFont& font, char32_t glyph, int size, QColor colour) {
    QImage img(size, size, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    const QString text = QString::fromUcs4(&glyph, 1);
    const QList<quint32> ids = font.glyphIndexesForString(text);
    if (ids.isEmpty() || ids.first() == 0) return img;
    const QPainterPath path = font.pathForGlyph(ids.first());
    const QRectF box = path.boundingRect();
    if (box.isEmpty()) return img;
    // Fit the glyph into the square with a small margin, centred.
    const double scale = size * 0.84 / std::max(box.width(), box.height());
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.translate(size / 2.0, size / 2.0);
    p.scale(scale, scale);
    p.translate(-box.center());
    p.fillPath(path, colour);
    return img;
}

void generateIcons(const QString& outDir) {
    QRawFont font(QString::fromLatin1(kIconFont), 96);
    if (!font.isValid()) {
        QTextStream(stderr) << "assetgen: icon font missing: " << kIconFont << "\n";
        return;
    }
    for (const Icon& icon : kIcons) {
        writeAsset(renderGlyph(font, icon.glyph, 128, kRose), outDir,
                   QStringLiteral("assets/icons/%1.png").arg(QLatin1String(icon.name)));
    }
}

void softCircles(QPainter& p, QSize size, int count, uint32_t seed, QColor tint) {
    Rng rng(seed);
    for (int i = 0; i < count; ++i) {
        const QPointF c(rng.uniform(0, size.width()), rng.uniform(0, size.height()));
        const double r = rng.uniform(0.05, 0.22) * size.width();
        QRadialGradient g(c, r);
        QColor inner = tint;
        inner.setAlpha(rng.integer(18, 60));
        QColor outer = tint;
        outer.setAlpha(0);
        g.setColorAt(0, inner);
        g.setColorAt(1, outer);
        p.setPen(Qt::NoPen);
        p.setBrush(g);
        p.drawEllipse(c, r, r);
    }
}

void generateBackgrounds(const QString& outDir) {
    {
        // Home screen: blush to warm white, soft light and two fine rose-gold curves.
        const QSize size(1080, 1920);
        QImage img(size, QImage::Format_ARGB32_Premultiplied);
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        QLinearGradient g(0, 0, size.width() * 0.3, size.height());
        g.setColorAt(0, QColor(0xF3, 0xD7, 0xDE));
        g.setColorAt(0.55, kBlush);
        g.setColorAt(1, kCream);
        p.fillRect(img.rect(), g);
        softCircles(p, size, 26, 3, Qt::white);
        softCircles(p, size, 10, 4, kRose);
        for (int k = 0; k < 2; ++k) {
            QPainterPath curve;
            curve.moveTo(-50, size.height() * (0.78 + 0.05 * k));
            curve.cubicTo(size.width() * 0.3, size.height() * (0.68 + 0.04 * k), size.width() * 0.7,
                          size.height() * (0.92 - 0.03 * k), size.width() + 50,
                          size.height() * (0.8 + 0.04 * k));
            QColor c = kRoseGold;
            c.setAlpha(120 - 40 * k);
            p.strokePath(curve, QPen(c, 3 - k));
        }
        // A line drawing of an eye with a winged lash line: the app's motif.
        p.save();
        p.translate(size.width() / 2.0 - 230, size.height() * 0.17);
        p.rotate(-4);
        p.scale(460, 460);
        QColor line = kRoseGold;
        line.setAlpha(200);
        QPainterPath upper, lower;
        for (int i = 0; i <= 60; ++i) {
            const double x = i / 60.0;
            if (i == 0) {
                upper.moveTo(eye::upperPoint(x));
                lower.moveTo(eye::lowerPoint(x));
            } else {
                upper.lineTo(eye::upperPoint(x));
                lower.lineTo(eye::lowerPoint(x));
            }
        }
        p.strokePath(upper, QPen(line, 0.012, Qt::SolidLine, Qt::RoundCap));
        p.strokePath(lower, QPen(line, 0.005, Qt::SolidLine, Qt::RoundCap));
        QPainterPath wingLine;
        wingLine.moveTo(0.02, -0.01);
        wingLine.quadTo(-0.1, -0.06, -0.2, -0.14);
        p.strokePath(wingLine, QPen(line, 0.008, Qt::SolidLine, Qt::RoundCap));
        p.setClipPath(eye::opening());
        p.setPen(QPen(line, 0.006));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QPointF(0.5, -0.035), 0.2, 0.2);
        p.setBrush(QColor(kRoseGold.red(), kRoseGold.green(), kRoseGold.blue(), 90));
        p.drawEllipse(QPointF(0.5, -0.035), 0.08, 0.08);
        p.setClipping(false);
        for (int i = 0; i < 13; ++i) {
            const double x = 0.12 + 0.8 * i / 12.0;
            const QPointF root = eye::upperPoint(x);
            const QPointF dir = eye::upperNormal(x) + QPointF(-0.6 * (1 - x), 0);
            QPainterPath lash;
            lash.moveTo(root);
            lash.quadTo(root + dir * 0.06, root + dir * 0.1 + QPointF(-0.03 * (1 - x), -0.03));
            p.strokePath(lash, QPen(line, 0.005, Qt::SolidLine, Qt::RoundCap));
        }
        p.restore();
        p.end();
        // A fine grain keeps the wide gradients free of banding.
        Rng grain(9);
        for (int y = 0; y < size.height(); ++y) {
            QRgb* row = reinterpret_cast<QRgb*>(img.scanLine(y));
            for (int x = 0; x < size.width(); ++x) {
                const int n = grain.integer(-2, 2);
                row[x] = qRgb(std::clamp(qRed(row[x]) + n, 0, 255),
                              std::clamp(qGreen(row[x]) + n, 0, 255),
                              std::clamp(qBlue(row[x]) + n, 0, 255));
            }
        }
        writeAsset(img, outDir, "assets/ui/home_background.jpg", 90);
    }
    auto card = [&](QSize size, QColor top, QColor bottom, QColor border, double radius,
                    const char* path) {
        QImage img(size, QImage::Format_ARGB32_Premultiplied);
        img.fill(Qt::transparent);
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF r = QRectF(img.rect()).adjusted(3, 3, -3, -3);
        QLinearGradient g(r.topLeft(), r.bottomLeft());
        g.setColorAt(0, top);
        g.setColorAt(1, bottom);
        p.setBrush(g);
        p.setPen(border.alpha() ? QPen(border, 3) : Qt::NoPen);
        p.drawRoundedRect(r, radius, radius);
        p.end();
        writeAsset(img, outDir, QString::fromLatin1(path));
    };
    // Wide buttons of the home screen and other image-and-label buttons.
    card({600, 200}, QColor(255, 255, 255, 235), QColor(0xFB, 0xEE, 0xF1, 235), kRoseGold, 40,
         "assets/ui/cell_background.png");
    // The drawer's fold-away button.
    card({320, 160}, kBlush, QColor(0xEB, 0xCB, 0xD4), QColor(0, 0, 0, 0), 36,
         "assets/ui/arrow_button.png");
    // Tiles: the background of a model tile, the fixed frame of a hair tile
    // and the selection background shown behind the last tapped hair tile.
    card({300, 300}, QColor(255, 255, 255), kBlush, QColor(0xEB, 0xCB, 0xD4), 24,
         "assets/ui/tile_background.png");
    {
        QImage img(300, 300, QImage::Format_ARGB32_Premultiplied);
        img.fill(Qt::transparent);
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(kRoseGold, 4));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(QRectF(6, 6, 288, 288), 22, 22);
        p.end();
        writeAsset(img, outDir, "assets/ui/tile_frame.png");
    }
    card({300, 300}, QColor(0xE3, 0x8F, 0xA8), kRose, QColor(255, 255, 255, 200), 24,
         "assets/ui/tile_selected.png");
    // Control bars and the spinner lists' frame.
    card({1080, 160}, kCream, kBlush, QColor(0, 0, 0, 0), 0, "assets/ui/bar_background.png");
    card({200, 600}, QColor(255, 255, 255, 230), QColor(0xFB, 0xEE, 0xF1, 230), kRoseGold, 20,
         "assets/ui/spin_frame.png");
}

// A mouth on skin with the landmark dots where they belong, for the mouth
// adjustment screen: the outer lip contour (7 dots) and, on an open mouth,
// the inner contour where the lips part (7 more).
QImage mouthExample(bool open) {
    const QSize size(480, 300);
    QImage img(size, QImage::Format_ARGB32_Premultiplied);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QRadialGradient skin(QPointF(240, 130), 320);
    skin.setColorAt(0, QColor(244, 212, 192));
    skin.setColorAt(1, QColor(226, 182, 158));
    p.fillRect(img.rect(), skin);
    // Outer contour: corners, the cupid's bow (two peaks and the dip), lower lip.
    const QPointF left(90, 150), right(390, 150), dip(240, 112), peakL(200, 98), peakR(280, 98);
    const QPointF lowL(175, open ? 238 : 214), lowR(305, open ? 238 : 214);
    QPainterPath upper;
    upper.moveTo(left);
    upper.cubicTo(QPointF(130, 130), QPointF(170, 96), peakL);
    upper.quadTo(QPointF(222, 98), dip);
    upper.quadTo(QPointF(258, 98), peakR);
    upper.cubicTo(QPointF(310, 96), QPointF(350, 130), right);
    // Inner contour.
    const QPointF inL(open ? 122 : 104, 151), inR(open ? 358 : 376, 151);
    const QPointF inDip(240, open ? 150 : 154), inUL(190, open ? 148 : 153),
        inUR(290, open ? 148 : 153);
    const QPointF inLL(186, open ? 190 : 155), inLR(294, open ? 190 : 155);
    QPainterPath upperLip = upper;
    upperLip.cubicTo(QPointF(330, open ? 140 : 152), QPointF(300, inUR.y()), inDip);
    upperLip.cubicTo(QPointF(180, inUL.y()), QPointF(150, open ? 140 : 152), left);
    QPainterPath lowerLip;
    lowerLip.moveTo(left);
    lowerLip.cubicTo(QPointF(130, open ? 210 : 190), QPointF(150, lowL.y() + 6),
                     QPointF(240, lowL.y() + 8));
    lowerLip.cubicTo(QPointF(330, lowR.y() + 6), QPointF(350, open ? 210 : 190), right);
    lowerLip.cubicTo(QPointF(330, open ? 175 : 156), QPointF(300, inLR.y()),
                     QPointF(240, open ? 193 : 156));
    lowerLip.cubicTo(QPointF(180, inLL.y()), QPointF(150, open ? 175 : 156), left);
    if (open) {
        QPainterPath mouth;
        mouth.moveTo(inL);
        mouth.cubicTo(QPointF(160, 140), QPointF(200, 148), inDip);
        mouth.cubicTo(QPointF(280, 148), QPointF(320, 140), inR);
        mouth.cubicTo(QPointF(320, 180), QPointF(280, 193), QPointF(240, 193));
        mouth.cubicTo(QPointF(200, 193), QPointF(160, 180), inL);
        p.fillPath(mouth, QColor(70, 26, 30));
        // Upper teeth showing under the upper lip.
        QPainterPath teeth;
        teeth.moveTo(150, 140);
        teeth.lineTo(330, 140);
        teeth.cubicTo(QPointF(320, 166), QPointF(290, 170), QPointF(240, 171));
        teeth.cubicTo(QPointF(190, 170), QPointF(160, 166), QPointF(150, 140));
        p.save();
        p.setClipPath(mouth);
        p.fillPath(teeth, QColor(246, 240, 232));
        p.restore();
    }
    QLinearGradient lip(0, 90, 0, 240);
    lip.setColorAt(0, QColor(196, 100, 104));
    lip.setColorAt(1, QColor(170, 76, 84));
    p.fillPath(upperLip, lip);
    p.fillPath(lowerLip, lip);
    if (!open) {
        // Where the closed lips meet.
        QPainterPath seam;
        seam.moveTo(left + QPointF(8, 1));
        seam.cubicTo(QPointF(170, 150), QPointF(200, 155), QPointF(240, 155));
        seam.cubicTo(QPointF(280, 155), QPointF(310, 150), right - QPointF(8, -1));
        p.strokePath(seam, QPen(QColor(120, 48, 56), 3, Qt::SolidLine, Qt::RoundCap));
    }
    // The dots, drawn as the landmark dots look on screen.
    auto dot = [&](QPointF c) {
        const QColor blue(0x00, 0x66, 0x99);
        QColor fill = blue;
        fill.setAlphaF(0.25);
        p.setBrush(fill);
        p.setPen(QPen(blue, 2));
        p.drawEllipse(c, 11, 11);
        p.setPen(QPen(blue, 1.5));
        p.drawLine(c - QPointF(6, 0), c + QPointF(6, 0));
        p.drawLine(c - QPointF(0, 6), c + QPointF(0, 6));
    };
    for (QPointF c :
         {left, right, dip, peakL, peakR, QPointF(175, lowL.y() + 3), QPointF(305, lowR.y() + 3)})
        dot(c);
    if (open) {
        for (QPointF c : {inL, inR, QPointF(240, 150), QPointF(190, 148), QPointF(290, 148),
                          QPointF(188, 190), QPointF(292, 190)})
            dot(c);
    }
    return img;
}

void generateInterface(const QString& outDir) {
    generateIcons(outDir);
    generateBackgrounds(outDir);
    writeAsset(mouthExample(true), outDir, "assets/example/open_mouth.jpg");
    writeAsset(mouthExample(false), outDir, "assets/example/close_mouth.jpg");
}

}  // namespace
}  // namespace styles

ASSETGEN_REGISTER(interface_pictures, styles::generateInterface);
