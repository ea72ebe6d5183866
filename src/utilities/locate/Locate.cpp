#include "utilities/locate/Locate.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "platform/BitmapData.h"
#include "platform/PixelThreads.h"
#include "platform/VectorClones.h"
#include "utilities/locate/CellGrid.h"
#include "utilities/locate/SkinPixels.h"
#include "views/bspline/CirclePoint.h"

namespace {

using skin::kNotSkin;
using skin::kSkin;

// Side dots are searched in the band 0.7 < e < 1.1 of the ellipse value e;
// the edge filter works where e < 1.1.
constexpr double kBandInner = 0.7;
constexpr double kBandOuter = 1.1;

constexpr double kCos45 = 0.70710678118654752440;
constexpr double kCos60 = 0.5;

// The default ellipse for a photo without skin, and the replacement for a
// semi-axis that comes out 0: a face-sized ellipse in the middle.
constexpr double kDefaultHeightShare = 0.4;  // a = 0.4 × photo height
constexpr double kDefaultWidthShare = 1.0 / 3.0;

int defaultA(int h) {
    return std::max(1, static_cast<int>(h * kDefaultHeightShare));
}
int defaultB(int w) {
    return std::max(1, static_cast<int>(w * kDefaultWidthShare));
}

bool isSkinAt(const CellGrid& m, int r, int c) {
    return m.at(r, c) == kSkin;
}
bool isNotSkinAt(const CellGrid& m, int r, int c) {
    return m.at(r, c) == kNotSkin;
}

// One term of the ellipse value: (index − centre)² / semi-axis².
double ellipseTerm(double index, int centre, int semiAxis) {
    const double d = index - centre;
    return d * d / (double(semiAxis) * semiAxis);
}

double ellipseValue(double row, double col, const FaceEllipse& e) {
    return ellipseTerm(row, e.cy, e.a) + ellipseTerm(col, e.cx, e.b);
}

// One side dot: the row it lies on, and the column once its scan fixes it.
struct SideDot {
    double row;
    int column = 0;
    bool fixed = false;
};

// Walks the columns from the centre outwards (step +1 to the right, −1 to the
// left) and fixes every dot at the first skin edge inside the band near the
// ellipse, or where the ellipse is passed. Going right a dot is fixed on the
// first 1 after a 0 (the pixel just beyond the edge); going left on the 0
// before a 1 (the pixel just inside it). An element read outside the map is
// neither 0 nor 1, so it fixes nothing.
void scanSide(std::span<SideDot> dots, const CellGrid& edges, const FaceEllipse& e, int step,
              int lastColumn) {
    const int w = edges.numCol();
    auto allFixed = [&] {
        return std::all_of(dots.begin(), dots.end(), [](auto& d) { return d.fixed; });
    };
    for (int c = e.cx; step > 0 ? c <= lastColumn : c >= lastColumn; c += step) {
        for (SideDot& dot : dots) {
            if (dot.fixed) continue;
            const double value = ellipseValue(dot.row, c, e);
            const int r = static_cast<int>(dot.row);  // truncated to read the map
            const uint8_t before = edges.at(r, c - 1);
            const uint8_t here = edges.at(r, c);
            const bool edgeHere =
                step > 0 ? (before == 0 && here == 1) : (before == 1 && here == 0);
            if ((kBandInner < value && value < kBandOuter && edgeHere) || value >= kBandOuter) {
                dot.column = c;
                dot.fixed = true;
            }
        }
        if (allFixed()) return;
    }
    // The ellipse reaches past the photo on this side: put the dot near the
    // photo's edge, on this side of the centre.
    for (SideDot& dot : dots) {
        if (!dot.fixed) dot.column = step > 0 ? std::max(e.cx, w - 4) : std::min(e.cx, 5);
    }
}

}  // namespace

double Locate::calculate(double cb, double cr) {
    return std::exp(-0.5 * skin::distance(cb, cr));
}

