// The settings popups' probe commands, offscreen.
//
//   shortcuts LIST [KEY ...]
//       opens the shortcut list editor on the stored LIST ("C-66,S-116")
//       and presses each KEY in the last row: a stored shortcut text
//       ("C-70", "116"), "ctrl", "alt" or "shift" held alone, "leave" (the
//       edit loses the focus) or "add" (the "+" button); prints each row's
//       display text ("row N: "text""), "add_enabled:" and "result:" (the
//       list written back).
//   fallbacks [--set BLOCK=FONT ...] [--default BLOCK ...] [--all-defaults] ok|cancel
//       the font fallbacks dialog over the built-in defaults and a template
//       file in a scratch folder: picks, resets and "Set All to Defaults"
//       in the order given, then prints each row that differs from its
//       default or was named ("row BLOCK: "caption" enabled|disabled
//       "hint""), "set_all_enabled:", and after OK or Cancel the template
//       file's lines ("file: missing" when there is none).
//   superfonts [add NAME ...] [remove NAME ...] [find TEXT] ok|cancel
//       the compatibility fonts dialog over an empty list and a file in a
//       scratch folder: adds and removes in the order given, "find" types
//       TEXT into the installed font list (after selecting its first row)
//       and prints "found:" (the selected family); then "list:" (the
//       names joined by ", ") and after OK or Cancel the file's lines.
#include <iostream>
#include <memory>
#include <string>

#include <fstream>
#include <set>

#include "HX.AdvEditFontFallback.h"
#include "HX.Strings.h"
#include "HXctrl.Button.VCL.h"
#include "HXctrl.LabelCtrl.VCL.h"
#include "HXctrl.ListBox.VCL.h"
#include "ZV.EditorStartup.h"
#include "ZVform.FontFallbacks.VCL.h"
#include "ZVform.Superfonts.VCL.h"
#include "ZVframe.FontSelectorListBox.VCL.h"
#include "ZVframe.FontFallbackItem.VCL.h"
#include "ZVframe.FontFallbackList.VCL.h"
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

constexpr char kFallbacksUsage[] =
    "fallbacks [--set BLOCK=FONT ...] [--default BLOCK ...] [--all-defaults] ok|cancel";

void PrintFileLines(const std::string& FileName) {
  std::ifstream in(FileName, std::ios::binary);
  if (!in) std::cout << "file: missing\n";
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::cout << "file: " << line << "\n";
  }
}

TFrame_FontFallbackItem* FallbackRow(TForm_FontFallbacks& Form, const std::u16string& Block) {
  for (auto* item : Form.Frame_FontFallbackList1->Items())
    if (FoldCase(kUnicodeBlocks[item->UnicodeBlockIndex()].Name) == FoldCase(Block)) return item;
  throw Error("no row for block " + Utf16ToUtf8(Block));
}

