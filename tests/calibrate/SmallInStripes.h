#pragma once
// A portrait pasted small into a wide frame of warm stripes (wood, a flag),
// reduced as the wizard reduces a photo: a face some 40 pixels between the
// outer eye corners, beside a background that a skin search takes in.
#include <QPainter>

#include "calibrate/ModelPhotos.h"

namespace calibration {

struct SmallInStripes {
    static constexpr int kFrameWidth = 1400, kFrameHeight = 1000;
    static constexpr double kShare = 0.45;  // of the frame's height

    QImage photo;  // reduced to kPhotoLongerSide
    QPointF at;    // the portrait's top left in the frame
    double by = 1, reduction = 1;

    // Space: portrait pixels in, the reduced photo's pixels out.
    QPointF place(QPointF portrait) const { return (at + portrait * by) * reduction; }
};

inline SmallInStripes smallInStripes(const QImage& portrait) {
    SmallInStripes s;
    QImage frame(s.kFrameWidth, s.kFrameHeight, QImage::Format_ARGB32_Premultiplied);
    QPainter p(&frame);
    const QColor stripes[] = {QColor(170, 60, 40), QColor(200, 120, 70), QColor(140, 80, 50)};
    for (int x = 0, i = 0; x < s.kFrameWidth; x += 45, ++i)
        p.fillRect(x, 0, 45, s.kFrameHeight, stripes[i % 3]);
    s.by = s.kShare * s.kFrameHeight / portrait.height();
    s.at = QPointF(s.kFrameWidth * 0.6, s.kFrameHeight * 0.3);
    p.drawImage(QRectF(s.at, QSizeF(portrait.width() * s.by, portrait.height() * s.by)), portrait);
    p.end();
    s.photo = reducedPhoto(frame);
    s.reduction = double(s.photo.width()) / s.kFrameWidth;
    return s;
}

}  // namespace calibration
