#include "FeatureFields.h"

namespace assetgen::models {

FeatureFields buildFeatureFields(const FaceLayout& face) {
    const int w = face.width, h = face.height;
    FeatureFields fields;
    // A coarser copy of the outline is exact enough for distances and much quicker.
    Polyline coarse;
    for (std::size_t i = 0; i < face.outline.size(); i += 3) coarse.push_back(face.outline[i]);
    fields.face = PolygonField(coarse, w, h, 48);
    fields.upperLip = PolygonField(face.upperLip, w, h, 24);
    fields.lowerLip = PolygonField(face.lowerLip, w, h, 24);
    fields.mouthOpen = face.mouthOpen;
    if (face.mouthOpen) fields.opening = PolygonField(face.opening, w, h, 16);
    return fields;
}

}  // namespace assetgen::models
