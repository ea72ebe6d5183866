/*
 * Shows dots the record already holds and derives none. prepare hangs the record's own CirclePoint
 * objects into this screen's holders, and AdjustmentView then drives the drags, the zoom and the
 * calibration through the overrides here. Eye dots and mouth dots are checked separately by count,
 * so a record with only one complete group still shows that group, outlines it and can have it
 * calibrated.
 */
#include "views/wizard/AdjustDotView.h"

#include "platform/Log.h"
#include "views/bspline/CirclePoint.h"
#include "views/wizard/EyeOutlineDots.h"

// Each addHolder call goes above the holder before it and under the magnifier, so the curves are
// added first to lie beneath the dots. The outlines are built from their holders, which must
// therefore stay declared before them in the class.
AdjustDotView::AdjustDotView(QWidget* parent)
    : AdjustmentView(QStringLiteral("调整定位点"), false, Buttons::BackOnly, parent),
      eyeCurveHolder_(addHolder()),
      mouthCurveHolder_(addHolder()),
      eyeDotHolder_(addHolder()),
      mouthDotHolder_(addHolder()),
      eyeOutline_(eyeCurveHolder_),
      mouthOutline_(mouthCurveHolder_) {}

void AdjustDotView::prepare(InitialItem& record) {
    if (record.eyeDot.size() == LandmarkLayout::EYE_COUNT) {
        for (LandmarkLayout::Index i : kEyeOutlineDots) eyeDotHolder_->addChild(record.eyeDot[i]);
    } else {
        qCWarning(platform::lcVanelle)
            << "re-adjustment: the record has" << record.eyeDot.size() << "eye dots";
    }
    if (LandmarkLayout::isValidMouthCount(record.mouthDot.size())) {
        for (const auto& dot : record.mouthDot) mouthDotHolder_->addChild(dot);
    } else {
        qCWarning(platform::lcVanelle)
            << "re-adjustment: the record has" << record.mouthDot.size() << "mouth dots";
    }
    redrawOutlines();
    setHint(QStringLiteral("拖动圆点校正眼睛和嘴唇，妆容会随之更新。"));
}

void AdjustDotView::redrawOutlines() {
    InitialItemPtr rec = record();
    // Only the outline whose dots moved repaints.
    if (rec && rec->eyeDot.size() == LandmarkLayout::EYE_COUNT)
        eyeOutline_.show(bshape.drawEyes(rec->eyeDot));
    else
        eyeOutline_.clear();
    if (rec && LandmarkLayout::isValidMouthCount(rec->mouthDot.size()))
        mouthOutline_.show(bshape.drawMouth(rec->mouthDot, 0, MOUTH_OUTLINE_ALPHA));
    else
        mouthOutline_.clear();
}

calibrate::CalibrationRequest AdjustDotView::calibrationRequest() const {
    calibrate::CalibrationRequest request;
    InitialItemPtr rec = record();
    if (!rec) return request;
    request.eyes = rec->eyeDot.size() == LandmarkLayout::EYE_COUNT;
    if (LandmarkLayout::isValidMouthCount(rec->mouthDot.size()))
        request.mouthCount = rec->mouthDot.size();
    return request;
}

// The brow dots are included although they are not on this stage: they are resized with the
// others, while the hint's overlap test skips them.
std::vector<CirclePoint*> AdjustDotView::sizedDots() const {
    std::vector<CirclePoint*> dots;
    InitialItemPtr rec = record();
    if (!rec) return dots;
    for (const auto& d : rec->eyeDot) dots.push_back(d.get());
    for (const auto& d : rec->mouthDot) dots.push_back(d.get());
    return dots;
}
