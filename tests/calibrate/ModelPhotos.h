#pragma once
// The four model photos as the wizard holds an own photo (500 pixels on the
// longer side, ARGB32 premultiplied) with their catalogue landmarks in the
// same photo pixels.
#include <QImage>
#include <QList>
#include <QPointF>
#include <QString>
#include <vector>

#include "catalogues/AssetFolder.h"
#include "vo/ModelData.h"

namespace calibration {

inline constexpr int kPhotoLongerSide = 500;

struct ModelPhoto {
    QString name;
    QImage photo;
    std::vector<QPointF> face, eyes, mouth;  // photo pixels
};

inline std::vector<QPointF> scaled(const QList<QPointF>& points, double by) {
    std::vector<QPointF> out;
    for (const QPointF& p : points) out.push_back(p * by);
    return out;
}

// `full` reduced as the wizard reduces an own photo.
inline QImage reducedPhoto(const QImage& full) {
    const double by = double(kPhotoLongerSide) / std::max(full.width(), full.height());
    return full
        .scaled(qRound(full.width() * by), qRound(full.height() * by), Qt::IgnoreAspectRatio,
                Qt::SmoothTransformation)
        .convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

// A full-size photo of model `row`'s face (its catalogue landmarks) reduced
// as the wizard reduces a photo, with the landmarks scaled alike.
inline ModelPhoto reducedModelPhoto(const QImage& full, int row, const QString& name) {
    const ModelData data;
    ModelPhoto m;
    m.name = name;
    if (full.isNull()) return m;
    m.photo = reducedPhoto(full);
    const double sx = double(m.photo.width()) / full.width();
    m.face = scaled(data.facePoints(row), sx);
    m.eyes = scaled(data.eyePoints(row), sx);
    m.mouth = scaled(data.mouthPoints(row), sx);
    return m;
}

inline ModelPhoto modelPhoto(int row) {
    const ModelData data;
    return reducedModelPhoto(loadAsset(data.imagePath(row).source), row, data.imagePath(row).name);
}

}  // namespace calibration
