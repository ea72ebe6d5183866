/*
 * Paints the two eyeballs into the linear colour plane, between the lid curves. The light already
 * computed for the surrounding skin sets how bright each eye is, so that plane must be filled
 * first. Each pixel is built in layers: white, iris and pupil, shade from the lids, the eye's
 * share of light, then the moist rim and reflections. The order matters, since a layer dims what
 * came before it and leaves later ones alone. The result is blended over the existing colour by
 * how far the pixel lies inside the opening.
 */
#include "Eyes.h"

#include <algorithm>
#include <cmath>

#include "Noise.h"
#include "StudioLight.h"

namespace assetgen::models {

namespace {

// Keeps references to the caller's planes, so it must not outlive them.
class EyeShader : PortraitStage {
  public:
    EyeShader(const PortraitStage& stage, const Plane& skinLight, RgbPlane& colour)
        : PortraitStage(stage), skinLight_(skinLight), colour_(colour) {}

    void run() const;

  private:
    const Plane& skinLight_;
    RgbPlane& colour_;

    float lightAroundEye(const EyeFrame& e) const;
};

// The light on the skin round an eye: its corners and above and below it.
float EyeShader::lightAroundEye(const EyeFrame& e) const {
    // The samples lie off the eyeball, where the plane holds the light on skin; they count
    // equally.
    float sum = 0;
    for (const V2 q :
         {e.left - e.axis * (0.15f * eyeWidth_), e.right + e.axis * (0.15f * eyeWidth_),
          e.centre - e.normal * (0.4f * eyeWidth_), e.centre + e.normal * (0.45f * eyeWidth_)})
        sum += skinLight_.sample(q.x, q.y);
    return 0.25f * sum;
}

void EyeShader::run() const {
    // The eye on the shadow side lies in the same light as its skin: its
    // white is not lit as brightly as the near eye's.
    const float nearLight =
        std::max({lightAroundEye(face_.eyes[0]), lightAroundEye(face_.eyes[1]), 1e-3f});
    for (int k = 0; k < 2; ++k) {
        const EyeFrame& e = face_.eyes[static_cast<std::size_t>(k)];
        const int x0 = static_cast<int>(std::min(e.left.x, e.right.x) - 4),
                  x1 = static_cast<int>(std::max(e.left.x, e.right.x) + 4);
        const int y0 = static_cast<int>(std::min(e.left.y, e.right.y) + e.vUp - 6),
                  y1 = static_cast<int>(std::max(e.left.y, e.right.y) + e.vLow + 6);
        const float ri = e.irisRadius;
        const V2 lightDir = V2{KEY.x, KEY.y}.normalized();
        // The eye's index goes into the seed, so that the two eyes need not share one texture.
        auto eyeSeed = [&](EyeNoise texture) { return eyeNoiseSeed(look_.seed, k, texture); };
        // The better lit eye gets 1 and the other its ratio: 0.3 against 0.6 gives 0.5. The lower
        // limit of 0.4 keeps a deeply shaded eye visible.
        const float eyeLight = std::clamp(lightAroundEye(e) / nearLight, 0.4f, 1.0f);
        for (int y = std::max(0, y0); y <= std::min(height_ - 1, y1); ++y) {
            for (int x = std::max(0, x0); x <= std::min(width_ - 1, x1); ++x) {
                const V2 p = pixel(x, y);
                float t, v;
                e.toLocal(p, t, v);
                if (t <= 0 || t >= 1) continue;
                const float up = e.upperLid(t), lo = e.lowerLid(t);
                // Both distances are positive inside the opening, and the smaller one decides the
                // coverage, which fades in from 0.7 outside the lid line to 1.1 inside.
                const float dUp = v - up, dLo = lo - v;
                const float inside = std::min(dUp, dLo);
                const float m = smoothstep(-0.7f, 1.1f, inside);
                if (m <= 0) continue;
                // The lids close up at the corners; the floor keeps the fades scaled by the
                // opening from shrinking to zero width.
                const float opening = std::max(lo - up, 0.5f);
                // Sclera: a lit ball, darker in the corners and under the lid.
                const V2 bc = p - e.irisCentre;
                const float rb = 0.62f * e.width;
                const float bx = bc.x / rb, by = bc.y / rb;
                // Treats the white as a ball of radius rb round the iris centre. The floor under
                // the root keeps the normal real for pixels beyond that radius.
                const V3 nb =
                    V3{bx, by, std::sqrt(std::max(0.05f, 1 - bx * bx - by * by))}.normalized();
                Rgb sclera = srgb(192, 182, 176) * (0.42f + 0.58f * wrapDiffuse(nb.dot(KEY), 0.4f));
                const float inner = e.innerIsRight ? 1 - t : t;
                const float cornerFade = smoothstep(0.0f, 0.28f, std::min(t, 1 - t));
                sclera = sclera * (0.62f + 0.38f * cornerFade);
                const float vein = smoothstep(
                    0.15f, 0.6f, fbm(p.x * 0.5f, p.y * 0.5f, eyeSeed(EyeNoise::ScleraVeins), 3));
                // Veins show towards the two corners and vanish where cornerFade reaches 1, at
                // 0.28 of the width.
                sclera = mix(sclera, srgb(200, 130, 122), vein * 0.35f * (1 - cornerFade));
                // Pink caruncle in the inner corner.
                const V2 carC =
                    e.fromLocal(e.innerIsRight ? 0.975f : 0.025f, 0.15f * opening * 0.0f);
                const V2 cd = p - carC;
                const float car = gauss(cd.dot(cd), 0.055f * e.width);
                sclera =
                    mix(sclera, srgb(196, 112, 108), car * 0.9f * smoothstep(0.2f, 0.0f, inner));
                Rgb col = sclera;
                // Iris and pupil.
                const float rho = bc.length() / ri;
                if (rho < 1.1f) {
                    const float ang = std::atan2(bc.y, bc.x);
                    // Maps the angle to 0 to 1, with a jump at the iris's left edge. Each fbm call
                    // below multiplies it by the number it passes last (64, 160 or 14); change the
                    // two together, so that the pattern can close at the jump.
                    const float au = (ang + PI) / (2 * PI);
                    const float fib =
                        fbm(au * 64, rho * 5, eyeSeed(EyeNoise::IrisFibres), 3, 0.55f, 64);
                    const float fib2 =
                        fbm(au * 160, rho * 9, eyeSeed(EyeNoise::IrisFineFibres), 2, 0.5f, 160);
                    const float crypt =
                        fbm(au * 14, rho * 3, eyeSeed(EyeNoise::IrisCrypts), 2, 0.5f, 14);
                    Rgb iris = mix(look_.irisInner, look_.irisOuter, smoothstep(0.38f, 0.72f, rho));
                    iris = iris * (0.72f + 0.38f * fib + 0.18f * fib2);
                    iris = iris * (1 - 0.4f * smoothstep(0.15f, 0.55f, crypt) *
                                           smoothstep(0.4f, 0.6f, rho));
                    // A lighter ring at 0.55 of the radius, then a dark border that takes away up
                    // to 80% at the edge.
                    iris = iris * (1 + 0.35f * gauss((rho - 0.55f) * (rho - 0.55f), 0.05f));
                    iris = iris * (1 - 0.8f * smoothstep(0.76f, 1.0f, rho));
                    // Light entering through the cornea brightens the iris opposite the key.
                    const float glowSide = clamp01(0.5f - 0.5f * (bc / ri).dot(lightDir));
                    // The factor is 0.55 at the edge facing the key, 1 at the centre and 1.45 at
                    // the opposite edge.
                    iris = iris * (0.55f + 0.9f * glowSide);
                    // Mixed in after the brightening steps so that they can't lift the pupil; it
                    // is full inside 0.34 of the radius and gone by 0.4.
                    const float pupil = smoothstep(0.4f, 0.34f, rho);
                    iris = mix(iris, Rgb{0.006f, 0.005f, 0.005f}, pupil);
                    // Softens the iris edge by 1.3 pixels either way, whatever its size: a radius
                    // of 20 fades from 0.935 to 1.065.
                    const float irisM = smoothstep(1.0f + 1.3f / ri, 1.0f - 1.3f / ri, rho);
                    col = mix(sclera, iris, irisM);
                }
                // The upper lid and lashes shade the top of the eyeball.
                const float lidShade = smoothstep(0.0f, 0.55f * opening, dUp);
                // Directly under the upper lid 16% of the colour is left, rising to all of it 55%
                // of the way down the opening.
                col = col * (0.16f + 0.84f * lidShade);
                col = col * (0.82f + 0.18f * smoothstep(0.0f, 0.25f * opening, dLo));
                // Moist rim along the lower lid.
                col = col * eyeLight;
                // Applied after the eye's light factor, so the rim's own colour is not dimmed by
                // it. It fades out at the corners.
                const float rim = smoothstep(1.6f * scale_, 0.3f, dLo) *
                                  smoothstep(0.05f, 0.2f, std::min(t, 1 - t));
                col = mix(col, srgb(206, 140, 130) * 0.85f, rim * 0.7f);
                // Reflections on the cornea: the key's window and a faint fill.
                const V2 win = p - (e.irisCentre + V2{-0.3f, -0.34f} * ri);
                const float wx = std::abs(win.x) / (0.12f * ri),
                            wy = std::abs(win.y) / (0.15f * ri);
                // The exponent 2.6 gives a shape between an ellipse and a rectangle. At wx = wy =
                // 1 the value is about 1.31, just past the fade's end at 1.3, so the window's
                // corners come out rounded.
                const float box = std::pow(std::pow(wx, 2.6f) + std::pow(wy, 2.6f), 1 / 2.6f);
                // Off the iris the reflection keeps 40% of its strength.
                const float catchLight = smoothstep(1.3f, 0.55f, box) * (rho < 1.05f ? 1.0f : 0.4f);
                // Reflections are added, not mixed, and come after the lid shade and light factor,
                // so they stay bright in a shaded eye.
                col += Rgb{1.1f, 1.1f, 1.12f} * catchLight;
                const V2 dot2 = p - (e.irisCentre + V2{0.42f, 0.18f} * ri);
                col += Rgb{0.12f, 0.13f, 0.15f} * gauss(dot2.dot(dot2), 0.07f * ri);
                // A faint wet line on the lower lid, full for t from 0.3 to 0.8 and gone by 0.2
                // and 0.9.
                const float wet = smoothstep(1.2f * scale_, 0.2f, dLo) *
                                  smoothstep(0.3f, 0.5f, 1 - std::abs(t - 0.55f) * 2);
                col += Rgb{0.08f, 0.08f, 0.08f} * wet;
                colour_.set(x, y, mix(colour_.at(x, y), col, m));
            }
        }
    }
}

}  // namespace

// Changes `colour` in place, and must run after whatever paints the skin there, since soft lid
// edges blend with what the plane already holds.
void shadeEyes(const PortraitStage& stage, const Plane& skinLight, RgbPlane& colour) {
    EyeShader(stage, skinLight, colour).run();
}

}  // namespace assetgen::models
