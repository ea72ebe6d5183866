#pragma once

#include <memory>

#include "views/bspline/BSplineSurface.h"
#include "views/wizard/AdjustmentView.h"
#include "views/wizard/MovingOutline.h"

class QLabel;
class QPushButton;

// The own photo's last screen: it first asks whether the mouth in the photo
// is open; the answer places 7 mouth dots (the outer lip line) or 14 (with
// the inner one), shows an example of where they belong, and lets the user
// drag them under the magnifier. Next, possible only once answered, opens the
// design screen with the completed record. The answer is asked afresh on
// every build of the screen.
class AdjustMouthView : public AdjustmentView {
    Q_OBJECT
  public:
    explicit AdjustMouthView(QWidget* parent = nullptr);

    QLabel* lbl() const { return lbl_; }
    QPushButton* yesBtn() const { return yesBtn_; }
    QPushButton* noBtn() const { return noBtn_; }
    QLabel* example() const { return example_; }
    platform::Node& mouthCurveHolder() const { return *mouthCurveHolder_; }
    platform::Node& mouthDotHolder() const { return *mouthDotHolder_; }
    bool isAnswered() const { return answered_; }
    bool mouthOpen() const { return mouthOpen_; }

    static QString question() { return QStringLiteral("照片里的嘴是张开的吗？"); }
    static QString instruction() { return QStringLiteral("拖动控制点，使其如图所示。"); }

  protected:
    void prepare(InitialItem& record) override;
    void redrawOutlines() override;
    std::vector<CirclePoint*> sizedDots() const override;
    void goNext() override;
    void stageReady() override;
    void resizeEvent(QResizeEvent* event) override;
    calibrate::CalibrationRequest calibrationRequest() const override;
    // Under the instruction, which stands where the hint would.
    void showCalibrationMessage(const QString& text) override;

  private:
    void answer(bool open);
    void layoutQuestion();

    QLabel* lbl_;
    QPushButton* yesBtn_;
    QPushButton* noBtn_;
    QLabel* example_;
    std::shared_ptr<platform::Node> mouthCurveHolder_;
    std::shared_ptr<platform::Node> mouthDotHolder_;
    BSplineSurface bshape;
    MovingOutline mouthOutline_;
    bool answered_ = false;
    bool mouthOpen_ = false;
};
