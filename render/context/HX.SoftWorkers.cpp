// The standing worker threads of the software device.
#include "HX.SoftWorkers.h"

#include <pthread.h>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <string>

namespace zv {

namespace {

// Below this many pixels a pass costs less than waking the threads.
constexpr int64_t kPixelsPerThread = 32768;
// Bands per thread: enough that threads coming free late still find work.
constexpr int32_t kBandsPerThread = 6;

// Polls for the next pass before a thread sleeps: the passes of one frame
// follow each other closely, and a thread that is still awake costs the
// caller no wake-up (a wake-up may also hand the caller's processor to the
// woken thread).
constexpr int kPollsBeforeSleep = 2000;

inline void Pause() {
#if defined(__SSE2__)
  _mm_pause();
#else
  std::this_thread::yield();
#endif
}

thread_local bool tInsideWorker = false;

}  // namespace

unsigned ThxSoftWorkers::DefaultThreads() {
  const unsigned processors = std::thread::hardware_concurrency();
  return processors > 1 ? processors - 1 : 0;
}

ThxSoftWorkers::ThxSoftWorkers(unsigned Threads) {
  FThreads.reserve(Threads);
  for (unsigned i = 0; i < Threads; ++i) {
    FThreads.emplace_back([this] { Work(); });
    const std::string name = "zv-soft-" + std::to_string(i + 1);
    pthread_setname_np(FThreads.back().native_handle(), name.substr(0, 15).c_str());
  }
}

ThxSoftWorkers::~ThxSoftWorkers() {
  {
    std::lock_guard<std::mutex> guard(FLock);
    FStop = true;
    FPassSeen.store(FPass + 1, std::memory_order_release);
  }
  FWake.notify_all();
  for (auto& thread : FThreads) thread.join();
}

void ThxSoftWorkers::Run(int32_t First, int32_t Last, int64_t Work, ThxBand Band, void* Context) {
  const int32_t rows = Last - First;
  if (rows <= 0) return;
  const int64_t helpers = std::min<int64_t>(int64_t(FThreads.size()), Work / kPixelsPerThread - 1);
  std::unique_lock<std::mutex> owner(FRunLock, std::defer_lock);
  if (helpers <= 0 || rows < 2 || tInsideWorker || !owner.try_lock()) {
    Band(Context, First, Last);
    return;
  }
  bool sleepers = false;
  {
    std::unique_lock<std::mutex> guard(FLock);
    // A thread that woke for the last pass after it ended is still leaving.
    FDone.wait(guard, [&] { return FActive == 0; });
    const int32_t bands = int32_t(std::min<int64_t>(rows, (helpers + 1) * kBandsPerThread));
    FBand = Band;
    FContext = Context;
    FFirst = First;
    FLast = Last;
    FBandRows = (rows + bands - 1) / bands;
    FBands = (rows + FBandRows - 1) / FBandRows;
    FNext.store(0, std::memory_order_relaxed);
    FFinished.store(0, std::memory_order_relaxed);
    FError = nullptr;
    ++FPass;
    FPassSeen.store(FPass, std::memory_order_release);
    sleepers = FSleeping > 0;
  }
  if (sleepers) FWake.notify_all();
  TakeBands();
  std::exception_ptr error;
  {
    std::unique_lock<std::mutex> guard(FLock);
    FDone.wait(guard, [&] { return FFinished.load(std::memory_order_acquire) == FBands && FActive == 0; });
    error = FError;
    FError = nullptr;
    FBand = nullptr;
    FContext = nullptr;
  }
  if (error) std::rethrow_exception(error);
}

void ThxSoftWorkers::TakeBands() {
  for (;;) {
    const int32_t band = FNext.fetch_add(1, std::memory_order_acq_rel);
    if (band >= FBands) return;
    const int32_t begin = FFirst + band * FBandRows, end = std::min(FLast, begin + FBandRows);
    try {
      FBand(FContext, begin, end);
    } catch (...) {
      std::lock_guard<std::mutex> guard(FLock);
      if (!FError) FError = std::current_exception();
    }
    if (FFinished.fetch_add(1, std::memory_order_acq_rel) + 1 == FBands) {
      // Taken so that the waiting caller cannot miss the notice.
      std::lock_guard<std::mutex> guard(FLock);
      FDone.notify_all();
    }
  }
}

void ThxSoftWorkers::Work() {
  tInsideWorker = true;
  uint64_t seen = 0;
  for (;;) {
    for (int poll = 0; poll < kPollsBeforeSleep && FPassSeen.load(std::memory_order_acquire) == seen; ++poll)
      Pause();
    std::unique_lock<std::mutex> guard(FLock);
    if (!FStop && FPass == seen) {
      ++FSleeping;
      FWake.wait(guard, [&] { return FStop || FPass != seen; });
      --FSleeping;
    }
    if (FStop) return;
    seen = FPass;
    if (!FBand) continue;  // the pass already ended
    ++FActive;
    guard.unlock();
    TakeBands();
    guard.lock();
    if (--FActive == 0) FDone.notify_all();
  }
}

}  // namespace zv
