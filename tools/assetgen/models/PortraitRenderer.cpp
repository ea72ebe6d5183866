#include "PortraitRenderer.h"

#include <QPainter>
#include <QPainterPath>
#include <cmath>
#include <random>

#include "FloatImage.h"
#include "Noise.h"
#include "Parallel.h"

namespace assetgen::models {

namespace {

constexpr float PI = 3.14159265358979f;

struct V3 {
    float x = 0, y = 0, z = 0;
    float dot(const V3& o) const { return x * o.x + y * o.y + z * o.z; }
    V3 operator+(const V3& o) const { return {x + o.x, y + o.y, z + o.z}; }
    V3 operator*(float s) const { return {x * s, y * s, z * s}; }
    V3 normalized() const {
        const float l = std::sqrt(x * x + y * y + z * z);
        return l > 1e-8f ? V3{x / l, y / l, z / l} : V3{0, 0, 1};
    }
};

// Studio lighting: a soft key light from the photo's upper left, a dim fill
// from beside the camera on the right and a dim sky ambient.
const V3 KEY = V3{-0.58f, -0.48f, 0.7f}.normalized();
const V3 FILL = V3{0.35f, -0.05f, 0.94f}.normalized();
const V3 VIEW{0, 0, 1};
const V3 HALF_KEY = (KEY + VIEW).normalized();
const Rgb KEY_COLOUR{1.12f, 1.05f, 0.96f};
const Rgb FILL_COLOUR{0.1f, 0.088f, 0.076f};
const Rgb SKY_COLOUR{0.085f, 0.078f, 0.074f};

// How much more steeply the head's overall round turns for the light than
// its height field does.
constexpr float FORM_BOOST = 1.6f;

float wrapDiffuse(float nl, float wrap) {
    return clamp01((nl + wrap) / (1 + wrap));
}

// Light from a broad soft box whose edge stands `spread` (the sine of its
// half-angle) past the surface's normal: the part of the box still in view
// shrinks smoothly as the surface turns away, so the terminator is a soft
// quadratic toe instead of the kink of a clamped ramp.
float softBoxDiffuse(float nl, float spread) {
    if (nl >= spread) return nl;
    if (nl <= -spread) return 0;
    return (nl + spread) * (nl + spread) / (4 * spread);
}

// A gentle shoulder so that highlights roll off instead of clipping.
float toneMap(float x) {
    if (x < 0.75f) return x;
    return 0.75f + 0.25f * (1 - std::exp(-(x - 0.75f) / 0.25f));
}

class Renderer {
  public:
    Renderer(const FaceLayout& f, const ModelLook& l)
        : f_(f), l_(l), w_(f.width), h_(f.height), s_(f.faceWidth), sc_(f.faceWidth / 330.0f) {
        ew_ = 0.5f * (f.eyes[0].width + f.eyes[1].width);
    }

    QImage run() {
        buildFields();
        buildHeights();
        buildShadowAndOcclusion();
        buildAlbedo();
        shadeScene();
        shadeEars();  // behind the head's outline, in front of the hair
        behindHead_ = colour_;
        shadeHead();
        shadeEyes();
        if (f_.mouthOpen) shadeMouthInterior();
        shadeHair();
        QImage photo = toImage();
        strokeHair(photo);
        strokeHairlineWisps(photo);
        strokeBrows(photo);
        strokeLashes(photo);
        addGrain(photo);
        return photo.convertToFormat(QImage::Format_RGB32);
    }

  private:
    const FaceLayout& f_;
    const ModelLook& l_;
    int w_, h_;
    float s_, sc_, ew_ = 1;

    PolygonField faceField_, upperLipField_, lowerLipField_, openingField_;
    Plane headH_, headBaseH_, headFormH_, headCov_, neckH_, neckCov_, combinedH_, pores_, shadow_,
        occlusion_, oil_;
    Plane rimStrip_;  // 1 at the head's silhouette, fading to 0 a little inside it
    RgbPlane albedo_, colour_;
    RgbPlane behindHead_;  // the scene before the head's skin went over it
    Plane hairAlpha_;
    RgbPlane hairColour_;
    Plane earMask_;
    Plane skinLight_;  // luminance of the light reaching the head's skin

    // Runs body(y) for every row on the thread pool; the bodies only write
    // their own row's pixels.
    template <typename Body>
    void forEachRow(Body body) const {
        parallelFor(h_, body);
    }

    V2 pixel(int x, int y) const {
        return {static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f};
    }
    std::size_t idx(int x, int y) const { return static_cast<std::size_t>(y * w_ + x); }

    // ---------------------------------------------------------------- fields
    void buildFields() {
        // A coarser copy of the outline is exact enough for distances and much quicker.
        Polyline coarse;
        for (std::size_t i = 0; i < f_.outline.size(); i += 3) coarse.push_back(f_.outline[i]);
        faceField_ = PolygonField(coarse, w_, h_, 48);
        upperLipField_ = PolygonField(f_.upperLip, w_, h_, 24);
        lowerLipField_ = PolygonField(f_.lowerLip, w_, h_, 24);
        if (f_.mouthOpen) openingField_ = PolygonField(f_.opening, w_, h_, 16);
    }

    float openingAt(int x, int y) const { return f_.mouthOpen ? openingField_.at(x, y) : 16.0f; }

    // --------------------------------------------------------------- heights
    float neckHalfWidthAt(float y) const {
        return f_.neckHalfWidth * (1 + 0.28f * smoothstep(f_.neckBaseY - 0.14f * f_.faceLength,
                                                          f_.neckBaseY + 0.04f * f_.faceLength, y));
    }

    // The top of the shoulders at a horizontal distance from the neck's axis:
    // a gentle slope that rounds down towards the arms.
    float shoulderTopAt(float ax, float neckHalf) const {
        const float e = std::max(0.0f, ax - neckHalf);
        return f_.neckBaseY - 0.05f * f_.faceLength + 0.3f * e + 0.00015f * e * e / sc_;
    }

    // Signed distance (about pixels, negative inside) to the silhouette of the
    // neck and shoulders, one smooth union.
    float bodyDistance(V2 p) const {
        const float ax = std::abs(p.x - f_.chin.x);
        const float half = neckHalfWidthAt(p.y);
        const float shoulderTop = shoulderTopAt(ax, half);
        const float dNeck = p.y > f_.centre.y ? ax - half : 1e3f;
        const float dShoulder = (shoulderTop - p.y) * 0.95f;
        const float k = 0.07f * s_;
        const float hh = clamp01(0.5f + 0.5f * (dShoulder - dNeck) / k);
        return mixf(dShoulder, dNeck, hh) - k * hh * (1 - hh);
    }

    // Coverage of the neck and shoulders from their signed distance: a lens
    // draws the silhouette over a pixel or two, never as a cut-out edge.
    static float bodyCoverage(float dBody) { return smoothstep(1.6f, -1.6f, dBody); }

    // Muscles and bones under the neck's skin (heights in pixels): the two
    // neck muscles from behind the ears to the notch above the breastbone,
    // the notch itself and the collarbones.
    float neckRelief(V2 p) const {
        float h = 0;
        const float L = f_.faceLength;
        auto segmentDistance = [](V2 q, V2 a, V2 b) {
            const V2 ab = b - a;
            const float t = std::clamp((q - a).dot(ab) / ab.dot(ab), 0.0f, 1.0f);
            return (q - (a + ab * t)).length();
        };
        const V2 notch{f_.chin.x, f_.neckBaseY + 0.035f * L};
        for (int side = 0; side < 2; ++side) {
            const float out = side == 0 ? -1.0f : 1.0f;
            const V2 ear = f_.earCentre[static_cast<std::size_t>(side)];
            const V2 top{ear.x - out * 0.6f * f_.earHalfWidth, ear.y + 0.9f * f_.earHalfHeight};
            const V2 bottom{f_.chin.x + out * 0.06f * s_, notch.y};
            const float dm = segmentDistance(p, top, bottom);
            h += 0.032f * s_ * std::exp(-dm * dm / (2 * 0.04f * 0.04f * s_ * s_));
            const V2 c0{f_.chin.x + out * 0.07f * s_, notch.y + 0.02f * L};
            const V2 c1{f_.chin.x + out * 0.8f * s_, notch.y - 0.01f * L};
            const float dc = segmentDistance(p, c0, c1);
            h += 0.012f * s_ * std::exp(-dc * dc / (2 * 0.016f * 0.016f * s_ * s_));
            const float dh = segmentDistance(p, c0 - V2{0, 0.05f * s_}, c1 - V2{0, 0.05f * s_});
            h -= 0.008f * s_ * std::exp(-dh * dh / (2 * 0.03f * 0.03f * s_ * s_));
        }
        const V2 dn = p - notch;
        h -= 0.02f * s_ * gauss(dn.dot(dn), 0.045f * s_);
        return h;
    }

    // The nose's relief (pixels): a narrow bridge rising from a soft saddle
    // between the eyes and widening to a rounded tip, with side walls steep
    // enough to take the light on one side and shade on the other; the tip's
    // underside falls away to the lip; the wings round out beside it, set off
    // from the cheeks by their crease, with the nostrils beneath.
    float noseHeight(V2 p) const {
        const V2 m = f_.midlineDir, lat = m.perp();
        const float len = (f_.noseTip - f_.nasion).length();
        const float under = std::max(1.0f, (f_.subnasale - f_.noseTip).length());
        const V2 d = p - f_.nasion;
        const float along = d.dot(m), q = std::abs(d.dot(lat));
        const float s = along / len;
        float h = 0;
        if (s > -0.6f && s < 1.0f + 2 * under / len) {
            const float sc = std::clamp(s, 0.0f, 1.0f);
            const float height = s_ * (0.028f + 0.085f * std::pow(sc, 1.25f));
            const float w = ew_ * (0.17f + 0.12f * sc);
            const float cross = std::exp(-0.5f * std::pow(q / w, 3.0f));
            const float win = smoothstep(-0.6f, 0.1f, s);
            const float end = 1 - smoothstep(0.95f, 1.0f + 1.7f * under / len, s);
            h += height * cross * win * end;
            h -= 0.01f * s_ * gauss(along * along + q * q, 0.25f * ew_);  // the saddle
        }
        {  // the rounded tip, a little wider than it is tall
            const V2 t = p - (f_.noseTip + m * (0.02f * ew_));
            const float tx = t.dot(lat) / 1.15f, ty = t.dot(m);
            h += 0.045f * s_ * gauss(tx * tx + ty * ty, 0.19f * ew_);
        }
        for (float side : {-1.0f, 1.0f}) {
            const V2 c = f_.noseTip + m * (0.45f * under) + lat * (side * 0.76f * f_.alarHalfWidth);
            const V2 dc = p - c;
            const float r2 = dc.dot(dc);
            h += 0.05f * s_ * gauss(r2, 0.18f * ew_);
            // The crease round the wing's upper and outer edge.
            const float rr = std::sqrt(r2) - 0.27f * ew_;
            const V2 away = (lat * side - m * 0.6f).normalized();
            const float facing = smoothstep(-0.2f, 0.5f, dc.normalized().dot(away));
            h -= 0.016f * s_ * std::exp(-rr * rr / (2 * 2.4f * 2.4f * sc_ * sc_)) * facing;
            // nostril opening
            const V2 n =
                p - (f_.subnasale - m * (0.03f * ew_) + lat * (side * 0.4f * f_.alarHalfWidth));
            const float na = n.dot(lat) / (0.3f * f_.alarHalfWidth),
                        nb = n.dot(m) / (0.12f * f_.alarHalfWidth);
            h -= 0.02f * s_ * smoothstep(1.2f, 0.6f, std::sqrt(na * na + nb * nb));
        }
        return h;
    }

    // The features' relief at p, where u is p's distance from the head's
    // centre over the face outline's. Past the outline it fades out slowly,
    // under the hair, so that no step in the height shows as a line where the
    // hair thins at the temples.
    float featureHeight(V2 p, float u) const {
        if (u > 1.35f) return 0;
        return featureRelief(p) * smoothstep(1.35f, 1.1f, u);
    }

