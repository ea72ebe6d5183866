#include "Ears.h"

#include <algorithm>
#include <cmath>

#include "StudioLight.h"

namespace assetgen::models {

namespace {

class EarShader : PortraitStage {
  public:
    EarShader(const PortraitStage& stage, const HairShape& hairShape, const RgbPlane& albedo,
              RgbPlane& colour)
        : PortraitStage(stage), hairShape_(hairShape), albedo_(albedo), colour_(colour) {}

    Plane run() const;

  private:
    const HairShape& hairShape_;
    const RgbPlane& albedo_;
    RgbPlane& colour_;
};

Plane EarShader::run() const {
    Plane mask(width_, height_);
    for (int s = 0; s < 2; ++s) {
        const V2 c = face_.earCentre[static_cast<std::size_t>(s)];
        const float out = s == 0 ? -1.0f : 1.0f;
        const float ehw = face_.earHalfWidth, ehh = face_.earHalfHeight;
        for (int y = std::max(0, static_cast<int>(c.y - ehh - 3));
             y <= std::min(height_ - 1, static_cast<int>(c.y + ehh + 3)); ++y) {
            for (int x = std::max(0, static_cast<int>(c.x - 2 * ehw));
                 x <= std::min(width_ - 1, static_cast<int>(c.x + 2 * ehw)); ++x) {
                const V2 p = pixel(x, y);
                // Ear coordinates: qx outwards from the head, qy downwards, in
                // half-widths and half-heights. The outline is a rounded upper
                // shell joined smoothly to a smaller round lobe.
                const float qx = (p.x - c.x) * out / ehw, qy = (p.y - c.y) / ehh;
                const float ux = qx / 1.0f, uy = (qy + 0.12f) / 0.88f;
                const float lx = (qx + 0.18f) / 0.6f, ly = (qy - 0.56f) / 0.42f;
                const float ru = std::sqrt(ux * ux + uy * uy), rl = std::sqrt(lx * lx + ly * ly);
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
                V3 n{out * 0.5f + radial.x * 0.7f * roll, -0.05f + radial.y * 0.7f * roll, 0.85f};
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
                Rgb irr{KEY_COLOUR.r * wrapDiffuse(nl, 0.5f), KEY_COLOUR.g * wrapDiffuse(nl, 0.28f),
                        KEY_COLOUR.b * wrapDiffuse(nl, 0.2f)};
                irr = irr * sh + FILL_COLOUR * wrapDiffuse(n.dot(FILL), 0.2f) + SKY_COLOUR;
                irr = irr * (1 - 0.55f * bowl) * (1 - 0.6f * canal) * (1 + 0.12f * ridge) *
                      (1 - 0.45f * groove);
                irr = irr * (0.45f + 0.55f * towardsHead);
                // Thin ear tissue glows red where light passes through.
                irr += Rgb{0.1f, 0.025f, 0.015f} * rimBand * upperPart;
                // Hair may lie over the top of the ear, or over as much of it
                // as the look sweeps it back over.
                const float coverY = hairShape_.earCoverY();
                const float hairAllowed = smoothstep(coverY, coverY - 0.35f * ehh, p.y);
                const Rgb col = a * irr;
                mask.v[idx(x, y)] = std::max(mask.v[idx(x, y)], m * (1 - hairAllowed));
                colour_.set(x, y, mix(colour_.at(x, y), col, m));
            }
        }
    }
    return mask;
}

}  // namespace

Plane shadeEars(const PortraitStage& stage, const HairShape& hairShape, const SkinAlbedo& skin,
                RgbPlane& colour) {
    return EarShader(stage, hairShape, skin.albedo, colour).run();
}

}  // namespace assetgen::models
