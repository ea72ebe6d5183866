/*
 * Paints the unlit skin colour and a sheen strength for each photo pixel by layering tints over
 * the look's skin tone. AlbedoBuilder copies the stage for its measures and fills both planes in
 * one parallel pass over the rows. A pixel depends on its own position, the layout, the look, the
 * lip fields and seeded noise, not on its neighbours. The order of the layers matters, since each
 * multiplies or mixes the colour left by those before it. Nothing here cuts the result to the
 * head's outline.
 */
#include "SkinAlbedo.h"

#include <algorithm>
#include <cmath>

#include "Noise.h"
#include "StudioLight.h"

namespace assetgen::models {

namespace {

// Inherits privately to reach the stage's protected measures and helpers. The base is a copy, but
// `fields` is only referenced and must outlive the builder.
class AlbedoBuilder : PortraitStage {
  public:
    AlbedoBuilder(const PortraitStage& stage, const FeatureFields& fields)
        : PortraitStage(stage), fields_(fields) {}

    SkinAlbedo run() const;

  private:
    const FeatureFields& fields_;
};

SkinAlbedo AlbedoBuilder::run() const {
    SkinAlbedo out;
    out.albedo = RgbPlane(width_, height_);
    out.oil = Plane(width_, height_);
    const float L = face_.faceLength;
    // m points down the face. The sign of lat only affects the lips' noise pattern, because the
    // other uses take both sides or square it.
    const V2 m = face_.midlineDir, lat = m.perp();
    const float noseUnder = std::max(1.0f, (face_.subnasale - face_.noseTip).length());
    forEachRow([&](int y) {
        for (int x = 0; x < width_; ++x) {
            const std::size_t i = idx(x, y);
            const V2 p = pixel(x, y);
            Rgb a = look_.skin;
            const float mottle = fbm(p.x / 38, p.y / 38, seed(PortraitNoise::SkinMottle), 3);
            // Blue swings more than red, so dark patches also turn warmer: a mottle of -1 scales
            // the channels by 0.95, 0.93 and 0.915.
            a = a * Rgb{1 + 0.05f * mottle, 1 + 0.07f * mottle, 1 + 0.085f * mottle};
            const float fine = fbm(p.x * 0.3f, p.y * 0.3f, seed(PortraitNoise::SkinFineGrain), 2);
            const float pore = valueNoise(p.x * 0.95f, p.y * 0.95f, seed(PortraitNoise::SkinPores));
            const float blotch = fbm(p.x / 9, p.y / 9, seed(PortraitNoise::SkinBlotches), 2);
            a = a * Rgb{1 + 0.02f * blotch, 1 + 0.03f * blotch, 1 + 0.035f * blotch};
            // Pores read as a fine stipple of slightly darker dots, a little
            // coarser on the nose and cheeks than on the forehead.
            const float grainy =
                0.5f * (latticeValue(x, y, seed(PortraitNoise::PoreStipple)) - 0.5f);
            // Pore noise below 0.55 leaves the colour alone and above 0.9 takes off the full 11%.
            // The per-pixel stipple shifts it by less than 1%.
            a = a * (1 + 0.055f * fine + 0.035f * grainy) *
                (1 - 0.11f * smoothstep(0.55f, 0.9f, pore));
            // Redder cheeks, nose and chin; warmer lids; slightly darker jaw.
            float red = 0;
            for (const EyeFrame& e : face_.eyes) {
                // The axis runs from the left corner to the right one, so it is flipped where the
                // inner corner is on the right; outward then points away from the nose for both
                // eyes.
                const V2 outward = e.innerIsRight ? e.axis * -1.0f : e.axis;
                const V2 c =
                    e.centre + e.normal * (1.35f * eyeWidth_) + outward * (0.25f * eyeWidth_);
                const V2 d = p - c;
                // The flushes add up in red and may pass 1 where they overlap; the cap comes only
                // when the tint is mixed in.
                red += gauss(d.dot(d), 0.8f * eyeWidth_);
                const V2 ed = p - e.centre;
                const float lid = gauss(ed.dot(ed), 0.55f * eyeWidth_);
                a = a * mix(Rgb{1, 1, 1}, Rgb{0.95f, 0.9f, 0.92f}, lid);
            }
            {
                const V2 d = p - face_.noseTip;
                red += 0.8f * gauss(d.dot(d), 0.5f * eyeWidth_);
                // The wings of the nose flush a little more than its tip.
                for (float side : {-1.0f, 1.0f}) {
                    const V2 wing = p - (face_.noseTip + m * (0.45f * noseUnder) +
                                         lat * (side * 0.76f * face_.alarHalfWidth));
                    red += 0.5f * gauss(wing.dot(wing), 0.22f * eyeWidth_);
                }
                const V2 c = p - (face_.chin - m * (0.08f * L));
                red += 0.35f * gauss(c.dot(c), 0.5f * eyeWidth_);
            }
            // Beside the nose the flush breaks up into fine threads and
            // dots of redness.
            for (float side : {-1.0f, 1.0f}) {
                const V2 d = p - (face_.noseTip + lat * (side * 1.7f * face_.alarHalfWidth) -
                                  m * (0.2f * eyeWidth_));
                const float zone = gauss(d.dot(d), 0.55f * eyeWidth_);
                // Skips the noise lookup where the threads could add at most 0.007 to red.
                if (zone < 0.01f) continue;
                // Folding the noise about 0.5 turns its middle contour into thin lines: values
                // from 0.375 to 0.625 start to show, and those within 0.025 of 0.5 count in full.
                const float threads =
                    1 - std::abs(2 * valueNoise(p.x * 0.22f, p.y * 0.22f,
                                                seed(PortraitNoise::FlushThreads)) -
                                 1);
                red += 0.7f * zone * smoothstep(0.75f, 0.95f, threads);
            }
            // The two noises together scale the flush by 0.6 to 1.5, so it never looks like a
            // smooth airbrushed spot.
            red *=
                look_.rosiness *
                (0.75f + 0.5f * valueNoise(p.x / 14, p.y / 14, seed(PortraitNoise::FlushBroad))) *
                (0.8f + 0.4f * valueNoise(p.x / 5, p.y / 5, seed(PortraitNoise::FlushFine)));
            // At red 1 or more the mix stops at 60%, which scales the channels by 1.06, 0.928 and
            // 0.916.
            a = mix(a, a * Rgb{1.1f, 0.88f, 0.86f}, std::min(red, 1.0f) * 0.6f);
            // Slightly yellower forehead, shadowed under-eyes, a darker ring round the mouth.
            {
                const float browY = 0.5f * (face_.eyeDots[6].y + face_.eyeDots[13].y);
                // With the edges given from high to low, the blend grows as y falls: none at brow
                // height, full a tenth of the face length above. Other falloffs below use the same
                // reversed order.
                a = a * mix(Rgb{1, 1, 1}, Rgb{1.0f, 0.99f, 0.94f},
                            smoothstep(browY, browY - 0.1f * L, p.y));
                for (const EyeFrame& e : face_.eyes) {
                    const V2 d = p - (e.centre + e.normal * (0.55f * eyeWidth_));
                    const float ax = d.dot(e.axis), ay = d.dot(e.normal);
                    // The factors 0.16 and 0.03 are variances, giving spreads of 0.4 eye widths
                    // along the eye and about 0.17 across it.
                    const float under = std::exp(-ax * ax / (2 * 0.16f * eyeWidth_ * eyeWidth_) -
                                                 ay * ay / (2 * 0.03f * eyeWidth_ * eyeWidth_));
                    a = a * mix(Rgb{1, 1, 1}, Rgb{0.93f, 0.89f, 0.93f}, under);
                }
                const V2 dm = p - face_.mouthCentre;
                // The lip fields are negative inside a lip and grow outwards, so the smaller one
                // belongs to the nearer lip. The ramp keeps the ring off the lips and lets it in
                // fully six scaled pixels away.
                const float ring =
                    std::exp(-dm.dot(dm) / (2 * 0.5f * face_.mouthWidth * face_.mouthWidth)) *
                    smoothstep(0.0f, 6.0f * scale_,
                               std::min(fields_.upperLip.at(x, y), fields_.lowerLip.at(x, y)));
                a = a * mix(Rgb{1, 1, 1}, Rgb{0.95f, 0.93f, 0.92f}, ring);
            }
            // The ramp stays at 1 below the chin, so the neck takes the same darker tone and no
            // edge shows under the jaw.
            const float jaw = smoothstep(face_.mouthCentre.y, face_.chin.y + 0.1f * L, p.y);
            a = a * mix(Rgb{1, 1, 1}, Rgb{0.96f, 0.94f, 0.94f}, jaw);
            if (look_.freckles > 0) {
                const V2 d = p - lerp(face_.noseTip, face_.eyeMid, 0.4f);
                // Variances again: the freckled zone spreads 0.3 face widths sideways but only
                // about 0.11 up and down, a band across the nose and cheeks.
                const float zone = std::exp(-d.x * d.x / (2 * 0.09f * faceWidth_ * faceWidth_) -
                                            d.y * d.y / (2 * 0.012f * faceWidth_ * faceWidth_));
                const float spot =
                    smoothstep(0.78f, 0.9f,
                               valueNoise(p.x * 0.32f, p.y * 0.32f, seed(PortraitNoise::Freckles)));
                a = mix(a, a * Rgb{0.88f, 0.8f, 0.76f}, spot * zone * look_.freckles);
            }
            // Nostrils: slits that tilt down towards the middle and widen
            // outwards; the crease that sets the wings off from the cheeks.
            for (float side : {-1.0f, 1.0f}) {
                const V2 n = p - (face_.subnasale - m * (0.03f * eyeWidth_) +
                                  lat * (side * 0.4f * face_.alarHalfWidth));
                // Positive towards the wing on either side, so one formula draws both nostrils as
                // mirror images.
                const float o = n.dot(lat) * side;
                const float spread =
                    1 + 0.5f * std::clamp(o / (0.24f * face_.alarHalfWidth), -1.0f, 1.0f);
                // Adding a quarter of o tilts the slit's centre line, which rises one pixel for
                // every four outwards. The spread takes its height from half at the inner end to
                // one and a half times at the outer.
                const float na = o / (0.26f * face_.alarHalfWidth),
                            nb = (n.dot(m) + 0.25f * o) / (0.09f * face_.alarHalfWidth * spread);
                const float in = smoothstep(1.1f, 0.35f, std::sqrt(na * na + nb * nb));
                a = mix(a, a * Rgb{0.3f, 0.2f, 0.19f}, in * 0.8f);
                const V2 wing = p - (face_.noseTip + m * (0.45f * noseUnder) +
                                     lat * (side * 0.76f * face_.alarHalfWidth));
                const float wr = wing.length();
                const float rr = wr - 0.27f * eyeWidth_;
                const V2 away = (lat * side - m * 0.6f).normalized();
                // Keeps the crease to the arc of the circle that faces outwards and up, towards
                // the cheek. The floor on wr avoids dividing by zero at the wing's centre.
                const float facing = smoothstep(-0.2f, 0.5f, wing.dot(away) / std::max(wr, 1e-3f));
                a = a *
                    (1 - 0.2f * std::exp(-rr * rr / (2 * 2.2f * 2.2f * scale_ * scale_)) * facing);
            }
            // Brow base tint (the hairs themselves are stroked later).
            for (const EyeFrame& e : face_.eyes) {
                // A cheap height test spares most pixels the distance to the whole polyline. It
                // reads the middle point, so a brow must hold at least one.
                if (std::abs(p.y - e.brow[e.brow.size() / 2].y) > 0.6f * eyeWidth_) continue;
                const float db = distanceToPolyline(p, e.brow);
                // Squaring the density thins the tint's edge; on the brow line itself it amounts
                // to 14% brow colour (0.4 times 0.35).
                const float dens = smoothstep(look_.browThickness * eyeWidth_ * 0.75f, 0.0f, db);
                a = mix(a, mix(a, look_.brow, 0.4f), dens * dens * 0.35f);
            }
            // Lash line above the upper lid, and the lower lid margin.
            for (const EyeFrame& e : face_.eyes) {
                float t, v;
                e.toLocal(p, t, v);
                // The ends factor would be 0 here anyway, and the lid curves are read only between
                // the corners.
                if (t <= 0.0f || t >= 1.0f) continue;
                const float up = v - e.upperLid(t);
                const float lo = e.lowerLid(t) - v;
                const float ends = smoothstep(0.0f, 0.06f, t) * smoothstep(1.0f, 0.94f, t);
                const float outerT = e.innerIsRight ? 1 - t : t;
                // v grows downwards, so up is negative above the lid. The line thickens from 2.1
                // scaled pixels at the inner corner to 4 at the outer, and the cut at 0.5 keeps it
                // out of the eye opening.
                const float lash = smoothstep(-(2.1f + 1.9f * outerT) * scale_, -0.3f, up) *
                                   (up < 0.5f ? 1.0f : 0.0f);
                a = mix(a, Rgb{0.02f, 0.015f, 0.015f}, lash * ends * 0.95f);
                const float lowRim =
                    smoothstep(-1.3f * scale_, -0.2f, lo) * (lo < 0.5f ? 1.0f : 0.0f);
                a = mix(a, a * Rgb{0.7f, 0.6f, 0.6f}, lowRim * ends);
            }
            // Lid crease, lower lid fold and the shaded inner corners.
            for (const EyeFrame& e : face_.eyes) {
                float t, v;
                e.toLocal(p, t, v);
                if (t < -0.25f || t > 1.25f) continue;
                // The crease runs on past the corners and takes t as it is, whereas the lid curves
                // are read at the clamped value.
                const float tc = std::clamp(t, 0.0f, 1.0f);
                const float crease = e.lidCrease(t);
                const float win = smoothstep(-0.18f, 0.05f, t) * (1 - smoothstep(0.95f, 1.18f, t));
                const float dc = v - crease;
                a = a *
                    (1 - 0.22f * std::exp(-dc * dc / (2 * 1.3f * 1.3f * scale_ * scale_)) * win);
                // the lid itself is a little pinker, and above the crease the socket is shaded
                if (dc > 0 && v < e.upperLid(tc)) a = mix(a, a * Rgb{1.0f, 0.93f, 0.93f}, win);
                // The shade starts at the crease, peaks at 10% when 0.3 eye widths above it, and
                // is gone by 0.75.
                a = a * (1 - 0.1f * smoothstep(0.0f, -0.3f * eyeWidth_, dc) *
                                 smoothstep(-0.75f * eyeWidth_, -0.3f * eyeWidth_, dc) * win);
                // The fold lies 0.16 eye widths below the lower lid; the trailing 4 in its falloff
                // doubles the 0.03 spread to 0.06 eye widths.
                const float dl = v - (e.lowerLid(tc) + 0.16f * eyeWidth_);
                a = a *
                    (1 - 0.1f *
                             std::exp(-dl * dl / (2 * 0.03f * 0.03f * eyeWidth_ * eyeWidth_ * 4)) *
                             win);
                const V2 ic = p - (e.innerIsRight ? e.right + e.axis * (0.1f * eyeWidth_)
                                                  : e.left - e.axis * (0.1f * eyeWidth_));
                a = a * (1 - 0.16f * gauss(ic.dot(ic), 0.22f * eyeWidth_));
            }
            // Lips.
            const float fu = fields_.upperLip.at(x, y), fl = fields_.lowerLip.at(x, y);
            // Each ramp straddles its lip's edge to soften it: for the upper lip the mask is 0 at
            // 1.4, one half at -0.2 and 1 at -1.8. The larger of the two wins, so a pixel may
            // belong to either lip.
            const float lipMask =
                std::max(smoothstep(1.4f, -1.8f, fu), smoothstep(1.6f, -2.2f, fl));
            float oil = 0.35f;
            if (lipMask > 0) {
                const V2 d = p - face_.mouthCentre;
                const float along = d.dot(lat), across = d.dot(m);
                // The noise is sampled far more densely along the mouth than across it, which
                // draws its cells out into fine lines running over the lip from edge to edge.
                const float ridges = 1 - std::abs(2 * valueNoise(along * 0.5f, across * 0.07f,
                                                                 seed(PortraitNoise::LipRidges)) -
                                                  1);
                const float wr =
                    0.6f * fbm(along * 0.8f, across * 0.09f, seed(PortraitNoise::LipWrinkles), 2) -
                    0.5f * smoothstep(0.6f, 1.0f, ridges);
                const float toCorner = smoothstep(0.3f, 0.5f, std::abs(along) / face_.mouthWidth);
                Rgb lip = mix(look_.lip, a, 0.15f) * (0.9f + 0.13f * wr) * (1 - 0.18f * toCorner);
                // The smaller field marks the upper lip, which is kept 8% darker than the lower.
                if (fu < fl) lip = lip * 0.92f;
                a = mix(a, lip, lipMask);
                // The lips' oil replaces the skin's instead of adding to it, ranging from about
                // 0.94 in the deepest wrinkles to 1.96 on the smoothest parts. The sheens further
                // down are added afterwards, so this mix cannot wipe them out.
                oil = mixf(oil, 1.6f + 0.6f * wr, lipMask);
            } else if (fu > 0 && fu < 2.5f * scale_) {
                // A faint light rim round the upper lip, from where the masks end out to 2.5
                // scaled pixels.
                a = a * 1.035f;
            }
            // The dark line where closed lips meet, and the mouth corners.
            if (!face_.mouthOpen && std::abs(p.y - face_.mouthCentre.y) < 0.1f * face_.mouthWidth) {
                // Only pixels near the mouth's height get this far, since the distance to the
                // seam's polyline is the costly part.
                const float ds = distanceToPolyline(p, face_.lipSeam);
                a = a * (1 - 0.65f * std::exp(-ds * ds / (2 * 0.9f * 0.9f * scale_ * scale_)));
            }
            for (const V2& corner : {face_.mouthLeft, face_.mouthRight}) {
                const V2 d = p - corner;
                a = a * (1 - 0.35f * gauss(d.dot(d), 2.2f * scale_));
            }
            // The oily T-zone shines more.
            {
                const V2 d = p - face_.nasion;
                // A strip down the midline with a spread of 0.1 face widths. It fades in over 0.3
                // face lengths above the nasion and fades out between 0.2 and 0.26 below it.
                const float nose =
                    std::exp(-std::pow(d.dot(lat), 2.0f) / (2 * 0.01f * faceWidth_ * faceWidth_)) *
                    smoothstep(-0.3f * L, 0.0f, d.dot(m)) *
                    (1 - smoothstep(0.2f * L, 0.26f * L, d.dot(m)));
                const V2 fh = p - V2{face_.face[0].x, face_.face[0].y + 0.15f * L};
                const float forehead =
                    std::exp(-fh.x * fh.x / (2 * 0.06f * faceWidth_ * faceWidth_) -
                             fh.y * fh.y / (2 * 0.005f * L * L));
                const V2 tip = p - face_.noseTip;
                // These terms add to the oil without a cap, so where nose strip and tip overlap
                // the sheen is stronger than either alone.
                oil +=
                    1.2f * nose + 0.9f * forehead + 1.2f * gauss(tip.dot(tip), 0.14f * eyeWidth_);
                // The cheekbones take a broad sheen too.
                for (const EyeFrame& e : face_.eyes) {
                    const V2 outward = e.innerIsRight ? e.axis * -1.0f : e.axis;
                    const V2 c = p - (e.centre + e.normal * (1.0f * eyeWidth_) +
                                      outward * (0.35f * eyeWidth_));
                    oil += 0.7f * gauss(c.dot(c), 0.6f * eyeWidth_);
                }
            }
            // Faint red patches of small vessels here and there over the
            // cheeks and chin: skin is never one even colour.
            {
                const float patch = smoothstep(
                    0.25f, 0.75f, fbm(p.x / 7, p.y / 7, seed(PortraitNoise::VesselPatches), 2));
                const float area = smoothstep(face_.eyeMid.y, face_.noseTip.y, p.y);
                // The constant 0.25 leaves some patches even on a look with no rosiness. They fade
                // in from eye height to the nose tip and stay at full strength below.
                a = mix(a, a * Rgb{1.04f, 0.94f, 0.94f}, patch * area * (0.25f + look_.rosiness));
            }
            out.albedo.set(x, y, a);
            out.oil.v[i] = oil;
        }
    });
    return out;
}

}  // namespace

// The builder lives only for this call, so its references to the caller's objects are not kept.
SkinAlbedo buildSkinAlbedo(const PortraitStage& stage, const FeatureFields& fields) {
    return AlbedoBuilder(stage, fields).run();
}

}  // namespace assetgen::models
