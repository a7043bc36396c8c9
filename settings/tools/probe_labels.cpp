// The song label popup's probe command, offscreen, over the label table the
// settings store loads (the built-in labels) and writes, all inside a
// scratch home of its own.
//
//   labels SCRIPT
//       SCRIPT is lines separated by ";" or new lines, each one of
//         add NAME         "Add", then NAME typed into the new row
//         remove N         row N's "-" button
//         name N TEXT      TEXT typed into row N's label (refused when read-only)
//         bk N COLOR       background colour chosen (a number, 0x… or "none")
//         tx N COLOR       text colour chosen
//         keys N KEY…      row N's shortcut list (stored texts: C-66, 116)
//         dark 0|1         closes the popup and opens it again in the light
//                          or the dark interface colour
//         enter N          row N's label takes the focus and Enter is pressed
//                          in it (a named row adds a row, as "Add" does);
//                          prints "editing:" (the rows whose label is
//                          editable) and "focused:" (the row whose label
//                          has the focus)
//         close            closes the popup and opens it again
//   labels-x [--timeout MS]
//       the popup dropped down on the X server ($DISPLAY) under a button of
//       a window at 100,100, as the options window opens it; prints
//       "ready: add X Y names X Y" (the middle of its "Add" button and of
//       the first row's name drop-down button on the screen) once it shows,
//       "ready: item X Y" (the second suggested name) when the suggested
//       names drop down and "hovered: NAME" as the pointer selects a name
//       there; after the popup closed (Escape, a click outside, or the
//       time-out: 8000 ms) the rows, "rows:" and the labels it stored
//       ("label: NAME").
//   labels SCRIPT
//       and prints the rows after each line ("row N: "NAME" bk=… tx=…
//       tx_enabled keys="…" read-only"), "add_enabled:", then closes the
//       popup, saves the table as the store does and prints the file's
//       "Label_Info" and "Label_Info_Dark" lines ("Label_Info: 0=…").
#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <cstdlib>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "HX.IniFiles.h"
#include "HX.Strings.h"
#include "HXctrl.Button.VCL.h"
#include "HX.Controls.Widget.h"
#include "HXctrl.ColorCombo.VCL.h"
#include "HXctrl.ListBox.VCL.h"
#include "HXctrl.PopupContainer.VCL.h"
#include "HXctrl.ScrollBox.VCL.h"
#include "ZV.FileMgr.h"
#include "ZV.OptionsBase.h"
#include "Platform.MainThread.h"
#include "ZVframe.PopupLabelInfo.VCL.h"
#include "probe_output.h"
#include "zvprobe.h"

namespace zv {
namespace {

using probe::Args;
using probe::Error;

constexpr char kLabelsUsage[] =
    "labels \"add NAME; remove N; name N TEXT; bk N COLOR; tx N COLOR; keys N KEY...; enter N; dark 0|1; "
    "close\"";

std::vector<std::string> ScriptLines(const std::string& Script) {
  std::vector<std::string> lines;
  std::string line;
  const auto flush = [&] {
    const size_t first = line.find_first_not_of(" \t\r");
    if (first != std::string::npos) lines.push_back(line.substr(first, line.find_last_not_of(" \t\r") - first + 1));
    line.clear();
  };
  for (const char c : Script) {
    if (c == ';' || c == '\n')
      flush();
    else
      line += c;
  }
  flush();
  return lines;
}

TColor ParseColor(const std::string& Text) {
  if (Text == "none") return clNone;
  try {
    size_t used = 0;
    const unsigned long value = std::stoul(Text, &used, 0);
    if (used == Text.size() && value <= 0xFFFFFFFFul) return TColor(value);
  } catch (const std::exception&) {
  }
  throw Error("not a colour: " + Text + " (a number, 0x... or none)");
}

std::string ColorName(TColor Color) { return Color == clNone ? "none" : std::to_string(Color); }

// The shell the popup lives in: the store over a scratch home, the popup
// opened again after each close.
class TLabelsRun {
 public:
  TLabelsRun() : FScratch("zvprobe-settings") {
    // Before the first known-folder lookup, so nothing reaches the real home.
    setenv("HOME", FScratch.Make("home").c_str(), 1);
    for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME"}) unsetenv(name);
    setenv("ZV_COMMON_APPDATA", FScratch.Make("common").c_str(), 1);
    setenv("ZV_COMMON_DOCUMENTS", FScratch.Make("docs").c_str(), 1);
    FMgr = TzvFileMgr::CreateQuick(7);
    FMgr->SetSilentMode(true);
    FMgr->SetIgnoreDBVer(true);
    FStore = std::make_unique<TzvOptionsBase>(*FMgr);
    Open();
  }

