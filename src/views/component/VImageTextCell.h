#pragma once

#include "views/component/ImageTextCell.h"

// An icon above a label; 100 × 100 until sized. The control bars of the
// design, model and comparison screens are rows of these.
class VImageTextCell : public ImageTextCell {
    Q_OBJECT
  public:
    explicit VImageTextCell(QWidget* parent = nullptr);
    QSize sizeHint() const override { return {100, 100}; }

  protected:
    void paintEvent(QPaintEvent* event) override;
};
