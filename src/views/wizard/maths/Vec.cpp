/*
 * Implements vector arithmetic that returns new vectors and leaves the operands alone. Length,
 * angle and projection all rest on dot(), and distance() on minus() and the length, so the
 * dimension checks there cover them too. Matrix work is shared with Mat: cross() takes its
 * components from 2 × 2 determinants, transformOld() multiplies by a one-column matrix, and
 * transform() reads matrix elements directly.
 */
#include "views/wizard/maths/Vec.h"

#include <cmath>

#include "views/wizard/maths/Mat.h"
#include "views/wizard/maths/MathError.h"
#include "views/wizard/maths/NumberText.h"

double Vec::getElement(int i) const {
    if (i < 1 || i > dimension()) throw MathError(MathError::BEYOND_INDEX);
    return elements_[static_cast<std::size_t>(i - 1)];
}

void Vec::setElement(int i, double v) {
    if (i < 1 || i > dimension()) throw MathError(MathError::BEYOND_INDEX);
    elements_[static_cast<std::size_t>(i - 1)] = v;
}

bool Vec::removeDimension() {
    if (elements_.empty()) return false;
    elements_.pop_back();
    return true;
}

// The caller passes the message because dot() reports a different text from add() and minus().
void Vec::requireSameDimension(const Vec& v, const char* message) const {
    if (v.dimension() != dimension()) throw MathError(message);
}

Vec Vec::add(const Vec& v) const {
    requireSameDimension(v, MathError::DIFFERENT_DIMENSIONS);
    std::vector<double> sum(elements_.size());
    for (std::size_t i = 0; i < sum.size(); ++i) sum[i] = elements_[i] + v.elements_[i];
    return Vec(std::move(sum));
}

Vec Vec::minus(const Vec& v) const {
    requireSameDimension(v, MathError::DIFFERENT_DIMENSIONS);
    std::vector<double> difference(elements_.size());
    for (std::size_t i = 0; i < difference.size(); ++i) {
        difference[i] = elements_[i] - v.elements_[i];
    }
    return Vec(std::move(difference));
}

double Vec::dot(const Vec& v) const {
    requireSameDimension(v, MathError::DOT_DIMENSIONS);
    double sum = 0;
    for (std::size_t i = 0; i < elements_.size(); ++i) sum += elements_[i] * v.elements_[i];
    return sum;
}

Vec Vec::time(double k) const {
    std::vector<double> scaled(elements_);
    for (double& e : scaled) e *= k;
    return Vec(std::move(scaled));
}

double Vec::mole() const {
    return std::sqrt(dot(*this));
}

Vec Vec::standadize() const {
    const double length = mole();
    // Tested before the division, since 1 / 0 is infinity and infinity times a zero element is
    // NaN.
    if (length == 0) return Vec(std::vector<double>(elements_.size(), 0.0));
    return time(1 / length);
}

double Vec::angle(const Vec& v) const {
    return dot(v) / (mole() * v.mole());
}

// Only v is normalised, so the result grows with this vector: (3, 4) onto (0, 2) gives 4. A zero v
// gives 0.
double Vec::dropShadow(const Vec& v) const {
    return dot(v.standadize());
}

double Vec::distance(const Vec& v) const {
    return minus(v).mole();
}

Vec Vec::cross(const Vec& v) const {
    if (dimension() != 3 || v.dimension() != 3) throw MathError(MathError::ONLY_DIMENSION_3);
    // The row of ones only fills row 1, which all three minors leave out. The middle minor is
    // negated, as in a cofactor expansion: (1, 2, 3) and (4, 5, 6) give (−3, 6, −3).
    const Mat m{std::vector<double>{1, 1, 1}, elements_, v.elements_};
    return Vec{m.rest(1, 1).det(), -m.rest(1, 2).det(), m.rest(1, 3).det()};
}

Vec Vec::transformOld(const Mat& m) const {
    // One row per element makes the column as tall as this vector. The result has m.numRow()
    // elements, so a 2 × 3 matrix turns three elements into two.
    Mat column;
    for (double e : elements_) column.addRow({e});
    return Vec(m.time(column).getCol(1));
}

Vec Vec::transform(const Mat& m) const {
    // All four are read up front, so a vector with fewer than four elements throws here. The
    // result keeps this vector's dimension, whatever the number of rows in m.
    const double ex = x(), ey = y(), ez = z(), ew = w();
    std::vector<double> result(elements_.size());
    for (int i = 1; i <= dimension(); ++i) {
        result[static_cast<std::size_t>(i - 1)] = ex * m.getElement(i, 1) +
                                                  ey * m.getElement(i, 2) +
                                                  ez * m.getElement(i, 3) + ew * m.getElement(i, 4);
    }
    return Vec(std::move(result));
}

std::string Vec::toString(const std::string& separator) const {
    std::string text;
    for (std::size_t i = 0; i < elements_.size(); ++i) {
        if (i > 0) text += separator;
        text += NumberText::shortest(elements_[i]);
    }
    return text;
}
