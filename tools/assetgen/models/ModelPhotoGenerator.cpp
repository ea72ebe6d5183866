// Writes the four built-in model photos and their thumbnails into
// <assets>/model/, each drawn to fit its stored landmarks.
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QTextStream>
#include <vector>

#include "FaceLayout.h"
#include "ModelLook.h"
#include "Parallel.h"
#include "PortraitRenderer.h"
#include "Registry.h"
#include "vo/ModelData.h"

namespace assetgen::models {

// Photo size in pixels: every stored landmark lies at least 75 pixels inside it.
constexpr int PHOTO_WIDTH = 640;
constexpr int PHOTO_HEIGHT = 853;
constexpr int THUMB_WIDTH = 160;
constexpr int JPEG_QUALITY = 92;

namespace {

// "assets/model/m1.jpg" -> "<outDir>/model/m1.jpg"
QString outputPath(const QString& outDir, const QString& assetPath) {
    QString rel = assetPath;
    if (rel.startsWith("assets/")) rel = rel.mid(7);
    return outDir + "/" + rel;
}

void writeModelPhotos(const QString& outDir) {
    const ModelData data;
    QDir().mkpath(outDir + "/model");
    std::vector<QImage> photos(static_cast<std::size_t>(data.count()));
    parallelFor(data.count(), [&photos](int row) {
        const FaceLayout layout = makeFaceLayout(row, PHOTO_WIDTH, PHOTO_HEIGHT);
        photos[static_cast<std::size_t>(row)] = renderPortrait(layout, modelLook(row));
    });
    for (int row = 0; row < data.count(); ++row) {
        const ModelImagePath& paths = data.imagePath(row);
        const QImage& photo = photos[static_cast<std::size_t>(row)];
        const QString source = outputPath(outDir, paths.source);
        const QString thumb = outputPath(outDir, paths.thumb);
        if (!photo.save(source, "JPG", JPEG_QUALITY) ||
            !photo.scaledToWidth(THUMB_WIDTH, Qt::SmoothTransformation)
                 .save(thumb, "JPG", JPEG_QUALITY)) {
            QTextStream(stderr) << "assetgen: cannot write " << source << "\n";
        }
    }
}

}  // namespace

}  // namespace assetgen::models

ASSETGEN_REGISTER(models, assetgen::models::writeModelPhotos);
