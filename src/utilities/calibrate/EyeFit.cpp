#include "utilities/calibrate/EyeFit.h"

#include <algorithm>
#include <cmath>
#include <optional>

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
constexpr double kBrowArchRise = 0.03;
constexpr double kBrowEndDrop = 0.02;
// The eye is this much darker than the skin beside it, grey levels, and its
// corner a rise of this much over twice `kCornerRiseReach` pixels.
constexpr double kMinEyeContrast = 12;
constexpr double kMinCornerRise = 6;
constexpr double kCornerRiseReach = 2;
// A brow is a band at least this much darker than the skin.
constexpr double kBrowContrast = 0.9;

// Local frame of one eye: `across` points from the face's left to its right,
// `down` down the face; distances in pixels.
struct EyeFrame {
    QPointF centre, across, down;
    double unit;  // one eye distance, pixels
    QPointF at(double alongAcross, double alongDown) const {
        return centre + unit * (alongAcross * across + alongDown * down);
    }
};

// The darkest sample of the column at `t` (eye distances along the eyes'
// line) over the eye's opening height.
double columnDarkest(const GrayPatch& g, const EyeFrame& e, double t) {
    double darkest = 255;
    const double step = 1.0 / e.unit;
    for (double s = -kCornerBandHalfHeight; s <= kCornerBandHalfHeight; s += step)
        darkest = std::min(darkest, g.at(e.at(t, s)));
    return darkest;
}

// Where, going from the centre outwards along `sign` (+1 right, −1 left),
// the eye's dark opening gives way to the skin: the steepest rise of the
// columns' darkest samples; nullopt when the skin beside the eye is no
// lighter than the eye (nothing to see).
std::optional<double> cornerAlong(const GrayPatch& g, const EyeFrame& e, double sign) {
    const double step = 1.0 / e.unit;
    const double skin =
        std::max(g.at(e.at(sign * kSkinBeside, 0)), g.at(e.at(sign * kSkinBeside, 0.15)));
    if (skin - columnDarkest(g, e, 0) < kMinEyeContrast) return std::nullopt;
    std::optional<double> best;
    double steepest = kMinCornerRise;
    const double reach = kCornerRiseReach / e.unit;
    for (double t = kCornerNearest; t <= kCornerFarthest; t += step) {
        const double rise =
            columnDarkest(g, e, sign * (t + reach)) - columnDarkest(g, e, sign * (t - reach));
        if (rise > steepest) {
            steepest = rise;
            best = sign * t;
        }
    }
    return best;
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

double browDown(const GrayPatch& g, const EyeFrame& e, double fromT, double toT) {
    const double step = 1.0 / e.unit;
    double best = -kBrowUsual, darkest = 256;
    for (double s = -kBrowFarthest; s <= -kBrowNearest; s += step) {
        double sum = 0;
        int n = 0;
        for (double t = std::min(fromT, toT); t <= std::max(fromT, toT); t += 2 * step, ++n)
            sum += g.at(e.at(t, s));
        const double mean = n ? sum / n : 255;
        if (mean < darkest) {
            darkest = mean;
            best = s;
        }
    }
    const double skin = g.at(e.at(0, -kBrowNearest + 0.04));
    return darkest < kBrowContrast * skin ? best : -kBrowUsual;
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
    // point where the lids meet.
    const QPointF outer =
        e.at(outerT, darkestDown(g, e, outerT - outerSign * inward) + kLashesAboveCorner);
    const QPointF inner =
        e.at(innerT, darkestDown(g, e, innerT + outerSign * inward) + kLashesAboveCorner);
    const double midT = (outerT + innerT) / 2;
    const double upper =
        lidStep(g, e, midT, -kLidFarthest, -kLidNearest, true).value_or(-kLidUsual);
    const double lower = lidStep(g, e, midT, kLidNearest, kLidFarthest, false).value_or(kLidUsual);

    const double browOuterT = outerT + outerSign * kBrowOuterReach;
    const double browInnerT = innerT - outerSign * kBrowInnerReach;
    const double brow = browDown(g, e, browOuterT, browInnerT);
    const double archT = browOuterT + kBrowArchShare * (browInnerT - browOuterT);

    const QPointF browOuter = e.at(browOuterT, brow + kBrowEndDrop);
    const QPointF browInner = e.at(browInnerT, brow + kBrowEndDrop);
    std::vector<QPointF> block(EYE_BLOCK_SIZE);
    const bool outerIsLeft = outerSign < 0;
    block[EYE_CORNER_LEFT] = outerIsLeft ? outer : inner;
    block[EYE_CORNER_RIGHT] = outerIsLeft ? inner : outer;
    block[EYE_UPPER_LID] = e.at(midT, upper);
    block[EYE_LOWER_LID] = e.at(midT, lower);
    block[BROW_LEFT_END] = outerIsLeft ? browOuter : browInner;
    block[BROW_RIGHT_END] = outerIsLeft ? browInner : browOuter;
    block[BROW_ARCH] = e.at(archT, brow - kBrowArchRise);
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
