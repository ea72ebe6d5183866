#include "utilities/calibrate/FaceOutlineFit.h"

#include <algorithm>
#include <cmath>
#include <opencv2/imgproc.hpp>
#include <optional>
#include <vector>

#include "utilities/calibrate/GrayPatch.h"
#include "views/bspline/LandmarkLayout.h"

namespace calibrate {

namespace {

using namespace LandmarkLayout;

// Proportions in eye distances.
constexpr double kCheekUsual = 0.4;  // beyond the outer eye corner
constexpr double kCheekFarthest = 0.48;
// The cheek points mark the face's side a little below the eyes' line, the
// jaw points a little below the mouth corners' line.
constexpr double kCheekDown = 0.09;
constexpr double kJawDown = 0.05;
constexpr double kTempleUp = 1.3;   // above the eyes' line
constexpr double kJawUsual = 0.44;  // beyond the mouth corner
constexpr double kJawFarthest = 0.8;
constexpr double kChinNearest = 0.55;  // below the mouth corners' line
constexpr double kChinFarthest = 1.1;
constexpr double kChinUsual = 0.8;
// The shadow under the chin: a dip at least this many grey levels darker
// than both the chin above it and the neck below it within
// `kChinStepReach`, and the darkest within `kChinDipReach`. The chin's
// edge lies this far below the dip's darkest line.
constexpr double kChinShadowStep = 12;
constexpr double kChinStepReach = 0.2;
constexpr double kChinDipReach = 0.05;
constexpr double kChinBelowShadow = 0.03;
// The hairline is looked for from just above the brows: a fringe may come
// down to them.
constexpr double kTopNearest = 0.4;
constexpr double kTempleShareOfTop = 0.62;
constexpr double kHairDarker = 0.8;
constexpr double kTopFarthest = 2.6;
constexpr double kTopUsual = 1.9;
// A pixel is skin within this Mahalanobis distance (squared) of the
// cheeks' chroma, and within this range of their mean lightness.
constexpr double kSkinDistance2 = 14;
constexpr double kDarkestSkin = 0.35;
constexpr double kLightestSkin = 1.7;

// Skin of this face over the neighbourhood of its box.
struct SkinMap {
    cv::Mat cells;  // 255 where skin, from `origin`
    cv::Point origin;
    bool skin(QPointF p) const {
        const int c = static_cast<int>(std::lround(p.x())) - origin.x;
        const int r = static_cast<int>(std::lround(p.y())) - origin.y;
        return c >= 0 && r >= 0 && c < cells.cols && r < cells.rows && cells.at<uchar>(r, c);
    }
};

SkinMap skinOf(const cv::Mat& bgra, const cv::Rect& area, const QRectF& sample) {
    SkinMap map;
    map.origin = area.tl();
    cv::Mat bgr, ycc;
    cv::cvtColor(bgra(area), bgr, cv::COLOR_BGRA2BGR);
    cv::cvtColor(bgr, ycc, cv::COLOR_BGR2YCrCb);
    // The cheeks' and nose's chroma: mean and covariance.
    const cv::Rect s =
        cv::Rect(static_cast<int>(sample.left()) - area.x, static_cast<int>(sample.top()) - area.y,
                 std::max(1, static_cast<int>(sample.width())),
                 std::max(1, static_cast<int>(sample.height()))) &
        cv::Rect(0, 0, ycc.cols, ycc.rows);
    double n = 0, sy = 0, scr = 0, scb = 0, srr = 0, sbb = 0, srb = 0;
    for (int r = s.y; r < s.y + s.height; ++r)
        for (int c = s.x; c < s.x + s.width; ++c) {
            const cv::Vec3b v = ycc.at<cv::Vec3b>(r, c);
            sy += v[0], scr += v[1], scb += v[2];
            srr += double(v[1]) * v[1], sbb += double(v[2]) * v[2], srb += double(v[1]) * v[2];
            ++n;
        }
    map.cells = cv::Mat::zeros(ycc.rows, ycc.cols, CV_8U);
    if (n < 4) return map;
    const double my = sy / n, mr = scr / n, mb = scb / n;
    // A little spread added: a flat-coloured face has none of its own.
    const double vrr = srr / n - mr * mr + 4, vbb = sbb / n - mb * mb + 4;
    const double vrb = srb / n - mr * mb;
    const double det = vrr * vbb - vrb * vrb;
    if (!(det > 0)) return map;
    for (int r = 0; r < ycc.rows; ++r)
        for (int c = 0; c < ycc.cols; ++c) {
            const cv::Vec3b v = ycc.at<cv::Vec3b>(r, c);
            const double dr = v[1] - mr, db = v[2] - mb;
            const double m2 = (vbb * dr * dr - 2 * vrb * dr * db + vrr * db * db) / det;
            const bool lightness = v[0] > kDarkestSkin * my && v[0] < kLightestSkin * my;
            map.cells.at<uchar>(r, c) = m2 < kSkinDistance2 && lightness ? 255 : 0;
        }
    cv::morphologyEx(map.cells, map.cells, cv::MORPH_OPEN,
                     cv::getStructuringElement(cv::MORPH_ELLIPSE, cv::Size(3, 3)));
    return map;
}

// Going from `from` along `direction` (unit), the distance (pixels) to the
// first point of a run of `run` samples off the skin, between `nearest`
// and `farthest`; nullopt when the skin goes on.
std::optional<double> skinEnd(const SkinMap& skin, QPointF from, QPointF direction, double nearest,
                              double farthest, int run) {
    int off = 0;
    for (double t = nearest; t <= farthest; t += 1) {
        if (!skin.skin(from + t * direction)) {
            if (++off == run) return t - run + 1;
        } else {
            off = 0;
        }
    }
    return std::nullopt;
}

}  // namespace

std::vector<QPointF> fitFaceOutline(const cv::Mat& bgra, const cv::Mat& gray,
                                    const FaceFeatures& face, std::span<const QPointF> eyes,
                                    std::span<const QPointF> mouth) {
    const double d = face.eyeDistance();
    if (!(d > 2) || eyes.size() < EYE_COUNT || mouth.size() < MOUTH_OUTER_COUNT) return {};
    const QRectF box = face.face;
    const QRectF near = box.adjusted(-0.3 * box.width(), -0.7 * box.height(), 0.3 * box.width(),
                                     0.4 * box.height());
    const cv::Rect area =
        cv::Rect(static_cast<int>(near.left()), static_cast<int>(near.top()),
                 static_cast<int>(near.width()), static_cast<int>(near.height())) &
        cv::Rect(0, 0, bgra.cols, bgra.rows);
    if (area.width < 8 || area.height < 8) return {};

    const QPointF across = face.across(), down = face.down();
    const QPointF middle = face.eyeMiddle();
    const QRectF cheeks(face.leftEye + 0.25 * d * down, face.rightEye + 0.6 * d * down);
    const SkinMap skin = skinOf(bgra, area, cheeks.normalized());
    const int run = std::max(3, static_cast<int>(0.03 * d));

    const QPointF outerLeft = eyes[LEFT_EYE_BLOCK + EYE_CORNER_LEFT];
    const QPointF outerRight = eyes[RIGHT_EYE_BLOCK + EYE_CORNER_RIGHT];
    const QPointF mouthLeft = mouth[MOUTH_CORNER_LEFT];
    const QPointF mouthRight = mouth[MOUTH_CORNER_RIGHT];

    // The edge beyond `from` along `direction`, or the usual distance.
    auto side = [&](QPointF from, QPointF direction, double usual, double farthest) {
        const double t =
            skinEnd(skin, from, direction, 0.05 * d, farthest * d, run).value_or(usual * d);
        return from + t * direction;
    };

    const GrayPatch g(gray, near, std::max(0.0, 0.02 * d));
    std::vector<QPointF> outline(FACE_COUNT);
    outline[FACE_LEFT] =
        side(outerLeft + kCheekDown * d * down, -across, kCheekUsual, kCheekFarthest);
    outline[FACE_RIGHT] =
        side(outerRight + kCheekDown * d * down, across, kCheekUsual, kCheekFarthest);
    // The hairline: going up the middle from the brows, where skin ends
    // (on at least two of three columns).
    const QPointF topFrom = middle - kTopNearest * d * down;
    // Hair of a skin's hue (light brown, blond) is still darker than the
    // forehead's light.
    const double forehead =
        g.median(QRectF(topFrom - 0.1 * d * (across + down), topFrom + 0.1 * d * (across + down))
                     .normalized());
    // Up one column (`s` eye distances across from the middle): how far
    // above `topFrom` the skin gives way to hair, on at least two of three
    // neighbouring columns; nullopt when it does not within the search.
    auto hairlineAt = [&](double s) -> std::optional<double> {
        int off = 0;
        for (double t = 0; t <= (kTopFarthest - kTopNearest) * d; t += 1) {
            int offColumns = 0;
            for (double ds : {-0.04, 0.0, 0.04}) {
                const QPointF p = topFrom - t * down + (s + ds) * d * across;
                offColumns += !skin.skin(p) || g.at(p) < kHairDarker * forehead;
            }
            if (offColumns >= 2) {
                if (++off == run) return t - run + 1;
            } else {
                off = 0;
            }
        }
        return std::nullopt;
    };
    double top = hairlineAt(0).value_or((kTopUsual - kTopNearest) * d);

    // The temples lie at their usual height, or lower under a fringe: never
    // above this share of the way up to the hairline.
    const QPointF templeMiddle =
        middle - std::min(kTempleUp * d, kTempleShareOfTop * (kTopNearest * d + top)) * down;
    const double cheekHalf = QLineF(outline[FACE_LEFT], outline[FACE_RIGHT]).length() / 2;
    auto temple = [&](QPointF direction) {
        const double t = skinEnd(skin, templeMiddle, direction, 0.3 * d, cheekHalf + 0.1 * d, run)
                             .value_or(cheekHalf);
        return templeMiddle + t * direction;
    };
    outline[FACE_UPPER_LEFT] = temple(-across);
    outline[FACE_UPPER_RIGHT] = temple(across);

    // The top lies on the face's middle line, halfway between the temples;
    // the chin on the same line, which runs on through the eyes' middle: a
    // head turned a little, or a face drawn a little askew, leaves it off
    // the perpendicular to the eyes' line (and the mouth's middle off it).
    const double topAcross =
        QPointF::dotProduct((outline[FACE_UPPER_LEFT] + outline[FACE_UPPER_RIGHT]) / 2 - middle,
                            across) /
        d;
    top = hairlineAt(topAcross).value_or(top);
    const double topUp = kTopNearest * d + top;
    outline[FACE_TOP] = topFrom - top * down + topAcross * d * across;
    outline[FACE_LOWER_LEFT] =
        side(mouthLeft + kJawDown * d * down, -across, kJawUsual, kJawFarthest);
    outline[FACE_LOWER_RIGHT] =
        side(mouthRight + kJawDown * d * down, across, kJawUsual, kJawFarthest);

    // The chin: where the chin's underside meets the neck lies the darkest
    // line down the middle below the mouth, the shadow the chin casts: the
    // nearest dip of lightness that falls and rises again by a clear step
    // (the lip's shade above it rises less, a collar's edge below only
    // falls).
    const QPointF mouthMiddle = (mouthLeft + mouthRight) / 2;
    std::vector<double> profile;  // from kChinNearest, a sample per pixel
    for (double t = kChinNearest * d; t <= kChinFarthest * d; t += 1) {
        double sum = 0;
        for (double s : {-0.1, 0.0, 0.1}) sum += g.at(mouthMiddle + t * down + s * d * across);
        profile.push_back(sum / 3);
    }
    const auto dipReach = static_cast<std::ptrdiff_t>(std::max(1.0, kChinDipReach * d));
    const auto stepReach = static_cast<std::ptrdiff_t>(std::max(2.0, kChinStepReach * d));
    const auto count = static_cast<std::ptrdiff_t>(profile.size());
    double chin = kChinUsual * d;
    for (std::ptrdiff_t i = 0; i < count; ++i) {
        const double v = profile[std::size_t(i)];
        bool dip = true;
        double above = v, below = v;
        for (std::ptrdiff_t k = std::max<std::ptrdiff_t>(0, i - stepReach);
             k <= std::min(count - 1, i + stepReach); ++k) {
            const double w = profile[std::size_t(k)];
            if (std::abs(k - i) <= dipReach && w < v) dip = false;
            (k < i ? above : below) = std::max(k < i ? above : below, w);
        }
        if (dip && above - v >= kChinShadowStep && below - v >= kChinShadowStep) {
            chin = kChinNearest * d + double(i) + kChinBelowShadow * d;
            break;
        }
    }
    const QPointF chinBelowMouth = mouthMiddle + chin * down;
    const double chinDown = QPointF::dotProduct(chinBelowMouth - middle, down);
    outline[FACE_CHIN] = middle + chinDown * down - topAcross * d * chinDown / topUp * across;

    // Never far from the face the cascade found, nor beyond the photo.
    for (QPointF& p : outline)
        p = QPointF(std::clamp(p.x(), std::max(0.0, near.left()),
                               std::min<double>(bgra.cols, near.right())),
                    std::clamp(p.y(), std::max(0.0, near.top()),
                               std::min<double>(bgra.rows, near.bottom())));
    return outline;
}

}  // namespace calibrate
