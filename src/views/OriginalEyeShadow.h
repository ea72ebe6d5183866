#pragma once

#include <array>
#include <cstdint>

#include "platform/BitmapData.h"
#include "platform/Node.h"
#include "views/OriginalEyeBasis.h"

// The eye-shadow template node: the template's red, green and blue channels
// are the coverage of three regions, each drawn by a child node of its own
// (red lowest, blue on top) in its own colour and opacity. Children and
// drawing are in template pixels (see OriginalEyeBasis).
class OriginalEyeShadow : public OriginalEyeBasis {
  public:
    static constexpr const char* SHADOW_LOAD_COMPLETE = "eyeShadow_load_complete";

    OriginalEyeShadow();

    // 0xAARRGGBB; only the red, green and blue bytes colour the region. After
    // a load the region's bitmap is recoloured in place, its alpha untouched.
    void setColorRed(uint32_t argb) { setRegionColor(platform::Channel::Red, argb); }
    void setColorGreen(uint32_t argb) { setRegionColor(platform::Channel::Green, argb); }
    void setColorBlue(uint32_t argb) { setRegionColor(platform::Channel::Blue, argb); }
    uint32_t colorRed() const { return regions_[0].color; }
    uint32_t colorGreen() const { return regions_[1].color; }
    uint32_t colorBlue() const { return regions_[2].color; }

    // Opacity 0..1 of one region's child node, at once, loaded or not.
    void setTransparencyRed(double a) { setRegionTransparency(platform::Channel::Red, a); }
    void setTransparencyGreen(double a) { setRegionTransparency(platform::Channel::Green, a); }
    void setTransparencyBlue(double a) { setRegionTransparency(platform::Channel::Blue, a); }

    const platform::NodePtr& redShape() const { return regions_[0].shape; }
    const platform::NodePtr& greenShape() const { return regions_[1].shape; }
    const platform::NodePtr& blueShape() const { return regions_[2].shape; }

    // The coloured bitmap of one region (Channel::Red, Green or Blue); null
    // before the first load and for Channel::Alpha.
    const platform::BitmapPtr& coloredBitmap(platform::Channel region) const;

  protected:
    void loadCompleteHandler(const platform::BitmapData& original) override;

  private:
    struct Region {
        platform::Channel channel;
        uint32_t color;
        platform::NodePtr shape;
        platform::BitmapPtr bitmap;
    };
    // The region coded in that channel, or nullptr (with a warning) for alpha.
    Region* region(platform::Channel channel);
    void setRegionColor(platform::Channel channel, uint32_t argb);
    void setRegionTransparency(platform::Channel channel, double alpha);

    std::array<Region, 3> regions_;
};
