#pragma once

#include "views/PaletteTabView.h"
#include "vo/EyeData.h"
#include "vo/ProductData.h"

class PickColorBar;
class SpinListEyeShadow;

// The drawer's eye shadow tab: a style list, the channel picker, the colour
// wheel and the opacity slider. A style of one colour region is coloured
// through its red channel at once; a style of two or three regions brings its
// preset colours and waits for the user to pick the channel that the wheel
// and the slider then act on.
class TabEyeShadowView : public PaletteTabView {
    Q_OBJECT
  public:
    static constexpr int RED = 1;
    static constexpr int GREEN = 2;
    static constexpr int BLUE = 3;
    // The slider's value until a style sets it from its presets.
    static constexpr double SLIDER_START = 0.5;

    explicit TabEyeShadowView(QWidget* parent = nullptr);

    SpinListEyeShadow* splist() const { return splist_; }
    PickColorBar* pick() const { return pick_; }

  protected:
    void creationComplete() override;
    void layoutControls() override;
    QString hintText() const override;

  private:
    void styleChosen(const QString& source);
    void channelChosen(int channel);
    void colorChosen(uint32_t color);
    void sliderMoved(double value);

    const EyeData eyeData_;
    const ProductData product_;
    QLabel* caption_;
    SpinListEyeShadow* splist_;
    PickColorBar* pick_;
    bool styleChosen_ = false;
};
