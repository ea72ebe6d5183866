#pragma once

#include <QImage>

// BitmapData::blur3's box passes on premultiplied ARGB32 pixels, in exact
// integer arithmetic: each output channel is the sum of the box's samples
// divided by their count, rounded by one fixed multiply-and-shift.
namespace platform::boxblur {

// How a box treats the pixels beyond the edge: as transparent (a transparent
// bitmap fades out there) or as absent (an opaque one stays opaque).
enum class Edge { Transparent, Absent };

// Three passes of a box `width` pixels wide along the rows (horizontal) or
// the columns (vertical); a width below 2 does nothing. An even box cannot
// be centred, so its extra pixel alternates sides between passes and the
// result does not drift.
void threeHorizontal(QImage& image, int width, Edge edge);
void threeVertical(QImage& image, int width, Edge edge);

}  // namespace platform::boxblur