    float featureRelief(V2 p) const {
        float h = 0;
        const float L = f_.faceLength;
        for (int k = 0; k < 2; ++k) {
            const EyeFrame& e = f_.eyes[static_cast<std::size_t>(k)];
            const V2 outward = e.innerIsRight ? e.axis * -1.0f : e.axis;
            {  // the socket under the brow, deepest just above the eye
                const V2 d = p - (e.centre - e.normal * (0.12f * ew_));
                const float ax = d.dot(e.axis), ny = d.dot(e.normal);
                h -= 0.075f * s_ *
                     std::exp(-(ax * ax) / (2 * 0.4f * ew_ * ew_) -
                              (ny * ny) / (2 * 0.18f * ew_ * ew_));
            }
            {  // the eyeball under the lids
                const V2 d = p - (e.irisCentre + e.normal * (0.05f * ew_));
                h += 0.035f * s_ * gauss(d.dot(d), 0.36f * ew_);
            }
            float t, v;
            e.toLocal(p, t, v);
            if (t > -0.2f && t < 1.2f) {
                const float tc = std::clamp(t, 0.0f, 1.0f);
                const float opening = e.vLow - e.vUp;
                const float tt = std::clamp((t + 0.1f) / 1.2f, 0.0f, 1.0f);
                const float crease =
                    e.upperLid(tc) -
                    0.34f * opening * std::pow(std::max(0.0f, std::sin(PI * tt)), 0.6f) - 1.0f;
                const float win = smoothstep(-0.18f, 0.02f, t) * (1 - smoothstep(0.98f, 1.18f, t));
                const float dc = v - crease;
                h -= 0.011f * s_ * std::exp(-dc * dc / (2 * 1.7f * 1.7f * sc_ * sc_)) * win;
                // the rounded lid between crease and lash line
                if (t > 0 && t < 1)
                    h += 0.004f * s_ * smoothstep(0.0f, 2.0f, dc) *
                         smoothstep(0.0f, 2.0f, e.upperLid(tc) - v);
                const float dl = v - (e.lowerLid(tc) + 2.4f * sc_);
                h += 0.005f * s_ * std::exp(-dl * dl / (2 * 1.6f * 1.6f * sc_ * sc_)) * win;
                // soft hollow below the lower lid
                const float dt = v - (e.lowerLid(tc) + 0.32f * ew_);
                h -= 0.006f * s_ * std::exp(-dt * dt / (2 * 0.1f * 0.1f * ew_ * ew_)) * win;
            }
            {  // brow ridge
                const V2 q = p + e.normal * (0.1f * ew_);
                if (std::abs(q.y - e.brow[e.brow.size() / 2].y) < ew_) {
                    const float db = distanceToPolyline(q, e.brow);
                    h += 0.03f * s_ * gauss(db * db, 0.3f * ew_);
                }
            }
            {  // cheekbone
                const V2 c = e.centre + e.normal * (1.05f * ew_) + outward * (0.3f * ew_);
                const V2 d = p - c;
                h += 0.065f * s_ * gauss(d.dot(d), 0.85f * ew_);
                // and the soft hollow beneath it
                const V2 hc = p - (e.centre + e.normal * (2.1f * ew_) + outward * (0.45f * ew_));
                h -= 0.022f * s_ * gauss(hc.dot(hc), 0.7f * ew_);
            }
        }
        h += noseHeight(p);
        const V2 m = f_.midlineDir, lat = m.perp();
        // Philtrum ridges between nose and lip.
        {
            const V2 d = p - f_.subnasale;
            const float s = d.dot(m), q = std::abs(d.dot(lat));
            const float len = (f_.mouthDots[2] - f_.subnasale).length();
            if (s > 0 && s < len) {
                const float dq = q - 0.09f * f_.mouthWidth * (0.8f + 0.4f * s / len);
                h += 0.004f * s_ *
                     std::exp(-dq * dq / (2 * 0.02f * 0.02f * f_.mouthWidth * f_.mouthWidth));
            }
        }
        // Mouth: the muzzle, the lips, the opening and the corners.
        {
            const V2 d = p - (f_.mouthCentre - m * (0.05f * f_.mouthWidth));
            const float ax = d.dot(lat), ay = d.dot(m);
            h += 0.03f * s_ *
                 std::exp(-ax * ax / (2 * 0.2f * f_.mouthWidth * f_.mouthWidth) -
                          ay * ay / (2 * 0.12f * f_.mouthWidth * f_.mouthWidth));
        }
        const int px = static_cast<int>(p.x), py = static_cast<int>(p.y);
        const float fu = upperLipField_.at(px, py), fl = lowerLipField_.at(px, py);
        // Upper lip: fullest at its border, turning back into the mouth; lower
        // lip: rounded, fullest in its middle.
        const float fo = f_.mouthOpen ? openingAt(px, py) : 0.0f;
        if (fu < 2.0f) {
            const float inner = std::max(f_.mouthOpen ? fo : fl, 0.5f);
            const float w = clamp01(-fu / (-fu + inner));
            const float prof = smoothstep(0.0f, 0.2f, w) - 0.6f * smoothstep(0.35f, 1.0f, w);
            h += 0.018f * s_ * prof * smoothstep(0.0f, 1.5f * sc_, -fu);
        }
        if (fl < 2.0f) {
            const float inner = std::max(f_.mouthOpen ? fo : fu, 0.5f);
            const float w = clamp01(-fl / (-fl + inner));
            const float prof =
                std::pow(std::max(0.0f, std::sin(PI * (0.1f + 0.8f * (1 - w)))), 0.7f);
            h += 0.03f * s_ * prof * smoothstep(0.0f, 1.5f * sc_, -fl);
        }
        if (f_.mouthOpen) h -= 0.03f * s_ * smoothstep(0.0f, 4.0f * sc_, -openingAt(px, py));
        for (const V2& c : {f_.mouthLeft, f_.mouthRight}) {
            const V2 d = p - c;
            h -= 0.012f * s_ * gauss(d.dot(d), 0.045f * f_.mouthWidth);
        }
        {  // groove under the lower lip, then the chin
            const V2 lowerLip = lerp(f_.mouthDots[5], f_.mouthDots[6], 0.5f);
            const V2 d = p - lerp(lowerLip, f_.chin, 0.3f);
            const float ax = d.dot(lat), ay = d.dot(m);
            h -= 0.012f * s_ *
                 std::exp(-ax * ax / (2 * 0.09f * f_.mouthWidth * f_.mouthWidth) -
                          ay * ay / (2 * 0.0009f * L * L));
            const V2 c = p - (f_.chin - m * (0.1f * L));
            const float cx = c.dot(lat), cy = c.dot(m);
            h += 0.035f * s_ *
                 std::exp(-cx * cx / (2 * 0.12f * f_.mouthWidth * f_.mouthWidth) -
                          cy * cy / (2 * 0.004f * L * L));
        }
        // Smile folds from the nose wings to the mouth corners.
        const float smile = f_.mouthOpen ? 1.0f : 0.5f;
        const V2 right = lat * -1.0f;  // towards larger x across the face
        for (float side : {-1.0f, 1.0f}) {
            const V2 a = f_.noseTip + right * (side * 1.15f * f_.alarHalfWidth) - m * (0.02f * L);
            const V2 b = (side < 0 ? f_.mouthLeft : f_.mouthRight) +
                         right * (side * 0.08f * f_.mouthWidth) + m * (0.02f * L);
            const V2 ab = b - a;
            const float t = std::clamp((p - a).dot(ab) / ab.dot(ab), 0.0f, 1.0f);
            const V2 d = p - (a + ab * t);
            const float dist = d.length();
            const float outside = smoothstep(-3.0f, 5.0f, d.dot(right * side));
            const float fade = smoothstep(0.0f, 0.15f, t) * (1 - smoothstep(0.8f, 1.05f, t));
            h -=
                0.006f * s_ * smile * std::exp(-dist * dist / (2 * 4.5f * 4.5f * sc_ * sc_)) * fade;
            h += 0.007f * s_ * smile * outside *
                 std::exp(-(dist - 8 * sc_) * (dist - 8 * sc_) / (2 * 7.0f * 7.0f * sc_ * sc_)) *
                 fade;
        }
        {  // the jaw bone: a soft ridge just inside the lower outline
            const float lower = smoothstep(f_.noseTip.y, f_.mouthCentre.y, p.y);
            if (lower > 0) {
                const float d = -faceField_.at(static_cast<int>(p.x), static_cast<int>(p.y));
                const float dd = d - 0.05f * s_;
                // The distance to the outline creases along the chin's middle,
                // where its nearest point jumps from one side to the other; the
                // chin's own round takes over there.
                const float sides = smoothstep(0.04f * s_, 0.2f * s_, std::abs(p.x - f_.chin.x));
                h += 0.018f * s_ * lower * sides *
                     std::exp(-dd * dd / (2 * 0.03f * 0.03f * s_ * s_));
            }
        }
        {  // forehead fullness and soft temples
            const float browY = 0.5f * (f_.eyeDots[6].y + f_.eyeDots[13].y);
            // Centred low enough that it runs smoothly into the brow ridge
            // rather than turning down into a shaded trough above it.
            const V2 d = p - V2{f_.face[0].x, mixf(f_.face[0].y, browY, 0.62f)};
            h += 0.02f * s_ *
                 std::exp(-d.x * d.x / (2 * 0.12f * s_ * s_) - d.y * d.y / (2 * 0.05f * L * L));
            for (int k : {1, 7}) {
                const V2 c = lerp(f_.face[static_cast<std::size_t>(k)],
                                  f_.eyes[k == 7 ? 0 : 1].centre, 0.3f);
                const V2 e = p - c;
                h -= 0.012f * s_ * gauss(e.dot(e), 0.11f * s_);
            }
        }
        return h;
    }

    // Above the brows the forehead curves back towards its sides, easing out
    // over the temples and the outer eye sockets into the cheeks. It belongs
    // to the head's broad round, not to the features: it carries on under
    // the hair instead of fading back up past the outline.
    float foreheadRecede(V2 p) const {
        const float browY = 0.5f * (f_.eyeDots[6].y + f_.eyeDots[13].y);
        const float L = f_.faceLength;
        const float side = (p.x - f_.face[0].x) / (0.5f * s_);
        return -0.05f * s_ * side * side * smoothstep(browY + 0.22f * L, browY - 0.1f * L, p.y);
    }

    void buildHeights() {
        headH_ = Plane(w_, h_);
        headBaseH_ = Plane(w_, h_);
        headCov_ = Plane(w_, h_);
        neckH_ = Plane(w_, h_);
        neckCov_ = Plane(w_, h_);
        combinedH_ = Plane(w_, h_);
        pores_ = Plane(w_, h_);
        const float Z = 0.6f * s_;
        forEachRow([&](int y) {
            for (int x = 0; x < w_; ++x) {
                const V2 p = pixel(x, y);
                const V2 d = p - f_.centre;
                const float r = d.length();
                const float a = std::atan2(d.y, d.x);
                // The head is the smooth union of the face (inside its outline)
                // and the skull above it, each a superellipsoid of its own.
                const float rf = f_.outlineRadiusAt(a);
                const float uf = r / rf;
                const V2 q = p - f_.skullCentre;
                // The scalp reaches a little past the hairline, under the hair.
                const float ax = f_.skullHalfWidth + 0.02f * s_;
                const float ay =
                    q.y < 0 ? f_.skullCentre.y - f_.skullTop + 0.02f * s_ : 0.3f * f_.faceLength;
                const float us = std::pow(
                    std::pow(std::abs(q.x) / ax, 2.6f) + std::pow(std::abs(q.y) / ay, 2.6f),
                    1 / 2.6f);
                // Smooth minimum of the two normalised radii: no crease where they meet.
                const float k = 0.08f;
                const float hm = clamp01(0.5f + 0.5f * (us - uf) / k);
                const float u = mixf(us, uf, hm) - k * hm * (1 - hm);
                const std::size_t i = idx(x, y);
                headCov_.v[i] = smoothstep(-1.4f, 1.6f, (1 - u) * rf);
                // Inside the head the two rounds meet across the forehead,
                // where a narrow blend would shade as a band: there the
                // height blends them over a much wider span. Towards the
                // outline it keeps the outline's own blend.
                const float kIn = k + 0.3f * smoothstep(0.95f, 0.5f, std::min(us, uf));
                const float hmIn = clamp01(0.5f + 0.5f * (us - uf) / kIn);
                const float uIn = mixf(us, uf, hmIn) - kIn * hmIn * (1 - hmIn);
                if (u < 1.08f) {
                    // The lower face is flatter across its front than a
                    // round (the chin, the lips' muzzle), turning only
                    // towards the jaw: else the narrow chin would ridge.
                    const float ex = 2.2f + 1.3f * smoothstep(f_.eyes[0].centre.y, f_.chin.y, p.y);
                    const float base =
                        u < 1 ? Z * std::pow(1 - std::pow(std::min(uIn, u), ex), 1 / ex) : 0.0f;
                    const float round = base > 0 ? base + foreheadRecede(p) : 0.0f;
                    headH_.v[i] = round + featureHeight(p, uf);
                    headBaseH_.v[i] = round;
                }
                const float dBody = bodyDistance(p);
                if (dBody < 2) {
                    // The neck's round fades into the flatter chest at its base.
                    const float half = neckHalfWidthAt(p.y);
                    const float nx = std::clamp((p.x - f_.chin.x) / half, -1.0f, 1.0f);
                    const float round = 1 - smoothstep(f_.neckBaseY - 0.16f * f_.faceLength,
                                                       f_.neckBaseY + 0.02f * f_.faceLength, p.y);
                    neckH_.v[i] =
                        -0.06f * s_ + 0.8f * half * std::sqrt(1 - nx * nx) * round + neckRelief(p);
                    neckCov_.v[i] = bodyCoverage(dBody);
                }
                combinedH_.v[i] = headCov_.v[i] >= 0.5f ? headH_.v[i] : neckH_.v[i];
                pores_.v[i] = 0.4f * fbm(p.x * 0.8f, p.y * 0.8f, l_.seed + 5, 2) +
                              0.35f * fbm(p.x * 0.2f, p.y * 0.2f, l_.seed + 6, 2) +
                              0.6f * fbm(p.x * 0.05f, p.y * 0.05f, l_.seed + 7, 2);
            }
        });
        // Only the broad round is steepened for the light: blurred, it keeps
        // no trace of the outline's corners (the chin's point).
        headFormH_ = headBaseH_;
        gaussianBlur(headFormH_, 9.0f * sc_);
        // Below the nose the outline's point at the chin would crease the
        // round down the middle into a ridge that the low key light shades on
        // one side: there the head takes the smoothed round instead (for the
        // normals see headNormal, which blends the slopes, not the heights).
        forEachRow([&](int y) {
            const float smooth = chinSmoothing(static_cast<float>(y));
            if (smooth <= 0) return;
            for (int x = 0; x < w_; ++x) {
                const std::size_t i = idx(x, y);
                if (headH_.v[i] == 0 || headCov_.v[i] < 0.5f) continue;
                combinedH_.v[i] = headH_.v[i] + smooth * (headFormH_.v[i] - headBaseH_.v[i]);
            }
        });
    }

    // How far the head's round takes its smoothed form at a photo row: none
    // above the nose tip, fully from the mouth down.
    float chinSmoothing(float y) const { return smoothstep(f_.noseTip.y, f_.mouthCentre.y, y); }

    // ------------------------------------------------- shadow and occlusion
    void buildShadowAndOcclusion() {
        shadow_ = Plane(w_, h_, 1);
        const V2 dir = V2{KEY.x, KEY.y}.normalized();
        const float rise = KEY.z / std::sqrt(KEY.x * KEY.x + KEY.y * KEY.y);
        forEachRow([&](int y) {
            for (int x = 0; x < w_; ++x) {
                const std::size_t i = idx(x, y);
                if (headCov_.v[i] <= 0 && neckCov_.v[i] <= 0) continue;
                const float h0 = combinedH_.v[i] + 0.6f;
                float res = 1;
                float t = 1;
                // The soft box is large and close: the shadow of a small
                // occluder (the nose, a lip) widens quickly into a penumbra
                // and is all but gone a short way past it, so the farther the
                // occluder, the less of the box it can hide.
                const float reach = 0.2f * s_;
                while (t < 110 * sc_) {
                    const V2 q = pixel(x, y) + dir * t;
                    if (q.x < 0 || q.y < 0 || q.x >= static_cast<float>(w_) ||
                        q.y >= static_cast<float>(h_))
                        break;
                    const float diff = h0 + t * rise - combinedH_.sample(q.x, q.y);
                    res = std::min(
                        res, diff / (0.5f * t + 2.0f) + 1.6f * smoothstep(0.3f * reach, reach, t));
                    if (res < -0.5f) break;
                    t += t < 12 ? 1.0f : 2.0f;
                }
                shadow_.v[i] = smoothstep(-0.6f, 1.0f, res);
            }
        });
        gaussianBlur(shadow_, 2.2f * sc_);

        // Where light grazing past the head from behind can still reach it:
        // a soft strip just inside its silhouette, following the outline's round.
        rimStrip_ = Plane(w_, h_);
        for (std::size_t i = 0; i < rimStrip_.v.size(); ++i) rimStrip_.v[i] = 1 - headCov_.v[i];
        gaussianBlur(rimStrip_, 0.035f * s_);
        for (float& v : rimStrip_.v) v = smoothstep(0.04f, 0.45f, v);

        occlusion_ = Plane(w_, h_, 1);
        Plane nearBlur = combinedH_, farBlur = combinedH_;
        gaussianBlur(nearBlur, 4.5f * sc_);
        gaussianBlur(farBlur, 16.0f * sc_);
        for (std::size_t i = 0; i < occlusion_.v.size(); ++i) {
            const float hh = combinedH_.v[i];
            const float cavity = 0.05f * std::max(0.0f, nearBlur.v[i] - hh) +
                                 0.014f * std::max(0.0f, farBlur.v[i] - hh);
            occlusion_.v[i] = std::clamp(1 - cavity / sc_, 0.3f, 1.0f);
        }
    }

