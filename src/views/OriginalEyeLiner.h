#pragma once

#include <QPointF>
#include <cstdint>

#include "platform/BitmapData.h"
#include "platform/Node.h"
#include "views/OriginalEyeBasis.h"
#include "vo/EyeData.h"

// The eye-liner template node: the template's pixels whose red is above 32
// are liner, in one colour (its alpha byte included), blurred. The liner is
// drawn as two child nodes, the upper-lid half and the lower-lid half, cut
// along the straight line through the eye corners of the template's catalogue
// row, so that the eye-liner layer can place each half on its own lid.
// Children and drawing are in template pixels (see OriginalEyeBasis).
class OriginalEyeLiner : public OriginalEyeBasis {
  public:
    static constexpr const char* LINER_LOAD_COMPLETE = "eyeLiner_load_complete";
    // Template red values above this are liner.
    static constexpr int RED_THRESHOLD = 32;

    OriginalEyeLiner();

    // 0xAARRGGBB, alpha included: a load colours the liner pixels with the
    // whole value. After a load the bitmap's red, green and blue are rewritten
    // in place and every pixel keeps its alpha.
    void setColor(uint32_t argb);
    uint32_t color() const { return color_; }
    // Opacity 0..1 of the whole node, at once, loaded or not.
    void setTransparency(double alpha) { setAlpha(alpha); }
    // Box width in template pixels of the three-pass blur. After a load the
    // current bitmap is blurred once more by it, on top of its blur; the next
    // load blurs the fresh liner once by the latest amount.
    void setBlur(double amount);
    double blur() const { return blur_; }

    const platform::NodePtr& upperShape() const { return upperShape_; }
    const platform::NodePtr& lowerShape() const { return lowerShape_; }

    // Where the corner line meets the template's left side (x = 0) and right
    // side (x = width), in template pixels; valid after a load. A line that
    // leaves through the top or bottom first is held at that edge (with a
    // warning).
    QPointF leftCrossing() const { return left_; }
    QPointF rightCrossing() const { return right_; }

    // The coloured, blurred liner that both halves draw; null before the first load.
    const platform::BitmapPtr& coloredBitmap() const { return colored_; }

  protected:
    void loadCompleteHandler(const platform::BitmapData& original) override;

  private:
    void findCrossings(int width, int height);
    void drawHalves(int width, int height);

    EyeData eyeData_;
    uint32_t color_ = 0xFFFF0000u;
    double blur_ = 2;
    platform::NodePtr upperShape_;
    platform::NodePtr lowerShape_;
    platform::BitmapPtr colored_;
    QPointF left_, right_;
};
