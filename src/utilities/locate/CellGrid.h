#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "views/wizard/maths/Mat.h"

// A rows × cols grid of small values with the skin mask's 1-based indices:
// row y + 1 and column x + 1 stand for the photo pixel (x, y). The placement
// works on these flat rows of bytes rather than on a Mat of doubles, which
// would cost it eight times the memory traffic and a call per element.
class CellGrid {
  public:
    // What at() reads outside the grid: neither skin (0) nor not skin (1),
    // as a Mat reads +infinity there.
    static constexpr uint8_t kOutside = 0xFF;

    CellGrid(int rows, int cols, uint8_t fill) : CellGrid(rows, cols, Unfilled{}) {
        std::fill(cells_.get(), cells_.get() + size(), fill);
    }
    // Cells left unset, for a grid whose every cell is written next.
    struct Unfilled {};
    CellGrid(int rows, int cols, Unfilled)
        : rows_(rows > 0 && cols > 0 ? rows : 0),
          cols_(rows > 0 && cols > 0 ? cols : 0),
          cells_(std::make_unique_for_overwrite<uint8_t[]>(size())) {}
    CellGrid(CellGrid&&) = default;
    CellGrid& operator=(CellGrid&&) = default;

    int numRow() const { return rows_; }
    int numCol() const { return cols_; }
    uint8_t at(int r, int c) const {
        return r >= 1 && r <= rows_ && c >= 1 && c <= cols_ ? row(r)[c - 1] : kOutside;
    }
    // Row r (1-based), its cols elements from column 1.
    uint8_t* row(int r) { return cells_.get() + static_cast<std::size_t>(r - 1) * cols_; }
    const uint8_t* row(int r) const {
        return cells_.get() + static_cast<std::size_t>(r - 1) * cols_;
    }

    // The same values as a Mat of doubles.
    Mat toMat() const {
        Mat m = Mat::allOnes(rows_, cols_);
        for (int r = 1; r <= rows_; ++r)
            for (int c = 1; c <= cols_; ++c)
                if (row(r)[c - 1] != 1) m.setElement(r, c, row(r)[c - 1]);
        return m;
    }
    // A mask Mat as a grid: 0 stays 0 (skin), 1 stays 1, anything else is
    // kOutside, which is neither.
    static CellGrid fromMat(const Mat& m) {
        CellGrid g(m.numRow(), m.numCol(), 1);
        for (int r = 1; r <= g.rows_; ++r)
            for (int c = 1; c <= g.cols_; ++c) {
                const double v = m.getElement(r, c);
                g.row(r)[c - 1] = v == 0 ? 0 : v == 1 ? 1 : kOutside;
            }
        return g;
    }

  private:
    std::size_t size() const { return static_cast<std::size_t>(rows_) * std::size_t(cols_); }

    int rows_, cols_;
    std::unique_ptr<uint8_t[]> cells_;
};
