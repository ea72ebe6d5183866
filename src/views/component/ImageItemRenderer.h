#pragma once

#include <QHash>
#include <QPixmap>
#include <QSizeF>
#include <QStyledItemDelegate>

// Draws one row of a style spinner list: the picture at the row's asset path
// (its display text) on a rounded card, in a cell one_cm wide and 0.7 × one_cm
// high, centred in the row and scaled down, in proportion, to fit a narrower
// row. Pictures are read once and kept; a picture that cannot be read is
// warned about once and its row stays empty.
class ImageItemRenderer : public QStyledItemDelegate {
    Q_OBJECT
  public:
    explicit ImageItemRenderer(QObject* parent = nullptr);

    // Takes the cell size from PublicData::one_cm().
    void creationComplete();
    // Widget pixels.
    QSizeF cellSize() const { return cellSize_; }
    // Where the cell goes in a row of `row` (widget space of the list's viewport).
    QRectF cellRect(const QRectF& row) const;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

  private:
    // Null for a picture that cannot be read.
    const QPixmap& pictureFor(const QString& assetPath) const;
    // The picture reduced once to a drawn size, device pixels, for a crisp row.
    QPixmap scaledFor(const QString& assetPath, QSize devicePixels) const;

    QSizeF cellSize_;
    mutable QHash<QString, QPixmap> pictures_;
    mutable QHash<QString, QPixmap> scaled_;
};
