/*
 * Places a coloured eye shadow template over the eye and masks it with a shape drawn from the
 * eye's dots. The mask is built as soon as its dots are set, whereas the template waits for its
 * load event before it is mapped and shown. Colours, opacities and blend mode are passed on to the
 * template node.
 */
#include "views/TransformEyeShadow.h"

#include "platform/Log.h"
#include "views/EyeTemplatePlacement.h"
#include "views/TransformEyeShadow_ShaderClass.h"
#include "views/bspline/CirclePoint.h"

namespace LL = LandmarkLayout;

TransformEyeShadow::TransformEyeShadow(std::shared_ptr<OriginalEyeShadow> origin)
    : holder_(std::make_shared<platform::Node>()),
      origin_(std::move(origin)),
      maskHolder_(std::make_shared<platform::Node>()) {
    addChild(holder_);
    // The program is what the Custom mode runs. It is set once here; setBlendMode later switches
    // only the mode.
    origin_->setBlendProgram(TransformEyeShadow_ShaderClass::program());
    origin_->setBlendMode(platform::BlendMode::Custom);
    holder_->addChild(origin_);
    addChild(maskHolder_);
    loaded_ = origin_->subscribe(SHADOW_LOAD_COMPLETE, [this](platform::Event&) { place(); });
}

void TransformEyeShadow::setEyeMaskDot(DotList dots) {
    const std::vector<QPointF> at = positionsOf(dots);
    // With too few dots the previous mask, if there is one, stays in use.
    if (at.size() < LL::EYE_SLICE_SIZE) {
        qCWarning(platform::lcVanelle)
            << "eye shadow mask needs four eye dots; mask left as it was";
        return;
    }
    // Built from positions, not from the dots themselves, so dots that move later need another
    // call to reshape the mask.
    eyeMask_ = bshape_.drawExpansionEyeMask(std::span<const QPointF>(at));
    // The old shape is removed first, so the holder has one mask at a time.
    maskHolder_->removeChildren();
    maskHolder_->addChild(eyeMask_);
    origin_->setMask(eyeMask_);
}

void TransformEyeShadow::setSource(const QString& source) {
    source_ = source;
    // Hidden until place succeeds, so the new picture is not seen at the old style's position.
    setVisible(false);
    origin_->setSrc(source);
}

void TransformEyeShadow::setColorRed(uint32_t argb) {
    origin_->setColorRed(argb);
}
void TransformEyeShadow::setColorGreen(uint32_t argb) {
    origin_->setColorGreen(argb);
}
void TransformEyeShadow::setColorBlue(uint32_t argb) {
    origin_->setColorBlue(argb);
}
void TransformEyeShadow::setTransparencyRed(double opacity) {
    origin_->setTransparencyRed(opacity);
}
void TransformEyeShadow::setTransparencyGreen(double opacity) {
    origin_->setTransparencyGreen(opacity);
}
void TransformEyeShadow::setTransparencyBlue(double opacity) {
    origin_->setTransparencyBlue(opacity);
}

void TransformEyeShadow::setBlendMode(platform::BlendMode mode) {
    origin_->setBlendMode(mode);
}

void TransformEyeShadow::place() {
    const EyeShadowStyleRow& row = eyeData_.eyeShadowStyleFor(source_);
    const auto at = EyeTemplatePlacement::landmarks(
        eyeDot_, LL::EYE_CORNER_LEFT, LL::EYE_CORNER_RIGHT, LL::EYE_UPPER_LID, "eye shadow");
    // Without usable landmarks the layer stays hidden after a new source.
    if (!at) return;
    EyeTemplatePlacement::place(*origin_, {row.p1, row.p2, row.p3}, *at, isMirror_);
    setVisible(true);
}