    V3 headNormal(int x, int y) const {
        auto hgt = [&](int xx, int yy) {
            xx = std::clamp(xx, 0, w_ - 1);
            yy = std::clamp(yy, 0, h_ - 1);
            return headH_.at(xx, yy) + pores_.at(xx, yy);
        };
        auto form = [&](int xx, int yy) {
            return headFormH_.at(std::clamp(xx, 0, w_ - 1), std::clamp(yy, 0, h_ - 1));
        };
        auto base = [&](int xx, int yy) {
            return headBaseH_.at(std::clamp(xx, 0, w_ - 1), std::clamp(yy, 0, h_ - 1));
        };
        // The head's overall round is steepened for the light: a face is
        // deeper from front to side than its outline alone suggests, and it is
        // this broad turn that gives a side-lit face its terminator.
        // Towards the narrow chin the outline's round is already steep enough;
        // the cheeks beside it keep theirs, so the terminator runs on down
        // the far side of the face.
        const float lower =
            smoothstep(f_.noseTip.y, f_.chin.y, static_cast<float>(y)) *
            smoothstep(0.3f * s_, 0.1f * s_, std::abs(static_cast<float>(x) - f_.chin.x));
        // The brow and skull turn more gently than the cheeks: above the eyes
        // the boost eases off, so the light wraps wide over the forehead and
        // temple instead of ending along a line.
        const float upper =
            smoothstep(f_.eyeMid.y, f_.eyeMid.y - 0.45f * f_.faceLength, static_cast<float>(y));
        const float boost = FORM_BOOST * (1 - 0.9f * lower) * (1 - 0.5f * upper);
        // Blending the slopes rather than the heights keeps the blend's own
        // rise from row to row out of the normals: no lit band where it starts.
        const float smooth = chinSmoothing(static_cast<float>(y));
        auto slope = [&](int x0, int y0, int x1, int y1) {
            const float smoothed = (form(x1, y1) - base(x1, y1)) - (form(x0, y0) - base(x0, y0));
            return 0.5f * (hgt(x1, y1) - hgt(x0, y0) + smooth * smoothed +
                           boost * (form(x1, y1) - form(x0, y0)));
        };
        const float dx = slope(x - 1, y, x + 1, y);
        const float dy = slope(x, y - 1, x, y + 1);
        return V3{-dx, -dy, 1}.normalized();
    }

    // ----------------------------------------------------------------- albedo
    void buildAlbedo() {
        albedo_ = RgbPlane(w_, h_);
        oil_ = Plane(w_, h_);
        const float L = f_.faceLength;
        const V2 m = f_.midlineDir, lat = m.perp();
        const float noseUnder = std::max(1.0f, (f_.subnasale - f_.noseTip).length());
        forEachRow([&](int y) {
            for (int x = 0; x < w_; ++x) {
                const std::size_t i = idx(x, y);
                if (headCov_.v[i] <= 0 && neckCov_.v[i] <= 0 && y < f_.neckBaseY - 0.3f * L) {
                    // far from any skin: still fill for the ears, cheaply
                }
                const V2 p = pixel(x, y);
                Rgb a = l_.skin;
                const float mottle = fbm(p.x / 38, p.y / 38, l_.seed + 11, 3);
                a = a * Rgb{1 + 0.05f * mottle, 1 + 0.07f * mottle, 1 + 0.085f * mottle};
                const float fine = fbm(p.x * 0.3f, p.y * 0.3f, l_.seed + 12, 2);
                const float pore = valueNoise(p.x * 0.95f, p.y * 0.95f, l_.seed + 15);
                const float blotch = fbm(p.x / 9, p.y / 9, l_.seed + 18, 2);
                a = a * Rgb{1 + 0.02f * blotch, 1 + 0.03f * blotch, 1 + 0.035f * blotch};
                // Pores read as a fine stipple of slightly darker dots, a little
                // coarser on the nose and cheeks than on the forehead.
                const float grainy = 0.5f * (latticeValue(x, y, l_.seed + 23) - 0.5f);
                a = a * (1 + 0.055f * fine + 0.035f * grainy) *
                    (1 - 0.11f * smoothstep(0.55f, 0.9f, pore));
                // Redder cheeks, nose and chin; warmer lids; slightly darker jaw.
                float red = 0;
                for (const EyeFrame& e : f_.eyes) {
                    const V2 outward = e.innerIsRight ? e.axis * -1.0f : e.axis;
                    const V2 c = e.centre + e.normal * (1.35f * ew_) + outward * (0.25f * ew_);
                    const V2 d = p - c;
                    red += gauss(d.dot(d), 0.8f * ew_);
                    const V2 ed = p - e.centre;
                    const float lid = gauss(ed.dot(ed), 0.55f * ew_);
                    a = a * mix(Rgb{1, 1, 1}, Rgb{0.95f, 0.9f, 0.92f}, lid);
                }
                {
                    const V2 d = p - f_.noseTip;
                    red += 0.8f * gauss(d.dot(d), 0.5f * ew_);
                    // The wings of the nose flush a little more than its tip.
                    for (float side : {-1.0f, 1.0f}) {
                        const V2 wing = p - (f_.noseTip + m * (0.45f * noseUnder) +
                                             lat * (side * 0.76f * f_.alarHalfWidth));
                        red += 0.5f * gauss(wing.dot(wing), 0.22f * ew_);
                    }
                    const V2 c = p - (f_.chin - m * (0.08f * L));
                    red += 0.35f * gauss(c.dot(c), 0.5f * ew_);
                }
                // Beside the nose the flush breaks up into fine threads and
                // dots of redness.
                for (float side : {-1.0f, 1.0f}) {
                    const V2 d = p - (f_.noseTip + lat * (side * 1.7f * f_.alarHalfWidth) -
                                      m * (0.2f * ew_));
                    const float zone = gauss(d.dot(d), 0.55f * ew_);
                    if (zone < 0.01f) continue;
                    const float threads =
                        1 - std::abs(2 * valueNoise(p.x * 0.22f, p.y * 0.22f, l_.seed + 20) - 1);
                    red += 0.7f * zone * smoothstep(0.75f, 0.95f, threads);
                }
                red *= l_.rosiness * (0.75f + 0.5f * valueNoise(p.x / 14, p.y / 14, l_.seed + 16)) *
                       (0.8f + 0.4f * valueNoise(p.x / 5, p.y / 5, l_.seed + 21));
                a = mix(a, a * Rgb{1.1f, 0.88f, 0.86f}, std::min(red, 1.0f) * 0.6f);
                // Slightly yellower forehead, shadowed under-eyes, a darker ring round the mouth.
                {
                    const float browY = 0.5f * (f_.eyeDots[6].y + f_.eyeDots[13].y);
                    a = a * mix(Rgb{1, 1, 1}, Rgb{1.0f, 0.99f, 0.94f},
                                smoothstep(browY, browY - 0.1f * L, p.y));
                    for (const EyeFrame& e : f_.eyes) {
                        const V2 d = p - (e.centre + e.normal * (0.55f * ew_));
                        const float ax = d.dot(e.axis), ay = d.dot(e.normal);
                        const float under = std::exp(-ax * ax / (2 * 0.16f * ew_ * ew_) -
                                                     ay * ay / (2 * 0.03f * ew_ * ew_));
                        a = a * mix(Rgb{1, 1, 1}, Rgb{0.93f, 0.89f, 0.93f}, under);
                    }
                    const V2 dm = p - f_.mouthCentre;
                    const float ring =
                        std::exp(-dm.dot(dm) / (2 * 0.5f * f_.mouthWidth * f_.mouthWidth)) *
                        smoothstep(0.0f, 6.0f * sc_,
                                   std::min(upperLipField_.at(x, y), lowerLipField_.at(x, y)));
                    a = a * mix(Rgb{1, 1, 1}, Rgb{0.95f, 0.93f, 0.92f}, ring);
                }
                const float jaw = smoothstep(f_.mouthCentre.y, f_.chin.y + 0.1f * L, p.y);
                a = a * mix(Rgb{1, 1, 1}, Rgb{0.96f, 0.94f, 0.94f}, jaw);
                if (l_.freckles > 0) {
                    const V2 d = p - lerp(f_.noseTip, f_.eyeMid, 0.4f);
                    const float zone = std::exp(-d.x * d.x / (2 * 0.09f * s_ * s_) -
                                                d.y * d.y / (2 * 0.012f * s_ * s_));
                    const float spot =
                        smoothstep(0.78f, 0.9f, valueNoise(p.x * 0.32f, p.y * 0.32f, l_.seed + 13));
                    a = mix(a, a * Rgb{0.88f, 0.8f, 0.76f}, spot * zone * l_.freckles);
                }
                // Nostrils: slits that tilt down towards the middle and widen
                // outwards; the crease that sets the wings off from the cheeks.
                for (float side : {-1.0f, 1.0f}) {
                    const V2 n = p - (f_.subnasale - m * (0.03f * ew_) +
                                      lat * (side * 0.4f * f_.alarHalfWidth));
                    const float o = n.dot(lat) * side;
                    const float spread =
                        1 + 0.5f * std::clamp(o / (0.24f * f_.alarHalfWidth), -1.0f, 1.0f);
                    const float na = o / (0.26f * f_.alarHalfWidth),
                                nb = (n.dot(m) + 0.25f * o) / (0.09f * f_.alarHalfWidth * spread);
                    const float in = smoothstep(1.1f, 0.35f, std::sqrt(na * na + nb * nb));
                    a = mix(a, a * Rgb{0.3f, 0.2f, 0.19f}, in * 0.8f);
                    const V2 wing = p - (f_.noseTip + m * (0.45f * noseUnder) +
                                         lat * (side * 0.76f * f_.alarHalfWidth));
                    const float wr = wing.length();
                    const float rr = wr - 0.27f * ew_;
                    const V2 away = (lat * side - m * 0.6f).normalized();
                    const float facing =
                        smoothstep(-0.2f, 0.5f, wing.dot(away) / std::max(wr, 1e-3f));
                    a = a *
                        (1 - 0.2f * std::exp(-rr * rr / (2 * 2.2f * 2.2f * sc_ * sc_)) * facing);
                }
                // Brow base tint (the hairs themselves are stroked later).
                for (const EyeFrame& e : f_.eyes) {
                    if (std::abs(p.y - e.brow[e.brow.size() / 2].y) > 0.6f * ew_) continue;
                    const float db = distanceToPolyline(p, e.brow);
                    const float dens = smoothstep(l_.browThickness * ew_ * 0.75f, 0.0f, db);
                    a = mix(a, mix(a, l_.brow, 0.4f), dens * dens * 0.35f);
                }
                // Lash line above the upper lid, and the lower lid margin.
                for (const EyeFrame& e : f_.eyes) {
                    float t, v;
                    e.toLocal(p, t, v);
                    if (t <= 0.0f || t >= 1.0f) continue;
                    const float up = v - e.upperLid(t);
                    const float lo = e.lowerLid(t) - v;
                    const float ends = smoothstep(0.0f, 0.06f, t) * smoothstep(1.0f, 0.94f, t);
                    const float outerT = e.innerIsRight ? 1 - t : t;
                    const float lash = smoothstep(-(2.1f + 1.9f * outerT) * sc_, -0.3f, up) *
                                       (up < 0.5f ? 1.0f : 0.0f);
                    a = mix(a, Rgb{0.02f, 0.015f, 0.015f}, lash * ends * 0.95f);
                    const float lowRim =
                        smoothstep(-1.3f * sc_, -0.2f, lo) * (lo < 0.5f ? 1.0f : 0.0f);
                    a = mix(a, a * Rgb{0.7f, 0.6f, 0.6f}, lowRim * ends);
                }
                // Lid crease, lower lid fold and the shaded inner corners.
                for (const EyeFrame& e : f_.eyes) {
                    float t, v;
                    e.toLocal(p, t, v);
                    if (t < -0.25f || t > 1.25f) continue;
                    const float tc = std::clamp(t, 0.0f, 1.0f);
                    const float opening = e.vLow - e.vUp;
                    const float tt = std::clamp((t + 0.1f) / 1.2f, 0.0f, 1.0f);
                    const float crease =
                        e.upperLid(tc) -
                        0.34f * opening * std::pow(std::max(0.0f, std::sin(PI * tt)), 0.6f) - 1.0f;
                    const float win =
                        smoothstep(-0.18f, 0.05f, t) * (1 - smoothstep(0.95f, 1.18f, t));
                    const float dc = v - crease;
                    a = a * (1 - 0.22f * std::exp(-dc * dc / (2 * 1.3f * 1.3f * sc_ * sc_)) * win);
                    // the lid itself is a little pinker, and above the crease the socket is shaded
                    if (dc > 0 && v < e.upperLid(tc)) a = mix(a, a * Rgb{1.0f, 0.93f, 0.93f}, win);
                    a = a * (1 - 0.1f * smoothstep(0.0f, -0.3f * ew_, dc) *
                                     smoothstep(-0.75f * ew_, -0.3f * ew_, dc) * win);
                    const float dl = v - (e.lowerLid(tc) + 0.16f * ew_);
                    a = a *
                        (1 - 0.1f * std::exp(-dl * dl / (2 * 0.03f * 0.03f * ew_ * ew_ * 4)) * win);
                    const V2 ic = p - (e.innerIsRight ? e.right + e.axis * (0.1f * ew_)
                                                      : e.left - e.axis * (0.1f * ew_));
                    a = a * (1 - 0.16f * gauss(ic.dot(ic), 0.22f * ew_));
                }
                // Lips.
                const float fu = upperLipField_.at(x, y), fl = lowerLipField_.at(x, y);
                const float lipMask =
                    std::max(smoothstep(1.4f, -1.8f, fu), smoothstep(1.6f, -2.2f, fl));
                float oil = 0.35f;
                if (lipMask > 0) {
                    const V2 d = p - f_.mouthCentre;
                    const float along = d.dot(lat), across = d.dot(m);
                    const float ridges =
                        1 -
                        std::abs(2 * valueNoise(along * 0.5f, across * 0.07f, l_.seed + 19) - 1);
                    const float wr = 0.6f * fbm(along * 0.8f, across * 0.09f, l_.seed + 14, 2) -
                                     0.5f * smoothstep(0.6f, 1.0f, ridges);
                    const float toCorner = smoothstep(0.3f, 0.5f, std::abs(along) / f_.mouthWidth);
                    Rgb lip = mix(l_.lip, a, 0.15f) * (0.9f + 0.13f * wr) * (1 - 0.18f * toCorner);
                    if (fu < fl) lip = lip * 0.92f;
                    a = mix(a, lip, lipMask);
                    oil = mixf(oil, 1.6f + 0.6f * wr, lipMask);
                } else if (fu > 0 && fu < 2.5f * sc_) {
                    a = a * 1.035f;
                }
                // The dark line where closed lips meet, and the mouth corners.
                if (!f_.mouthOpen && std::abs(p.y - f_.mouthCentre.y) < 0.1f * f_.mouthWidth) {
                    const float ds = distanceToPolyline(p, f_.lipSeam);
                    a = a * (1 - 0.65f * std::exp(-ds * ds / (2 * 0.9f * 0.9f * sc_ * sc_)));
                }
                for (const V2& corner : {f_.mouthLeft, f_.mouthRight}) {
                    const V2 d = p - corner;
                    a = a * (1 - 0.35f * gauss(d.dot(d), 2.2f * sc_));
                }
                // The oily T-zone shines more.
                {
                    const V2 d = p - f_.nasion;
                    const float nose =
                        std::exp(-std::pow(d.dot(lat), 2.0f) / (2 * 0.01f * s_ * s_)) *
                        smoothstep(-0.3f * L, 0.0f, d.dot(m)) *
                        (1 - smoothstep(0.2f * L, 0.26f * L, d.dot(m)));
                    const V2 fh = p - V2{f_.face[0].x, f_.face[0].y + 0.15f * L};
                    const float forehead = std::exp(-fh.x * fh.x / (2 * 0.06f * s_ * s_) -
                                                    fh.y * fh.y / (2 * 0.005f * L * L));
                    const V2 tip = p - f_.noseTip;
                    oil += 1.2f * nose + 0.9f * forehead + 1.2f * gauss(tip.dot(tip), 0.14f * ew_);
                    // The cheekbones take a broad sheen too.
                    for (const EyeFrame& e : f_.eyes) {
                        const V2 outward = e.innerIsRight ? e.axis * -1.0f : e.axis;
                        const V2 c =
                            p - (e.centre + e.normal * (1.0f * ew_) + outward * (0.35f * ew_));
                        oil += 0.7f * gauss(c.dot(c), 0.6f * ew_);
                    }
                }
                // Faint red patches of small vessels here and there over the
                // cheeks and chin: skin is never one even colour.
                {
                    const float patch =
                        smoothstep(0.25f, 0.75f, fbm(p.x / 7, p.y / 7, l_.seed + 22, 2));
                    const float area = smoothstep(f_.eyeMid.y, f_.noseTip.y, p.y);
                    a = mix(a, a * Rgb{1.04f, 0.94f, 0.94f}, patch * area * (0.25f + l_.rosiness));
                }
                albedo_.set(x, y, a);
                oil_.v[i] = oil;
            }
        });
    }

