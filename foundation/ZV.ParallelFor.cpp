#include "ZV.ParallelFor.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

namespace zv {
namespace {

thread_local bool tInsideStep = false;

// A pool thread polls for the next piece of work a short while before it
// sleeps: the pieces of one frame follow each other closely, and a thread
// still awake spares the caller a wake-up, which on a busy virtual machine
// can come milliseconds late. Short, as a polling thread takes a processor
// the machine may want for the threads doing the work.
constexpr auto kPollTime = std::chrono::microseconds(50);
constexpr int kPollsPerClockRead = 32;

inline void Pause() {
#if defined(__x86_64__) || defined(__i386__)
  __builtin_ia32_pause();
#else
  std::this_thread::yield();
#endif
}

struct TJob {
  const std::function<void(size_t)>* Body = nullptr;
  size_t Count = 0;
  unsigned MaxHelpers = 0;
  std::atomic<size_t> Next{0};
  // Guarded by the pool's lock.
  unsigned Helpers = 0;
  std::condition_variable HelpersGone;
  std::mutex ErrorLock;
  std::exception_ptr Error;

  // Takes steps until none are left.
  void Work() {
    const bool outer = tInsideStep;
    tInsideStep = true;
    for (size_t i = Next.fetch_add(1, std::memory_order_relaxed); i < Count;
         i = Next.fetch_add(1, std::memory_order_relaxed)) {
      try {
        (*Body)(i);
      } catch (...) {
        std::lock_guard<std::mutex> guard(ErrorLock);
        if (!Error) Error = std::current_exception();
      }
    }
    tInsideStep = outer;
  }
  bool StepsLeft() const { return Next.load(std::memory_order_relaxed) < Count; }
};

class TPool {
 public:
  TPool() {
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    const unsigned n = std::min(cores - 1, 7u);
    FThreads.reserve(n);
    for (unsigned k = 0; k < n; ++k) FThreads.emplace_back([this] { Loop(); });
  }
  ~TPool() {
    {
      std::lock_guard<std::mutex> guard(FLock);
      FStop = true;
    }
    FWake.notify_all();
    for (std::thread& t : FThreads) t.join();
  }
  unsigned Threads() const { return static_cast<unsigned>(FThreads.size()); }

  void Run(TJob& Job) {
    {
      std::lock_guard<std::mutex> guard(FLock);
      FJobs.push_back(&Job);
    }
    FPosted.fetch_add(1, std::memory_order_release);
    const size_t wanted = std::min<size_t>(Job.MaxHelpers, Job.Count - 1);
    for (size_t k = 0; k < wanted; ++k) FWake.notify_one();
    Job.Work();
    std::unique_lock<std::mutex> lock(FLock);
    Remove(Job);
    // The steps a pool thread took may still be running; the job lives on
    // the caller's stack, so wait until every helper has let go of it.
    Job.HelpersGone.wait(lock, [&] { return Job.Helpers == 0; });
  }

 private:
  void Remove(TJob& Job) {
    auto it = std::find(FJobs.begin(), FJobs.end(), &Job);
    if (it != FJobs.end()) FJobs.erase(it);
  }
  TJob* Pick() {
    for (TJob* job : FJobs)
      if (job->StepsLeft() && job->Helpers < job->MaxHelpers) return job;
    return nullptr;
  }
  void Loop() {
    std::unique_lock<std::mutex> lock(FLock);
    for (;;) {
      TJob* job = nullptr;
      FWake.wait(lock, [&] { return FStop || (job = Pick()) != nullptr; });
      if (FStop) return;
      ++job->Helpers;
      lock.unlock();
      job->Work();
      lock.lock();
      if (!job->StepsLeft()) Remove(*job);
      if (--job->Helpers == 0) job->HelpersGone.notify_all();
      if (Pick()) continue;
      // Poll outside the lock; whatever was posted meanwhile is picked up
      // by the wait's own test below.
      const uint64_t seen = FPosted.load(std::memory_order_acquire);
      lock.unlock();
      const auto until = std::chrono::steady_clock::now() + kPollTime;
      for (int poll = 1; FPosted.load(std::memory_order_acquire) == seen; ++poll) {
        Pause();
        if (poll % kPollsPerClockRead == 0 && std::chrono::steady_clock::now() >= until) break;
      }
      lock.lock();
    }
  }

  std::mutex FLock;
  std::condition_variable FWake;
  std::deque<TJob*> FJobs;
  std::atomic<uint64_t> FPosted{0};
  bool FStop = false;
  std::vector<std::thread> FThreads;
};

TPool& Pool() {
  static TPool pool;
  return pool;
}

}  // namespace

unsigned ParallelPoolThreads() { return Pool().Threads(); }

void ParallelFor(size_t Count, const std::function<void(size_t)>& Body, unsigned MaxThreads) {
  if (Count == 0) return;
  TJob job;
  job.Body = &Body;
  job.Count = Count;
  const unsigned poolThreads = tInsideStep || Count == 1 || MaxThreads <= 1 ? 0 : Pool().Threads();
  job.MaxHelpers = std::min(poolThreads, MaxThreads - 1);
  if (job.MaxHelpers == 0)
    job.Work();
  else
    Pool().Run(job);
  if (job.Error) std::rethrow_exception(job.Error);
}

}  // namespace zv
