#pragma once

#include "Curves.h"
#include "FaceLayout.h"

namespace assetgen::models {

// Signed distances (photo pixels, negative inside) to the face's outline,
// the two lips and, for an open mouth, the opening between them.
struct FeatureFields {
    PolygonField face, upperLip, lowerLip, opening;
    bool mouthOpen = false;

    // The opening's distance; for a closed mouth as far off as the field reaches.
    float openingAt(int x, int y) const { return mouthOpen ? opening.at(x, y) : 16.0f; }
};

FeatureFields buildFeatureFields(const FaceLayout& face);

}  // namespace assetgen::models
