/*
 * Builds, edits and computes with matrices stored as one vector per row. Entry points that take an
 * index or a size check it and throw MathError, while the arithmetic reads through the unchecked
 * at(), so sizes are compared before its loops start. Elimination is layered: diagonal() does the
 * row work, standadize() divides the rows by their pivots, and inverse() applies both to the
 * matrix joined to an identity. Operations that return a Mat fill a new object or a copy and leave
 * their operands alone, and matrix products are summed by Vec::dot().
 */
#include "views/wizard/maths/Mat.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "views/wizard/maths/MathError.h"
#include "views/wizard/maths/NumberText.h"
#include "views/wizard/maths/Vec.h"

namespace {

constexpr double kInfinity = std::numeric_limits<double>::infinity();

// Negative sizes become zero before the cast to size_t, where -1 would turn into a huge count.
// zeros(0, 3) holds no rows, so numCol() then reports 0, not 3.
std::vector<std::vector<double>> zeros(int rows, int cols) {
    return std::vector<std::vector<double>>(std::size_t(std::max(rows, 0)),
                                            std::vector<double>(std::size_t(std::max(cols, 0))));
}

}  // namespace

// ---- construction ----------------------------------------------------------

void Mat::construct(std::span<const Argument> arguments) {
    // Both tests below hold for an empty range, so without this return the numbers branch would go
    // on to read arguments[0].
    if (arguments.empty()) return;
    const bool allNumbers = std::all_of(arguments.begin(), arguments.end(),
                                        [](const Argument& a) { return a.isNumber(); });
    const bool allLists = std::none_of(arguments.begin(), arguments.end(),
                                       [](const Argument& a) { return a.isNumber(); });
    if (allNumbers) {
        constructFromNumbers(arguments);
    } else if (allLists) {
        // The first argument alone decides the form. In Mat{{{1, 2}, {3}}} its elements are lists
        // and become the rows; in Mat{{1, 2}, {3}} they are numbers, so the arguments themselves
        // are the rows. An empty first list counts as holding rows and gives a matrix without any.
        const auto& first = arguments.front().list();
        const bool firstHoldsRows = std::none_of(first.begin(), first.end(),
                                                 [](const Argument& a) { return a.isNumber(); });
        if (firstHoldsRows) {
            constructFromLists(first);
        } else {
            constructFromLists(arguments);
        }
    } else {
        throw MathError(MathError::NON_STANDARD_INITIALIZATION);
    }
}

void Mat::constructFromNumbers(std::span<const Argument> arguments) {
    // All numbers are checked before the first is used, so 2.5 or NaN is rejected with no row
    // stored, and the casts to int below stay in range.
    for (const Argument& a : arguments) {
        if (!NumberText::isInt32(a.number())) {
            throw MathError(MathError::NON_STANDARD_INITIALIZATION);
        }
    }
    if (arguments.size() <= 2) {
        const int rows = static_cast<int>(arguments[0].number());
        const int cols = arguments.size() == 1 ? rows : static_cast<int>(arguments[1].number());
        if (rows < 0 || cols < 0) throw MathError(MathError::NEGATIVE_SIZE);
        rows_ = zeros(rows, cols);
        return;
    }
    for (const Argument& a : arguments) rows_.push_back({a.number()});
}

// Rows are stored at their own lengths and padded once the longest is known: {1, 2} and {3} become
// (1, 2) and (3, 0), with max_ at 2.
void Mat::constructFromLists(std::span<const Argument> rowLists) {
    std::size_t longest = 0;
    for (const Argument& row : rowLists) {
        std::vector<double> values;
        for (const Argument& element : row.list()) {
            if (!element.isNumber()) throw MathError(MathError::NON_STANDARD_INITIALIZATION);
            values.push_back(element.number());
        }
        longest = std::max(longest, values.size());
        rows_.push_back(std::move(values));
    }
    for (auto& row : rows_) row.resize(longest, 0.0);
    max_ = static_cast<unsigned>(longest);
}

Mat Mat::diag(std::span<const double> values) {
    Mat m;
    const int n = static_cast<int>(values.size());
    m.rows_ = zeros(n, n);
    for (int i = 1; i <= n; ++i) m.at(i, i) = values[std::size_t(i - 1)];
    return m;
}

