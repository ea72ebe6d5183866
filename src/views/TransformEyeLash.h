#pragma once

#include <QString>
#include <cstdint>
#include <memory>
#include <optional>

#include "platform/Node.h"
#include "platform/Subscription.h"
#include "views/OriginalEyeLash.h"
#include "views/bspline/LandmarkLayout.h"
#include "vo/EyeData.h"

// The false lashes of one eye: an upper-lash template on the upper lid and a
// lower-lash template on the lower lid, each placed by the map from its
// anchors to the eye's corners and its lid dot, mirrored for the eye on the
// right of the picture, coloured with one lash colour and blended with
// multiply. Either half may be absent: a half without a chosen style keeps
// no picture and takes no colour.
//
// The layer lies in photo pixels; its own transform stays the identity.
// Set in this order: upperSource, lowerSource, eyeDot, isMirror, color,
// transparency.
class TransformEyeLash : public platform::Node {
  public:
    static constexpr const char* LASH_LOAD_COMPLETE = OriginalEyeLash::LASH_LOAD_COMPLETE;

    // The upper and the lower template node, owned for the layer's life.
    TransformEyeLash(std::shared_ptr<OriginalEyeLash> upper,
                     std::shared_ptr<OriginalEyeLash> lower);

    // None is ignored and changes nothing; a path starts loading that half
    // and hides the layer until one half has been placed.
    void setUpperSource(std::optional<QString> source);
    void setLowerSource(std::optional<QString> source);
    // Four dots: first corner, second corner, upper lid, lower lid; read when
    // a half has loaded.
    void setEyeDot(DotList dots) { eyeDot_ = std::move(dots); }
    void setIsMirror(bool mirror) { isMirror_ = mirror; }
    void setColor(uint32_t argb);
    void setTransparency(double opacity);

    const std::optional<QString>& upperSource() const { return upperSource_; }
    const std::optional<QString>& lowerSource() const { return lowerSource_; }
    OriginalEyeLash& upperEyeLashOrigin() const { return *upper_; }
    OriginalEyeLash& lowerEyeLashOrigin() const { return *lower_; }

  private:
    enum class Half { Upper, Lower };
    void place(Half half);
    void raiseDisplayQualityOnce();

    std::shared_ptr<OriginalEyeLash> upper_;
    std::shared_ptr<OriginalEyeLash> lower_;
    EyeData eyeData_;
    DotList eyeDot_;
    bool isMirror_ = false;
    std::optional<QString> upperSource_;
    std::optional<QString> lowerSource_;
    bool qualityRaised_ = false;
    platform::Subscription upperLoaded_;
    platform::Subscription lowerLoaded_;
};