  TFrame_PopupLabelInfo& Frame() { return *FFrame; }

  ThxLabelInfoPanel* Row(const std::string& Index) {
    const auto rows = FFrame->Rows();
    size_t used = 0;
    int n = -1;
    try {
      n = std::stoi(Index, &used);
    } catch (const std::exception&) {
    }
    if (used != Index.size() || n < 0 || size_t(n) >= rows.size())
      throw Error("no row " + Index + " (there are " + std::to_string(rows.size()) + ")");
    return rows[size_t(n)];
  }

  void Close() {
    FFrame->UpdateLabelInfos(LabelInfos());
    FFrame.reset();
  }

  void Open() {
    FFrame = std::make_unique<TFrame_PopupLabelInfo>(nullptr);
    FFrame->Init(LabelInfos(), FInterfaceColor);
  }

  // The popup on the screen with its window active, so that rows take the focus.
  void ShowActive() {
    if (FFrame->Widget() && FFrame->Widget()->isVisible()) return;
    FFrame->Show();
    FFrame->Widget()->activateWindow();
    QApplication::setActiveWindow(FFrame->Widget()->window());
    Settle();
  }
  // Qt's events and the main thread's queue.
  static void Settle() {
    for (int i = 0; i < 5; ++i) {
      QCoreApplication::processEvents();
      platform::CheckSynchronize();
    }
  }

  void Reopen(int InterfaceColor) {
    Close();
    FInterfaceColor = InterfaceColor;
    Open();
  }

  void Save() {
    Close();
    FStore->SaveLabelInfos();
    ThxMemIniFile ini(FStore->ScopeFileName(u"U"), ThxIniEncoding::UTF8);
    for (const char16_t* section : {u"Label_Info", u"Label_Info_Dark"}) {
      const auto values = ini.ReadSectionValues(section);
      if (values.empty()) std::cout << Utf16ToUtf8(section) << ": (empty)\n";
      for (const auto& [key, line] : values)
        std::cout << Utf16ToUtf8(section) << ": " << Utf16ToUtf8(key) << "=" << Utf16ToUtf8(line) << "\n";
    }
  }

