/*
 * Turns an ordered list of dots into a smooth polyline and draws it into a shape the caller owns.
 * Each curve takes the same path: end slopes, one control-value solve for x and one for y, 20
 * samples per span into pointx_ and pointy_, then lineTo calls. Those two buffers are shared by
 * the drawing operations, so the lines of one curve must be issued before the next curve is
 * sampled. The dot-list forms first copy positions into scratch vectors that the solve does not
 * write to.
 */
#include "views/bspline/BSplineCurve.h"

#include <cmath>
#include <cstdlib>
#include <stdexcept>

#include "platform/Graphics.h"
#include "views/bspline/CirclePoint.h"

namespace {
// Only samples whose squared coordinate difference is below this count as
// near the loop's last dot (that is, closer than 10 units).
constexpr double kNearestLimit = 100;
}  // namespace

BSplineCurve::BSplineCurve() : pointx_(MAX_LENGTH, 0.0), pointy_(MAX_LENGTH, 0.0) {}

// Function1 to Function4 weight the four control values of a span for t from 0 to 1, and their sum
// is 1 at every t. At t = 0 they give 1/6, 4/6, 1/6 and 0, the left side of the equation BSplines2
// solves, so weights and solver must change together or the curve leaves its dots.
double BSplineCurve::Function1(double t) {
    return (1 - 3 * t + 3 * t * t - t * t * t) / 6;
}
double BSplineCurve::Function2(double t) {
    return (4 - 6 * t * t + 3 * t * t * t) / 6;
}
double BSplineCurve::Function3(double t) {
    return (1 + 3 * t + 3 * t * t - 3 * t * t * t) / 6;
}
double BSplineCurve::Function4(double t) {
    return t * t * t / 6;
}

// Differentiates the Lagrange form of the parabola at p0, so p0 must be the end dot while p1 and
// p2 may be swapped. For (0, 0), (1, 1), (2, 4) the terms are 0 + 2 − 2 = 0, the slope of y = x²
// at 0.
double BSplineCurve::Differencial1(QPointF p0, QPointF p1, QPointF p2) {
    const double x0 = p0.x(), x1 = p1.x(), x2 = p2.x();
    return p0.y() * (2 * x0 - x1 - x2) / ((x0 - x1) * (x0 - x2)) +
           p1.y() * (x0 - x2) / ((x1 - x0) * (x1 - x2)) +
           p2.y() * (x0 - x1) / ((x2 - x0) * (x2 - x1));
}

double BSplineCurve::Differencialn(std::span<const QPointF> dots) {
    const std::size_t n = dots.size();
    return Differencial1(dots[n - 1], dots[n - 2], dots[n - 3]);
}

void BSplineCurve::BSplines2(std::span<const double> D, double d0, double dn,
                             std::vector<double>& C) {
    const std::size_t n = D.size();
    // Starting from zero keeps the result independent of the curve solved before. The two extra
    // entries are the control values beyond the first and last dot.
    C.assign(n + 2, 0.0);
    for (int sweep = 0; sweep < SWEEPS; ++sweep) {
        C[0] = C[2] - 2 * d0;
        // C[i] is already this sweep's value and C[i + 2] still the previous one. The divisor 4
        // outweighs the two neighbours, so from the second sweep on the largest error at least
        // halves each time.
        for (std::size_t i = 0; i < n; ++i) C[i + 1] = (6 * D[i] - C[i] - C[i + 2]) / 4;
        C[n + 1] = 2 * dn + C[n - 1];
    }
}

// Reads C[i] to C[i + 3]; the last span, i = n − 2, therefore ends on C[n + 1], the final entry.
// At j = 0 the result is dot i.
double BSplineCurve::SPlines(const std::vector<double>& C, std::size_t i, int j) {
    const double t = static_cast<double>(j) / SAMPLES_PER_SPAN;
    return Function1(t) * C[i] + Function2(t) * C[i + 1] + Function3(t) * C[i + 2] +
           Function4(t) * C[i + 3];
}

std::size_t BSplineCurve::getCurvePoints(std::span<const QPointF> dots) {
    const std::size_t n = dots.size();
    if (n < MIN_DOTS) throw std::invalid_argument("a B-spline curve needs at least 3 dots");

    // End slopes in y per unit x. Coincident x values among the three end dots
    // leave the parabola undefined; a horizontal end tangent keeps the curve
    // finite (it still runs through every dot) instead of spoiling every
    // control value with infinities.
    double s0 = Differencial1(dots[0], dots[1], dots[2]);
    double sn = Differencialn(dots);
    if (!std::isfinite(s0)) s0 = 0;
    if (!std::isfinite(sn)) sn = 0;

    coordX_.resize(n);
    coordY_.resize(n);
    for (std::size_t i = 0; i < n; ++i) {
        coordX_[i] = dots[i].x();
        coordY_[i] = dots[i].y();
    }
    // End tangents in parameter units are (1, s0) and (1, sn).
    BSplines2(coordX_, 1, 1, controlX_);
    BSplines2(coordY_, s0, sn, controlY_);

    const std::size_t count = SAMPLES_PER_SPAN * (n - 1);
    // The buffers grow together, so testing one is enough. They never shrink, and entries from
    // count on may belong to an earlier, longer curve.
    if (pointx_.size() < count) {
        pointx_.resize(count);
        pointy_.resize(count);
    }
    for (std::size_t i = 0; i + 1 < n; ++i) {
        for (int j = 0; j < SAMPLES_PER_SPAN; ++j) {
            const std::size_t k = SAMPLES_PER_SPAN * i + static_cast<std::size_t>(j);
            pointx_[k] = SPlines(controlX_, i, j);
            pointy_[k] = SPlines(controlY_, i, j);
        }
    }
    return count;
}

