#include "platform/ImageLoader.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThreadPool>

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

ImageLoader::ImageLoader() : ticket_(std::make_shared<Ticket>()) {
    ticket_->owner = this;
}

ImageLoader::~ImageLoader() = default;

void ImageLoader::load(const QString& assetPath) {
    start(assetPath, resolveAssetPath(assetPath));
}

void ImageLoader::loadFile(const QString& localFilePath) {
    start(localFilePath, localFilePath);
}

void ImageLoader::cancel() {
    ticket_->current = 0;
}

bool ImageLoader::isLoading() const {
    return ticket_->current != 0;
}

void ImageLoader::start(const QString& source, const QString& resolvedPath) {
    source_ = source;
    const uint64_t request = ++ticket_->issued;
    ticket_->current = request;
    std::weak_ptr<Ticket> weak = ticket_;
    const int64_t budget = pixelBudget_;

    auto deliver = [weak, request, source](DecodedImage decoded) {
        QCoreApplication* app = QCoreApplication::instance();
        if (!app) return;  // shutting down: nobody to tell
        QMetaObject::invokeMethod(
            app,
            [weak, request, source, decoded = std::move(decoded)]() mutable {
                const std::shared_ptr<Ticket> ticket = weak.lock();
                if (!ticket || ticket->current != request) return;  // gone or superseded
                ticket->current = 0;
                ticket->owner->finish(source, std::move(decoded));
            },
            Qt::QueuedConnection);
    };

    if (resolvedPath.isEmpty()) {
        deliver({{}, DecodeError::Unreadable});
        return;
    }
    QThreadPool::globalInstance()->start(
        [deliver, resolvedPath, budget]() { deliver(decodeImageFile(resolvedPath, budget)); });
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