namespace {

FaceEllipse ellipseOf(const CellGrid& mask, const skin::Totals& totals) {
    const int h = mask.numRow();
    const int w = mask.numCol();
    FaceEllipse e;

    // Centre of the skin elements: whole numbers, exact in 64 bits as they
    // were in the doubles.
    const int64_t count = totals.count, rowSum = totals.rowSum, colSum = totals.colSum;
    if (count == 0) {
        e.cy = (h + 1) / 2;
        e.cx = (w + 1) / 2;
        e.a = defaultA(h);
        e.b = defaultB(w);
        e.isDefault = true;
        return e;
    }
    e.cy = static_cast<int>(double(rowSum) / double(count));
    e.cx = static_cast<int>(double(colSum) / double(count));

    // Top of the face: going down the centre column, three non-skin elements
    // followed by two skin elements.
    for (int r = 5; r <= e.cy; ++r) {
        if (isSkinAt(mask, r + 1, e.cx) && isSkinAt(mask, r, e.cx) &&
            isNotSkinAt(mask, r - 1, e.cx) && isNotSkinAt(mask, r - 2, e.cx) &&
            isNotSkinAt(mask, r - 3, e.cx)) {
            e.topRow = r;
            break;
        }
    }
    e.a = e.topRow ? e.cy - *e.topRow : e.cy / 2;

    // Sides of the face in the centre row, each searched from the photo's
    // edge inwards.
    for (int c = 5; c <= e.cx; ++c) {
        if (isSkinAt(mask, e.cy, c + 1) && isSkinAt(mask, e.cy, c) &&
            isNotSkinAt(mask, e.cy, c - 1) && isNotSkinAt(mask, e.cy, c - 2) &&
            isNotSkinAt(mask, e.cy, c - 3)) {
            e.leftColumn = c;
            break;
        }
    }
    for (int c = w - 5; c >= e.cx; --c) {
        if (isSkinAt(mask, e.cy, c - 1) && isSkinAt(mask, e.cy, c) &&
            isNotSkinAt(mask, e.cy, c + 1) && isNotSkinAt(mask, e.cy, c + 2) &&
            isNotSkinAt(mask, e.cy, c + 3)) {
            e.rightColumn = c;
            break;
        }
    }
    if (e.leftColumn && e.rightColumn) {
        e.b = (*e.rightColumn - *e.leftColumn) / 2;
    } else if (e.leftColumn) {
        e.b = e.cx - *e.leftColumn;
    } else if (e.rightColumn) {
        e.b = *e.rightColumn - e.cx;
    } else {
        e.b = e.cx / 2;
    }

    // An edge at the centre itself, or a centre on the first rows or
    // columns, leaves a semi-axis of 0, which no ellipse value can divide by.
    if (e.a == 0) e.a = defaultA(h);
    if (e.b == 0) e.b = defaultB(w);
    return e;
}

// Rows of the edge map's bands: a few microseconds of work each.
constexpr int kEdgeBandRows = 16;

// The centre against its four diagonal neighbours for the n cells from
// `here` on (with the rows above and below), in 8 bits, each cell's value
// as the int arithmetic wraps it into an int8_t; and their least and
// greatest values.
VANELLE_VECTOR_CLONES
void diagonalValues(const uint8_t* __restrict up, const uint8_t* __restrict here,
                    const uint8_t* __restrict down, uint8_t* __restrict out, int n, int8_t& least,
                    int8_t& greatest) {
    int8_t lo = least, hi = greatest;
    for (int i = 0; i < n; ++i) {
        const auto v =
            static_cast<uint8_t>(4 * here[i] - up[i - 1] - up[i + 1] - down[i - 1] - down[i + 1]);
        out[i] = v;
        lo = std::min(lo, static_cast<int8_t>(v));
        hi = std::max(hi, static_cast<int8_t>(v));
    }
    least = lo;
    greatest = hi;
}

// Cells of value (as int8_t) above `threshold` become 1, the others 0.
VANELLE_VECTOR_CLONES
void cellsAbove(uint8_t* __restrict cells, int n, int8_t threshold) {
    for (int i = 0; i < n; ++i) cells[i] = static_cast<int8_t>(cells[i]) > threshold;
}

// The centre against its four diagonal neighbours, near the ellipse only
// (elsewhere 1), reduced to 0 and 1 about the middle of the value range.
// The rows are done in bands on the pixel threads, twice: the values and
// their range, then the reduction.
CellGrid edgesOf(const CellGrid& mask, const FaceEllipse& e) {
    const int h = mask.numRow();
    const int w = mask.numCol();
    CellGrid edges(h, w, CellGrid::Unfilled{});  // each cell set by the second pass
    if (h == 0) return edges;
    // The two terms of the ellipse value, once per row and once per column.
    std::vector<double> colTerm(std::size_t(w) + 1);
    for (int c = 1; c <= w; ++c) colTerm[std::size_t(c)] = ellipseTerm(c, e.cx, e.b);
    // Each row's run of near columns [first, last] (1-based), none where
    // first > last.
    struct Run {
        int first = 1, last = 0;
    };
    std::vector<Run> runs(std::size_t(h) + 1);
    const int bands = (h + kEdgeBandRows - 1) / kEdgeBandRows;
    // Every cell outside the runs holds 1, and rows 1 and 2 have no run.
    std::vector<int8_t> least(std::size_t(bands), 1), greatest(std::size_t(bands), 1);
    const int threads = platform::pixelThreads();
    platform::forEachTask(bands, threads, [&](int b) {
        // Kept here until the band is done: the bands' ranges share a cache line.
        int8_t bandLeast = 1, bandGreatest = 1;
        const int rowEnd = std::min(h, (b + 1) * kEdgeBandRows);
        for (int r = std::max(3, b * kEdgeBandRows + 1); r <= std::min(rowEnd, h - 3); ++r) {
            const double rowTerm = ellipseTerm(r, e.cy, e.a);
            // The columns near the ellipse form one run: the column term
            // grows away from the centre column, and so does the rounded sum.
            const auto near = [&](int c) { return rowTerm + colTerm[std::size_t(c)] < kBandOuter; };
            const int centre = std::clamp(e.cx, 3, w - 3);
            if (w - 3 < 3 || !near(centre)) continue;
            const auto edgeOfRun = [&](int inside, int outside) {  // the last near column
                while (std::abs(outside - inside) > 1) {
                    const int mid = inside + (outside - inside) / 2;
                    (near(mid) ? inside : outside) = mid;
                }
                return inside;
            };
            Run& run = runs[std::size_t(r)];
            run.first = edgeOfRun(centre, 2);
            run.last = edgeOfRun(centre, w - 2);
            const int i = run.first - 1;
            diagonalValues(mask.row(r - 1) + i, mask.row(r) + i, mask.row(r + 1) + i,
                           edges.row(r) + i, run.last - run.first + 1, bandLeast, bandGreatest);
        }
        least[std::size_t(b)] = bandLeast;
        greatest[std::size_t(b)] = bandGreatest;
    });
    const int mn = *std::min_element(least.begin(), least.end());
    const int mx = *std::max_element(greatest.begin(), greatest.end());
    // (v − mn) / (mx − mn) > 0.5 in whole numbers: 2 (v − mn) > mx − mn,
    // that is v − mn > ⌊(mx − mn) / 2⌋. No range leaves every cell 0.
    const auto threshold = static_cast<int8_t>(mx > mn ? mn + (mx - mn) / 2 : 127);
    const uint8_t outside = 1 > threshold;
    platform::forEachTask(bands, threads, [&](int b) {
        const int rowEnd = std::min(h, (b + 1) * kEdgeBandRows);
        for (int r = b * kEdgeBandRows + 1; r <= rowEnd; ++r) {
            uint8_t* cells = edges.row(r);
            const Run& run = runs[std::size_t(r)];
            if (run.first > run.last) {
                std::fill(cells, cells + w, outside);
                continue;
            }
            std::fill(cells, cells + run.first - 1, outside);
            cellsAbove(cells + run.first - 1, run.last - run.first + 1, threshold);
            std::fill(cells + run.last, cells + w, outside);
        }
    });
    return edges;
}

}  // namespace

