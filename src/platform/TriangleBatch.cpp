#include "platform/TriangleBatch.h"

#include <QThreadPool>
#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

#include "platform/TriangleBatchRows.h"

namespace platform::raster {

namespace {

constexpr int kBandRows = 32;
// Below this many triangles helpers cost more to wake than they save.
constexpr size_t kTrianglesWorthThreads = 64;
constexpr qsizetype kPixelsPerHelper = 1 << 15;

}  // namespace

// One call's work, shared with the helper tasks. A helper that starts late
// (the pool busy elsewhere) finds no band left and touches nothing else, so
// the caller only waits for the bands, never for the helpers.
struct BandedFill {
    PixelRows target;
    QRect clip;
    TexelRows texture;
    int opacity;
    std::vector<TexturedTriangle> triangles;
    bool byRows = false;  // drawn by a RowCollector per thread, else triangle by triangle
    int top = 0, bands = 0;
    // Band b draws triangles order[start[b] .. start[b + 1]), in drawing order.
    std::vector<int> start, order;
    std::atomic<int> nextBand{0};
    std::atomic<int> helpersToStart{0};
    std::atomic<int> bandsLeft{0};
    std::mutex doneMutex;
    std::condition_variable done;
    // Helpers wake while the caller still sets the triangles up, and wait
    // for them: first spinning (the setup is short), then asleep.
    enum State { SettingUp, Ready, Abandoned };
    std::atomic<int> state{SettingUp};
    std::mutex readyMutex;
    std::condition_variable ready;

    void publish(State s) {
        {
            std::lock_guard lock(readyMutex);
            state.store(s, std::memory_order_release);
        }
        ready.notify_all();
    }

    // Whether there is work once the triangles are set up. Waits yielding
    // (a helper woken on the caller's own core must not keep it from the
    // setup), then asleep.
    bool awaitTriangles() {
        constexpr int kYields = 200;
        for (int i = 0; i < kYields && state.load(std::memory_order_acquire) == SettingUp; ++i)
            std::this_thread::yield();
        if (state.load(std::memory_order_acquire) == SettingUp) {
            std::unique_lock lock(readyMutex);
            ready.wait(lock, [&] { return state.load(std::memory_order_acquire) != SettingUp; });
        }
        return state.load(std::memory_order_acquire) == Ready && nextBand.load() < bands;
    }

    void bin() {
        top = clip.bottom() + 1;
        int bottom = clip.top() - 1;
        for (const TexturedTriangle& t : triangles) {
            top = std::min(top, t.firstRow());
            bottom = std::max(bottom, t.endRow() - 1);
        }
        top = std::max(top, clip.top());
        bottom = std::min(bottom, clip.bottom());
        bands = top <= bottom ? (bottom - top) / kBandRows + 1 : 0;
        start.assign(static_cast<size_t>(bands) + 1, 0);
        // A counting sort: count each band's triangles, then place them.
        auto forEachBand = [&](const TexturedTriangle& t, auto&& f) {
            const int first = std::max(t.firstRow(), top), last = std::min(t.endRow() - 1, bottom);
            if (first > last) return;
            for (int b = (first - top) / kBandRows; b <= (last - top) / kBandRows; ++b) f(b);
        };
        for (const TexturedTriangle& t : triangles) forEachBand(t, [&](int b) { ++start[b + 1]; });
        for (int b = 0; b < bands; ++b) start[b + 1] += start[b];
        order.resize(static_cast<size_t>(start[bands]));
        std::vector<int> fill(start.begin(), start.begin() + bands);
        for (int i = 0; i < static_cast<int>(triangles.size()); ++i)
            forEachBand(triangles[i], [&](int b) { order[fill[b]++] = i; });
        bandsLeft.store(bands);
    }

    void drawBands() {
        std::optional<RowCollector> rows;
        if (byRows)
            rows.emplace(target, clip.left(), clip.right() + 1, texture, opacity, kBandRows);
        for (int b = nextBand.fetch_add(1); b < bands; b = nextBand.fetch_add(1)) {
            const QRect band =
                clip & QRect(clip.left(), top + b * kBandRows, clip.width(), kBandRows);
            if (rows) {
                rows->drawRows(band.top(), band.bottom() + 1, triangles.data(),
                               order.data() + start[b], start[b + 1] - start[b]);
            } else {
                for (int k = start[b]; k < start[b + 1]; ++k)
                    triangles[order[k]].fill(target, band, texture, opacity);
            }
            if (bandsLeft.fetch_sub(1) == 1) {
                std::lock_guard lock(doneMutex);
                done.notify_all();
            }
        }
    }

    void waitForBands() {
        std::unique_lock lock(doneMutex);
        done.wait(lock, [&] { return bandsLeft.load() == 0; });
    }
};

namespace {

// Wakes up to two helpers, each of which wakes two more on waking: the
// caller pays for waking two only (waking a pool thread costs some 10 µs
// here), and the rest wake while it works.
void startHelpers(const std::shared_ptr<BandedFill>& job) {
    for (int k = 0; k < 2 && job->helpersToStart.fetch_sub(1) > 0; ++k) {
        QThreadPool::globalInstance()->start([job] {
            if (job->state.load(std::memory_order_acquire) != BandedFill::SettingUp &&
                job->nextBand.load() >= job->bands)
                return;  // woken too late: nothing left
            startHelpers(job);
            if (job->awaitTriangles()) job->drawBands();
        });
    }
}

}  // namespace

TriangleBatch::TriangleBatch(int threads, qsizetype pixels, size_t triangles)
    : job_(std::make_shared<BandedFill>()) {
    // A helper pays for its waking with some 30 µs of drawing: one per so
    // many pixels at most.
    const int helpers =
        triangles < kTrianglesWorthThreads
            ? 0
            : static_cast<int>(std::clamp<qsizetype>(
                  std::min<qsizetype>(threads, pixels / kPixelsPerHelper) - 1, 0, 64));
    job_->helpersToStart.store(helpers);
    startHelpers(job_);
}

TriangleBatch::~TriangleBatch() {
    if (job_->state.load() == BandedFill::SettingUp) job_->publish(BandedFill::Abandoned);
}

void TriangleBatch::fill(const PixelRows& target, const QRect& clip,
                         std::vector<TexturedTriangle> triangles, const TexelRows& texture,
                         int opacity) {
    BandedFill& job = *job_;
    if (job.state.load() != BandedFill::SettingUp) return;  // filled already
    const QRect area = clip & QRect(0, 0, target.width, target.height);
    if (area.isEmpty() || triangles.empty() || opacity <= 0) {
        job.publish(BandedFill::Abandoned);
        return;
    }
    job.target = target;
    job.clip = area;
    job.texture = texture;
    job.opacity = opacity;
    job.triangles = std::move(triangles);
    job.byRows = RowCollector::suits(texture) &&
                 std::all_of(job.triangles.begin(), job.triangles.end(),
                             [](const TexturedTriangle& t) { return t.smooth(); });
    job.bin();
    job.publish(BandedFill::Ready);
    job.drawBands();
    job.waitForBands();  // for those the helpers took
}

void fillTexturedTriangles(const PixelRows& target, const QRect& clip,
                           std::vector<TexturedTriangle> triangles, const TexelRows& texture,
                           int opacity, int threads) {
    const QRect area = clip & QRect(0, 0, target.width, target.height);
    TriangleBatch batch(threads, static_cast<qsizetype>(area.width()) * area.height(),
                        triangles.size());
    batch.fill(target, clip, std::move(triangles), texture, opacity);
}

}  // namespace platform::raster
