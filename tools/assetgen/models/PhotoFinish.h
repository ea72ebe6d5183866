#pragma once

#include <QImage>
#include <cstdint>

#include "FloatImage.h"

// The camera's part in a portrait: from the linear light of the scene to
// the 8-bit picture it writes.
namespace assetgen::models {

// The photo of `colour` (linear RGB) as the camera develops it: a lens's
// gentle vignette, the tone curve's soft shoulder and sRGB levels.
// Premultiplied ARGB32, opaque, the plane's size.
QImage developPhoto(const RgbPlane& colour);

// Adds the sensor's noise to `photo`, the same over skin and backdrop and
// the look's own (`lookSeed`).
void addSensorGrain(QImage& photo, std::uint32_t lookSeed);

}  // namespace assetgen::models
