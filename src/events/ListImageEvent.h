#pragma once

#include <QString>
#include <optional>

#include "platform/Event.h"

// The thumbnail path of the row or tile chosen in a style list. Bubbles up to
// the tab, which finds the row from the path.
class ListImageEvent : public platform::Event {
  public:
    static constexpr const char* EYELINER_CLICK = "eyeLiner_click";
    static constexpr const char* EYESHADOW_CLICK = "eyeShadow_click";
    static constexpr const char* UPPEREYELASH_CLICK = "upperEyeLash_click";
    static constexpr const char* LOWEREYELASH_CLICK = "lowerEyeLash_click";
    static constexpr const char* HAIR_CLICK = "hair_click";

    explicit ListImageEvent(std::string type, std::optional<QString> source = std::nullopt)
        : Event(std::move(type), true), source_(std::move(source)) {}

    // Absent when the event was made without one.
    const std::optional<QString>& source() const { return source_; }

  private:
    std::optional<QString> source_;
};
