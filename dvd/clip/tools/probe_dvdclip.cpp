// Probe subcommands for the DVD records shared below the DVD layer.
#include <cstdio>
#include <string>

#include "HX.DVD.BaseTypes.h"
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

}  // namespace
}  // namespace zv

ZV_PROBE_COMMAND("uops", "HEX8", zv::UopsCommand);
ZV_PROBE_COMMAND("reset", "LANGUAGE COUNTRY REGION", zv::ResetCommand);
