// The sort-order picker of the profile edit dialog.
//
//   locale [--set NAME] [--user LOCALE]
//       the frame as made for the user's collation locale LOCALE (LC_COLLATE,
//       the environment's without --user), after LocaleName := NAME:
//       "selected:" (the list's item, "(none)"), "locale_name:", and the two
//       buttons ("use_default:", "use_user_locale:" with caption, enabled,
//       visible).
#include <cstdio>
#include <cstdlib>
#include <string>

#include "HX.Strings.h"
#include "HXctrl.Button.VCL.h"
#include "HXctrl.ComboBox.VCL.h"
#include "ZVframe.LocaleSelection.VCL.h"
#include "probe_settings_print.h"
#include "zvprobe.h"
#include "zvprobe_program.h"

namespace zv {
namespace {

using probe::Args;
using probe::Error;
using settings_probe::Utf8;

void PrintButton(const char* Name, ThxButton* Button) {
  std::printf("%s: \"%s\" %s %s\n", Name, Utf8(Button->Caption()).c_str(), Button->Enabled() ? "enabled" : "disabled",
              Button->Visible() ? "visible" : "hidden");
}

int LocaleCommand(const Args& args) {
  std::string name;
  bool set = false;
  for (size_t i = 0; i < args.size(); ++i) {
    if (i + 1 >= args.size()) throw Error("usage: locale [--set NAME] [--user LOCALE]");
    if (args[i] == "--set") {
      name = args[++i];
      set = true;
    } else if (args[i] == "--user") {
      unsetenv("LC_ALL");
      setenv("LC_COLLATE", args[++i].c_str(), 1);
    } else {
      throw Error("usage: locale [--set NAME] [--user LOCALE]");
    }
  }
  probe::TProgram program;
  TFrame_LocaleSelection frame(nullptr);
  if (set) frame.SetLocaleName(Utf8ToUtf16(name));
  const int item = frame.ComboBox_LocaleNames->ItemIndex();
  std::printf("selected: %s\n", item < 0 ? "(none)" : Utf8(frame.ComboBox_LocaleNames->Items().Get(item)).c_str());
  std::printf("locale_name: \"%s\"\n", Utf8(frame.LocaleName()).c_str());
  std::printf("locales: %zu\n", frame.LocaleNames().size());
  PrintButton("use_default", frame.hxButton_LocaleUseDefault);
  PrintButton("use_user_locale", frame.hxButton_LocaleUseUserLocale);
  return 0;
}

}  // namespace

ZV_PROBE_COMMAND("locale", "[--set NAME] [--user LOCALE]", LocaleCommand);

}  // namespace zv
