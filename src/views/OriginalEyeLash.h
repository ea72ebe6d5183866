#pragma once

#include <cstdint>

#include "platform/BitmapData.h"
#include "views/OriginalEyeBasis.h"

// The lash template node: the template's alpha channel is the lash coverage,
// drawn by the node itself in one colour, in template pixels (see
// OriginalEyeBasis).
class OriginalEyeLash : public OriginalEyeBasis {
  public:
    static constexpr const char* LASH_LOAD_COMPLETE = "eyeLash_load_complete";

    OriginalEyeLash();

    // 0xAARRGGBB; only the red, green and blue bytes colour the lashes. After
    // a load the bitmap is recoloured in place, its alpha untouched.
    void setColor(uint32_t argb);
    uint32_t color() const { return color_; }
    // Opacity 0..1 of the whole node, at once, loaded or not.
    void setTransparency(double alpha) { setAlpha(alpha); }

    // Null before the first load.
    const platform::BitmapPtr& coloredBitmap() const { return colored_; }

  protected:
    void loadCompleteHandler(const platform::BitmapData& original) override;

  private:
    uint32_t color_ = 0xFFFF0000u;
    platform::BitmapPtr colored_;
};
