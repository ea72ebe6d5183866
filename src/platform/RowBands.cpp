#include "platform/RowBands.h"

#include <QThreadPool>
#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>

namespace platform {

namespace {

// Shared with the helpers, which may start after the caller has returned:
// they then find no band left and never touch the work.
struct Bands {
    const std::function<void(int, int)>* work = nullptr;
    int rows = 0, bandRows = 1, count = 0;
    std::atomic<int> next{0}, left{0};
    std::mutex doneMutex;
    std::condition_variable done;

    void run() {
        for (int b = next.fetch_add(1); b < count; b = next.fetch_add(1)) {
            const int first = b * bandRows;
            (*work)(first, std::min(rows, first + bandRows));
            if (left.fetch_sub(1) == 1) {
                std::lock_guard lock(doneMutex);
                done.notify_all();
            }
        }
    }
};

}  // namespace

void forEachRowBand(int rows, int bandRows, const std::function<void(int, int)>& work) {
    if (rows <= 0) return;
    bandRows = std::max(1, bandRows);
    const int count = (rows + bandRows - 1) / bandRows;
    const int helpers = std::min(QThreadPool::globalInstance()->maxThreadCount(), count) - 1;
    if (helpers <= 0) {
        work(0, rows);
        return;
    }
    auto bands = std::make_shared<Bands>();
    bands->work = &work;
    bands->rows = rows;
    bands->bandRows = bandRows;
    bands->count = count;
    bands->left = count;
    for (int h = 0; h < helpers; ++h)
        QThreadPool::globalInstance()->start([bands] { bands->run(); });
    bands->run();
    std::unique_lock lock(bands->doneMutex);
    bands->done.wait(lock, [&] { return bands->left.load() == 0; });
}

}  // namespace platform
