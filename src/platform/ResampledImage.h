#pragma once

#include <QImage>
#include <QRect>
#include <QTransform>

class QPainter;

namespace platform {

// Engine-internal: an image drawn scaled or turned, resampled into a copy at
// the target's resolution (from the second frame drawing it so) that later
// frames draw instead, while the image's pixels, the scale, the rotation and
// the fraction of a pixel in the position stay the same. A pan by whole
// pixels, or a redraw of part of the picture, then costs a copy instead of
// a resampling.
//
// The copy covers what the image shows of the target plus an eighth of the
// target around it (never beyond the image), so that the next steps of a
// pan still find their pixels; memory stays within a little more than one
// target. It holds the image's pixels already weighted by their edge
// coverage, so drawn at whole pixels through the painter's opacity and
// composition mode it gives what drawing the image itself would (to the
// rounding of edge pixels drawn with opacity).
class ResampledImage {
  public:
    // Draws `image` through the painter's transform (image pixels → target
    // pixels). False, having drawn nothing, when the painter does not paint
    // into a QImage, or when this drawing (image, scale, rotation, sub-pixel
    // offset) was not also the previous one: then the caller draws directly.
    bool draw(QPainter& painter, const QImage& image, bool smooth);

  private:
    QImage pixels_;
    QRect area_;            // what pixels_ covers, in the placement's pixels
    QTransform placement_;  // image → target, translation reduced below a pixel
    qint64 imageKey_ = 0;   // QImage's cache key changes whenever its pixels are written
    bool smooth_ = false, antialias_ = false;
};

}  // namespace platform
