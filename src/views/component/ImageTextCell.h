#pragma once

#include <QAbstractButton>
#include <QPixmap>
#include <QString>

#include "platform/WidgetDispatcher.h"

// Shared base of the two image-and-label buttons: an icon, a label and a
// background picture, all painted by the cell itself. The screen that holds a
// cell handles its click (QAbstractButton::clicked) and its enabled state.
class ImageTextCell : public QAbstractButton, public platform::WidgetDispatcher {
    Q_OBJECT
  public:
    explicit ImageTextCell(QWidget* parent = nullptr);

    // Asset path ("assets/…") of the icon; a picture that cannot be loaded
    // leaves the icon empty.
    QString imgSrc() const { return imgSrc_; }
    void setImgSrc(const QString& assetPath);

    QString label() const { return text(); }
    void setLabel(const QString& label) { setText(label); }

    // Asset path of the background picture; when unset or not loadable the cell
    // paints a rounded panel in its palette colours.
    void setBackgroundImage(const QString& assetPath);

  protected:
    void paintBackground(QPainter& painter);
    // The icon as shown: greyed while the cell is disabled. The label's pen,
    // palette().buttonText(), follows the palette's Disabled group likewise.
    const QPixmap& icon() const;

  private:
    QString imgSrc_;
    QPixmap icon_;
    mutable QPixmap disabledIcon_;  // made when first shown
    QPixmap background_;
};
