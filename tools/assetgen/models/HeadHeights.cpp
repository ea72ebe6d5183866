#include "HeadHeights.h"

#include <algorithm>
#include <cmath>

#include "BodyShape.h"
#include "FaceRelief.h"
#include "FloatImage.h"
#include "Noise.h"

namespace assetgen::models {

namespace {

// The head is the smooth union of the face and the skull, each a rounded
// shell, with the features' relief on it; the neck and shoulders are a
// rounded column of their own below it.
class HeightBuilder : PortraitStage {
  public:
    HeightBuilder(const PortraitStage& stage, const FeatureFields& fields)
        : PortraitStage(stage), relief_(stage, fields), body_(stage) {}

    HeadHeights run() const;

  private:
    FaceRelief relief_;
    BodyShape body_;
};

HeadHeights HeightBuilder::run() const {
    HeadHeights out;
    out.head = Plane(width_, height_);
    out.base = Plane(width_, height_);
    out.headCoverage = Plane(width_, height_);
    out.neck = Plane(width_, height_);
    out.neckCoverage = Plane(width_, height_);
    out.combined = Plane(width_, height_);
    out.pores = Plane(width_, height_);
    const float Z = 0.6f * faceWidth_;
    forEachRow([&](int y) {
        for (int x = 0; x < width_; ++x) {
            const V2 p = pixel(x, y);
            const V2 d = p - face_.centre;
            const float r = d.length();
            const float a = std::atan2(d.y, d.x);
            // The head is the smooth union of the face (inside its outline)
            // and the skull above it, each a superellipsoid of its own.
            const float rf = face_.outlineRadiusAt(a);
            const float uf = r / rf;
            const V2 q = p - face_.skullCentre;
            // The scalp reaches a little past the hairline, under the hair.
            const float ax = face_.skullHalfWidth + 0.02f * faceWidth_;
            const float ay = q.y < 0 ? face_.skullCentre.y - face_.skullTop + 0.02f * faceWidth_
                                     : 0.3f * face_.faceLength;
            const float us = std::pow(
                std::pow(std::abs(q.x) / ax, 2.6f) + std::pow(std::abs(q.y) / ay, 2.6f), 1 / 2.6f);
            // Smooth minimum of the two normalised radii: no crease where they meet.
            const float k = 0.08f;
            const float hm = clamp01(0.5f + 0.5f * (us - uf) / k);
            const float u = mixf(us, uf, hm) - k * hm * (1 - hm);
            const std::size_t i = idx(x, y);
            out.headCoverage.v[i] = smoothstep(-1.4f, 1.6f, (1 - u) * rf);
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
                const float ex =
                    2.2f + 1.3f * smoothstep(face_.eyes[0].centre.y, face_.chin.y, p.y);
                const float base =
                    u < 1 ? Z * std::pow(1 - std::pow(std::min(uIn, u), ex), 1 / ex) : 0.0f;
                const float round = base > 0 ? base + relief_.foreheadRecede(p) : 0.0f;
                out.head.v[i] = round + relief_.featureHeight(p, uf);
                out.base.v[i] = round;
            }
            const float dBody = body_.bodyDistance(p);
            if (dBody < 2) {
                // The neck's round fades into the flatter chest at its base.
                const float half = body_.neckHalfWidthAt(p.y);
                const float nx = std::clamp((p.x - face_.chin.x) / half, -1.0f, 1.0f);
                const float round = 1 - smoothstep(face_.neckBaseY - 0.16f * face_.faceLength,
                                                   face_.neckBaseY + 0.02f * face_.faceLength, p.y);
                out.neck.v[i] = -0.06f * faceWidth_ + 0.8f * half * std::sqrt(1 - nx * nx) * round +
                                body_.neckRelief(p);
                out.neckCoverage.v[i] = body_.bodyCoverage(dBody);
            }
            out.combined.v[i] = out.headCoverage.v[i] >= 0.5f ? out.head.v[i] : out.neck.v[i];
            out.pores.v[i] =
                0.4f * fbm(p.x * 0.8f, p.y * 0.8f, seed(PortraitNoise::PoreReliefFine), 2) +
                0.35f * fbm(p.x * 0.2f, p.y * 0.2f, seed(PortraitNoise::PoreReliefMiddle), 2) +
                0.6f * fbm(p.x * 0.05f, p.y * 0.05f, seed(PortraitNoise::PoreReliefBroad), 2);
        }
    });
    // Only the broad round is steepened for the light: blurred, it keeps
    // no trace of the outline's corners (the chin's point).
    out.form = out.base;
    gaussianBlur(out.form, 9.0f * scale_);
    // Below the nose the outline's point at the chin would crease the
    // round down the middle into a ridge that the low key light shades on
    // one side: there the head takes the smoothed round instead (for the
    // normals see headNormal, which blends the slopes, not the heights).
    forEachRow([&](int y) {
        const float smooth = chinSmoothing(face_, static_cast<float>(y));
        if (smooth <= 0) return;
        for (int x = 0; x < width_; ++x) {
            const std::size_t i = idx(x, y);
            if (out.head.v[i] == 0 || out.headCoverage.v[i] < 0.5f) continue;
            out.combined.v[i] = out.head.v[i] + smooth * (out.form.v[i] - out.base.v[i]);
        }
    });
    return out;
}

}  // namespace

HeadHeights buildHeadHeights(const PortraitStage& stage, const FeatureFields& fields) {
    return HeightBuilder(stage, fields).run();
}

float chinSmoothing(const FaceLayout& face, float y) {
    return smoothstep(face.noseTip.y, face.mouthCentre.y, y);
}

}  // namespace assetgen::models
