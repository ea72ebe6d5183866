#pragma once

#include "views/PaletteTabView.h"
#include "vo/EyeData.h"

class SpinListEyeLiner;

// The drawer's eye liner tab: a style list, the colour wheel and the opacity
// slider. The style brings its blur; colour and opacity are the user's.
class TabEyeLinerView : public PaletteTabView {
    Q_OBJECT
  public:
    // The first liner's opacity: a liner is worn nearly solid.
    static constexpr double SLIDER_START = 0.85;

    explicit TabEyeLinerView(QWidget* parent = nullptr);

    SpinListEyeLiner* splist() const { return splist_; }

  protected:
    void creationComplete() override;
    void layoutControls() override;
    QString hintText() const override;

  private:
    void styleChosen(const QString& source);
    void colorChosen(uint32_t color);

    const EyeData eyeData_;
    QLabel* caption_;
    SpinListEyeLiner* splist_;
};
