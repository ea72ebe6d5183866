#include "platform/TriangleBatch.h"

#include <algorithm>
#include <atomic>
#include <climits>
#include <cstdint>
#include <memory>
#include <optional>
#include <thread>
#include <type_traits>

#include "platform/PixelThreads.h"
#include "platform/TriangleBatchRows.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

namespace platform::raster {

namespace {

// A band collects up to this many rows at once (RowCollector's limit), and
// is at least so high that the triangles crossing from one band into the
// next, looked at once per band, stay a small part of the work.
constexpr int kMaxBandRows = 32;
constexpr int kMinBandRows = 8;
// About so many bands per thread even out the bands' different costs.
constexpr int kBandsPerThread = 3;
// Below this many triangles other threads cost more to start than they save.
constexpr size_t kTrianglesWorthThreads = 64;
// Each thread draws at least about this many target pixels.
constexpr qsizetype kPixelsPerThread = 1 << 13;
// Triangles set up per task: a few microseconds of work. A task's run of a
// mesh's triangles also lies in a few rows, which the bands look at before
// its triangles one by one.
constexpr size_t kTrianglesPerRun = 32;

// The rows [top, end) a run of consecutive triangles covers, and whether all
// are smooth.
struct Run {
    int top = INT_MAX, end = INT_MIN;
    bool smooth = true;
    void take(int first, int last) {
        top = std::min(top, first);
        end = std::max(end, last);
    }
};

// The set-up triangles, each built in place by the thread that sets it up,
// rather than all first built empty on the calling thread.
class TriangleStore {
  public:
    static_assert(std::is_trivially_destructible_v<TexturedTriangle>);
    explicit TriangleStore(size_t count) : count_(count), data_(Allocator().allocate(count)) {}
    ~TriangleStore() { Allocator().deallocate(data_, count_); }
    TriangleStore(const TriangleStore&) = delete;
    TriangleStore& operator=(const TriangleStore&) = delete;
    TexturedTriangle* data() const { return data_; }

  private:
    using Allocator = std::allocator<TexturedTriangle>;
    size_t count_;
    TexturedTriangle* data_;
};

// Between looks at work that other threads are finishing: the CPU's pause
// at first, then the core given away, should the wait be long (a thread
// descheduled in the middle of its run).
void waitAWhile(int spins) {
    constexpr int kSpinsBeforeYielding = 4096;
#if defined(__x86_64__) || defined(__i386__)
    if (spins < kSpinsBeforeYielding) {
        _mm_pause();
        return;
    }
#else
    if (spins < kSpinsBeforeYielding) return;
#endif
    std::this_thread::yield();
}

// Hands out the numbers [0, count), each once, among `runners` runners:
// runner k first takes those of its own share, the k-th of as many equal
// blocks, then helps with the others' shares in turn. Each runner running on
// the same thread from one call to the next, each thread mostly works on the
// rows it worked on the time before, still in its core's caches: on many
// cores, fetching them from other cores' caches cost more than the work.
class SharedWork {
  public:
    explicit SharedWork(int runners)
        : runners_(std::max(runners, 1)),
          taken_(std::make_unique<Cursor[]>(static_cast<size_t>(runners_))) {}

    // Where a runner is in the shares: its own first.
    struct Place {
        int runner;
        int sharesDone = 0;
    };

    // The next number for `place` into k; false once none is left.
    bool take(int count, Place& place, int& k) {
        while (place.sharesDone < runners_) {
            const int share = (place.runner + place.sharesDone) % runners_;
            std::atomic<int>& next = taken_[static_cast<size_t>(share)].next;
            const int size = shareBegin(count, share + 1) - shareBegin(count, share);
            // A look before taking: a share seen through is passed by without
            // writing to its cursor, which other runners are reading too.
            if (next.load(std::memory_order_relaxed) < size) {
                const int i = next.fetch_add(1, std::memory_order_relaxed);
                if (i < size) {
                    k = shareBegin(count, share) + i;
                    return true;
                }
            }
            ++place.sharesDone;
        }
        return false;
    }

