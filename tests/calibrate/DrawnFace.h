#pragma once
// A frontal face painted by the tests, with the places of its eye corners,
// lids and mouth corners known exactly (photo pixels).
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPointF>
#include <QRadialGradient>
#include <array>

namespace calibration {

struct DrawnEye {
    QPointF outer, inner;  // corners
    double upper, lower;   // the lids' rows at the eye's middle
};

struct DrawnFace {
    QImage photo;
    DrawnEye left, right;
    QPointF mouthLeft, mouthRight;
};

// An almond opening between two corners: white, with a dark iris and a
// dark upper lid line.
inline void paintEye(QPainter& p, const DrawnEye& e, QColor iris) {
    const QPointF mid = (e.outer + e.inner) / 2;
    QPainterPath almond;
    almond.moveTo(e.outer);
    almond.quadTo(QPointF(mid.x(), 2 * e.upper - mid.y()), e.inner);
    almond.quadTo(QPointF(mid.x(), 2 * e.lower - mid.y()), e.outer);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(235, 232, 228));
    p.drawPath(almond);
    p.save();
    p.setClipPath(almond);
    const double r = 0.42 * std::abs(e.inner.x() - e.outer.x()) / 2 * 1.6;
    p.setBrush(iris);
    p.drawEllipse(mid, r * 0.62, r * 0.62);
    p.setBrush(QColor(15, 12, 12));
    p.drawEllipse(mid, r * 0.25, r * 0.25);
    p.restore();
    QPainterPath lid;
    lid.moveTo(e.outer);
    lid.quadTo(QPointF(mid.x(), 2 * e.upper - mid.y()), e.inner);
    p.setPen(QPen(QColor(30, 20, 20), 2.2));
    p.setBrush(Qt::NoBrush);
    p.drawPath(lid);
}

// A 400 × 500 portrait: a shaded oval face of `skin` on a grey ground, dark
// hair above, brows, eyes, a nose shadow and red closed lips.
inline DrawnFace drawnFace(QColor skin = QColor(224, 176, 150)) {
    DrawnFace f;
    f.photo = QImage(400, 500, QImage::Format_ARGB32_Premultiplied);
    f.photo.fill(QColor(150, 155, 160));
    QPainter p(&f.photo);
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF centre(200, 250);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(50, 35, 25));
    p.drawEllipse(centre - QPointF(0, 40), 125, 160);  // hair behind the face
    QRadialGradient shade(centre, 150);
    shade.setColorAt(0, skin);
    shade.setColorAt(0.7, skin);
    shade.setColorAt(1, skin.darker(140));
    p.setBrush(shade);
    p.drawEllipse(centre + QPointF(0, 10), 110, 145);
    f.left = {{128, 220}, {180, 223}, 210, 232};
    f.right = {{272, 220}, {220, 223}, 210, 232};
    paintEye(p, f.left, QColor(70, 50, 35));
    paintEye(p, f.right, QColor(70, 50, 35));
    p.setPen(QPen(QColor(55, 40, 30), 6, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(120, 192), QPointF(182, 188));
    p.drawLine(QPointF(218, 188), QPointF(280, 192));
    p.setPen(Qt::NoPen);
    p.setBrush(skin.darker(125));
    p.drawEllipse(QPointF(200, 290), 20, 9);  // the nose's underside
    f.mouthLeft = {160, 337};
    f.mouthRight = {240, 337};
    QPainterPath lips;
    lips.moveTo(f.mouthLeft);
    lips.cubicTo(QPointF(180, 322), QPointF(220, 322), f.mouthRight);
    lips.cubicTo(QPointF(222, 356), QPointF(178, 356), f.mouthLeft);
    p.setBrush(QColor(185, 70, 80));
    p.drawPath(lips);
    p.setPen(QPen(QColor(110, 35, 40), 1.5));
    p.drawLine(f.mouthLeft, f.mouthRight);
    p.end();
    return f;
}

}  // namespace calibration
