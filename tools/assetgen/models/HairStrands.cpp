/*
 * Draws single hairs over the already shaded hair coat with QPainter. Strand roots are picked at
 * random and kept or rejected by the coat's alpha, and each accepted strand is walked in short
 * steps and stroked in a colour taken from the coat. The combed strokes and fly-aways collect on a
 * transparent layer, which is masked against face and ears before it reaches the photo. The
 * hairline wisps and long strays follow, painted straight onto the photo, so they escape that
 * mask.
 */
#include "HairStrands.h"

#include <QPainter>
#include <QPainterPath>
#include <cmath>
#include <random>

#include "StudioLight.h"

namespace assetgen::models {

namespace {

// Keeps references to the shape, coat, fields and masks, so these must outlive the painter; the
// planes must match the stage's photo size because they share its pixel indices.
class StrandPainter : PortraitStage {
  public:
    StrandPainter(const PortraitStage& stage, const HairShape& hairShape, const HairCoat& coat,
                  const FeatureFields& fields, const Plane& headCoverage, const Plane& earMask)
        : PortraitStage(stage),
          hairShape_(hairShape),
          coat_(coat),
          fields_(fields),
          headCoverage_(headCoverage),
          earMask_(earMask) {}

    void strokeHair(QImage& photo) const;
    void strokeHairlineWisps(QImage& photo) const;

