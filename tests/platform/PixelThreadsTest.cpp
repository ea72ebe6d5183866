// The pixel work's threads: every task run once, never on more threads at
// once than allowed, on the calling thread alone when one is allowed, and as
// many as the pool's setting allows.
#include <gtest/gtest.h>

#include <QThreadPool>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "platform/PixelThreads.h"

namespace {

using platform::forEachTask;

TEST(PixelThreads, EveryTaskOnceOnNoMoreThreadsThanAllowed) {
    for (const int count : {1, 2, 7, 64})
        for (const int threads : {0, 1, 2, 3, 16, platform::pixelThreads()}) {
            std::vector<std::atomic<int>> runs(static_cast<size_t>(count));
            std::atomic<int> running{0}, most{0};
            forEachTask(count, threads, [&](int k) {
                const int now = ++running;
                int seen = most.load();
                while (now > seen && !most.compare_exchange_weak(seen, now)) {
                }
                // Long enough for the other threads to take tasks meanwhile.
                std::this_thread::sleep_for(std::chrono::microseconds(200));
                ++runs[size_t(k)];
                --running;
            });
            for (int k = 0; k < count; ++k)
                ASSERT_EQ(runs[size_t(k)].load(), 1)
                    << "task " << k << " of " << count << ", threads " << threads;
            EXPECT_LE(most.load(), std::max(1, threads)) << count << " tasks";
        }
}

TEST(PixelThreads, OneThreadRunsTheTasksInOrderOnTheCallingThread) {
    const std::thread::id caller = std::this_thread::get_id();
    std::vector<int> order;
    bool elsewhere = false;
    forEachTask(20, 1, [&](int k) {
        order.push_back(k);
        elsewhere = elsewhere || std::this_thread::get_id() != caller;
    });
    EXPECT_FALSE(elsewhere);
    ASSERT_EQ(order.size(), 20u);
    EXPECT_TRUE(std::is_sorted(order.begin(), order.end()));
}

TEST(PixelThreads, FollowTheGlobalPoolsSetting) {
    QThreadPool& pool = *QThreadPool::globalInstance();
    const int before = pool.maxThreadCount();
    pool.setMaxThreadCount(1);
    EXPECT_EQ(platform::pixelThreads(), 1);
    pool.setMaxThreadCount(2);
    EXPECT_EQ(platform::pixelThreads(), std::min(2, std::max(1, before)));
    pool.setMaxThreadCount(before);
    EXPECT_GE(platform::pixelThreads(), 1);
    EXPECT_LE(platform::pixelThreads(), before);
}

// Runners that share work out and wait for the work others have taken to
// be done, as the mesh's steps do: every runner runs once and all finish,
// with a runner for every thread (each handed to its thread at once) or for
// fewer, and from every pool thread at once.
TEST(PixelThreads, RunnersWaitingForWorkTakenFinish) {
    const auto shareOut = [](int runners) {
        constexpr int kItems = 200;
        std::vector<std::atomic<int>> ran(static_cast<size_t>(runners));
        std::atomic<int> next{0}, done{0};
        platform::forEachRunner(runners, [&](int runner) {
            ++ran[size_t(runner)];
            while (next.fetch_add(1) < kItems) ++done;
            while (done.load() < kItems) std::this_thread::yield();
        });
        bool once = done.load() == kItems;
        for (auto& r : ran) once = once && r.load() == 1;
        return once;
    };
    for (const int runners : {1, 2, 3, platform::pixelThreads()})
        EXPECT_TRUE(shareOut(runners)) << runners << " runners";
    QThreadPool& pool = *QThreadPool::globalInstance();
    const int callers = std::max(2, pool.maxThreadCount());
    std::atomic<int> good{0};
    for (int c = 0; c < callers; ++c)
        pool.start([&] { good += shareOut(platform::pixelThreads()) ? 1 : 0; });
    ASSERT_TRUE(pool.waitForDone(20000)) << "runners waited forever";
    EXPECT_EQ(good.load(), callers);
}

TEST(PixelThreads, TasksStartingTasksFinish) {
    std::atomic<int> inner{0};
    forEachTask(8, 4, [&](int) { forEachTask(8, 4, [&](int) { ++inner; }); });
    EXPECT_EQ(inner.load(), 64);
}

}  // namespace