    // ------------------------------------------------------- scene behind the head
    void shadeScene() {
        colour_ = RgbPlane(w_, h_);
        const float L = f_.faceLength;
        const V2 glow{0.34f * static_cast<float>(w_), 0.3f * static_cast<float>(h_)};
        forEachRow([&](int y) {
            for (int x = 0; x < w_; ++x) {
                const V2 p = pixel(x, y);
                // Backdrop: a soft pool of light on the key side, darker corners,
                // and the sitter's soft shadow thrown to the right.
                const float rr = (p - glow).length() / (0.95f * static_cast<float>(w_));
                Rgb c = mix(l_.backdropCentre, l_.backdropEdge, smoothstep(0.1f, 1.3f, rr));
                const V2 q = p - f_.centre - V2{0.16f * s_, 0.05f * s_};
                const float uq = q.length() / f_.headRadiusAt(std::atan2(q.y, q.x));
                float shade = 0.25f * smoothstep(1.45f, 0.8f, uq);
                const float bodyShadowTop = f_.neckBaseY - 0.1f * L;
                shade = std::max(shade,
                                 0.2f * smoothstep(bodyShadowTop, bodyShadowTop + 0.3f * L, p.y) *
                                     smoothstep(f_.chin.x - 0.2f * s_, f_.chin.x + 0.4f * s_, p.x));
                c = c * (1 - shade);
                c = c * (1 + 0.015f * fbm(p.x / 90, p.y / 90, l_.seed + 31, 3));

                const float dx = p.x - f_.chin.x, ax = std::abs(dx);
                const float half = neckHalfWidthAt(p.y);
                const float shoulderTop = shoulderTopAt(ax, half);
                const float dBody = bodyDistance(p);
                const float bodyCov = bodyCoverage(dBody);
                if (bodyCov > 0) {
                    Rgb skin = shadeNeck(x, y, p, half);
                    const float gw = 1.7f * f_.neckHalfWidth;
                    float neckline =
                        ax < gw ? f_.neckBaseY + l_.necklineDepth * L * (1 - (dx / gw) * (dx / gw))
                                : -1e4f;
                    // Under a collar the garment is closed up to the collar's edge.
                    if (l_.collar != Collar::None)
                        neckline = std::min(neckline, f_.chin.y + l_.collarTop * L - 2.0f);
                    const float garmentCov = smoothstep(-1.0f, 1.0f, p.y - neckline);
                    Rgb body = skin;
                    if (garmentCov > 0)
                        body = mix(skin, shadeGarment(p, neckline, shoulderTop), garmentCov);
                    c = mix(c, body, bodyCov);
                }
                if (l_.collar != Collar::None) {
                    float cov = 0, top = 0;
                    const Rgb collar = shadeCollar(p, cov, top);
                    // The collar's edge hides the sky from the skin just above it.
                    const float above = top - p.y;
                    if (above > 0 && ax < collarHalfWidthAt(p.y))
                        c = c * (1 - 0.35f * bodyCov * smoothstep(7.0f * sc_, 0.0f, above));
                    c = mix(c, collar, cov);
                }
                colour_.set(x, y, c);
            }
        });
    }

    // The soft box stands close to the sitter at the upper left, so its light
    // weakens across her: a little dimmer at the chin and on the far side
    // than on the near brow.
    float keyFalloff(V2 p) const {
        const V2 away = V2{-KEY.x, -KEY.y}.normalized();
        const float d = (p - f_.face[0]).dot(away) / f_.faceLength;
        return 1 - 0.16f * std::clamp(d, -0.4f, 1.4f);
    }

    // How much of the key light reaches a point of the neck past the head:
    // the neck lies about a quarter face width behind the jaw, so the jaw's
    // outline, carried along the light by that depth, casts a soft shadow on
    // the upper neck, widest on the side away from the light. 1 = lit.
    float jawShadow(V2 p) const {
        const float below = std::max(0.0f, p.y - f_.chin.y);
        const float depth = 0.4f * s_ + 0.6f * below;
        const V2 q = p + V2{KEY.x, KEY.y} * (depth / KEY.z);
        const V2 d = q - f_.centre;
        const float r = d.length();
        const float rf = f_.outlineRadiusAt(std::atan2(d.y, d.x));
        const float soft = 0.1f * s_ + 0.55f * below;
        return smoothstep(-soft, soft, r - rf);
    }

    // How much key light reaches a point of the shoulders past the neck,
    // which stands a little in front of them: its soft shadow falls on the
    // shoulder away from the light. 1 = lit.
    float neckShadow(V2 p) const {
        const float depth = 0.16f * s_;
        const V2 q = p + V2{KEY.x, KEY.y} * (depth / KEY.z);
        if (q.y < f_.chin.y) return 1;
        const float out = std::abs(q.x - f_.chin.x) - neckHalfWidthAt(q.y);
        // Only the neck above the shoulders casts it, and only onto what lies
        // beside the neck: the chest below it stands as far forward as it does.
        const float L = f_.faceLength;
        const float half = neckHalfWidthAt(p.y);
        const float column = smoothstep(f_.chin.y, f_.chin.y + 0.1f * L, q.y) *
                             smoothstep(f_.neckBaseY, f_.neckBaseY - 0.06f * L, q.y) *
                             smoothstep(0.8f * half, 1.15f * half, p.x - f_.chin.x);
        return mixf(1.0f, smoothstep(-0.06f * s_, 0.06f * s_, out), column);
    }

    // Sky and fill reaching the neck: the head and chin hide much of both
    // from the throat just under the jaw.
    float underChinOcclusion(V2 p) const {
        const float t = (p.y - f_.chin.y) / f_.faceLength;
        return mixf(0.3f, 1.0f, smoothstep(0.02f, 0.32f, t));
    }

    Rgb shadeNeck(int x, int y, V2 p, float half) const {
        const float dx = p.x - f_.chin.x;
        const float flatten = 1 - 0.75f * smoothstep(f_.neckBaseY - 0.16f * f_.faceLength,
                                                     f_.neckBaseY + 0.03f * f_.faceLength, p.y);
        const float nx = std::clamp(dx / half, -0.98f, 0.98f) * flatten;
        V3 n{nx * 0.9f, -0.12f, std::sqrt(1 - nx * nx)};
        // Beside and below the neck the skin turns into the chest and shoulders.
        const V3 chest = V3{dx / (2.2f * s_), -0.3f, 1}.normalized();
        const float toChest = smoothstep(0.85f * half, 1.15f * half, std::abs(dx));
        n = (n * (1 - toChest) + chest * toChest).normalized();
        const float gx = 0.5f * (neckRelief(p + V2{1, 0}) - neckRelief(p - V2{1, 0}));
        const float gy = 0.5f * (neckRelief(p + V2{0, 1}) - neckRelief(p - V2{0, 1}));
        n = V3{n.x - gx, n.y - gy, n.z}.normalized();
        const std::size_t i = idx(x, y);
        const float sh = shadow_.v[i] * jawShadow(p);
        const float ao = occlusion_.v[i] * underChinOcclusion(p);
        const Rgb a = albedo_.at(x, y) * 0.94f;
        const float nl = n.dot(KEY);
        const float key = sh * keyFalloff(p);
        Rgb irr{KEY_COLOUR.r * wrapDiffuse(nl, 0.45f) * key,
                KEY_COLOUR.g * wrapDiffuse(nl, 0.28f) * key,
                KEY_COLOUR.b * wrapDiffuse(nl, 0.2f) * key};
        irr += FILL_COLOUR * wrapDiffuse(n.dot(FILL), 0.2f) + SKY_COLOUR * ao;
        // Under the jaw the neck sits in the head's shadow, warmed by bounce.
        irr = irr * (0.55f + 0.45f * ao);
        // Where the neck turns away towards its silhouette it sees less of the
        // studio and more of its own shadowed side.
        irr = irr * (0.58f + 0.42f * smoothstep(0.05f, 0.6f, n.z));
        // Right under the jaw's edge the jaw's own underside hides the neck
        // from most of the light: a soft dark band that shapes the jaw line.
        if (p.y > f_.mouthCentre.y) {
            const float out = std::max(0.0f, faceField_.at(x, y));
            irr = irr * (1 - 0.5f * std::exp(-out / (0.035f * s_)));
        }
        return a * irr;
    }

    // Half the width of the collar's tube at a photo row: a little wider than
    // the neck it wraps, flaring where it meets the shoulders.
    float collarHalfWidthAt(float y) const {
        return std::max(1.05f * neckHalfWidthAt(y),
                        f_.neckHalfWidth *
                            (1.1f + 0.12f * smoothstep(f_.neckBaseY - 0.1f * f_.faceLength,
                                                       f_.neckBaseY + 0.03f * f_.faceLength, y)));
    }

    // The collar at a photo position: its colour, its coverage and the row of
    // its upper edge in this column. The tube is seen from a little above, so
    // its upper edge is the front half of a flat ellipse, lowest in the middle.
    Rgb shadeCollar(V2 p, float& cov, float& top) const {
        const float L = f_.faceLength;
        const float dx = p.x - f_.chin.x;
        const float cw = collarHalfWidthAt(p.y);
        const float u = std::clamp(dx / cw, -1.0f, 1.0f);
        const float round = std::sqrt(1 - u * u);
        const float frontTop = f_.chin.y + l_.collarTop * L;
        top = frontTop - 0.15f * cw * (1 - round);
        // Its sides follow the neck's silhouette a fabric's thickness out,
        // so that the collar flares into the shoulders as the neck does.
        const float thickness = cw - neckHalfWidthAt(p.y);
        cov = smoothstep(top - 1.0f, top + 1.0f, p.y) *
              smoothstep(1.2f, -1.2f, bodyDistance(p) - thickness) *
              smoothstep(1.1f * cw + 1.2f, 1.1f * cw - 1.2f, std::abs(dx)) *
              smoothstep(f_.neckBaseY + 0.02f * L, f_.neckBaseY - 0.03f * L, p.y);
        if (cov <= 0) return {};
        const float below = p.y - top;
        const float height = std::max(1.0f, f_.neckBaseY - frontTop);
        const float t = below / height;
        float ny = 0.08f;
        float crease = 1;
        Rgb a = l_.garment;
        const float angle = std::asin(u);
        switch (l_.collar) {
            case Collar::RollNeck: {
                // The folded-over roll: its upper half faces up, its lower half
                // down into the crease where it lies on the tube below.
                const float roll = 0.42f;
                if (t < roll) {
                    ny = -0.75f * std::cos(PI * t / roll);
                    crease = 1 - 0.45f * smoothstep(0.7f * roll, roll, t);
                } else {
                    ny = 0.15f *
                         std::sin(p.y * 0.21f / sc_ + 2 * fbm(dx * 0.03f, 0, l_.seed + 44, 2));
                    crease = 0.6f + 0.4f * smoothstep(roll, roll + 0.1f, t);
                }
                a = a * (0.9f + 0.1f * std::cos(angle * 34));  // knitted ribs
                break;
            }
            case Collar::Crew: {
                // A narrow rounded band, then the body of the garment.
                const float band = 0.035f * L;
                ny = -0.45f + 0.8f * clamp01(below / band);
                crease =
                    below < band ? 1.0f : 0.8f + 0.2f * smoothstep(band, band + 4 * sc_, below);
                if (below < band) a = a * (0.92f + 0.08f * std::cos(angle * 70));
                break;
            }
            case Collar::MockNeck:
                ny = -0.6f * smoothstep(5.0f * sc_, 0.0f, below) +
                     0.12f * std::sin(p.y * 0.17f / sc_ + 3 * fbm(dx * 0.03f, 0, l_.seed + 45, 2));
                a = a * (0.92f + 0.08f * std::cos(angle * 40));
                break;
            case Collar::Stand: {
                ny = -0.5f * smoothstep(4.0f * sc_, 0.0f, below);
                // Stitching a little below the edge, and the opening at the front.
                crease = 1 - 0.18f * gauss((below - 4.5f * sc_) * (below - 4.5f * sc_), 0.6f * sc_);
                // The two front edges part in a narrow V, rounded at the top.
                const float gap = std::max(
                    0.5f, 3.5f * sc_ * (1 - t / 0.55f) * smoothstep(0.0f, 3.0f * sc_, below));
                const float slit =
                    smoothstep(gap + 1.0f, gap - 0.5f, std::abs(dx)) * smoothstep(0.7f, 0.5f, t);
                crease *= 1 - 0.6f * slit;
                break;
            }
            case Collar::None:
                break;
        }
        const float knit = fbm(p.x * 0.7f, p.y * 0.35f, l_.seed + 46, 2);
        a = a * (1 + 0.04f * knit);
        const V3 n = V3{u * 0.95f, ny, round}.normalized();
        const float sh = jawShadow(p);
        const float ao = underChinOcclusion(p);
        const Rgb irr = KEY_COLOUR * (wrapDiffuse(n.dot(KEY), 0.25f) * 0.85f * sh * keyFalloff(p)) +
                        FILL_COLOUR * wrapDiffuse(n.dot(FILL), 0.1f) + SKY_COLOUR * ao;
        return a * irr * crease;
    }

