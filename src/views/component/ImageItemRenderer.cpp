/*
 * Paints list rows as pictures on rounded cards, finding the picture by the row's display text.
 * Painting goes from the path to the full picture to a copy reduced to the card's size in device
 * pixels, and both are kept in hashes that the const methods fill on demand. The cell size must be
 * known before rows are measured or painted, so the constructor calls creationComplete().
 */
#include "views/component/ImageItemRenderer.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

#include "views/AppStyle.h"
#include "views/component/AssetPixmap.h"
#include "vo/PublicData.h"

ImageItemRenderer::ImageItemRenderer(QObject* parent) : QStyledItemDelegate(parent) {
    creationComplete();
}

void ImageItemRenderer::creationComplete() {
    const double oneCm = PublicData::one_cm();
    cellSize_ = QSizeF(oneCm, 0.7 * oneCm);
    // Reduced copies belong to the old cell size; the full pictures do not depend on it and stay.
    scaled_.clear();
}

QRectF ImageItemRenderer::cellRect(const QRectF& row) const {
    // The 1.0 keeps a cell from growing: 100 × 70 in a row 50 wide and 70 high gives 0.5, so 50 ×
    // 35.
    const double scale =
        std::min({1.0, row.width() / cellSize_.width(), row.height() / cellSize_.height()});
    const QSizeF size = cellSize_ * scale;
    return {row.center().x() - size.width() / 2, row.center().y() - size.height() / 2, size.width(),
            size.height()};
}

const QPixmap& ImageItemRenderer::pictureFor(const QString& assetPath) const {
    auto found = pictures_.find(assetPath);
    // A failed load is stored as a null pixmap too, so the path is not tried again.
    if (found == pictures_.end()) found = pictures_.insert(assetPath, loadAssetPixmap(assetPath));
    return *found;
}

QPixmap ImageItemRenderer::scaledFor(const QString& assetPath, QSize devicePixels) const {
    const QString key = assetPath + QLatin1Char('@') + QString::number(devicePixels.width()) +
                        QLatin1Char('x') + QString::number(devicePixels.height());
    auto found = scaled_.find(key);
    if (found != scaled_.end()) return *found;
    const QPixmap& picture = pictureFor(assetPath);
    if (picture.isNull()) return {};
    // Expanding covers the target and may overshoot one side: a 200 × 100 picture for 100 × 70
    // becomes 140 × 70, and paint() crops 20 from the left and right.
    return *scaled_.insert(key, picture.scaled(devicePixels, Qt::KeepAspectRatioByExpanding,
                                               Qt::SmoothTransformation));
}

void ImageItemRenderer::paint(QPainter* painter, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const {
    const QString path = index.data(Qt::DisplayRole).toString();
    if (pictureFor(path).isNull()) return;
    // The card sits a little inside its cell, so neighbouring rows stay apart.
    const QRectF cell = cellRect(option.rect);
    const double inset = std::max(2.0, cell.height() * 0.06);
    const QRectF card = cell.adjusted(inset, inset, -inset, -inset);
    const double radius = card.height() * 0.12;
    const double dpr = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
    const QSize devicePixels(std::max(1, int(std::lround(card.width() * dpr))),
                             std::max(1, int(std::lround(card.height() * dpr))));
    const QPixmap picture = scaledFor(path, devicePixels);

    painter->save();
    painter->setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    QPainterPath shape;
    shape.addRoundedRect(card, radius, radius);
    // The shadow is filled before the clip is set, or its strip below the card would be cut off.
    painter->fillPath(shape.translated(0, std::max(1.0, inset * 0.4)), QColor(0, 0, 0, 26));
    painter->fillPath(shape, Qt::white);
    painter->setClipPath(shape);
    // Centred crop of the fill-scaled picture.
    const QSizeF source = QSizeF(devicePixels);
    const QRectF from((picture.width() - source.width()) / 2,
                      (picture.height() - source.height()) / 2, source.width(), source.height());
    painter->drawPixmap(card, picture, from);
    // The pen straddles the outline, so the clip must go first or the outer half of the edge would
    // be lost.
    painter->setClipping(false);
    const QColor edge =
        (option.state & QStyle::State_Selected) ? AppStyle::rose : Palette::blushShadow;
    painter->setPen(QPen(edge, 1.0));
    painter->setBrush(Qt::NoBrush);
    painter->drawPath(shape);
    painter->restore();
}

QSize ImageItemRenderer::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const {
    return {int(std::ceil(cellSize_.width())), int(std::ceil(cellSize_.height()))};
}
