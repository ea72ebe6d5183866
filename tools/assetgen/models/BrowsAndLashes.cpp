/*
 * Paints single hairs as thin, round-capped pen strokes over a finished photo. For each eye, one
 * pass scatters hairs along the brow line and the other roots lashes on the two lid curves. Both
 * take their geometry, look and scale from the stage, and draw their variation from a generator
 * seeded by it, so adding or removing a random draw changes the hairs that follow. The passes run
 * one after the other because each opens its own QPainter on the image, and an image takes one
 * active painter at a time.
 */
#include "BrowsAndLashes.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>
#include <random>

#include "StudioLight.h"

namespace assetgen::models {

namespace {

class FacialHairPainter : PortraitStage {
  public:
    explicit FacialHairPainter(const PortraitStage& stage) : PortraitStage(stage) {}

    void strokeBrows(QImage& photo) const;
    void strokeLashes(QImage& photo) const;
};

// Each hair gets a place along the brow, an offset across it, a lean and a fading colour, in that
// order. The brow line needs at least two points, because the lookup below starts at its first
// segment.
void FacialHairPainter::strokeBrows(QImage& photo) const {
    QPainter p(&photo);
    p.setRenderHint(QPainter::Antialiasing);
    std::mt19937 rng(seed(PortraitNoise::BrowHairs));
    std::uniform_real_distribution<float> uni(0, 1);
    for (const EyeFrame& e : face_.eyes) {
        const Polyline& brow = e.brow;
        // Arc-length table along the brow, inner end first.
        std::vector<float> acc{0};
        for (std::size_t i = 1; i < brow.size(); ++i)
            acc.push_back(acc.back() + (brow[i] - brow[i - 1]).length());
        const float total = acc.back();
        // Turns a share s of the brow's length into a point and a unit tangent. With segments of
        // 10 and 30 pixels the table is 0, 10, 40; s = 0.5 aims at 20, stops at the second segment
        // and gives t = 1/3. The search ends at the last segment, so s = 1 stays in range.
        auto at = [&](float s, V2& pos, V2& tan) {
            const float target = s * total;
            std::size_t i = 1;
            while (i + 1 < acc.size() && acc[i] < target) ++i;
            // The floor keeps two coincident points from dividing by zero.
            const float t = (target - acc[i - 1]) / std::max(1e-4f, acc[i] - acc[i - 1]);
            pos = lerp(brow[i - 1], brow[i], t);
            tan = (brow[i] - brow[i - 1]).normalized();
        };
        // The count grows with thickness and scale to hold the density: thickness 0.2 at scale 1
        // gives about 1500 hairs per brow, 0.1 about 750.
        const int hairs = static_cast<int>(1500 * look_.browThickness / 0.2f * scale_);
        for (int k = 0; k < hairs; ++k) {
            const float s = std::pow(uni(rng), 0.9f);
            V2 pos, tan;
            at(s, pos, tan);
            V2 up = tan.perp();
            // Photo rows grow downwards, so a positive y points down; the flip makes `up` point up
            // the photo whichever way the brow runs.
            if (up.y > 0) up = up * -1.0f;
            // Width along the brow: 0.8 at the head, full from 0.12 to the middle, then narrowing
            // to 0.3 at the tail; s = 0.75 gives 0.65.
            const float profile = s < 0.12f
                                      ? mixf(0.8f, 1.0f, s / 0.12f)
                                      : (s < 0.5f ? 1.0f : mixf(1.0f, 0.3f, (s - 0.5f) / 0.5f));
            const float thick = 1.25f * look_.browThickness * eyeWidth_ * profile;
            // A flat spread plus a peaked one crowds hairs to the middle but leaves soft borders;
            // the offset reaches at most 0.65 of the thickness to either side.
            const float across =
                (0.7f * (uni(rng) - 0.5f) + 0.3f * (uni(rng) + uni(rng) - 1.0f)) * thick;
            const V2 root = pos + up * across;
            // Hairs at the head stand up; along the body they lie towards the
            // tail, the lower ones rising and the upper ones falling.
            const float headness = smoothstep(0.12f, 0.0f, s);
            const float rel = across / std::max(0.5f * thick, 0.5f);
            // Radians from the tangent, positive upwards: 0.45 below the middle line, and from
            // 0.05 down to -0.2 at rel = 1 above it.
            const float bodyAngle =
                (rel < 0 ? 0.45f : 0.05f - 0.25f * rel) + 0.12f * (uni(rng) - 0.5f);
            const float headAngle = 0.75f + 0.3f * (uni(rng) - 0.5f);
            const float angle = mixf(bodyAngle, headAngle, headness);
            const V2 dir = (tan * std::cos(angle) + up * std::sin(angle)).normalized();
            const float len = (0.1f + 0.1f * uni(rng)) * eyeWidth_ * (1 - 0.35f * s);
            const V2 tip = root + dir * len;
            const V2 ctrl = root + dir * (0.55f * len) + up * (0.1f * len);
            QPainterPath path;
            path.moveTo(root.x, root.y);
            path.quadTo(ctrl.x, ctrl.y, tip.x, tip.y);
            const Rgb c = look_.brow * (0.55f + 0.9f * uni(rng));
            // Hairs thin out towards the borders. As rel can reach 1.3, the term may fall below
            // zero, and the clamp keeps the root real.
            const float edge = std::sqrt(std::max(0.0f, 1 - std::abs(rel) * 0.85f));
            const float headFade = mixf(0.55f, 1.0f, smoothstep(0.0f, 0.2f, s));
            QPen pen(toPhotoColour(c, (0.18f + 0.4f * uni(rng)) * edge * headFade),
                     (0.5f + 0.45f * uni(rng)) * scale_);
            pen.setCapStyle(Qt::RoundCap);
            p.setPen(pen);
            p.drawPath(path);
        }
    }
}

// Lids are addressed by t, which runs from the eye's left corner to its right, and by v, which
// grows downwards.
void FacialHairPainter::strokeLashes(QImage& photo) const {
    QPainter p(&photo);
    p.setRenderHint(QPainter::Antialiasing);
    std::mt19937 rng(seed(PortraitNoise::Lashes));
    std::uniform_real_distribution<float> uni(0, 1);
    const QColor lashColour = toPhotoColour(Rgb{0.012f, 0.01f, 0.01f}, 0.75f);
    for (const EyeFrame& e : face_.eyes) {
        const V2 outward = e.innerIsRight ? e.axis * -1.0f : e.axis;
        const V2 upward = e.normal * -1.0f;
        // Takes the lid's slope from points 0.01 either side of t and turns its normal away from
        // the opening: up for the upper lid, down for the lower.
        auto lidNormal = [&](float t, bool upper) {
            const float dt = 0.01f;
            const V2 a = e.fromLocal(t - dt, upper ? e.upperLid(t - dt) : e.lowerLid(t - dt));
            const V2 b = e.fromLocal(t + dt, upper ? e.upperLid(t + dt) : e.lowerLid(t + dt));
            V2 n = (b - a).normalized().perp();
            if (upper ? n.dot(e.normal) > 0 : n.dot(e.normal) < 0) n = n * -1.0f;
            return n;
        };
        // Upper lashes: many fine hairs, longer and denser towards the outer
        // corner, each leaving the lid forwards and curling upwards.
        for (int k = 0; k < 120; ++k) {
            const float r = uni(rng);
            // The power below 1 crowds roots towards the outer corner: r = 0.5 lands at about
            // 0.59, not 0.5. Where the inner corner is on the right, the next line mirrors that to
            // 0.41.
            const float outerT = 0.04f + 0.93f * std::pow(r, 0.75f);
            const float t = e.innerIsRight ? 1 - outerT : outerT;
            const float outerness = outerT;
            const V2 n = lidNormal(t, true);
            const V2 dir = (n * 0.75f + outward * (0.35f + 1.0f * outerness * outerness) +
                            V2{uni(rng) - 0.5f, uni(rng) - 0.5f} * 0.35f)
                               .normalized();
            const float len = e.width * (0.035f + 0.085f * outerness) * (0.6f + 0.6f * uni(rng));
            const V2 root = e.fromLocal(t, e.upperLid(t) - 0.4f * scale_);
            const V2 ctrl = root + dir * (0.5f * len);
            // The tip is lifted while the control point stays on the starting direction, which
            // makes the curl.
            const V2 tip = root + dir * (0.85f * len) + upward * (0.35f * len);
            QPainterPath path;
            path.moveTo(root.x, root.y);
            path.quadTo(ctrl.x, ctrl.y, tip.x, tip.y);
            p.setPen(QPen(toPhotoColour(Rgb{0.012f, 0.01f, 0.01f}, 0.45f + 0.35f * uni(rng)),
                          (0.45f + 0.3f * uni(rng)) * scale_, Qt::SolidLine, Qt::RoundCap));
            p.drawPath(path);
            // A second, darker and wider stroke over the root half makes the lash taper towards
            // its tip.
            QPainterPath base;
            base.moveTo(root.x, root.y);
            base.quadTo(lerp(root, ctrl, 0.5f).x, lerp(root, ctrl, 0.5f).y, ctrl.x, ctrl.y);
            p.setPen(QPen(lashColour, 0.85f * scale_, Qt::SolidLine, Qt::RoundCap));
            p.drawPath(base);
        }
        for (int k = 0; k < 26; ++k) {
            const float t = 0.2f + 0.75f * uni(rng);
            const float outerness = e.innerIsRight ? 1 - t : t;
            // Lower lashes root slightly below the lid line, clear of the eyeball, and are short
            // enough to be drawn straight.
            const V2 root = e.fromLocal(t, e.lowerLid(t) + 0.9f * scale_);
            const V2 n = lidNormal(t, false);
            const V2 dir = (n + outward * (0.3f + 0.6f * outerness)).normalized();
            const float len = e.width * (0.035f + 0.045f * outerness) * (0.7f + 0.6f * uni(rng));
            const V2 tip = root + dir * len;
            QPen pen(toPhotoColour(Rgb{0.03f, 0.024f, 0.022f}, 0.25f + 0.25f * uni(rng)),
                     (0.35f + 0.2f * uni(rng)) * scale_);
            pen.setCapStyle(Qt::RoundCap);
            p.setPen(pen);
            p.drawLine(QPointF(root.x, root.y), QPointF(tip.x, tip.y));
        }
    }
}

}  // namespace

void strokeBrowsAndLashes(const PortraitStage& stage, QImage& photo) {
    const FacialHairPainter painter(stage);
    painter.strokeBrows(photo);
    painter.strokeLashes(photo);
}

}  // namespace assetgen::models
