// Probe subcommands for package databases: creation, the version check,
// stamping and conversion.
#include <cstdio>
#include <string>

#include "HX.SQLite3Lib.h"
#include "HX.SQLiteDB.h"
#include "HX.Strings.h"
#include "ZV.PresentationsFile.h"
#include "ZV.PresentationsLoader.h"
#include "zvprobe.h"

namespace zv {
namespace {

int PkgDBCommand(const probe::Args& args) {
  probe::NeedArgs(args, 2, "pkgdb create|info|stamp|convert FILE");
  ThxSQLite3Dependecies::CheckForErrors();
  const std::string& action = args[0];
  const std::string& file = args[1];
  if (action == "create") {
    ThxPresentationFile::CreateDBLow(file, true);
    std::printf("created: %s\n", file.c_str());
  } else if (action == "info") {
    const ThxPresentationInfo info(nullptr, file);
    std::printf("valid: %s\n", info.Valid ? "true" : "false");
    std::printf("version: %s\n", Utf16ToUtf8(info.Version).c_str());
    std::printf("version_min: %s\n", Utf16ToUtf8(info.VersionMin).c_str());
    std::printf("convert_type: %s\n", ConvertTypeName(info.ConvertType));
  } else if (action == "stamp") {
    ThxPresentationFile::UpdateVersionInfo(file);
    std::printf("stamped: %s\n", file.c_str());
  } else if (action == "convert") {
    const bool ok = ThxPresentationFile::ConvertDB(file, nullptr);
    std::printf("converted: %s\n", ok ? "true" : "false");
    return ok ? 0 : 1;
  } else {
    throw probe::Error("unknown pkgdb action " + action);
  }
  return 0;
}

ZV_PROBE_COMMAND("pkgdb", "create|info|stamp|convert FILE", PkgDBCommand);

}  // namespace
}  // namespace zv
