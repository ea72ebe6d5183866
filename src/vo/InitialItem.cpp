/*
 * Stores each new picture before dispatching its event, because bound callbacks read the member,
 * not the event.
 */
#include "vo/InitialItem.h"

void InitialItem::setBitmap(platform::BitmapPtr bitmap) {
    bitmap_ = std::move(bitmap);
    platform::Event changed(BITMAP_CHANGED);
    dispatchEvent(changed);
}

void InitialItem::setSnapBmp(platform::BitmapPtr snap) {
    snapBmp_ = std::move(snap);
    platform::Event changed(SNAP_BMP_CHANGED);
    dispatchEvent(changed);
}

platform::Subscription InitialItem::bindBitmap(
    std::function<void(const platform::BitmapPtr&)> onChange) {
    // Runs before the subscription exists, so a replacement made inside this first call is not
    // reported back to the same callback.
    onChange(bitmap_);
    return subscribe(BITMAP_CHANGED, [this, onChange](platform::Event&) { onChange(bitmap_); });
}

platform::Subscription InitialItem::bindSnapBmp(
    std::function<void(const platform::BitmapPtr&)> onChange) {
    onChange(snapBmp_);
    return subscribe(SNAP_BMP_CHANGED, [this, onChange](platform::Event&) { onChange(snapBmp_); });
}
