// Probe subcommand rebuild-keys: rebuilds every search key of a library
// folder and prints each progress report as "text: max position". A failing
// library ends with "error: " and its reason.
#include <cstdio>
#include <memory>
#include <string>

#include "HX.Strings.h"
#include "ZV.FileMgr.h"
#include "ZV.RebuildKeys.h"
#include "probe_loader_services.h"
#include "zvprobe.h"

namespace zv {
namespace {

int RebuildKeysCommand(const probe::Args& args) {
  probe::NeedArgs(args, 1, "rebuild-keys DIR");
  probe::TLoaderProgram program(probe::TLoaderHome::Callers);
  // The file manager only expands the items' path tokens here: no profile.
  std::unique_ptr<TzvFileMgr> mgr = TzvFileMgr::CreateQuick(7);
  mgr->SetSilentMode(true);
  mgr->SetIgnoreDBVer(true);
  try {
    ThxRebuildKeys::RebuildKeys(mgr.get(), args[0], [](const std::u16string& Text, int64_t Max, int64_t Position) {
      std::printf("%s: %lld %lld\n", Utf16ToUtf8(Text).c_str(), static_cast<long long>(Max),
                  static_cast<long long>(Position));
      std::fflush(stdout);
    });
  } catch (const std::exception& error) {
    throw probe::Error(error.what());
  }
  return 0;
}

ZV_PROBE_COMMAND("rebuild-keys", "DIR", RebuildKeysCommand);

}  // namespace
}  // namespace zv
