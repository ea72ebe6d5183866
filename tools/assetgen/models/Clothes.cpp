#include "Clothes.h"

#include <algorithm>
#include <cmath>

#include "Noise.h"
#include "StudioLight.h"

namespace assetgen::models {

Clothes::Clothes(const PortraitStage& stage, const BodyShape& body)
    : PortraitStage(stage), body_(body) {}

// The collar at a photo position: its colour, its coverage and the row of
// its upper edge in this column. The tube is seen from a little above, so
// its upper edge is the front half of a flat ellipse, lowest in the middle.
Rgb Clothes::shadeCollar(V2 p, float& cov, float& top) const {
    const float L = face_.faceLength;
    const float dx = p.x - face_.chin.x;
    const float cw = body_.collarHalfWidthAt(p.y);
    const float u = std::clamp(dx / cw, -1.0f, 1.0f);
    const float round = std::sqrt(1 - u * u);
    const float frontTop = face_.chin.y + look_.collarTop * L;
    top = frontTop - 0.15f * cw * (1 - round);
    // Its sides follow the neck's silhouette a fabric's thickness out,
    // so that the collar flares into the shoulders as the neck does.
    const float thickness = cw - body_.neckHalfWidthAt(p.y);
    cov = smoothstep(top - 1.0f, top + 1.0f, p.y) *
          smoothstep(1.2f, -1.2f, body_.bodyDistance(p) - thickness) *
          smoothstep(1.1f * cw + 1.2f, 1.1f * cw - 1.2f, std::abs(dx)) *
          smoothstep(face_.neckBaseY + 0.02f * L, face_.neckBaseY - 0.03f * L, p.y);
    if (cov <= 0) return {};
    const float below = p.y - top;
    const float height = std::max(1.0f, face_.neckBaseY - frontTop);
    const float t = below / height;
    float ny = 0.08f;
    float crease = 1;
    Rgb a = look_.garment;
    const float angle = std::asin(u);
    switch (look_.collar) {
        case Collar::RollNeck: {
            // The folded-over roll: its upper half faces up, its lower half
            // down into the crease where it lies on the tube below.
            const float roll = 0.42f;
            if (t < roll) {
                ny = -0.75f * std::cos(PI * t / roll);
                crease = 1 - 0.45f * smoothstep(0.7f * roll, roll, t);
            } else {
                ny =
                    0.15f * std::sin(p.y * 0.21f / scale_ +
                                     2 * fbm(dx * 0.03f, 0, seed(PortraitNoise::RollNeckFolds), 2));
                crease = 0.6f + 0.4f * smoothstep(roll, roll + 0.1f, t);
            }
            a = a * (0.9f + 0.1f * std::cos(angle * 34));  // knitted ribs
            break;
        }
        case Collar::Crew: {
            // A narrow rounded band, then the body of the garment.
            const float band = 0.035f * L;
            ny = -0.45f + 0.8f * clamp01(below / band);
            crease = below < band ? 1.0f : 0.8f + 0.2f * smoothstep(band, band + 4 * scale_, below);
            if (below < band) a = a * (0.92f + 0.08f * std::cos(angle * 70));
            break;
        }
        case Collar::MockNeck:
            ny = -0.6f * smoothstep(5.0f * scale_, 0.0f, below) +
                 0.12f * std::sin(p.y * 0.17f / scale_ +
                                  3 * fbm(dx * 0.03f, 0, seed(PortraitNoise::MockNeckFolds), 2));
            a = a * (0.92f + 0.08f * std::cos(angle * 40));
            break;
        case Collar::Stand: {
            ny = -0.5f * smoothstep(4.0f * scale_, 0.0f, below);
            // Stitching a little below the edge, and the opening at the front.
            crease =
                1 - 0.18f * gauss((below - 4.5f * scale_) * (below - 4.5f * scale_), 0.6f * scale_);
            // The two front edges part in a narrow V, rounded at the top.
            const float gap = std::max(
                0.5f, 3.5f * scale_ * (1 - t / 0.55f) * smoothstep(0.0f, 3.0f * scale_, below));
            const float slit =
                smoothstep(gap + 1.0f, gap - 0.5f, std::abs(dx)) * smoothstep(0.7f, 0.5f, t);
            crease *= 1 - 0.6f * slit;
            break;
        }
        case Collar::None:
            break;
    }
    const float knit = fbm(p.x * 0.7f, p.y * 0.35f, seed(PortraitNoise::CollarKnit), 2);
    a = a * (1 + 0.04f * knit);
    const V3 n = V3{u * 0.95f, ny, round}.normalized();
    const float sh = body_.jawShadow(p);
    const float ao = body_.underChinOcclusion(p);
    const Rgb irr =
        KEY_COLOUR * (wrapDiffuse(n.dot(KEY), 0.25f) * 0.85f * sh * keyFalloff(face_, p)) +
        FILL_COLOUR * wrapDiffuse(n.dot(FILL), 0.1f) + SKY_COLOUR * ao;
    return a * irr * crease;
}

Rgb Clothes::shadeGarment(V2 p, float neckline, float shoulderTop) const {
    const float dx = p.x - face_.chin.x;
    // Soft folds running from the neck down and out towards the arms.
    const float side = std::clamp(dx / (0.4f * faceWidth_), -1.0f, 1.0f);
    const V2 along = V2{side * 0.55f, 1.0f}.normalized();
    const V2 across = along.perp();
    // A woven blouse drapes in a few broad, soft folds; a knit clings in
    // many narrower ones.
    const bool woven = look_.collar == Collar::Stand;
    const float fa = p.dot(along) / ((woven ? 300.0f : 160.0f) * scale_),
                fc = p.dot(across) / ((woven ? 115.0f : 45.0f) * scale_);
    const int foldOctaves = woven ? 1 : 2;
    float foldGrad = (fbm(fc + 0.05f, fa, seed(PortraitNoise::GarmentFolds), foldOctaves) -
                      fbm(fc, fa, seed(PortraitNoise::GarmentFolds), foldOctaves)) /
                     0.05f;
    if (woven) {
        // The cloth hangs from the shoulder points and the collar: soft
        // ridges fanning out from the neck, fading as the cloth falls.
        const V2 q = p - V2{face_.chin.x, neckline};
        const float fan = std::atan2(q.x, std::max(1.0f, q.y)) * 3.2f;
        const float fanFade = std::exp(-std::max(0.0f, q.y) / (0.35f * faceWidth_));
        foldGrad = 0.6f * foldGrad + 1.1f * fanFade *
                                         std::cos(fan * 2.0f + 0.7f +
                                                  1.5f * fbm(fan * 0.6f, q.y / (0.3f * faceWidth_),
                                                             seed(PortraitNoise::BlouseFan), 2)) *
                                         smoothstep(0.0f, 14.0f * scale_, q.y);
    }
    const float up = std::exp(-std::max(0.0f, p.y - shoulderTop) / (0.1f * faceWidth_));
    const float below = p.y - neckline;
    // The rolled band of the neckline faces up, then a seam.
    const float band =
        smoothstep(0.0f, 1.5f * scale_, below) * smoothstep(6.0f * scale_, 4.0f * scale_, below);
    const float foldDepth = woven ? 0.2f : 0.12f;
    V3 n{std::clamp(dx / (1.15f * faceWidth_), -0.85f, 0.85f) + across.x * foldGrad * foldDepth,
         -0.75f * up - 0.5f * band + across.y * foldGrad * foldDepth, 1};
    n = n.normalized();
    // Knits show their loops; a plain weave only a faint, fine grain.
    const float knit =
        woven ? 0.3f * fbm(p.x * 0.6f, p.y * 0.6f, seed(PortraitNoise::GarmentWeave), 2) +
                    0.35f * std::sin(p.x * 2.4f) * std::sin(p.y * 2.4f)
              : 0.5f * fbm(p.x * 0.9f, p.y * 0.45f, seed(PortraitNoise::GarmentWeave), 2) +
                    0.5f * std::sin(p.x * 1.7f) * std::sin(p.y * 1.1f + std::sin(p.x * 0.4f));
    const Rgb a = look_.garment * (1 + (woven ? 0.035f : 0.05f) * knit);
    const float nl = n.dot(KEY);
    const float seam =
        1 - 0.15f * gauss((below - 5.0f * scale_) * (below - 5.0f * scale_), 0.7f * scale_);
    const float contact = (0.6f + 0.4f * smoothstep(0.0f, 12.0f * scale_, below)) * seam;
    const Rgb irr =
        KEY_COLOUR * (wrapDiffuse(nl, 0.25f) * 0.85f * body_.neckShadow(p) * keyFalloff(face_, p)) +
        FILL_COLOUR * wrapDiffuse(n.dot(FILL), 0.1f) + SKY_COLOUR;
    return a * irr * contact;
}

}  // namespace assetgen::models
