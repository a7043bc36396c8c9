// Probe subcommand for lock files.
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

#include "HX.LockFile.h"
#include "zvprobe.h"

namespace zv {
namespace {

int LockCommand(const probe::Args& args) {
  const char* usage = "lock FILE TIMEOUT_MS [--hold SECONDS]";
  probe::NeedArgs(args, 2, usage);
  const auto timeout = probe::ToInt<uint32_t>(args[1], "TIMEOUT_MS");
  double hold = 0;
  if (args.size() >= 4 && args[2] == "--hold") hold = probe::ToDouble(args[3], "SECONDS");
  // The steady clock does not jump when the system time is set, so the reported wait stays true.
  const auto start = std::chrono::steady_clock::now();
  ThxLockFileInfo info;
  const bool taken = TakeLockFileExclusive(args[0], info, timeout);
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
  // A lock that is not obtained is an ordinary result: it prints the time waited and returns 1,
  // without throwing.
  if (!taken) {
    std::printf("failed after %lld ms\n", static_cast<long long>(ms.count()));
    return 1;
  }
  std::printf("taken\n");
  // Output to a pipe is buffered, so without the flush a waiting process would learn of the lock
  // only after the hold had ended.
  std::fflush(stdout);
  if (hold > 0) std::this_thread::sleep_for(std::chrono::duration<double>(hold));
  ReleaseLockFile(info);
  return 0;
}

ZV_PROBE_COMMAND("lock", "FILE TIMEOUT_MS [--hold SECONDS]", LockCommand);

}  // namespace
}  // namespace zv
