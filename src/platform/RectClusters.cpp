#include "platform/RectClusters.h"

#include <limits>

namespace platform {

namespace {

long long area(const QRect& r) {
    return static_cast<long long>(r.width()) * r.height();
}

// What merging two rectangles adds to the area drawn (negative when they overlap).
long long mergeCost(const QRect& a, const QRect& b) {
    return area(a | b) - area(a) - area(b);
}

}  // namespace

std::vector<QRect> clusterRects(const QRegion& region, int maxCount, long long freeArea) {
    std::vector<QRect> rects(region.begin(), region.end());
    // Past this many the pairwise search costs more than it saves.
    constexpr size_t kMostSearched = 128;
    if (rects.size() > kMostSearched) return {region.boundingRect()};
    while (rects.size() > 1) {
        long long best = std::numeric_limits<long long>::max();
        size_t bi = 0, bj = 1;
        for (size_t i = 0; i < rects.size(); ++i)
            for (size_t j = i + 1; j < rects.size(); ++j)
                if (const long long c = mergeCost(rects[i], rects[j]); c < best) {
                    best = c;
                    bi = i;
                    bj = j;
                }
        if (static_cast<int>(rects.size()) <= maxCount && best >= freeArea) break;
        rects[bi] |= rects[bj];
        rects.erase(rects.begin() + static_cast<std::ptrdiff_t>(bj));
        // A merged rectangle may now hold others whole.
        const QRect merged = rects[bi];
        for (size_t k = rects.size(); k-- > 0;)
            if (k != bi && merged.contains(rects[k])) {
                rects.erase(rects.begin() + static_cast<std::ptrdiff_t>(k));
                if (k < bi) --bi;
            }
    }
    return rects;
}

}  // namespace platform
