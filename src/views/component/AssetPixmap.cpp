#include "views/component/AssetPixmap.h"

#include <QImageReader>

#include "platform/AssetPaths.h"

QPixmap loadAssetPixmap(const QString& assetPath) {
    const QString file = platform::resolveAssetPath(assetPath);
    if (file.isEmpty()) return {};
    QImageReader reader(file);
    const QImage image = reader.read();
    return image.isNull() ? QPixmap() : QPixmap::fromImage(image);
}
