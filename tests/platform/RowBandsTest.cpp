// Row bands: every row done exactly once whatever the band height, and a
// call from inside the pool's own threads (all of them busy with such calls)
// finishes rather than waiting for helpers that cannot start.
#include <gtest/gtest.h>

#include <QThreadPool>
#include <algorithm>
#include <atomic>
#include <vector>

#include "platform/RowBands.h"

namespace {

TEST(RowBands, EveryRowOnceForAnyBandHeight) {
    for (const int rows : {1, 7, 64, 1000})
        for (const int bandRows : {0, 1, 3, 64, 2000}) {
            std::vector<std::atomic<int>> visits(static_cast<size_t>(rows));
            platform::forEachRowBand(rows, bandRows, [&](int first, int end) {
                ASSERT_LT(first, end);
                for (int y = first; y < end; ++y) visits[size_t(y)]++;
            });
            for (int y = 0; y < rows; ++y)
                ASSERT_EQ(visits[size_t(y)].load(), 1)
                    << "row " << y << " of " << rows << ", bands of " << bandRows;
        }
}

TEST(RowBands, CallsFromEveryPoolThreadAtOnceFinish) {
    QThreadPool& pool = *QThreadPool::globalInstance();
    const int callers = std::max(2, pool.maxThreadCount());
    std::atomic<int> rowsDone{0};
    for (int c = 0; c < callers; ++c)
        pool.start([&] {
            platform::forEachRowBand(500, 1, [&](int first, int end) { rowsDone += end - first; });
        });
    ASSERT_TRUE(pool.waitForDone(20000)) << "a band call inside the pool waited forever";
    EXPECT_EQ(rowsDone.load(), 500 * callers);
}

}  // namespace
