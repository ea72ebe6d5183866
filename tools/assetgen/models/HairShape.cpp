#include "HairShape.h"

#include <algorithm>
#include <cmath>

#include "Noise.h"
#include "StudioLight.h"

namespace assetgen::models {

HairShape::HairShape(const PortraitStage& stage) : PortraitStage(stage) {}

V2 HairShape::hairFocus() const {
    return {face_.face[0].x, face_.eyeMid.y + 0.08f * face_.faceLength};
}

float HairShape::hairOuterRadius(float angle) const {
    const float up = std::max(0.0f, -std::sin(angle));
    const float thick = look_.hairTexture == HairTexture::Coily
                            ? faceWidth_ * (0.065f + 0.035f * up)
                            : faceWidth_ * (0.055f + 0.02f * up);
    // Hair never lies in a perfectly even shell: it bulges a little in
    // locks round the head (noise on the unit circle, so without a seam).
    const float locks = fbm(3.0f * std::cos(angle) + 7.0f, 3.0f * std::sin(angle) + 7.0f,
                            seed(PortraitNoise::HairLocks), 3);
    return face_.headRadiusAt(angle) + thick * (1 + 0.35f * locks);
}

// The row down to which the hair lies over the ears (photo pixels).
float HairShape::earCoverY() const {
    const float cover = std::max(0.2f, look_.earCover);
    return face_.earCentre[0].y + face_.earHalfHeight * (2 * cover - 1);
}

// How far hair swept back over the ears stands out beside them, in
// pixels, at a photo row and an angle round the head's centre.
float HairShape::earCoverBulge(float y, float angle) const {
    if (look_.earCover <= 0) return 0;
    const float mid = 0.5f * (face_.earTop + earCoverY());
    const float dy = y - mid;
    const float sideways = smoothstep(0.55f, 0.9f, std::abs(std::cos(angle)));
    return look_.earCover * 1.15f * face_.earHalfWidth * sideways *
           gauss(dy * dy, 0.6f * (earCoverY() - face_.earTop + face_.earHalfHeight));
}

// Combed-back hair follows the meridians of the head from a pole low on
// the face to one at the back of the skull: seen from the front its
// strands fan out from the hairline and draw together again over the
// crown towards the back of the head.
HairShape::HairLine HairShape::hairLine(V2 p) const {
    const V2 d = p - face_.centre;
    const float r = d.length();
    const float ro = hairOuterRadius(std::atan2(d.y, d.x));
    const float u = std::min(r / ro, 0.995f);
    const V2 xy = d * (u / std::max(r, 1e-3f));
    const V3 X{xy.x, xy.y, std::sqrt(1 - u * u)};
    const float r0 = hairOuterRadius(-0.5f * PI);
    const V2 pole = (hairFocus() - face_.centre) * (1 / r0);
    const V3 F = V3{pole.x, pole.y + 0.25f, 1.0f}.normalized();
    const V3 e1 = V3{1 - F.x * F.x, -F.x * F.y, -F.x * F.z}.normalized();
    const V3 e2{F.y * e1.z - F.z * e1.y, F.z * e1.x - F.x * e1.z, F.x * e1.y - F.y * e1.x};
    // The longitude's seam lies below the pole, where there is no hair.
    const float longitude = std::atan2(X.dot(e1), -X.dot(e2));
    const float xf = std::clamp(X.dot(F), -1.0f, 1.0f);
    const float along = std::acos(xf) * r0;
    V2 flow{xf * X.x - F.x, xf * X.y - F.y};
    if (flow.length() < 1e-4f) flow = d;
    flow = flow.normalized();
    const float wave = look_.hairWave * 0.16f * std::sin(along * 0.05f + longitude * 3.0f);
    flow = V2{flow.x * std::cos(wave) - flow.y * std::sin(wave),
              flow.x * std::sin(wave) + flow.y * std::cos(wave)};
    return {longitude + look_.hairWave * 0.017f * std::sin(along * 0.05f), along, flow};
}

// Flow direction of combed-back hair at p (unit, photo pixels).
V2 HairShape::hairFlow(V2 p) const {
    return hairLine(p).flow;
}

// How far the hair reaches in over the face outline at the temples, in
// pixels: nothing at the temple dots and at the ears, most in between, so
// that the side hairline curves down in front of the ears.
float HairShape::templeHair(V2 p) const {
    const bool left = p.x < face_.centre.x;
    const V2 temple = left ? face_.face[7] : face_.face[1];
    const float t = (p.y - temple.y) / std::max(1.0f, face_.earTop - temple.y);
    if (t <= 0 || t >= 1) return 0;
    return 0.07f * faceWidth_ * std::pow(std::sin(PI * t), 0.8f) * (1 - 0.4f * t);
}

// 0 over the middle of the forehead, 1 at the temples: where the hairline
// runs down the sides of the face above the ears.
float HairShape::templeness(V2 p) const {
    const float side = std::abs(p.x - face_.face[0].x) / (0.5f * faceWidth_);
    return smoothstep(0.45f, 0.85f, side) *
           smoothstep(face_.earTop + face_.earHalfHeight, face_.earTop, p.y);
}

}  // namespace assetgen::models
