#pragma once

#include <QImage>

#include "PortraitStage.h"

namespace assetgen::models {

// Strokes the brows' hairs along each brow line, and the upper and lower
// lashes along each eye's lids, over the developed photo.
void strokeBrowsAndLashes(const PortraitStage& stage, QImage& photo);

}  // namespace assetgen::models
