// Pictures of the interface: button icons rendered from the Material Design
// Icons font, the backgrounds of the home screen, the model grid, buttons,
// tiles and cells, and the two example pictures of the mouth adjustment
// screen. Which pictures there are, where each goes and how large it is comes
// from the application's table (vo/InterfacePictures.h); this file only says
// how each is drawn.

#include "vo/InterfacePictures.h"

#include <QFile>
#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>
#include <QRawFont>
#include <QTextStream>
#include <algorithm>

#include "Registry.h"
#include "styles/StyleKit.h"
#include "vo/Palette.h"

namespace styles {
namespace {

const char* const kIconFont =
    "/usr/share/fonts/truetype/materialdesignicons-webfont/materialdesignicons-webfont.ttf";

QColor withAlpha(QColor colour, int alpha) {
    colour.setAlpha(alpha);
    return colour;
}

// The glyph centred in a clear picture of `size` with a small margin; an empty
// picture when the font cannot be read, a clear one when it lacks the glyph.
QImage renderGlyph(const QRawFont& font, char32_t glyph, QSize size, QColor colour) {
    if (!font.isValid()) return {};
    QImage img(size, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    const QString text = QString::fromUcs4(&glyph, 1);
    const QList<quint32> ids = font.glyphIndexesForString(text);
    if (ids.isEmpty() || ids.first() == 0) return img;
    const QPainterPath path = font.pathForGlyph(ids.first());
    const QRectF box = path.boundingRect();
    if (box.isEmpty()) return img;
    const double scale =
        std::min(size.width(), size.height()) * 0.84 / std::max(box.width(), box.height());
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.translate(size.width() / 2.0, size.height() / 2.0);
    p.scale(scale, scale);
    p.translate(-box.center());
    p.fillPath(path, colour);
    return img;
}

QImage icon(const QRawFont& font, char32_t glyph, QSize size) {
    return renderGlyph(font, glyph, size, Palette::rose);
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

// A fine grain keeps wide gradients free of banding.
void addGrain(QImage& img, uint32_t seed) {
    Rng grain(seed);
    for (int y = 0; y < img.height(); ++y) {
        QRgb* row = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < img.width(); ++x) {
            const int n = grain.integer(-2, 2);
            row[x] =
                qRgb(std::clamp(qRed(row[x]) + n, 0, 255), std::clamp(qGreen(row[x]) + n, 0, 255),
                     std::clamp(qBlue(row[x]) + n, 0, 255));
        }
    }
}

// Home screen: blush to warm white, soft light, two fine rose-gold curves and
// a line drawing of an eye with a winged lash line, the app's motif.
QImage homeBackground(QSize size) {
    QImage img(size, QImage::Format_ARGB32_Premultiplied);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, size.width() * 0.3, size.height());
    g.setColorAt(0, Palette::blushDeep);
    g.setColorAt(0.55, Palette::blush);
    g.setColorAt(1, Palette::cream);
    p.fillRect(img.rect(), g);
    softCircles(p, size, 26, 3, Qt::white);
    softCircles(p, size, 10, 4, Palette::rose);
    for (int k = 0; k < 2; ++k) {
        QPainterPath curve;
        curve.moveTo(-50, size.height() * (0.78 + 0.05 * k));
        curve.cubicTo(size.width() * 0.3, size.height() * (0.68 + 0.04 * k), size.width() * 0.7,
                      size.height() * (0.92 - 0.03 * k), size.width() + 50,
                      size.height() * (0.8 + 0.04 * k));
        p.strokePath(curve, QPen(withAlpha(Palette::roseGold, 120 - 40 * k), 3 - k));
    }
    p.save();
    p.translate(size.width() / 2.0 - 230, size.height() * 0.17);
    p.rotate(-4);
    p.scale(460, 460);
    const QColor line = withAlpha(Palette::roseGold, 200);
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
    p.setBrush(withAlpha(Palette::roseGold, 90));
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
    addGrain(img, 9);
    return img;
}

// The model grid: a calm ground for the white tiles, warm white under the
// title falling to blush at the control bar, soft light, a fine rose-gold
// swash under the title and another in the gap above the control bar. The
// screen crops the picture to its own proportions, so nothing in it needs to
// be seen whole.
QImage modelsBackground(QSize size) {
    QImage img(size, QImage::Format_ARGB32_Premultiplied);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, 0, size.height());
    g.setColorAt(0, Palette::cream);
    g.setColorAt(0.5, Palette::blushLight);
    g.setColorAt(1, Palette::blush);
    p.fillRect(img.rect(), g);
    softCircles(p, size, 22, 21, Qt::white);
    softCircles(p, size, 6, 22, Palette::roseGold);
    const double w = size.width(), h = size.height();
    auto swash = [&](double y0, double y1, double y2, double y3, int alpha, double width) {
        QPainterPath path;
        path.moveTo(-40, h * y0);
        path.cubicTo(w * 0.3, h * y1, w * 0.7, h * y2, w + 40, h * y3);
        p.strokePath(path, QPen(withAlpha(Palette::roseGold, alpha), width));
    };
    swash(0.088, 0.03, 0.112, 0.046, 110, 2.5);
    swash(0.074, 0.02, 0.1, 0.032, 65, 1.5);
    swash(0.872, 0.9, 0.848, 0.884, 90, 2.5);
    swash(0.884, 0.91, 0.862, 0.9, 55, 1.5);
    p.end();
    addGrain(img, 23);
    return img;
}

// A rounded panel with a vertical gradient and an optional border.
QImage card(QSize size, QColor top, QColor bottom, QColor border, double radius) {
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
    return img;
}

// The fixed frame of a hair tile: a rose-gold outline on a clear ground.
QImage tileFrame(QSize size) {
    QImage img(size, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Palette::roseGold, 4));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(img.rect()).adjusted(6, 6, -6, -6), 22, 22);
    p.end();
    return img;
}

