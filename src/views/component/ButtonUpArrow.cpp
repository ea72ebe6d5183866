#include "views/component/ButtonUpArrow.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>

#include "views/component/AssetPixmap.h"

ButtonUpArrow::ButtonUpArrow(QWidget* parent) : QAbstractButton(parent), WidgetDispatcher(this) {
    resize(160, 80);
    setText(QStringLiteral("收起"));
    setFocusPolicy(Qt::NoFocus);
    arrow_ = loadAssetPixmap(InterfacePicture::ArrowUpIcon);
    background_ = loadAssetPixmap(InterfacePicture::ArrowButton);
}

QRect ButtonUpArrow::arrowRect() const {
    // Widget space: a square arrow on the left half of the inner row.
    const int side = height() / 2;
    return QRect(width() / 2 - side - side / 4, (height() - side) / 2, side, side);
}

void ButtonUpArrow::creationComplete() {
    remembered_ = arrowTransform();
    mirrored_ = true;
}

QTransform ButtonUpArrow::arrowTransform() const {
    // Taken from the arrow's height at the button's current size: the pane
    // sizes the button only after its creation, and again on every resize.
    if (!mirrored_) return {};
    return QTransform(1, 0, 0, -1, 0, arrowRect().height());
}

void ButtonUpArrow::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    const QRectF r = QRectF(rect()).adjusted(1, 1, -1, 0);
    QPainterPath tab;
    tab.addRoundedRect(r.adjusted(0, 0, 0, r.height() / 2), r.height() / 2.5, r.height() / 2.5);
    if (!background_.isNull()) {
        p.setClipPath(tab);
        p.drawPixmap(r, background_, QRectF(background_.rect()));
        p.setClipping(false);
    } else {
        p.fillPath(tab, palette().button());
    }
    if (isDown()) p.fillPath(tab, QColor(0, 0, 0, 30));

    const QRect a = arrowRect();
    p.save();
    p.translate(a.topLeft());
    p.setTransform(arrowTransform(), true);
    if (!arrow_.isNull()) {
        p.drawPixmap(QRect(0, 0, a.width(), a.height()), arrow_);
    } else {
        // No picture: a plain chevron pointing up (shown mirrored, pointing down).
        QPen pen(palette().buttonText().color(), std::max(2, a.width() / 8));
        pen.setCapStyle(Qt::RoundCap);
        p.setPen(pen);
        p.drawPolyline(QPolygonF({QPointF(a.width() * 0.15, a.height() * 0.7),
                                  QPointF(a.width() * 0.5, a.height() * 0.3),
                                  QPointF(a.width() * 0.85, a.height() * 0.7)}));
    }
    p.restore();

    // The label reads at the size of the tab texts beside it, a little
    // smaller on a short button.
    QFont f = font();
    f.setPixelSize(std::max(12, std::min(height() / 3, font().pixelSize())));
    p.setFont(f);
    p.setPen(palette().buttonText().color());
    p.drawText(QRect(a.right() + a.width() / 4, 0, width() - a.right(), height()),
               Qt::AlignVCenter | Qt::AlignLeft, text());
}
