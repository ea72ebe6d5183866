#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/BitmapData.h"
#include "platform/EventDispatcher.h"
#include "platform/Subscription.h"
#include "views/bspline/LandmarkLayout.h"

// The photo record that travels along one road of screens. It is shared by
// reference (std::shared_ptr) and filled in place; its dots are shared objects,
// so a dot dragged on one screen has moved for every screen holding the record.
// Replacing `bitmap` or `snapBmp` dispatches BITMAP_CHANGED / SNAP_BMP_CHANGED
// on the record so that screens showing those pictures can follow.
class InitialItem : public platform::EventDispatcher {
  public:
    static constexpr const char* BITMAP_CHANGED = "bitmap_changed";
    static constexpr const char* SNAP_BMP_CHANGED = "snap_bmp_changed";

    // The photo; its pixel grid (origin top-left, y down) is the landmarks' space.
    const platform::BitmapPtr& bitmap() const { return bitmap_; }
    void setBitmap(platform::BitmapPtr bitmap);

    // The made-up snapshot: same pixel size as bitmap, lying exactly over it.
    const platform::BitmapPtr& snapBmp() const { return snapBmp_; }
    void setSnapBmp(platform::BitmapPtr snap);

    DotList faceDot;   // 8 face landmarks, photo pixels
    DotList eyeDot;    // 14 eye and brow landmarks
    DotList mouthDot;  // 7 outer lip dots, or 14 with the inner contour

    // Calls `onChange` now with the current photo and again on every
    // replacement, for as long as the returned subscription is kept (the
    // record usually outlives the screen that binds to it).
    [[nodiscard]] platform::Subscription bindBitmap(
        std::function<void(const platform::BitmapPtr&)> onChange);
    [[nodiscard]] platform::Subscription bindSnapBmp(
        std::function<void(const platform::BitmapPtr&)> onChange);

  private:
    platform::BitmapPtr bitmap_;
    platform::BitmapPtr snapBmp_;
};

using InitialItemPtr = std::shared_ptr<InitialItem>;