// A mouth on skin with the landmark dots where they belong, for the mouth
// adjustment screen: the outer lip contour (7 dots) and, on an open mouth,
// the inner contour where the lips part (7 more).
QImage mouthExample(QSize size, bool open) {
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

struct Drawn {
    QImage image;  // null: cannot be drawn here
    int jpegQuality = 92;
};

const QColor kClear(0, 0, 0, 0);

Drawn draw(InterfacePicture picture, QSize size, const QRawFont& iconFont) {
    using P = InterfacePicture;
    switch (picture) {
        case P::HomeIcon:
            return {icon(iconFont, 0xF2DC, size)};
        case P::BackIcon:
            return {icon(iconFont, 0xF04D, size)};
        case P::ModelIcon:
            return {icon(iconFont, 0xF649, size)};
        case P::PhotoIcon:
            return {icon(iconFont, 0xF2F9, size)};
        case P::CameraIcon:
            return {icon(iconFont, 0xF100, size)};
        case P::PaletteIcon:
            return {icon(iconFont, 0xF3D8, size)};
        case P::DesignIcon:
            return {icon(iconFont, 0xF0E3, size)};
        case P::AdjustIcon:
            return {icon(iconFont, 0xF62E, size)};
        case P::CompareIcon:
            return {icon(iconFont, 0xF18A, size)};
        case P::HairIcon:
            return {icon(iconFont, 0xF190, size)};
        case P::RotateLeftIcon:
            return {icon(iconFont, 0xF465, size)};
        case P::RotateRightIcon:
            return {icon(iconFont, 0xF467, size)};
        // A crop frame: the hair button already shows scissors.
        case P::CutIcon:
            return {icon(iconFont, 0xF19E, size)};
        case P::NextIcon:
            return {icon(iconFont, 0xF054, size)};
        case P::OkIcon:
            return {icon(iconFont, 0xF12C, size)};
        case P::ArrowUpIcon:
            return {icon(iconFont, 0xF143, size)};
        case P::ClearIcon:
            return {icon(iconFont, 0xF1FE, size)};
        case P::DotsIcon:
            return {icon(iconFont, 0xF445, size)};
        case P::HomeBackground:
            return {homeBackground(size), 90};
        case P::ModelsBackground:
            return {modelsBackground(size), 90};
        // Wide buttons of the home screen and other image-and-label buttons.
        case P::CellBackground:
            return {card(size, withAlpha(Qt::white, 235), withAlpha(Palette::blushLight, 235),
                         Palette::roseGold, 40)};
        // The drawer's fold-away button.
        case P::ArrowButton:
            return {card(size, Palette::blush, Palette::blushShadow, kClear, 36)};
        // Tiles: the background of a model tile, the fixed frame of a hair
        // tile and the selection background behind the last tapped hair tile.
        case P::TileBackground:
            return {card(size, Qt::white, Palette::blush, Palette::blushShadow, 24)};
        case P::TileFrame:
            return {tileFrame(size)};
        case P::TileSelected:
            return {card(size, Palette::roseLight, Palette::rose, withAlpha(Qt::white, 200), 24)};
        // Control bars and the spinner lists' frame.
        case P::BarBackground:
            return {card(size, Palette::cream, Palette::blush, kClear, 0)};
        case P::SpinFrame:
            return {card(size, withAlpha(Qt::white, 230), withAlpha(Palette::blushLight, 230),
                         Palette::roseGold, 20)};
        case P::OpenMouthExample:
            return {mouthExample(size, true)};
        case P::CloseMouthExample:
            return {mouthExample(size, false)};
    }
    return {};
}

void generateInterface(const QString& outDir) {
    const QRawFont iconFont(QString::fromLatin1(kIconFont), 96);
    if (!iconFont.isValid())
        QTextStream(stderr) << "assetgen: icon font missing: " << kIconFont << "\n";
    for (const InterfacePictureFile& file : kInterfacePictures) {
        const Drawn drawn = draw(file.picture, file.size, iconFont);
        if (drawn.image.isNull()) {
            QTextStream(stderr) << "assetgen: not drawn: " << file.path << "\n";
            continue;
        }
        writeAsset(drawn.image, outDir, QString::fromLatin1(file.path), drawn.jpegQuality);
    }
}

}  // namespace
}  // namespace styles

ASSETGEN_REGISTER(interface_pictures, styles::generateInterface);
