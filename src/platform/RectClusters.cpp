/*
 * Folds the changed rectangles into a short list in one greedy pass, each growing an entry or
 * starting a new one. Going over the limit merges the cheapest pair at once, so the list stays
 * bounded while the input is read. A last sweep drops entries that lie inside others.
 */
#include "platform/RectClusters.h"

#include <algorithm>
#include <limits>

namespace platform {

namespace {

long long area(const QRect& r) {
    // Widened before multiplying, so a large union cannot overflow int.
    return static_cast<long long>(r.width()) * r.height();
}

// What merging two rectangles adds to the area drawn (negative when they overlap).
long long mergeCost(const QRect& a, const QRect& b) {
    return area(a | b) - area(a) - area(b);
}

// Merges the cheapest pair of drawn rectangles.
void mergeCheapestPair(std::vector<QRect>& drawn) {
    long long best = std::numeric_limits<long long>::max();
    size_t bi = 0, bj = 1;
    for (size_t i = 0; i < drawn.size(); ++i)
        for (size_t j = i + 1; j < drawn.size(); ++j)
            if (const long long c = mergeCost(drawn[i], drawn[j]); c < best) {
                best = c;
                bi = i;
                bj = j;
            }
    drawn[bi] |= drawn[bj];
    // bj > bi, so the erase leaves the merged entry in place.
    drawn.erase(drawn.begin() + static_cast<std::ptrdiff_t>(bj));
}

}  // namespace

std::vector<QRect> clusterRects(const std::vector<QRect>& changed, int maxCount,
                                long long freeArea) {
    const size_t most = static_cast<size_t>(std::max(1, maxCount));
    std::vector<QRect> drawn;
    drawn.reserve(most + 1);
    for (const QRect& r : changed) {
        if (r.isEmpty()) continue;
        long long best = std::numeric_limits<long long>::max();
        size_t into = 0;
        for (size_t i = 0; i < drawn.size(); ++i)
            if (const long long c = area(drawn[i] | r) - area(drawn[i]); c < best) {
                best = c;
                into = i;
            }
        // An r already covered costs 0 and joins for any positive freeArea; at 0 it is pushed as
        // its own entry.
        if (!drawn.empty() && best < freeArea) {
            drawn[into] |= r;
        } else {
            drawn.push_back(r);
            if (drawn.size() > most) mergeCheapestPair(drawn);
        }
    }
    // Rectangles grown over others make those redundant.
    for (size_t i = drawn.size(); i-- > 0;)
        for (size_t j = 0; j < drawn.size(); ++j)
            if (j != i && drawn[j].contains(drawn[i])) {
                // Walking backwards, this shifts only entries already checked; of two equal
                // rectangles the earlier stays.
                drawn.erase(drawn.begin() + static_cast<std::ptrdiff_t>(i));
                break;
            }
    return drawn;
}

}  // namespace platform
