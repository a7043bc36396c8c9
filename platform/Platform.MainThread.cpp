#include "Platform.MainThread.h"

#include <condition_variable>
#include <cstdio>
#include <deque>
#include <memory>
#include <mutex>
#include <sys/syscall.h>
#include <unistd.h>

namespace zv::platform {
namespace {

// One synchronising caller's wait for the main thread.
struct SyncWait {
  std::mutex m;
  std::condition_variable cv;
  bool done = false;
  std::exception_ptr error;
};

struct Entry {
  QueuedProc proc;
  const void* owner = nullptr;
  std::shared_ptr<SyncWait> sync;  // set for SynchronizeProc
  uint64_t seq = 0;
};

struct MainQueue {
  std::mutex m;
  std::deque<Entry> entries;
  uint64_t next_seq = 1;
  Event signal{true, false};
  Event* extra = nullptr;
  std::function<void()> wake;
  std::function<void(std::exception_ptr)> on_error;
  uint32_t main_id = uint32_t(getpid());
};

MainQueue& Q() {
  static MainQueue* q = new MainQueue;  // never freed: workers may outlive main()
  return *q;
}

void SetSignals(MainQueue& q) {
  q.signal.Set();
  if (q.extra) q.extra->Set();
}

void Wake(MainQueue& q) {
  std::function<void()> wake;
  {
    std::lock_guard lock(q.m);
    SetSignals(q);
    wake = q.wake;
  }
  if (wake) wake();
}

void ReportError(std::exception_ptr error) {
  std::function<void(std::exception_ptr)> handler;
  {
    std::lock_guard lock(Q().m);
    handler = Q().on_error;
  }
  if (handler) {
    handler(error);
    return;
  }
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "exception in a queued procedure: %s\n", e.what());
  } catch (...) {
    std::fprintf(stderr, "exception in a queued procedure\n");
  }
}

}  // namespace

uint32_t CurrentThreadId() { return uint32_t(syscall(SYS_gettid)); }

uint32_t MainThreadId() {
  std::lock_guard lock(Q().m);
  return Q().main_id;
}

void SetMainThreadId(uint32_t id) {
  std::lock_guard lock(Q().m);
  Q().main_id = id;
}

bool IsMainThread() { return CurrentThreadId() == MainThreadId(); }

void QueueProc(QueuedProc proc, const void* owner) {
  auto& q = Q();
  {
    std::lock_guard lock(q.m);
    q.entries.push_back(Entry{std::move(proc), owner, nullptr, q.next_seq++});
  }
  Wake(q);
}

void SynchronizeProc(QueuedProc proc, const void* owner) {
  if (IsMainThread()) {
    proc();
    return;
  }
  auto& q = Q();
  auto wait = std::make_shared<SyncWait>();
  {
    std::lock_guard lock(q.m);
    q.entries.push_back(Entry{std::move(proc), owner, wait, q.next_seq++});
  }
  Wake(q);
  std::unique_lock lock(wait->m);
  wait->cv.wait(lock, [&] { return wait->done; });
  if (wait->error) std::rethrow_exception(wait->error);
}

void RemoveQueuedProcs(const void* owner) {
  if (!owner) return;
  std::deque<Entry> dropped;  // destroyed outside the lock
  auto& q = Q();
  std::lock_guard lock(q.m);
  for (auto it = q.entries.begin(); it != q.entries.end();) {
    if (it->owner == owner && !it->sync) {
      dropped.push_back(std::move(*it));
      it = q.entries.erase(it);
    } else {
      ++it;
    }
  }
}

bool CheckSynchronize() {
  if (!IsMainThread()) return false;
  auto& q = Q();
  uint64_t end;
  {
    std::lock_guard lock(q.m);
    q.signal.Reset();
    if (q.extra) q.extra->Reset();
    end = q.next_seq;
  }
  // Entries are taken one at a time, so that a procedure that destroys a
  // thread also drops that thread's entries queued behind it; entries
  // queued meanwhile wait for the next check.
  bool ran = false;
  for (;;) {
    Entry e;
    {
      std::lock_guard lock(q.m);
      if (q.entries.empty() || q.entries.front().seq >= end) break;
      e = std::move(q.entries.front());
      q.entries.pop_front();
    }
    ran = true;
    std::exception_ptr error;
    try {
      e.proc();
    } catch (...) {
      error = std::current_exception();
    }
    if (e.sync) {
      std::lock_guard lock(e.sync->m);
      e.sync->error = error;
      e.sync->done = true;
      e.sync->cv.notify_all();
    } else if (error) {
      ReportError(error);
    }
  }
  return ran;
}

bool WaitAndCheckSynchronize(uint32_t timeoutMs) {
  QueueSignal().Wait(timeoutMs);
  return CheckSynchronize();
}

Event& QueueSignal() { return Q().signal; }

void SetExtraQueueSignal(Event* event) {
  auto& q = Q();
  std::lock_guard lock(q.m);
  q.extra = event;
  if (event && !q.entries.empty()) event->Set();
}

void SignalThreadEnded() { Wake(Q()); }

void SetWakeMainThread(std::function<void()> wake) {
  std::lock_guard lock(Q().m);
  Q().wake = std::move(wake);
}

void HandleQueueException(std::exception_ptr error) { ReportError(error); }

void SetQueueExceptionHandler(std::function<void(std::exception_ptr)> handler) {
  std::lock_guard lock(Q().m);
  Q().on_error = std::move(handler);
}

}  // namespace zv::platform
