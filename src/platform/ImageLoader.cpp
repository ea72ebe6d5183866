#include "platform/ImageLoader.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThreadPool>
#include <atomic>
#include <functional>
#include <mutex>
#include <optional>

#include "platform/AssetPaths.h"
#include "platform/Log.h"

namespace platform {

namespace {
const char* describe(DecodeError error) {
    switch (error) {
        case DecodeError::None:
            return "no error";
        case DecodeError::Unreadable:
            return "unreadable";
        case DecodeError::Unsupported:
            return "not an image this build can read";
        case DecodeError::TooLarge:
            return "too large";
        case DecodeError::Truncated:
            return "truncated";
        case DecodeError::Corrupt:
            return "corrupt";
    }
    return "unknown error";
}
}  // namespace

// The loader's side of its requests. Read and written on the user-interface
// thread only; workers never dereference it, they only try to lock a weak
// reference to it once their result is back on that thread.
struct ImageLoader::Ticket {
    ImageLoader* owner = nullptr;
    uint64_t current = 0;  // the request whose result is still wanted; 0: none
    uint64_t issued = 0;
};

// What the loader hands its worker: the latest request not yet taken, and
// whether a worker is running. Shared between the user-interface thread and
// the worker, under the mutex.
struct ImageLoader::Request {
    uint64_t id = 0;
    QString source, path;
    int64_t budget = 0;
};

struct ImageLoader::Queue {
    std::mutex mutex;
    std::optional<Request> waiting;
    bool working = false;
    // The request whose result is still wanted, for the worker to drop a
    // decode that was superseded while it ran; 0: none.
    std::atomic<uint64_t> wanted{0};
};

namespace {

// Decoding runs on a pool thread, where an exception would end the process.
DecodedImage decodeCatchingEverything(const QString& path, int64_t budget) {
    try {
        return decodeImageFile(path, budget);
    } catch (const std::bad_alloc&) {
        qCWarning(lcVanelle) << "out of memory decoding" << path;
        return {{}, DecodeError::TooLarge};
    } catch (...) {
        qCWarning(lcVanelle) << "decoding failed with an exception:" << path;
        return {{}, DecodeError::Corrupt};
    }
}

}  // namespace

// Takes the queue's requests one by one until none is left; only the last
// one given is ever waiting, so those superseded in between are never decoded.
void ImageLoader::work(const std::shared_ptr<Queue>& queue, const Deliver& deliver) {
    for (;;) {
        Request request;
        {
            std::lock_guard<std::mutex> lock(queue->mutex);
            if (!queue->waiting) {
                queue->working = false;
                return;
            }
            request = std::move(*queue->waiting);
            queue->waiting.reset();
        }
        DecodedImage decoded = decodeCatchingEverything(request.path, request.budget);
        if (queue->wanted.load() != request.id) continue;  // superseded while it ran
        try {
            deliver(request, std::move(decoded));
        } catch (...) {  // out of memory for the message: the load ends unreported
            qCWarning(lcVanelle) << "a loaded image could not be handed on:" << request.source;
        }
    }
}

ImageLoader::ImageLoader()
    : ticket_(std::make_shared<Ticket>()), queue_(std::make_shared<Queue>()) {
    ticket_->owner = this;
}

ImageLoader::~ImageLoader() {
    cancel();
}

void ImageLoader::load(const QString& assetPath) {
    start(assetPath, resolveAssetPath(assetPath));
}

void ImageLoader::loadFile(const QString& localFilePath) {
    start(localFilePath, localFilePath);
}

void ImageLoader::cancel() {
    ticket_->current = 0;
    queue_->wanted.store(0);
    std::lock_guard<std::mutex> lock(queue_->mutex);
    queue_->waiting.reset();
}

bool ImageLoader::isLoading() const {
    return ticket_->current != 0;
}

void ImageLoader::start(const QString& source, const QString& resolvedPath) {
    source_ = source;
    const uint64_t id = ++ticket_->issued;
    ticket_->current = id;
    queue_->wanted.store(id);
    std::weak_ptr<Ticket> weak = ticket_;

    auto deliver = [weak](const Request& request, DecodedImage decoded) {
        QCoreApplication* app = QCoreApplication::instance();
        if (!app) return;  // shutting down: nobody to tell
        QMetaObject::invokeMethod(
            app,
            [weak, id = request.id, source = request.source,
             decoded = std::move(decoded)]() mutable {
                const std::shared_ptr<Ticket> ticket = weak.lock();
                if (!ticket || ticket->current != id) return;  // gone or superseded
                ticket->current = 0;
                ticket->owner->finish(source, std::move(decoded));
            },
            Qt::QueuedConnection);
    };

    Request request{id, source, resolvedPath, pixelBudget_};
    if (resolvedPath.isEmpty()) {
        {
            std::lock_guard<std::mutex> lock(queue_->mutex);
            queue_->waiting.reset();  // superseded as any other
        }
        deliver(request, {{}, DecodeError::Unreadable});
        return;
    }
    {
        std::lock_guard<std::mutex> lock(queue_->mutex);
        queue_->waiting = std::move(request);
        if (queue_->working) return;  // the running worker takes it next
        queue_->working = true;
    }
    QThreadPool::globalInstance()->start([queue = queue_, deliver]() { work(queue, deliver); });
}

void ImageLoader::finish(const QString& source, DecodedImage decoded) {
    if (decoded) {
        bitmap_ = std::make_shared<BitmapData>(std::move(decoded.image), decoded.hasAlpha);
        ImageLoadEvent event(COMPLETE, source, bitmap_, DecodeError::None);
        dispatchEvent(event);  // a listener may destroy this loader: touch nothing after
    } else {
        qCWarning(lcVanelle) << "image cannot be loaded:" << source << describe(decoded.error);
        ImageLoadEvent event(IO_ERROR, source, nullptr, decoded.error);
        dispatchEvent(event);
    }
}

}  // namespace platform
