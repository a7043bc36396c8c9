// The standing worker threads of the software device.
#include "HX.SoftWorkers.h"

#include <pthread.h>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <chrono>
#include <string>

namespace zv {

namespace {

// Below this many pixels a pass costs less than waking the threads.
constexpr int64_t kPixelsPerThread = 32768;
// Bands per thread: enough that threads coming free late still find work.
constexpr int32_t kBandsPerThread = 6;

// Polls for the next pass before a thread sleeps: the passes of one frame
// follow each other closely, and a thread that is still awake costs the
// caller no wake-up. By the clock, as a pause takes from a few to over a
// hundred nanoseconds by processor; short, as a polling thread takes a
// processor a busy machine may want for the thread that holds a band.
constexpr auto kPollTime = std::chrono::microseconds(50);
constexpr int kPollsPerClockRead = 32;
// Pauses before a waiting caller sleeps.
constexpr int kCallerPolls = 4000;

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
  FStop.store(true);
  FPass.fetch_add(1);
  FPass.notify_all();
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
  // A thread that looked at the last pass after it closed is still leaving.
  while (FActive.load() != 0) std::this_thread::yield();
  const int32_t bands = int32_t(std::min<int64_t>(rows, (helpers + 1) * kBandsPerThread));
  FBand = Band;
  FContext = Context;
  FFirst = First;
  FLast = Last;
  FBandRows = (rows + bands - 1) / bands;
  FBands = (rows + FBandRows - 1) / FBandRows;
  FNext.store(0);
  FFinished.store(0);
  FOpen.store(true);
  FPass.fetch_add(1);
  FPass.notify_all();
  TakeBands();
  for (int poll = 0; poll < kCallerPolls && FFinished.load(std::memory_order_acquire) != FBands; ++poll) Pause();
  for (int32_t done; (done = FFinished.load(std::memory_order_acquire)) != FBands;)
    FFinished.wait(done, std::memory_order_acquire);
  FOpen.store(false);
  std::exception_ptr error;
  {
    std::lock_guard<std::mutex> guard(FErrorLock);
    error = FError;
    FError = nullptr;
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
      std::lock_guard<std::mutex> guard(FErrorLock);
      if (!FError) FError = std::current_exception();
    }
    if (FFinished.fetch_add(1, std::memory_order_acq_rel) + 1 == FBands) FFinished.notify_all();
  }
}

void ThxSoftWorkers::Work() {
  tInsideWorker = true;
  uint32_t seen = 0;
  for (;;) {
    const auto until = std::chrono::steady_clock::now() + kPollTime;
    for (int poll = 1; FPass.load(std::memory_order_acquire) == seen; ++poll) {
      Pause();
      if (poll % kPollsPerClockRead == 0 && std::chrono::steady_clock::now() >= until) break;
    }
    FPass.wait(seen, std::memory_order_acquire);
    // The pass is read before the stop: read after it, it could be the
    // stop's own pass, taken as seen, and the thread would wait for a pass
    // after it that never comes (the device's destructor waited for it).
    const uint32_t pass = FPass.load(std::memory_order_acquire);
    if (FStop.load()) return;
    seen = pass;
    FActive.fetch_add(1);
    if (FOpen.load()) TakeBands();
    FActive.fetch_sub(1);
  }
}

}  // namespace zv
