// The PowerPoint hook host of one bitness: keeps the PowerPoint hook
// library loaded while at least one main program has registered with it.
// It has no window. Main programs register and unregister their client
// name (a named mutex each owns) on the pipe "ZVN_HOOKPP_PIPE" + bits; a
// sweep every SweepMs (10 s) drops the names whose mutex is gone, and when
// none is left the host releases its liveness mutex and ends, which
// unloads the library.
//
// Requests run on the pipe's threads, the sweep on the thread that calls
// Run; both take FLock. The sweep also takes the cross-process lock
// "ZVN_HOOKPP_MUTEX" + bits + ".LCK" (2000 ms), shared with every main
// program's register and unregister, so no program registers between the
// decision to close and the release of the liveness mutex. A sweep that
// cannot take it re-arms the timer (it would otherwise never run again
// without a request). An empty client name is refused: nothing could ever
// show it gone.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "HX.PipeIPC.h"
#include "HX.Sync.h"
#include "hxPPHookDllHelper.h"

namespace zv {

inline constexpr uint32_t kHookHostSweepMs = 10000;

class TFormZevarinthalHookpp {
 public:
  using TClock = std::chrono::steady_clock;

  // Liveness: the host's own mutex "ZVN_HOOKPP_MUTEX" + bits, released when
  // the host decides to close. Raises platform::EPipeError when the pipe
  // cannot be served.
  TFormZevarinthalHookpp(std::u16string BitType, IhxMutexPtr Liveness, const std::string& LibraryFolder,
                         uint32_t SweepMs = kHookHostSweepMs);
  ~TFormZevarinthalHookpp();

  // The main-thread loop: runs the sweeps until the host closes.
  void Run();
  void HandleHostRequest(const ThxPipeMessage& Request, ThxPipeMessage& Reply);
  void SweepClientMutexes();
  static bool ClientMutexAlive(const std::u16string& Name);

  std::vector<std::u16string> Clients();
  bool Closing();
  bool TimerEnabled();
  // The sweep's clock (tests step it; the wait for the timer stays real).
  void SetClock(std::function<TClock::time_point()> Now);
  bool HookLoaded() const { return FPPHookDllHelper && FPPHookDllHelper->Loaded(); }

 private:
  void RestartTimer();  // under FLock

  std::function<TClock::time_point()> FNow = [] { return TClock::now(); };
  const std::u16string FBitType;
  const uint32_t FSweepMs;
  IhxMutexPtr FLiveness;
  std::mutex FLock;
  std::condition_variable FWake;
  std::vector<std::u16string> FMutexList;
  std::unique_ptr<ThxPipeServer> FPipe;
  std::unique_ptr<ThxPPHookDllHelper> FPPHookDllHelper;
  int32_t FRequestCount = 0;
  bool FClosing = false;
  TClock::time_point FLastTickCount;
  bool FTimerEnabled = false;
  TClock::time_point FTimerDue;
};

}  // namespace zv
