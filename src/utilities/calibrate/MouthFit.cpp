#include "utilities/calibrate/MouthFit.h"

#include <algorithm>
#include <cmath>
#include <opencv2/imgproc.hpp>
#include <optional>

#include "views/bspline/LandmarkLayout.h"

namespace calibrate {

namespace {

using namespace LandmarkLayout;

// Proportions in eye distances below and beside the eyes' middle.
constexpr double kMouthDown = 0.92;
// The lips are looked for this far below the eyes' line: under the nose.
constexpr double kSearchFrom = 0.74;
constexpr double kSearchTo = 1.45;
constexpr double kSearchAcross = 0.7;
constexpr double kSearchDown = 0.3;  // the search's half height, for the patches' nearness
constexpr double kUsualHalfWidth = 0.45;
constexpr double kUsualLipHeight = 0.09;
constexpr double kMinWidth = 0.3;
constexpr double kMergeReach = 0.2;
constexpr double kMergeShare = 0.05;
// Shares of the mouth's half width.
constexpr double kPeakNearest = 0.1;
constexpr double kPeakFarthest = 0.45;
constexpr double kLowerOffset = 0.56;
constexpr double kInnerCornerInset = 0.09;
constexpr double kInnerPeakOffset = 0.3;
constexpr double kInnerLowerOffset = 0.48;
// A pixel is lip where its a* lies this share of the way from the search
// area's middle value to its reddest.
constexpr double kLipShare = 0.45;
// The lips thin and pale towards their corners: beyond the patch's ends the
// corner is followed on pixels this share of the way, this far at most (eye
// distances), within this height of the row it came from.
constexpr double kCornerShare = 0.2;
constexpr double kCornerReach = 0.15;
constexpr double kCornerBand = 0.04;
// Lips are parted where an opening (gapAt) shows in at least this share of
// the columns across the middle of the mouth (this share of its half width
// either side), at least this many grey levels lighter or darker than them.
constexpr double kOpenColumns = 0.6;
constexpr double kOpenSpan = 0.6;
constexpr double kGapContrast = 20;
constexpr double kSeamReach = 0.025;  // eye distances

// The lip mask of one mouth: column extents and per column the lip rows.
struct LipMask {
    cv::Mat cells;  // 255 on the chosen patch, photo pixels from `origin`
    cv::Point origin;
    int left = 0, right = 0;  // columns, photo pixels
    // Where the lips' pale ends taper out, beyond `left` and `right`.
    QPointF leftCorner, rightCorner;