 private:
  probe::ScratchFolder FScratch;
  std::unique_ptr<TzvFileMgr> FMgr;
  std::unique_ptr<TzvOptionsBase> FStore;
  std::unique_ptr<TFrame_PopupLabelInfo> FFrame;
  int FInterfaceColor = kLightInterface;
};

void PrintRows(TFrame_PopupLabelInfo& Frame) {
  const auto rows = Frame.Rows();
  for (size_t i = 0; i < rows.size(); ++i) {
    const ThxLabelInfoPanel* row = rows[i];
    std::cout << "row " << i << ": \"" << Utf16ToUtf8(row->ComboLabel->Text())
              << "\" bk=" << ColorName(row->ComboBKColor->SelectedColor())
              << " tx=" << ColorName(row->ComboTXColor->SelectedColor())
              << (row->ComboTXColor->Enabled() ? " tx_enabled" : " tx_disabled") << " keys=\""
              << Utf16ToUtf8(row->ComboShortCut->Text()) << "\"" << (row->ComboLabel->ReadOnly() ? " read-only" : "")
              << "\n";
  }
  std::cout << "add_enabled: " << (Frame.Button_Add->Enabled() ? "true" : "false") << "\n";
}

void RunLine(TLabelsRun& Run, const std::string& Line) {
  std::istringstream in(Line);
  std::string verb;
  in >> verb;
  std::vector<std::string> words;
  for (std::string w; in >> w;) words.push_back(w);
  const auto rest = [&](size_t From) {
    std::string text;
    for (size_t i = From; i < words.size(); ++i) text += (i > From ? " " : "") + words[i];
    return text;
  };
  const auto need = [&](size_t Count) {
    if (words.size() < Count) throw Error("too few words in \"" + Line + "\"\nusage: " + kLabelsUsage);
  };
  if (verb == "add") {
    need(1);
    if (!Run.Frame().Button_Add->Enabled()) {
      std::cout << "refused: Add is disabled\n";
      return;
    }
    Run.Frame().Button_Add->Click();
    Run.Frame().Rows().back()->ComboLabel->SetText(Utf8ToUtf16(rest(0)));
  } else if (verb == "remove") {
    need(1);
    Run.Row(words[0])->RemoveButton->Click();
  } else if (verb == "name") {
    need(2);
    ThxLabelInfoPanel* row = Run.Row(words[0]);
    if (row->ComboLabel->ReadOnly())
      std::cout << "refused: row " << words[0] << " is read-only\n";
    else
      row->ComboLabel->SetText(Utf8ToUtf16(rest(1)));
  } else if (verb == "bk" || verb == "tx") {
    need(2);
    ThxLabelInfoPanel* row = Run.Row(words[0]);
    const TColor color = ParseColor(words[1]);
    if (verb == "bk") {
      row->ChooseBKColor(color);
    } else {
      if (color == clNone) throw Error("a text colour cannot be none");
      row->ChooseTXColor(color);
    }
  } else if (verb == "keys") {
    need(1);
    ThxLabelInfoPanel* row = Run.Row(words[0]);
    std::vector<std::u16string> keys;
    for (size_t i = 1; i < words.size(); ++i) {
      if (TextToHotKey(Utf8ToUtf16(words[i])) == 0) throw Error("not a shortcut: " + words[i]);
      keys.push_back(Utf8ToUtf16(words[i]));
    }
    std::u16string list;
    for (const auto& key : keys) list += (list.empty() ? u"" : u",") + key;
    row->ComboShortCut->SetKeyString(list);
  } else if (verb == "enter") {
    need(1);
    ThxLabelInfoPanel* row = Run.Row(words[0]);
    Run.ShowActive();
    row->ComboLabel->SetFocus();
    Run.Settle();
    if (ThxCustomComboEdit* editor = row->ComboLabel->Editor()) editor->Perform(WM_KEYDOWN, 13, 0);
    Run.Settle();
    const auto rows = Run.Frame().Rows();
    std::string editing, focused = "none";
    for (size_t i = 0; i < rows.size(); ++i) {
      if (rows[i]->ComboLabel->Style() == csDropDown) editing += (editing.empty() ? "" : " ") + std::to_string(i);
      if (rows[i]->ComboLabel->ComboFocused()) focused = std::to_string(i);
    }
    std::cout << "editing: " << (editing.empty() ? "none" : editing) << "\nfocused: " << focused << "\n";
  } else if (verb == "dark") {
    need(1);
    if (words[0] != "0" && words[0] != "1") throw Error("dark takes 0 or 1");
    Run.Reopen(words[0] == "1" ? kDarkInterface : kLightInterface);
  } else if (verb == "close") {
    Run.Reopen(Run.Frame().InterfaceColor());
  } else {
    throw Error("unknown line \"" + Line + "\"\nusage: " + kLabelsUsage);
  }
}

int Labels(const Args& args) {
  if (args.size() != 1) throw Error(std::string("usage: ") + kLabelsUsage);
  probe::TOutputProbeApp app("offscreen");
  TLabelsRun run;
  for (const std::string& line : ScriptLines(args[0])) {
    std::cout << "> " << line << "\n";
    RunLine(run, line);
    PrintRows(run.Frame());
  }
  run.Save();
  return 0;
}

int LabelsOnX(const Args& args) {
  int timeout = 8000;
  for (size_t i = 0; i + 1 < args.size(); i += 2) {
    if (args[i] != "--timeout") throw Error("usage: labels-x [--timeout MS]");
    timeout = std::stoi(args[i + 1]);
  }
  probe::TOutputProbeApp app("xcb");
  // The main thread's queue drains from Qt's loop (nested ones too), as in the program.
  platform::SetWakeMainThread([] {
    QMetaObject::invokeMethod(qApp, [] { platform::CheckSynchronize(); }, Qt::QueuedConnection);
  });
  struct TUnwake {
    ~TUnwake() { platform::SetWakeMainThread(nullptr); }
  } unwake;
  TLabelsRun run;
  run.Close();
  ThxWinControl host(nullptr);
  host.SetBounds(100, 100, 400, 60);
  auto* anchor = new ThxButton(&host);
  anchor->SetParent(&host);
  anchor->SetCaption(u"Labels");
  anchor->SetBounds(10, 10, 90, 25);
  host.Show();
  for (int i = 0; i < 20; ++i) TLabelsRun::Settle();
  auto frame = std::make_unique<TFrame_PopupLabelInfo>(&host);
  frame->Init(LabelInfos(), kLightInterface);
  frame->Panel_Main->Constraints().SetMinWidth(frame->Panel_Main->Width());
  frame->Panel_Main->Constraints().SetMaxWidth(frame->Panel_Main->Width());
  QTimer::singleShot(500, [&] {
    const TPoint origin = frame->Button_Add->ClientOrigin();
    ThxCustomCombo* first = frame->Rows().front()->ComboLabel;
    const TPoint combo = first->ClientOrigin();
    const TRect button = first->ButtonRect();
    std::cout << "ready: add " << origin.X + frame->Button_Add->Width() / 2 << " "
              << origin.Y + frame->Button_Add->Height() / 2 << " names " << combo.X + (button.Left + button.Right) / 2
              << " " << combo.Y + (button.Top + button.Bottom) / 2 << std::endl;
  });
  // The suggested names once they drop down: where their second name lies,
  // and the name the pointer selects.
  bool namesShown = false;
  int hovered = -1;
  QTimer watch;
  watch.setInterval(20);
  QObject::connect(&watch, &QTimer::timeout, [&] {
    for (QWidget* top : QApplication::topLevelWidgets()) {
      if (!top->isVisible()) continue;
      for (QWidget* child : top->findChildren<QWidget*>()) {
        auto* w = dynamic_cast<ZvControlWidget*>(child);
        auto* list = w ? dynamic_cast<ThxListBox*>(w->Control()) : nullptr;
        if (!list || list->Name() != u"ListBox_LabelNames" || !w->isVisible()) continue;
        if (!namesShown) {
          namesShown = true;
          const TRect r = list->ItemRect(1);
          const TPoint o = list->ClientOrigin();
          std::cout << "ready: item " << o.X + (r.Left + r.Right) / 2 << " " << o.Y + (r.Top + r.Bottom) / 2
                    << std::endl;
        }
        if (list->ItemIndex() != hovered) {
          hovered = list->ItemIndex();
          if (hovered >= 0) std::cout << "hovered: " << Utf16ToUtf8(list->Items()[size_t(hovered)]) << std::endl;
        }
      }
    }
  });
  watch.start();
  QTimer::singleShot(timeout, [&] { frame->CloseUp(); });
  PopupFrame(&host, frame.get(), anchor, false, true);
  std::cout << "rows: " << frame->Rows().size() << "\n";
  PrintRows(*frame);
  frame->UpdateLabelInfos(LabelInfos());
  frame.reset();
  for (const auto& [name, info] : LabelInfos().ToArray(lisfSorted)) std::cout << "label: " << Utf16ToUtf8(name) << "\n";
  return 0;
}

ZV_PROBE_COMMAND("labels", kLabelsUsage, Labels);
ZV_PROBE_COMMAND("labels-x", "labels-x [--timeout MS]: the label popup on the X server", LabelsOnX);

}  // namespace
}  // namespace zv
