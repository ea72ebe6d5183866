#pragma once

#include <cstdint>

#include "platform/Event.h"

// A product colour tapped on a colour wheel, 0xAARRGGBB with its alpha byte
// as the catalogue holds it. Bubbles up to the tab that holds the wheel.
class ColorEvent : public platform::Event {
  public:
    static constexpr const char* COLOR_CLICK = "color_click";

    ColorEvent(std::string type, uint32_t color) : Event(std::move(type), true), color_(color) {}

    uint32_t color() const { return color_; }

  private:
    uint32_t color_;
};
