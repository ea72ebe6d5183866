#include "Parallel.h"

#include <QThreadPool>
#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>

namespace assetgen {

namespace {

// Shared by the caller and its helpers. A helper that the pool starts only
// after the caller has returned still finds its state alive (it holds a
// share of it) and finds no job left to take, so it never touches `job`.
struct JobQueue {
    const std::function<void(int)>* job = nullptr;
    int count = 0;
    std::atomic<int> next{0};
    std::atomic<int> unfinished{0};
    std::mutex mutex;
    std::condition_variable finished;

    void work() {
        for (int i = next.fetch_add(1); i < count; i = next.fetch_add(1)) {
            (*job)(i);
            if (unfinished.fetch_sub(1) == 1) {
                std::lock_guard lock(mutex);
                finished.notify_all();
            }
        }
    }

    void waitUntilFinished() {
        std::unique_lock lock(mutex);
        finished.wait(lock, [&] { return unfinished.load() == 0; });
    }
};

}  // namespace

void parallelFor(int count, const std::function<void(int)>& job) {
    if (count <= 0) return;
    auto queue = std::make_shared<JobQueue>();
    queue->job = &job;
    queue->count = count;
    queue->unfinished = count;
    QThreadPool* pool = QThreadPool::globalInstance();
    const int helpers = std::min(count, pool->maxThreadCount()) - 1;
    for (int h = 0; h < helpers; ++h) pool->start([queue] { queue->work(); });
    queue->work();
    queue->waitUntilFinished();
}

}  // namespace assetgen
