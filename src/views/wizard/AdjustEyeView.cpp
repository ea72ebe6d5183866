/*
 * Derives the dots of both eyes from the face dots, stores them in the record and puts the outline
 * dots on the stage. AdjustmentView calls prepare while the screen is being built, and only for a
 * record with a photo; later it calls redrawOutlines as a dot is dragged. Next hands the same
 * record on to AdjustMouthView.
 */
#include "views/wizard/AdjustEyeView.h"

#include "platform/Log.h"
#include "platform/ViewNavigator.h"
#include "utilities/locate/Locate.h"
#include "views/bspline/CirclePoint.h"
#include "views/wizard/AdjustMouthView.h"
#include "views/wizard/EyeOutlineDots.h"

AdjustEyeView::AdjustEyeView(QWidget* parent)
    : AdjustmentView(QStringLiteral("调整眼睛"), true, Buttons::BackAndNext, parent),
      eyeCurveHolder_(addHolder()),
      eyeDotHolder_(addHolder()),
      eyeOutline_(eyeCurveHolder_) {}

void AdjustEyeView::prepare(InitialItem& record) {
    if (record.faceDot.size() != LandmarkLayout::FACE_COUNT) {
        qCWarning(platform::lcVanelle) << "eye screen: the record has" << record.faceDot.size()
                                       << "face dots, not" << LandmarkLayout::FACE_COUNT;
        // Leaves the record's eye dots as they were, with no dots on the stage and no hint.
        return;
    }
    const QSize photo(record.bitmap()->width(), record.bitmap()->height());
    DotList eyes = Locate::locateLeftEye(record.faceDot, photo);
    // The left eye's dots come first and the right eye's follow: kEyeOutlineDots holds indices
    // into this joined list, so the order must not change.
    for (auto& dot : Locate::locateRightEye(record.faceDot, photo)) eyes.push_back(dot);
    record.eyeDot = std::move(eyes);
    eyeDotHolder_->removeChildren();
    for (LandmarkLayout::Index i : kEyeOutlineDots) eyeDotHolder_->addChild(record.eyeDot.at(i));
    // Reads the dots back through record(), so it must come after the new list is stored there.
    redrawOutlines();
    setHint(QStringLiteral("拖动圆点，让它们落在两只眼睛的眼角和上下眼睑上。"));
}

void AdjustEyeView::redrawOutlines() {
    InitialItemPtr rec = record();
    if (rec && rec->eyeDot.size() == LandmarkLayout::EYE_COUNT)
        eyeOutline_.show(bshape.drawEyes(rec->eyeDot));
    else
        eyeOutline_.clear();
}

std::vector<CirclePoint*> AdjustEyeView::sizedDots() const {
    std::vector<CirclePoint*> dots;
    if (InitialItemPtr rec = record())
        for (const auto& d : rec->eyeDot) dots.push_back(d.get());
    return dots;
}

calibrate::CalibrationRequest AdjustEyeView::calibrationRequest() const {
    calibrate::CalibrationRequest request;
    InitialItemPtr rec = record();
    request.eyes = rec && rec->eyeDot.size() == LandmarkLayout::EYE_COUNT;
    return request;
}

void AdjustEyeView::goNext() {
    InitialItemPtr rec = record();
    // Next does nothing without a full set of eye dots.
    if (rec && rec->eyeDot.size() == LandmarkLayout::EYE_COUNT && navigator())
        navigator()->pushView<AdjustMouthView>(rec);
}
