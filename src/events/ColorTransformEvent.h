#pragma once

#include "platform/Event.h"

// The hair colour panel's slider value for one channel: a multiplier where 1
// leaves the channel unchanged. Always bubbles.
class ColorTransformEvent : public platform::Event {
  public:
    static constexpr const char* RED_MULTIPLIER = "red_multiplier";
    static constexpr const char* GREEN_MULTIPLIER = "green_multiplier";
    static constexpr const char* BLUE_MULTIPLIER = "blue_multiplier";

    ColorTransformEvent(std::string type, double value)
        : Event(std::move(type), true), value_(value) {}

    double value() const { return value_; }

  private:
    double value_;
};
