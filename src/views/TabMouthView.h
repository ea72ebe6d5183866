#pragma once

#include "views/PaletteTabView.h"

// The drawer's lip tab: the colour wheel, usable at once, and the opacity
// slider under it. The lips follow the mouth outline, so there is no style.
class TabMouthView : public PaletteTabView {
    Q_OBJECT
  public:
    // The first lip colour's opacity: enough to read as lipstick while the
    // lips' own light and shade show through.
    static constexpr double SLIDER_START = 0.6;

    explicit TabMouthView(QWidget* parent = nullptr);

  protected:
    void creationComplete() override;
    void layoutControls() override;
    QString hintText() const override;

  private:
    void colorChosen(uint32_t color);
};
