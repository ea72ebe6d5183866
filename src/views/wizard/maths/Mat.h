#pragma once

#include <concepts>
#include <initializer_list>
#include <limits>
#include <span>
#include <string>
#include <utility>
#include <vector>

// A matrix of doubles held as a list of rows. Every public index is 1-based:
// rows 1 to numRow(), columns 1 to numCol(). Operations that cannot be done
// throw MathError with the library's fixed messages. The rows are always of
// one length (the width), whichever operation built or changed them.
class Mat {
  public:
    // One argument of the general constructor: a number or a list of
    // arguments, so that rows can be written as nested braces.
    class Argument {
      public:
        Argument(double number) : isNumber_(true), number_(number) {}
        template <std::integral T>
        Argument(T number) : Argument(static_cast<double>(number)) {}
        Argument(std::initializer_list<Argument> list) : list_(list) {}
        Argument(const std::vector<double>& list) : list_(list.begin(), list.end()) {}
        Argument(const std::vector<std::vector<double>>& rows) : list_(rows.begin(), rows.end()) {}

        bool isNumber() const { return isNumber_; }
        double number() const { return number_; }
        const std::vector<Argument>& list() const { return list_; }

      private:
        bool isNumber_ = false;
        double number_ = 0;
        std::vector<Argument> list_;
    };

    // The general constructor, by the kinds of its arguments (a number counts
    // as an integer when it is a whole number in the signed 32-bit range):
    //   Mat{}              no rows
    //   Mat{n}             n × n zeros
    //   Mat{r, c}          r × c zeros
    //   Mat{a, b, c, ...}  three or more integers: a column, one row per value
    //   Mat{{1, 2}, {3}}   lists of numbers: one row per list, padded with zeros
    //   Mat{{{1, 2}, {3}}} a first list whose elements are all lists: its lists
    //                      are the rows (later arguments are ignored)
    // A negative size throws "size cannot be a negetive integer"; anything
    // else (a fraction, numbers mixed with lists, a list inside a row) throws
    // "non-standard initialization.". The forms built from lists record the
    // length of the longest row as max().
    Mat() = default;
    Mat(std::initializer_list<Argument> arguments) { construct(arguments); }
    template <typename... Args>
    requires(sizeof...(Args) > 0 &&
             (std::convertible_to<Args, Argument> && ...)) explicit Mat(Args&&... arguments) {
        const Argument list[] = {Argument(std::forward<Args>(arguments))...};
        construct(list);
    }

    // A square matrix with the values on its diagonal, zeros elsewhere.
    static Mat diag(std::span<const double> values);
    static Mat diag(std::initializer_list<double> values) {
        return diag(std::span<const double>(values.begin(), values.size()));
    }
    static Mat identity(int n);
    static Mat allOnes(int rows, int cols);
    // Rows (cos θ, sin θ) and (−sin θ, cos θ).
    static Mat rot(double theta);

    int numRow() const { return static_cast<int>(rows_.size()); }
    int numCol() const { return rows_.empty() ? 0 : static_cast<int>(rows_.front().size()); }
    // The length of the longest row given to a list form of the constructor
    // (0 for the other forms), widened by addRow().
    unsigned max() const { return max_; }

    // +infinity outside the matrix, without raising anything.
    double getElement(int r, int c) const {
        return contains(r, c) ? at(r, c) : std::numeric_limits<double>::infinity();
    }
    // "beyond index." outside the matrix.
    void setElement(int r, int c, double v) {
        if (!contains(r, c)) throwBeyondIndex();
        at(r, c) = v;
    }

    // The stored row r itself; "beyond index." outside 1 … numRow().
    const std::vector<double>& getRow(int r) const;
    // Stores the values as row r; a shorter row is padded with zeros, a longer
    // one widens every row, as addRow() does. "beyond index." outside.
    bool setRow(int r, std::vector<double> values);
    // A new list of column c, top to bottom; "beyond index." outside.
    std::vector<double> getCol(int c) const;
    // Element (i, c) becomes values[i - 1] for every row i that has a value;
    // rows beyond the end of the list keep theirs. "beyond index." outside.
    bool setCol(int c, const std::vector<double>& values);
    // Appends a row, padding it, or widening the other rows, to keep the
    // matrix rectangular.
    void addRow(std::vector<double> values);
    // Removes the last row, if any.
    void removeRow();

    // Rows r1…r2 and columns c1…c2 as a new matrix; "beyond index." unless
    // 1 ≤ r1 ≤ r2 ≤ numRow() and 1 ≤ c1 ≤ c2 ≤ numCol().
    Mat sub(int r1, int c1, int r2, int c2) const;
    // The matrix without row r and column c.
    Mat rest(int r, int c) const;

    // The greatest / smallest element; -infinity / +infinity when there is
    // no element, so that any element would replace them.
    double getMax() const;
    double getMin() const;

    Mat clone() const { return *this; }
    // e to the power of every element.
    Mat exp() const;
    Mat transpose() const;

    // Cofactor expansion along the first column up to 6 × 6, elimination
    // beyond (0 when elimination meets a zero pivot). "You can only det an
    // square matrix." when not square.
    double det() const;
    // Elimination to diagonal form without row exchanges, down then up.
    // "The matrix cannot be diagonal" on a zero pivot, also when a pivot lies
    // beyond the last column.
    Mat diagonal() const;
    // diagonal() with every row divided by its diagonal element; fails as
    // diagonal() does, and also when a diagonal element it divides by is 0.
    Mat standadize() const;
    // "You can only inverse a square matrix." when not square; a singular
    // matrix fails as standadize() does.
    Mat inverse() const;
    // This matrix and m side by side; "The numRows should be the same."
    Mat contact(const Mat& m) const;
    // The matrix of cofactors: (−1)^(r+c) · det(rest(r, c)).
    Mat associated() const;

    // "The two matrices should have the same size." when the sizes differ.
    Mat add(const Mat& m) const;
    Mat minus(const Mat& m) const;
    // The product this × x; "The two matrices can not do multicipetion." when
    // x.numRow() differs from numCol().
    Mat time(const Mat& x) const;
    // Every element times x.
    Mat time(double x) const;
    // Same size and every element exactly equal.
    bool equal(const Mat& m) const;

    // Row by row, every element followed by three spaces and every row by a
    // newline; integers as such, other values as 1.500e+0.
    std::string toString() const;
    void clear() { rows_.clear(); }
    // Releases the rows; the matrix is not used afterwards.
    void dispose() { std::vector<std::vector<double>>().swap(rows_); }
    // The list of rows.
    const std::vector<std::vector<double>>& _data() const { return rows_; }

  private:
    void construct(std::span<const Argument> arguments);
    void constructFromNumbers(std::span<const Argument> arguments);
    void constructFromLists(std::span<const Argument> rowLists);
    bool contains(int r, int c) const { return r >= 1 && r <= numRow() && c >= 1 && c <= numCol(); }
    [[noreturn]] static void throwBeyondIndex();
    // Element access without checks, 1-based.
    double& at(int r, int c) { return rows_[std::size_t(r - 1)][std::size_t(c - 1)]; }
    double at(int r, int c) const { return rows_[std::size_t(r - 1)][std::size_t(c - 1)]; }
    // Brings values to the width of the matrix, widening the matrix first
    // when the values are longer.
    void fitToWidth(std::vector<double>& values);

    std::vector<std::vector<double>> rows_;
    unsigned max_ = 0;
};