  private:
    int shareBegin(int count, int share) const {
        return static_cast<int>(static_cast<int64_t>(count) * share / runners_);
    }
    // Apart, so that runners taking from their own shares do not contend.
    struct alignas(64) Cursor {
        std::atomic<int> next{0};
    };
    const int runners_;
    std::unique_ptr<Cursor[]> taken_;
};

// One call's triangles, set up in runs and drawn in bands of rows.
//
// On several threads every runner takes part in three steps, each step's
// work shared out as SharedWork:
// 1. The rows each run may cover, found before it is set up: cheap, and the
//    one step all wait for the end of, as every band needs every run's rows.
// 2. Setting the runs up.
// 3. Drawing the bands, each once the runs crossing it are set up. A runner
//    leaves step 2 only when every run is taken, so those runs are being set
//    up by running threads: the wait is short, and bands are drawn while
//    other runs are still being set up.
// One round of threads does it all: starting them costs as much as a small
// mesh's drawing.
class Batch {
  public:
    Batch(const PixelRows& target, const QRect& area, size_t count, const RowsOfTriangles& rowsOf,
          const PlaceTriangle& place, const TexelRows& texture, int opacity)
        : target_(target),
          area_(area),
          count_(count),
          rowsOf_(rowsOf),
          place_(place),
          texture_(texture),
          opacity_(opacity),
          collectorSuits_(RowCollector::suits(texture)),
          store_(count),
          triangles_(store_.data()),
          rows_(count),
          runCount_(static_cast<int>((count + kTrianglesPerRun - 1) / kTrianglesPerRun)),
          runs_(static_cast<size_t>(runCount_)),
          setUp_(std::make_unique<std::atomic<bool>[]>(static_cast<size_t>(runCount_))) {}

    void drawOnOneThread() {
        // The runs' exact rows come with setting them up. Through a clip,
        // runs wholly outside it are not set up at all; drawing the whole
        // target, looking first costs more than the few it would leave out.
        const bool clipped = area_ != QRect(0, 0, target_.width, target_.height);
        for (int r = 0; r < runCount_; ++r)
            runs_[static_cast<size_t>(r)] = !clipped || drawn(boundRun(r)) ? setUpRun(r) : Run();
        const Bands bands = layBands(1);
        for (int b = 0; b < bands.count; ++b) drawBand(bands, b);
    }

    void drawOnThreads(int threads) {
        SharedWork bounds(threads), setUps(threads), draws(threads);
        std::atomic<int> boundsTaken{0};
        forEachRunner(threads, [&](int runner) {
            int r;
            for (SharedWork::Place at{runner}; bounds.take(runCount_, at, r);) {
                runs_[static_cast<size_t>(r)] = boundRun(r);
                boundsTaken.fetch_add(1, std::memory_order_release);
            }
            for (int spins = 0; boundsTaken.load(std::memory_order_acquire) < runCount_; ++spins)
                waitAWhile(spins);

            for (SharedWork::Place at{runner}; setUps.take(runCount_, at, r);) {
                // A run wholly outside the area crosses no band.
                if (drawn(runs_[static_cast<size_t>(r)])) setUpRun(r);
                setUp_[static_cast<size_t>(r)].store(true, std::memory_order_release);
            }

            // Every runner lays the bands out alike from the runs' rows; only
            // the first few draw where the rows are few.
            const Bands bands = layBands(threads);
            if (runner >= bands.threads) return;
            int b;
            for (SharedWork::Place at{runner}; draws.take(bands.count, at, b);) {
                waitForRunsCrossing(bands, b);
                drawBand(bands, b);
            }
        });
    }

  private:
    struct RowRange {
        int first = 0, end = 0;
    };
    struct Bands {
        int top = 0, end = 0;  // target rows drawn
        int rows = kMaxBandRows;
        int count = 0;
        int threads = 1;  // threads drawing them
        int bandTop(int b) const { return top + b * rows; }
        int bandEnd(int b) const { return std::min(end, bandTop(b) + rows); }
    };

