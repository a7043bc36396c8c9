// The main thread and its queue of procedures: our stand-in for the
// run-time library's queue behind "queue" and "synchronise". Worker threads
// put procedures in; the main thread runs them when it drains the queue.
//
// Who drains: a windowed program registers a wake callback that posts an
// event into its toolkit's loop and drains from there; tests and command-line
// programs call CheckSynchronize (or WaitAndCheckSynchronize) themselves.
// The main thread's own waits for workers drain it too, which is what keeps a
// worker that synchronises from dead-locking a main thread waiting for it.
#pragma once

#include <cstdint>
#include <exception>
#include <functional>

#include "Platform.Event.h"

namespace zv::platform {

// The id of the calling thread (the kernel's thread id, never 0).
uint32_t CurrentThreadId();

// The main thread is the process's first thread unless another one is
// registered with SetMainThreadId.
uint32_t MainThreadId();
void SetMainThreadId(uint32_t id);
bool IsMainThread();

using QueuedProc = std::function<void()>;

// Puts Proc at the end of the queue, also when called on the main thread.
// Owner ties the entry to an object (a thread): RemoveQueuedProcs(Owner)
// drops entries still waiting. Sets the queue signal and calls the wake
// callback.
void QueueProc(QueuedProc proc, const void* owner = nullptr);
// Runs Proc on the main thread and waits until it has run; on the main
// thread it runs at once. An exception of Proc is raised again here.
void SynchronizeProc(QueuedProc proc, const void* owner = nullptr);
// Drops the queued (not synchronising) entries of Owner that have not
// started; a synchronising caller is blocked and so cannot be going away.
void RemoveQueuedProcs(const void* owner);

// On the main thread: runs every procedure queued so far, after resetting
// the queue signal (and the extra signal). An exception of a queued
// procedure goes to the exception handler; the others still run.
// Returns true when something ran. Ignored on other threads (false).
bool CheckSynchronize();
// Waits up to TimeoutMs (kInfinite: no limit) for the queue signal, then
// CheckSynchronize. For loops of programs without a toolkit.
bool WaitAndCheckSynchronize(uint32_t timeoutMs);

// Set whenever something is queued and whenever a thread ends; reset by
// CheckSynchronize. Main-thread waits put it in their wait lists.
Event& QueueSignal();
// A further event set and reset together with the queue signal (the global
// event object of the foundation registers its handle here). Null clears it.
void SetExtraQueueSignal(Event* event);
// Called by the thread layer whenever a thread ends.
void SignalThreadEnded();

// Called (from any thread) after each QueueProc/SynchronizeProc entry; the
// callback must only arrange for CheckSynchronize to run on the main thread.
void SetWakeMainThread(std::function<void()> wake);

// Where exceptions of queued procedures go; by default the message is
// written to standard error.
void SetQueueExceptionHandler(std::function<void(std::exception_ptr)> handler);
// Hands an exception to that handler (for main-thread work run outside the
// queue that must report the same way).
void HandleQueueException(std::exception_ptr error);

}  // namespace zv::platform
