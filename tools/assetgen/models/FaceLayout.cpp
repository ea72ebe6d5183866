/*
 * Turns a model's stored face, eye and mouth dots into the full geometry of a portrait, in photo
 * pixels. makeFaceLayout works in dependency order: the outline and skull come first, then the
 * angular radius tables cast from the face centre, the eye frames, the nose measured from eyes and
 * lip, the lips, and last the ears and neck. The EyeFrame methods evaluate lid curves from values
 * stored by that pass, and the radius lookups interpolate its tables, so both need a filled
 * layout. withMouthClosed reshapes only the lips of a finished layout.
 */
#include "FaceLayout.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "vo/ModelData.h"

namespace assetgen::models {

namespace {

constexpr float PI = 3.14159265358979f;

// Bends half a sine wave so that it reaches 1 at tPeak instead of the middle. With tPeak 0.4 and
// exponent 0.75, t = 0.2 gives g = 0.25, a sine of 0.707 and a result of 0.77. Exponents below 1
// make the curve fuller near the corners.
float lidShape(float t, float tPeak, float exponent) {
    if (t <= 0 || t >= 1) return 0;
    // Keeps both divisions below away from zero and stops a peak from crowding a corner.
    tPeak = std::clamp(tPeak, 0.2f, 0.8f);
    const float g = t < tPeak ? 0.5f * t / tPeak : 0.5f + 0.5f * (t - tPeak) / (1 - tPeak);
    // Rounding can take the sine just below zero near g = 1, and a fractional power of a negative
    // number is NaN.
    return std::pow(std::max(0.0f, std::sin(PI * g)), exponent);
}

// The x where the closed outline crosses row y on the side of `centreX`
// given by `leftSide`.
float outlineXAt(const Polyline& outline, float y, float centreX, bool leftSide) {
    // Also the result when no edge crosses row y on the wanted side.
    float best = centreX;
    float bestDist = -1;
    const std::size_t n = outline.size();
    for (std::size_t i = 0; i < n; ++i) {
        const V2 a = outline[i], b = outline[(i + 1) % n];
        // Skips level edges too, so the division by b.y - a.y cannot be by zero, and a vertex
        // lying exactly on the row is not counted twice where the outline passes through it.
        if ((a.y > y) == (b.y > y)) continue;
        const float x = a.x + (b.x - a.x) * (y - a.y) / (b.y - a.y);
        if ((x < centreX) != leftSide) continue;
        const float d = std::abs(x - centreX);
        // The farthest crossing wins, so a dent in the outline cannot pull the result inwards.
        if (d > bestDist) {
            bestDist = d;
            best = x;
        }
    }
    return best;
}

V2 toV2(const QPointF& p) {
    return {static_cast<float>(p.x()), static_cast<float>(p.y())};
}

}  // namespace

// Undoes fromLocal. t is a fraction of the corner distance while v stays in pixels, so width must
// not be zero.
void EyeFrame::toLocal(V2 p, float& t, float& v) const {
    const V2 d = p - left;
    t = d.dot(axis) / width;
    v = d.dot(normal);
}

V2 EyeFrame::fromLocal(float t, float v) const {
    return left + axis * (t * width) + normal * v;
}

// vUp is negative for a lid above the corner line, since v grows downwards.
float EyeFrame::upperLid(float t) const {
    return vUp * lidShape(t, tUp, 0.75f);
}
float EyeFrame::lowerLid(float t) const {
    return vLow * lidShape(t, tLow, 0.9f);
}
float EyeFrame::lidCrease(float t) const {
    const float tc = std::clamp(t, 0.0f, 1.0f);
    const float opening = vLow - vUp;
    // Stretches the fold a tenth of the width past each corner. At t = 0.5 with an opening of 20
    // pixels it lies 0.34 * 20 + 1 = 7.8 pixels above the lid; at t = -0.1 only the 1 pixel
    // remains.
    const float tt = std::clamp((t + 0.1f) / 1.2f, 0.0f, 1.0f);
    return upperLid(tc) - 0.34f * opening * std::pow(std::max(0.0f, std::sin(PI * tt)), 0.6f) -
           1.0f;
}

float FaceLayout::outlineRadiusAt(float angle) const {
    const float bins = static_cast<float>(ANGLE_BINS);
    float f = (angle + PI) / (2 * PI) * bins;
    // The second fmod brings negative angles into range as well. Bin 0 points left (-PI), bin 360
    // up, 720 right and 1080 down; the last bin blends into bin 0, so there is no jump at the
    // wrap.
    f = std::fmod(std::fmod(f, bins) + bins, bins);
    const int i0 = static_cast<int>(f) % ANGLE_BINS;
    const int i1 = (i0 + 1) % ANGLE_BINS;
    const float t = f - std::floor(f);
    return outlineRadius[static_cast<std::size_t>(i0)] * (1 - t) +
           outlineRadius[static_cast<std::size_t>(i1)] * t;
}

// Uses the same bins as outlineRadiusAt, so the two agree exactly wherever the skull has no
// weight.
float FaceLayout::headRadiusAt(float angle) const {
    const float bins = static_cast<float>(ANGLE_BINS);
    float f = (angle + PI) / (2 * PI) * bins;
    f = std::fmod(std::fmod(f, bins) + bins, bins);
    const int i0 = static_cast<int>(f) % ANGLE_BINS;
    const int i1 = (i0 + 1) % ANGLE_BINS;
    const float t = f - std::floor(f);
    return headRadius[static_cast<std::size_t>(i0)] * (1 - t) +
           headRadius[static_cast<std::size_t>(i1)] * t;
}

namespace {

// The lip outlines, the opening and the seam from the mouth dots: the inner
// dots shape an open mouth; a closed one's seam bows between the corners.
void shapeLips(FaceLayout& f) {
    const auto& M = f.mouthDots;
    f.mouthLeft = M[0];
    f.mouthRight = M[1];
    f.mouthCentre = lerp(M[0], M[1], 0.5f);
    f.mouthWidth = (M[1] - M[0]).length();
    // Upper curves run left to right and lower ones right to left. Each join below relies on this
    // to trace a closed loop without crossing itself, which is why some inner curves are reversed.
    const Polyline outerUpper = catmullRom({M[0], M[3], M[2], M[4], M[1]}, 16, false);
    const Polyline outerLower = catmullRom({M[1], M[6], M[5], M[0]}, 20, false);
    if (f.mouthOpen) {
        const Polyline innerUpper = catmullRom({M[7], M[10], M[9], M[11], M[8]}, 16, false);
        const Polyline innerLower = catmullRom({M[8], M[13], M[12], M[7]}, 20, false);
        f.upperLip = join({outerUpper, reversed(innerUpper)});
        f.lowerLip = join({outerLower, reversed(innerLower)});
        f.opening = join({innerUpper, innerLower});
        f.lipSeam = innerUpper;
    } else {
        const float lowerY = 0.5f * (M[5].y + M[6].y);
        // How far the seam's middle hangs below the corners' mean height: 30% of the way from the
        // upper lip's middle dot to the lower lip. With the dot at 300, the lower lip at 340 and
        // corners at 310, that is 300 + 12 - 310 = 2 pixels.
        const float dip = M[2].y + 0.3f * (lowerY - M[2].y) - 0.5f * (M[0].y + M[1].y);
        std::vector<V2> seamPts{M[0]};
        for (int i = 1; i <= 3; ++i) {
            const float t = static_cast<float>(i) / 4;
            // Three quarters of the dip at the quarter points makes the seam a parabola.
            const float bow = i == 2 ? 1.0f : 0.75f;
            seamPts.push_back(lerp(M[0], M[1], t) + V2{0, dip * bow});
        }
        seamPts.push_back(M[1]);
        f.lipSeam = catmullRom(seamPts, 16, false);
        f.upperLip = join({outerUpper, reversed(f.lipSeam)});
        f.lowerLip = join({outerLower, f.lipSeam});
    }
}

}  // namespace

FaceLayout withMouthClosed(FaceLayout f) {
    for (std::size_t i = 7; i < f.mouthDots.size(); ++i) f.mouthDots[i] = V2{0, 0};
    // Must be cleared before shapeLips, which picks its branch by it.
    f.mouthOpen = false;
    shapeLips(f);
    return f;
}

FaceLayout makeFaceLayout(int modelRow, int width, int height) {
    const ModelData data;
    FaceLayout f;
    f.width = width;
    f.height = height;
    const QList<QPointF> fp = data.facePoints(modelRow), ep = data.eyePoints(modelRow),
                         mp = data.mouthPoints(modelRow);
    // The row must supply at least 8 face, 14 eye and 14 mouth points.
    for (int i = 0; i < 8; ++i) f.face[static_cast<std::size_t>(i)] = toV2(fp[i]);
    for (int i = 0; i < 14; ++i) f.eyeDots[static_cast<std::size_t>(i)] = toV2(ep[i]);
    for (int i = 0; i < 14; ++i) f.mouthDots[static_cast<std::size_t>(i)] = toV2(mp[i]);
    f.mouthOpen = !(f.mouthDots[7].x == 0 && f.mouthDots[7].y == 0 && f.mouthDots[8].x == 0);

    const auto& F = f.face;
    f.faceWidth = F[2].x - F[6].x;
    f.faceLength = F[4].y - F[0].y;
    f.centre = {0.5f * (F[2].x + F[6].x), 0.5f * (F[2].y + F[6].y) + 0.04f * f.faceLength};
    f.outline = catmullRom({F.begin(), F.end()}, 32, true);
    f.skullTop = F[0].y - 0.15f * f.faceLength;
    f.skullHalfWidth = 0.53f * f.faceWidth;
    f.skullCentre = {F[0].x, F[0].y + 0.3f * f.faceLength};
    f.chin = F[4];

    // Radius of the outline around the centre, per angle, by ray casting.
    f.outlineRadius.assign(FaceLayout::ANGLE_BINS, 0);
    for (int b = 0; b < FaceLayout::ANGLE_BINS; ++b) {
        const float a = -PI + 2 * PI * static_cast<float>(b) / FaceLayout::ANGLE_BINS;
        const V2 dir{std::cos(a), std::sin(a)};
        float best = std::numeric_limits<float>::max();
        const std::size_t n = f.outline.size();
        for (std::size_t i = 0; i < n; ++i) {
            // With the centre as origin, solves dir * s = p + e * u by cross products; the nearest
            // hit in front of the centre is kept.
            const V2 p = f.outline[i] - f.centre, q = f.outline[(i + 1) % n] - f.centre;
            const V2 e = q - p;
            const float den = dir.x * e.y - dir.y * e.x;
            if (std::abs(den) < 1e-9f) continue;
            const float s = (p.x * e.y - p.y * e.x) / den;      // distance along the ray
            const float u = (p.x * dir.y - p.y * dir.x) / den;  // position on the segment
            if (s > 0 && u >= 0 && u <= 1) best = std::min(best, s);
        }
        f.outlineRadius[static_cast<std::size_t>(b)] =
            best == std::numeric_limits<float>::max() ? 1 : best;
    }

    // Above the face the head follows the skull, a superellipse around the
    // upper face (rounder and fuller than an ellipse), blended in as the
    // direction turns upwards.
    f.headRadius.assign(FaceLayout::ANGLE_BINS, 0);
    const float ax = f.skullHalfWidth, ay = f.skullCentre.y - f.skullTop;
    auto insideSkull = [&](V2 p) {
        const V2 q = p - f.skullCentre;
        return std::pow(std::abs(q.x) / ax, 2.6f) + std::pow(std::abs(q.y) / ay, 2.6f) < 1;
    };
    for (int b = 0; b < FaceLayout::ANGLE_BINS; ++b) {
        const float a = -PI + 2 * PI * static_cast<float>(b) / FaceLayout::ANGLE_BINS;
        const float rf = f.outlineRadius[static_cast<std::size_t>(b)];
        // No skull up to about 3 degrees above level, full weight from 30 degrees upwards.
        const float w = smoothstep(0.05f, 0.5f, -std::sin(a));
        float r = rf;
        if (w > 0) {
            const V2 dir{std::cos(a), std::sin(a)};
            // Bisects for the skull's edge along the ray, which assumes that the face centre lies
            // inside the skull.
            float lo = 0, hi = 3 * f.faceLength;
            for (int it = 0; it < 40; ++it) {
                const float mid = 0.5f * (lo + hi);
                (insideSkull(f.centre + dir * mid) ? lo : hi) = mid;
            }
            // A smooth maximum, so that the skull blends into the face without a crease.
            const float rs = mixf(rf, lo, w);
            const float k = 0.12f * rf;
            // The last term cancels the smooth maximum's surplus as w nears 0: with rf = rs = 100
            // and k = 12 it gives 100 + 6 - 6, meeting the plain outline without a step.
            r = 0.5f * (rf + rs + std::sqrt((rf - rs) * (rf - rs) + k * k)) - 0.5f * k * (1 - w);
        }
        f.headRadius[static_cast<std::size_t>(b)] = r;
    }

    for (int k = 0; k < 2; ++k) {
        EyeFrame& e = f.eyes[static_cast<std::size_t>(k)];
        const auto& E = f.eyeDots;
        const std::size_t o = k == 0 ? 0 : 7;
        e.left = E[o + 0];
        e.right = E[o + 1];
        e.upperMid = E[o + 2];
        e.lowerMid = E[o + 3];
        e.width = (e.right - e.left).length();
        e.axis = (e.right - e.left).normalized();
        e.normal = e.axis.perp();
        // Needs left, axis, normal and width set above; the lid curves used below need these
        // results in turn.
        e.toLocal(e.upperMid, e.tUp, e.vUp);
        e.toLocal(e.lowerMid, e.tLow, e.vLow);
        e.centre = lerp(e.left, e.right, 0.5f);
        e.innerIsRight = k == 0;
        // Leans 60% towards the lids' mean peak and 40% towards the middle: peaks at 0.4 and 0.5
        // give 0.47.
        const float tc = 0.5f * (e.tUp + e.tLow) * 0.6f + 0.5f * 0.4f;
        const float opening = e.lowerLid(tc) - e.upperLid(tc);
        e.irisRadius = 0.205f * e.width;
        e.irisCentre = e.fromLocal(tc, 0.5f * (e.upperLid(tc) + e.lowerLid(tc)) + 0.06f * opening);
        const V2 inner = k == 0 ? E[o + 5] : E[o + 4];
        const V2 outer = k == 0 ? E[o + 4] : E[o + 5];
        e.brow = catmullRom({inner, E[o + 6], outer}, 40, false);
    }

    const EyeFrame& l = f.eyes[0];
    const EyeFrame& r = f.eyes[1];
    f.eyeMid = lerp(l.right, r.left, 0.5f);
    const V2 lipTop = f.mouthDots[2];
    const float dEM = (lipTop - f.eyeMid).length();
    f.midlineDir = (lipTop - f.eyeMid).normalized();
    f.nasion = f.eyeMid - f.midlineDir * (0.25f * l.width);
    // The cap keeps a long upper face from stretching the lip: with dEM 150 and a face length of
    // 400, 30 pixels apply rather than 40.5.
    f.subnasale = lipTop - f.midlineDir * std::min(0.27f * dEM, 0.075f * f.faceLength);
    f.noseTip = f.subnasale - f.midlineDir * (0.09f * dEM);
    f.alarHalfWidth = 0.5f * (r.left - l.right).length() * 0.93f;

    shapeLips(f);

    const float browY =
        0.25f * (f.eyeDots[4].y + f.eyeDots[5].y + f.eyeDots[11].y + f.eyeDots[12].y);
    const float eyeY = 0.5f * (l.centre.y + r.centre.y);
    f.earTop = mixf(browY, eyeY, 0.45f);
    const float earBottom = f.subnasale.y + 0.03f * f.faceLength;
    f.earHalfHeight = 0.5f * (earBottom - f.earTop);
    f.earHalfWidth = 0.075f * f.faceWidth;
    const float earY = 0.5f * (f.earTop + earBottom);
    for (int s = 0; s < 2; ++s) {
        const bool leftSide = s == 0;
        const float x = outlineXAt(f.outline, earY, f.centre.x, leftSide);
        const float out = leftSide ? -1.0f : 1.0f;
        // Only 0.3 of the half width outwards, so the ear's inner part overlaps the face.
        f.earCentre[static_cast<std::size_t>(s)] = {x + out * 0.3f * f.earHalfWidth, earY};
    }
    // A neck about two thirds as wide as the cheeks, a little narrower than the jaw.
    f.neckHalfWidth = 0.33f * f.faceWidth;
    f.neckBaseY = F[4].y + 0.2f * f.faceLength;
    return f;
}

}  // namespace assetgen::models
