#include "BodyScene.h"

#include <algorithm>
#include <cmath>

#include "BodyShape.h"
#include "Clothes.h"
#include "Noise.h"
#include "StudioLight.h"

namespace assetgen::models {

namespace {

class SceneShader : PortraitStage {
  public:
    SceneShader(const PortraitStage& stage, const FeatureFields& fields, const SkinLightMaps& light,
                const SkinAlbedo& skin)
        : PortraitStage(stage),
          fields_(fields),
          light_(light),
          skin_(skin),
          body_(stage),
          clothes_(stage, body_) {}

    RgbPlane run() const;

  private:
    const FeatureFields& fields_;
    const SkinLightMaps& light_;
    const SkinAlbedo& skin_;
    BodyShape body_;
    Clothes clothes_;

    // The neck's and chest's skin at photo pixel (x, y), whose centre is p;
    // `half` is the neck's half width on p's row.
    Rgb shadeNeck(int x, int y, V2 p, float half) const;
};

RgbPlane SceneShader::run() const {
    RgbPlane out(width_, height_);
    const float L = face_.faceLength;
    const V2 glow{0.34f * static_cast<float>(width_), 0.3f * static_cast<float>(height_)};
    forEachRow([&](int y) {
        for (int x = 0; x < width_; ++x) {
            const V2 p = pixel(x, y);
            // Backdrop: a soft pool of light on the key side, darker corners,
            // and the sitter's soft shadow thrown to the right.
            const float rr = (p - glow).length() / (0.95f * static_cast<float>(width_));
            Rgb c = mix(look_.backdropCentre, look_.backdropEdge, smoothstep(0.1f, 1.3f, rr));
            const V2 q = p - face_.centre - V2{0.16f * faceWidth_, 0.05f * faceWidth_};
            const float uq = q.length() / face_.headRadiusAt(std::atan2(q.y, q.x));
            float shade = 0.25f * smoothstep(1.45f, 0.8f, uq);
            const float bodyShadowTop = face_.neckBaseY - 0.1f * L;
            shade =
                std::max(shade, 0.2f * smoothstep(bodyShadowTop, bodyShadowTop + 0.3f * L, p.y) *
                                    smoothstep(face_.chin.x - 0.2f * faceWidth_,
                                               face_.chin.x + 0.4f * faceWidth_, p.x));
            c = c * (1 - shade);
            c = c * (1 + 0.015f * fbm(p.x / 90, p.y / 90, seed(PortraitNoise::Backdrop), 3));

            const float dx = p.x - face_.chin.x, ax = std::abs(dx);
            const float half = body_.neckHalfWidthAt(p.y);
            const float shoulderTop = body_.shoulderTopAt(ax, half);
            const float dBody = body_.bodyDistance(p);
            const float bodyCov = body_.bodyCoverage(dBody);
            if (bodyCov > 0) {
                Rgb skin = shadeNeck(x, y, p, half);
                const float gw = 1.7f * face_.neckHalfWidth;
                float neckline = ax < gw ? face_.neckBaseY +
                                               look_.necklineDepth * L * (1 - (dx / gw) * (dx / gw))
                                         : -1e4f;
                // Under a collar the garment is closed up to the collar's edge.
                if (look_.collar != Collar::None)
                    neckline = std::min(neckline, face_.chin.y + look_.collarTop * L - 2.0f);
                const float garmentCov = smoothstep(-1.0f, 1.0f, p.y - neckline);
                Rgb body = skin;
                if (garmentCov > 0)
                    body = mix(skin, clothes_.shadeGarment(p, neckline, shoulderTop), garmentCov);
                c = mix(c, body, bodyCov);
            }
            if (look_.collar != Collar::None) {
                float cov = 0, top = 0;
                const Rgb collar = clothes_.shadeCollar(p, cov, top);
                // The collar's edge hides the sky from the skin just above it.
                const float above = top - p.y;
                if (above > 0 && ax < body_.collarHalfWidthAt(p.y))
                    c = c * (1 - 0.35f * bodyCov * smoothstep(7.0f * scale_, 0.0f, above));
                c = mix(c, collar, cov);
            }
            out.set(x, y, c);
        }
    });
    return out;
}

Rgb SceneShader::shadeNeck(int x, int y, V2 p, float half) const {
    const float dx = p.x - face_.chin.x;
    const float flatten = 1 - 0.75f * smoothstep(face_.neckBaseY - 0.16f * face_.faceLength,
                                                 face_.neckBaseY + 0.03f * face_.faceLength, p.y);
    const float nx = std::clamp(dx / half, -0.98f, 0.98f) * flatten;
    V3 n{nx * 0.9f, -0.12f, std::sqrt(1 - nx * nx)};
    // Beside and below the neck the skin turns into the chest and shoulders.
    const V3 chest = V3{dx / (2.2f * faceWidth_), -0.3f, 1}.normalized();
    const float toChest = smoothstep(0.85f * half, 1.15f * half, std::abs(dx));
    n = (n * (1 - toChest) + chest * toChest).normalized();
    const float gx = 0.5f * (body_.neckRelief(p + V2{1, 0}) - body_.neckRelief(p - V2{1, 0}));
    const float gy = 0.5f * (body_.neckRelief(p + V2{0, 1}) - body_.neckRelief(p - V2{0, 1}));
    n = V3{n.x - gx, n.y - gy, n.z}.normalized();
    const std::size_t i = idx(x, y);
    const float sh = light_.shadow.v[i] * body_.jawShadow(p);
    const float ao = light_.occlusion.v[i] * body_.underChinOcclusion(p);
    const Rgb a = skin_.albedo.at(x, y) * 0.94f;
    const float nl = n.dot(KEY);
    const float key = sh * keyFalloff(face_, p);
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
    if (p.y > face_.mouthCentre.y) {
        const float out = std::max(0.0f, fields_.face.at(x, y));
        irr = irr * (1 - 0.5f * std::exp(-out / (0.035f * faceWidth_)));
    }
    return a * irr;
}

}  // namespace

RgbPlane shadeBackdropAndBody(const PortraitStage& stage, const FeatureFields& fields,
                              const SkinLightMaps& light, const SkinAlbedo& skin) {
    return SceneShader(stage, fields, light, skin).run();
}

}  // namespace assetgen::models
