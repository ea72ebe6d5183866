#pragma once

#include <memory>

#include "views/bspline/BSplineSurface.h"
#include "views/wizard/AdjustmentView.h"
#include "views/wizard/MovingOutline.h"

// Reached from the design screen: the eye-outline and mouth dots of the
// record over the photo, with both outlines, to correct them after the
// make-up is on. The dots are the record's own, so a drag is kept as it
// happens; back on the design screen the layers are rebuilt from them. The
// face dots (and so the hair's fit) are not shown and cannot change here.
class AdjustDotView : public AdjustmentView {
    Q_OBJECT
  public:
    explicit AdjustDotView(QWidget* parent = nullptr);

    platform::Node& eyeCurveHolder() const { return *eyeCurveHolder_; }
    platform::Node& mouthCurveHolder() const { return *mouthCurveHolder_; }
    platform::Node& eyeDotHolder() const { return *eyeDotHolder_; }
    platform::Node& mouthDotHolder() const { return *mouthDotHolder_; }

  protected:
    void prepare(InitialItem& record) override;
    void redrawOutlines() override;
    std::vector<CirclePoint*> sizedDots() const override;
    calibrate::CalibrationRequest calibrationRequest() const override;

  private:
    std::shared_ptr<platform::Node> eyeCurveHolder_;
    std::shared_ptr<platform::Node> mouthCurveHolder_;
    std::shared_ptr<platform::Node> eyeDotHolder_;
    std::shared_ptr<platform::Node> mouthDotHolder_;
    BSplineSurface bshape;
    MovingOutline eyeOutline_;
    MovingOutline mouthOutline_;
};
