#pragma once

#include <QString>
#include <cstdint>
#include <memory>

#include "platform/BitmapData.h"
#include "platform/ImageLoader.h"
#include "platform/Node.h"

// The loading base of the make-up template nodes: a style template (a
// packaged image in which one channel says how much make-up covers each
// pixel) is loaded, handed once to the kind's completion step, which makes
// its coloured bitmaps from it, and then let go.
//
// Every kind draws in template pixels: its local origin is the template's
// top-left corner, one template pixel per unit, y downwards.
class OriginalEyeBasis : public platform::Node {
  public:
    OriginalEyeBasis();
    ~OriginalEyeBasis() override;

    // Remembers the path (a packaged asset path "assets/...") and starts
    // loading it; returns at once. Only the template of the latest src ever
    // ends up drawn: a load still running is dropped by the next src. Until a
    // load completes, the node keeps showing what it drew before; a load that
    // fails leaves it so for good.
    void setSrc(const QString& path);
    const QString& src() const { return src_; }

    // False until the first load has completed; true from then on (a later src
    // does not reset it). Already true while the completion event is sent, so
    // that listeners of that event may recolour.
    bool isLoadCompleted() const { return loadCompleted_; }
    // Whether the template of the latest src is still on its way.
    bool isLoading() const { return loader_ != nullptr; }

  protected:
    // Runs when a load has completed, with the decoded template (its pixels,
    // 32-bit with alpha); each kind makes its coloured bitmaps, draws them and
    // then calls sendLoadComplete with its event type. The template is freed
    // right after, so a kind keeps only what it made from it.
    virtual void loadCompleteHandler(const platform::BitmapData& original) = 0;

    // A plain, non-bubbling event of that type on this node.
    void sendLoadComplete(const char* type);

    // A template-sized bitmap of the colour's red, green and blue whose every
    // pixel takes its alpha from `channel` of the template pixel at the same
    // place; the colour's own alpha byte plays no part.
    static platform::BitmapPtr channelToAlpha(const platform::BitmapData& original, uint32_t argb,
                                              platform::Channel channel);
    // Replaces the node's drawing with the bitmap over the rectangle
    // (0, 0, width, height) of its local (template pixel) space.
    static void drawTemplateRect(platform::Node& node, const platform::BitmapPtr& bitmap);

  private:
    void completeLoad(const platform::ImageLoadEvent& event);
    void failLoad(const platform::ImageLoadEvent& event);

    QString src_;
    bool loadCompleted_ = false;
    // One loader per src: replacing it drops the result of the one before.
    std::unique_ptr<platform::ImageLoader> loader_;
};
