// The settings popups' probe commands, offscreen.
//
//   shortcuts LIST [KEY ...]
//       opens the shortcut list editor on the stored LIST ("C-66,S-116")
//       and presses each KEY in the last row: a stored shortcut text
//       ("C-70", "116"), "ctrl", "alt" or "shift" held alone, "leave" (the
//       edit loses the focus) or "add" (the "+" button); prints each row's
//       display text ("row N: "text""), "add_enabled:" and "result:" (the
//       list written back).
#include <iostream>
#include <string>

#include "HX.Strings.h"
#include "HXctrl.Button.VCL.h"
#include "ZVframe.PopupShortCuts.VCL.h"
#include "probe_output.h"
#include "zvprobe.h"

namespace zv {
namespace {

using probe::Args;
using probe::Error;

constexpr char kShortCutsUsage[] = "shortcuts LIST [C-70|116|ctrl|alt|shift|leave|add ...]";

void PressKey(TFrame_PopupShortCuts& Frame, const std::string& Key) {
  ThxShortCutPanel* last = Frame.Rows().back();
  ThxShortCutEdit* edit = last->EditShortCut;
  if (Key == "ctrl")
    edit->RecordKey(platform::VK_CONTROL, platform::ssCtrl);
  else if (Key == "alt")
    edit->RecordKey(platform::VK_MENU, platform::ssAlt);
  else if (Key == "shift")
    edit->RecordKey(platform::VK_SHIFT, platform::ssShift);
  else if (Key == "leave")
    edit->Perform(WM_KILLFOCUS);
  else if (Key == "add")
    last->AddButton->Click();
  else {
    const TShortCut value = TextToHotKey(Utf8ToUtf16(Key));
    if (value == 0) throw Error("not a shortcut: " + Key + "\nusage: " + kShortCutsUsage);
    TShiftState shift = 0;
    if (value & scCtrl) shift |= platform::ssCtrl;
    if (value & scAlt) shift |= platform::ssAlt;
    if (value & scShift) shift |= platform::ssShift;
    edit->RecordKey(value & 0xFF, shift);
  }
}

int ShortCuts(const Args& args) {
  if (args.empty()) throw Error(std::string("usage: ") + kShortCutsUsage);
  probe::TOutputProbeApp app("offscreen");
  TFrame_PopupShortCuts frame(nullptr);
  frame.Init(Utf8ToUtf16(args[0]));
  for (size_t i = 1; i < args.size(); ++i) PressKey(frame, args[i]);
  const auto rows = frame.Rows();
  for (size_t i = 0; i < rows.size(); ++i)
    std::cout << "row " << i << ": \"" << Utf16ToUtf8(rows[i]->EditShortCut->Text()) << "\"\n";
  std::cout << "add_enabled: " << (rows.back()->AddButton->Enabled() ? "true" : "false") << "\n";
  std::u16string result;
  frame.UpdateShortCuts(result);
  std::cout << "result: \"" << Utf16ToUtf8(result) << "\"\n";
  return 0;
}

ZV_PROBE_COMMAND("shortcuts", kShortCutsUsage, ShortCuts);

}  // namespace
}  // namespace zv
