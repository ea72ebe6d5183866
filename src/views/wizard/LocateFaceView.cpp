/*
 * Finds the face dots shortly after the stage is ready, puts them on the photo and draws the
 * outline through them. The dots live in the record, which Next passes on; placed_ holds back
 * sizing, calibration and Next until they exist.
 */
#include "views/wizard/LocateFaceView.h"

#include "platform/ViewNavigator.h"
#include "utilities/locate/Locate.h"
#include "views/bspline/CirclePoint.h"
#include "views/component/VImageTextCell.h"
#include "views/wizard/AdjustEyeView.h"

// Holders stack in the order added, so the dots lie above the outline.
LocateFaceView::LocateFaceView(QWidget* parent)
    : AdjustmentView(QStringLiteral("定位脸庞"), true, Buttons::BackAndNext, parent),
      shapeHolder_(addHolder()),
      pointHolder_(addHolder()),
      faceOutline_(shapeHolder_) {
    // Nothing to go on with until the dots are there.
    nextBtn()->setEnabled(false);
}

void LocateFaceView::prepare(InitialItem&) {
    // The dots come from the timer, once the screen shows.
}

void LocateFaceView::stageReady() {
    placementTimer_.start(PLACEMENT_DELAY_MS, [this] { placeFaceDots(); });
}

void LocateFaceView::placeFaceDots() {
    InitialItemPtr rec = record();
    // Without a photo, placed_ and the Next button stay as they were.
    if (!rec || !rec->bitmap()) return;
    rec->faceDot = Locate::locateFace(*rec->bitmap());
    pointHolder_->removeChildren();
    for (const auto& dot : rec->faceDot) pointHolder_->addChild(dot);
    // Set before sizeDotsForScale, because sizedDots returns an empty list while this is false.
    placed_ = true;
    redrawOutlines();
    sizeDotsForScale();
    nextBtn()->setEnabled(true);
    setHint(QStringLiteral("拖动圆点，让它们落在脸庞的轮廓上。"));
}

void LocateFaceView::redrawOutlines() {
    InitialItemPtr rec = record();
    // With any other dot count the old curve is cleared.
    if (rec && rec->faceDot.size() == LandmarkLayout::FACE_COUNT)
        faceOutline_.show(faceEdge.drawFace(rec->faceDot));
    else
        faceOutline_.clear();
}

std::vector<CirclePoint*> LocateFaceView::sizedDots() const {
    std::vector<CirclePoint*> dots;
    // Before placement the record may still hold an earlier build's dots.
    if (InitialItemPtr rec = record(); rec && placed_)
        for (const auto& d : rec->faceDot) dots.push_back(d.get());
    return dots;
}

calibrate::CalibrationRequest LocateFaceView::calibrationRequest() const {
    calibrate::CalibrationRequest request;
    request.face = placed_;
    return request;
}

void LocateFaceView::goNext() {
    if (placed_ && navigator()) navigator()->pushView<AdjustEyeView>(record());
}
