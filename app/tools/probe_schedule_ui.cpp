// zvprobe-app schedule-ui: the main window offscreen on a data profile,
// its schedule side driven by a script, printing after each line what the
// window shows of it.
//
//   schedule-ui HOME PROFILE SCRIPT
//
// Lines: open FILE, new, add FILE (a media file, through the add-media
// action), save, save-as FILE|- [--pack|--no-pack] [--replace yes|no],
// close yes|no|cancel [FILE|- [--pack|--no-pack]] (the name Save As gets
// when Yes asks for one; cancelled without), select ROW, keydown and
// keyup [down|up|return] (a key in the schedule list), show (the window
// shown and active: the slide lists fill only while shown), slide live|prev
// I [shift] (slide I, from 1, chosen in a slide list; shift adds it to the
// selection), strip I [S] (slide S, default 1, of the strip's item I),
// sizer live|prev click|POS (the list's view-sizer button, or its
// drop-down's position: -1 the ledger view), mode N (the view action of
// interface mode N), hide-preview, show-preview. After each line:
// title:, modified:, recent:, mode: (the mode, layouts built and saved),
// parents: (where the moving parts of the upper half sit), splitter_live:
// (the live splitter's share), view: (each list's view icon, "ledger"
// when its ledger view shows), saved: (the last save that wrote: file,
// packed or unpacked, count), live:, slide_lists: (the status report's
// "preview:" and "live_slide:" of the two columns, as prev COUNT "TITLE"
// INDEX, live INDEX), preview: (the schedule's last preview: row, count).
//
// Message boxes and file dialogs are answered from the script: a line
// queues the answers its action needs, every other box takes its default
// answer, and each box shown is printed ("box: ..."). The script's lines
// and the report's lines are the two tables below: a line is a word, its
// arguments and what it does; a report line a name and its text.
#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QWidget>
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "HX.FileDialogs.h"
#include "HX.Strings.h"
#include "HX.SysUtils.h"
#include "HXctrl.SplitterPanel.VCL.h"
#include "ZVctrl.ScheduleSelector.h"
#include "ZVctrl.SlideSelector.VCL.h"
#include "ZVctrl.SlideSelectorSchedule.VCL.h"
#include "ZVframe.ContiguousSelector.VCL.h"
#include "ZVframe.ContiguousSelectorItem.VCL.h"
#include "main.h"
#include "probe_form.h"
#include "zvprobe.h"
#include "zvprobe_boxes.h"

using namespace zv;
using zv::probe::Args;
using zv::probe::Error;

