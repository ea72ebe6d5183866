#pragma once

#include <QAbstractButton>
#include <QPixmap>
#include <QTransform>

#include "platform/WidgetDispatcher.h"

// The drawer's arrow button: a background picture with a row of an arrow and
// a label. Once created it mirrors the arrow top to bottom, for good. The
// design pane handles its click.
class ButtonUpArrow : public QAbstractButton, public platform::WidgetDispatcher {
    Q_OBJECT
  public:
    explicit ButtonUpArrow(QWidget* parent = nullptr);
    QSize sizeHint() const override { return {160, 80}; }

    // Call once the button exists: remembers the arrow's transform and mirrors
    // it (a = 1, b = 0, c = 0, d = −1, tx = 0, ty = the arrow's height).
    void creationComplete();

    // The arrow's transform in its own space (origin at arrowRect's top-left);
    // once mirrored, ty follows the arrow's height as the button is resized.
    QTransform arrowTransform() const;
    QTransform rememberedArrowTransform() const { return remembered_; }
    QString label() const { return text(); }

    // Where the arrow is drawn, widget space: a square on the left half of the
    // inner row, half the button's height.
    QRect arrowRect() const;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QPixmap arrow_;
    QPixmap background_;
    QTransform remembered_;
    bool mirrored_ = false;
};
