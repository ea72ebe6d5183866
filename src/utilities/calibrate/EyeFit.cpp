#include "utilities/calibrate/EyeFit.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>
#include <vector>

#include "utilities/calibrate/GrayPatch.h"
#include "views/bspline/LandmarkLayout.h"

namespace calibrate {

namespace {

using namespace LandmarkLayout;

// Proportions, in eye distances (between the eyes' centres).
constexpr double kIrisSearchAcross = 0.1;
constexpr double kIrisSearchDown = 0.06;
constexpr double kIrisCoarseAcross = 0.2;
constexpr double kIrisCoarseDown = 0.1;
constexpr double kIrisCoarseBlur = 0.055;
constexpr double kCornerUsual = 0.22;  // from the eye's centre along the eyes' line
constexpr double kCornerNearest = 0.13;
constexpr double kCornerFarthest = 0.34;
constexpr double kOpeningHalfHeight = 0.07;
// The corner search's columns reach the upper lid's lashes over the iris,
// so that the white of the eye beside the iris is no lighter than they.
constexpr double kCornerBandHalfHeight = 0.1;
constexpr double kLashesAboveCorner = 0.035;
constexpr double kSkinBeside = 0.42;  // where the skin beside the eye is sampled
constexpr double kLidUsual = 0.085;
constexpr double kLidNearest = 0.03;
constexpr double kLidFarthest = 0.17;
constexpr double kBrowNearest = 0.14;
constexpr double kBrowFarthest = 0.5;
constexpr double kBrowUsual = 0.27;
constexpr double kBrowOuterReach = 0.13;  // the brow's outer end beyond the outer corner
constexpr double kBrowInnerReach = 0.02;
constexpr double kBrowArchShare = 0.38;  // of the brow's length, from its outer end
constexpr double kBrowArchRise = 0.01;
constexpr double kBrowEndDrop = 0.02;
// Each brow point's height is looked for this far (eye distances) either
// side of the whole brow's, over columns this far either side of its own;
// an end's column this far inside it.
constexpr double kBrowLocalReach = 0.08;
constexpr double kBrowLocalWidth = 0.03;
constexpr double kBrowEndInset = 0.04;
// Followed towards an end, the brow's row may move this far a column.
constexpr double kBrowTrackReach = 0.015;
// The eye is this much darker than the skin beside it, grey levels, and its
// corner a rise of this much over twice `kCornerRiseReach` pixels.
constexpr double kMinEyeContrast = 12;
constexpr double kMinCornerRise = 6;
constexpr double kCornerRiseReach = 2;
// A brow is a band at least this much darker than the skin.
constexpr double kBrowContrast = 0.9;
constexpr double kBrowDipReach = 0.04;  // eye distances
// A brow ends where it is less than this share as much darker than the
// skin just below it (this far, eye distances) as above the eye's corner;
// looked for from this far inside the corner to this far beyond it. A brow
// less than this many grey levels darker is not followed.
constexpr double kBrowEndShare = 0.5;
constexpr double kBrowBelow = 0.08;
constexpr double kBrowEndInside = 0.08;
constexpr double kBrowEndBeyond = 0.25;
constexpr double kMinBrowContrast = 8;
// A corner's height: this share of the way from the height the lashes give
// to that of the dark mass over this depth of the opening by the corner
// (eye distances), which sits this much above where the lids meet.
constexpr double kCornerMassShare = 0.3;
constexpr double kCornerDepth = 0.03;
constexpr double kMassAboveCorner = 0.02;

// Local frame of one eye: `across` points from the face's left to its right,
// `down` down the face; distances in pixels.
struct EyeFrame {
    QPointF centre, across, down;
    double unit;  // one eye distance, pixels
    QPointF at(double alongAcross, double alongDown) const {
        return centre + unit * (alongAcross * across + alongDown * down);
    }
};

// How little the column at `t` (eye distances along the eyes' line) looks
// like the eye's opening over its height: its darkest sample, less its
// spread. The opening is dark lashes and iris, or fine lashes over the light
// white of the eye; the skin beyond the corner is neither.
double columnOpening(const GrayPatch& g, const EyeFrame& e, double t) {
    double darkest = 255, lightest = 0;
    const double step = 1.0 / e.unit;
    for (double s = -kCornerBandHalfHeight; s <= kCornerBandHalfHeight; s += step) {
        const double v = g.at(e.at(t, s));
        darkest = std::min(darkest, v);
        lightest = std::max(lightest, v);
    }
    return darkest - (lightest - darkest);
}

// Where, going from the centre outwards along `sign` (+1 right, −1 left),
// the eye's dark opening gives way to the skin: the steepest rise of the
// columns' openings (columnOpening); nullopt when the skin beside the eye is no
// lighter than the eye (nothing to see).
std::optional<double> cornerAlong(const GrayPatch& g, const EyeFrame& e, double sign) {
    const double step = 1.0 / e.unit;
    const double skin =
        std::max(g.at(e.at(sign * kSkinBeside, 0)), g.at(e.at(sign * kSkinBeside, 0.15)));
    if (skin - columnOpening(g, e, 0) < kMinEyeContrast) return std::nullopt;
    std::optional<double> best;
    double steepest = kMinCornerRise;
    const double reach = kCornerRiseReach / e.unit;
    for (double t = kCornerNearest; t <= kCornerFarthest; t += step) {
        const double rise =
            columnOpening(g, e, sign * (t + reach)) - columnOpening(g, e, sign * (t - reach));
        if (rise > steepest) {
            steepest = rise;
            best = sign * t;
        }
    }
    return best;
}

// Over the columns from `t` a little way towards the eye's middle, the
// down offset of the opening's dark mass: each sample weighs by how much
// darker than the columns' lightest it is, squared, so that the lashes
// above and the lid's shade below balance where the lids meet.
double darkCentreDown(const GrayPatch& g, const EyeFrame& e, double t, double inward) {
    const double step = 1.0 / e.unit;
    double lightest = 0;
    for (double u = 0; u <= kCornerDepth; u += step)
        for (double s = -kOpeningHalfHeight; s <= kOpeningHalfHeight; s += step)
            lightest = std::max(lightest, g.at(e.at(t + inward * u, s)));
    double sum = 0, weight = 0;
    for (double u = 0; u <= kCornerDepth; u += step)
        for (double s = -kOpeningHalfHeight; s <= kOpeningHalfHeight; s += step) {
            const double w = std::pow(lightest - g.at(e.at(t + inward * u, s)), 2);
            sum += w * s;
            weight += w;
        }
    return weight > 0 ? sum / weight : 0;
}

// Along the eyes' line at `t`, the down offset (eye distances) of the
// darkest sample of the opening: the corner's height.
double darkestDown(const GrayPatch& g, const EyeFrame& e, double t) {
    double best = 0, darkest = 256;
    const double step = 1.0 / e.unit;
    for (double s = -kOpeningHalfHeight; s <= kOpeningHalfHeight; s += step) {
        const double v = g.at(e.at(t, s));
        if (v < darkest) {
            darkest = v;
            best = s;
        }
    }
    return best;
}

// The strongest step of lightness down the column at `t` between `from`
// and `to` (down offsets): light to dark when `toDark`, else dark to light.
std::optional<double> lidStep(const GrayPatch& g, const EyeFrame& e, double t, double from,
                              double to, bool toDark) {
    const double step = 1.0 / e.unit;
    std::optional<double> best;
    double strongest = 4;  // grey levels per pixel: weaker is no edge
    for (double s = from; s + step <= to; s += step) {
        double change = 0;
        for (double dt : {-0.02, 0.0, 0.02})
            change += g.at(e.at(t + dt, s + step)) - g.at(e.at(t + dt, s));
        change /= 3;
        if (toDark) change = -change;
        if (change > strongest) {
            strongest = change;
            best = s + step / 2;
        }
    }
    return best;
}

// The brow's down offset (eye distances, negative: above the eyes' line):
// going up from the lid, the first band clearly darker than the skin that is
// darker than the bands just below and above it. Hair over the forehead is
// as dark a band higher up; the nearest is the brow.
double browDown(const GrayPatch& g, const EyeFrame& e, double fromT, double toT) {
    const double step = 1.0 / e.unit;
    std::vector<std::pair<double, double>> bands;  // (down offset, mean lightness)
    for (double s = -kBrowNearest; s >= -kBrowFarthest; s -= step) {
        double sum = 0;
        int n = 0;
        for (double t = std::min(fromT, toT); t <= std::max(fromT, toT); t += 2 * step, ++n)
            sum += g.at(e.at(t, s));
        bands.emplace_back(s, n ? sum / n : 255);
    }
    const double skin = g.at(e.at(0, -kBrowNearest + 0.04));
    // A band is a local dip over this reach, so that one noisy row is none.
    const auto reach = static_cast<std::size_t>(std::max(1.0, kBrowDipReach * e.unit));
    for (std::size_t i = reach; i + reach < bands.size(); ++i) {
        const double v = bands[i].second;
        if (!(v < kBrowContrast * skin)) continue;
        bool dip = true;
        for (std::size_t k = i - reach; k <= i + reach && dip; ++k) dip = bands[k].second >= v;
        if (dip) return bands[i].first;
    }
    return -kBrowUsual;
}

// Near the column `t`, the down offset of the brow's darkest row within
// `reach` of `down` (whole rows of the patch either side, at least one),
// over a short stretch of columns.
double browDownNear(const GrayPatch& g, const EyeFrame& e, double t, double down,
                    double reach = kBrowLocalReach) {
    const double step = 1.0 / e.unit;
    double best = down, darkest = 256;
    const int rows = std::max(1, static_cast<int>(std::lround(reach * e.unit)));
    for (int k = -rows; k <= rows; ++k) {
        const double s = down + k * step;
        double sum = 0;
        int n = 0;
        for (double u = -kBrowLocalWidth; u <= kBrowLocalWidth; u += step, ++n)
            sum += g.at(e.at(t + u, s));
        if (n && sum / n < darkest) {
            darkest = sum / n;
            best = s;
        }
    }
    return best;
}

// From above the corner at `cornerT` outwards (`sign`), following the
// brow's darkest row from near `down` as it curves, where the brow's
// darkness against the skin just below it fades to a share of its darkness
// above the corner: its end; `usual` when it does not fade within the
// search or is too faint to follow. The whole brow's row runs above a brow's
// inner end, which lies lower than its arch.
double browEnd(const GrayPatch& g, const EyeFrame& e, double down, double cornerT, double sign,
               double usual) {
    double row = browDownNear(g, e, cornerT, down);
    auto contrast = [&](double t) { return g.at(e.at(t, row + kBrowBelow)) - g.at(e.at(t, row)); };
    const double start = contrast(cornerT);
    if (start < kMinBrowContrast) return usual;
    const double step = 1.0 / e.unit;
    for (double u = -kBrowEndInside; u <= kBrowEndBeyond; u += step) {
        const double t = cornerT + sign * u;
        row = browDownNear(g, e, t, row, kBrowTrackReach);
        if (contrast(t) < kBrowEndShare * start) return t;
    }
    return usual;
}

QPointF darkestNear(const GrayPatch& g, const EyeFrame& e, double across, double down) {
    double darkest = 256;
    QPointF at = e.centre;
    const double step = 1.0 / e.unit;
    for (double s = -down; s <= down; s += step)
        for (double t = -across; t <= across; t += step) {
            const double v = g.at(e.at(t, s));
            if (v < darkest) {
                darkest = v;
                at = e.at(t, s);
            }
        }
    return at;
}

// The seven points of one eye block. `outerSign` is −1 for the left eye
// (its outer corner has the smaller x), +1 for the right.
std::vector<QPointF> fitOneEye(const GrayPatch& g, const EyeFrame& e, double outerSign) {
    const double outerT = cornerAlong(g, e, outerSign).value_or(outerSign * kCornerUsual);
    const double innerT = cornerAlong(g, e, -outerSign).value_or(-outerSign * kCornerUsual);
    const double inward = 0.03;
    // The darkest line at a corner is the upper lashes, which lie above the
    // point where the lids meet; where the lashes are fine, the lids' shade
    // and the caruncle below pull the corner down.
    auto cornerDown = [&](double t, double towardsMiddle) {
        const double lashes = darkestDown(g, e, t + towardsMiddle * inward) + kLashesAboveCorner;
        const double mass = darkCentreDown(g, e, t, towardsMiddle) + kMassAboveCorner;
        return (1 - kCornerMassShare) * lashes + kCornerMassShare * mass;
    };
    const QPointF outer = e.at(outerT, cornerDown(outerT, -outerSign));
    const QPointF inner = e.at(innerT, cornerDown(innerT, outerSign));
    const double midT = (outerT + innerT) / 2;
    const double upper =
        lidStep(g, e, midT, -kLidFarthest, -kLidNearest, true).value_or(-kLidUsual);
    const double lower = lidStep(g, e, midT, kLidNearest, kLidFarthest, false).value_or(kLidUsual);

    const double brow =
        browDown(g, e, outerT + outerSign * kBrowOuterReach, innerT - outerSign * kBrowInnerReach);
    const double browOuterT =
        browEnd(g, e, brow, outerT, outerSign, outerT + outerSign * kBrowOuterReach);
    const double browInnerT =
        browEnd(g, e, brow, innerT, -outerSign, innerT - outerSign * kBrowInnerReach);
    const double archT = browOuterT + kBrowArchShare * (browInnerT - browOuterT);
    // The brow curves: its inner end lies lower than its arch, often by
    // more than its own thickness, so each point takes the brow's height
    // near its own column (a little inside the ends, where the hairs thin).
    const double inwardOfOuter = browInnerT > browOuterT ? 1 : -1;
    const double outerDown =
        browDownNear(g, e, browOuterT + inwardOfOuter * kBrowEndInset, brow) + kBrowEndDrop;
    const double innerDown =
        browDownNear(g, e, browInnerT - inwardOfOuter * kBrowEndInset, brow) + kBrowEndDrop;
    const double archDown = browDownNear(g, e, archT, brow) - kBrowArchRise;

    const QPointF browOuter = e.at(browOuterT, outerDown);
    const QPointF browInner = e.at(browInnerT, innerDown);
    std::vector<QPointF> block(EYE_BLOCK_SIZE);
    const bool outerIsLeft = outerSign < 0;
    block[EYE_CORNER_LEFT] = outerIsLeft ? outer : inner;
    block[EYE_CORNER_RIGHT] = outerIsLeft ? inner : outer;
    block[EYE_UPPER_LID] = e.at(midT, upper);
    block[EYE_LOWER_LID] = e.at(midT, lower);
    block[BROW_LEFT_END] = outerIsLeft ? browOuter : browInner;
    block[BROW_RIGHT_END] = outerIsLeft ? browInner : browOuter;
    block[BROW_ARCH] = e.at(archT, archDown);
    return block;
}

}  // namespace

std::vector<QPointF> fitEyes(const cv::Mat& gray, const FaceFeatures& face) {
    const double unit = face.eyeDistance();
    if (!(unit > 2)) return {};
    const QRectF around = QRectF(face.leftEye, face.rightEye)
                              .normalized()
                              .adjusted(-0.7 * unit, -0.7 * unit, 0.7 * unit, 0.4 * unit);
    const GrayPatch g(gray, around, std::max(0.0, 0.012 * unit));
    if (g.isEmpty()) return {};
    // The irises: the darkest spots near the cascade's centres, first on the
    // broadly blurred patch (the iris is the largest dark mass there, the
    // lash line and a frame of glasses thin), twice, as each find corrects
    // the eyes' distance and line that the next search is measured in; then
    // on the fine patch.
    const GrayPatch coarse(gray, around, kIrisCoarseBlur * unit);
    FaceFeatures irises = face;
    auto frameOf = [&irises](QPointF centre) {
        return EyeFrame{centre, irises.across(), irises.down(), irises.eyeDistance()};
    };
    auto findIrises = [&](const GrayPatch& patch, double across, double down) {
        const QPointF left = darkestNear(patch, frameOf(irises.leftEye), across, down);
        const QPointF right = darkestNear(patch, frameOf(irises.rightEye), across, down);
        if (QLineF(left, right).length() > 2) irises.leftEye = left, irises.rightEye = right;
    };
    findIrises(coarse, kIrisCoarseAcross, kIrisCoarseDown);
    findIrises(coarse, kIrisCoarseAcross / 2, kIrisCoarseDown / 2);
    findIrises(g, kIrisSearchAcross / 2, kIrisSearchDown / 2);
    std::vector<QPointF> eyes = fitOneEye(g, frameOf(irises.leftEye), -1);
    const std::vector<QPointF> right = fitOneEye(g, frameOf(irises.rightEye), +1);
    eyes.insert(eyes.end(), right.begin(), right.end());
    return eyes;
}

FaceFeatures withFittedEyes(const FaceFeatures& face, const std::vector<QPointF>& eyes) {
    if (eyes.size() != EYE_COUNT) return face;
    FaceFeatures fitted = face;
    fitted.leftEye =
        (eyes[LEFT_EYE_BLOCK + EYE_CORNER_LEFT] + eyes[LEFT_EYE_BLOCK + EYE_CORNER_RIGHT]) / 2;
    fitted.rightEye =
        (eyes[RIGHT_EYE_BLOCK + EYE_CORNER_LEFT] + eyes[RIGHT_EYE_BLOCK + EYE_CORNER_RIGHT]) / 2;
    if (!(fitted.eyeDistance() > 2)) return face;
    return fitted;
}

}  // namespace calibrate
