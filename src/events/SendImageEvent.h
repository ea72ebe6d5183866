#pragma once

#include "platform/BitmapData.h"
#include "platform/Event.h"

// Carries one bitmap up the chain; used for the design canvas's snapshot.
class SendImageEvent : public platform::Event {
  public:
    static constexpr const char* SNAP_BITMAP = "snap_bitmap";

    SendImageEvent(std::string type, platform::BitmapPtr bitmap)
        : Event(std::move(type), true), bitmap_(std::move(bitmap)) {}

    const platform::BitmapPtr& bitmap() const { return bitmap_; }

  private:
    platform::BitmapPtr bitmap_;
};
