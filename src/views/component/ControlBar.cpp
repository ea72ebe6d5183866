/*
 * Paints the bar's backdrop, creates its buttons and passes size changes on as a signal, leaving
 * button positions to the listener.
 */
#include "views/component/ControlBar.h"

#include <QPainter>

#include "views/AppStyle.h"
#include "views/component/AssetPixmap.h"
#include "views/component/VImageTextCell.h"

ControlBar::ControlBar(QWidget* parent) : QWidget(parent) {
    setObjectName("controlBar");
    background_ = loadAssetPixmap(InterfacePicture::BarBackground);
}

// The bar owns the button through Qt parenting; one added while the bar is already visible stays
// hidden until shown.
VImageTextCell* ControlBar::addButton(const char* objectName, const QString& label,
                                      const QString& iconPath) {
    auto* b = new VImageTextCell(this);
    b->setObjectName(objectName);
    b->setLabel(label);
    b->setImgSrc(iconPath);
    return b;
}

void ControlBar::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    if (!background_.isNull())
        p.drawPixmap(QRectF(rect()), background_, QRectF(background_.rect()));
    else
        p.fillRect(rect(), AppStyle::cream);
    // A hairline separating the bar from the photo above it.
    p.setPen(QColor(0, 0, 0, 24));
    // Drawn last, or the backdrop would cover it.
    p.drawLine(0, 0, width(), 0);
}

void ControlBar::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Emitted from the resize handler, when width() and height() are already new.
    emit resized();
}
