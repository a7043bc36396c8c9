// Probe subcommands for the DVD records shared below the DVD layer.
#include <cstdio>
#include <string>

#include "HX.DVD.BaseTypes.h"
#include "HX.DVDUtils.h"
#include "HX.SysUtils.h"
#include "Platform.WindowsVersion.h"
#include "HX.DVD.VMTypes.h"
#include "zvprobe.h"

namespace zv {
namespace {

uint32_t ParseHex32(const std::string& Text) {
  if (Text.size() != 8 || Text.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
    throw probe::Error("expected eight hexadecimal digits: " + Text);
  return static_cast<uint32_t>(std::stoul(Text, nullptr, 16));
}

// uops HEX8: the mask as its text, then one line per prohibited operation.
int UopsCommand(const probe::Args& Args) {
  probe::NeedArgs(Args, 1, "uops HEX8");
  const ThxDVD_UOPS Mask = ThxDVD_UOPS::FromValue(ParseHex32(Args[0]));
  std::printf("text: %s\n", Mask.ToString().c_str());
  for (int K = 0; K < DVDUserOperationCount; ++K) {
    if (!Mask.IsProhibited(K)) continue;
    int Count = 0;
    const char* const* Names = UserOperationNames(K, Count);
    for (int I = 0; I < Count; ++I) std::printf("prohibited: %d %s\n", K, Names[I]);
  }
  return 0;
}

// reset LANGUAGE COUNTRY REGION: the system registers after a register reset.
int ResetCommand(const probe::Args& Args) {
  probe::NeedArgs(Args, 3, "reset LANGUAGE COUNTRY REGION");
  const long long Region = probe::ToInt(Args[2], "region");
  if (Region < 0 || Region > 255) throw probe::Error("region must be 0 to 255");
  ThxDVD_VM_SPRM Registers;
  Registers.Reset(Args[0], Args[1], static_cast<uint8_t>(Region));
  for (int I = 0; I < DVDSystemRegisterCount; ++I)
    std::printf("sprm %d: %u%s\n", I, Registers.GetRegisterAsUInt16(I),
                ThxDVD_VM_SPRM::GetRegisterIsWritable(I) ? " writable" : "");
  return 0;
}

// timecode FLAG TIME: the time code of a 100-ns time; timecode FLAG H:M:S:F
// the time of a time code.
int TimecodeCommand(const probe::Args& Args) {
  probe::NeedArgs(Args, 2, "timecode FLAG TIME|H:M:S:F");
  const long long Flag = probe::ToInt(Args[0], "flag");
  if (Flag < 0 || Flag > 0xFFFFFFFFLL) throw probe::Error("flag must be 0 to 4294967295");
  if (Args[1].find(':') == std::string::npos) {
    const ThxDVDHMSFTimeCode Code = TimeToDVDTimeCode(static_cast<uint32_t>(Flag), probe::ToInt(Args[1], "time"));
    std::printf("%u:%u:%u:%u\n", Code.bHours, Code.bMinutes, Code.bSeconds, Code.bFrames);
    return 0;
  }
  unsigned Parts[4] = {0, 0, 0, 0};
  char Tail = 0;
  if (std::sscanf(Args[1].c_str(), "%u:%u:%u:%u%c", &Parts[0], &Parts[1], &Parts[2], &Parts[3], &Tail) != 4)
    throw probe::Error("expected H:M:S:F: " + Args[1]);
  for (unsigned Part : Parts)
    if (Part > 255) throw probe::Error("each time-code part must be 0 to 255: " + Args[1]);
  const ThxDVDHMSFTimeCode Code{uint8_t(Parts[0]), uint8_t(Parts[1]), uint8_t(Parts[2]), uint8_t(Parts[3])};
  std::printf("%lld\n", static_cast<long long>(DVDTimeCodeToTime(Code, static_cast<uint32_t>(Flag))));
  return 0;
}

// osfilter [MAJOR MINOR] [--lenient]: the bookmark condition under a Windows
// version (this system's own without one).
int OsfilterCommand(const probe::Args& Args) {
  bool Lenient = false;
  probe::Args Numbers;
  for (const std::string& Arg : Args) {
    if (Arg == "--lenient")
      Lenient = true;
    else
      Numbers.push_back(Arg);
  }
  if (Numbers.size() != 0 && Numbers.size() != 2) throw probe::Error("usage: osfilter [MAJOR MINOR] [--lenient]");
  if (Numbers.size() == 2)
    platform::OverrideWindowsVersion(probe::ToInt<int>(Numbers[0], "major"),
                                     probe::ToInt<int>(Numbers[1], "minor"));
  std::printf("%s\n", Utf16ToUtf8(BookmarkOSVerFilter(!Lenient)).c_str());
  return 0;
}

}  // namespace
}  // namespace zv

ZV_PROBE_COMMAND("uops", "HEX8", zv::UopsCommand);
ZV_PROBE_COMMAND("timecode", "FLAG TIME|H:M:S:F", zv::TimecodeCommand);
ZV_PROBE_COMMAND("osfilter", "[MAJOR MINOR] [--lenient]", zv::OsfilterCommand);
ZV_PROBE_COMMAND("reset", "LANGUAGE COUNTRY REGION", zv::ResetCommand);
