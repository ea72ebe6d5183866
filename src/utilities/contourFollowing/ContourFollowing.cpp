#include "utilities/contourFollowing/ContourFollowing.h"

#include <cmath>

#include "platform/BitmapData.h"

namespace {

// Direction numbers, clockwise on screen (y grows downwards), from east.
constexpr int kDx[8] = {1, 1, 0, -1, -1, -1, 0, 1};
constexpr int kDy[8] = {0, 1, 1, 1, 0, -1, -1, -1};
// Where to start looking after a move in direction d: a quarter turn back
// from it, so that sharp convex corners are cut diagonally.
constexpr int kNextSearch[8] = {6, 6, 0, 0, 2, 2, 4, 4};

constexpr int kStartSearch = 2;  // south

// The grid being traced, read and written by cell.
class Grid {
  public:
    Grid(std::vector<uint8_t>& cells, int width, int height)
        : cells_(cells), width_(width), height_(height) {}

    int index(int x, int y) const { return y * width_ + x; }
    // Cells beyond the grid count as background, so that a grid whose frame
    // holds hair is still read safely.
    bool isHair(int x, int y) const {
        return x >= 0 && y >= 0 && x < width_ && y < height_ &&
               cells_[std::size_t(index(x, y))] == ContourFollowing::HAIR;
    }
    // Hair with background above, left, right or below.
    bool isContour(int x, int y) const {
        return isHair(x, y) &&
               (!isHair(x, y - 1) || !isHair(x - 1, y) || !isHair(x + 1, y) || !isHair(x, y + 1));
    }
    void clear(int x, int y) { cells_[std::size_t(index(x, y))] = ContourFollowing::BACKGROUND; }

  private:
    std::vector<uint8_t>& cells_;
    int width_;
    int height_;
};

// Which (cell, search direction) states the trace has been in since the grid
// last changed. The trace is deterministic, so meeting a state again means it
// goes round the same loop for ever.
class VisitedStates {
  public:
    explicit VisitedStates(std::size_t cells) : bits_(cells, 0) {}

    bool seen(int cell, int direction) const {
        return bits_[std::size_t(cell)] & (1u << direction);
    }
    void mark(int cell, int direction) {
        if (bits_[std::size_t(cell)] == 0) touched_.push_back(cell);
        bits_[std::size_t(cell)] |= uint8_t(1u << direction);
    }
    // Forgets every state, in time proportional to the states marked.
    void reset() {
        for (int cell : touched_) bits_[std::size_t(cell)] = 0;
        touched_.clear();
    }

  private:
    std::vector<uint8_t> bits_;
    std::vector<int> touched_;
};

}  // namespace

std::vector<uint8_t> ContourFollowing::binaryArray(const QImage& mask) {
    const QImage pixels = mask.convertToFormat(QImage::Format_ARGB32);
    const int w = pixels.width();
    const int h = pixels.height();
    bmdWidth_ = w;
    bmdHeight_ = h;
    const int gw = w + 2;
    std::vector<uint8_t> grid(std::size_t(gw) * std::size_t(h + 2), BACKGROUND);
    for (int y = 0; y < h; ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(pixels.constScanLine(y));
        uint8_t* row = grid.data() + std::size_t(y + 1) * std::size_t(gw) + 1;
        for (int x = 0; x < w; ++x) row[x] = qRed(line[x]) > 0x80 ? HAIR : BACKGROUND;
    }
    return grid;
}

std::optional<ContourFollowing::Outline> ContourFollowing::followContour(
    std::vector<uint8_t>& cells, int gridWidth, int gridHeight) {
    if (gridWidth <= 0 || gridHeight <= 0 ||
        cells.size() < std::size_t(gridWidth) * std::size_t(gridHeight)) {
        return std::nullopt;
    }
    Grid grid(cells, gridWidth, gridHeight);

    // The first hair cell scanning rows from the top, each from the left.
    int startX = -1, startY = -1;
    for (int y = 0; y < gridHeight && startX < 0; ++y) {
        for (int x = 0; x < gridWidth; ++x) {
            if (grid.isHair(x, y)) {
                startX = x;
                startY = y;
                break;
            }
        }
    }
    if (startX < 0) return std::nullopt;

    struct Step {
        int x, y, search;  // the cell and the search direction on leaving it
    };
    std::vector<Step> trace{{startX, startY, kStartSearch}};
    VisitedStates visited(cells.size());
    visited.mark(grid.index(startX, startY), kStartSearch);
    std::size_t statesFrom = 0;  // first trace index whose state `visited` knows

    auto toOutline = [&](std::size_t from, std::size_t to) {
        Outline outline;
        outline.reserve(to - from);
        for (std::size_t i = from; i < to; ++i) outline.emplace_back(trace[i].x, trace[i].y);
        return outline;
    };

    int x = startX, y = startY, search = kStartSearch;
    for (;;) {
        int move = -1;
        for (int turn = 0; turn < 8; ++turn) {
            const int d = (search + turn) % 8;
            if (grid.isContour(x + kDx[d], y + kDy[d])) {
                move = d;
                break;
            }
        }
        // Nothing to follow: a lone cell, or all that is left of a line.
        if (move < 0) return toOutline(0, trace.size());

        x += kDx[move];
        y += kDy[move];
        search = kNextSearch[move];
        trace.push_back({x, y, search});

        // A spike: the trace went from A to B and straight back to A. B is
        // erased and the trace stands on A again.
        const std::size_t n = trace.size();
        if (n > 3 && trace[n - 1].x == trace[n - 3].x && trace[n - 1].y == trace[n - 3].y) {
            grid.clear(trace[n - 2].x, trace[n - 2].y);
            trace.erase(trace.end() - 2, trace.end());
            trace.back().search = search;
            visited.reset();
            statesFrom = trace.size() - 1;
        }

        if (trace.size() > 1 && x == startX && y == startY) return toOutline(0, trace.size() - 1);

        // Round the same loop again without passing the start: close the
        // outline at the state where the loop began. A loop entered straight
        // from the start (the start cut across as a sharp corner) keeps the
        // start as its first point.
        const int cell = grid.index(x, y);
        if (visited.seen(cell, search)) {
            std::size_t loopStart = statesFrom;
            while (trace[loopStart].x != x || trace[loopStart].y != y ||
                   trace[loopStart].search != search) {
                ++loopStart;
            }
            return toOutline(loopStart <= 1 ? 0 : loopStart, trace.size() - 1);
        }
        visited.mark(cell, search);
    }
}

std::optional<ContourFollowing::Outline> ContourFollowing::followBmdContour(const QImage& mask) {
    std::vector<uint8_t> grid = binaryArray(mask);
    return followContour(grid, mask.width() + 2, mask.height() + 2);
}

std::optional<ContourFollowing::Outline> ContourFollowing::followBmdContour(
    const platform::BitmapData& mask) {
    return followBmdContour(mask.image());
}

ContourFollowing::Outline ContourFollowing::simplify(const Outline& outline, unsigned step) {
    if (step == 0) return outline;
    Outline taken;
    const std::size_t m = outline.size() / step;
    taken.reserve(m);
    for (std::size_t i = 0; i < m; ++i) taken.push_back(outline[i * step]);

    const double minimum = double(step) * double(step);
    Outline kept;
    kept.reserve(taken.size());
    for (const QPointF& p : taken) {
        if (kept.empty() || distance(kept.back(), p) >= minimum) kept.push_back(p);
    }
    return kept;
}

double ContourFollowing::distance(QPointF a, QPointF b) {
    const double dx = a.x() - b.x();
    const double dy = a.y() - b.y();
    return dx * dx + dy * dy;
}
