/*
 * Splits a count of rows into numbered bands, each run as one task.
 */
#include "platform/RowBands.h"

#include <algorithm>

#include "platform/PixelThreads.h"

namespace platform {

void forEachRowBand(int rows, int bandRows, const std::function<void(int, int)>& work) {
    if (rows <= 0) return;
    bandRows = std::max(1, bandRows);
    const int count = (rows + bandRows - 1) / bandRows;
    forEachTask(count, pixelThreads(), [&](int b) {
        const int first = b * bandRows;
        // The last band may be short: 10 rows by 4 end with work(8, 10).
        work(first, std::min(rows, first + bandRows));
    });
}

}  // namespace platform
