/*
 * Dims the key light across the face and converts linear light to 8-bit photo colour.
 */
#include "StudioLight.h"

#include <algorithm>

namespace assetgen::models {

float keyFalloff(const FaceLayout& face, V2 p) {
    const V2 away = V2{-KEY.x, -KEY.y}.normalized();
    // Distance from face[0] away from the key, in face lengths; the clamp keeps the factor between
    // 1.064 and 0.776.
    const float d = (p - face.face[0]).dot(away) / face.faceLength;
    return 1 - 0.16f * std::clamp(d, -0.4f, 1.4f);
}

int toPhotoLevel(float linear) {
    return std::clamp(static_cast<int>(std::lround(linearToSrgb(toneMap(linear)) * 255)), 0, 255);
}

QColor toPhotoColour(Rgb c, float alpha) {
    return QColor(toPhotoLevel(c.r), toPhotoLevel(c.g), toPhotoLevel(c.b),
                  std::clamp(static_cast<int>(alpha * 255), 0, 255));
}

}  // namespace assetgen::models
