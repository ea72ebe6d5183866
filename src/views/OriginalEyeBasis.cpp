#include "views/OriginalEyeBasis.h"

#include "platform/Event.h"
#include "platform/Log.h"

using platform::BitmapData;
using platform::BitmapPtr;
using platform::ImageLoader;
using platform::ImageLoadEvent;

OriginalEyeBasis::OriginalEyeBasis() = default;

OriginalEyeBasis::~OriginalEyeBasis() = default;

void OriginalEyeBasis::setSrc(const QString& path) {
    src_ = path;
    // The loader listens only for the node that owns it, so plain listeners
    // suffice: they go with the loader.
    loader_ = std::make_unique<ImageLoader>();
    loader_->listen<ImageLoadEvent>(ImageLoader::COMPLETE,
                                    [this](ImageLoadEvent& e) { completeLoad(e); });
    loader_->listen<ImageLoadEvent>(ImageLoader::IO_ERROR,
                                    [this](ImageLoadEvent& e) { failLoad(e); });
    loader_->load(path);
}

void OriginalEyeBasis::completeLoad(const ImageLoadEvent& event) {
    // Taken out of the node first: the loader and the loaded pixels are gone
    // when this step ends, and nothing of the node is touched after the
    // completion event, whose listeners may destroy the node.
    const std::unique_ptr<ImageLoader> finished = std::move(loader_);
    const BitmapPtr& loaded = event.bitmap();
    if (!loaded || loaded->isEmpty()) {
        qCWarning(platform::lcVanelle) << "eye template loaded without pixels:" << event.source();
        return;
    }
    BitmapData original(loaded->width(), loaded->height(), true, 0x00000000);
    original.draw(*loaded);
    loadCompleted_ = true;
    loadCompleteHandler(original);
}

void OriginalEyeBasis::failLoad(const ImageLoadEvent& event) {
    const std::unique_ptr<ImageLoader> failed = std::move(loader_);
    qCWarning(platform::lcVanelle)
        << "eye template not loaded, the node keeps its drawing:" << event.source();
}

void OriginalEyeBasis::sendLoadComplete(const char* type) {
    platform::Event event(type, false);
    dispatchEvent(event);
}

BitmapPtr OriginalEyeBasis::channelToAlpha(const BitmapData& original, uint32_t argb,
                                           platform::Channel channel) {
    auto colored = std::make_shared<BitmapData>();
    colored->colorByChannel(original, channel, argb);
    return colored;
}

void OriginalEyeBasis::drawTemplateRect(platform::Node& node, const BitmapPtr& bitmap) {
    auto& g = node.graphics();
    g.clear();
    g.beginBitmapFill(bitmap, platform::Matrix{}, false, true);
    g.drawRect(0, 0, bitmap->width(), bitmap->height());
    g.endFill();
}
