#include "SkinLightMaps.h"

#include <algorithm>
#include <cmath>

#include "StudioLight.h"

namespace assetgen::models {

namespace {

class LightMapBuilder : PortraitStage {
  public:
    LightMapBuilder(const PortraitStage& stage, const HeadHeights& heights)
        : PortraitStage(stage), heights_(heights) {}

    SkinLightMaps run() const;

  private:
    const HeadHeights& heights_;
};

SkinLightMaps LightMapBuilder::run() const {
    SkinLightMaps out;
    out.shadow = Plane(width_, height_, 1);
    const V2 dir = V2{KEY.x, KEY.y}.normalized();
    const float rise = KEY.z / std::sqrt(KEY.x * KEY.x + KEY.y * KEY.y);
    forEachRow([&](int y) {
        for (int x = 0; x < width_; ++x) {
            const std::size_t i = idx(x, y);
            if (heights_.headCoverage.v[i] <= 0 && heights_.neckCoverage.v[i] <= 0) continue;
            const float h0 = heights_.combined.v[i] + 0.6f;
            float res = 1;
            float t = 1;
            // The soft box is large and close: the shadow of a small
            // occluder (the nose, a lip) widens quickly into a penumbra
            // and is all but gone a short way past it, so the farther the
            // occluder, the less of the box it can hide.
            const float reach = 0.2f * faceWidth_;
            while (t < 110 * scale_) {
                const V2 q = pixel(x, y) + dir * t;
                if (q.x < 0 || q.y < 0 || q.x >= static_cast<float>(width_) ||
                    q.y >= static_cast<float>(height_))
                    break;
                const float diff = h0 + t * rise - heights_.combined.sample(q.x, q.y);
                res = std::min(
                    res, diff / (0.5f * t + 2.0f) + 1.6f * smoothstep(0.3f * reach, reach, t));
                if (res < -0.5f) break;
                t += t < 12 ? 1.0f : 2.0f;
            }
            out.shadow.v[i] = smoothstep(-0.6f, 1.0f, res);
        }
    });
    gaussianBlur(out.shadow, 2.2f * scale_);

    // Where light grazing past the head from behind can still reach it:
    // a soft strip just inside its silhouette, following the outline's round.
    out.rimStrip = Plane(width_, height_);
    for (std::size_t i = 0; i < out.rimStrip.v.size(); ++i)
        out.rimStrip.v[i] = 1 - heights_.headCoverage.v[i];
    gaussianBlur(out.rimStrip, 0.035f * faceWidth_);
    for (float& v : out.rimStrip.v) v = smoothstep(0.04f, 0.45f, v);

    out.occlusion = Plane(width_, height_, 1);
    Plane nearBlur = heights_.combined, farBlur = heights_.combined;
    gaussianBlur(nearBlur, 4.5f * scale_);
    gaussianBlur(farBlur, 16.0f * scale_);
    for (std::size_t i = 0; i < out.occlusion.v.size(); ++i) {
        const float hh = heights_.combined.v[i];
        const float cavity =
            0.05f * std::max(0.0f, nearBlur.v[i] - hh) + 0.014f * std::max(0.0f, farBlur.v[i] - hh);
        out.occlusion.v[i] = std::clamp(1 - cavity / scale_, 0.3f, 1.0f);
    }
    return out;
}

}  // namespace

SkinLightMaps buildSkinLightMaps(const PortraitStage& stage, const HeadHeights& heights) {
    return LightMapBuilder(stage, heights).run();
}

}  // namespace assetgen::models
