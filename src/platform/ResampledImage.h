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
// A copy covers what the image shows of the target plus an eighth of the
// target around it, and at least 128 pixels (never beyond the image), so
// that the next steps of a pan still find their pixels; memory stays within
// a little more than one target. It holds the image's pixels already weighted by their edge
// coverage, so drawn at whole pixels through the painter's opacity and
// composition mode it gives what drawing the image itself would (to the
// rounding of edge pixels drawn with opacity).
class ResampledImage {
  public:
    // Draws `image` through the painter's transform (image pixels → target
    // pixels). False, having drawn nothing, when the painter does not paint
    // into a QImage, or when this drawing (image, scale, rotation, sub-pixel
    // offset) has no copy yet and was not among the previous two: then the
    // caller draws directly.
    bool draw(QPainter& painter, const QImage& image, bool smooth);

  private:
    // What one drawing is made of; a copy is valid for one of them.
    struct Drawing {
        qint64 imageKey = 0;   // QImage's cache key changes whenever its pixels are written
        QTransform placement;  // image → target, translation reduced below a pixel
        bool smooth = false, antialias = false;
        bool operator==(const Drawing&) const = default;
    };
    struct Copy {
        QImage pixels;
        QRect area;  // what pixels covers, in the placement's pixels
        Drawing drawing;
        quint64 lastUse = 0;
    };

    // Two copies, so that two drawings taking turns (the screen's, and a
    // capture of the same tree at another scale such as a magnifier's) each
    // keep theirs; a third drawing that repeats replaces the one used least
    // recently.
    Copy copies_[2];
    Drawing previous_[2];  // the latest two different drawings asked for, latest first
    quint64 uses_ = 0;
};

}  // namespace platform
