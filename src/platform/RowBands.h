#pragma once

#include <functional>

namespace platform {

// Runs work(first, end) over the rows [0, rows) in bands of bandRows and
// returns when every band is done: on the calling thread alone when the
// process may use one core, else on up to pixelThreads() threads
// (forEachTask, the calling one taking bands too, so that a call from any
// thread finishes, whatever else keeps the other threads busy). The bands
// must not depend on each other.
void forEachRowBand(int rows, int bandRows, const std::function<void(int first, int end)>& work);

// Bands of about this many pixels pay for handing them to another thread.
constexpr int kPixelsPerBand = 1 << 15;

// The band height for rows of `width` pixels.
inline int bandRowsFor(int width) {
    return width <= 0 ? 1 : (kPixelsPerBand + width - 1) / width;
}

}  // namespace platform
