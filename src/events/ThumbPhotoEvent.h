#pragma once

#include <QString>

#include "platform/BitmapData.h"
#include "platform/Event.h"

// A click on a model tile: the tile's photo path and its loaded photo. Bubbles.
class ThumbPhotoEvent : public platform::Event {
  public:
    static constexpr const char* THUMB_CLICK = "thumb_click";

    explicit ThumbPhotoEvent(std::string type, QString source = {},
                             platform::BitmapPtr bitmap = nullptr)
        : Event(std::move(type), true), source_(std::move(source)), bitmap_(std::move(bitmap)) {}

    const QString& source() const { return source_; }
    const platform::BitmapPtr& bitmap() const { return bitmap_; }

  private:
    QString source_;
    platform::BitmapPtr bitmap_;
};
