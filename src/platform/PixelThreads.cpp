#include "platform/PixelThreads.h"

// Before Qt's headers, whose `emit` macro TBB's use as a name.
#include <oneapi/tbb/parallel_for.h>
#include <oneapi/tbb/partitioner.h>
#include <oneapi/tbb/task_arena.h>

#include <QThreadPool>
#include <algorithm>
#include <atomic>

namespace platform {

int pixelThreads() {
    // TBB's count follows the process's CPU affinity, so one allowed core
    // means one thread whatever the pool is set to.
    return std::max(1, std::min(QThreadPool::globalInstance()->maxThreadCount(),
                                tbb::this_task_arena::max_concurrency()));
}

void forEachTask(int count, int threads, const std::function<void(int)>& task) {
    if (count <= 0) return;
    const int runners = std::min(count, threads);
    if (runners <= 1) {
        for (int k = 0; k < count; ++k) task(k);
        return;
    }
    // One runner per thread, each taking the next task number: a runner that
    // starts late (its thread busy) finds the tasks taken and returns.
    std::atomic<int> next{0};
    forEachRunner(runners, [&](int) {
        for (int k = next.fetch_add(1, std::memory_order_relaxed); k < count;
             k = next.fetch_add(1, std::memory_order_relaxed))
            task(k);
    });
}

void forEachRunner(int runners, const std::function<void(int runner)>& body) {
    if (runners <= 1) {
        if (runners == 1) body(0);
        return;
    }
    // With a runner for every thread of the arena, the static partitioner
    // hands runner k to the k-th thread at once, rather than the threads
    // halving the range between them, one steal after another: the last one
    // starts some 10 µs sooner on 15 cores, and each call hands runner k to
    // the same thread as the call before. With fewer runners than threads it
    // is the slower of the two (some 5 µs on 15 cores, runners of 12 µs).
    const auto run = [&](int k) { body(k); };
    if (runners == tbb::this_task_arena::max_concurrency())
        tbb::parallel_for(0, runners, 1, run, tbb::static_partitioner());
    else
        tbb::parallel_for(0, runners, 1, run, tbb::simple_partitioner());
}

}  // namespace platform