Mat Mat::identity(int n) {
    Mat m;
    m.rows_ = zeros(n, n);
    for (int i = 1; i <= n; ++i) m.at(i, i) = 1;
    return m;
}

Mat Mat::allOnes(int rows, int cols) {
    Mat m;
    m.rows_ = zeros(rows, cols);
    for (auto& row : m.rows_) std::fill(row.begin(), row.end(), 1.0);
    return m;
}

// Goes through the list form of the constructor, so max() is 2 here, while the other factories
// fill rows_ directly and leave it at 0.
Mat Mat::rot(double theta) {
    return Mat{{std::cos(theta), std::sin(theta)}, {-std::sin(theta), std::cos(theta)}};
}

// ---- element and row access ------------------------------------------------

void Mat::throwBeyondIndex() {
    throw MathError(MathError::BEYOND_INDEX);
}

// The reference points into rows_: addRow(), clear() or dispose() can leave it dangling, and
// setRow() can change what it shows.
const std::vector<double>& Mat::getRow(int r) const {
    if (r < 1 || r > numRow()) throw MathError(MathError::BEYOND_INDEX);
    return rows_[std::size_t(r - 1)];
}

// Whichever side is shorter gets the zeros. At width 2, three values widen every stored row to 3,
// while a single value is padded to 2. max_ is not touched here.
void Mat::fitToWidth(std::vector<double>& values) {
    const std::size_t width = std::size_t(numCol());
    if (values.size() > width) {
        for (auto& row : rows_) row.resize(values.size(), 0.0);
    } else {
        values.resize(width, 0.0);
    }
}

bool Mat::setRow(int r, std::vector<double> values) {
    // Tested before fitToWidth(), so a call with a bad index cannot widen the matrix.
    if (r < 1 || r > numRow()) throw MathError(MathError::BEYOND_INDEX);
    fitToWidth(values);
    rows_[std::size_t(r - 1)] = std::move(values);
    return true;
}

std::vector<double> Mat::getCol(int c) const {
    if (c < 1 || c > numCol()) throw MathError(MathError::BEYOND_INDEX);
    std::vector<double> column;
    column.reserve(rows_.size());
    // Reading c - 1 from each row without a further check relies on all rows having one length.
    for (const auto& row : rows_) column.push_back(row[std::size_t(c - 1)]);
    return column;
}

bool Mat::setCol(int c, const std::vector<double>& values) {
    if (c < 1 || c > numCol()) throw MathError(MathError::BEYOND_INDEX);
    // Values past the last row are dropped: with 2 rows and 3 values, the first two are stored.
    const std::size_t n = std::min(values.size(), rows_.size());
    for (std::size_t i = 0; i < n; ++i) rows_[i][std::size_t(c - 1)] = values[i];
    return true;
}

void Mat::addRow(std::vector<double> values) {
    // Without rows there is no width to match, so max_ stands in for it; removeRow() and clear()
    // leave it as it was. With max_ at 3, adding {5} to an emptied matrix stores (5, 0, 0).
    if (rows_.empty()) {
        max_ = std::max(max_, static_cast<unsigned>(values.size()));
        values.resize(max_, 0.0);
    } else {
        fitToWidth(values);
        // The size is read after the padding, so it takes in the matrix width: adding {1} to
        // identity(3) moves max_ from 0 to 3.
        max_ = std::max(max_, static_cast<unsigned>(values.size()));
    }
    rows_.push_back(std::move(values));
}

void Mat::removeRow() {
    if (!rows_.empty()) rows_.pop_back();
}

Mat Mat::sub(int r1, int c1, int r2, int c2) const {
    if (!(1 <= r1 && r1 <= r2 && r2 <= numRow() && 1 <= c1 && c1 <= c2 && c2 <= numCol())) {
        throw MathError(MathError::BEYOND_INDEX);
    }
    Mat block;
    for (int r = r1; r <= r2; ++r) {
        const auto& row = rows_[std::size_t(r - 1)];
        // The end of the range is exclusive, so c2 is used unshifted: c1 = 2 and c2 = 3 copy
        // offsets 1 and 2.
        block.rows_.emplace_back(row.begin() + (c1 - 1), row.begin() + c2);
    }
    return block;
}

