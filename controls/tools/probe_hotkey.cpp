// zvprobe-controls hotkey: the shortcut conversions of the hot-key settings.
//   hotkey to-text N...        stored text of each shortcut (decimal or 0x hex)
//   hotkey from-text TEXT...   shortcut of each stored text, in hex when it has modifiers
//   hotkey display TEXT...     display text of each stored text (or stored list)
//   hotkey contains ITEM LIST  whether the stored list holds the item
#include <QString>

#include <cstdio>
#include <string>

#include "HX.HotKeys.h"
#include "zvprobe.h"

using namespace zv;
using zv::probe::Args;

namespace {

std::u16string U16(const std::string& Text) { return QString::fromStdString(Text).toStdU16String(); }
std::string U8(const std::u16string& Text) { return QString::fromStdU16String(Text).toStdString(); }

std::string ShortCutText(TShortCut Value) {
  char buf[16];
  if (Value > 0xFF) std::snprintf(buf, sizeof buf, "0x%04X", Value);
  else std::snprintf(buf, sizeof buf, "%u", Value);
  return buf;
}

int HotKey(const Args& args) {
  const char* usage = "hotkey to-text N... | from-text TEXT... | display TEXT... | contains ITEM LIST";
  probe::NeedArgs(args, 2, usage);
  const std::string& what = args[0];
  if (what == "contains") {
    probe::NeedArgs(args, 3, usage);
    std::printf("%s\n", HotKeyListContains(U16(args[1]), U16(args[2])) ? "true" : "false");
    return 0;
  }
  for (size_t i = 1; i < args.size(); ++i) {
    if (what == "to-text") {
      long long n = probe::ToInt(args[i], "shortcut");
      if (n < 0 || n > 0xFFFF) throw probe::Error("shortcut out of range: " + args[i]);
      std::printf("%s\n", U8(HotKeyToText(static_cast<TShortCut>(n))).c_str());
    } else if (what == "from-text") {
      std::printf("%s\n", ShortCutText(TextToHotKey(U16(args[i]))).c_str());
    } else if (what == "display") {
      std::printf("%s\n", U8(HotKeyListToDisplayText(U16(args[i]))).c_str());
    } else {
      throw probe::Error(usage);
    }
  }
  return 0;
}

}  // namespace

ZV_PROBE_COMMAND("hotkey", "hotkey to-text N... | from-text TEXT... | display TEXT... | contains ITEM LIST", HotKey);
