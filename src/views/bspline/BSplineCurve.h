#pragma once

#include <QPointF>
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "views/bspline/LandmarkLayout.h"

namespace platform {
class Graphics;
}

// An interpolating uniform cubic B-spline through an ordered list of dots,
// sampled as a polyline and drawn into a vector shape the caller supplies.
//
// Control values are solved (separately in x and in y) so that the curve runs
// through every dot; the end tangents come from the parabola through the three
// end dots; every span between neighbouring dots is sampled at 20 evenly spaced
// parameter values. The object is a calculator with two sample buffers that
// every call reuses, so redrawing an outline on each pointer move allocates
// nothing once the buffers have grown to the largest curve drawn.
//
// Coordinates: dots and samples are in the space of the shape drawn into (for
// landmark outlines that is photo pixels); thickness is in the same units.
// Colours are 0xRRGGBB. None of the operations begins or ends a fill.
class BSplineCurve {
  public:
    // Starting length of each sample buffer (the doubled face loop needs 300).
    static constexpr std::size_t MAX_LENGTH = 500;
    static constexpr int SAMPLES_PER_SPAN = 20;
    // Gauss–Seidel sweeps of the control-value solve, from zero, no convergence test.
    static constexpr int SWEEPS = 20;
    // The end-slope rule reads three dots at each end.
    static constexpr std::size_t MIN_DOTS = 3;

    BSplineCurve();

    // Open stroked curve through the dots: line style (thickness, colour), then
    // the polyline from sample 0 to the last sample.
    void drawBSpline(platform::Graphics& shape, std::span<const QPointF> dots, uint32_t color = 0,
                     double thickness = 1);
    void drawBSpline(platform::Graphics& shape, const DotList& dots, uint32_t color = 0,
                     double thickness = 1);

    // Stroked closed loop through the dots, the last dot joined smoothly to the
    // first: the curve of the doubled list, drawn from closedLoopStart() on.
    void drawClosedBSpline(platform::Graphics& shape, std::span<const QPointF> dots,
                           uint32_t color = 0, double thickness = 1);
    void drawClosedBSpline(platform::Graphics& shape, const DotList& dots, uint32_t color = 0,
                           double thickness = 1);

    // One path: the curve through `first` from its sample 0, then the curve
    // through `second` from its sample 1 (`second` is expected to begin on the
    // dot where `first` ends). Sets no line style: colour and thickness are
    // accepted for symmetry with the other operations and not used.
    void drawClosedCurve(platform::Graphics& shape, std::span<const QPointF> first,
                         std::span<const QPointF> second, uint32_t color = 0, double thickness = 1);
    void drawClosedCurve(platform::Graphics& shape, const DotList& first, const DotList& second,
                         uint32_t color = 0, double thickness = 1);

    // Solves and samples the curve through `dots` into pointx()/pointy() from
    // index 0 and returns the sample count 20·(n − 1). Sample 20·i lies on dot
    // i; the last dot itself is not sampled. Throws std::invalid_argument for
    // fewer than MIN_DOTS dots.
    std::size_t getCurvePoints(std::span<const QPointF> dots);

    // Index of the first sample drawn by drawClosedBSpline for this loop (the
    // doubled list is sampled into the buffers as a side effect). For an
    // ordinary loop of n dots it is 20·(n − 1), the sample on the last dot.
    std::size_t closedLoopStart(std::span<const QPointF> dots);

    // The sample buffers. Their length is at least MAX_LENGTH; only the first
    // count entries written by the last computation are meaningful.
    const std::vector<double>& pointx() const { return pointx_; }
    const std::vector<double>& pointy() const { return pointy_; }

    // Slope dy/dx, at (x0, y0), of the parabola through the three points. Not
    // finite when two of the x values coincide.
    static double Differencial1(QPointF p0, QPointF p1, QPointF p2);

  private:
    // The slope at the last dot: Differencial1 of dots n−1, n−2, n−3.
    static double Differencialn(std::span<const QPointF> dots);
    // Gauss–Seidel solve of (C[i] + 4·C[i+1] + C[i+2]) / 6 = D[i] with the end
    // derivatives (C[2] − C[0]) / 2 = d0 and (C[n+1] − C[n−1]) / 2 = dn.
    static void BSplines2(std::span<const double> D, double d0, double dn, std::vector<double>& C);
    // Evaluates span `i` at the parameter of sample j (t = j / 20).
    static double SPlines(const std::vector<double>& C, std::size_t i, int j);
    static double Function1(double t);
    static double Function2(double t);
    static double Function3(double t);
    static double Function4(double t);
    // Squared difference of one coordinate.
    static double distance(double a, double b) { return (a - b) * (a - b); }

    // Samples `dots` and draws lines to its samples from the second on.
    void connectPoints(platform::Graphics& shape, std::span<const QPointF> dots);
    // Lines to samples from … count−1 of the buffers.
    void lineToSamples(platform::Graphics& shape, std::size_t from, std::size_t count);
    // Index, among samples 0 … count−2 of `samples`, of the one whose squared
    // difference to `target` is smallest and below 100; 0 if none is.
    static std::size_t nearestSample(const std::vector<double>& samples, std::size_t count,
                                     double target);
    // Positions of the dots into `out` (reused scratch).
    static std::span<const QPointF> positions(const DotList& dots, std::vector<QPointF>& out);

    std::vector<double> pointx_;
    std::vector<double> pointy_;
    // Per-call scratch, kept to avoid allocating on every redraw.
    std::vector<double> coordX_, coordY_, controlX_, controlY_;
    std::vector<QPointF> doubled_, firstScratch_, secondScratch_;
};
