#pragma once

#include <cstdint>

#include "platform/Event.h"

// A number from a palette control: a channel circle's channel (1 red, 2 green,
// 3 blue) or a tile's place in its list. Bubbles.
class SendIdEvent : public platform::Event {
  public:
    // The type text is spelt as it has always been stored: it is data.
    static constexpr const char* CONCENTRICCIRCLE_CLICK = "concentircCircle_click";
    static constexpr const char* IMAGECELL_CLICK = "imageCell_click";

    SendIdEvent(std::string type, int32_t id) : Event(std::move(type), true), id_(id) {}

    int32_t id() const { return id_; }

  private:
    int32_t id_;
};
