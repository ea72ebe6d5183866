#pragma once

#include <memory>

#include "views/bspline/BSplineSurface.h"
#include "views/wizard/AdjustmentView.h"
#include "views/wizard/MovingOutline.h"

// The own photo's third screen: the 14 eye and brow dots are derived from the
// face dots just placed, and the user drags the eight eye-outline dots (the
// corners and lids of both eyes) under the magnifier; the brow dots keep their
// derived places and are not shown. Every build derives the dots afresh.
class AdjustEyeView : public AdjustmentView {
    Q_OBJECT
  public:
    explicit AdjustEyeView(QWidget* parent = nullptr);

    platform::Node& eyeCurveHolder() const { return *eyeCurveHolder_; }
    platform::Node& eyeDotHolder() const { return *eyeDotHolder_; }

  protected:
    void prepare(InitialItem& record) override;
    void redrawOutlines() override;
    std::vector<CirclePoint*> sizedDots() const override;
    void goNext() override;
    calibrate::CalibrationRequest calibrationRequest() const override;

  private:
    std::shared_ptr<platform::Node> eyeCurveHolder_;
    std::shared_ptr<platform::Node> eyeDotHolder_;
    BSplineSurface bshape;
    MovingOutline eyeOutline_;
};
