#pragma once

#include <QString>
#include <cstdint>
#include <memory>

#include "platform/Node.h"
#include "platform/Subscription.h"
#include "utilities/transform/TriPoints.h"
#include "views/OriginalEyeShadow.h"
#include "views/bspline/BSplineSurface.h"
#include "views/bspline/LandmarkLayout.h"
#include "vo/EyeData.h"

// The eye shadow of one eye: a channel-coloured template placed on the eye
// by the map from the style's anchors to three eye landmarks, mirrored for
// the eye on the right of the picture, kept off the eyeball by a mask and
// blended into the skin with the eye-shadow blend (multiply while the photo
// is dragged, which is cheaper and looks the same at a glance).
//
// The layer lies in photo pixels: its own transform stays the identity and
// landmark positions are used as they are. Children: `holder` (the template
// node) and `maskHolder` (the mask shape, never drawn).
//
// Set in this order: eyeDot, eyeMaskDot, isMirror, source, colours,
// opacities. The layer hides itself on a new source and shows itself once the
// template has loaded and been placed.
class TransformEyeShadow : public platform::Node {
  public:
    static constexpr const char* SHADOW_LOAD_COMPLETE = OriginalEyeShadow::SHADOW_LOAD_COMPLETE;

    // `origin` is the template node this layer owns for its life (the layer
    // pool hands one to each layer it makes).
    explicit TransformEyeShadow(std::shared_ptr<OriginalEyeShadow> origin);

    // Four dots: first corner, second corner, upper lid, lower lid. Read
    // when the template has loaded.
    void setEyeDot(DotList dots) { eyeDot_ = std::move(dots); }
    // The same four dots for the mask, which is built at once from their
    // present positions (photo pixels).
    void setEyeMaskDot(DotList dots);
    void setIsMirror(bool mirror) { isMirror_ = mirror; }
    void setSource(const QString& source);
    void setColorRed(uint32_t argb);
    void setColorGreen(uint32_t argb);
    void setColorBlue(uint32_t argb);
    void setTransparencyRed(double opacity);
    void setTransparencyGreen(double opacity);
    void setTransparencyBlue(double opacity);
    // The template's blend: Custom is the eye-shadow blend, Multiply the
    // stand-in while the photo is dragged. (The layer's own blend stays
    // normal; this hides Node::setBlendMode on purpose.)
    void setBlendMode(platform::BlendMode mode);

    const QString& source() const { return source_; }
    bool isMirror() const { return isMirror_; }
    OriginalEyeShadow& eyeShadowOrigin() const { return *origin_; }
    // The mask shape now in use, photo pixels; null before eyeMaskDot.
    const platform::NodePtr& eyeMask() const { return eyeMask_; }

  private:
    void place();

    std::shared_ptr<platform::Node> holder_;
    std::shared_ptr<OriginalEyeShadow> origin_;
    std::shared_ptr<platform::Node> maskHolder_;
    platform::NodePtr eyeMask_;
    EyeData eyeData_;
    BSplineSurface bshape_;
    DotList eyeDot_;
    bool isMirror_ = false;
    QString source_;
    platform::Subscription loaded_;
};