    Rgb shadeGarment(V2 p, float neckline, float shoulderTop) const {
        const float dx = p.x - f_.chin.x;
        // Soft folds running from the neck down and out towards the arms.
        const float side = std::clamp(dx / (0.4f * s_), -1.0f, 1.0f);
        const V2 along = V2{side * 0.55f, 1.0f}.normalized();
        const V2 across = along.perp();
        // A woven blouse drapes in a few broad, soft folds; a knit clings in
        // many narrower ones.
        const bool woven = l_.collar == Collar::Stand;
        const float fa = p.dot(along) / ((woven ? 300.0f : 160.0f) * sc_),
                    fc = p.dot(across) / ((woven ? 115.0f : 45.0f) * sc_);
        const int foldOctaves = woven ? 1 : 2;
        float foldGrad = (fbm(fc + 0.05f, fa, l_.seed + 41, foldOctaves) -
                          fbm(fc, fa, l_.seed + 41, foldOctaves)) /
                         0.05f;
        if (woven) {
            // The cloth hangs from the shoulder points and the collar: soft
            // ridges fanning out from the neck, fading as the cloth falls.
            const V2 q = p - V2{f_.chin.x, neckline};
            const float fan = std::atan2(q.x, std::max(1.0f, q.y)) * 3.2f;
            const float fanFade = std::exp(-std::max(0.0f, q.y) / (0.35f * s_));
            foldGrad = 0.6f * foldGrad +
                       1.1f * fanFade *
                           std::cos(fan * 2.0f + 0.7f +
                                    1.5f * fbm(fan * 0.6f, q.y / (0.3f * s_), l_.seed + 47, 2)) *
                           smoothstep(0.0f, 14.0f * sc_, q.y);
        }
        const float up = std::exp(-std::max(0.0f, p.y - shoulderTop) / (0.1f * s_));
        const float below = p.y - neckline;
        // The rolled band of the neckline faces up, then a seam.
        const float band =
            smoothstep(0.0f, 1.5f * sc_, below) * smoothstep(6.0f * sc_, 4.0f * sc_, below);
        const float foldDepth = woven ? 0.2f : 0.12f;
        V3 n{std::clamp(dx / (1.15f * s_), -0.85f, 0.85f) + across.x * foldGrad * foldDepth,
             -0.75f * up - 0.5f * band + across.y * foldGrad * foldDepth, 1};
        n = n.normalized();
        // Knits show their loops; a plain weave only a faint, fine grain.
        const float knit =
            woven ? 0.3f * fbm(p.x * 0.6f, p.y * 0.6f, l_.seed + 43, 2) +
                        0.35f * std::sin(p.x * 2.4f) * std::sin(p.y * 2.4f)
                  : 0.5f * fbm(p.x * 0.9f, p.y * 0.45f, l_.seed + 43, 2) +
                        0.5f * std::sin(p.x * 1.7f) * std::sin(p.y * 1.1f + std::sin(p.x * 0.4f));
        const Rgb a = l_.garment * (1 + (woven ? 0.035f : 0.05f) * knit);
        const float nl = n.dot(KEY);
        const float seam =
            1 - 0.15f * gauss((below - 5.0f * sc_) * (below - 5.0f * sc_), 0.7f * sc_);
        const float contact = (0.6f + 0.4f * smoothstep(0.0f, 12.0f * sc_, below)) * seam;
        const Rgb irr =
            KEY_COLOUR * (wrapDiffuse(nl, 0.25f) * 0.85f * neckShadow(p) * keyFalloff(p)) +
            FILL_COLOUR * wrapDiffuse(n.dot(FILL), 0.1f) + SKY_COLOUR;
        return a * irr * contact;
    }

    // The eyes sit in soft hollows under the brow ridge: deepest between the
    // inner corner and the bridge of the nose, and in a crescent under the
    // lower lid. The brow ridge and the lids hide part of the studio from
    // them. 1 = unshaded.
    float eyeSocketShade(V2 p) const {
        float shade = 0;
        for (const EyeFrame& e : f_.eyes) {
            const V2 inward = e.innerIsRight ? e.axis : e.axis * -1.0f;
            {
                const V2 d = p - (e.centre + inward * (0.42f * ew_) - e.normal * (0.22f * ew_));
                const float ax = d.dot(e.axis), ny = d.dot(e.normal);
                shade += 0.32f * std::exp(-ax * ax / (2 * 0.07f * ew_ * ew_) -
                                          ny * ny / (2 * 0.05f * ew_ * ew_));
            }
            {
                const V2 d = p - (e.centre - e.normal * (0.1f * ew_));
                const float ax = d.dot(e.axis), ny = d.dot(e.normal);
                shade += 0.16f * std::exp(-ax * ax / (2 * 0.3f * ew_ * ew_) -
                                          ny * ny / (2 * 0.08f * ew_ * ew_));
            }
            float t, v;
            e.toLocal(p, t, v);
            if (t > -0.1f && t < 1.1f) {
                const float tc = std::clamp(t, 0.0f, 1.0f);
                const float dl = v - (e.lowerLid(tc) + 0.22f * ew_);
                const float win = std::sin(PI * std::clamp((t + 0.1f) / 1.2f, 0.0f, 1.0f));
                shade += 0.2f * win * std::exp(-dl * dl / (2 * 0.012f * ew_ * ew_));
            }
        }
        return 1 - std::min(shade, 0.4f);
    }

    // ------------------------------------------------------------- head skin
    void shadeHead() {
        RgbPlane irr(w_, h_);
        Plane mask(w_, h_);
        Plane specular(w_, h_);
        forEachRow([&](int y) {
            for (int x = 0; x < w_; ++x) {
                const std::size_t i = idx(x, y);
                if (headCov_.v[i] <= 0) continue;
                const V3 n = headNormal(x, y);
                const float sh = shadow_.v[i];
                const float ao = occlusion_.v[i];
                const float nl = n.dot(KEY);
                const float kf = keyFalloff(pixel(x, y));
                // Red light, scattered further under the skin, wraps further.
                Rgb e{KEY_COLOUR.r * softBoxDiffuse(nl, 0.75f) * mixf(sh, 1.0f, 0.15f) * kf,
                      KEY_COLOUR.g * softBoxDiffuse(nl, 0.6f) * sh * kf,
                      KEY_COLOUR.b * softBoxDiffuse(nl, 0.52f) * sh * kf};
                e += FILL_COLOUR * wrapDiffuse(n.dot(FILL), 0.25f) * ao;
                e += SKY_COLOUR * ao * (0.7f + 0.3f * n.z);
                e += Rgb{0.035f, 0.022f, 0.016f} * clamp01(n.y) * ao;  // warm bounce from below
                // Past the terminator skin is lit by light that has travelled
                // through it: the shadow side stays warm and saturated rather
                // than turning grey.
                // Strongest just past the terminator, it fades only a little
                // deeper into the shadow.
                const float away =
                    smoothstep(0.4f, -0.2f, nl) * (1 - 0.2f * smoothstep(-0.2f, -0.7f, nl));
                e += Rgb{0.095f, 0.04f, 0.016f} * away * ao;
                // A faint rim light from behind on the right separates the cheek
                // from the backdrop. It grazes only a narrow strip along the
                // silhouette, and fades out gradually beside the far ear, which
                // stands in front of the backdrop there.
                const float earZone =
                    smoothstep(f_.earHalfHeight * 1.5f, f_.earHalfHeight * 0.6f,
                               std::abs(static_cast<float>(y) - f_.earCentre[1].y));
                e += Rgb{0.085f, 0.06f, 0.045f} * (1 - 0.85f * earZone) * rimStrip_.v[i] *
                     clamp01(n.x * 0.9f - n.y * 0.3f);
                e = e * (0.6f + 0.4f * ao) * eyeSocketShade(pixel(x, y));
                // The underside of the jaw faces the neck, which hides it from
                // the studio: it stays dark rather than glowing at the edge.
                if (static_cast<float>(y) > f_.mouthCentre.y)
                    e = e * (1 - 0.5f * smoothstep(0.5f, 0.85f, n.y));
                irr.set(x, y, e);
                mask.v[i] = 1;
                const float nh = std::max(0.0f, n.dot(HALF_KEY));
                const float fres = 0.04f + 0.96f * std::pow(1 - std::max(0.0f, n.z), 5.0f);
                // A broad soft sheen and a tighter one, broken up by the pores
                // and fine lines the way oil on skin is.
                const V2 pp = pixel(x, y);
                const float breakup =
                    0.45f + 1.1f * valueNoise(pp.x * 0.85f, pp.y * 0.85f, l_.seed + 9) *
                                (0.6f + 0.4f * valueNoise(pp.x * 0.3f, pp.y * 0.3f, l_.seed + 10));
                specular.v[i] = oil_.v[i] * sh *
                                (0.035f * std::pow(nh, 3.0f) + 0.07f * std::pow(nh, 12.0f) +
                                 0.06f * std::pow(nh, 40.0f) * breakup) *
                                (0.6f + 2.0f * fres) * ao * (0.75f + 0.25f * breakup);
            }
        });
        // Light diffusing under the skin: red travels furthest.
        Plane m = mask;
        const float sigmas[3] = {2.8f * sc_, 1.4f * sc_, 0.95f * sc_};
        Plane* chans[3] = {&irr.r, &irr.g, &irr.b};
        for (int c = 0; c < 3; ++c) {
            Plane weighted = *chans[c];
            Plane wm = m;
            gaussianBlur(weighted, sigmas[c]);
            gaussianBlur(wm, sigmas[c]);
            for (std::size_t i = 0; i < weighted.v.size(); ++i) {
                if (m.v[i] > 0) chans[c]->v[i] = weighted.v[i] / std::max(wm.v[i], 1e-4f);
            }
        }
        skinLight_ = Plane(w_, h_);
        for (std::size_t i = 0; i < skinLight_.v.size(); ++i)
            skinLight_.v[i] = 0.3f * irr.r.v[i] + 0.59f * irr.g.v[i] + 0.11f * irr.b.v[i];
        forEachRow([&](int y) {
            for (int x = 0; x < w_; ++x) {
                const std::size_t i = idx(x, y);
                const float cov = headCov_.v[i];
                if (cov <= 0) continue;
                const float sp = specular.v[i];
                const Rgb skin = albedo_.at(x, y) * irr.at(x, y) + KEY_COLOUR * sp;
                colour_.set(x, y, mix(colour_.at(x, y), skin, cov));
            }
        });
    }

    // ------------------------------------------------------------------ eyes
    // The light on the skin round an eye: its corners and above and below it.
    float lightAroundEye(const EyeFrame& e) const {
        float sum = 0;
        for (const V2 q : {e.left - e.axis * (0.15f * ew_), e.right + e.axis * (0.15f * ew_),
                           e.centre - e.normal * (0.4f * ew_), e.centre + e.normal * (0.45f * ew_)})
            sum += skinLight_.sample(q.x, q.y);
        return 0.25f * sum;
    }

    void shadeEyes() {
        // The eye on the shadow side lies in the same light as its skin: its
        // white is not lit as brightly as the near eye's.
        const float nearLight =
            std::max({lightAroundEye(f_.eyes[0]), lightAroundEye(f_.eyes[1]), 1e-3f});
        for (int k = 0; k < 2; ++k) {
            const EyeFrame& e = f_.eyes[static_cast<std::size_t>(k)];
            const int x0 = static_cast<int>(std::min(e.left.x, e.right.x) - 4),
                      x1 = static_cast<int>(std::max(e.left.x, e.right.x) + 4);
            const int y0 = static_cast<int>(std::min(e.left.y, e.right.y) + e.vUp - 6),
                      y1 = static_cast<int>(std::max(e.left.y, e.right.y) + e.vLow + 6);
            const float ri = e.irisRadius;
            const V2 lightDir = V2{KEY.x, KEY.y}.normalized();
            const std::uint32_t seed = l_.seed + 100 + static_cast<std::uint32_t>(k) * 7;
            const float eyeLight = std::clamp(lightAroundEye(e) / nearLight, 0.4f, 1.0f);
            for (int y = std::max(0, y0); y <= std::min(h_ - 1, y1); ++y) {
                for (int x = std::max(0, x0); x <= std::min(w_ - 1, x1); ++x) {
                    const V2 p = pixel(x, y);
                    float t, v;
                    e.toLocal(p, t, v);
                    if (t <= 0 || t >= 1) continue;
                    const float up = e.upperLid(t), lo = e.lowerLid(t);
                    const float dUp = v - up, dLo = lo - v;
                    const float inside = std::min(dUp, dLo);
                    const float m = smoothstep(-0.7f, 1.1f, inside);
                    if (m <= 0) continue;
                    const float opening = std::max(lo - up, 0.5f);
                    // Sclera: a lit ball, darker in the corners and under the lid.
                    const V2 bc = p - e.irisCentre;
                    const float rb = 0.62f * e.width;
                    const float bx = bc.x / rb, by = bc.y / rb;
                    const V3 nb =
                        V3{bx, by, std::sqrt(std::max(0.05f, 1 - bx * bx - by * by))}.normalized();
                    Rgb sclera =
                        srgb(192, 182, 176) * (0.42f + 0.58f * wrapDiffuse(nb.dot(KEY), 0.4f));
                    const float inner = e.innerIsRight ? 1 - t : t;
                    const float cornerFade = smoothstep(0.0f, 0.28f, std::min(t, 1 - t));
                    sclera = sclera * (0.62f + 0.38f * cornerFade);
                    const float vein =
                        smoothstep(0.15f, 0.6f, fbm(p.x * 0.5f, p.y * 0.5f, seed, 3));
                    sclera = mix(sclera, srgb(200, 130, 122), vein * 0.35f * (1 - cornerFade));
                    // Pink caruncle in the inner corner.
                    const V2 carC =
                        e.fromLocal(e.innerIsRight ? 0.975f : 0.025f, 0.15f * opening * 0.0f);
                    const V2 cd = p - carC;
                    const float car = gauss(cd.dot(cd), 0.055f * e.width);
                    sclera = mix(sclera, srgb(196, 112, 108),
                                 car * 0.9f * smoothstep(0.2f, 0.0f, inner));
                    Rgb col = sclera;
                    // Iris and pupil.
                    const float rho = bc.length() / ri;
                    if (rho < 1.1f) {
                        const float ang = std::atan2(bc.y, bc.x);
                        const float au = (ang + PI) / (2 * PI);
                        const float fib = fbm(au * 64, rho * 5, seed + 1, 3, 0.55f, 64);
                        const float fib2 = fbm(au * 160, rho * 9, seed + 2, 2, 0.5f, 160);
                        const float crypt = fbm(au * 14, rho * 3, seed + 3, 2, 0.5f, 14);
                        Rgb iris = mix(l_.irisInner, l_.irisOuter, smoothstep(0.38f, 0.72f, rho));
                        iris = iris * (0.72f + 0.38f * fib + 0.18f * fib2);
                        iris = iris * (1 - 0.4f * smoothstep(0.15f, 0.55f, crypt) *
                                               smoothstep(0.4f, 0.6f, rho));
                        iris = iris * (1 + 0.35f * gauss((rho - 0.55f) * (rho - 0.55f), 0.05f));
                        iris = iris * (1 - 0.8f * smoothstep(0.76f, 1.0f, rho));
                        // Light entering through the cornea brightens the iris opposite the key.
                        const float glowSide = clamp01(0.5f - 0.5f * (bc / ri).dot(lightDir));
                        iris = iris * (0.55f + 0.9f * glowSide);
                        const float pupil = smoothstep(0.4f, 0.34f, rho);
                        iris = mix(iris, Rgb{0.006f, 0.005f, 0.005f}, pupil);
                        const float irisM = smoothstep(1.0f + 1.3f / ri, 1.0f - 1.3f / ri, rho);
                        col = mix(sclera, iris, irisM);
                    }
                    // The upper lid and lashes shade the top of the eyeball.
                    const float lidShade = smoothstep(0.0f, 0.55f * opening, dUp);
                    col = col * (0.16f + 0.84f * lidShade);
                    col = col * (0.82f + 0.18f * smoothstep(0.0f, 0.25f * opening, dLo));
                    // Moist rim along the lower lid.
                    col = col * eyeLight;
                    const float rim = smoothstep(1.6f * sc_, 0.3f, dLo) *
                                      smoothstep(0.05f, 0.2f, std::min(t, 1 - t));
                    col = mix(col, srgb(206, 140, 130) * 0.85f, rim * 0.7f);
                    // Reflections on the cornea: the key's window and a faint fill.
                    const V2 win = p - (e.irisCentre + V2{-0.3f, -0.34f} * ri);
                    const float wx = std::abs(win.x) / (0.12f * ri),
                                wy = std::abs(win.y) / (0.15f * ri);
                    const float box = std::pow(std::pow(wx, 2.6f) + std::pow(wy, 2.6f), 1 / 2.6f);
                    const float catchLight =
                        smoothstep(1.3f, 0.55f, box) * (rho < 1.05f ? 1.0f : 0.4f);
                    col += Rgb{1.1f, 1.1f, 1.12f} * catchLight;
                    const V2 dot2 = p - (e.irisCentre + V2{0.42f, 0.18f} * ri);
                    col += Rgb{0.12f, 0.13f, 0.15f} * gauss(dot2.dot(dot2), 0.07f * ri);
                    const float wet = smoothstep(1.2f * sc_, 0.2f, dLo) *
                                      smoothstep(0.3f, 0.5f, 1 - std::abs(t - 0.55f) * 2);
                    col += Rgb{0.08f, 0.08f, 0.08f} * wet;
                    colour_.set(x, y, mix(colour_.at(x, y), col, m));
                }
            }
        }
    }

