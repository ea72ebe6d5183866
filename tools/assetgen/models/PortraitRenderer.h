#pragma once

#include <QImage>

#include "FaceLayout.h"
#include "ModelLook.h"

namespace assetgen::models {

// Renders one model photo (RGB32, layout.width x layout.height) that fits the
// layout's landmarks: a height field built from the landmarks is lit by a key
// and a fill light with soft shadows and diffused skin lighting; eyes, lips,
// teeth, ears, neck, clothes, backdrop and hair are shaded per pixel, and the
// hair strands, brows and lashes are stroked on top.
QImage renderPortrait(const FaceLayout& layout, const ModelLook& look);

}  // namespace assetgen::models
