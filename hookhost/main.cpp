#include "main.h"

#include <algorithm>

#include "HX.MutexCP.h"
#include "ZV.PPHookConnection.h"

namespace zv {

TFormZevarinthalHookpp::TFormZevarinthalHookpp(std::u16string BitType, IhxMutexPtr Liveness,
                                               const std::string& LibraryFolder, uint32_t SweepMs)
    : FBitType(std::move(BitType)), FSweepMs(SweepMs), FLiveness(std::move(Liveness)) {
  {
    std::lock_guard lock(FLock);
    FLastTickCount = FNow();
    RestartTimer();
  }
  auto pipe = std::make_unique<ThxPipeServer>();
  pipe->ServerName = kHookppPipePrefix + FBitType;
  pipe->OnPipeRequest = [this](const ThxPipeMessage& Request, ThxPipeMessage& Reply) {
    HandleHostRequest(Request, Reply);
  };
  pipe->MinThreadPool = 1;
  pipe->Start();
  FPipe = std::move(pipe);
  FPPHookDllHelper = std::make_unique<ThxPPHookDllHelper>(LibraryFolder, FBitType);
}

TFormZevarinthalHookpp::~TFormZevarinthalHookpp() {
  FPipe.reset();
  FPPHookDllHelper.reset();
}

void TFormZevarinthalHookpp::RestartTimer() {
  FTimerEnabled = true;
  FTimerDue = TClock::now() + std::chrono::milliseconds(FSweepMs);
  FWake.notify_all();
}

void TFormZevarinthalHookpp::Run() {
  std::unique_lock lock(FLock);
  while (!FClosing) {
    if (!FTimerEnabled) {
      FWake.wait(lock);
      continue;
    }
    if (FWake.wait_until(lock, FTimerDue) == std::cv_status::timeout || TClock::now() >= FTimerDue) {
      if (!FTimerEnabled || TClock::now() < FTimerDue) continue;
      lock.unlock();
      SweepClientMutexes();
      lock.lock();
    }
  }
}

void TFormZevarinthalHookpp::HandleHostRequest(const ThxPipeMessage& Request, ThxPipeMessage& Reply) {
  std::lock_guard lock(FLock);
  SetPipeResponse(Reply, ++FRequestCount);
  const std::u16string name = Request.GetString(u"Mutex");
  if (FClosing || name.empty() || !Request.Exists(u"Action")) {
    Reply.SetInteger(u"Result", 0);
    return;
  }
  const int32_t action = Request.GetInteger(u"Action");
  if (action == 0) {
    FMutexList.push_back(name);
  } else if (action == 1) {
    auto it = std::find(FMutexList.begin(), FMutexList.end(), name);
    if (it != FMutexList.end()) FMutexList.erase(it);
  }
  FLastTickCount = FNow();
  RestartTimer();
}

void TFormZevarinthalHookpp::SweepClientMutexes() {
  {
    std::lock_guard lock(FLock);
    FTimerEnabled = false;
  }
  std::unique_ptr<ThxMutexCP> hostLockFile;
  try {
    hostLockFile = std::make_unique<ThxMutexCP>(HookppLockFileName(FBitType));
  } catch (const std::exception&) {
    // No runtime folder now: try again at the next sweep.
    std::lock_guard lock(FLock);
    RestartTimer();
    return;
  }
  ThxMutexCP& hostLock = *hostLockFile;
  if (!hostLock.Lock(kHookppLockWaitMs)) {
    std::lock_guard lock(FLock);
    RestartTimer();
    return;
  }
  std::unique_ptr<ThxPipeServer> closedPipe;
  {
    std::lock_guard lock(FLock);
    const auto quiet = std::chrono::milliseconds(FSweepMs - FSweepMs / 20);
    if (FNow() - FLastTickCount < quiet) {
      RestartTimer();
    } else {
      for (size_t i = FMutexList.size(); i-- > 0;)
        if (!ClientMutexAlive(FMutexList[i])) FMutexList.erase(FMutexList.begin() + static_cast<ptrdiff_t>(i));
      if (!FMutexList.empty()) {
        FLastTickCount = FNow();
        RestartTimer();
      } else {
        FLiveness.reset();
        FClosing = true;
        closedPipe = std::move(FPipe);
        FWake.notify_all();
      }
    }
  }
  // The pipe's threads take FLock: it stops outside of it, still under the
  // cross-process lock.
  closedPipe.reset();
  hostLock.UnLock();
}

bool TFormZevarinthalHookpp::ClientMutexAlive(const std::u16string& Name) { return ThxMutex::Open(Name) != nullptr; }

std::vector<std::u16string> TFormZevarinthalHookpp::Clients() {
  std::lock_guard lock(FLock);
  return FMutexList;
}

bool TFormZevarinthalHookpp::TimerEnabled() {
  std::lock_guard lock(FLock);
  return FTimerEnabled;
}

void TFormZevarinthalHookpp::SetClock(std::function<TClock::time_point()> Now) {
  std::lock_guard lock(FLock);
  FNow = std::move(Now);
  FLastTickCount = FNow();
}

bool TFormZevarinthalHookpp::Closing() {
  std::lock_guard lock(FLock);
  return FClosing;
}

}  // namespace zv
