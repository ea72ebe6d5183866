#include "platform/TriangleBatch.h"

#include <algorithm>
#include <climits>
#include <memory>
#include <optional>
#include <type_traits>

#include "platform/PixelThreads.h"
#include "platform/TriangleBatchRows.h"

namespace platform::raster {

namespace {

// A band collects up to this many rows at once (RowCollector's limit), and
// is at least so high that the triangles crossing from one band into the
// next, set up once per band, stay a small part of the work.
constexpr int kMaxBandRows = 32;
constexpr int kMinBandRows = 8;
// About so many bands per thread even out the bands' different costs.
constexpr int kBandsPerThread = 2;
// Below this many triangles other threads cost more to start than they save.
constexpr size_t kTrianglesWorthThreads = 64;
// Each thread draws at least about this many target pixels.
constexpr qsizetype kPixelsPerThread = 1 << 13;
// Triangles set up per task: a few microseconds of work. A task's run of a
// mesh's triangles also lies in a few rows, which the bands look at before
// its triangles one by one.
constexpr size_t kTrianglesPerRun = 32;

// The rows [first, end) a triangle may cover; none for one left out.
struct RowRange {
    int first = 0, end = 0;
};

// One run of consecutive triangles once set up: the rows they cover, and
// whether all are smooth.
struct Run {
    int top = INT_MAX, end = INT_MIN;
    bool smooth = true;
};

// The set-up triangles, each built in place by the task that sets it up,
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

}  // namespace

void fillTexturedTriangles(const PixelRows& target, const QRect& clip, size_t count,
                           const PlaceTriangle& place, const TexelRows& texture, int opacity,
                           int threads) {
    const QRect area = clip & QRect(0, 0, target.width, target.height);
    if (area.isEmpty() || count == 0 || opacity <= 0) return;
    if (count < kTrianglesWorthThreads) threads = 1;

    TriangleStore store(count);
    TexturedTriangle* const triangles = store.data();
    std::vector<RowRange> rows(count);
    const int runCount = static_cast<int>((count + kTrianglesPerRun - 1) / kTrianglesPerRun);
    std::vector<Run> runs(static_cast<size_t>(runCount));
    forEachTask(runCount, threads, [&](int r) {
        Run run;
        const size_t end = std::min(count, (static_cast<size_t>(r) + 1) * kTrianglesPerRun);
        for (size_t i = static_cast<size_t>(r) * kTrianglesPerRun; i < end; ++i) {
            std::optional<TexturedTriangle> t = place(i);
            if (!t || t->isEmpty()) {
                new (triangles + i) TexturedTriangle();
                continue;
            }
            new (triangles + i) TexturedTriangle(*t);
            rows[i] = {t->firstRow(), t->endRow()};
            run.top = std::min(run.top, t->firstRow());
            run.end = std::max(run.end, t->endRow());
            run.smooth = run.smooth && t->smooth();
        }
        runs[static_cast<size_t>(r)] = run;
    });

    int top = INT_MAX, end = INT_MIN;
    bool smooth = true;
    for (const Run& run : runs) {
        top = std::min(top, run.top);
        end = std::max(end, run.end);
        smooth = smooth && run.smooth;
    }
    top = std::max(top, area.top());
    end = std::min(end, area.bottom() + 1);
    if (top >= end) return;

    const int height = end - top;
    const qsizetype pixels = static_cast<qsizetype>(area.width()) * height;
    const int drawThreads =
        static_cast<int>(std::clamp<qsizetype>(pixels / kPixelsPerThread, 1, threads));
    const int bandRows = drawThreads <= 1 ? kMaxBandRows
                                          : std::clamp(height / (drawThreads * kBandsPerThread),
                                                       kMinBandRows, kMaxBandRows);
    const int bands = (height + bandRows - 1) / bandRows;
    const bool byRows = smooth && RowCollector::suits(texture);
    forEachTask(bands, drawThreads, [&](int b) {
        const int bandTop = top + b * bandRows, bandEnd = std::min(end, bandTop + bandRows);
        // The band's triangles in drawing order.
        std::vector<int> order;
        for (int r = 0; r < runCount; ++r) {
            const Run& run = runs[static_cast<size_t>(r)];
            if (run.top >= bandEnd || run.end <= bandTop) continue;
            const int last =
                static_cast<int>(std::min(count, (static_cast<size_t>(r) + 1) * kTrianglesPerRun));
            for (int i = r * static_cast<int>(kTrianglesPerRun); i < last; ++i)
                if (rows[static_cast<size_t>(i)].first < bandEnd &&
                    rows[static_cast<size_t>(i)].end > bandTop)
                    order.push_back(i);
        }
        if (order.empty()) return;
        if (byRows) {
            RowCollector collector(target, area.left(), area.right() + 1, texture, opacity,
                                   bandRows);
            collector.drawRows(bandTop, bandEnd, triangles, order.data(),
                               static_cast<int>(order.size()));
        } else {
            const QRect band(area.left(), bandTop, area.width(), bandEnd - bandTop);
            for (const int i : order) triangles[i].fill(target, band, texture, opacity);
        }
    });
}

void fillTexturedTriangles(const PixelRows& target, const QRect& clip,
                           std::vector<TexturedTriangle> triangles, const TexelRows& texture,
                           int opacity, int threads) {
    fillTexturedTriangles(
        target, clip, triangles.size(),
        [&](size_t i) -> std::optional<TexturedTriangle> { return triangles[i]; }, texture, opacity,
        threads);
}

}  // namespace platform::raster
