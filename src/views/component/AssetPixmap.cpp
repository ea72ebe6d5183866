/*
 * Maps a packaged path to a file, decodes it to a QImage and converts that to a QPixmap, returning
 * early when a step fails.
 */
#include "views/component/AssetPixmap.h"

#include <QImageReader>

#include "platform/AssetPaths.h"
#include "platform/Log.h"

QPixmap loadAssetPixmap(const QString& assetPath) {
    const QString file = platform::resolveAssetPath(assetPath);
    if (file.isEmpty()) return {};  // resolveAssetPath has said why
    QImageReader reader(file);
    const QImage image = reader.read();
    if (image.isNull()) {
        qCWarning(platform::lcVanelle)
            << "picture cannot be decoded:" << assetPath << "in" << file << reader.errorString();
        return {};
    }
    // QPixmap needs a running QGuiApplication, so call this only after one exists.
    return QPixmap::fromImage(image);
}

QPixmap loadAssetPixmap(InterfacePicture picture) {
    return loadAssetPixmap(interfacePicturePath(picture));
}