namespace {

constexpr const char* kUsage = "HOME PROFILE SCRIPT";

// What a line and a report line work with.
struct TScheduleUi {
  TFormZevarinthalMain& Form;
  probe::TMessageBoxes& Boxes;
  std::shared_ptr<ThxScriptedFileDialogs> Files;
  ThxScheduleSelector& Schedule() {
    ThxScheduleSelector* list = Form.GetScheduleSelectorCtrl();
    if (!list) throw Error("the window has no schedule list");
    return *list;
  }
};

using TLineArgs = std::vector<std::string>;

struct TScriptLine {
  const char* Word;
  const char* Usage;  // the arguments, as the help shows them
  int MinArgs;
  std::function<void(TScheduleUi&, const TLineArgs&)> Run;
};

struct TReportLine {
  const char* Name;
  std::function<std::string(TScheduleUi&)> Text;
};

bool HasFlag(const TLineArgs& Args, const std::string& Flag) {
  return std::find(Args.begin(), Args.end(), Flag) != Args.end();
}

std::string FlagValue(const TLineArgs& Args, const std::string& Flag) {
  for (size_t i = 0; i + 1 < Args.size(); ++i)
    if (Args[i] == Flag) return Args[i + 1];
  return {};
}

std::string Absolute(const std::string& File) { return std::filesystem::absolute(File).string(); }

TModalResult YesNoCancel(const std::string& Word) {
  if (Word == "yes") return mrYes;
  if (Word == "no") return mrNo;
  if (Word == "cancel") return mrCancel;
  throw Error("not yes, no or cancel: " + Word);
}

// A key pressed (or released) in the schedule list, as the keyboard sends it.
void SendKey(TScheduleUi& Ui, QEvent::Type Type, const std::string& Name) {
  Qt::Key key = Qt::Key_Down;
  if (Name == "up") key = Qt::Key_Up;
  else if (Name == "return") key = Qt::Key_Return;
  else if (!Name.empty() && Name != "down") throw Error("not down, up or return: " + Name);
  QWidget* list = Ui.Schedule().Widget();
  if (!list) throw Error("the schedule list has no window");
  list->setFocus();
  QKeyEvent event(Type, key, Qt::NoModifier, QString(), Type == QEvent::KeyPress && Ui.Schedule().Focused());
  QCoreApplication::sendEvent(list, &event);
}

void WaitIdle(TScheduleUi& Ui) {
  probe::Pump([&] { return !Ui.Schedule().Busy(); }, "the schedule list");
  probe::PumpFor(20);
}

// Save As: the dialog answers File (or is cancelled with "-"); --pack and
// --no-pack tick and untick the pack box; --replace yes|no answers the
// question about a name the extension made.
void QueueSaveAs(TScheduleUi& Ui, const TLineArgs& Args) {
  if (Args.empty() || Args[0] == "-") {
    Ui.Files->PushCancel();
    return;
  }
  ThxFileDialogAnswer answer;
  answer.FileName = Absolute(Args[0]);
  if (HasFlag(Args, "--pack")) answer.Checks[1900] = true;
  if (HasFlag(Args, "--no-pack")) answer.Checks[1900] = false;
  if (const std::string replace = FlagValue(Args, "--replace"); !replace.empty())
    Ui.Boxes.Answer(replace == "yes" ? mrYes : mrNo);
  Ui.Files->Push(answer);
}

// Lets a slide list finish what a selection started: its data source's
// refresh and the messages it posted.
void WaitList(ThxBaseSelector& List) {
  if (List.DataSource()) List.DataSource()->WaitRefreshIdle();
  probe::PumpFor(50);
}

bool IsPreviewList(const std::string& Word) {
  if (Word == "prev") return true;
  if (Word == "live") return false;
  throw Error("not live or prev: " + Word);
}

int Number(const std::string& Word) { return probe::ToInt<int>(Word, "number"); }

// The window active and List focused, as a click leaves them: the lists'
// handlers answer a focused list only.
void FocusList(TScheduleUi& Ui, ThxWinControl& List) {
  Ui.Form.Show();
  QApplication::setActiveWindow(Ui.Form.Widget());
  List.SetFocus();
  probe::Pump([&] { return List.Focused(); }, "the focus on " + Utf16ToUtf8(List.Name()));
}

// What a click on slide Index leaves (a Shift-click adds it to the
// selection), then the list's selection event.
void ChooseSlide(TScheduleUi& Ui, ThxSlideSelectorBase& List, int Index, bool Shift) {
  if (Index < 1 || Index > List.Count())
    throw Error("no slide " + std::to_string(Index) + " in " + Utf16ToUtf8(List.Name()) + " (" +
                std::to_string(List.Count()) + ")");
  FocusList(Ui, List);
  if (Shift) {
    List.SetMultiSelect(true);
    List.SetSelected(Index, true);
  } else {
    List.SetSelectedIndex(Index);
  }
  if (List.OnSelChange) List.OnSelChange(&List);
  WaitList(List);
}

const std::vector<TScriptLine>& ScriptLines() {
  static const std::vector<TScriptLine> lines = {
      {"open", "FILE", 1,
       [](TScheduleUi& Ui, const TLineArgs& A) {
         Ui.Form.OpenScheduleFile(Utf8ToUtf16(Absolute(A[0])));
         WaitIdle(Ui);
       }},
      {"new", "", 0,
       [](TScheduleUi& Ui, const TLineArgs&) {
         Ui.Form.Actions().Execute(u"Action_ScheduleNew");
         WaitIdle(Ui);
       }},
      {"add", "FILE", 1,
       [](TScheduleUi& Ui, const TLineArgs& A) {
         Ui.Files->Push({Absolute(A[0]), 1, {}});
         Ui.Form.Actions().Execute(u"Action_ScheduleAddMedia");
         WaitIdle(Ui);
       }},
      {"save", "", 0,
       [](TScheduleUi& Ui, const TLineArgs&) {
         Ui.Form.Actions().Execute(u"Action_ScheduleSave");
         WaitIdle(Ui);
       }},
      {"save-as", "FILE|- [--pack|--no-pack] [--replace yes|no]", 1,
       [](TScheduleUi& Ui, const TLineArgs& A) {
         QueueSaveAs(Ui, A);
         Ui.Form.Actions().Execute(u"Action_ScheduleSaveAs");
         WaitIdle(Ui);
       }},
      {"close", "yes|no|cancel [FILE|- [--pack|--no-pack]]", 1,
       [](TScheduleUi& Ui, const TLineArgs& A) {
         Ui.Boxes.Answer(YesNoCancel(A[0]));
         // Yes on an untitled schedule asks for a name: FILE, or cancelled.
         QueueSaveAs(Ui, TLineArgs(A.begin() + 1, A.end()));
         Ui.Form.Actions().Execute(u"Action_ScheduleClose");
         WaitIdle(Ui);
       }},
      {"select", "ROW", 1,
       [](TScheduleUi& Ui, const TLineArgs& A) {
         probe::SelectScheduleRow(Ui.Form, probe::ToInt<int>(A[0], "row"));
         WaitIdle(Ui);
       }},
      {"keydown", "[down|up|return]", 0,
       [](TScheduleUi& Ui, const TLineArgs& A) {
         SendKey(Ui, QEvent::KeyPress, A.empty() ? "" : A[0]);
         WaitIdle(Ui);
       }},
      {"keyup", "[down|up|return]", 0,
       [](TScheduleUi& Ui, const TLineArgs& A) {
         SendKey(Ui, QEvent::KeyRelease, A.empty() ? "" : A[0]);
         WaitIdle(Ui);
       }},
      {"show", "", 0,
       [](TScheduleUi& Ui, const TLineArgs&) {
         Ui.Form.Show();
         QApplication::setActiveWindow(Ui.Form.Widget());
         WaitIdle(Ui);
       }},
      {"slide", "live|prev I [shift]", 2,
       [](TScheduleUi& Ui, const TLineArgs& A) {
         ThxSlideSelector* list = IsPreviewList(A[0]) ? Ui.Form.SlideSelector_Prev : Ui.Form.SlideSelector_Live;
         if (!list) throw Error("the window has no slide lists");
         ChooseSlide(Ui, *list, Number(A[1]), A.size() > 2 && A[2] == "shift");
       }},
      {"strip", "I [S]", 1,
       [](TScheduleUi& Ui, const TLineArgs& A) {
         TFrame_ContiguousSelector* strip = Ui.Form.ContiguousSelector;
         if (!strip || !strip->Visible())
           throw Error("the strip is not shown (mode 3 with a schedule shows it)");
         const int item = Number(A[0]);
         if (item < 1 || item > strip->ItemCount())
           throw Error("no item " + A[0] + " in the strip (" + std::to_string(strip->ItemCount()) + ")");
         TFrame_ContiguousSelectorItem* frame = strip->Items(item - 1);
         if (!frame || !frame->SlideSelectorSchedule)
           throw Error("the strip's item " + A[0] + " has no list");
         ChooseSlide(Ui, *frame->SlideSelectorSchedule, A.size() > 1 ? Number(A[1]) : 1, false);
         WaitIdle(Ui);
       }},
      {"sizer", "live|prev click|POS", 2,
       [](TScheduleUi& Ui, const TLineArgs& A) {
         const bool preview = IsPreviewList(A[0]);
         if (A[1] == "click")
           Ui.Form.SlideViewSizerClick(preview);
         else
           Ui.Form.SlideViewSizerChange(preview, Number(A[1]), true);
         probe::PumpFor(50);
       }},
      {"mode", "N", 1,
       [](TScheduleUi& Ui, const TLineArgs& A) {
         const int mode = Number(A[0]);
         if (mode < int(imSideBySide) || mode > int(imStackedContiguous))
           throw Error("no interface mode " + A[0] + " (0 to 3)");
         Ui.Form.Action_ViewExecute(ThxInterfaceMode(mode));
         probe::PumpFor(50);
       }},
      {"hide-preview", "", 0,
       [](TScheduleUi& Ui, const TLineArgs&) {
         if (Ui.Form.SplitterPanel_Live && Ui.Form.SplitterPanel_Live->Percent() != 1.0f)
           Ui.Form.Action_ShowHidePreviewExecute();
       }},
      {"show-preview", "", 0,
       [](TScheduleUi& Ui, const TLineArgs&) {
         if (Ui.Form.SplitterPanel_Live && Ui.Form.SplitterPanel_Live->Percent() == 1.0f)
           Ui.Form.Action_ShowHidePreviewExecute();
       }},
  };
  return lines;
}

const std::vector<TReportLine>& ReportLines() {
  static const std::vector<TReportLine> lines = {
      {"title", [](TScheduleUi& Ui) { return Utf16ToUtf8(Ui.Form.ScheduleCaption()); }},
      {"modified", [](TScheduleUi& Ui) { return std::string(Ui.Schedule().Modified() ? "true" : "false"); }},
      {"recent",
       [](TScheduleUi& Ui) {
         std::string text;
         for (const std::u16string& file : Ui.Form.RecentSchedules())
           text += (text.empty() ? "" : " | ") + Utf16ToUtf8(file);
         return text;
       }},
      {"mode",
       [](TScheduleUi& Ui) {
         return std::to_string(int(Ui.Form.InterfaceMode())) + " (built " + std::to_string(Ui.Form.LayoutBuilds()) +
                ", saved " + std::to_string(Ui.Form.LayoutSaves()) + ")";
       }},
      {"parents", [](TScheduleUi& Ui) { return Ui.Form.LayoutParentsText(); }},
      {"splitter_live",
       [](TScheduleUi& Ui) {
         if (!Ui.Form.SplitterPanel_Live) return std::string("none");
         char text[16];
         std::snprintf(text, sizeof text, "%.2f", double(Ui.Form.SplitterPanel_Live->Percent()));
         return std::string(text);
       }},
      {"view",
       [](TScheduleUi& Ui) {
         auto view = [&](bool Preview) {
           if (Ui.Form.LedgerViewShown(Preview)) return std::string("ledger");
           const std::string icon = Utf16ToUtf8(Ui.Form.SlideViewIcon(Preview));
           return icon.empty() ? std::string("-") : icon;
         };
         return "prev " + view(true) + " live " + view(false);
       }},
      {"saved",
       [](TScheduleUi& Ui) {
         const auto& save = Ui.Form.LastScheduleSave();
         if (save.Saves == 0) return std::string("none");
         return save.FileName + (save.Packed ? " packed" : " unpacked") + " (" + std::to_string(save.Saves) + ")";
       }},
      {"live", [](TScheduleUi& Ui) { return TFormZevarinthalMain::OutputShowText(Ui.Form.FormLiveOutput()); }},
      {"slide_lists",
       [](TScheduleUi& Ui) {
         // The status report's two lines of the columns on one line, as
         // "prev COUNT "TITLE" INDEX, live INDEX".
         const std::string status = Ui.Form.SlideListStatusLines();
         std::string text;
         for (const auto& [name, word] : {std::pair{"preview: ", "prev "}, std::pair{"live_slide: ", "live "}}) {
           const size_t at = status.find(std::string("\n") + name);
           if (at == std::string::npos) continue;
           const size_t from = at + 1 + std::string(name).size();
           text += (text.empty() ? "" : ", ") + std::string(word) + status.substr(from, status.find('\n', from) - from);
         }
         return text;
       }},
      {"preview",
       [](TScheduleUi& Ui) {
         const auto& preview = Ui.Form.LastSchedulePreview();
         if (preview.Count == 0) return std::string("none");
         return "row " + std::to_string(preview.Row) + " (" + std::to_string(preview.Count) + ")";
       }},
  };
  return lines;
}

const TScriptLine& FindLine(const std::vector<std::string>& Words) {
  for (const TScriptLine& line : ScriptLines())
    if (Words[0] == line.Word) {
      if (int(Words.size()) - 1 < line.MinArgs)
        throw Error("usage: " + std::string(line.Word) + " " + line.Usage);
      return line;
    }
  std::string known;
  for (const TScriptLine& line : ScriptLines()) known += (known.empty() ? "" : ", ") + std::string(line.Word);
  throw Error("unknown script line: " + Words[0] + " (lines: " + known + ")");
}

int ScheduleUi(const Args& args) {
  if (args.size() != 3) throw Error(std::string("usage: schedule-ui ") + kUsage);
  const std::vector<std::vector<std::string>> script = probe::ReadScript(args[2]);
  // Every line is checked before the window starts.
  for (const auto& words : script) FindLine(words);
  return probe::RunMainWindow(args[0], args[1], [&](TFormZevarinthalMain& Form, probe::TProgram&) {
    probe::TMessageBoxes boxes;
    TScheduleUi ui{Form, boxes, std::make_shared<ThxScriptedFileDialogs>()};
    std::shared_ptr<IhxFileDialogs> previous = RegisterFileDialogs(ui.Files);
    try {
      for (const auto& words : script) {
        std::cout << "> " << probe::Joined(words) << "\n";
        // What a line queued and did not use is not left for the next.
        ui.Files = std::make_shared<ThxScriptedFileDialogs>();
        RegisterFileDialogs(ui.Files);
        const size_t shown = boxes.Shown.size();
        FindLine(words).Run(ui, TLineArgs(words.begin() + 1, words.end()));
        for (size_t i = shown; i < boxes.Shown.size(); ++i)
          std::cout << "box: " << probe::OneLine(boxes.Shown[i].Msg) << "\n";
        boxes.Answers.clear();
        for (const TReportLine& line : ReportLines()) std::cout << line.Name << ": " << line.Text(ui) << "\n";
      }
    } catch (...) {
      RegisterFileDialogs(previous);
      throw;
    }
    RegisterFileDialogs(previous);
  });
}

ZV_PROBE_COMMAND("schedule-ui", kUsage, ScheduleUi);

}  // namespace
