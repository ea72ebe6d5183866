/*
 * Paints a cell as an icon over a centred label, with every measure taken from the current widget
 * size.
 */
#include "views/component/VImageTextCell.h"

#include <QPainter>

VImageTextCell::VImageTextCell(QWidget* parent) : ImageTextCell(parent) {
    resize(100, 100);
}

void VImageTextCell::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    paintBackground(p);
    // Widget space: icon centred in the upper 60 %, label below it.
    const int labelHeight = height() * 3 / 10;
    // At 100 × 100 the label is 30 high and the icon 38 square at (31, 21); the label starts at 65
    // and its font is 16 pixels, never below 11.
    const int side = std::min(width(), height() - labelHeight) * 11 / 20;
    const QRect iconRect((width() - side) / 2, (height() - labelHeight - side) / 2 + height() / 20,
                         side, side);
    if (!icon().isNull()) p.drawPixmap(iconRect, icon());
    QFont f = font();
    f.setPixelSize(std::max(11, std::min(labelHeight * 11 / 20, width() / 6)));
    p.setFont(f);
    p.setPen(palette().buttonText().color());
    p.drawText(QRect(0, height() - labelHeight - height() / 20, width(), labelHeight),
               Qt::AlignCenter, label());
}
