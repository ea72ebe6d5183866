/*
 * Holds the pictures of an image-and-label button and paints its background, leaving icon and
 * label to the subclass. The setters load a picture and request a repaint; the subclass's
 * paintEvent then calls paintBackground() first and draws icon() over it.
 */
#include "views/component/ImageTextCell.h"

#include <QPainter>
#include <QPainterPath>
#include <QStyle>
#include <QStyleOption>

#include "views/component/AssetPixmap.h"

ImageTextCell::ImageTextCell(QWidget* parent) : QAbstractButton(parent), WidgetDispatcher(this) {
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
}

void ImageTextCell::setImgSrc(const QString& assetPath) {
    imgSrc_ = assetPath;
    icon_ = loadAssetPixmap(assetPath);
    // The greyed copy was made from the old icon; dropping it lets icon() make a new one when next
    // needed.
    disabledIcon_ = QPixmap();
    update();
}

const QPixmap& ImageTextCell::icon() const {
    if (isEnabled() || icon_.isNull()) return icon_;
    // Greyed as Qt greys the icon of any disabled button.
    if (disabledIcon_.isNull()) {
        QStyleOption option;
        option.initFrom(this);
        disabledIcon_ = style()->generatedIconPixmap(QIcon::Disabled, icon_, &option);
    }
    return disabledIcon_;
}

void ImageTextCell::setBackgroundImage(const QString& assetPath) {
    background_ = loadAssetPixmap(assetPath);
    update();
}

void ImageTextCell::paintBackground(QPainter& painter) {
    const QRectF r = QRectF(rect()).adjusted(2, 2, -2, -2);
    const qreal radius = std::min(r.width(), r.height()) * 0.18;
    QPainterPath shape;
    shape.addRoundedRect(r, radius, radius);
    // Only the picture needs the clip, since the fills already follow the rounded shape.
    painter.setClipPath(shape);
    if (!background_.isNull()) {
        painter.drawPixmap(r, background_, QRectF(background_.rect()));
    } else {
        painter.fillPath(shape, palette().button());
    }
    if (isDown()) painter.fillPath(shape, QColor(0, 0, 0, 40));
    if (!isEnabled()) painter.fillPath(shape, QColor(255, 255, 255, 140));
    painter.setClipping(false);
}
