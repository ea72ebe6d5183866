/*
 * Paints the inside of an open mouth into the linear colour plane, and does nothing when the mouth
 * is closed. The run first measures the tallest gap between the lips, because the length of the
 * teeth depends on it, then colours each pixel the opening covers. The opening is used in two
 * forms: its distance field decides how much of a pixel is mouth, and its outline gives the upper
 * and lower edge in each column, from which teeth and shadow are placed.
 */
#include "MouthInterior.h"

#include <algorithm>
#include <cmath>

#include "Noise.h"
#include "StudioLight.h"

namespace assetgen::models {

namespace {

// Keeps references to the distance field and the colour plane, so both must outlive it; run() is
// const yet writes through colour_.
class MouthShader : PortraitStage {
  public:
    MouthShader(const PortraitStage& stage, const PolygonField& opening, RgbPlane& colour)
        : PortraitStage(stage), opening_(opening), colour_(colour) {}

    void run() const;

  private:
    const PolygonField& opening_;
    RgbPlane& colour_;

    bool openingSpan(float x, float& top, float& bottom) const;
    Rgb mouthInterior(float px, float py, float maxOpen) const;
};

// Where the vertical line through x crosses the opening: its top and bottom.
bool MouthShader::openingSpan(float x, float& top, float& bottom) const {
    // Starting inverted makes a column that crosses no edge end with top above bottom, which
    // returns false.
    top = 1e9f;
    bottom = -1e9f;
    const Polyline& poly = face_.opening;
    const std::size_t n = poly.size();
    for (std::size_t i = 0; i < n; ++i) {
        const V2 a = poly[i], b = poly[(i + 1) % n];
        // Counting an end point on one side only skips vertical edges, so the division below never
        // meets a zero width, and a corner shared by two edges is not missed.
        if ((a.x > x) == (b.x > x)) continue;
        const float y = a.y + (b.y - a.y) * (x - a.x) / (b.x - a.x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
    }
    return top < bottom;
}

// Colour inside the open mouth at a photo position: upper teeth under the
// lip, the dark of the mouth behind, a hint of tongue and lower teeth.
Rgb MouthShader::mouthInterior(float px, float py, float maxOpen) const {
    const V2 left = face_.mouthDots[7], right = face_.mouthDots[8];
    const float cx = 0.5f * (left.x + right.x), hw = 0.5f * (right.x - left.x);
    float yTop, yBot;
    // The soft edge in run() reaches slightly outside the outline, so samples there can find no
    // span and take a flat dark.
    if (!openingSpan(px, yTop, yBot)) return srgb(40, 16, 18);
    // Runs from -1 at the left mouth corner to 1 at the right; the two corners must differ in x.
    const float s = (px - cx) / hw;
    const float as = std::abs(s);
    const float depth = smoothstep(0.4f, 1.0f, as);
    Rgb col = srgb(46, 18, 20) * (1 - 0.7f * depth);
    col = mix(
        col, srgb(140, 60, 62) * 0.5f,
        smoothstep(0.55f, 1.0f, (py - yTop) / std::max(1.0f, yBot - yTop)) * (1 - depth) * 0.5f);
    // Upper teeth: wide central incisors, then narrower teeth going back.
    static const float bounds[] = {0.0f, 0.3f, 0.53f, 0.72f, 0.86f, 0.97f, 1.1f};
    // For example, as = 0.6 stops at tooth 2 (0.53 to 0.72) with u about 0.37. The limit of 5
    // keeps bounds[tooth + 1] inside the table.
    int tooth = 0;
    while (tooth < 5 && as > bounds[tooth + 1]) ++tooth;
    const float u = (as - bounds[tooth]) / (bounds[tooth + 1] - bounds[tooth]);
    // Uses the tallest gap of the whole mouth, not this column's, so the biting edges form one
    // smooth row.
    const float toothLen = std::min(0.66f * maxOpen, 0.16f * face_.mouthWidth);
    const float len = toothLen * (1 - 0.35f * as * as) * (1 - 0.06f * (2 * u - 1) * (2 * u - 1)) *
                      (tooth == 1 ? 0.94f : 1.0f);
    // Leaves at least a pixel of dark between the teeth and the lower lip.
    const float tipY = yTop + std::min(len, yBot - yTop - 1.0f);
    const float toothM = smoothstep(tipY + 0.35f, tipY - 0.35f, py) * smoothstep(1.05f, 0.98f, as);
    if (toothM > 0) {
        const float gap = smoothstep(0.0f, 0.05f, u) * smoothstep(1.0f, 0.95f, u);
        const float convex = 0.8f + 0.2f * std::sin(PI * u);
        // Keyed by side as well as tooth, so left and right twins can differ in shade.
        const float shadeVar =
            0.94f + 0.1f * latticeValue(tooth, s < 0 ? 1 : 2, seed(PortraitNoise::ToothShades));
        Rgb t = srgb(206, 196, 178) * (0.7f + 0.3f * gap) * convex * shadeVar;
        const float edge = smoothstep(tipY - 0.3f * len, tipY, py);
        t = mix(t, srgb(170, 172, 178) * 0.85f, edge * 0.4f);  // translucent biting edge
        t = t * (1 - 0.82f * depth);
        t = t * (0.35f + 0.65f * smoothstep(yTop, yTop + 4.0f * scale_, py));  // under the lip
        // The factor falls from 1.10 at the left corner through 0.92 in the middle to 0.74 at the
        // right.
        t = t * (0.74f + 0.36f * clamp01(0.5f - 0.6f * s));                    // lit from the left
        col = mix(col, t, toothM);
    }
    // Lower teeth, mostly hidden and in shadow.
    const float lowLen = 0.18f * maxOpen * (1 - as * as);
    const float lowM = smoothstep(yBot - lowLen - 0.4f, yBot - lowLen + 0.4f, py) *
                       smoothstep(0.6f, 0.45f, as) * (1 - toothM);
    if (lowM > 0) {
        // Each lower tooth spans 0.2 of the half width: as = 0.5 gives lu = 0.5, a tooth's middle.
        const float lu = as / 0.2f - std::floor(as / 0.2f);
        const float gap = smoothstep(0.0f, 0.08f, lu) * smoothstep(1.0f, 0.92f, lu);
        col = mix(col, srgb(190, 180, 164) * (0.22f + 0.1f * gap) * (1 - depth), lowM * 0.85f);
    }
    return col;
}

void MouthShader::run() const {
    // Starting at 1 keeps the tooth lengths above zero for a barely open mouth.
    float maxOpen = 1;
    for (int x = 0; x < width_; ++x) {
        float top, bottom;
        if (openingSpan(static_cast<float>(x) + 0.5f, top, bottom))
            maxOpen = std::max(maxOpen, bottom - top);
    }
    for (int y = 0; y < height_; ++y) {
        for (int x = 0; x < width_; ++x) {
            const float fo = opening_.at(x, y);
            // Full cover begins 0.6 inside the outline and ends 0.8 outside it, which blends the
            // mouth into the lips already painted.
            const float m = smoothstep(0.8f, -0.6f, fo);
            if (m <= 0) continue;
            // Four samples per pixel keep the tooth edges smooth.
            Rgb col;
            for (int sy = 0; sy < 2; ++sy)
                for (int sx = 0; sx < 2; ++sx)
                    col +=
                        mouthInterior(static_cast<float>(x) + 0.25f + 0.5f * static_cast<float>(sx),
                                      static_cast<float>(y) + 0.25f + 0.5f * static_cast<float>(sy),
                                      maxOpen) *
                        0.25f;
            colour_.set(x, y, mix(colour_.at(x, y), col, m));
        }
    }
}

}  // namespace

void shadeMouthInterior(const PortraitStage& stage, const FeatureFields& fields, RgbPlane& colour) {
    if (!fields.mouthOpen) return;
    MouthShader(stage, fields.opening, colour).run();
}

}  // namespace assetgen::models
