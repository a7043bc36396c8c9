#include "ZV.PPHookConnection.h"

#include <chrono>
#include <mutex>
#include <thread>

#include "HX.LogList.h"
#include "HX.MutexCP.h"
#include "HX.PipeIPC.h"
#include "HX.Strings.h"
#include "HX.Sync.h"
#include "Platform.Process.h"
#include "Platform.RuntimeDir.h"

namespace zv {
namespace {

std::mutex g_client_lock;
std::u16string g_client_name;

void Log(const std::u16string& Text) {
  if (ThxLogList* log = GlobalLogList()) log->AddList({u"Hook host: " + Text});
}

// Holds the cross-process lock when it was obtained in time.
class ThxHostLock {
 public:
  explicit ThxHostLock(const std::u16string& BitType) : FMutex(HookppLockFileName(BitType)) {
    FLocked = FMutex.Lock(kHookppLockWaitMs);
  }
  ~ThxHostLock() {
    if (FLocked) FMutex.UnLock();
  }

 private:
  ThxMutexCP FMutex;
  bool FLocked = false;
};

}  // namespace

std::string HookppLockFileName(const std::u16string& BitType) {
  return platform::RuntimeDir() + "/" + Utf16ToUtf8(kHookppMutexPrefix + BitType) + ".LCK";
}

std::string HookppHostFileName(const std::string& Folder, const std::u16string& BitType) {
  return Folder + "zvnHookpp." + Utf16ToUtf8(BitType);
}

bool ThxHookppConnection::HostRunning() const { return ThxMutex::Open(kHookppMutexPrefix + FBitType) != nullptr; }

bool ThxHookppConnection::StartHost() {
  if (HostRunning()) return true;
  const std::string program = HookppHostFileName(Utf16ToUtf8(ExePath()), FBitType);
  std::string error;
  platform::ThxSpawnOptions options;
  options.NewProcessGroup = true;
  const pid_t pid = platform::SpawnProcess({program}, options, error);
  if (pid < 0) {
    Log(u"the host program \"" + Utf8ToUtf16(program) + u"\" could not be started: " + Utf8ToUtf16(error));
    return false;
  }
  platform::ReleaseProcess(pid);
  return true;
}

bool ThxHookppConnection::Execute(int32_t Action) {
  try {
    return ExecuteLocked(Action);
  } catch (const std::exception& E) {
    Log(u"the runtime folder is not usable: " + Utf8ToUtf16(E.what()));
    return false;
  }
}

bool ThxHookppConnection::ExecuteLocked(int32_t Action) {
  ThxHostLock lock(FBitType);
  if (!HostRunning()) {
    if (Action == 1) return false;
    StartHost();
  }
  ThxPipeMessage request;
  request.SetString(u"Mutex", HookppClientName());
  request.SetInteger(u"Action", Action);
  // The host may still be starting: the retries give it time to serve.
  auto reply = SendPipeRequestTries(kHookppPipePrefix + FBitType, request);
  return reply && reply->GetInteger(u"Result") == 1;
}

bool ThxHookppConnection::LoadPowerPointHook() { return Execute(0); }
bool ThxHookppConnection::UnLoadPowerPointHook() { return Execute(1); }

ThxHookppConnection& HookppConnection(const std::u16string& BitType) {
  static ThxHookppConnection connection32(u"32");
  static ThxHookppConnection connection64(u"64");
  return BitType == u"64" ? connection64 : connection32;
}

void SetHookppClientName(const std::u16string& Name) {
  std::lock_guard lock(g_client_lock);
  g_client_name = Name;
}

std::u16string HookppClientName() {
  std::lock_guard lock(g_client_lock);
  return g_client_name;
}

}  // namespace zv
