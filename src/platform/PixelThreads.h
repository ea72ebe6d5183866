#pragma once

#include <functional>

namespace platform {

// The threads that the pixel work (the mesh rasteriser, the colour
// transforms, the effects) may use at once, the calling one included: the
// global QThreadPool's maximum, the one setting of how many threads the
// application uses, and never more than the cores the process may run on.
int pixelThreads();

// Runs task(k) for every k in [0, count) and returns once all have run. With
// `threads` at 1 or below, or a single task, they all run on the calling
// thread, in order. Otherwise up to `threads` threads take them, the calling
// one among them, each taking the next task not yet taken: the calling thread
// and TBB's workers, which keep spinning a while after each job (as those of
// OpenCV's own parallel loops, the same workers, do), so that work following
// work starts on them at once. Tasks must not depend on each other; nothing
// of the call runs after it returns. Safe from any thread, from the global
// QThreadPool's as from a task of another such call.
void forEachTask(int count, int threads, const std::function<void(int task)>& task);

// Runs body(k) once for each runner k in [0, runners) and returns once all
// have run: each on a thread of its own where threads are free, runner k on
// the same thread from one call to the next as far as it can be, so that
// the data runner k worked on last time is still in that core's caches. A
// runner may still run after another on one thread (its thread busy): a
// body may wait for work that another runner has begun, never for another
// runner to begin.
void forEachRunner(int runners, const std::function<void(int runner)>& body);

}  // namespace platform
