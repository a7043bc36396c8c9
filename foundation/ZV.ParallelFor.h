// Runs the independent steps of one piece of work (the bands of a frame, the
// masks of a slide) on a few threads of one pool shared by the whole process,
// so no call starts threads of its own. The calling thread always works on
// its own steps too: a call finishes even when every pool thread is busy with
// another caller's work, and a call made from inside a step runs its steps on
// that thread, one after another, so steps never wait on each other.
#pragma once

#include <cstddef>
#include <functional>

namespace zv {

// Runs Body(i) once for every i in [0, Count), on the caller and at most
// MaxThreads - 1 pool threads at a time, and returns when every step has
// ended. Steps start in index order but may end in any order. When steps
// throw, the others still run, and the first exception caught is rethrown
// here once all have ended.
void ParallelFor(size_t Count, const std::function<void(size_t)>& Body, unsigned MaxThreads = 4);

// The number of pool threads (not counting callers); 0 on a one-core machine,
// where every call runs its steps on the caller.
unsigned ParallelPoolThreads();

}  // namespace zv