Mat Locate::skinMask(const QImage& photo) {
    return skin::mask(photo).toMat();
}

FaceEllipse Locate::faceEllipse(const Mat& mask) {
    const CellGrid grid = CellGrid::fromMat(mask);
    return ellipseOf(grid, skin::totalsOf(grid));
}

Mat Locate::edgeMap(const Mat& mask, const FaceEllipse& e) {
    return edgesOf(CellGrid::fromMat(mask), e).toMat();
}

std::vector<QPointF> Locate::facePoints(const QImage& photo) {
    skin::Totals totals;
    const CellGrid mask = skin::mask(photo, &totals);
    const FaceEllipse e = ellipseOf(mask, totals);
    const CellGrid edges = edgesOf(mask, e);
    const int h = mask.numRow();
    const int w = mask.numCol();

    const double r45u = e.cy - e.a * kCos45;
    const double r60u = e.cy - e.a * kCos60;
    const double r60d = e.cy + e.a * kCos60;
    const double r45d = e.cy + e.a * kCos45;

    // Upper right, right, lower right; then upper left, lower left, left. The
    // sides use different rows: half a semi-axis above the centre on the
    // right but 0.7071 of one on the left, and the other way round below.
    std::array<SideDot, 3> right{SideDot{r60u}, SideDot{double(e.cy)}, SideDot{r45d}};
    std::array<SideDot, 3> left{SideDot{r45u}, SideDot{r60d}, SideDot{double(e.cy)}};
    scanSide(right, edges, e, +1, w);
    scanSide(left, edges, e, -1, 2);

    double chin = e.cy + e.a - 5;
    if (chin >= h) chin = h - 5;

    using namespace LandmarkLayout;
    std::vector<QPointF> face(FACE_COUNT);
    face[FACE_TOP] = QPointF(e.cx, e.cy - e.a);
    face[FACE_UPPER_RIGHT] = QPointF(right[0].column, r60u);
    face[FACE_RIGHT] = QPointF(right[1].column, e.cy);
    face[FACE_LOWER_RIGHT] = QPointF(right[2].column, r45d);
    face[FACE_CHIN] = QPointF(e.cx, chin);
    face[FACE_LOWER_LEFT] = QPointF(left[1].column, r60d);
    face[FACE_LEFT] = QPointF(left[2].column, e.cy);
    face[FACE_UPPER_LEFT] = QPointF(left[0].column, r45u);
    // The ellipse may reach past the photo: a face cut off by the frame, a
    // default semi-axis round a centre on the first rows, a photo smaller
    // than the chin's margin.
    return insidePhoto(std::move(face), QSize(w, h));
}

