/*
 * Places one liner template as two separately mapped shapes once its picture has loaded. The
 * source setter hides the layer and starts the load, and the load event runs place, which shows it
 * again. Colour, opacity and blur go straight to the template node.
 */
#include "views/TransformEyeLiner.h"

#include "views/EyeTemplatePlacement.h"

namespace LL = LandmarkLayout;

TransformEyeLiner::TransformEyeLiner(std::shared_ptr<OriginalEyeLiner> origin)
    : origin_(std::move(origin)) {
    origin_->setBlendMode(platform::BlendMode::Multiply);
    addChild(origin_);
    loaded_ = origin_->subscribe(LINER_LOAD_COMPLETE, [this](platform::Event&) { place(); });
}

void TransformEyeLiner::setSource(const QString& source) {
    // Stored before loading starts, because place looks up the style by this path.
    source_ = source;
    setVisible(false);
    origin_->setSrc(source);
}

void TransformEyeLiner::setColor(uint32_t argb) {
    origin_->setColor(argb);
}
void TransformEyeLiner::setTransparency(double opacity) {
    origin_->setTransparency(opacity);
}
void TransformEyeLiner::setBlur(double amount) {
    origin_->setBlur(amount);
}

void TransformEyeLiner::place() {
    const EyeLinerStyleRow& row = eyeData_.eyeLinerStyleFor(source_);
    const auto upper = EyeTemplatePlacement::landmarks(
        eyeDot_, LL::EYE_CORNER_LEFT, LL::EYE_CORNER_RIGHT, LL::EYE_UPPER_LID, "eye liner");
    const auto lower = EyeTemplatePlacement::landmarks(
        eyeDot_, LL::EYE_CORNER_LEFT, LL::EYE_CORNER_RIGHT, LL::EYE_LOWER_LID, "eye liner");
    // Both halves or neither: if either set of landmarks is missing, nothing is moved and the
    // layer stays hidden.
    if (!upper || !lower) return;
    EyeTemplatePlacement::place(*origin_->upperShape(), {row.p1, row.p2, row.p3}, *upper,
                                isMirror_);
    // Shares p1 and p2 with the upper half and swaps only the lid anchor, p4 for p3, which keeps
    // the two maps equal along the corner line.
    EyeTemplatePlacement::place(*origin_->lowerShape(), {row.p1, row.p2, row.p4}, *lower,
                                isMirror_);
    setVisible(true);
}
