#pragma once

#include <functional>

namespace assetgen {

// Runs job(0) .. job(count - 1) on the calling thread together with helpers
// from the global QThreadPool, and returns when every job has finished. The
// jobs must be independent (each writes only its own pictures or rows), so
// the results are the same for any number of threads.
//
// The caller takes jobs itself and waits only for jobs that another thread
// has already taken and is running: helpers that the pool cannot start yet
// are not waited for. A job may therefore call parallelFor again (a picture
// drawn on the pool spreading its rows over the pool) without any risk of
// every pool thread waiting for work queued behind it.
void parallelFor(int count, const std::function<void(int)>& job);

}  // namespace assetgen
