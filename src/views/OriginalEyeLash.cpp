/*
 * Builds a one-colour lash bitmap when a template loads and recolours that same bitmap afterwards.
 */
#include "views/OriginalEyeLash.h"

OriginalEyeLash::OriginalEyeLash() = default;

void OriginalEyeLash::setColor(uint32_t argb) {
    // The mask drops alpha: 0xFF102030 and 0x80102030 count as the same colour.
    const bool sameColour = ((color_ ^ argb) & 0x00FFFFFFu) == 0;
    color_ = argb;
    if (!isLoadCompleted() || !colored_ || sameColour) return;
    colored_->recolor(argb);
    invalidate();  // the fill holds the bitmap, not a copy
}

void OriginalEyeLash::loadCompleteHandler(const platform::BitmapData& original) {
    colored_ = channelToAlpha(original, color_, platform::Channel::Alpha);
    drawTemplateRect(*this, colored_);
    sendLoadComplete(LASH_LOAD_COMPLETE);
}