// r and c are only compared, not checked, so a value outside the matrix removes nothing on that
// side. det(), associated() and Vec::cross() take their minors from here.
Mat Mat::rest(int r, int c) const {
    Mat minor;
    for (int i = 1; i <= numRow(); ++i) {
        if (i == r) continue;
        std::vector<double> row;
        for (int j = 1; j <= numCol(); ++j) {
            if (j != c) row.push_back(at(i, j));
        }
        minor.rows_.push_back(std::move(row));
    }
    return minor;
}

// ---- whole-matrix values ---------------------------------------------------

double Mat::getMax() const {
    double best = -kInfinity;
    for (const auto& row : rows_) {
        for (double v : row) best = std::max(best, v);
    }
    return best;
}

double Mat::getMin() const {
    double best = kInfinity;
    for (const auto& row : rows_) {
        for (double v : row) best = std::min(best, v);
    }
    return best;
}

Mat Mat::exp() const {
    Mat result = *this;
    for (auto& row : result.rows_) {
        for (double& v : row) v = std::exp(v);
    }
    return result;
}

Mat Mat::transpose() const {
    Mat result;
    result.rows_ = zeros(numCol(), numRow());
    for (int r = 1; r <= numRow(); ++r) {
        for (int c = 1; c <= numCol(); ++c) result.at(c, r) = at(r, c);
    }
    return result;
}

// ---- elimination -----------------------------------------------------------

double Mat::det() const {
    const int n = numRow();
    if (n != numCol()) throw MathError(MathError::DET_NOT_SQUARE);
    if (n == 0) return 0;
    if (n == 1) return at(1, 1);
    // Expansion divides by nothing, so a zero on the diagonal is no obstacle, but its work grows
    // with the factorial of n. For rows (1, 2) and (3, 4) the terms are 1 · 4 and −3 · 2, which
    // sum to −2.
    if (n <= 6) {
        double sum = 0;
        for (int i = 0; i < n; ++i) {
            const double sign = i % 2 == 0 ? 1.0 : -1.0;
            sum += sign * at(i + 1, 1) * rest(i + 1, 1).det();
        }
        return sum;
    }
    try {
        // Subtracting a multiple of one row from another keeps the determinant, and diagonal()
        // exchanges no rows, so the product of the pivots needs no change of sign.
        const Mat d = diagonal();
        double product = 1;
        for (int i = 1; i <= n; ++i) product *= d.at(i, i);
        return product;
    } catch (const MathError&) {
        return 0;
    }
}

Mat Mat::diagonal() const {
    Mat m = *this;
    const int rows = numRow();
    const int cols = numCol();
    // The pivot (p, p); a pivot beyond the last column counts as zero.
    auto pivot = [&](int p) {
        // m is captured by reference, so the pivot is read as elimination has left it. The column
        // test keeps a matrix with more rows than columns from being read past the end of a row.
        const double v = p <= cols ? m.at(p, p) : 0.0;
        if (v == 0) throw MathError(MathError::CANNOT_BE_DIAGONAL);
        return v;
    };
    // Clears the elements below each pivot. For rows (2, 1) and (4, 5), f is 4 / 2 = 2 and the
    // second row becomes (0, 3).
    for (int p = 1; p <= rows; ++p) {
        for (int r = p + 1; r <= rows; ++r) {
            const double divisor = pivot(p);  // checked before column p is read
            // Held in a local because the loop below overwrites m.at(r, p), from which it is
            // derived.
            const double f = m.at(r, p) / divisor;
            for (int c = 1; c <= cols; ++c) m.at(r, c) -= f * m.at(p, c);
        }
    }
    // Clears the elements above each pivot, last pivot first, so that a row is already cleared to
    // the right of its pivot when it is subtracted from those above. In the example, (0, 3) takes
    // the 1 out of (2, 1) and leaves 2 and 3 on the diagonal. Columns beyond the square part are
    // carried along, which inverse() depends on.
    for (int p = rows; p >= 1; --p) {
        for (int r = p - 1; r >= 1; --r) {
            const double divisor = pivot(p);
            const double f = m.at(r, p) / divisor;
            for (int c = cols; c >= 1; --c) m.at(r, c) -= f * m.at(p, c);
        }
    }
    return m;
}