    size_t runBegin(int r) const { return static_cast<size_t>(r) * kTrianglesPerRun; }
    size_t runEnd(int r) const { return std::min(count_, runBegin(r) + kTrianglesPerRun); }

    // The rows run r may cover, before it is set up.
    Run boundRun(int r) const {
        Run run;
        const TexturedTriangle::Rows rows = rowsOf_(runBegin(r), runEnd(r));
        if (rows.first < rows.end) run.take(rows.first, rows.end);
        return run;
    }

    // Sets run r's triangles up; their exact rows.
    Run setUpRun(int r) {
        Run run;
        for (size_t i = runBegin(r); i < runEnd(r); ++i) {
            std::optional<TexturedTriangle> t = place_(i);
            if (!t || t->isEmpty()) {
                new (triangles_ + i) TexturedTriangle();
                rows_[i] = {};
                continue;
            }
            new (triangles_ + i) TexturedTriangle(*t);
            rows_[i] = {t->firstRow(), t->endRow()};
            run.take(t->firstRow(), t->endRow());
            run.smooth = run.smooth && t->smooth();
        }
        return run;
    }

    Bands layBands(int threads) const {
        Bands bands;
        bands.top = INT_MAX;
        bands.end = INT_MIN;
        for (const Run& run : runs_) {
            bands.top = std::min(bands.top, run.top);
            bands.end = std::max(bands.end, run.end);
        }
        bands.top = std::max(bands.top, area_.top());
        bands.end = std::min(bands.end, area_.bottom() + 1);
        if (bands.top >= bands.end) return bands;
        const int height = bands.end - bands.top;
        const qsizetype pixels = static_cast<qsizetype>(area_.width()) * height;
        bands.threads =
            static_cast<int>(std::clamp<qsizetype>(pixels / kPixelsPerThread, 1, threads));
        bands.rows = bands.threads <= 1 ? kMaxBandRows
                                        : std::clamp(height / (bands.threads * kBandsPerThread),
                                                     kMinBandRows, kMaxBandRows);
        bands.count = (height + bands.rows - 1) / bands.rows;
        return bands;
    }

    bool crosses(const Run& run, int top, int end) const { return run.top < end && run.end > top; }
    bool drawn(const Run& run) const { return crosses(run, area_.top(), area_.bottom() + 1); }

    void waitForRunsCrossing(const Bands& bands, int b) const {
        const int top = bands.bandTop(b), end = bands.bandEnd(b);
        for (int r = 0; r < runCount_; ++r) {
            if (!crosses(runs_[static_cast<size_t>(r)], top, end)) continue;
            for (int spins = 0; !setUp_[static_cast<size_t>(r)].load(std::memory_order_acquire);
                 ++spins)
                waitAWhile(spins);
        }
    }

    // Every triangle touching band b, in order, restricted to its rows.
    void drawBand(const Bands& bands, int b) const {
        const int top = bands.bandTop(b), end = bands.bandEnd(b);
        std::vector<int> order;
        bool smooth = true;
        for (int r = 0; r < runCount_; ++r) {
            if (!crosses(runs_[static_cast<size_t>(r)], top, end)) continue;
            for (size_t i = runBegin(r); i < runEnd(r); ++i) {
                if (rows_[i].first >= end || rows_[i].end <= top) continue;
                order.push_back(static_cast<int>(i));
                smooth = smooth && triangles_[i].smooth();
            }
        }
        if (order.empty()) return;
        if (smooth && collectorSuits_) {
            drawCollected(bands, top, end, order);
        } else {
            const QRect band(area_.left(), top, area_.width(), end - top);
            for (const int i : order) triangles_[i].fill(target_, band, texture_, opacity_);
        }
    }