std::size_t BSplineCurve::nearestSample(const std::vector<double>& samples, std::size_t count,
                                        double target) {
    std::size_t index = 0;
    double best = kNearestLimit;
    // Writing k + 1 < count leaves out the last sample without wrapping when count is 0. The
    // strict comparison below keeps the earliest of equally near samples.
    for (std::size_t k = 0; k + 1 < count; ++k) {
        const double dist = distance(samples[k], target);
        if (dist < best) {
            best = dist;
            index = k;
        }
    }
    return index;
}

std::size_t BSplineCurve::closedLoopStart(std::span<const QPointF> dots) {
    if (dots.size() < MIN_DOTS)
        throw std::invalid_argument("a B-spline loop needs at least 3 dots");
    // The loop is sampled as the list followed by itself, so that the join from
    // the last dot to the first lies mid-curve, away from the end conditions.
    doubled_.assign(dots.begin(), dots.end());
    doubled_.insert(doubled_.end(), dots.begin(), dots.end());
    const std::size_t count = getCurvePoints(doubled_);

    const QPointF last = dots.back();
    const std::size_t ix = nearestSample(pointx_, count, last.x());
    const std::size_t iy = nearestSample(pointy_, count, last.y());
    // x and y are searched separately, so the two indices mean the same place only if they differ
    // by at most one sample. Otherwise the loop starts at sample 0 and the whole doubled curve is
    // drawn.
    const std::size_t gap = ix > iy ? ix - iy : iy - ix;
    return gap < 2 ? ix : 0;
}

void BSplineCurve::drawBSpline(platform::Graphics& shape, std::span<const QPointF> dots,
                               uint32_t color, double thickness) {
    // Sampling comes first because it throws on too few dots, and the shape is then still
    // untouched.
    const std::size_t count = getCurvePoints(dots);
    shape.lineStyle(thickness, color);
    shape.moveTo(pointx_[0], pointy_[0]);
    lineToSamples(shape, 1, count);
}

void BSplineCurve::drawClosedBSpline(platform::Graphics& shape, std::span<const QPointF> dots,
                                     uint32_t color, double thickness) {
    const std::size_t start = closedLoopStart(dots);
    // Repeats the count of the doubled list, since closedLoopStart returns only the start. With 8
    // dots there are 20 · 15 = 300 samples and the start is normally 140, so samples 140 to 299 go
    // round the loop once.
    const std::size_t count = SAMPLES_PER_SPAN * (2 * dots.size() - 1);
    shape.lineStyle(thickness, color);
    shape.moveTo(pointx_[start], pointy_[start]);
    lineToSamples(shape, start + 1, count);
}

void BSplineCurve::connectPoints(platform::Graphics& shape, std::span<const QPointF> dots) {
    // The argument is evaluated before lineToSamples runs, so the buffers already hold this curve.
    // Without a moveTo the lines continue from the current pen position.
    lineToSamples(shape, 1, getCurvePoints(dots));
}

void BSplineCurve::lineToSamples(platform::Graphics& shape, std::size_t from, std::size_t count) {
    for (std::size_t k = from; k < count; ++k) shape.lineTo(pointx_[k], pointy_[k]);
}

void BSplineCurve::drawClosedCurve(platform::Graphics& shape, std::span<const QPointF> first,
                                   std::span<const QPointF> second, uint32_t /*color*/,
                                   double /*thickness*/) {
    // Validate both lists before anything is drawn, so a refused call leaves
    // no half outline behind.
    if (first.size() < MIN_DOTS || second.size() < MIN_DOTS)
        throw std::invalid_argument("a B-spline curve needs at least 3 dots");
    const std::size_t count = getCurvePoints(first);
    shape.moveTo(pointx_[0], pointy_[0]);
    lineToSamples(shape, 1, count);
    // The second list's sample 0 is the dot the first curve ends on.
    connectPoints(shape, second);
}

// The returned span views `out` and holds only until that vector is next changed.
std::span<const QPointF> BSplineCurve::positions(const DotList& dots, std::vector<QPointF>& out) {
    out.clear();
    for (const auto& dot : dots) out.emplace_back(dot->x(), dot->y());
    return out;
}

void BSplineCurve::drawBSpline(platform::Graphics& shape, const DotList& dots, uint32_t color,
                               double thickness) {
    drawBSpline(shape, positions(dots, firstScratch_), color, thickness);
}

void BSplineCurve::drawClosedBSpline(platform::Graphics& shape, const DotList& dots, uint32_t color,
                                     double thickness) {
    drawClosedBSpline(shape, positions(dots, firstScratch_), color, thickness);
}

void BSplineCurve::drawClosedCurve(platform::Graphics& shape, const DotList& first,
                                   const DotList& second, uint32_t color, double thickness) {
    // Both spans are in use at once, so each list needs a scratch vector of its own.
    drawClosedCurve(shape, positions(first, firstScratch_), positions(second, secondScratch_),
                    color, thickness);
}
