// The main program's link with the PowerPoint hook host of one bitness
// ("32" or "64"): starting the host when it does not run, and registering
// or unregistering this program with it over the host's pipe, so that the
// host keeps the PowerPoint hook library loaded while some program needs
// it.
//
// Every register and unregister runs under the cross-process lock
// "ZVN_HOOKPP_MUTEX" + bits + ".LCK" (a lock file in the runtime folder,
// 2000 ms wait; the host's sweep takes it too), so that no program
// registers between a host's decision to close and the release of its
// liveness mutex. An operation whose lock wait times out goes on unlocked.
// The host runs while its named mutex "ZVN_HOOKPP_MUTEX" + bits exists; it
// is the program "zvnHookpp." + bits in this program's own folder. Only a
// 64-bit host is built here: "32" finds no host program and fails.
//
// The objects hold no connection between calls; calls from several threads
// are independent.
#pragma once

#include <cstdint>
#include <string>

namespace zv {

inline constexpr char16_t kHookppMutexPrefix[] = u"ZVN_HOOKPP_MUTEX";
inline constexpr char16_t kHookppPipePrefix[] = u"ZVN_HOOKPP_PIPE";
inline constexpr uint32_t kHookppLockWaitMs = 2000;
// The name the host stores and probes for this program's life: the main
// program's single-instance mutex.
inline constexpr char16_t kMainAppMutexName[] = u"ZevarinthalAppMutex";

// The cross-process lock file of a bitness, in the runtime folder.
std::string HookppLockFileName(const std::u16string& BitType);
// "zvnHookpp." + bits in the given folder (with trailing delimiter).
std::string HookppHostFileName(const std::string& Folder, const std::u16string& BitType);

class ThxHookppConnection {
 public:
  explicit ThxHookppConnection(std::u16string BitType) : FBitType(std::move(BitType)) {}

  const std::u16string& BitType() const { return FBitType; }
  // Registers the client name (Action 0); true when the host answered
  // "Result" 1. Starts the host when it does not run.
  bool LoadPowerPointHook();
  // Unregisters it (Action 1); false at once when no host runs.
  bool UnLoadPowerPointHook();
  bool HostRunning() const;
  // Starts the host unless it runs; false when it could not be started (the
  // reason goes to the log).
  bool StartHost();

 private:
  bool Execute(int32_t Action);
  bool ExecuteLocked(int32_t Action);

  std::u16string FBitType;
};

// The process-wide instances, made on first use; BitType "32" or "64"
// (anything else is treated as "32", which has no host).
ThxHookppConnection& HookppConnection(const std::u16string& BitType);

// The client name registered with the hosts, set once at start-up by the
// main window (kMainAppMutexName); "" until then.
void SetHookppClientName(const std::u16string& Name);
std::u16string HookppClientName();

}  // namespace zv
