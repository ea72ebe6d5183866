#include "BodyShape.h"

#include <algorithm>
#include <cmath>

#include "StudioLight.h"

namespace assetgen::models {

BodyShape::BodyShape(const PortraitStage& stage) : PortraitStage(stage) {}

float BodyShape::neckHalfWidthAt(float y) const {
    return face_.neckHalfWidth *
           (1 + 0.28f * smoothstep(face_.neckBaseY - 0.14f * face_.faceLength,
                                   face_.neckBaseY + 0.04f * face_.faceLength, y));
}

// The top of the shoulders at a horizontal distance from the neck's axis:
// a gentle slope that rounds down towards the arms.
float BodyShape::shoulderTopAt(float ax, float neckHalf) const {
    const float e = std::max(0.0f, ax - neckHalf);
    return face_.neckBaseY - 0.05f * face_.faceLength + 0.3f * e + 0.00015f * e * e / scale_;
}

// Signed distance (about pixels, negative inside) to the silhouette of the
// neck and shoulders, one smooth union.
float BodyShape::bodyDistance(V2 p) const {
    const float ax = std::abs(p.x - face_.chin.x);
    const float half = neckHalfWidthAt(p.y);
    const float shoulderTop = shoulderTopAt(ax, half);
    const float dNeck = p.y > face_.centre.y ? ax - half : 1e3f;
    const float dShoulder = (shoulderTop - p.y) * 0.95f;
    const float k = 0.07f * faceWidth_;
    const float hh = clamp01(0.5f + 0.5f * (dShoulder - dNeck) / k);
    return mixf(dShoulder, dNeck, hh) - k * hh * (1 - hh);
}

// Muscles and bones under the neck's skin (heights in pixels): the two
// neck muscles from behind the ears to the notch above the breastbone,
// the notch itself and the collarbones.
float BodyShape::neckRelief(V2 p) const {
    float h = 0;
    const float L = face_.faceLength;
    auto segmentDistance = [](V2 q, V2 a, V2 b) {
        const V2 ab = b - a;
        const float t = std::clamp((q - a).dot(ab) / ab.dot(ab), 0.0f, 1.0f);
        return (q - (a + ab * t)).length();
    };
    const V2 notch{face_.chin.x, face_.neckBaseY + 0.035f * L};
    for (int side = 0; side < 2; ++side) {
        const float out = side == 0 ? -1.0f : 1.0f;
        const V2 ear = face_.earCentre[static_cast<std::size_t>(side)];
        const V2 top{ear.x - out * 0.6f * face_.earHalfWidth, ear.y + 0.9f * face_.earHalfHeight};
        const V2 bottom{face_.chin.x + out * 0.06f * faceWidth_, notch.y};
        const float dm = segmentDistance(p, top, bottom);
        h += 0.032f * faceWidth_ *
             std::exp(-dm * dm / (2 * 0.04f * 0.04f * faceWidth_ * faceWidth_));
        const V2 c0{face_.chin.x + out * 0.07f * faceWidth_, notch.y + 0.02f * L};
        const V2 c1{face_.chin.x + out * 0.8f * faceWidth_, notch.y - 0.01f * L};
        const float dc = segmentDistance(p, c0, c1);
        h += 0.012f * faceWidth_ *
             std::exp(-dc * dc / (2 * 0.016f * 0.016f * faceWidth_ * faceWidth_));
        const float dh =
            segmentDistance(p, c0 - V2{0, 0.05f * faceWidth_}, c1 - V2{0, 0.05f * faceWidth_});
        h -= 0.008f * faceWidth_ *
             std::exp(-dh * dh / (2 * 0.03f * 0.03f * faceWidth_ * faceWidth_));
    }
    const V2 dn = p - notch;
    h -= 0.02f * faceWidth_ * gauss(dn.dot(dn), 0.045f * faceWidth_);
    return h;
}

// How much of the key light reaches a point of the neck past the head:
// the neck lies about a quarter face width behind the jaw, so the jaw's
// outline, carried along the light by that depth, casts a soft shadow on
// the upper neck, widest on the side away from the light. 1 = lit.
float BodyShape::jawShadow(V2 p) const {
    const float below = std::max(0.0f, p.y - face_.chin.y);
    const float depth = 0.4f * faceWidth_ + 0.6f * below;
    const V2 q = p + V2{KEY.x, KEY.y} * (depth / KEY.z);
    const V2 d = q - face_.centre;
    const float r = d.length();
    const float rf = face_.outlineRadiusAt(std::atan2(d.y, d.x));
    const float soft = 0.1f * faceWidth_ + 0.55f * below;
    return smoothstep(-soft, soft, r - rf);
}

// How much key light reaches a point of the shoulders past the neck,
// which stands a little in front of them: its soft shadow falls on the
// shoulder away from the light. 1 = lit.
float BodyShape::neckShadow(V2 p) const {
    const float depth = 0.16f * faceWidth_;
    const V2 q = p + V2{KEY.x, KEY.y} * (depth / KEY.z);
    if (q.y < face_.chin.y) return 1;
    const float out = std::abs(q.x - face_.chin.x) - neckHalfWidthAt(q.y);
    // Only the neck above the shoulders casts it, and only onto what lies
    // beside the neck: the chest below it stands as far forward as it does.
    const float L = face_.faceLength;
    const float half = neckHalfWidthAt(p.y);
    const float column = smoothstep(face_.chin.y, face_.chin.y + 0.1f * L, q.y) *
                         smoothstep(face_.neckBaseY, face_.neckBaseY - 0.06f * L, q.y) *
                         smoothstep(0.8f * half, 1.15f * half, p.x - face_.chin.x);
    return mixf(1.0f, smoothstep(-0.06f * faceWidth_, 0.06f * faceWidth_, out), column);
}

// Sky and fill reaching the neck: the head and chin hide much of both
// from the throat just under the jaw.
float BodyShape::underChinOcclusion(V2 p) const {
    const float t = (p.y - face_.chin.y) / face_.faceLength;
    return mixf(0.3f, 1.0f, smoothstep(0.02f, 0.32f, t));
}

// Half the width of the collar's tube at a photo row: a little wider than
// the neck it wraps, flaring where it meets the shoulders.
float BodyShape::collarHalfWidthAt(float y) const {
    return std::max(1.05f * neckHalfWidthAt(y),
                    face_.neckHalfWidth *
                        (1.1f + 0.12f * smoothstep(face_.neckBaseY - 0.1f * face_.faceLength,
                                                   face_.neckBaseY + 0.03f * face_.faceLength, y)));
}

}  // namespace assetgen::models