  private:
    const HairShape& hairShape_;
    const HairCoat& coat_;
    const FeatureFields& fields_;
    const Plane& headCoverage_;
    const Plane& earMask_;
};

void StrandPainter::strokeHair(QImage& photo) const {
    QImage layer(width_, height_, QImage::Format_ARGB32_Premultiplied);
    layer.fill(Qt::transparent);
    // All strokes draw from this one generator, so adding or removing a uni(rng) call changes
    // every stroke after it.
    std::mt19937 rng(seed(PortraitNoise::HairStrokes));
    std::uniform_real_distribution<float> uni(0, 1);
    {
        // The inner block ends this painter before the layer's pixels are edited directly below.
        QPainter p(&layer);
        p.setRenderHint(QPainter::Antialiasing);
        const bool coily = look_.hairTexture == HairTexture::Coily;
        const int count = coily ? 9000 : 6500;
        int drawn = 0;
        // Roots are found by rejection, so the attempts are capped: 6500 strands get at most 39000
        // tries, and a sitter with little hair simply ends up with fewer.
        for (int attempt = 0; attempt < count * 6 && drawn < count; ++attempt) {
            const float x = uni(rng) * static_cast<float>(width_),
                        y = uni(rng) * static_cast<float>(height_);
            const int ix = static_cast<int>(x), iy = static_cast<int>(y);
            const float alpha = coat_.alpha.at(ix, iy);
            // Testing alpha first also matters for the colour read below, since the coat's colour
            // stays black where no hair was shaded.
            if (alpha < 0.35f) continue;
            ++drawn;
            const Rgb base = coat_.colour.at(ix, iy);
            const float tone = 0.6f + 0.8f * uni(rng);
            if (coily) {
                // A tiny coil: a short arc of a small circle.
                const float rad = (1.2f + 1.8f * uni(rng)) * scale_;
                const float start = uni(rng) * 360;
                QPen pen(toPhotoColour(base * tone, 0.5f + 0.4f * uni(rng)),
                         0.55f * scale_ + 0.3f * uni(rng));
                p.setPen(pen);
                // Qt counts arc angles in sixteenths of a degree, hence the factor 16; the arc
                // spans 140 to 300 degrees and so never closes into a ring.
                p.drawArc(QRectF(x - rad, y - rad, 2 * rad, 2 * rad), static_cast<int>(start * 16),
                          static_cast<int>((140 + 160 * uni(rng)) * 16));
                continue;
            }
            QPainterPath path;
            V2 pos{x, y};
            path.moveTo(pos.x, pos.y);
            const float len = (25 + 80 * uni(rng)) * scale_;
            const float bend = (uni(rng) - 0.5f) * 0.03f;
            V2 dir = hairShape_.hairFlow(pos);
            // Walks the strand in steps of 3 pixels, asking for the comb's direction afresh at
            // each; a length of 60 takes 20 steps.
            for (float s = 0; s < len; s += 3) {
                const V2 flow = hairShape_.hairFlow(pos);
                // Keeping 60% of the old direction smooths the turns, while the 40% of flow stops
                // the bend from carrying the strand away from the comb.
                dir = (dir * 0.6f + flow * 0.4f).normalized();
                dir = V2{dir.x - dir.y * bend, dir.y + dir.x * bend}.normalized();
                pos = pos + dir * 3;
                const int px = static_cast<int>(pos.x), py = static_cast<int>(pos.y);
                // The bounds test must come before the alpha read, as at() does not check its
                // indices. The limit is lower than the 0.35 for roots, so a strand can run out
                // into thinner hair than it may start in.
                if (px < 0 || py < 0 || px >= width_ || py >= height_ ||
                    coat_.alpha.at(px, py) < 0.2f)
                    break;
                path.lineTo(pos.x, pos.y);
            }
            QPen pen(toPhotoColour(base * tone, 0.22f + 0.3f * uni(rng)),
                     (0.45f + 0.5f * uni(rng)) * scale_);
            pen.setCapStyle(Qt::RoundCap);
            p.setPen(pen);
            p.setBrush(Qt::NoBrush);
            p.drawPath(path);
        }
        // A few fly-aways at the crown.
        const int fly = coily ? 900 : 120;
        for (int b = 0; b < fly; ++b) {
            // Angles run from -0.08 pi to -0.92 pi, the arc over the top of the head, leaving out
            // the sides near the ears.
            const float a = -PI * (0.08f + 0.84f * uni(rng));
            const float ro = hairShape_.hairOuterRadius(a);
            // Rooted 2 to 6 scaled pixels inside the outline, so that the hair seems to come out
            // of the mass.
            V2 pos =
                face_.centre + V2{std::cos(a), std::sin(a)} * (ro - (2 + 4 * uni(rng)) * scale_);
            QPainterPath path;
            path.moveTo(pos.x, pos.y);
            V2 dir = coily ? V2{std::cos(a), std::sin(a)} : hairShape_.hairFlow(pos);
            const float len = (coily ? 3 + 5 * uni(rng) : 6 + 16 * uni(rng)) * scale_;
            const float bend = (uni(rng) - 0.5f) * (coily ? 0.8f : 0.1f);
            // No alpha test here, unlike the strands above: these hairs are meant to cross the
            // outline. Each step turns by atan(bend), for coily hair up to about 22 degrees.
            for (float s = 0; s < len; s += 1.5f) {
                dir = V2{dir.x - dir.y * bend, dir.y + dir.x * bend}.normalized();
                pos = pos + dir * 1.5f;
                path.lineTo(pos.x, pos.y);
            }
            QPen pen(toPhotoColour(look_.hair * (0.7f + 0.8f * uni(rng)), 0.2f + 0.3f * uni(rng)),
                     (0.35f + 0.3f * uni(rng)) * scale_);
            p.setPen(pen);
            p.drawPath(path);
        }
    }
    // Strands never lie over the ears or the face below the hairline.
    for (int y = 0; y < height_; ++y) {
        auto* line = reinterpret_cast<QRgb*>(layer.scanLine(y));
        for (int x = 0; x < width_; ++x) {
            const float ff = fields_.face.at(x, y);
            // Distances are negative inside the face, and templeHair moves the limit inwards at
            // the temples. At scale 1 a sum of -8 or less erases the stroke, -5 keeps half and -2
            // or more keeps it whole.
            const float keep = smoothstep(-8.0f * scale_, -2.0f * scale_,
                                          ff + hairShape_.templeHair(pixel(x, y))) *
                               (1 - earMask_.at(x, y));
            if (keep >= 0.999f) continue;
            const QRgb c = line[x];
            // The layer is premultiplied, so colour and alpha must shrink by the same factor;
            // scaling alpha alone would leave colours too bright for their coverage.
            line[x] = qRgba(static_cast<int>(static_cast<float>(qRed(c)) * keep),
                            static_cast<int>(static_cast<float>(qGreen(c)) * keep),
                            static_cast<int>(static_cast<float>(qBlue(c)) * keep),
                            static_cast<int>(static_cast<float>(qAlpha(c)) * keep));
        }
    }
    // Only now does the layer meet the photo, so the mask has faded strokes and not the skin
    // beneath them.
    QPainter p(&photo);
    p.drawImage(0, 0, layer);
}

// Fine baby hairs along the hairline, drawn over the skin they grow from:
// short, curling, lighter and more transparent than the combed hair, some
// lying forwards onto the forehead. Sleek hair also loses a few long
// strays that arc out against the backdrop.
void StrandPainter::strokeHairlineWisps(QImage& photo) const {
    QPainter p(&photo);
    p.setRenderHint(QPainter::Antialiasing);
    std::mt19937 rng(seed(PortraitNoise::HairlineWisps));
    std::uniform_real_distribution<float> uni(0, 1);
    const bool coily = look_.hairTexture == HairTexture::Coily;
    const int wisps = coily ? 700 : 1100;
    int drawn = 0;
    // The thin band covers little of the photo, so each wisp is allowed 40 tries on average
    // instead of 6.
    for (int attempt = 0; attempt < wisps * 40 && drawn < wisps; ++attempt) {
        const float x = uni(rng) * static_cast<float>(width_),
                    y = uni(rng) * static_cast<float>(height_);
        const int ix = static_cast<int>(x), iy = static_cast<int>(y);
        const float a = coat_.alpha.at(ix, iy);
        // Roots in the hairline's thin band, on skin, away from the ears.
        if (a < 0.04f || a > 0.8f || headCoverage_.at(ix, iy) < 0.6f || earMask_.at(ix, iy) > 0.1f)
            continue;
        if (y > hairShape_.earCoverY()) continue;
        ++drawn;
        V2 pos{x, y};
        const V2 flow = hairShape_.hairFlow(pos);
        // Most follow the comb; some fall forwards or sideways.
        const float r = uni(rng);
        // Six in ten turn at most 0.4 radians from the comb. The others turn 1.6 to 2.8 radians to
        // either side, more than a right angle, and so point back against it.
        const float turn = r < 0.6f ? (uni(rng) - 0.5f) * 0.8f
                                    : (uni(rng) < 0.5f ? 1.0f : -1.0f) * (1.6f + 1.2f * uni(rng));
        V2 dir{flow.x * std::cos(turn) - flow.y * std::sin(turn),
               flow.x * std::sin(turn) + flow.y * std::cos(turn)};
        // Those lying forwards are the longer, wispier ones.
        const float len = (coily      ? 2.5f + 4 * uni(rng)
                           : r < 0.6f ? 4 + 12 * uni(rng)
                                      : 6 + 20 * uni(rng)) *
                          scale_;
        const float bend = (uni(rng) - 0.5f) * (coily ? 0.7f : 0.25f);
        QPainterPath path;
        path.moveTo(pos.x, pos.y);
        for (float s = 0; s < len; s += 1.5f) {
            dir = V2{dir.x - dir.y * bend, dir.y + dir.x * bend}.normalized();
            pos = pos + dir * 1.5f;
            path.lineTo(pos.x, pos.y);
        }
        // Half of the sitter's plain hair colour is mixed in, so a wisp does not depend wholly on
        // the shading at its root.
        const Rgb base = mix(coat_.colour.at(ix, iy), look_.hair, 0.5f) * (0.85f + 0.4f * uni(rng));
        QPen pen(toPhotoColour(base, 0.25f + 0.35f * uni(rng)), (0.3f + 0.3f * uni(rng)) * scale_);
        pen.setCapStyle(Qt::RoundCap);
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        p.drawPath(path);
    }
    if (coily) return;
    for (int k = 0; k < 40; ++k) {
        const float a = -PI * (0.05f + 0.9f * uni(rng));
        const float ro = hairShape_.hairOuterRadius(a);
        V2 pos = face_.centre + V2{std::cos(a), std::sin(a)} * (ro - (3 + 6 * uni(rng)) * scale_);
        // The outward part tips the stray away from the comb's line, so it can leave the head's
        // outline instead of following it.
        V2 dir = (hairShape_.hairFlow(pos) + V2{std::cos(a), std::sin(a)} * 0.6f).normalized();
        const float len = (18 + 40 * uni(rng)) * scale_;
        const float bend = (uni(rng) - 0.5f) * 0.12f;
        QPainterPath path;
        path.moveTo(pos.x, pos.y);
        for (float s = 0; s < len; s += 2) {
            dir = V2{dir.x - dir.y * bend, dir.y + dir.x * bend}.normalized();
            pos = pos + dir * 2;
            path.lineTo(pos.x, pos.y);
        }
        QPen pen(toPhotoColour(mix(look_.hair, look_.hairSheen, 0.25f * uni(rng)),
                               0.22f + 0.25f * uni(rng)),
                 (0.4f + 0.3f * uni(rng)) * scale_);
        pen.setCapStyle(Qt::RoundCap);
        p.setPen(pen);
        p.drawPath(path);
    }
}

}  // namespace

void strokeHairStrands(const PortraitStage& stage, const HairShape& hairShape, const HairCoat& coat,
                       const FeatureFields& fields, const Plane& headCoverage, const Plane& earMask,
                       QImage& photo) {
    const StrandPainter painter(stage, hairShape, coat, fields, headCoverage, earMask);
    // The order matters: the wisps go on last, or the denser combed strokes would be painted over
    // them.
    painter.strokeHair(photo);
    painter.strokeHairlineWisps(photo);
}

}  // namespace assetgen::models
