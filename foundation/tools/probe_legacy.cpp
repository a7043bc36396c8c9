// Probe subcommand for legacy library data: the rich-text conversion.
#include <cstdio>
#include <string>

#include "HX.DataSetParadox.h"
#include "HX.SysUtils.h"
#include "zvprobe.h"

namespace {

using zv::probe::Args;
using zv::probe::Error;

// Prints the converted text alone, so that it can be compared byte for byte.
int LegacyRTF(const Args& args) {
  zv::probe::NeedArgs(args, 2, "legacy-rtf TEXT CODEPAGE");
  const long long codePage = zv::probe::ToInt(args[1], "code page");
  if (codePage < 0 || codePage > 65535) throw Error("bad code page: " + args[1]);
  try {
    std::printf("%s\n", zv::ConvertLegacyRTF(args[0], static_cast<int32_t>(codePage)).c_str());
  } catch (const zv::Exception& e) {
    throw Error(e.what());
  }
  return 0;
}

}  // namespace

ZV_PROBE_COMMAND("legacy-rtf", "TEXT CODEPAGE: the text with code-page escapes as Unicode escapes",
                 LegacyRTF);
