/*
 * Paints an icon and a word-wrapped label side by side over the background drawn by the base
 * class, with icon, margins and font scaled from the cell's height.
 */
#include "views/component/HImageTextCell.h"

#include <QPainter>

HImageTextCell::HImageTextCell(QWidget* parent) : ImageTextCell(parent) {
    resize(200, 100);
}

void HImageTextCell::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    paintBackground(p);
    // Widget space: icon square on the left, label filling the rest.
    const int margin = height() / 5;
    const int side = height() - 2 * margin;
    const QRect iconRect(margin * 2, margin, side, side);
    if (!icon().isNull()) p.drawPixmap(iconRect, icon());
    QFont f = font();
    f.setPixelSize(std::max(12, height() / 4));
    p.setFont(f);
    p.setPen(palette().buttonText().color());
    // At 200 × 100 the margin is 20 and the icon spans x 40 to 99, so the text starts at 119 and
    // is 61 wide.
    const QRect textRect(iconRect.right() + margin, 0, width() - iconRect.right() - 2 * margin,
                         height());
    p.drawText(textRect, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextWordWrap, label());
}
