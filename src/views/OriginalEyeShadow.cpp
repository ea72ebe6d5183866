/*
 * Splits one template into three tinted regions, each with its own child node and bitmap. The
 * nodes exist from construction but the bitmaps only from the first load, so opacity applies at
 * once, while a colour set earlier waits in its region for loadCompleteHandler. Later colour
 * changes rewrite the bitmap in place.
 */
#include "views/OriginalEyeShadow.h"

#include "platform/Log.h"

using platform::BitmapData;
using platform::BitmapPtr;
using platform::Channel;
using platform::Node;

OriginalEyeShadow::OriginalEyeShadow()
    : regions_{{{Channel::Red, 0xFFFF0000u, std::make_shared<Node>(), nullptr},
                {Channel::Green, 0xFF00FF00u, std::make_shared<Node>(), nullptr},
                {Channel::Blue, 0xFF0000FFu, std::make_shared<Node>(), nullptr}}} {
    // Array order sets the stacking, and the header's getters index red as 0, green as 1 and blue
    // as 2, so reordering affects both.
    for (const Region& r : regions_) addChild(r.shape);
}

OriginalEyeShadow::Region* OriginalEyeShadow::region(Channel channel) {
    for (Region& r : regions_)
        if (r.channel == channel) return &r;
    qCWarning(platform::lcVanelle) << "eye shadow: the alpha channel codes no region";
    return nullptr;
}

const BitmapPtr& OriginalEyeShadow::coloredBitmap(Channel channel) const {
    // Static because the function returns a reference, which must outlive the call.
    static const BitmapPtr none;
    for (const Region& r : regions_)
        if (r.channel == channel) return r.bitmap;
    qCWarning(platform::lcVanelle) << "eye shadow: the alpha channel codes no region";
    return none;
}

void OriginalEyeShadow::setRegionColor(Channel channel, uint32_t argb) {
    Region* r = region(channel);
    if (!r) return;
    const bool sameColour = ((r->color ^ argb) & 0x00FFFFFFu) == 0;
    r->color = argb;
    // A tab resends all three colours when one changes: leave the others be.
    if (!isLoadCompleted() || !r->bitmap || sameColour) return;
    r->bitmap->recolor(argb);
    r->shape->invalidate();  // the fill holds the bitmap, not a copy
}

void OriginalEyeShadow::setRegionTransparency(Channel channel, double alpha) {
    if (Region* r = region(channel)) r->shape->setAlpha(alpha);
}

void OriginalEyeShadow::loadCompleteHandler(const BitmapData& original) {
    for (Region& r : regions_) {
        r.bitmap = channelToAlpha(original, r.color, r.channel);
        drawTemplateRect(*r.shape, r.bitmap);
    }
    // Sent last, since a listener may destroy this node.
    sendLoadComplete(SHADOW_LOAD_COMPLETE);
}