std::vector<QPointF> Locate::facePoints(const platform::BitmapData& photo) {
    return facePoints(photo.image());
}

namespace {

// The face's height from its top to its cheeks, and its width between the
// cheeks: the units of every proportion below.
double faceHeight(std::span<const QPointF> face) {
    return face[LandmarkLayout::FACE_LEFT].y() - face[LandmarkLayout::FACE_TOP].y();
}
double faceWidth(std::span<const QPointF> face) {
    return face[LandmarkLayout::FACE_RIGHT].x() - face[LandmarkLayout::FACE_LEFT].x();
}

}  // namespace

std::vector<QPointF> Locate::eyePoints(std::span<const QPointF> face, double side) {
    using namespace LandmarkLayout;
    if (face.size() < FACE_LENGTH) return {};
    const double H = faceHeight(face);
    const double W = faceWidth(face);
    // The eye centre: 0.35 H above the cheeks, 0.2 W beside the chin.
    const double y = face[FACE_RIGHT].y() - 0.35 * H;
    const double x = face[FACE_CHIN].x() + side * 0.2 * W;
    std::vector<QPointF> block(EYE_BLOCK_SIZE);
    block[EYE_CORNER_LEFT] = QPointF(x - 0.1 * W, y);
    block[EYE_CORNER_RIGHT] = QPointF(x + 0.1 * W, y);
    block[EYE_UPPER_LID] = QPointF(x, y - 0.05 * H);
    block[EYE_LOWER_LID] = QPointF(x, y + 0.05 * H);
    block[BROW_LEFT_END] = QPointF(x - 0.1 * W, y - 0.2 * H);
    block[BROW_RIGHT_END] = QPointF(x + 0.1 * W, y - 0.2 * H);
    block[BROW_ARCH] = QPointF(x, y - 0.2 * H - 3);
    return block;
}

std::vector<QPointF> Locate::leftEyePoints(std::span<const QPointF> face) {
    return eyePoints(face, -1);
}

std::vector<QPointF> Locate::rightEyePoints(std::span<const QPointF> face) {
    return eyePoints(face, +1);
}

