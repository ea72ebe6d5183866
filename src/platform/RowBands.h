#pragma once

#include <functional>

namespace platform {

// Runs work(first, end) over the rows [0, rows) in bands of bandRows, on the
// calling thread and, when there is more than one band, on helpers from the
// global QThreadPool (as many as it has threads, none when the process may
// use one core only); returns when every band is done. The calling thread
// takes bands as the helpers do, so it never waits for a helper that has not
// started: called from one of the pool's own threads, with every other one
// busy, it simply does all the bands itself. The bands must not depend on
// each other.
void forEachRowBand(int rows, int bandRows, const std::function<void(int first, int end)>& work);

// Bands of about this many pixels pay for handing them to another thread.
constexpr int kPixelsPerBand = 1 << 15;

// The band height for rows of `width` pixels.
inline int bandRowsFor(int width) {
    return width <= 0 ? 1 : (kPixelsPerBand + width - 1) / width;
}

}  // namespace platform
