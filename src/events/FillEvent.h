#pragma once

#include "platform/Event.h"
#include "vo/FillItem.h"

// A design event from a palette tab: carries the shared make-up record itself,
// so whoever keeps the reference sees later changes too. Always bubbles.
// The five build types, one per layer kind, are listed with their kinds in
// views/LayerKind.h; which layer a build event makes is decided by the
// selected tab, not by its type.
class FillEvent : public platform::Event {
  public:
    static constexpr const char* COLOR_CHANGED = "color_changed";
    static constexpr const char* TRANSPARENCY_CHANGED = "transparency_changed";
    static constexpr const char* EYESHADOW_IMAGE_CLICK = "eyeshadow_image_click";
    static constexpr const char* EYELINER_IMAGE_CLICK = "eyeliner_image_click";
    static constexpr const char* EYELASH_IMAGE_CLICK = "eyelash_image_click";
    static constexpr const char* MOUTH_CLICK = "mouth_click";
    static constexpr const char* HAIR_IMAGE_CLICK = "hair_image_click";

    FillEvent(std::string type, FillItem& record)
        : Event(std::move(type), true), record_(&record) {}

    FillItem& fillItem() const { return *record_; }

  private:
    FillItem* record_;
};