    bool lip(int x, int y) const {
        const int c = x - origin.x, r = y - origin.y;
        return c >= 0 && r >= 0 && c < cells.cols && r < cells.rows && cells.at<uchar>(r, c);
    }
    std::optional<int> top(int x) const {
        for (int r = 0; r < cells.rows; ++r)
            if (lip(x, origin.y + r)) return origin.y + r;
        return std::nullopt;
    }
    std::optional<int> bottom(int x) const {
        for (int r = cells.rows - 1; r >= 0; --r)
            if (lip(x, origin.y + r)) return origin.y + r;
        return std::nullopt;
    }
    // The mean row of the patch's cells in columns [x0, x1].
    double meanRow(int x0, int x1) const {
        double sum = 0;
        int n = 0;
        for (int x = std::min(x0, x1); x <= std::max(x0, x1); ++x)
            for (int r = 0; r < cells.rows; ++r)
                if (lip(x, origin.y + r)) sum += origin.y + r, ++n;
        return n ? sum / n : origin.y + cells.rows / 2.0;
    }
};

// From the lip patch's end `from` (photo pixels), the last column outwards
// (`sign`) that still holds pale lip colour next to the row the previous one
// had, at that row: where the lips' outlines meet. `pale` is a mask over the
// search area whose top left is `origin`.
QPointF cornerBeyond(const cv::Mat& pale, cv::Point origin, QPointF from, int sign, int reach,
                     double band) {
    QPointF corner = from;
    for (int step = 1; step <= reach; ++step) {
        const int c = static_cast<int>(std::lround(from.x())) + sign * step - origin.x;
        if (c < 0 || c >= pale.cols) break;
        double sum = 0;
        int n = 0;
        const int r0 = std::max(0, static_cast<int>(std::floor(corner.y() - band)) - origin.y);
        const int r1 =
            std::min(pale.rows - 1, static_cast<int>(std::ceil(corner.y() + band)) - origin.y);
        for (int r = r0; r <= r1; ++r)
            if (pale.at<uchar>(r, c)) sum += r, ++n;
        if (!n) break;
        corner = QPointF(c + origin.x, sum / n + origin.y);
    }
    return corner;
}

std::optional<LipMask> findLips(const cv::Mat& bgra, const FaceFeatures& face) {
    const double d = face.eyeDistance();
    const QPointF centre = face.eyeMiddle() + kMouthDown * d * face.down();
    const QPointF first = face.eyeMiddle() + kSearchFrom * d * face.down();
    const cv::Rect wanted(static_cast<int>(centre.x() - kSearchAcross * d),
                          static_cast<int>(first.y()), static_cast<int>(2 * kSearchAcross * d),
                          static_cast<int>((kSearchTo - kSearchFrom) * d));
    const cv::Rect area = wanted & cv::Rect(0, 0, bgra.cols, bgra.rows);
    if (area.width < 8 || area.height < 8) return std::nullopt;

    cv::Mat bgr, lab;
    cv::cvtColor(bgra(area), bgr, cv::COLOR_BGRA2BGR);
    cv::cvtColor(bgr, lab, cv::COLOR_BGR2Lab);
    // Lips are redder than yellow, while skin of any shade is the other way
    // round (and teeth are neither): a* − b* parts them where a* alone does
    // not tell dark lips from the reddish skin around them.
    cv::Mat a, b, redness;
    cv::extractChannel(lab, a, 1);
    cv::extractChannel(lab, b, 2);
    cv::addWeighted(a, 1, b, -1, 128, redness);
    const double sigma = std::max(0.8, 0.012 * d);
    cv::GaussianBlur(redness, redness, cv::Size(), sigma, sigma);

    std::vector<uchar> values(redness.begin<uchar>(), redness.end<uchar>());
    auto nth = [&](double share) {
        auto it = values.begin() + static_cast<std::ptrdiff_t>(share * double(values.size() - 1));
        std::nth_element(values.begin(), it, values.end());
        return double(*it);
    };
    const double middle = nth(0.5), reddest = nth(0.99);
    if (reddest - middle < 4) return std::nullopt;  // no redder patch at all
    cv::Mat mask;
    cv::threshold(redness, mask, middle + kLipShare * (reddest - middle), 255, cv::THRESH_BINARY);
    const int k = std::max(3, static_cast<int>(0.03 * d) | 1);
    cv::morphologyEx(mask, mask, cv::MORPH_CLOSE,
                     cv::getStructuringElement(cv::MORPH_ELLIPSE, cv::Size(k, k)));

    cv::Mat labels, stats, centroids;
    const int n = cv::connectedComponentsWithStats(mask, labels, stats, centroids, 8);
    int best = -1;
    double bestScore = 0;
    const double cx = centre.x() - area.x, cy = centre.y() - area.y;
    for (int i = 1; i < n; ++i) {
        const int w = stats.at<int>(i, cv::CC_STAT_WIDTH);
        if (w < kMinWidth * d) continue;
        const double dx = (centroids.at<double>(i, 0) - cx) / (kSearchAcross * d);
        const double dy = (centroids.at<double>(i, 1) - cy) / (kSearchDown * d);
        const double score = stats.at<int>(i, cv::CC_STAT_AREA) / (1 + 2 * (dx * dx + dy * dy));
        if (score > bestScore) {
            bestScore = score;
            best = i;
        }
    }
    if (best < 0) return std::nullopt;
    // A smile's teeth part the lips into two patches, and a thin upper lip
    // may be its own: every patch beside the chosen one's columns and just
    // above or below it belongs to the same mouth.
    const auto stat = [&](int i, int which) { return stats.at<int>(i, which); };
    const int left = stat(best, cv::CC_STAT_LEFT), width = stat(best, cv::CC_STAT_WIDTH);
    const int top = stat(best, cv::CC_STAT_TOP), height = stat(best, cv::CC_STAT_HEIGHT);
    const double reach = kMergeReach * d;
    LipMask lips;
    lips.cells = labels == best;
    int lo = left, hi = left + width - 1;
    for (int i = 1; i < n; ++i) {
        if (i == best || stat(i, cv::CC_STAT_AREA) < kMergeShare * stat(best, cv::CC_STAT_AREA))
            continue;
        const double cxi = centroids.at<double>(i, 0), cyi = centroids.at<double>(i, 1);
        if (cxi < left || cxi > left + width || cyi < top - reach || cyi > top + height + reach)
            continue;
        lips.cells |= labels == i;
        lo = std::min(lo, stat(i, cv::CC_STAT_LEFT));
        hi = std::max(hi, stat(i, cv::CC_STAT_LEFT) + stat(i, cv::CC_STAT_WIDTH) - 1);
    }
    lips.origin = area.tl();
    lips.left = area.x + lo;
    lips.right = area.x + hi;
    cv::Mat pale;
    cv::threshold(redness, pale, middle + kCornerShare * (reddest - middle), 255,
                  cv::THRESH_BINARY);
    const int edge = std::max(1, static_cast<int>(0.015 * d));
    const auto follow = [&](int from, int sign) {
        const double row = lips.meanRow(from, from + sign * edge);
        return cornerBeyond(pale, area.tl(), QPointF(from, row), sign,
                            static_cast<int>(kCornerReach * d), std::max(1.0, kCornerBand * d));
    };
    lips.leftCorner = follow(lips.left, -1);
    lips.rightCorner = follow(lips.right, +1);
    return lips;
}

// The opening in column x: a run of other pixels round the lips' middle
// (teeth, an open mouth's dark), its first and last row; a run near their
// edges is a highlight or a ragged edge, not the opening. So is a run of
// nearly the lips' own lightness: a paler band of the lower lip.
std::optional<std::pair<double, double>> gapAt(const LipMask& lips, const cv::Mat& gray, int x) {
    const auto top = lips.top(x), bottom = lips.bottom(x);
    if (!top || !bottom || x < 0 || x >= gray.cols) return std::nullopt;
    const int quarter = (*bottom - *top) / 4;
    double lipSum = 0;
    int lipCount = 0;
    for (int y = *top; y <= *bottom; ++y)
        if (lips.lip(x, y) && y >= 0 && y < gray.rows) lipSum += gray.at<uchar>(y, x), ++lipCount;
    const double lipLightness = lipCount ? lipSum / lipCount : 0;
    int gapTop = -1, gapBottom = -1;
    for (int y = *top; y <= *bottom + 1; ++y) {
        if (y <= *bottom && !lips.lip(x, y)) {
            if (gapTop < 0) gapTop = y;
            gapBottom = y;
            continue;
        }
        if (gapTop >= 0) {
            const int middle = (gapTop + gapBottom) / 2;
            double sum = 0;
            for (int g = gapTop; g <= gapBottom; ++g)
                sum += gray.at<uchar>(std::clamp(g, 0, gray.rows - 1), x);
            const double gapLightness = sum / (gapBottom - gapTop + 1);
            if (middle >= *top + quarter && middle <= *bottom - quarter &&
                std::abs(gapLightness - lipLightness) >= kGapContrast)
                return std::pair{gapTop - 0.5, gapBottom + 0.5};
            gapTop = -1;
        }
    }
    return std::nullopt;
}

// Where closed lips meet in column x: the row most darker than the rows a
// little above and below it (the seam is a thin dark line; the lower lip's
// shade and the lips' outer edges are broad), over three columns.
double seamAt(const LipMask& lips, const cv::Mat& gray, int x, int reach) {
    const auto top = lips.top(x), bottom = lips.bottom(x);
    if (!top || !bottom) return lips.meanRow(x, x);
    auto at = [&](int y) {
        double sum = 0;
        for (int c = x - 1; c <= x + 1; ++c)
            sum += gray.at<uchar>(std::clamp(y, 0, gray.rows - 1), std::clamp(c, 0, gray.cols - 1));
        return sum / 3;
    };
    double best = (*top + *bottom) / 2.0, deepest = -1e9;
    // Both rows compared lie on the lips; the lower edge's shade, lip
    // against lighter skin below, is no seam.
    for (int y = *top + reach; y <= *bottom - 2 * reach; ++y) {
        const double depth = (at(y - reach) + at(y + reach)) / 2 - at(y);
        if (depth > deepest) deepest = depth, best = y;
    }
    return best;
}

std::vector<QPointF> usualMouth(const FaceFeatures& face, std::size_t count) {
    const double d = face.eyeDistance();
    const QPointF c = face.eyeMiddle() + kMouthDown * d * face.down();
    const QPointF a = face.across() * d, down = face.down() * d;
    const double hw = kUsualHalfWidth, h = kUsualLipHeight;
    std::vector<QPointF> mouth(count);
    auto put = [&](Index i, double t, double s) { mouth[i] = c + t * a + s * down; };
    put(MOUTH_CORNER_LEFT, -hw, 0);
    put(MOUTH_CORNER_RIGHT, hw, 0);
    put(MOUTH_UPPER_DIP, 0, -h);
    put(MOUTH_UPPER_PEAK_LEFT, -0.25 * hw, -1.2 * h);
    put(MOUTH_UPPER_PEAK_RIGHT, 0.25 * hw, -1.2 * h);
    put(MOUTH_LOWER_LEFT, -kLowerOffset * hw, 1.2 * h);
    put(MOUTH_LOWER_RIGHT, kLowerOffset * hw, 1.2 * h);
    if (hasInnerMouth(count)) {
        put(MOUTH_INNER_OFFSET + MOUTH_CORNER_LEFT, -(1 - kInnerCornerInset) * hw, 0);
        put(MOUTH_INNER_OFFSET + MOUTH_CORNER_RIGHT, (1 - kInnerCornerInset) * hw, 0);
        put(MOUTH_INNER_OFFSET + MOUTH_UPPER_DIP, 0, 0);
        put(MOUTH_INNER_OFFSET + MOUTH_UPPER_PEAK_LEFT, -kInnerPeakOffset * hw, 0);
        put(MOUTH_INNER_OFFSET + MOUTH_UPPER_PEAK_RIGHT, kInnerPeakOffset * hw, 0);
        put(MOUTH_INNER_OFFSET + MOUTH_LOWER_LEFT, -kInnerLowerOffset * hw, 0);
        put(MOUTH_INNER_OFFSET + MOUTH_LOWER_RIGHT, kInnerLowerOffset * hw, 0);
    }
    return mouth;
}

}  // namespace

std::vector<QPointF> fitMouth(const cv::Mat& bgra, const cv::Mat& gray, const FaceFeatures& face,
                              std::size_t count) {
    if (!isValidMouthCount(count) || !(face.eyeDistance() > 2)) return {};
    const std::optional<LipMask> found = findLips(bgra, face);
    if (!found) return usualMouth(face, count);
    const LipMask& lips = *found;
    // The other points lie at shares of the way between the corners.
    const double hw = (lips.rightCorner.x() - lips.leftCorner.x()) / 2.0;
    const double cx = (lips.leftCorner.x() + lips.rightCorner.x()) / 2.0;
    auto column = [&](double share) { return static_cast<int>(std::lround(cx + share * hw)); };
    auto topAt = [&](int x) { return double(lips.top(x).value_or(int(lips.meanRow(x, x)))); };
    auto bottomAt = [&](int x) { return double(lips.bottom(x).value_or(int(lips.meanRow(x, x)))); };
    // The upper lip's peak on one side: its highest column in the band.
    auto peak = [&](double sign) {
        QPointF best(column(sign * 0.25), topAt(column(sign * 0.25)));
        for (double s = kPeakNearest; s <= kPeakFarthest; s += 1 / std::max(hw, 1.0)) {
            const int x = column(sign * s);
            if (topAt(x) < best.y()) best = QPointF(x, topAt(x));
        }
        return best;
    };

    std::vector<QPointF> mouth(count);
    mouth[MOUTH_CORNER_LEFT] = lips.leftCorner;
    mouth[MOUTH_CORNER_RIGHT] = lips.rightCorner;
    mouth[MOUTH_UPPER_DIP] = QPointF(column(0), topAt(column(0)));
    mouth[MOUTH_UPPER_PEAK_LEFT] = peak(-1);
    mouth[MOUTH_UPPER_PEAK_RIGHT] = peak(+1);
    mouth[MOUTH_LOWER_LEFT] = QPointF(column(-kLowerOffset), bottomAt(column(-kLowerOffset)));
    mouth[MOUTH_LOWER_RIGHT] = QPointF(column(kLowerOffset), bottomAt(column(kLowerOffset)));
    if (hasInnerMouth(count)) {
        // Open or closed is one answer for the whole mouth: a column's gap
        // alone may be a highlight, a seam's shade alone a parting.
        int columns = 0, parted = 0;
        for (int x = column(-kOpenSpan); x <= column(kOpenSpan); ++x, ++columns)
            parted += gapAt(lips, gray, x).has_value();
        const bool open = columns > 0 && parted >= kOpenColumns * columns;
        const int reach =
            std::max(1, static_cast<int>(std::lround(kSeamReach * face.eyeDistance())));
        // An open mouth's column without a gap of its own takes the nearest
        // column's that has one.
        auto inner = [&](double share) -> std::pair<double, double> {
            const int x = column(share);
            if (open)
                for (int step = 0; step <= static_cast<int>(0.2 * hw); ++step)
                    for (int c : {x - step, x + step})
                        if (auto gap = gapAt(lips, gray, c)) return *gap;
            const double seam = seamAt(lips, gray, x, reach);
            return {seam, seam};
        };
        auto upperAt = [&](double share) { return QPointF(column(share), inner(share).first); };
        auto lowerAt = [&](double share) { return QPointF(column(share), inner(share).second); };
        const double corner = 1 - kInnerCornerInset;
        mouth[MOUTH_INNER_OFFSET + MOUTH_CORNER_LEFT] =
            QPointF(column(-corner), mouth[MOUTH_CORNER_LEFT].y());
        mouth[MOUTH_INNER_OFFSET + MOUTH_CORNER_RIGHT] =
            QPointF(column(corner), mouth[MOUTH_CORNER_RIGHT].y());
        mouth[MOUTH_INNER_OFFSET + MOUTH_UPPER_DIP] = upperAt(0);
        mouth[MOUTH_INNER_OFFSET + MOUTH_UPPER_PEAK_LEFT] = upperAt(-kInnerPeakOffset);
        mouth[MOUTH_INNER_OFFSET + MOUTH_UPPER_PEAK_RIGHT] = upperAt(kInnerPeakOffset);
        mouth[MOUTH_INNER_OFFSET + MOUTH_LOWER_LEFT] = lowerAt(-kInnerLowerOffset);
        mouth[MOUTH_INNER_OFFSET + MOUTH_LOWER_RIGHT] = lowerAt(kInnerLowerOffset);
    }
    return mouth;
}

}  // namespace calibrate