int Fallbacks(const Args& args) {
  if (args.empty() || (args.back() != "ok" && args.back() != "cancel"))
    throw Error(std::string("usage: ") + kFallbacksUsage);
  probe::TOutputProbeApp app("offscreen");
  probe::ScratchFolder scratch("zvprobe-settings");
  if (!ThxAdvFontFallback::Global()) InitFontFallbacks();
  TForm_FontFallbacks form(nullptr);
  form.SetTemplateFile(scratch.Path() + "/CustomFontFallbacks.dat");
  form.FormShow();
  std::set<int> named;
  for (size_t i = 0; i + 1 < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--all-defaults") {
      form.AllDefaultsClick();
    } else if ((a == "--set" || a == "--default") && i + 2 < args.size()) {
      const std::string value = args[++i];
      const size_t eq = value.find('=');
      if (a == "--set" && eq == std::string::npos) throw Error("--set needs BLOCK=FONT: " + value);
      TFrame_FontFallbackItem* row = FallbackRow(form, Utf8ToUtf16(a == "--set" ? value.substr(0, eq) : value));
      named.insert(row->UnicodeBlockIndex());
      if (a == "--set")
        row->SelectFont(Utf8ToUtf16(value.substr(eq + 1)));
      else
        row->UseDefault();
    } else {
      throw Error(std::string("usage: ") + kFallbacksUsage);
    }
  }
  for (auto* item : form.Frame_FontFallbackList1->Items()) {
    if (!named.count(item->UnicodeBlockIndex()) && !item->Button_Default->Enabled()) continue;
    std::cout << "row " << Utf16ToUtf8(kUnicodeBlocks[item->UnicodeBlockIndex()].Name) << ": \""
              << Utf16ToUtf8(item->FallbackFontCaption()) << "\" "
              << (item->Button_Default->Enabled() ? "enabled" : "disabled") << " \"" << Utf16ToUtf8(item->DefaultHint())
              << "\" \"" << Utf16ToUtf8(item->BlockHint()) << "\"\n";
  }
  std::cout << "set_all_enabled: " << (form.Button_AllDefaults->Enabled() ? "true" : "false") << "\n";
  if (args.back() == "ok" && !form.ApplyOk()) std::cout << "error: " << Utf16ToUtf8(form.Label_Error->Caption()) << "\n";
  PrintFileLines(form.TemplateFile());
  return 0;
}

constexpr char kSuperfontsUsage[] = "superfonts [add NAME ...] [remove NAME ...] [find TEXT] ok|cancel";

int Superfonts(const Args& args) {
  if (args.empty() || (args.back() != "ok" && args.back() != "cancel"))
    throw Error(std::string("usage: ") + kSuperfontsUsage);
  probe::TOutputProbeApp app("offscreen");
  probe::ScratchFolder scratch("zvprobe-settings");
  ThxEditorStartup startup;
  TForm_Superfonts form(nullptr);
  form.SetFontsFile(scratch.Path() + "/CompatibilityFonts.dat");
  form.FormShow();
  std::unique_ptr<TFrame_FontSelectorListBox> list;
  for (size_t i = 0; i + 1 < args.size(); ++i) {
    if (i + 2 >= args.size()) throw Error(std::string("usage: ") + kSuperfontsUsage);
    const std::string& verb = args[i];
    const std::u16string value = Utf8ToUtf16(args[++i]);
    if (verb == "add") {
      form.AddFont(value);
    } else if (verb == "remove") {
      const auto& items = form.ListBox_Superfonts->Items();
      for (size_t j = 0; j < items.size(); ++j)
        if (FoldCase(items[j]) == FoldCase(value)) form.ListBox_Superfonts->SetItemIndex(int(j));
      form.RemoveSelected();
    } else if (verb == "find") {
      if (!list) {
        list = std::make_unique<TFrame_FontSelectorListBox>(&form);
        list->ListBox_FontList->SetItemIndex(list->FontList().empty() ? -1 : 0);
      }
      list->TypeFind(value);
      const int row = list->ListBox_FontList->ItemIndex();
      std::cout << "found: \"" << Utf16ToUtf8(row >= 0 ? list->FontNameFromTag(row) : u"") << "\"\n";
    } else {
      throw Error(std::string("usage: ") + kSuperfontsUsage);
    }
  }
  std::string names;
  for (const auto& name : form.ListBox_Superfonts->Items()) names += (names.empty() ? "" : ", ") + Utf16ToUtf8(name);
  std::cout << "list: " << names << "\n";
  std::cout << "remove_enabled: " << (form.Button_Remove->Enabled() ? "true" : "false") << "\n";
  if (args.back() == "ok" && !form.ApplyOk()) std::cout << "error: " << Utf16ToUtf8(form.Label_Error->Caption()) << "\n";
  PrintFileLines(form.FontsFile());
  return 0;
}

ZV_PROBE_COMMAND("superfonts", kSuperfontsUsage, Superfonts);
ZV_PROBE_COMMAND("fallbacks", kFallbacksUsage, Fallbacks);
ZV_PROBE_COMMAND("shortcuts", kShortCutsUsage, ShortCuts);

}  // namespace
}  // namespace zv
