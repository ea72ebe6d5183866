#pragma once

#include "views/PaletteTabView.h"
#include "vo/EyeData.h"

class SpinListUpperEyeLash;
class SpinListLowerEyeLash;

// The drawer's eye lash tab: an upper and a lower lash list, which set their
// styles independently, one colour on the wheel and one opacity for both.
class TabEyeLashView : public PaletteTabView {
    Q_OBJECT
  public:
    // The first lashes' opacity: false lashes are worn at nearly full strength.
    static constexpr double SLIDER_START = 0.9;

    explicit TabEyeLashView(QWidget* parent = nullptr);

    SpinListUpperEyeLash* upperlist() const { return upperlist_; }
    SpinListLowerEyeLash* lowerlist() const { return lowerlist_; }

  protected:
    void creationComplete() override;
    void layoutControls() override;
    QString hintText() const override;

  private:
    void styleChosen(int32_t FillItem::*index, int row);
    void colorChosen(uint32_t color);

    const EyeData eyeData_;
    QLabel* upperCaption_;
    SpinListUpperEyeLash* upperlist_;
    QLabel* lowerCaption_;
    SpinListLowerEyeLash* lowerlist_;
};
