#pragma once

#include <QImage>

#include "platform/ColorTransform.h"
#include "platform/Filter.h"

namespace platform::effects {

// Engine-internal pixel work on premultiplied ARGB32 images, in device pixels.
// `scaleX`/`scaleY` convert the filters' node units to device pixels.

// `passes` passes of a box blur wx × wy pixels wide (fractional widths give
// the edge pixels a partial weight, so the spread grows smoothly with zoom).
// Pixels beyond the image count as transparent.
void boxBlur(QImage& image, double wx, double wy, int passes);

void applyColorTransform(QImage& image, const ColorTransform& ct);

// How far (device pixels) a filter can reach beyond the content it is given.
int filterMargin(const Filter& f, double scaleX, double scaleY);

void applyFilter(QImage& image, const Filter& f, double scaleX, double scaleY);

}  // namespace platform::effects
