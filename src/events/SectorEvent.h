#pragma once

#include "platform/Event.h"

// A wheel sector's notice to the other sectors of its wheel that it has been
// tapped, carrying its start angle in degrees (sectors are told apart by it).
// Dispatched on the wheel node and does not bubble, so nothing above the
// wheel hears it.
class SectorEvent : public platform::Event {
  public:
    static constexpr const char* SECTOR_CLICK = "sector_click";

    explicit SectorEvent(std::string type, double start = 0)
        : Event(std::move(type), false), start_(start) {}

    double start() const { return start_; }

  private:
    double start_;
};
