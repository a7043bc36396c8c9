// The media layer's background task queue: slow releases (closing a
// demuxer's input, and later the pausing and freeing of sound outputs) run
// here so that the caller never waits for them.
//
// Tasks run one after another on one worker, oldest first. The media
// start-up starts the worker and, at exit, drains it: every task handed in
// before the drain has run when StopMediaTasks returns, so nothing queued is
// lost or leaked. Without a running worker (before the start-up, after its
// end) a task runs at once on the caller. Safe from any thread.
#pragma once

#include <functional>

namespace zv {

// Starts the worker; a second start while it runs does nothing.
void StartMediaTasks();
// Runs every task handed in so far, then ends the worker.
void StopMediaTasks();
// Runs Task on the worker, or at once when there is none. A task that
// raises is logged and does not stop the tasks after it.
void RunMediaTask(std::function<void()> Task);

}  // namespace zv
