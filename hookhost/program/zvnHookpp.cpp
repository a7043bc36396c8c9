// zvnHookpp.64: the PowerPoint hook host program (see hookhost/main.h).
// Arguments: [--sweep-ms N] (tests only; ZV_HOOKPP_SWEEP_MS likewise).
#include <cstdlib>
#include <cstring>
#include <string>

#include "HX.LogList.h"
#include "HX.Strings.h"
#include "HX.Sync.h"
#include "ZV.PPHookConnection.h"
#include "main.h"

int main(int argc, char** argv) {
  using namespace zv;
  uint32_t sweepMs = kHookHostSweepMs;
  if (const char* env = std::getenv("ZV_HOOKPP_SWEEP_MS"); env && *env) sweepMs = std::strtoul(env, nullptr, 10);
  for (int i = 1; i + 1 < argc; ++i)
    if (std::strcmp(argv[i], "--sweep-ms") == 0) sweepMs = std::strtoul(argv[++i], nullptr, 10);
  if (sweepMs == 0) sweepMs = kHookHostSweepMs;
  const std::u16string bits = u"64";
  IhxMutexPtr liveness = ThxMutex::Create(kHookppMutexPrefix + bits);
  if (!liveness || liveness->GetAlreadyExisted()) return 0;  // another host of this bitness runs
  InitializeHXLogList();
  int code = 0;
  try {
    TFormZevarinthalHookpp host(bits, liveness, Utf16ToUtf8(ExePath()), sweepMs);
    liveness.reset();  // the host holds it until it decides to close
    host.Run();
  } catch (const std::exception&) {
    code = 1;
  }
  FinalizeHXLogList();
  return code;
}
