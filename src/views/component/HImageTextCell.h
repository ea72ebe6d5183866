#pragma once

#include "views/component/ImageTextCell.h"

// A row of an icon and a label over a background picture; 200 × 100 until
// sized. The icon is square: as wide as it is high.
class HImageTextCell : public ImageTextCell {
    Q_OBJECT
  public:
    explicit HImageTextCell(QWidget* parent = nullptr);
    QSize sizeHint() const override { return {200, 100}; }

  protected:
    void paintEvent(QPaintEvent* event) override;
};
