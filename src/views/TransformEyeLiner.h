#pragma once

#include <QString>
#include <cstdint>
#include <memory>

#include "platform/Node.h"
#include "platform/Subscription.h"
#include "views/OriginalEyeLiner.h"
#include "views/bspline/LandmarkLayout.h"
#include "vo/EyeData.h"

// The eye liner of one eye. The template's two halves, above and below the
// line through its eye corners, are placed separately: the upper half by the
// map from (outer corner, inner corner, upper-lid anchor) to the eye's two
// corners and upper-lid dot, the lower half likewise with the lower lid. The
// two maps agree on both corners and so on the whole corner line, where the
// halves were cut: they join there however differently the lids curve. The
// liner darkens the skin (multiply) and never lightens it.
//
// The layer lies in photo pixels; its own transform stays the identity.
// Set in this order: isMirror, eyeDot, source, color, transparency, blur.
class TransformEyeLiner : public platform::Node {
  public:
    static constexpr const char* LINER_LOAD_COMPLETE = OriginalEyeLiner::LINER_LOAD_COMPLETE;

    explicit TransformEyeLiner(std::shared_ptr<OriginalEyeLiner> origin);

    void setIsMirror(bool mirror) { isMirror_ = mirror; }
    // Four dots: first corner, second corner, upper lid, lower lid; read when
    // the template has loaded.
    void setEyeDot(DotList dots) { eyeDot_ = std::move(dots); }
    void setSource(const QString& source);
    // 0xAARRGGBB; its alpha byte becomes the liner pixels' alpha.
    void setColor(uint32_t argb);
    void setTransparency(double opacity);
    // Template pixels, horizontally and vertically.
    void setBlur(double amount);

    const QString& source() const { return source_; }
    OriginalEyeLiner& eyeLinerOrigin() const { return *origin_; }

  private:
    void place();

    std::shared_ptr<OriginalEyeLiner> origin_;
    EyeData eyeData_;
    DotList eyeDot_;
    bool isMirror_ = false;
    QString source_;
    platform::Subscription loaded_;
};
