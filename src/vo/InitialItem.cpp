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

InitialItem::ListenerId InitialItem::bindBitmap(
    std::function<void(const platform::BitmapPtr&)> onChange) {
    onChange(bitmap_);
    return addEventListener(BITMAP_CHANGED,
                            [this, onChange](platform::Event&) { onChange(bitmap_); });
}

InitialItem::ListenerId InitialItem::bindSnapBmp(
    std::function<void(const platform::BitmapPtr&)> onChange) {
    onChange(snapBmp_);
    return addEventListener(SNAP_BMP_CHANGED,
                            [this, onChange](platform::Event&) { onChange(snapBmp_); });
}
