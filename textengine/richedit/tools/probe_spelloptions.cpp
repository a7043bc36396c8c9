// zvprobe-richedit spell-options [--empty] [--lang L] [--custom NAME] [--ok]:
//   the spelling options dialog over a speller whose user folder is a
//   scratch folder (with --empty the language starts unset); chooses the
//   language, creates a custom dictionary, presses OK, and prints the
//   dialog's lists and what the engine stored in "spelling.cfg".
#include <QApplication>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "HX.AdvEditSpeller.h"
#include "HX.AdvEditStartup.h"
#include "HX.ControlsStartup.h"
#include "HX.SysUtils.h"
#include "HXctrl.ComboBox.VCL.h"
#include "HXform.SpellCheckConfig.VCL.h"
#include "richedit_support.h"
#include "zvprobe.h"

using namespace zv;
using zv::probe::Args;

namespace {

std::string Join(const std::vector<std::u16string>& List) {
  std::string out;
  for (const auto& s : List) out += (out.empty() ? "" : ",") + Utf16ToUtf8(s);
  return out.empty() ? "-" : out;
}

int SpellOptions(const Args& args) {
  bool empty = false, ok = false;
  std::u16string lang, custom;
  bool haveCustom = false;
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--empty") empty = true;
    else if (args[i] == "--ok") ok = true;
    else if (args[i] == "--lang" && i + 1 < args.size()) lang = Utf8ToUtf16(args[++i]);
    else if (args[i] == "--custom" && i + 1 < args.size()) {
      custom = Utf8ToUtf16(args[++i]);
      haveCustom = true;
    } else
      throw probe::Error("usage: spell-options [--empty] [--lang L] [--custom NAME] [--ok]");
  }
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  richtest::EnsureApp();
  probe::ScratchFolder scratch("zvprobe-spelloptions");
  const std::string user = scratch.Make("Spelling") + "/";
  IaeSpellerPtr speller = CreateSpeller("/usr/share/hunspell/", user, "/nonexistent/");
  TaeSpellEngine& engine = GetSpellEngine(*speller);
  if (empty) engine.Language.clear();
  TSpellCheckConfigDialogV4 dialog(nullptr, engine);
  if (!lang.empty()) {
    const auto& items = dialog.LanguageSelectCombo().Items();
    const int index = items.IndexOf(lang);
    if (index < 0) throw probe::Error("no such dictionary: " + Utf16ToUtf8(lang));
    dialog.LanguageChosen(index);
  }
  if (haveCustom) std::printf("custom_created: %d\n", dialog.NewCustom(custom) ? 1 : 0);
  std::printf("main: %s\n", Join(dialog.MainDictionaries()).c_str());
  std::printf("custom: %s\n", Join(dialog.CustomDictionaries()).c_str());
  std::printf("active_custom: %s\n",
              dialog.ActiveCustomDictionary().empty() ? "-" : Utf16ToUtf8(dialog.ActiveCustomDictionary()).c_str());
  std::printf("languages: %s\n", Join(dialog.LanguageSelectCombo().Items().Strings()).c_str());
  std::printf("custom_combo: %s\n", Join(dialog.ChooseCustomCombo().Items().Strings()).c_str());
  if (ok) dialog.OKClick();
  std::ifstream cfg(engine.ConfigFileName);
  std::string line;
  bool any = false;
  while (std::getline(cfg, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.rfind("\xEF\xBB\xBF", 0) == 0) line.erase(0, 3);
    if (line.empty() || line[0] == '[') continue;
    std::printf("cfg: %s\n", line.c_str());
    any = true;
  }
  if (!any) std::printf("cfg: none\n");
  return 0;
}
ZV_PROBE_COMMAND("spell-options",
                 "spell-options [--empty] [--lang L] [--custom NAME] [--ok]  the spelling options dialog's lists and "
                 "what OK stores",
                 SpellOptions);

}  // namespace
