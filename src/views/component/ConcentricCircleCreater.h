#pragma once

#include <QRectF>
#include <cstdint>
#include <memory>

#include "platform/Node.h"
#include "platform/Text.h"

// The drawing of one channel circle of the colour picker: an inner disc in
// the channel's colour with the channel number on it and, once tapped, a
// grey ring around it. Three children, bottom to top: disc, ring, number.
// All coordinates and lengths are in this node's local space.
//
// A tap (a click on the drawing or any of its children, the number text
// included, which does not take touches itself) draws the ring and
// dispatches a bubbling SendIdEvent::CONCENTRICCIRCLE_CLICK with id(). On a
// disabled DisplayHost taps are ignored.
class ConcentricCircleCreater : public platform::Node {
  public:
    // The number's font size, in the units of the text's own space; the text
    // node is scaled so that the number fits the disc (see layoutNumber()).
    static constexpr double FONT_SIZE = 40;
    static constexpr uint32_t FIXED_COLOR = 0x666666;

    // Centre (x, y), inner radius r, ring radius R, local space; colour 0xRRGGBB
    // (any alpha byte is ignored).
    ConcentricCircleCreater(double x, double y, double r, double R, uint32_t color);

    int32_t id() const { return id_; }
    // The channel number; the text shows it in decimal.
    void setId_(int32_t id);

    // Both repaint the disc in `color` and the number in its reversed colour.
    void setInnerColor(uint32_t color);
    void setColor(uint32_t color);
    uint32_t color() const { return color_; }

    // Erases the ring.
    void clear();
    bool isRinged() const { return ringed_; }

    const platform::TextNode& numberText() const { return *number_; }

    double centreX() const { return x_; }
    double centreY() const { return y_; }
    double innerRadius() const { return r_; }
    double outerRadius() const { return R_; }

    // An invisible area (local space) that takes taps as the drawing does:
    // the touch target around a circle smaller than a finger. Empty: none.
    void setTouchArea(const QRectF& localArea);

    // (255 − R) · 65536 + (255 − G) · 256 + (255 − B) of 0x??RRGGBB.
    static uint32_t reversedColor(uint32_t color);

  private:
    void drawDisc();
    void drawRing();
    void applyTextFormat();
    void layoutNumber();
    void tapped();

    double x_, y_, r_, R_;
    uint32_t color_;
    int32_t id_ = 0;
    bool ringed_ = false;
    // The text format kept for the drawing's life: the colour joins it once set.
    bool hasTextColor_ = false;
    uint32_t textColor_ = 0;
    std::shared_ptr<platform::Node> disc_;
    std::shared_ptr<platform::Node> ring_;
    std::shared_ptr<platform::TextNode> number_;
};
