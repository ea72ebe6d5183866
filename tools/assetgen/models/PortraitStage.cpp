/*
 * Derives the measures the stages share; layout and look are held by reference and must outlive
 * every stage copy.
 */
#include "PortraitStage.h"

namespace assetgen::models {

PortraitStage::PortraitStage(const FaceLayout& face, const ModelLook& look)
    : face_(face),
      look_(look),
      width_(face.width),
      height_(face.height),
      faceWidth_(face.faceWidth),
      scale_(face.faceWidth / 330.0f),
      eyeWidth_(0.5f * (face.eyes[0].width + face.eyes[1].width)) {}

}  // namespace assetgen::models
