#pragma once

#include <QString>
#include <functional>
#include <memory>
#include <string>

#include "platform/BitmapData.h"
#include "platform/EventDispatcher.h"
#include "platform/ImageDecoder.h"

namespace platform {

// Sent by an ImageLoader on the user-interface thread when a load has ended.
class ImageLoadEvent : public Event {
  public:
    ImageLoadEvent(std::string type, QString source, BitmapPtr bitmap, DecodeError error)
        : Event(std::move(type)),
          source_(std::move(source)),
          bitmap_(std::move(bitmap)),
          error_(error) {}
    // The path given to load() or loadFile().
    const QString& source() const { return source_; }
    // The decoded image (upright, Format_ARGB32_Premultiplied); null on failure.
    const BitmapPtr& bitmap() const { return bitmap_; }
    DecodeError error() const { return error_; }

  private:
    QString source_;
    BitmapPtr bitmap_;
    DecodeError error_;
};

// Loads one image at a time, decoding it on Qt's global thread pool, and
// reports the end of each load as an event dispatched on the loader, on the
// user-interface thread: ImageLoader::COMPLETE ("complete") with the bitmap, or
// ImageLoader::IO_ERROR ("io_error"). Listeners attach with subscribe (or
// subscribe<ImageLoadEvent>) and stop listening by dropping the subscription;
// the events do not bubble.
//
// The report always comes later, from the event loop, never from inside
// load(): a listener attached right after load() hears it.
//
// The latest request wins: a load() or loadFile() while an earlier one is
// still decoding supersedes it, and the earlier result is dropped unseen, so
// only the latest source can ever be reported. A loader decodes one file at a
// time, and a request superseded before its decode begins is never decoded:
// a burst of loads costs at most two decodes, the one under way and the
// last. Destroying the loader drops any result still on its way (a decode
// under way finishes in the background and its pixels are freed).
class ImageLoader : public EventDispatcher {
  public:
    static constexpr const char* COMPLETE = "complete";
    static constexpr const char* IO_ERROR = "io_error";

    ImageLoader();
    ~ImageLoader() override;

    // A packaged asset, "assets/…" (see AssetPaths.h). A path that is refused
    // or found nowhere fails with DecodeError::Unreadable.
    void load(const QString& assetPath);
    void load(const std::string& assetPath) { load(QString::fromStdString(assetPath)); }
    // A file of the user's, e.g. from the photo library: untrusted input.
    void loadFile(const QString& localFilePath);

    // Drops the pending request, if any: nothing is reported for it.
    void cancel();
    bool isLoading() const;
    // The source of the latest request.
    const QString& source() const { return source_; }
    // The bitmap of the latest completed load; null before one.
    const BitmapPtr& bitmap() const { return bitmap_; }

    // Images with more pixels fail with DecodeError::TooLarge.
    void setPixelBudget(int64_t pixels) { pixelBudget_ = pixels; }
    int64_t pixelBudget() const { return pixelBudget_; }

  private:
    struct Ticket;
    struct Queue;
    struct Request;
    using Deliver = std::function<void(const Request&, DecodedImage)>;
    static void work(const std::shared_ptr<Queue>& queue, const Deliver& deliver);
    void start(const QString& source, const QString& resolvedPath);
    void finish(const QString& source, DecodedImage decoded);

    QString source_;
    BitmapPtr bitmap_;
    int64_t pixelBudget_ = kDefaultPixelBudget;
    // Owned by the loader; workers hold only a weak reference, through which
    // their result finds its way back, or not, if the loader has gone.
    std::shared_ptr<Ticket> ticket_;
    // The request waiting for the loader's worker, shared with it.
    std::shared_ptr<Queue> queue_;
};

}  // namespace platform
