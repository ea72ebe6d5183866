#include "utilities/calibrate/FeatureDetector.h"

#include <algorithm>
#include <cmath>
#include <opencv2/imgproc.hpp>

namespace calibrate {

namespace {
// A face is looked for down to this share of the photo's shorter side, so a
// face that fills a small part of a 500-px photo is still found.
constexpr double kMinFaceShare = 0.08;
constexpr int kMinFacePixels = 20;

// The eyes lie in this band of the face box's height, each in its half.
constexpr double kEyeBandTop = 0.18;
constexpr double kEyeBandBottom = 0.58;
constexpr double kMinEyeShare = 0.15;  // of the box's width
constexpr double kMaxEyeShare = 0.35;
constexpr int kEyeScanPixels = 24;

// The frontal cascade's box puts the eyes about here (shares of its size).
constexpr double kBoxEyeX = 0.3;
constexpr double kBoxEyeY = 0.4;

QRectF toRectF(const cv::Rect& r) {
    return QRectF(r.x, r.y, r.width, r.height);
}

// The find of `eyes` (rects in the band's pixels) nearest to the point where
// the box expects this eye, if it is near enough to be this eye.
std::optional<QPointF> eyeNear(const std::vector<cv::Rect>& eyes, QPointF bandOrigin,
                               QPointF expected, double tolerance) {
    std::optional<QPointF> best;
    double bestDistance = tolerance;
    for (const cv::Rect& r : eyes) {
        const QPointF centre = bandOrigin + QPointF(r.x + r.width / 2.0, r.y + r.height / 2.0);
        const double d = QLineF(centre, expected).length();
        if (d < bestDistance) {
            bestDistance = d;
            best = centre;
        }
    }
    return best;
}
}  // namespace

FaceFeatures FeatureDetector::fromBoxOnly(const QRectF& face) {
    FaceFeatures f;
    f.face = face;
    const double y = face.top() + kBoxEyeY * face.height();
    f.leftEye = QPointF(face.left() + kBoxEyeX * face.width(), y);
    f.rightEye = QPointF(face.right() - kBoxEyeX * face.width(), y);
    return f;
}

std::optional<FaceFeatures> FeatureDetector::find(const cv::Mat& gray,
                                                  std::optional<QPointF> near) const {
    if (gray.empty()) return std::nullopt;
    cv::Mat equalised;
    cv::equalizeHist(gray, equalised);
    // Faces are sought at half size, where the cascade's scan costs a
    // quarter and a face of the smallest share is still larger than its
    // 20-pixel window; the eyes then at full size within the face.
    cv::Mat half;
    cv::resize(equalised, half, cv::Size(), 0.5, 0.5, cv::INTER_AREA);
    const int minSide =
        std::max(kMinFacePixels, static_cast<int>(kMinFaceShare * std::min(half.cols, half.rows)));
    std::vector<cv::Rect> faces = cascades_.faces(half, minSide);
    if (faces.empty()) return std::nullopt;
    for (cv::Rect& r : faces) r = cv::Rect(2 * r.x, 2 * r.y, 2 * r.width, 2 * r.height);

    // The largest face, of those holding `near` when any does.
    const auto holdsNear = [&](const cv::Rect& r) { return near && toRectF(r).contains(*near); };
    const bool anyHolds = std::any_of(faces.begin(), faces.end(), holdsNear);
    const cv::Rect* chosen = nullptr;
    for (const cv::Rect& r : faces) {
        if (anyHolds && !holdsNear(r)) continue;
        if (!chosen || r.area() > chosen->area()) chosen = &r;
    }

    FaceFeatures features = fromBoxOnly(toRectF(*chosen));
    const cv::Rect box = *chosen;
    const int top = box.y + static_cast<int>(kEyeBandTop * box.height);
    const int bottom = box.y + static_cast<int>(kEyeBandBottom * box.height);
    const cv::Rect band =
        cv::Rect(box.x, top, box.width, bottom - top) & cv::Rect(0, 0, gray.cols, gray.rows);
    if (band.area() <= 0) return features;
    // The eye cascade's window is 20 pixels: a band whose smallest eye is
    // larger is scanned reduced, at a fraction of the cost.
    const int minEye = std::max(6, static_cast<int>(kMinEyeShare * box.width));
    const int maxEye = std::max(8, static_cast<int>(kMaxEyeShare * box.width));
    const double reduce = std::min(1.0, double(kEyeScanPixels) / minEye);
    cv::Mat scanned = equalised(band);
    if (reduce < 1) cv::resize(scanned, scanned, cv::Size(), reduce, reduce, cv::INTER_AREA);
    std::vector<cv::Rect> eyes = cascades_.eyes(scanned, static_cast<int>(minEye * reduce),
                                                static_cast<int>(maxEye * reduce));
    for (cv::Rect& r : eyes)
        r = cv::Rect(static_cast<int>(r.x / reduce), static_cast<int>(r.y / reduce),
                     static_cast<int>(r.width / reduce), static_cast<int>(r.height / reduce));
    const QPointF origin(band.x, band.y);
    const double tolerance = 0.2 * box.width;
    const auto left = eyeNear(eyes, origin, features.leftEye, tolerance);
    const auto right = eyeNear(eyes, origin, features.rightEye, tolerance);
    // One eye alone does not say the face's tilt; the box's pair is kept
    // level, moved to the one seen.
    if (left && right) {
        features.leftEye = *left;
        features.rightEye = *right;
        features.eyesSeen = true;
    } else if (left || right) {
        const QPointF shift = left ? *left - features.leftEye : *right - features.rightEye;
        features.leftEye += shift;
        features.rightEye += shift;
    }
    return features;
}

}  // namespace calibrate
