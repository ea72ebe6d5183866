#include "FaceRelief.h"

#include <algorithm>
#include <cmath>

#include "StudioLight.h"

namespace assetgen::models {

FaceRelief::FaceRelief(const PortraitStage& stage, const FeatureFields& fields)
    : PortraitStage(stage), fields_(fields) {}

// The nose's relief (pixels): a narrow bridge rising from a soft saddle
// between the eyes and widening to a rounded tip, with side walls steep
// enough to take the light on one side and shade on the other; the tip's
// underside falls away to the lip; the wings round out beside it, set off
// from the cheeks by their crease, with the nostrils beneath.
float FaceRelief::noseHeight(V2 p) const {
    const V2 m = face_.midlineDir, lat = m.perp();
    const float len = (face_.noseTip - face_.nasion).length();
    const float under = std::max(1.0f, (face_.subnasale - face_.noseTip).length());
    const V2 d = p - face_.nasion;
    const float along = d.dot(m), q = std::abs(d.dot(lat));
    const float s = along / len;
    float h = 0;
    if (s > -0.6f && s < 1.0f + 2 * under / len) {
        const float sc = std::clamp(s, 0.0f, 1.0f);
        const float height = faceWidth_ * (0.028f + 0.085f * std::pow(sc, 1.25f));
        const float w = eyeWidth_ * (0.17f + 0.12f * sc);
        const float cross = std::exp(-0.5f * std::pow(q / w, 3.0f));
        const float win = smoothstep(-0.6f, 0.1f, s);
        const float end = 1 - smoothstep(0.95f, 1.0f + 1.7f * under / len, s);
        h += height * cross * win * end;
        h -= 0.01f * faceWidth_ * gauss(along * along + q * q, 0.25f * eyeWidth_);  // the saddle
    }
    {  // the rounded tip, a little wider than it is tall
        const V2 t = p - (face_.noseTip + m * (0.02f * eyeWidth_));
        const float tx = t.dot(lat) / 1.15f, ty = t.dot(m);
        h += 0.045f * faceWidth_ * gauss(tx * tx + ty * ty, 0.19f * eyeWidth_);
    }
    for (float side : {-1.0f, 1.0f}) {
        const V2 c =
            face_.noseTip + m * (0.45f * under) + lat * (side * 0.76f * face_.alarHalfWidth);
        const V2 dc = p - c;
        const float r2 = dc.dot(dc);
        h += 0.05f * faceWidth_ * gauss(r2, 0.18f * eyeWidth_);
        // The crease round the wing's upper and outer edge.
        const float rr = std::sqrt(r2) - 0.27f * eyeWidth_;
        const V2 away = (lat * side - m * 0.6f).normalized();
        const float facing = smoothstep(-0.2f, 0.5f, dc.normalized().dot(away));
        h -=
            0.016f * faceWidth_ * std::exp(-rr * rr / (2 * 2.4f * 2.4f * scale_ * scale_)) * facing;
        // nostril opening
        const V2 n = p - (face_.subnasale - m * (0.03f * eyeWidth_) +
                          lat * (side * 0.4f * face_.alarHalfWidth));
        const float na = n.dot(lat) / (0.3f * face_.alarHalfWidth),
                    nb = n.dot(m) / (0.12f * face_.alarHalfWidth);
        h -= 0.02f * faceWidth_ * smoothstep(1.2f, 0.6f, std::sqrt(na * na + nb * nb));
    }
    return h;
}

// The features' relief at p, where u is p's distance from the head's
// centre over the face outline's. Past the outline it fades out slowly,
// under the hair, so that no step in the height shows as a line where the
// hair thins at the temples.
float FaceRelief::featureHeight(V2 p, float u) const {
    if (u > 1.35f) return 0;
    return featureRelief(p) * smoothstep(1.35f, 1.1f, u);
}

float FaceRelief::featureRelief(V2 p) const {
    float h = 0;
    const float L = face_.faceLength;
    for (int k = 0; k < 2; ++k) {
        const EyeFrame& e = face_.eyes[static_cast<std::size_t>(k)];
        const V2 outward = e.innerIsRight ? e.axis * -1.0f : e.axis;
        {  // the socket under the brow, deepest just above the eye
            const V2 d = p - (e.centre - e.normal * (0.12f * eyeWidth_));
            const float ax = d.dot(e.axis), ny = d.dot(e.normal);
            h -= 0.075f * faceWidth_ *
                 std::exp(-(ax * ax) / (2 * 0.4f * eyeWidth_ * eyeWidth_) -
                          (ny * ny) / (2 * 0.18f * eyeWidth_ * eyeWidth_));
        }
        {  // the eyeball under the lids
            const V2 d = p - (e.irisCentre + e.normal * (0.05f * eyeWidth_));
            h += 0.035f * faceWidth_ * gauss(d.dot(d), 0.36f * eyeWidth_);
        }
        float t, v;
        e.toLocal(p, t, v);
        if (t > -0.2f && t < 1.2f) {
            const float tc = std::clamp(t, 0.0f, 1.0f);
            const float crease = e.lidCrease(t);
            const float win = smoothstep(-0.18f, 0.02f, t) * (1 - smoothstep(0.98f, 1.18f, t));
            const float dc = v - crease;
            h -= 0.011f * faceWidth_ * std::exp(-dc * dc / (2 * 1.7f * 1.7f * scale_ * scale_)) *
                 win;
            // the rounded lid between crease and lash line
            if (t > 0 && t < 1)
                h += 0.004f * faceWidth_ * smoothstep(0.0f, 2.0f, dc) *
                     smoothstep(0.0f, 2.0f, e.upperLid(tc) - v);
            const float dl = v - (e.lowerLid(tc) + 2.4f * scale_);
            h += 0.005f * faceWidth_ * std::exp(-dl * dl / (2 * 1.6f * 1.6f * scale_ * scale_)) *
                 win;
            // soft hollow below the lower lid
            const float dt = v - (e.lowerLid(tc) + 0.32f * eyeWidth_);
            h -= 0.006f * faceWidth_ *
                 std::exp(-dt * dt / (2 * 0.1f * 0.1f * eyeWidth_ * eyeWidth_)) * win;
        }
        {  // brow ridge
            const V2 q = p + e.normal * (0.1f * eyeWidth_);
            if (std::abs(q.y - e.brow[e.brow.size() / 2].y) < eyeWidth_) {
                const float db = distanceToPolyline(q, e.brow);
                h += 0.03f * faceWidth_ * gauss(db * db, 0.3f * eyeWidth_);
            }
        }
        {  // cheekbone
            const V2 c = e.centre + e.normal * (1.05f * eyeWidth_) + outward * (0.3f * eyeWidth_);
            const V2 d = p - c;
            h += 0.065f * faceWidth_ * gauss(d.dot(d), 0.85f * eyeWidth_);
            // and the soft hollow beneath it
            const V2 hc =
                p - (e.centre + e.normal * (2.1f * eyeWidth_) + outward * (0.45f * eyeWidth_));
            h -= 0.022f * faceWidth_ * gauss(hc.dot(hc), 0.7f * eyeWidth_);
        }
    }
    h += noseHeight(p);
    const V2 m = face_.midlineDir, lat = m.perp();
    // Philtrum ridges between nose and lip.
    {
        const V2 d = p - face_.subnasale;
        const float s = d.dot(m), q = std::abs(d.dot(lat));
        const float len = (face_.mouthDots[2] - face_.subnasale).length();
        if (s > 0 && s < len) {
            const float dq = q - 0.09f * face_.mouthWidth * (0.8f + 0.4f * s / len);
            h += 0.004f * faceWidth_ *
                 std::exp(-dq * dq / (2 * 0.02f * 0.02f * face_.mouthWidth * face_.mouthWidth));
        }
    }
    // Mouth: the muzzle, the lips, the opening and the corners.
    {
        const V2 d = p - (face_.mouthCentre - m * (0.05f * face_.mouthWidth));
        const float ax = d.dot(lat), ay = d.dot(m);
        h += 0.03f * faceWidth_ *
             std::exp(-ax * ax / (2 * 0.2f * face_.mouthWidth * face_.mouthWidth) -
                      ay * ay / (2 * 0.12f * face_.mouthWidth * face_.mouthWidth));
    }
    const int px = static_cast<int>(p.x), py = static_cast<int>(p.y);
    const float fu = fields_.upperLip.at(px, py), fl = fields_.lowerLip.at(px, py);
    // Upper lip: fullest at its border, turning back into the mouth; lower
    // lip: rounded, fullest in its middle.
    const float fo = face_.mouthOpen ? fields_.openingAt(px, py) : 0.0f;
    if (fu < 2.0f) {
        const float inner = std::max(face_.mouthOpen ? fo : fl, 0.5f);
        const float w = clamp01(-fu / (-fu + inner));
        const float prof = smoothstep(0.0f, 0.2f, w) - 0.6f * smoothstep(0.35f, 1.0f, w);
        h += 0.018f * faceWidth_ * prof * smoothstep(0.0f, 1.5f * scale_, -fu);
    }
    if (fl < 2.0f) {
        const float inner = std::max(face_.mouthOpen ? fo : fu, 0.5f);
        const float w = clamp01(-fl / (-fl + inner));
        const float prof = std::pow(std::max(0.0f, std::sin(PI * (0.1f + 0.8f * (1 - w)))), 0.7f);
        h += 0.03f * faceWidth_ * prof * smoothstep(0.0f, 1.5f * scale_, -fl);
    }
    if (face_.mouthOpen)
        h -= 0.03f * faceWidth_ * smoothstep(0.0f, 4.0f * scale_, -fields_.openingAt(px, py));
    for (const V2& c : {face_.mouthLeft, face_.mouthRight}) {
        const V2 d = p - c;
        h -= 0.012f * faceWidth_ * gauss(d.dot(d), 0.045f * face_.mouthWidth);
    }
    {  // groove under the lower lip, then the chin
        const V2 lowerLip = lerp(face_.mouthDots[5], face_.mouthDots[6], 0.5f);
        const V2 d = p - lerp(lowerLip, face_.chin, 0.3f);
        const float ax = d.dot(lat), ay = d.dot(m);
        h -= 0.012f * faceWidth_ *
             std::exp(-ax * ax / (2 * 0.09f * face_.mouthWidth * face_.mouthWidth) -
                      ay * ay / (2 * 0.0009f * L * L));
        const V2 c = p - (face_.chin - m * (0.1f * L));
        const float cx = c.dot(lat), cy = c.dot(m);
        h += 0.035f * faceWidth_ *
             std::exp(-cx * cx / (2 * 0.12f * face_.mouthWidth * face_.mouthWidth) -
                      cy * cy / (2 * 0.004f * L * L));
    }
    // Smile folds from the nose wings to the mouth corners.
    const float smile = face_.mouthOpen ? 1.0f : 0.5f;
    const V2 right = lat * -1.0f;  // towards larger x across the face
    for (float side : {-1.0f, 1.0f}) {
        const V2 a = face_.noseTip + right * (side * 1.15f * face_.alarHalfWidth) - m * (0.02f * L);
        const V2 b = (side < 0 ? face_.mouthLeft : face_.mouthRight) +
                     right * (side * 0.08f * face_.mouthWidth) + m * (0.02f * L);
        const V2 ab = b - a;
        const float t = std::clamp((p - a).dot(ab) / ab.dot(ab), 0.0f, 1.0f);
        const V2 d = p - (a + ab * t);
        const float dist = d.length();
        const float outside = smoothstep(-3.0f, 5.0f, d.dot(right * side));
        const float fade = smoothstep(0.0f, 0.15f, t) * (1 - smoothstep(0.8f, 1.05f, t));
        h -= 0.006f * faceWidth_ * smile *
             std::exp(-dist * dist / (2 * 4.5f * 4.5f * scale_ * scale_)) * fade;
        h += 0.007f * faceWidth_ * smile * outside *
             std::exp(-(dist - 8 * scale_) * (dist - 8 * scale_) /
                      (2 * 7.0f * 7.0f * scale_ * scale_)) *
             fade;
    }
    {  // the jaw bone: a soft ridge just inside the lower outline
        const float lower = smoothstep(face_.noseTip.y, face_.mouthCentre.y, p.y);
        if (lower > 0) {
            const float d = -fields_.face.at(static_cast<int>(p.x), static_cast<int>(p.y));
            const float dd = d - 0.05f * faceWidth_;
            // The distance to the outline creases along the chin's middle,
            // where its nearest point jumps from one side to the other; the
            // chin's own round takes over there.
            const float sides =
                smoothstep(0.04f * faceWidth_, 0.2f * faceWidth_, std::abs(p.x - face_.chin.x));
            h += 0.018f * faceWidth_ * lower * sides *
                 std::exp(-dd * dd / (2 * 0.03f * 0.03f * faceWidth_ * faceWidth_));
        }
    }
    {  // forehead fullness and soft temples
        const float browY = 0.5f * (face_.eyeDots[6].y + face_.eyeDots[13].y);
        // Centred low enough that it runs smoothly into the brow ridge
        // rather than turning down into a shaded trough above it.
        const V2 d = p - V2{face_.face[0].x, mixf(face_.face[0].y, browY, 0.62f)};
        h += 0.02f * faceWidth_ *
             std::exp(-d.x * d.x / (2 * 0.12f * faceWidth_ * faceWidth_) -
                      d.y * d.y / (2 * 0.05f * L * L));
        for (int k : {1, 7}) {
            const V2 c = lerp(face_.face[static_cast<std::size_t>(k)],
                              face_.eyes[k == 7 ? 0 : 1].centre, 0.3f);
            const V2 e = p - c;
            h -= 0.012f * faceWidth_ * gauss(e.dot(e), 0.11f * faceWidth_);
        }
    }
    return h;
}

// Above the brows the forehead curves back towards its sides, easing out
// over the temples and the outer eye sockets into the cheeks. It belongs
// to the head's broad round, not to the features: it carries on under
// the hair instead of fading back up past the outline.
float FaceRelief::foreheadRecede(V2 p) const {
    const float browY = 0.5f * (face_.eyeDots[6].y + face_.eyeDots[13].y);
    const float L = face_.faceLength;
    const float side = (p.x - face_.face[0].x) / (0.5f * faceWidth_);
    return -0.05f * faceWidth_ * side * side * smoothstep(browY + 0.22f * L, browY - 0.1f * L, p.y);
}

}  // namespace assetgen::models