    // ------------------------------------------------------- inside the mouth
    // Where the vertical line through x crosses the opening: its top and bottom.
    bool openingSpan(float x, float& top, float& bottom) const {
        top = 1e9f;
        bottom = -1e9f;
        const Polyline& poly = f_.opening;
        const std::size_t n = poly.size();
        for (std::size_t i = 0; i < n; ++i) {
            const V2 a = poly[i], b = poly[(i + 1) % n];
            if ((a.x > x) == (b.x > x)) continue;
            const float y = a.y + (b.y - a.y) * (x - a.x) / (b.x - a.x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
        return top < bottom;
    }

    // Colour inside the open mouth at a photo position: upper teeth under the
    // lip, the dark of the mouth behind, a hint of tongue and lower teeth.
    Rgb mouthInterior(float px, float py, float maxOpen) const {
        const V2 left = f_.mouthDots[7], right = f_.mouthDots[8];
        const float cx = 0.5f * (left.x + right.x), hw = 0.5f * (right.x - left.x);
        float yTop, yBot;
        if (!openingSpan(px, yTop, yBot)) return srgb(40, 16, 18);
        const float s = (px - cx) / hw;
        const float as = std::abs(s);
        const float depth = smoothstep(0.4f, 1.0f, as);
        Rgb col = srgb(46, 18, 20) * (1 - 0.7f * depth);
        col = mix(col, srgb(140, 60, 62) * 0.5f,
                  smoothstep(0.55f, 1.0f, (py - yTop) / std::max(1.0f, yBot - yTop)) * (1 - depth) *
                      0.5f);
        // Upper teeth: wide central incisors, then narrower teeth going back.
        static const float bounds[] = {0.0f, 0.3f, 0.53f, 0.72f, 0.86f, 0.97f, 1.1f};
        int tooth = 0;
        while (tooth < 5 && as > bounds[tooth + 1]) ++tooth;
        const float u = (as - bounds[tooth]) / (bounds[tooth + 1] - bounds[tooth]);
        const float toothLen = std::min(0.66f * maxOpen, 0.16f * f_.mouthWidth);
        const float len = toothLen * (1 - 0.35f * as * as) *
                          (1 - 0.06f * (2 * u - 1) * (2 * u - 1)) * (tooth == 1 ? 0.94f : 1.0f);
        const float tipY = yTop + std::min(len, yBot - yTop - 1.0f);
        const float toothM =
            smoothstep(tipY + 0.35f, tipY - 0.35f, py) * smoothstep(1.05f, 0.98f, as);
        if (toothM > 0) {
            const float gap = smoothstep(0.0f, 0.05f, u) * smoothstep(1.0f, 0.95f, u);
            const float convex = 0.8f + 0.2f * std::sin(PI * u);
            const float shadeVar = 0.94f + 0.1f * latticeValue(tooth, s < 0 ? 1 : 2, l_.seed + 17);
            Rgb t = srgb(206, 196, 178) * (0.7f + 0.3f * gap) * convex * shadeVar;
            const float edge = smoothstep(tipY - 0.3f * len, tipY, py);
            t = mix(t, srgb(170, 172, 178) * 0.85f, edge * 0.4f);  // translucent biting edge
            t = t * (1 - 0.82f * depth);
            t = t * (0.35f + 0.65f * smoothstep(yTop, yTop + 4.0f * sc_, py));  // under the lip
            t = t * (0.74f + 0.36f * clamp01(0.5f - 0.6f * s));                 // lit from the left
            col = mix(col, t, toothM);
        }
        // Lower teeth, mostly hidden and in shadow.
        const float lowLen = 0.18f * maxOpen * (1 - as * as);
        const float lowM = smoothstep(yBot - lowLen - 0.4f, yBot - lowLen + 0.4f, py) *
                           smoothstep(0.6f, 0.45f, as) * (1 - toothM);
        if (lowM > 0) {
            const float lu = as / 0.2f - std::floor(as / 0.2f);
            const float gap = smoothstep(0.0f, 0.08f, lu) * smoothstep(1.0f, 0.92f, lu);
            col = mix(col, srgb(190, 180, 164) * (0.22f + 0.1f * gap) * (1 - depth), lowM * 0.85f);
        }
        return col;
    }

    void shadeMouthInterior() {
        float maxOpen = 1;
        for (int x = 0; x < w_; ++x) {
            float top, bottom;
            if (openingSpan(static_cast<float>(x) + 0.5f, top, bottom))
                maxOpen = std::max(maxOpen, bottom - top);
        }
        for (int y = 0; y < h_; ++y) {
            for (int x = 0; x < w_; ++x) {
                const float fo = openingField_.at(x, y);
                const float m = smoothstep(0.8f, -0.6f, fo);
                if (m <= 0) continue;
                // Four samples per pixel keep the tooth edges smooth.
                Rgb col;
                for (int sy = 0; sy < 2; ++sy)
                    for (int sx = 0; sx < 2; ++sx)
                        col += mouthInterior(
                                   static_cast<float>(x) + 0.25f + 0.5f * static_cast<float>(sx),
                                   static_cast<float>(y) + 0.25f + 0.5f * static_cast<float>(sy),
                                   maxOpen) *
                               0.25f;
                colour_.set(x, y, mix(colour_.at(x, y), col, m));
            }
        }
    }

    // ------------------------------------------------------------------ hair
    V2 hairFocus() const { return {f_.face[0].x, f_.eyeMid.y + 0.08f * f_.faceLength}; }

    float hairOuterRadius(float angle) const {
        const float up = std::max(0.0f, -std::sin(angle));
        const float thick = l_.hairTexture == HairTexture::Coily ? s_ * (0.065f + 0.035f * up)
                                                                 : s_ * (0.055f + 0.02f * up);
        // Hair never lies in a perfectly even shell: it bulges a little in
        // locks round the head (noise on the unit circle, so without a seam).
        const float locks =
            fbm(3.0f * std::cos(angle) + 7.0f, 3.0f * std::sin(angle) + 7.0f, l_.seed + 64, 3);
        return f_.headRadiusAt(angle) + thick * (1 + 0.35f * locks);
    }

    // The row down to which the hair lies over the ears (photo pixels).
    float earCoverY() const {
        const float cover = std::max(0.2f, l_.earCover);
        return f_.earCentre[0].y + f_.earHalfHeight * (2 * cover - 1);
    }

    // How far hair swept back over the ears stands out beside them, in
    // pixels, at a photo row and an angle round the head's centre.
    float earCoverBulge(float y, float angle) const {
        if (l_.earCover <= 0) return 0;
        const float mid = 0.5f * (f_.earTop + earCoverY());
        const float dy = y - mid;
        const float sideways = smoothstep(0.55f, 0.9f, std::abs(std::cos(angle)));
        return l_.earCover * 1.15f * f_.earHalfWidth * sideways *
               gauss(dy * dy, 0.6f * (earCoverY() - f_.earTop + f_.earHalfHeight));
    }

    // Where a point of combed-back hair lies in the comb's lines: its
    // longitude (radians) round the axis the hair is combed along, how far
    // it lies from the front pole along that line (photo pixels), and the
    // line's direction in the photo (unit).
    struct HairLine {
        float longitude, along;
        V2 flow;
    };

    // Combed-back hair follows the meridians of the head from a pole low on
    // the face to one at the back of the skull: seen from the front its
    // strands fan out from the hairline and draw together again over the
    // crown towards the back of the head.
    HairLine hairLine(V2 p) const {
        const V2 d = p - f_.centre;
        const float r = d.length();
        const float ro = hairOuterRadius(std::atan2(d.y, d.x));
        const float u = std::min(r / ro, 0.995f);
        const V2 xy = d * (u / std::max(r, 1e-3f));
        const V3 X{xy.x, xy.y, std::sqrt(1 - u * u)};
        const float r0 = hairOuterRadius(-0.5f * PI);
        const V2 pole = (hairFocus() - f_.centre) * (1 / r0);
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
        const float wave = l_.hairWave * 0.16f * std::sin(along * 0.05f + longitude * 3.0f);
        flow = V2{flow.x * std::cos(wave) - flow.y * std::sin(wave),
                  flow.x * std::sin(wave) + flow.y * std::cos(wave)};
        return {longitude + l_.hairWave * 0.017f * std::sin(along * 0.05f), along, flow};
    }

    // Flow direction of combed-back hair at p (unit, photo pixels).
    V2 hairFlow(V2 p) const { return hairLine(p).flow; }

    // How far the hair reaches in over the face outline at the temples, in
    // pixels: nothing at the temple dots and at the ears, most in between, so
    // that the side hairline curves down in front of the ears.
    float templeHair(V2 p) const {
        const bool left = p.x < f_.centre.x;
        const V2 temple = left ? f_.face[7] : f_.face[1];
        const float t = (p.y - temple.y) / std::max(1.0f, f_.earTop - temple.y);
        if (t <= 0 || t >= 1) return 0;
        return 0.07f * s_ * std::pow(std::sin(PI * t), 0.8f) * (1 - 0.4f * t);
    }

    // 0 over the middle of the forehead, 1 at the temples: where the hairline
    // runs down the sides of the face above the ears.
    float templeness(V2 p) const {
        const float side = std::abs(p.x - f_.face[0].x) / (0.5f * s_);
        return smoothstep(0.45f, 0.85f, side) *
               smoothstep(f_.earTop + f_.earHalfHeight, f_.earTop, p.y);
    }

    void shadeHair() {
        hairAlpha_ = Plane(w_, h_);
        hairColour_ = RgbPlane(w_, h_);
        const V2 Q = hairFocus();
        const float Zh = 0.6f * s_;
        const float cutY = std::max(f_.earTop + 0.9f * f_.earHalfHeight, earCoverY() + 6.0f);
        const bool coily = l_.hairTexture == HairTexture::Coily;
        forEachRow([&](int y) {
            for (int x = 0; x < w_; ++x) {
                const V2 p = pixel(x, y);
                const V2 d = p - f_.centre;
                const float r = d.length();
                const float a = std::atan2(d.y, d.x);
                const float ro = hairOuterRadius(a) + earCoverBulge(p.y, a);
                const float fuzzAmp = coily ? 3.5f : 1.6f;
                float fuzz = (fbm(p.x * 0.25f, p.y * 0.25f, l_.seed + 51, 2)) * fuzzAmp * sc_;
                float soft = 0;
                if (!coily && r > ro - 8.0f * sc_ && r < ro + 8.0f * sc_) {
                    // Combed hair does not end in a clean shell: the outline
                    // dips a little between strand groups and wanders
                    // gently, and loose hairs soften its edge.
                    const float g = hairLine(p).longitude * 7.0f;
                    const float cell = g - std::floor(g);
                    fuzz += 2.2f * sc_ * (1 - smoothstep(0.0f, 0.2f, std::min(cell, 1 - cell))) +
                            1.8f * sc_ * fbm(p.x * 0.06f, p.y * 0.06f, l_.seed + 70, 2);
                    soft = 1.8f * sc_;
                }
                const float outer = smoothstep(ro + 1.2f + soft, ro - 1.8f - soft, r + fuzz);
                if (outer <= 0) continue;
                const float ff = faceField_.at(x, y);
                const float lineNoise =
                    fbm(p.x * 0.05f, p.y * 0.05f, l_.seed + 58, 2) * 2.5f * sc_ +
                    (fbm(p.x * 0.18f, p.y * 0.18f, l_.seed + 52, 3)) * 2.5f * sc_ +
                    (valueNoise(p.x * 0.9f, p.y * 0.9f, l_.seed + 53) - 0.5f) * 2.0f +
                    // Away from its middle the hairline wanders in shallow
                    // bays and points instead of running as one smooth curve.
                    fbm(p.x * 0.03f, p.y * 0.03f, l_.seed + 66, 2) * 6.0f * sc_ *
                        smoothstep(0.12f, 0.4f, std::abs(p.x - f_.face[0].x) / (0.5f * s_));
                // Towards the temples the hairline thins out over a wider band
                // and in patches instead of ending along a line.
                const float temple = templeness(p);
                const float patches =
                    temple *
                    smoothstep(-0.1f, 0.5f, fbm(p.x * 0.06f, p.y * 0.06f, l_.seed + 62, 2));
                const float hairline =
                    smoothstep(-2.0f * sc_, (7.0f + 12.0f * temple) * sc_,
                               ff + lineNoise + templeHair(p) - 6.0f * sc_ * patches);
                // Beyond the skin's edge nothing but hair is behind it.
                const float edgeFill = 1 - headCov_.v[idx(x, y)];
                float cut = cutY;
                if (l_.earCover > 0) {
                    // Over the ears the hair ends in a ragged edge of strand
                    // tips that drops as it sweeps back past the ear.
                    const V2 ear = f_.earCentre[p.x < f_.centre.x ? 0 : 1];
                    const float outward =
                        std::abs(p.x - f_.centre.x) - std::abs(ear.x - f_.centre.x);
                    cut += f_.earHalfHeight * (0.45f * smoothstep(-f_.earHalfWidth,
                                                                  1.5f * f_.earHalfWidth, outward) -
                                               0.1f) +
                           5.0f * sc_ * fbm(p.x * 0.35f, p.y * 0.02f, l_.seed + 60, 2);
                }
                const float bottom = smoothstep(cut + 4, cut - 6, p.y);
                // Along the hairline the hair shades the skin it grows from
                // and hides it from the sky: the face does not end in a cut.
                const float rootShade =
                    smoothstep(-12.0f * sc_, 3.0f * sc_, ff + lineNoise + templeHair(p)) * outer *
                    bottom;
                const float rootDim = 1 - 0.16f * rootShade;
                float alpha = outer * hairline * bottom * (1 - earMask_.v[idx(x, y)]);
                if (alpha <= 0 && edgeFill <= 0) {
                    colour_.set(x, y, colour_.at(x, y) * rootDim);
                    continue;
                }
                if (!coily && hairline < 1) {
                    // In the thin band the scalp shows between single hairs:
                    // fine strands along the flow whose share of the band
                    // grows with the density.
                    const V2 qf = p - Q;
                    const float psi = std::atan2(qf.y, qf.x) * 300.0f;
                    const float strands =
                        0.65f * valueNoise(psi * 0.9f, qf.length() * 0.04f, l_.seed + 59) +
                        0.35f * valueNoise(psi * 2.3f, qf.length() * 0.09f, l_.seed + 63);
                    const float gap = 1 - hairline;
                    alpha *= mixf(smoothstep(gap - 0.2f, gap + 0.12f, strands), 1.0f,
                                  smoothstep(0.75f, 1.0f, hairline));
                }
                const float behindSkin = outer * edgeFill * bottom * (1 - earMask_.v[idx(x, y)]);
                // Shell of the hair over the skull.
                const float u = std::min(r / ro, 0.995f);
                const float dHdr = -Zh * (u / ro) / std::sqrt(1 - u * u);
                const V2 rd = d / std::max(r, 1e-3f);
                const V3 n = V3{-dHdr * rd.x, -dHdr * rd.y, 1}.normalized();
                const V2 t2 = hairFlow(p);
                const V3 T = V3{t2.x, t2.y, dHdr * t2.dot(rd)}.normalized();
                const float nl = n.dot(KEY);
                const float sh = smoothstep(-0.2f, 0.5f, nl);
                Rgb col;
                if (!coily) {
                    const HairLine hl = hairLine(p);
                    const float psi = hl.longitude * 300.0f;
                    const float along = hl.along;
                    const float sf = fbm(psi * 0.6f, along * 0.02f, l_.seed + 54, 3);
                    const float clump = fbm(psi * 0.08f, along * 0.012f, l_.seed + 55, 2);
                    // The comb parts the hair into groups of strands, each a
                    // little rounded, with dark gaps between them that open
                    // only away from the roots.
                    const float g =
                        hl.longitude * 7.0f +
                        0.6f * fbm(hl.longitude * 2.0f, along * 0.008f, l_.seed + 67, 2);
                    const float cell = g - std::floor(g);
                    const float gapWidth = 0.06f + 0.07f * valueNoise(std::floor(g) * 1.7f,
                                                                      along * 0.004f, l_.seed + 68);
                    const float openness = smoothstep(6.0f * sc_, 28.0f * sc_, ff);
                    const float gapDepth =
                        openness * (1 - smoothstep(0.0f, gapWidth, std::min(cell, 1 - cell)));
                    const float groupTone =
                        (0.85f +
                         0.3f * valueNoise(std::floor(g) * 3.1f, along * 0.003f, l_.seed + 69)) *
                        (0.92f + 0.08f * std::sin(PI * cell)) * (1 - 0.7f * gapDepth);
                    const float streak =
                        std::clamp(0.62f + 0.35f * sf + 0.3f * clump, 0.1f, 1.5f) * groupTone;
                    const float tl = T.dot(KEY);
                    const float kk = std::sqrt(std::max(0.0f, 1 - tl * tl));
                    const float diffuse =
                        mixf(wrapDiffuse(nl, 0.2f), kk * wrapDiffuse(nl, 0.38f), 0.6f) *
                        keyFalloff(p);
                    const V3 T1 = (T + n * 0.12f).normalized(), T2 = (T + n * -0.15f).normalized();
                    const float th1 = T1.dot(HALF_KEY), th2 = T2.dot(HALF_KEY);
                    const float spec1 = std::pow(std::sqrt(std::max(0.0f, 1 - th1 * th1)), 110.0f);
                    const float spec2 = std::pow(std::sqrt(std::max(0.0f, 1 - th2 * th2)), 36.0f);
                    // A broad soft sheen runs across the crown, round the
                    // head and so across the strands, midway between the
                    // roots and the outline (the face's distance field only
                    // reaches a little way out); it keeps clear of the roots
                    // so that the hair there stays dark.
                    const float depth = std::max(0.0f, ro - r);
                    const float mid =
                        ff / std::max(1.0f, ff + depth) - (0.5f + 0.05f * std::sin(2.0f * a));
                    const float band = gauss(mid * mid, 0.13f) * sh * keyFalloff(p) *
                                       smoothstep(16.0f * sc_, 32.0f * sc_, ff);
                    col = l_.hair * (0.1f + 0.95f * diffuse * streak) +
                          l_.hairSheen * (0.55f * spec1 * sh * streak) +
                          l_.hair * (1.2f * spec2 * sh * streak) +
                          (l_.hair * 0.55f + l_.hairSheen * 0.1f) * (band * (0.5f + 0.5f * streak));
                } else {
                    const float c1 = fbm(p.x * 0.45f, p.y * 0.45f, l_.seed + 56, 3);
                    const float c2 = valueNoise(p.x * 1.1f, p.y * 1.1f, l_.seed + 57);
                    const float tex = smoothstep(-0.35f, 0.45f, c1);
                    const float nh = std::max(0.0f, n.dot(HALF_KEY));
                    const float glint =
                        std::pow(clamp01((c2 - 0.55f) * 2.4f), 2.0f) * std::pow(nh, 6.0f);
                    col = l_.hair * (0.25f + 0.9f * tex) *
                              (0.15f + 0.85f * wrapDiffuse(nl, 0.22f) * keyFalloff(p)) +
                          l_.hairSheen * (0.35f * glint * sh);
                }
                // Roots near the hairline let a little skin show through.
                hairAlpha_.v[idx(x, y)] = std::max(alpha, behindSkin);
                hairColour_.set(x, y, col);
                // Past the outline the hair lies behind the skin's soft edge:
                // it takes the place of what the edge let through, so no
                // backdrop shows between skin and hair.
                const Rgb skinPart = colour_.at(x, y) - behindHead_.at(x, y) * behindSkin;
                const Rgb c = skinPart * rootDim + col * behindSkin;
                colour_.set(x, y, mix(c, col, alpha));
            }
        });
    }

    // ------------------------------------------------------------------ ears
    void shadeEars() {
        earMask_ = Plane(w_, h_);
        for (int s = 0; s < 2; ++s) {
            const V2 c = f_.earCentre[static_cast<std::size_t>(s)];
            const float out = s == 0 ? -1.0f : 1.0f;
            const float ehw = f_.earHalfWidth, ehh = f_.earHalfHeight;
            for (int y = std::max(0, static_cast<int>(c.y - ehh - 3));
                 y <= std::min(h_ - 1, static_cast<int>(c.y + ehh + 3)); ++y) {
                for (int x = std::max(0, static_cast<int>(c.x - 2 * ehw));
                     x <= std::min(w_ - 1, static_cast<int>(c.x + 2 * ehw)); ++x) {
                    const V2 p = pixel(x, y);
                    // Ear coordinates: qx outwards from the head, qy downwards, in
                    // half-widths and half-heights. The outline is a rounded upper
                    // shell joined smoothly to a smaller round lobe.
                    const float qx = (p.x - c.x) * out / ehw, qy = (p.y - c.y) / ehh;
                    const float ux = qx / 1.0f, uy = (qy + 0.12f) / 0.88f;
                    const float lx = (qx + 0.18f) / 0.6f, ly = (qy - 0.56f) / 0.42f;
                    const float ru = std::sqrt(ux * ux + uy * uy),
                                rl = std::sqrt(lx * lx + ly * ly);
                    const float kk = 0.25f;
                    const float hm = clamp01(0.5f + 0.5f * (rl - ru) / kk);
                    const float rho = mixf(rl, ru, hm) - kk * hm * (1 - hm);
                    const float edge = 1.2f / ehw;
                    const float shape = smoothstep(1.0f + edge, 1.0f - edge, rho);
                    const float m = shape;
                    if (m <= 0) continue;
                    // The rim (helix) rolls over along the top and back; inside it a
                    // groove, the ridge (antihelix) and the deep bowl (concha).
                    const float upperPart = smoothstep(0.55f, 0.25f, qy);
                    const V2 radial = V2{ux * out, uy}.normalized();
                    const float rimBand = clamp01((ru - 0.7f) / 0.3f);
                    const float roll = std::sin(PI * rimBand) * upperPart;
                    V3 n{out * 0.5f + radial.x * 0.7f * roll, -0.05f + radial.y * 0.7f * roll,
                         0.85f};
                    // The lobe is a soft round cushion.
                    const float lobe = 1 - hm;
                    n = V3{n.x + out * 0.4f * lx * lobe, n.y + 0.5f * ly * lobe, n.z}.normalized();
                    n = n.normalized();
                    const float groove = gauss((ru - 0.66f) * (ru - 0.66f), 0.05f) * upperPart;
                    const float ridge = gauss((ru - 0.5f) * (ru - 0.5f), 0.05f) * upperPart;
                    const V2 cc{(qx + 0.28f) / 0.38f, (qy - 0.08f) / 0.42f};
                    const float bowl = smoothstep(1.0f, 0.35f, cc.length());
                    const float canal =
                        gauss((qx + 0.42f) * (qx + 0.42f) + (qy - 0.12f) * (qy - 0.12f), 0.1f);
                    const float towardsHead = smoothstep(-0.9f, 0.2f, qx);
                    Rgb a = albedo_.at(x, y) * Rgb{1.03f, 0.92f, 0.9f};
                    const float nl = n.dot(KEY);
                    const float sh = s == 0 ? 1.0f : 0.3f;  // the far ear turns away from the key
                    Rgb irr{KEY_COLOUR.r * wrapDiffuse(nl, 0.5f),
                            KEY_COLOUR.g * wrapDiffuse(nl, 0.28f),
                            KEY_COLOUR.b * wrapDiffuse(nl, 0.2f)};
                    irr = irr * sh + FILL_COLOUR * wrapDiffuse(n.dot(FILL), 0.2f) + SKY_COLOUR;
                    irr = irr * (1 - 0.55f * bowl) * (1 - 0.6f * canal) * (1 + 0.12f * ridge) *
                          (1 - 0.45f * groove);
                    irr = irr * (0.45f + 0.55f * towardsHead);
                    // Thin ear tissue glows red where light passes through.
                    irr += Rgb{0.1f, 0.025f, 0.015f} * rimBand * upperPart;
                    // Hair may lie over the top of the ear, or over as much of it
                    // as the look sweeps it back over.
                    const float coverY = earCoverY();
                    const float hairAllowed = smoothstep(coverY, coverY - 0.35f * ehh, p.y);
                    const Rgb col = a * irr;
                    earMask_.v[idx(x, y)] = std::max(earMask_.v[idx(x, y)], m * (1 - hairAllowed));
                    colour_.set(x, y, mix(colour_.at(x, y), col, m));
                }
            }
        }
    }

    // ------------------------------------------------------------- to 8 bits
    QImage toImage() const {
        QImage img(w_, h_, QImage::Format_ARGB32_Premultiplied);
        for (int y = 0; y < h_; ++y) {
            auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
            for (int x = 0; x < w_; ++x) {
                // A lens's gentle vignette.
                const float dx = (static_cast<float>(x) - 0.5f * static_cast<float>(w_)) /
                                 static_cast<float>(w_);
                const float dy = (static_cast<float>(y) - 0.45f * static_cast<float>(h_)) /
                                 static_cast<float>(h_);
                const float vignette =
                    1 - 0.22f * smoothstep(0.25f, 0.75f, std::sqrt(dx * dx + dy * dy));
                const Rgb c = colour_.at(x, y) * vignette;
                auto q = [](float v) {
                    return std::clamp(static_cast<int>(std::lround(linearToSrgb(toneMap(v)) * 255)),
                                      0, 255);
                };
                line[x] = qRgb(q(c.r), q(c.g), q(c.b));
            }
        }
        return img;
    }

    static QColor toQColor(Rgb c, float alpha) {
        auto q = [](float v) {
            return std::clamp(static_cast<int>(std::lround(linearToSrgb(toneMap(v)) * 255)), 0,
                              255);
        };
        return QColor(q(c.r), q(c.g), q(c.b), std::clamp(static_cast<int>(alpha * 255), 0, 255));
    }

    // --------------------------------------------------------- hair strands
    void strokeHair(QImage& photo) const {
        QImage layer(w_, h_, QImage::Format_ARGB32_Premultiplied);
        layer.fill(Qt::transparent);
        std::mt19937 rng(l_.seed + 61);
        std::uniform_real_distribution<float> uni(0, 1);
        {
            QPainter p(&layer);
            p.setRenderHint(QPainter::Antialiasing);
            const bool coily = l_.hairTexture == HairTexture::Coily;
            const int count = coily ? 9000 : 6500;
            int drawn = 0;
            for (int attempt = 0; attempt < count * 6 && drawn < count; ++attempt) {
                const float x = uni(rng) * static_cast<float>(w_),
                            y = uni(rng) * static_cast<float>(h_);
                const int ix = static_cast<int>(x), iy = static_cast<int>(y);
                const float alpha = hairAlpha_.at(ix, iy);
                if (alpha < 0.35f) continue;
                ++drawn;
                const Rgb base = hairColour_.at(ix, iy);
                const float tone = 0.6f + 0.8f * uni(rng);
                if (coily) {
                    // A tiny coil: a short arc of a small circle.
                    const float rad = (1.2f + 1.8f * uni(rng)) * sc_;
                    const float start = uni(rng) * 360;
                    QPen pen(toQColor(base * tone, 0.5f + 0.4f * uni(rng)),
                             0.55f * sc_ + 0.3f * uni(rng));
                    p.setPen(pen);
                    p.drawArc(QRectF(x - rad, y - rad, 2 * rad, 2 * rad),
                              static_cast<int>(start * 16),
                              static_cast<int>((140 + 160 * uni(rng)) * 16));
                    continue;
                }
                QPainterPath path;
                V2 pos{x, y};
                path.moveTo(pos.x, pos.y);
                const float len = (25 + 80 * uni(rng)) * sc_;
                const float bend = (uni(rng) - 0.5f) * 0.03f;
                V2 dir = hairFlow(pos);
                for (float s = 0; s < len; s += 3) {
                    const V2 flow = hairFlow(pos);
                    dir = (dir * 0.6f + flow * 0.4f).normalized();
                    dir = V2{dir.x - dir.y * bend, dir.y + dir.x * bend}.normalized();
                    pos = pos + dir * 3;
                    const int px = static_cast<int>(pos.x), py = static_cast<int>(pos.y);
                    if (px < 0 || py < 0 || px >= w_ || py >= h_ || hairAlpha_.at(px, py) < 0.2f)
                        break;
                    path.lineTo(pos.x, pos.y);
                }
                QPen pen(toQColor(base * tone, 0.22f + 0.3f * uni(rng)),
                         (0.45f + 0.5f * uni(rng)) * sc_);
                pen.setCapStyle(Qt::RoundCap);
                p.setPen(pen);
                p.setBrush(Qt::NoBrush);
                p.drawPath(path);
            }
            // A few fly-aways at the crown.
            const int fly = coily ? 900 : 120;
            for (int b = 0; b < fly; ++b) {
                const float a = -PI * (0.08f + 0.84f * uni(rng));
                const float ro = hairOuterRadius(a);
                V2 pos = f_.centre + V2{std::cos(a), std::sin(a)} * (ro - (2 + 4 * uni(rng)) * sc_);
                QPainterPath path;
                path.moveTo(pos.x, pos.y);
                V2 dir = coily ? V2{std::cos(a), std::sin(a)} : hairFlow(pos);
                const float len = (coily ? 3 + 5 * uni(rng) : 6 + 16 * uni(rng)) * sc_;
                const float bend = (uni(rng) - 0.5f) * (coily ? 0.8f : 0.1f);
                for (float s = 0; s < len; s += 1.5f) {
                    dir = V2{dir.x - dir.y * bend, dir.y + dir.x * bend}.normalized();
                    pos = pos + dir * 1.5f;
                    path.lineTo(pos.x, pos.y);
                }
                QPen pen(toQColor(l_.hair * (0.7f + 0.8f * uni(rng)), 0.2f + 0.3f * uni(rng)),
                         (0.35f + 0.3f * uni(rng)) * sc_);
                p.setPen(pen);
                p.drawPath(path);
            }
        }
        // Strands never lie over the ears or the face below the hairline.
        for (int y = 0; y < h_; ++y) {
            auto* line = reinterpret_cast<QRgb*>(layer.scanLine(y));
            for (int x = 0; x < w_; ++x) {
                const float ff = faceField_.at(x, y);
                const float keep =
                    smoothstep(-8.0f * sc_, -2.0f * sc_, ff + templeHair(pixel(x, y))) *
                    (1 - earMask_.at(x, y));
                if (keep >= 0.999f) continue;
                const QRgb c = line[x];
                line[x] = qRgba(static_cast<int>(static_cast<float>(qRed(c)) * keep),
                                static_cast<int>(static_cast<float>(qGreen(c)) * keep),
                                static_cast<int>(static_cast<float>(qBlue(c)) * keep),
                                static_cast<int>(static_cast<float>(qAlpha(c)) * keep));
            }
        }
        QPainter p(&photo);
        p.drawImage(0, 0, layer);
    }

    // Fine baby hairs along the hairline, drawn over the skin they grow from:
    // short, curling, lighter and more transparent than the combed hair, some
    // lying forwards onto the forehead. Sleek hair also loses a few long
    // strays that arc out against the backdrop.
    void strokeHairlineWisps(QImage& photo) const {
        QPainter p(&photo);
        p.setRenderHint(QPainter::Antialiasing);
        std::mt19937 rng(l_.seed + 65);
        std::uniform_real_distribution<float> uni(0, 1);
        const bool coily = l_.hairTexture == HairTexture::Coily;
        const int wisps = coily ? 700 : 1100;
        int drawn = 0;
        for (int attempt = 0; attempt < wisps * 40 && drawn < wisps; ++attempt) {
            const float x = uni(rng) * static_cast<float>(w_),
                        y = uni(rng) * static_cast<float>(h_);
            const int ix = static_cast<int>(x), iy = static_cast<int>(y);
            const float a = hairAlpha_.at(ix, iy);
            // Roots in the hairline's thin band, on skin, away from the ears.
            if (a < 0.04f || a > 0.8f || headCov_.at(ix, iy) < 0.6f || earMask_.at(ix, iy) > 0.1f)
                continue;
            if (y > earCoverY()) continue;
            ++drawn;
            V2 pos{x, y};
            const V2 flow = hairFlow(pos);
            // Most follow the comb; some fall forwards or sideways.
            const float r = uni(rng);
            const float turn = r < 0.6f
                                   ? (uni(rng) - 0.5f) * 0.8f
                                   : (uni(rng) < 0.5f ? 1.0f : -1.0f) * (1.6f + 1.2f * uni(rng));
            V2 dir{flow.x * std::cos(turn) - flow.y * std::sin(turn),
                   flow.x * std::sin(turn) + flow.y * std::cos(turn)};
            // Those lying forwards are the longer, wispier ones.
            const float len = (coily      ? 2.5f + 4 * uni(rng)
                               : r < 0.6f ? 4 + 12 * uni(rng)
                                          : 6 + 20 * uni(rng)) *
                              sc_;
            const float bend = (uni(rng) - 0.5f) * (coily ? 0.7f : 0.25f);
            QPainterPath path;
            path.moveTo(pos.x, pos.y);
            for (float s = 0; s < len; s += 1.5f) {
                dir = V2{dir.x - dir.y * bend, dir.y + dir.x * bend}.normalized();
                pos = pos + dir * 1.5f;
                path.lineTo(pos.x, pos.y);
            }
            const Rgb base = mix(hairColour_.at(ix, iy), l_.hair, 0.5f) * (0.85f + 0.4f * uni(rng));
            QPen pen(toQColor(base, 0.25f + 0.35f * uni(rng)), (0.3f + 0.3f * uni(rng)) * sc_);
            pen.setCapStyle(Qt::RoundCap);
            p.setPen(pen);
            p.setBrush(Qt::NoBrush);
            p.drawPath(path);
        }
        if (coily) return;
        for (int k = 0; k < 40; ++k) {
            const float a = -PI * (0.05f + 0.9f * uni(rng));
            const float ro = hairOuterRadius(a);
            V2 pos = f_.centre + V2{std::cos(a), std::sin(a)} * (ro - (3 + 6 * uni(rng)) * sc_);
            V2 dir = (hairFlow(pos) + V2{std::cos(a), std::sin(a)} * 0.6f).normalized();
            const float len = (18 + 40 * uni(rng)) * sc_;
            const float bend = (uni(rng) - 0.5f) * 0.12f;
            QPainterPath path;
            path.moveTo(pos.x, pos.y);
            for (float s = 0; s < len; s += 2) {
                dir = V2{dir.x - dir.y * bend, dir.y + dir.x * bend}.normalized();
                pos = pos + dir * 2;
                path.lineTo(pos.x, pos.y);
            }
            QPen pen(
                toQColor(mix(l_.hair, l_.hairSheen, 0.25f * uni(rng)), 0.22f + 0.25f * uni(rng)),
                (0.4f + 0.3f * uni(rng)) * sc_);
            pen.setCapStyle(Qt::RoundCap);
            p.setPen(pen);
            p.drawPath(path);
        }
    }

    // ----------------------------------------------------------------- brows
    void strokeBrows(QImage& photo) const {
        QPainter p(&photo);
        p.setRenderHint(QPainter::Antialiasing);
        std::mt19937 rng(l_.seed + 71);
        std::uniform_real_distribution<float> uni(0, 1);
        for (const EyeFrame& e : f_.eyes) {
            const Polyline& brow = e.brow;
            // Arc-length table along the brow, inner end first.
            std::vector<float> acc{0};
            for (std::size_t i = 1; i < brow.size(); ++i)
                acc.push_back(acc.back() + (brow[i] - brow[i - 1]).length());
            const float total = acc.back();
            auto at = [&](float s, V2& pos, V2& tan) {
                const float target = s * total;
                std::size_t i = 1;
                while (i + 1 < acc.size() && acc[i] < target) ++i;
                const float t = (target - acc[i - 1]) / std::max(1e-4f, acc[i] - acc[i - 1]);
                pos = lerp(brow[i - 1], brow[i], t);
                tan = (brow[i] - brow[i - 1]).normalized();
            };
            const int hairs = static_cast<int>(1500 * l_.browThickness / 0.2f * sc_);
            for (int k = 0; k < hairs; ++k) {
                const float s = std::pow(uni(rng), 0.9f);
                V2 pos, tan;
                at(s, pos, tan);
                V2 up = tan.perp();
                if (up.y > 0) up = up * -1.0f;
                const float profile = s < 0.12f
                                          ? mixf(0.8f, 1.0f, s / 0.12f)
                                          : (s < 0.5f ? 1.0f : mixf(1.0f, 0.3f, (s - 0.5f) / 0.5f));
                const float thick = 1.25f * l_.browThickness * ew_ * profile;
                const float across =
                    (0.7f * (uni(rng) - 0.5f) + 0.3f * (uni(rng) + uni(rng) - 1.0f)) * thick;
                const V2 root = pos + up * across;
                // Hairs at the head stand up; along the body they lie towards the
                // tail, the lower ones rising and the upper ones falling.
                const float headness = smoothstep(0.12f, 0.0f, s);
                const float rel = across / std::max(0.5f * thick, 0.5f);
                const float bodyAngle =
                    (rel < 0 ? 0.45f : 0.05f - 0.25f * rel) + 0.12f * (uni(rng) - 0.5f);
                const float headAngle = 0.75f + 0.3f * (uni(rng) - 0.5f);
                const float angle = mixf(bodyAngle, headAngle, headness);
                const V2 dir = (tan * std::cos(angle) + up * std::sin(angle)).normalized();
                const float len = (0.1f + 0.1f * uni(rng)) * ew_ * (1 - 0.35f * s);
                const V2 tip = root + dir * len;
                const V2 ctrl = root + dir * (0.55f * len) + up * (0.1f * len);
                QPainterPath path;
                path.moveTo(root.x, root.y);
                path.quadTo(ctrl.x, ctrl.y, tip.x, tip.y);
                const Rgb c = l_.brow * (0.55f + 0.9f * uni(rng));
                const float edge = std::sqrt(std::max(0.0f, 1 - std::abs(rel) * 0.85f));
                const float headFade = mixf(0.55f, 1.0f, smoothstep(0.0f, 0.2f, s));
                QPen pen(toQColor(c, (0.18f + 0.4f * uni(rng)) * edge * headFade),
                         (0.5f + 0.45f * uni(rng)) * sc_);
                pen.setCapStyle(Qt::RoundCap);
                p.setPen(pen);
                p.drawPath(path);
            }
        }
    }

    // ---------------------------------------------------------------- lashes
    void strokeLashes(QImage& photo) const {
        QPainter p(&photo);
        p.setRenderHint(QPainter::Antialiasing);
        std::mt19937 rng(l_.seed + 81);
        std::uniform_real_distribution<float> uni(0, 1);
        const QColor lashColour = toQColor(Rgb{0.012f, 0.01f, 0.01f}, 0.75f);
        for (const EyeFrame& e : f_.eyes) {
            const V2 outward = e.innerIsRight ? e.axis * -1.0f : e.axis;
            const V2 upward = e.normal * -1.0f;
            auto lidNormal = [&](float t, bool upper) {
                const float dt = 0.01f;
                const V2 a = e.fromLocal(t - dt, upper ? e.upperLid(t - dt) : e.lowerLid(t - dt));
                const V2 b = e.fromLocal(t + dt, upper ? e.upperLid(t + dt) : e.lowerLid(t + dt));
                V2 n = (b - a).normalized().perp();
                if (upper ? n.dot(e.normal) > 0 : n.dot(e.normal) < 0) n = n * -1.0f;
                return n;
            };
            // Upper lashes: many fine hairs, longer and denser towards the outer
            // corner, each leaving the lid forwards and curling upwards.
            for (int k = 0; k < 120; ++k) {
                const float r = uni(rng);
                const float outerT = 0.04f + 0.93f * std::pow(r, 0.75f);
                const float t = e.innerIsRight ? 1 - outerT : outerT;
                const float outerness = outerT;
                const V2 n = lidNormal(t, true);
                const V2 dir = (n * 0.75f + outward * (0.35f + 1.0f * outerness * outerness) +
                                V2{uni(rng) - 0.5f, uni(rng) - 0.5f} * 0.35f)
                                   .normalized();
                const float len =
                    e.width * (0.035f + 0.085f * outerness) * (0.6f + 0.6f * uni(rng));
                const V2 root = e.fromLocal(t, e.upperLid(t) - 0.4f * sc_);
                const V2 ctrl = root + dir * (0.5f * len);
                const V2 tip = root + dir * (0.85f * len) + upward * (0.35f * len);
                QPainterPath path;
                path.moveTo(root.x, root.y);
                path.quadTo(ctrl.x, ctrl.y, tip.x, tip.y);
                p.setPen(QPen(toQColor(Rgb{0.012f, 0.01f, 0.01f}, 0.45f + 0.35f * uni(rng)),
                              (0.45f + 0.3f * uni(rng)) * sc_, Qt::SolidLine, Qt::RoundCap));
                p.drawPath(path);
                QPainterPath base;
                base.moveTo(root.x, root.y);
                base.quadTo(lerp(root, ctrl, 0.5f).x, lerp(root, ctrl, 0.5f).y, ctrl.x, ctrl.y);
                p.setPen(QPen(lashColour, 0.85f * sc_, Qt::SolidLine, Qt::RoundCap));
                p.drawPath(base);
            }
            for (int k = 0; k < 26; ++k) {
                const float t = 0.2f + 0.75f * uni(rng);
                const float outerness = e.innerIsRight ? 1 - t : t;
                const V2 root = e.fromLocal(t, e.lowerLid(t) + 0.9f * sc_);
                const V2 n = lidNormal(t, false);
                const V2 dir = (n + outward * (0.3f + 0.6f * outerness)).normalized();
                const float len =
                    e.width * (0.035f + 0.045f * outerness) * (0.7f + 0.6f * uni(rng));
                const V2 tip = root + dir * len;
                QPen pen(toQColor(Rgb{0.03f, 0.024f, 0.022f}, 0.25f + 0.25f * uni(rng)),
                         (0.35f + 0.2f * uni(rng)) * sc_);
                pen.setCapStyle(Qt::RoundCap);
                p.setPen(pen);
                p.drawLine(QPointF(root.x, root.y), QPointF(tip.x, tip.y));
            }
        }
    }

    void addGrain(QImage& photo) const {
        for (int y = 0; y < h_; ++y) {
            auto* line = reinterpret_cast<QRgb*>(photo.scanLine(y));
            for (int x = 0; x < w_; ++x) {
                // Sensor noise: roughly Gaussian (the sum of two uniforms),
                // the same over skin and backdrop.
                const float g =
                    (latticeValue(x, y, l_.seed + 91) + latticeValue(x, y, l_.seed + 92) - 1.0f) *
                    5.0f;
                const QRgb c = line[x];
                line[x] =
                    qRgb(std::clamp(qRed(c) + static_cast<int>(std::lround(g)), 0, 255),
                         std::clamp(qGreen(c) + static_cast<int>(std::lround(g)), 0, 255),
                         std::clamp(qBlue(c) + static_cast<int>(std::lround(g * 1.1f)), 0, 255));
            }
        }
    }
};

}  // namespace

QImage renderPortrait(const FaceLayout& layout, const ModelLook& look) {
    Renderer renderer(layout, look);
    return renderer.run();
}

}  // namespace assetgen::models
