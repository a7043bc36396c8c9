// Probe commands of the colour themes: every colour of a theme, and the
// system colours as the process answers them under the active theme.
#include <cstdio>
#include <string>
#include <vector>

#include "HX.Colors.h"
#include "HX.ThemeColors.h"
#include "probe_controls.h"
#include "zvprobe.h"

using namespace zv;
using zv::probe::Args;

namespace {

// The match is exact and lower case. Any other name, including an empty one, throws, so callers
// get a valid theme or none.
ThxInterfaceColorType ParseTheme(const std::string& Name) {
  if (Name == "light") return icLight;
  if (Name == "dark") return icDark;
  throw probe::Error("theme must be light or dark: " + Name);
}

int Theme(const Args& args) {
  probe::NeedArgs(args, 1, "theme light|dark");
  // The colours are looked up by theme type, so listing the dark theme does not make it the active
  // one.
  const ThxThemeColorItem* item = ThemeColors().ColorItem(ParseTheme(args[0]));
  for (const auto& entry : item->Colors()) std::printf("%s: 0x%08X\n", entry.Name, entry.Color);
  return 0;
}
ZV_PROBE_COMMAND("theme", "theme light|dark  every colour of the theme, name: 0xAARRGGBB", Theme);

int SysColor(const Args& args) {
  const char* usage = "syscolor [--theme light|dark] INDEX...";
  ThxInterfaceColorType theme = icLight;
  Args indices;
  // The option may stand before, between or after the indices, and the last one given wins.
  // Everything else is kept as an index, to be checked below.
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--theme") {
      if (i + 1 >= args.size()) throw probe::Error("--theme needs a value");
      theme = ParseTheme(args[++i]);
    } else {
      indices.push_back(args[i]);
    }
  }
  probe::NeedArgs(indices, 1, usage);
  std::vector<int> numbers;
  for (const std::string& a : indices) {
    long long index = probe::ToInt(a, "system colour index");
    if (index < 0 || index > 255) throw probe::Error("system colour index must be 0..255: " + a);
    numbers.push_back(static_cast<int>(index));
  }
  // All arguments are parsed by now, so a bad index ends the command before the application object
  // exists or a line is printed.
  probe::TProbeApp app;
  ThemeColors().SetInterfaceColor(theme);
  for (int index : numbers) std::printf("%d: 0x%06X\n", index, ColorToRGB(SystemColor(index)));
  return 0;
}
ZV_PROBE_COMMAND("syscolor", "syscolor [--theme light|dark] INDEX...  system colours (0x00BBGGRR) under the theme",
                 SysColor);

}  // namespace