std::vector<QPointF> Locate::outerMouthPoints(std::span<const QPointF> face) {
    using namespace LandmarkLayout;
    if (face.size() < FACE_LENGTH) return {};
    const double H = faceHeight(face);
    const double W = faceWidth(face);
    // The mouth row, 0.4 of the way from the cheeks to the chin.
    const double m = face[FACE_RIGHT].y() + 0.4 * (face[FACE_CHIN].y() - face[FACE_RIGHT].y());
    const double x = face[FACE_CHIN].x();
    const double hw = 0.2 * W;  // half width
    const double p = 0.2 * hw;  // peak offset
    const double l = 0.7 * hw;  // lower offset
    const double d = 0.1 * H;   // lip height
    const double q = 1.3 * d;   // peak height
    std::vector<QPointF> mouth(MOUTH_OUTER_COUNT);
    mouth[MOUTH_CORNER_LEFT] = QPointF(x - hw, m);
    mouth[MOUTH_CORNER_RIGHT] = QPointF(x + hw, m);
    mouth[MOUTH_UPPER_DIP] = QPointF(x, m - d);
    mouth[MOUTH_UPPER_PEAK_LEFT] = QPointF(x - p, m - q);
    mouth[MOUTH_UPPER_PEAK_RIGHT] = QPointF(x + p, m - q);
    mouth[MOUTH_LOWER_LEFT] = QPointF(x - l, m + d);
    mouth[MOUTH_LOWER_RIGHT] = QPointF(x + l, m + d);
    return mouth;
}

std::vector<QPointF> Locate::innerMouthPoints(std::span<const QPointF> outer) {
    using namespace LandmarkLayout;
    if (outer.size() < MOUTH_LENGTH) return {};
    // Inner dot i (list index 7 + i) sits at a fixed offset from outer dot i.
    std::vector<QPointF> inner(MOUTH_OUTER_COUNT);
    inner[MOUTH_CORNER_LEFT] = outer[MOUTH_CORNER_LEFT] + QPointF(7, 2);
    inner[MOUTH_CORNER_RIGHT] = outer[MOUTH_CORNER_RIGHT] + QPointF(-7, 2);
    inner[MOUTH_UPPER_DIP] = outer[MOUTH_UPPER_DIP] + QPointF(0, 10);
    inner[MOUTH_UPPER_PEAK_LEFT] = outer[MOUTH_UPPER_PEAK_LEFT] + QPointF(-3, 10);
    inner[MOUTH_UPPER_PEAK_RIGHT] = outer[MOUTH_UPPER_PEAK_RIGHT] + QPointF(3, 10);
    inner[MOUTH_LOWER_LEFT] = outer[MOUTH_LOWER_LEFT] + QPointF(3, -10);
    inner[MOUTH_LOWER_RIGHT] = outer[MOUTH_LOWER_RIGHT] + QPointF(-3, -10);
    return inner;
}

std::vector<QPointF> Locate::insidePhoto(std::vector<QPointF> points, QSize photoSize) {
    const double w = std::max(0, photoSize.width());
    const double h = std::max(0, photoSize.height());
    for (QPointF& p : points) p = QPointF(std::clamp(p.x(), 0.0, w), std::clamp(p.y(), 0.0, h));
    return points;
}

// ---- landmark dots ---------------------------------------------------------

DotList Locate::dotsAt(const std::vector<QPointF>& points) {
    DotList dots;
    dots.reserve(points.size());
    for (const QPointF& p : points) dots.push_back(std::make_shared<CirclePoint>(p.x(), p.y()));
    return dots;
}

DotList Locate::locateFace(const platform::BitmapData& photo) {
    return dotsAt(facePoints(photo));
}

DotList Locate::locateFace(const QImage& photo) {
    return dotsAt(facePoints(photo));
}

DotList Locate::locateLeftEye(const DotList& face, QSize photoSize) {
    return dotsAt(insidePhoto(leftEyePoints(positionsOf(face)), photoSize));
}

DotList Locate::locateRightEye(const DotList& face, QSize photoSize) {
    return dotsAt(insidePhoto(rightEyePoints(positionsOf(face)), photoSize));
}

DotList Locate::locateOuterMouth(const DotList& face, QSize photoSize) {
    return dotsAt(insidePhoto(outerMouthPoints(positionsOf(face)), photoSize));
}

DotList Locate::locateInnerMouth(const DotList& outerMouth, QSize photoSize) {
    return dotsAt(insidePhoto(innerMouthPoints(positionsOf(outerMouth)), photoSize));
}
