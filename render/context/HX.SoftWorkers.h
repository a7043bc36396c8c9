// The standing worker threads of one software render device. A draw, a
// clear or any other pass over the rows of a surface hands its rows to the
// pool; the threads were made once, with the device, and sleep between
// passes, so that a frame of many draws starts no thread at all.
//
// Guarantees:
//  - Rows(First, Last, Work, Body) returns only when Body has run over
//    every row First .. Last - 1 exactly once, in bands of whole rows that
//    do not overlap; the caller's thread takes bands too;
//  - bands are handed out one by one as threads come free, so a thread
//    slowed by a busy machine holds up at most the band it is on;
//  - a small pass (Work, in pixels, below what pays for waking threads),
//    a pass asked for from one of the pool's own threads, and a pass asked
//    for while another thread's pass holds the pool run on the caller's
//    thread alone: a pass never waits for another to finish;
//  - an exception thrown by Body is caught on the thread that threw it and
//    raised again by Rows once every band has finished;
//  - the threads are named "zv-soft-N" and are joined by the destructor;
//  - between passes a thread polls for a short while before it sleeps;
//  - a thread joins a pass, and a caller hands one over and waits for its
//    bands, through atomics alone: threads woken together do not queue on
//    a lock one after another (on a virtual machine each hand-over of a
//    lock to a sleeping thread costs a wake-up, and a pass waited for
//    them all), and a thread that wakes after the pass ended holds up
//    nobody.
#pragma once

#include <atomic>
#include <cstdint>
#include <exception>
#include <mutex>
#include <thread>
#include <type_traits>
#include <vector>

namespace zv {

class ThxSoftWorkers {
 public:
  // Threads beside the caller's; by default one less than the processors.
  explicit ThxSoftWorkers(unsigned Threads = DefaultThreads());
  ~ThxSoftWorkers();
  ThxSoftWorkers(const ThxSoftWorkers&) = delete;
  ThxSoftWorkers& operator=(const ThxSoftWorkers&) = delete;

  static unsigned DefaultThreads();
  unsigned Threads() const { return unsigned(FThreads.size()); }

  template <class F>
  void Rows(int32_t First, int32_t Last, int64_t Work, F&& Body) {
    using TBody = std::remove_reference_t<F>;
    auto thunk = [](void* Context, int32_t Begin, int32_t End) { (*static_cast<TBody*>(Context))(Begin, End); };
    Run(First, Last, Work, thunk, const_cast<void*>(static_cast<const void*>(&Body)));
  }

 private:
  using ThxBand = void (*)(void* Context, int32_t Begin, int32_t End);
  void Run(int32_t First, int32_t Last, int64_t Work, ThxBand Band, void* Context);
  void Work();
  void TakeBands();

  std::vector<std::thread> FThreads;
  std::mutex FRunLock;  // held by the pass that owns the pool
  // The pass number: a new pass (or the stop) moves it on; sleeping
  // threads wait on it.
  std::atomic<uint32_t> FPass{0};
  std::atomic<bool> FStop{false};
  // The pass takes threads; a thread counts itself in FActive before it
  // looks, so that the caller closing a pass and a thread joining it
  // cannot miss each other.
  std::atomic<bool> FOpen{false};
  std::atomic<int32_t> FActive{0};
  // The running pass; written by the caller while it is closed and no
  // thread is inside.
  ThxBand FBand = nullptr;
  void* FContext = nullptr;
  int32_t FFirst = 0, FLast = 0, FBandRows = 1, FBands = 0;
  std::atomic<int32_t> FNext{0}, FFinished{0};
  std::mutex FErrorLock;
  std::exception_ptr FError;
};

}  // namespace zv
