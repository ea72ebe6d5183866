/*
 * Loads, tints and places two lash templates that share one layer. Setting a source hides the
 * layer and starts a load; the load event then calls place for that half, which finds the style's
 * anchors, maps them to the eye dots and shows the layer. Dots and mirroring are read only at that
 * moment, so changing them later moves nothing until another load completes.
 */
#include "views/TransformEyeLash.h"

#include "platform/DisplayHost.h"
#include "platform/Log.h"
#include "views/EyeTemplatePlacement.h"

namespace LL = LandmarkLayout;

TransformEyeLash::TransformEyeLash(std::shared_ptr<OriginalEyeLash> upper,
                                   std::shared_ptr<OriginalEyeLash> lower)
    : upper_(std::move(upper)), lower_(std::move(lower)) {
    // Uses the members, because the constructor's parameters have already been moved from.
    for (const auto& half : {upper_, lower_}) {
        half->setBlendMode(platform::BlendMode::Multiply);
        addChild(half);
    }
    upperLoaded_ =
        upper_->subscribe(LASH_LOAD_COMPLETE, [this](platform::Event&) { place(Half::Upper); });
    lowerLoaded_ =
        lower_->subscribe(LASH_LOAD_COMPLETE, [this](platform::Event&) { place(Half::Lower); });
}

void TransformEyeLash::setUpperSource(std::optional<QString> source) {
    if (!source) return;
    upperSource_ = std::move(source);
    // Visibility belongs to the whole layer, so a new upper style hides the lower half too. Hiding
    // comes before setSrc, so that a load event fired within that call can still show the layer.
    setVisible(false);
    upper_->setSrc(*upperSource_);
}

void TransformEyeLash::setLowerSource(std::optional<QString> source) {
    if (!source) return;
    lowerSource_ = std::move(source);
    setVisible(false);
    lower_->setSrc(*lowerSource_);
}

void TransformEyeLash::setColor(uint32_t argb) {
    // A half without a source ignores the colour and does not remember it, which is why sources
    // are set first. The same holds for opacity.
    if (upperSource_) upper_->setColor(argb);
    if (lowerSource_) lower_->setColor(argb);
}

void TransformEyeLash::setTransparency(double opacity) {
    if (upperSource_) upper_->setTransparency(opacity);
    if (lowerSource_) lower_->setTransparency(opacity);
}

void TransformEyeLash::place(Half half) {
    const bool upper = half == Half::Upper;
    const std::optional<QString>& source = upper ? upperSource_ : lowerSource_;
    if (!source) return;
    const EyeLashStyleRow* row =
        upper ? eyeData_.findEyeLashStyle(*source) : eyeData_.findLowerEyeLashStyle(*source);
    // An unknown style leaves visibility untouched: the layer stays hidden unless the other half
    // is placed.
    if (!row) {
        qCWarning(platform::lcVanelle)
            << "lash template" << *source << "is not in the catalogue; that half stays unplaced";
        return;
    }
    // Both halves share the two corners; only the third landmark differs.
    const auto at =
        EyeTemplatePlacement::landmarks(eyeDot_, LL::EYE_CORNER_LEFT, LL::EYE_CORNER_RIGHT,
                                        upper ? LL::EYE_UPPER_LID : LL::EYE_LOWER_LID, "eye lash");
    if (!at) return;
    EyeTemplatePlacement::place(upper ? *upper_ : *lower_, {row->p1, row->p2, row->p3}, *at,
                                isMirror_);
    setVisible(true);
    raiseDisplayQualityOnce();
}

// Lashes are hairlines a pixel or two wide once scaled down onto the lid:
// they need the display's best sampling to stay crisp instead of breaking up.
void TransformEyeLash::raiseDisplayQualityOnce() {
    // The flag is set only once a host has been found, so a placement without one leaves the next
    // placement to try again.
    if (qualityRaised_) return;
    if (platform::DisplayHost* host = displayHost()) {
        host->setQuality(platform::DisplayHost::Quality::Best);
        qualityRaised_ = true;
    }
}
