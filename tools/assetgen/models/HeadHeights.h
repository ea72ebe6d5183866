#pragma once

#include "FeatureFields.h"
#include "FloatImage.h"
#include "PortraitStage.h"

namespace assetgen::models {

// The height fields of the head and the body, in photo pixels towards the
// camera, one value per photo pixel.
struct HeadHeights {
    Plane head;          // the head's round with the features' relief
    Plane base;          // the head's round alone
    Plane form;          // the round blurred: the broad turn that the light follows
    Plane headCoverage;  // 1 inside the head's silhouette, 0 outside
    Plane neck;          // the neck and shoulders with their muscles and bones
    Plane neckCoverage;  // 1 inside the neck and shoulders' silhouette
    Plane combined;      // what the camera sees: the head in front of the neck
    Plane pores;         // the skin's fine relief
};

HeadHeights buildHeadHeights(const PortraitStage& stage, const FeatureFields& fields);

// How far the head's round takes its smoothed form at a photo row: none
// above the nose tip, fully from the mouth down.
float chinSmoothing(const FaceLayout& face, float y);

}  // namespace assetgen::models
