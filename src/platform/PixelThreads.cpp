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
    // One TBB task per runner, each taking the next task number: at most
    // `runners` threads at once, and a runner that starts late (its thread
    // busy) finds the tasks taken and returns.
    std::atomic<int> next{0};
    tbb::parallel_for(
        0, runners, 1,
        [&](int) {
            for (int k = next.fetch_add(1, std::memory_order_relaxed); k < count;
                 k = next.fetch_add(1, std::memory_order_relaxed))
                task(k);
        },
        tbb::simple_partitioner());
}

}  // namespace platform