Mat Mat::standadize() const {
    Mat m = diagonal();
    for (int r = 1; r <= m.numRow(); ++r) {
        // diagonal() tests a pivot only when there is another row to clear, so the zero of a
        // single-row matrix is caught here. d is a copy because the loop also divides the diagonal
        // element itself.
        const double d = r <= m.numCol() ? m.at(r, r) : 0.0;
        if (d == 0) throw MathError(MathError::CANNOT_BE_DIAGONAL);
        for (double& v : m.rows_[std::size_t(r - 1)]) v /= d;
    }
    return m;
}

Mat Mat::inverse() const {
    const int n = numRow();
    if (n != numCol()) throw MathError(MathError::INVERSE_NOT_SQUARE);
    // The row steps that turn the left half into the identity turn the joined identity into the
    // inverse, found in columns n + 1 to 2n. For the 1 × 1 matrix (4), the joined row (4, 1)
    // becomes (1, 0.25) and 0.25 is returned.
    return contact(identity(n)).standadize().sub(1, n + 1, n, 2 * n);
}

Mat Mat::contact(const Mat& m) const {
    if (m.numRow() != numRow()) throw MathError(MathError::ROW_COUNTS_DIFFER);
    Mat joined = *this;
    // The copy brings max_ along; it is reset so that the result reports 0 however this matrix was
    // built. add(), minus() and time(double) do the same.
    joined.max_ = 0;
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        auto& row = joined.rows_[i];
        // The rows that grow belong to the copy, so m's iterators stay valid even when m is this
        // matrix.
        row.insert(row.end(), m.rows_[i].begin(), m.rows_[i].end());
    }
    return joined;
}

// Each cofactor stays at its own position, without the transposition that would give the adjugate:
// rows (1, 2) and (3, 4) give (4, −3) and (−2, 1).
Mat Mat::associated() const {
    Mat cofactors;
    cofactors.rows_ = zeros(numRow(), numCol());
    for (int r = 1; r <= numRow(); ++r) {
        for (int c = 1; c <= numCol(); ++c) {
            const double sign = (r + c) % 2 == 0 ? 1.0 : -1.0;
            cofactors.at(r, c) = sign * rest(r, c).det();
        }
    }
    return cofactors;
}

// ---- arithmetic ------------------------------------------------------------

Mat Mat::add(const Mat& m) const {
    if (m.numRow() != numRow() || m.numCol() != numCol()) throw MathError(MathError::SIZES_DIFFER);
    Mat sum = *this;
    sum.max_ = 0;
    for (int r = 1; r <= numRow(); ++r) {
        for (int c = 1; c <= numCol(); ++c) sum.at(r, c) += m.at(r, c);
    }
    return sum;
}

Mat Mat::minus(const Mat& m) const {
    if (m.numRow() != numRow() || m.numCol() != numCol()) throw MathError(MathError::SIZES_DIFFER);
    Mat difference = *this;
    difference.max_ = 0;
    for (int r = 1; r <= numRow(); ++r) {
        for (int c = 1; c <= numCol(); ++c) difference.at(r, c) -= m.at(r, c);
    }
    return difference;
}

Mat Mat::time(const Mat& x) const {
    // This test also ensures that dot() below gets equal dimensions: a 2 × 3 matrix times a 3 × 4
    // one yields 2 × 4, each element from two 3-element vectors.
    if (x.numRow() != numCol()) throw MathError(MathError::CANNOT_MULTIPLY);
    Mat product;
    product.rows_ = zeros(numRow(), x.numCol());
    for (int c = 1; c <= x.numCol(); ++c) {
        const Vec column(x.getCol(c));
        for (int r = 1; r <= numRow(); ++r) {
            product.at(r, c) = Vec(rows_[std::size_t(r - 1)]).dot(column);
        }
    }
    return product;
}

Mat Mat::time(double x) const {
    Mat scaled = *this;
    scaled.max_ = 0;
    for (auto& row : scaled.rows_) {
        for (double& v : row) v *= x;
    }
    return scaled;
}

// max_ takes no part in the comparison. A NaN element makes the result false even against the same
// matrix.
bool Mat::equal(const Mat& m) const {
    return m.numRow() == numRow() && m.numCol() == numCol() && m.rows_ == rows_;
}

std::string Mat::toString() const {
    std::string text;
    for (const auto& row : rows_) {
        for (double v : row) text += NumberText::integerOrExponential(v) + "   ";
        text += "\n";
    }
    return text;
}
