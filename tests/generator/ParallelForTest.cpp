// The generator's parallel loop over the global thread pool: every job runs
// once, the loop returns only when all have finished, and loops nested in
// the pool's own jobs finish even when the outer jobs hold every pool thread.
#include <gtest/gtest.h>

#include <QThreadPool>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <future>
#include <thread>
#include <vector>

#include "Parallel.h"

namespace {

using assetgen::parallelFor;

// Runs `body` on a thread of its own and fails (ending the test program, as
// the stuck threads cannot be joined) when it has not returned in time.
template <typename Body>
void expectFinishesWithin(std::chrono::seconds limit, Body body) {
    std::promise<void> done;
    std::future<void> finished = done.get_future();
    std::thread runner([&] {
        body();
        done.set_value();
    });
    if (finished.wait_for(limit) != std::future_status::ready) {
        ADD_FAILURE() << "parallelFor did not finish: the pool deadlocked";
        std::_Exit(1);
    }
    runner.join();
}

TEST(ParallelFor, RunsEveryJobExactlyOnceBeforeReturning) {
    for (int count : {0, 1, 2, 7, 1000}) {
        std::vector<std::atomic<int>> runs(static_cast<std::size_t>(count));
        parallelFor(count, [&](int i) {
            std::this_thread::sleep_for(std::chrono::microseconds(i % 3 == 0 ? 50 : 0));
            runs[static_cast<std::size_t>(i)].fetch_add(1);
        });
        for (int i = 0; i < count; ++i)
            EXPECT_EQ(runs[static_cast<std::size_t>(i)].load(), 1)
                << "job " << i << " of " << count;
    }
}

TEST(ParallelFor, ASingleJobRunsOnTheCallingThread) {
    const std::thread::id caller = std::this_thread::get_id();
    std::thread::id ran;
    parallelFor(1, [&](int) { ran = std::this_thread::get_id(); });
    EXPECT_EQ(ran, caller);
}

TEST(ParallelFor, NestedLoopsFinishWhenOuterJobsHoldEveryPoolThread) {
    const int poolThreads = QThreadPool::globalInstance()->maxThreadCount();
    const int outer = 3 * poolThreads;
    constexpr int INNER = 64;
    std::atomic<int> innerRuns{0};
    expectFinishesWithin(std::chrono::seconds(60), [&] {
        parallelFor(outer, [&](int) {
            // Keep this pool thread busy long enough that every other one
            // has taken an outer job too before the inner loop starts.
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            parallelFor(INNER, [&](int) { innerRuns.fetch_add(1); });
        });
    });
    EXPECT_EQ(innerRuns.load(), outer * INNER);
}

}  // namespace
