#include "HeadSkin.h"

#include <algorithm>
#include <cmath>

#include "Noise.h"
#include "StudioLight.h"

namespace assetgen::models {

namespace {

// How much more steeply the head's overall round turns for the light than
// its height field does.
constexpr float FORM_BOOST = 1.6f;

class HeadSkinShader : PortraitStage {
  public:
    HeadSkinShader(const PortraitStage& stage, const HeadHeights& heights,
                   const SkinLightMaps& light, const SkinAlbedo& skin, RgbPlane& colour)
        : PortraitStage(stage), heights_(heights), light_(light), skin_(skin), colour_(colour) {}

    Plane run() const;

  private:
    const HeadHeights& heights_;
    const SkinLightMaps& light_;
    const SkinAlbedo& skin_;
    RgbPlane& colour_;

    // The lit surface's normal at photo pixel (x, y), unit.
    V3 headNormal(int x, int y) const;
    float eyeSocketShade(V2 p) const;
};

V3 HeadSkinShader::headNormal(int x, int y) const {
    auto hgt = [&](int xx, int yy) {
        xx = std::clamp(xx, 0, width_ - 1);
        yy = std::clamp(yy, 0, height_ - 1);
        return heights_.head.at(xx, yy) + heights_.pores.at(xx, yy);
    };
    auto form = [&](int xx, int yy) {
        return heights_.form.at(std::clamp(xx, 0, width_ - 1), std::clamp(yy, 0, height_ - 1));
    };
    auto base = [&](int xx, int yy) {
        return heights_.base.at(std::clamp(xx, 0, width_ - 1), std::clamp(yy, 0, height_ - 1));
    };
    // The head's overall round is steepened for the light: a face is
    // deeper from front to side than its outline alone suggests, and it is
    // this broad turn that gives a side-lit face its terminator.
    // Towards the narrow chin the outline's round is already steep enough;
    // the cheeks beside it keep theirs, so the terminator runs on down
    // the far side of the face.
    const float lower = smoothstep(face_.noseTip.y, face_.chin.y, static_cast<float>(y)) *
                        smoothstep(0.3f * faceWidth_, 0.1f * faceWidth_,
                                   std::abs(static_cast<float>(x) - face_.chin.x));
    // The brow and skull turn more gently than the cheeks: above the eyes
    // the boost eases off, so the light wraps wide over the forehead and
    // temple instead of ending along a line.
    const float upper = smoothstep(face_.eyeMid.y, face_.eyeMid.y - 0.45f * face_.faceLength,
                                   static_cast<float>(y));
    const float boost = FORM_BOOST * (1 - 0.9f * lower) * (1 - 0.5f * upper);
    // Blending the slopes rather than the heights keeps the blend's own
    // rise from row to row out of the normals: no lit band where it starts.
    const float smooth = chinSmoothing(face_, static_cast<float>(y));
    auto slope = [&](int x0, int y0, int x1, int y1) {
        const float smoothed = (form(x1, y1) - base(x1, y1)) - (form(x0, y0) - base(x0, y0));
        return 0.5f * (hgt(x1, y1) - hgt(x0, y0) + smooth * smoothed +
                       boost * (form(x1, y1) - form(x0, y0)));
    };
    const float dx = slope(x - 1, y, x + 1, y);
    const float dy = slope(x, y - 1, x, y + 1);
    return V3{-dx, -dy, 1}.normalized();
}

// The eyes sit in soft hollows under the brow ridge: deepest between the
// inner corner and the bridge of the nose, and in a crescent under the
// lower lid. The brow ridge and the lids hide part of the studio from
// them. 1 = unshaded.
float HeadSkinShader::eyeSocketShade(V2 p) const {
    float shade = 0;
    for (const EyeFrame& e : face_.eyes) {
        const V2 inward = e.innerIsRight ? e.axis : e.axis * -1.0f;
        {
            const V2 d =
                p - (e.centre + inward * (0.42f * eyeWidth_) - e.normal * (0.22f * eyeWidth_));
            const float ax = d.dot(e.axis), ny = d.dot(e.normal);
            shade += 0.32f * std::exp(-ax * ax / (2 * 0.07f * eyeWidth_ * eyeWidth_) -
                                      ny * ny / (2 * 0.05f * eyeWidth_ * eyeWidth_));
        }
        {
            const V2 d = p - (e.centre - e.normal * (0.1f * eyeWidth_));
            const float ax = d.dot(e.axis), ny = d.dot(e.normal);
            shade += 0.16f * std::exp(-ax * ax / (2 * 0.3f * eyeWidth_ * eyeWidth_) -
                                      ny * ny / (2 * 0.08f * eyeWidth_ * eyeWidth_));
        }
        float t, v;
        e.toLocal(p, t, v);
        if (t > -0.1f && t < 1.1f) {
            const float tc = std::clamp(t, 0.0f, 1.0f);
            const float dl = v - (e.lowerLid(tc) + 0.22f * eyeWidth_);
            const float win = std::sin(PI * std::clamp((t + 0.1f) / 1.2f, 0.0f, 1.0f));
            shade += 0.2f * win * std::exp(-dl * dl / (2 * 0.012f * eyeWidth_ * eyeWidth_));
        }
    }
    return 1 - std::min(shade, 0.4f);
}

Plane HeadSkinShader::run() const {
    RgbPlane irr(width_, height_);
    Plane mask(width_, height_);
    Plane specular(width_, height_);
    forEachRow([&](int y) {
        for (int x = 0; x < width_; ++x) {
            const std::size_t i = idx(x, y);
            if (heights_.headCoverage.v[i] <= 0) continue;
            const V3 n = headNormal(x, y);
            const float sh = light_.shadow.v[i];
            const float ao = light_.occlusion.v[i];
            const float nl = n.dot(KEY);
            const float kf = keyFalloff(face_, pixel(x, y));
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
                smoothstep(face_.earHalfHeight * 1.5f, face_.earHalfHeight * 0.6f,
                           std::abs(static_cast<float>(y) - face_.earCentre[1].y));
            e += Rgb{0.085f, 0.06f, 0.045f} * (1 - 0.85f * earZone) * light_.rimStrip.v[i] *
                 clamp01(n.x * 0.9f - n.y * 0.3f);
            e = e * (0.6f + 0.4f * ao) * eyeSocketShade(pixel(x, y));
            // The underside of the jaw faces the neck, which hides it from
            // the studio: it stays dark rather than glowing at the edge.
            if (static_cast<float>(y) > face_.mouthCentre.y)
                e = e * (1 - 0.5f * smoothstep(0.5f, 0.85f, n.y));
            irr.set(x, y, e);
            mask.v[i] = 1;
            const float nh = std::max(0.0f, n.dot(HALF_KEY));
            const float fres = 0.04f + 0.96f * std::pow(1 - std::max(0.0f, n.z), 5.0f);
            // A broad soft sheen and a tighter one, broken up by the pores
            // and fine lines the way oil on skin is.
            const V2 pp = pixel(x, y);
            const float breakup =
                0.45f +
                1.1f *
                    valueNoise(pp.x * 0.85f, pp.y * 0.85f, seed(PortraitNoise::SheenBreakupFine)) *
                    (0.6f + 0.4f * valueNoise(pp.x * 0.3f, pp.y * 0.3f,
                                              seed(PortraitNoise::SheenBreakupCoarse)));
            specular.v[i] = skin_.oil.v[i] * sh *
                            (0.035f * std::pow(nh, 3.0f) + 0.07f * std::pow(nh, 12.0f) +
                             0.06f * std::pow(nh, 40.0f) * breakup) *
                            (0.6f + 2.0f * fres) * ao * (0.75f + 0.25f * breakup);
        }
    });
    // Light diffusing under the skin: red travels furthest.
    Plane m = mask;
    const float sigmas[3] = {2.8f * scale_, 1.4f * scale_, 0.95f * scale_};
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
    Plane skinLight(width_, height_);
    for (std::size_t i = 0; i < skinLight.v.size(); ++i)
        skinLight.v[i] = 0.3f * irr.r.v[i] + 0.59f * irr.g.v[i] + 0.11f * irr.b.v[i];
    forEachRow([&](int y) {
        for (int x = 0; x < width_; ++x) {
            const std::size_t i = idx(x, y);
            const float cov = heights_.headCoverage.v[i];
            if (cov <= 0) continue;
            const float sp = specular.v[i];
            const Rgb skin = skin_.albedo.at(x, y) * irr.at(x, y) + KEY_COLOUR * sp;
            colour_.set(x, y, mix(colour_.at(x, y), skin, cov));
        }
    });
    return skinLight;
}

}  // namespace

Plane shadeHeadSkin(const PortraitStage& stage, const HeadHeights& heights,
                    const SkinLightMaps& light, const SkinAlbedo& skin, RgbPlane& colour) {
    return HeadSkinShader(stage, heights, light, skin, colour).run();
}

}  // namespace assetgen::models