    // The columns [first, end) of the area that triangle i may cover.
    RowRange columnsOf(int i) const {
        const TexturedTriangle::Geometry& g = triangles_[i].geometry();
        const double low = std::min({g.x0, g.x1, g.x2}), high = std::max({g.x0, g.x1, g.x2});
        RowRange columns{area_.left(), area_.right() + 1};
        // A pixel is covered when its centre is: one column more each side
        // takes in any rounding. Bounds that are not numbers keep the area's.
        if (low >= columns.first) columns.first = static_cast<int>(std::min(low, 1e9)) - 1;
        if (high < columns.end) columns.end = static_cast<int>(std::max(high, -1e9)) + 2;
        columns.first = std::max(columns.first, area_.left());
        columns.end = std::min(columns.end, area_.right() + 1);
        return columns;
    }

    // Band rows [top, end) of the triangles `order` through collectors,
    // across the columns they cover, RowCollector::kMaxColumns at a time.
    void drawCollected(const Bands& bands, int top, int end, const std::vector<int>& order) const {
        std::vector<RowRange> columns(order.size());
        int left = INT_MAX, right = INT_MIN;
        for (size_t k = 0; k < order.size(); ++k) {
            columns[k] = columnsOf(order[k]);
            left = std::min(left, columns[k].first);
            right = std::max(right, columns[k].end);
        }
        std::vector<int> inWindow;
        for (int from = left; from < right; from += RowCollector::kMaxColumns) {
            const int to = std::min(right, from + RowCollector::kMaxColumns);
            const std::vector<int>* drawn = &order;
            if (from != left || to != right) {
                inWindow.clear();
                for (size_t k = 0; k < order.size(); ++k)
                    if (columns[k].first < to && columns[k].end > from)
                        inWindow.push_back(order[k]);
                drawn = &inWindow;
            }
            if (drawn->empty()) continue;
            RowCollector collector(target_, from, to, texture_, opacity_, bands.rows);
            collector.drawRows(top, end, triangles_, drawn->data(),
                               static_cast<int>(drawn->size()));
        }
    }

    const PixelRows& target_;
    const QRect area_;
    const size_t count_;
    const RowsOfTriangles& rowsOf_;
    const PlaceTriangle& place_;
    const TexelRows& texture_;
    const int opacity_;
    const bool collectorSuits_;
    TriangleStore store_;
    TexturedTriangle* const triangles_;
    std::vector<RowRange> rows_;  // each triangle's rows once set up
    const int runCount_;
    // The rows each run may cover on several threads, those it covers on one.
    std::vector<Run> runs_;
    std::unique_ptr<std::atomic<bool>[]> setUp_;  // whether each run is set up
};

}  // namespace

void fillTexturedTriangles(const PixelRows& target, const QRect& clip, size_t count,
                           const RowsOfTriangles& rowsOf, const PlaceTriangle& place,
                           const TexelRows& texture, int opacity, int threads) {
    const QRect area = clip & QRect(0, 0, target.width, target.height);
    if (area.isEmpty() || count == 0 || opacity <= 0) return;
    Batch batch(target, area, count, rowsOf, place, texture, opacity);
    if (count < kTrianglesWorthThreads || threads <= 1)
        batch.drawOnOneThread();
    else
        batch.drawOnThreads(threads);
}

void fillTexturedTriangles(const PixelRows& target, const QRect& clip,
                           std::vector<TexturedTriangle> triangles, const TexelRows& texture,
                           int opacity, int threads) {
    // Set up already: their rows are known.
    fillTexturedTriangles(
        target, clip, triangles.size(),
        [&](size_t begin, size_t end) {
            TexturedTriangle::Rows rows{INT_MAX, INT_MIN};
            for (size_t i = begin; i < end; ++i) {
                if (triangles[i].isEmpty()) continue;
                rows.first = std::min(rows.first, triangles[i].firstRow());
                rows.end = std::max(rows.end, triangles[i].endRow());
            }
            return rows;
        },
        [&](size_t i) -> std::optional<TexturedTriangle> { return triangles[i]; }, texture, opacity,
        threads);
}

}  // namespace platform::raster
