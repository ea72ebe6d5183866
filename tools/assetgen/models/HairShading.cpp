#include "HairShading.h"

#include <algorithm>
#include <cmath>

#include "Noise.h"
#include "StudioLight.h"

namespace assetgen::models {

namespace {

class HairShader : PortraitStage {
  public:
    HairShader(const PortraitStage& stage, const HairShape& hairShape, const FeatureFields& fields,
               const Plane& headCoverage, const Plane& earMask, const RgbPlane& behindHead,
               RgbPlane& colour)
        : PortraitStage(stage),
          hairShape_(hairShape),
          fields_(fields),
          headCoverage_(headCoverage),
          earMask_(earMask),
          behindHead_(behindHead),
          colour_(colour) {}

    HairCoat run() const;

  private:
    const HairShape& hairShape_;
    const FeatureFields& fields_;
    const Plane& headCoverage_;
    const Plane& earMask_;
    const RgbPlane& behindHead_;
    RgbPlane& colour_;
};

HairCoat HairShader::run() const {
    HairCoat out{Plane(width_, height_), RgbPlane(width_, height_)};
    const V2 Q = hairShape_.hairFocus();
    const float Zh = 0.6f * faceWidth_;
    const float cutY =
        std::max(face_.earTop + 0.9f * face_.earHalfHeight, hairShape_.earCoverY() + 6.0f);
    const bool coily = look_.hairTexture == HairTexture::Coily;
    forEachRow([&](int y) {
        for (int x = 0; x < width_; ++x) {
            const V2 p = pixel(x, y);
            const V2 d = p - face_.centre;
            const float r = d.length();
            const float a = std::atan2(d.y, d.x);
            const float ro = hairShape_.hairOuterRadius(a) + hairShape_.earCoverBulge(p.y, a);
            const float fuzzAmp = coily ? 3.5f : 1.6f;
            float fuzz = (fbm(p.x * 0.25f, p.y * 0.25f, seed(PortraitNoise::HairEdgeFuzz), 2)) *
                         fuzzAmp * scale_;
            float soft = 0;
            if (!coily && r > ro - 8.0f * scale_ && r < ro + 8.0f * scale_) {
                // Combed hair does not end in a clean shell: the outline
                // dips a little between strand groups and wanders
                // gently, and loose hairs soften its edge.
                const float g = hairShape_.hairLine(p).longitude * 7.0f;
                const float cell = g - std::floor(g);
                fuzz +=
                    2.2f * scale_ * (1 - smoothstep(0.0f, 0.2f, std::min(cell, 1 - cell))) +
                    1.8f * scale_ *
                        fbm(p.x * 0.06f, p.y * 0.06f, seed(PortraitNoise::HairOutlineWander), 2);
                soft = 1.8f * scale_;
            }
            const float outer = smoothstep(ro + 1.2f + soft, ro - 1.8f - soft, r + fuzz);
            if (outer <= 0) continue;
            const float ff = fields_.face.at(x, y);
            const float lineNoise =
                fbm(p.x * 0.05f, p.y * 0.05f, seed(PortraitNoise::HairlineDrift), 2) * 2.5f *
                    scale_ +
                (fbm(p.x * 0.18f, p.y * 0.18f, seed(PortraitNoise::HairlineWobble), 3)) * 2.5f *
                    scale_ +
                (valueNoise(p.x * 0.9f, p.y * 0.9f, seed(PortraitNoise::HairlineSpeckle)) - 0.5f) *
                    2.0f +
                // Away from its middle the hairline wanders in shallow
                // bays and points instead of running as one smooth curve.
                fbm(p.x * 0.03f, p.y * 0.03f, seed(PortraitNoise::HairlineBays), 2) * 6.0f *
                    scale_ *
                    smoothstep(0.12f, 0.4f, std::abs(p.x - face_.face[0].x) / (0.5f * faceWidth_));
            // Towards the temples the hairline thins out over a wider band
            // and in patches instead of ending along a line.
            const float temple = hairShape_.templeness(p);
            const float patches = temple * smoothstep(-0.1f, 0.5f,
                                                      fbm(p.x * 0.06f, p.y * 0.06f,
                                                          seed(PortraitNoise::TemplePatches), 2));
            const float hairline =
                smoothstep(-2.0f * scale_, (7.0f + 12.0f * temple) * scale_,
                           ff + lineNoise + hairShape_.templeHair(p) - 6.0f * scale_ * patches);
            // Beyond the skin's edge nothing but hair is behind it.
            const float edgeFill = 1 - headCoverage_.v[idx(x, y)];
            float cut = cutY;
            if (look_.earCover > 0) {
                // Over the ears the hair ends in a ragged edge of strand
                // tips that drops as it sweeps back past the ear.
                const V2 ear = face_.earCentre[p.x < face_.centre.x ? 0 : 1];
                const float outward =
                    std::abs(p.x - face_.centre.x) - std::abs(ear.x - face_.centre.x);
                cut +=
                    face_.earHalfHeight * (0.45f * smoothstep(-face_.earHalfWidth,
                                                              1.5f * face_.earHalfWidth, outward) -
                                           0.1f) +
                    5.0f * scale_ *
                        fbm(p.x * 0.35f, p.y * 0.02f, seed(PortraitNoise::EarCoverTips), 2);
            }
            const float bottom = smoothstep(cut + 4, cut - 6, p.y);
            // Along the hairline the hair shades the skin it grows from
            // and hides it from the sky: the face does not end in a cut.
            const float rootShade = smoothstep(-12.0f * scale_, 3.0f * scale_,
                                               ff + lineNoise + hairShape_.templeHair(p)) *
                                    outer * bottom;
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
                const float strands = 0.65f * valueNoise(psi * 0.9f, qf.length() * 0.04f,
                                                         seed(PortraitNoise::ThinBandStrands)) +
                                      0.35f * valueNoise(psi * 2.3f, qf.length() * 0.09f,
                                                         seed(PortraitNoise::ThinBandStrandsFine));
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
            const V2 t2 = hairShape_.hairFlow(p);
            const V3 T = V3{t2.x, t2.y, dHdr * t2.dot(rd)}.normalized();
            const float nl = n.dot(KEY);
            const float sh = smoothstep(-0.2f, 0.5f, nl);
            Rgb col;
            if (!coily) {
                const HairShape::HairLine hl = hairShape_.hairLine(p);
                const float psi = hl.longitude * 300.0f;
                const float along = hl.along;
                const float sf =
                    fbm(psi * 0.6f, along * 0.02f, seed(PortraitNoise::StrandFibres), 3);
                const float clump =
                    fbm(psi * 0.08f, along * 0.012f, seed(PortraitNoise::StrandClumps), 2);
                // The comb parts the hair into groups of strands, each a
                // little rounded, with dark gaps between them that open
                // only away from the roots.
                const float g =
                    hl.longitude * 7.0f + 0.6f * fbm(hl.longitude * 2.0f, along * 0.008f,
                                                     seed(PortraitNoise::StrandGroupWander), 2);
                const float cell = g - std::floor(g);
                const float gapWidth =
                    0.06f + 0.07f * valueNoise(std::floor(g) * 1.7f, along * 0.004f,
                                               seed(PortraitNoise::StrandGroupGaps));
                const float openness = smoothstep(6.0f * scale_, 28.0f * scale_, ff);
                const float gapDepth =
                    openness * (1 - smoothstep(0.0f, gapWidth, std::min(cell, 1 - cell)));
                const float groupTone =
                    (0.85f + 0.3f * valueNoise(std::floor(g) * 3.1f, along * 0.003f,
                                               seed(PortraitNoise::StrandGroupTone))) *
                    (0.92f + 0.08f * std::sin(PI * cell)) * (1 - 0.7f * gapDepth);
                const float streak =
                    std::clamp(0.62f + 0.35f * sf + 0.3f * clump, 0.1f, 1.5f) * groupTone;
                const float tl = T.dot(KEY);
                const float kk = std::sqrt(std::max(0.0f, 1 - tl * tl));
                const float diffuse =
                    mixf(wrapDiffuse(nl, 0.2f), kk * wrapDiffuse(nl, 0.38f), 0.6f) *
                    keyFalloff(face_, p);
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
                const float band = gauss(mid * mid, 0.13f) * sh * keyFalloff(face_, p) *
                                   smoothstep(16.0f * scale_, 32.0f * scale_, ff);
                col =
                    look_.hair * (0.1f + 0.95f * diffuse * streak) +
                    look_.hairSheen * (0.55f * spec1 * sh * streak) +
                    look_.hair * (1.2f * spec2 * sh * streak) +
                    (look_.hair * 0.55f + look_.hairSheen * 0.1f) * (band * (0.5f + 0.5f * streak));
            } else {
                const float c1 = fbm(p.x * 0.45f, p.y * 0.45f, seed(PortraitNoise::CoilTexture), 3);
                const float c2 =
                    valueNoise(p.x * 1.1f, p.y * 1.1f, seed(PortraitNoise::CoilGlints));
                const float tex = smoothstep(-0.35f, 0.45f, c1);
                const float nh = std::max(0.0f, n.dot(HALF_KEY));
                const float glint =
                    std::pow(clamp01((c2 - 0.55f) * 2.4f), 2.0f) * std::pow(nh, 6.0f);
                col = look_.hair * (0.25f + 0.9f * tex) *
                          (0.15f + 0.85f * wrapDiffuse(nl, 0.22f) * keyFalloff(face_, p)) +
                      look_.hairSheen * (0.35f * glint * sh);
            }
            // Roots near the hairline let a little skin show through.
            out.alpha.v[idx(x, y)] = std::max(alpha, behindSkin);
            out.colour.set(x, y, col);
            // Past the outline the hair lies behind the skin's soft edge:
            // it takes the place of what the edge let through, so no
            // backdrop shows between skin and hair.
            const Rgb skinPart = colour_.at(x, y) - behindHead_.at(x, y) * behindSkin;
            const Rgb c = skinPart * rootDim + col * behindSkin;
            colour_.set(x, y, mix(c, col, alpha));
        }
    });
    return out;
}

}  // namespace

HairCoat shadeHair(const PortraitStage& stage, const HairShape& hairShape,
                   const FeatureFields& fields, const Plane& headCoverage, const Plane& earMask,
                   const RgbPlane& behindHead, RgbPlane& colour) {
    return HairShader(stage, hairShape, fields, headCoverage, earMask, behindHead, colour).run();
}

}  // namespace assetgen::models
