#pragma once

#include <memory>

#include "platform/OneShotTimer.h"
#include "views/bspline/BSplineSurface.h"
#include "views/wizard/AdjustmentView.h"
#include "views/wizard/MovingOutline.h"

// The own photo's second screen: a moment after it shows, the 8 face dots are
// placed on the photo automatically and the face outline is drawn through
// them; the user drags the dots onto the face's edge under the magnifier.
// Next goes on to the eyes with the same record. Every build of the screen
// places the dots afresh, replacing the record's face dots.
class LocateFaceView : public AdjustmentView {
    Q_OBJECT
  public:
    // The automatic placement waits this long after the screen's creation, so
    // the screen shows before the work starts.
    static constexpr int PLACEMENT_DELAY_MS = 10;

    explicit LocateFaceView(QWidget* parent = nullptr);

    platform::Node& shapeHolder() const { return *shapeHolder_; }
    platform::Node& pointHolder() const { return *pointHolder_; }
    // Whether the automatic placement has run on this build.
    bool isPlaced() const { return placed_; }

  protected:
    void prepare(InitialItem& record) override;
    void redrawOutlines() override;
    std::vector<CirclePoint*> sizedDots() const override;
    void stageReady() override;
    void goNext() override;
    calibrate::CalibrationRequest calibrationRequest() const override;

  private:
    void placeFaceDots();

    std::shared_ptr<platform::Node> shapeHolder_;
    std::shared_ptr<platform::Node> pointHolder_;
    BSplineSurface faceEdge;
    MovingOutline faceOutline_;
    platform::OneShotTimer placementTimer_;
    bool placed_ = false;
};
