// zvprobe-output-panes strip: the contiguous schedule strip over a schedule
// database, with steps run on it, in the program started as its entry
// starts it (its main window made: the default themes, the live output's
// services the items are read with).
//
//   strip DATADIR SCHEDULE SCRIPT
//   strip-x DATADIR SCHEDULE [--timeout MS]
//
// SCHEDULE is a schedule file (".zvsx", opened as the program opens one) or
// a schedule database ("main.db" of a schedule package, as the package
// writer makes it) worked on in place with the libraries of DATADIR. SCRIPT's steps, separated by ";":
//   reorder            the last item moved before the first (schedule list)
//   live HASH SLIDE    the go-live path marks SLIDE of the item with HASH
//                      ("item:N" stands for item N's hash)
//   next ID            the item of row id ID goes to the preview next
//   select N SLIDES    SLIDES slides of item N selected (the operator)
//   songs ROWID...     the main window's song list, over DATADIR's song
//                      library, with those songs selected (what a song
//                      drag carries)
//   drag-over ITEM Y [song|theme|header]
//                      a drag of that source over item ITEM's header at Y
//                      (ITEM 0: the spacer): the main window's song or
//                      theme list, or the first item's header; the main
//                      window's rule: songs insert or drop over, themes
//                      only drop over, a header only inserts
//   drop               the drop where the last drag-over was
//   reload-during-drag the last item's header dragged over the first,
//                      then that item deleted and the schedule reloaded
// After each step: per item "item N: row=R slide_no: K top: T frame:
// new|reused|refreshed selected: S", then header:, queries: (what the
// strip asked the schedule list), drop_new:, drop_over:, marker:, drag:,
// calls: (what the drop took a dropped library list for, as the main
// window's strip takes it: add-songs, apply-theme, ...) and order: (the titles
// in the database's order).
//
// strip-x shows the strip on the X server ($DISPLAY) at 100,100, prints
// "ready: X Y W H HX HY" (its client area and the first item header's
// middle on the screen) and then "scrolled: P" whenever a drag moved the
// scroll position; it ends with "drag: ended" after the drag or at the
// time-out (5000 ms).
#include <QApplication>
#include <QElapsedTimer>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "HX.DataSet.h"
#include "HX.SQLiteDB.h"
#include "HX.Strings.h"
#include "HX.Thread.h"
#include "HXctrl.LabelCtrl.VCL.h"
#include "HXctrl.Panel.VCL.h"
#include "HXctrl.ScrollBox.VCL.h"
#include "ZV.FileMgr.h"
#include "ZV.Presentations.h"
#include "ZVctrl.PresentationSelector.VCL.h"
#include "ZVctrl.SongSelector.VCL.h"
#include "ZVctrl.ScheduleSelector.h"
#include "ZVctrl.SlideSelectorSchedule.VCL.h"
#include "ZVframe.ContiguousSelector.VCL.h"
#include "main.h"
#include "probe_words.h"
#include "zvprobe.h"
#include "zvprobe_lists.h"
#include "zvprobe_program.h"

namespace zv::probe {

namespace {

// The program the strip runs in, its main window made and not shown; on
// the X server of $DISPLAY, which strip-x needs (the program's start has
// chosen Qt's platform by the time this runs: offscreen it would print
// places on no screen).
class TStripProbe {
 public:
  explicit TStripProbe(bool OnX) {
    if (OnX && !FProgram.WindowSystem()) throw Error("run with $DISPLAY (the strip is shown on the X server)");
    FProgram.MainWindow();
  }
  TFormZevarinthalMain& Main() { return FProgram.MainWindow(); }

 private:
  TProgram FProgram;
};

// What the strip's drop does with each kind of source.
const char* DropCall(ThxStripSourceKind Kind) {
  switch (Kind) {
    case ThxStripSourceKind::sskSong: return "add-songs";
    case ThxStripSourceKind::sskScripture: return "add-scriptures";
    case ThxStripSourceKind::sskMedia: return "add-media";
    case ThxStripSourceKind::sskPresentation: return "add-presentations";
    case ThxStripSourceKind::sskTheme: return "apply-theme";
    case ThxStripSourceKind::sskNone: break;
  }
  return nullptr;
}

// The drag sources are the main window's library lists, taken by the
// strip as the main window's own strip takes them (the resolver it gives
// that strip); each drop notes what the strip took its source for.
void ResolveLikeTheMainWindow(TFrame_ContiguousSelector& Strip, TFormZevarinthalMain& Main,
                              std::vector<std::string>& Calls) {
  const auto resolve = Main.ContiguousSelector->OnResolveSource;
  if (!resolve) throw Error("the main window's strip resolves no drag sources");
  Strip.OnResolveSource = [resolve, &Calls](ThxComponent* Source) {
    const ThxStripDropSource source = resolve(Source);
    if (const char* call = DropCall(source.Kind)) Calls.push_back(call);
    return source;
  };
}

class TStripRun {
 public:
  TStripRun(const std::string& DataDir, const std::string& Schedule) : List(nullptr), Strip(nullptr) {
    List.SetBounds(0, 0, 400, 600);
    List.HandleNeeded();
    DrainSelector(List);
    Strip.SetBounds(100, 100, 320, 480);
    Strip.HandleNeeded();
    Strip.SetScheduleSelector(&List);
    if (!std::filesystem::exists(Schedule)) throw Error("no schedule " + Schedule);
    const std::string file = std::filesystem::absolute(Schedule).string();
    // A schedule file opens as the program opens one; a package database
    // over the libraries of DATADIR.
    const bool package = std::filesystem::path(file).extension() == ".zvsx";
    if (package ? !List.OpenSchedule(file)
                : !List.OpenScheduleDatabase(file, std::filesystem::absolute(DataDir).string()))
      throw Error("the schedule did not open: " + Schedule);
    Strip.Show();
    Reload();
  }
  ~TStripRun() {
    Strip.SetScheduleSelector(nullptr);
    List.CloseSchedule();
    DrainSelector(List);
  }
  void Reload() {
    List.RefreshData();
    DrainSelector(List);
    List.ExpandAllItems();
    DrainSelector(List);
    Strip.UpdateList();
    for (int i = 0; i < Strip.ItemCount(); ++i) DrainSelector(*Strip.Items(i)->SlideSelectorSchedule);
    Strip.UpdateList();
  }
  TFrame_ContiguousSelectorItem* Item(int Number) {
    TFrame_ContiguousSelectorItem* item = Strip.Items(Number - 1);
    if (!item) throw Error("no item " + std::to_string(Number));
    return item;
  }
  std::string Order() {
    std::string out;
    std::unique_ptr<ThxDataSet> rows = List.DataSourceSchedule()->DB()->ExecSQLResultTable(
        u"SELECT title FROM presentation WHERE group_level=0 ORDER BY order_index");
    for (bool more = rows->First(); more; more = rows->Next())
      out += (out.empty() ? "" : ",") + Utf16ToUtf8(rows->GetField(0)->AsString());
    return out;
  }

  ThxScheduleSelector List;
  TFrame_ContiguousSelector Strip;
};

struct TFrameState {
  TFrame_ContiguousSelectorItem* Frame;
  std::u16string Hash;
};

void Print(TStripRun& Run, const std::map<int64_t, TFrameState>& Before, int QueriesBefore,
           const std::vector<std::string>& Calls) {
  TFrame_ContiguousSelector& strip = Run.Strip;
  for (int i = 0; i < strip.ItemCount(); ++i) {
    TFrame_ContiguousSelectorItem* item = strip.Items(i);
    auto it = Before.find(item->PresRowID());
    const char* frame = it == Before.end() || it->second.Frame != item ? "new"
                        : it->second.Hash == item->Hash()             ? "reused"
                                                                      : "refreshed";
    std::printf("item %d: row=%lld slide_no: %d top: %d frame: %s selected: %d\n", i + 1,
                static_cast<long long>(item->PresRowID()), item->SlideNo(), item->Top(), frame,
                item->SlideSelectorSchedule->SelectedCount());
  }
  std::string calls;
  for (const std::string& c : Calls) calls += (calls.empty() ? "" : ", ") + c;
  std::printf("header: %s %s\nqueries: %d\ndrop_new: %d\ndrop_over: %d\nmarker: %s\ndrag: %s\ncalls: %s\norder: %s\n",
              Utf16ToUtf8(strip.Label_ItemNo->Caption()).c_str(),
              strip.Label_Title->Visible() ? Utf16ToUtf8(strip.Label_Title->Caption()).c_str() : "-",
              strip.ScheduleQueries() - QueriesBefore, strip.DropNew() ? 1 : 0, strip.DropOver() ? 1 : 0,
              strip.DragLineRect().Width() <= 0 ? "none" : strip.DragRectSquare() ? "box" : "line",
              strip.DragObject() ? "running" : "none", calls.empty() ? "-" : calls.c_str(), Run.Order().c_str());
}

// The main window's song list over the song library of DataDir, as the
// main window opens it on a profile's data, with the songs of the row ids
// Rows selected.
void SelectSongs(ThxSongSelector& Songs, const std::string& DataDir, const std::vector<std::string>& Rows) {
  std::string data = std::filesystem::absolute(DataDir).string();
  if (!data.ends_with('/')) data += '/';
  if (Songs.DataPath() != data) {
    Songs.HandleNeeded();
    Songs.SetLibraryID(0);
    Songs.SetDataPath(data);
  }
  DrainSelector(Songs);
  Songs.SetMultiSelect(true);
  for (int i = 1; i <= Songs.Count(); ++i) Songs.SetSelected(i, false);
  for (const std::string& word : Rows) {
    const int index = Songs.DataSource() ? Songs.DataSource()->GetIndex(ToNumber(word, "song row id")) : 0;
    if (index < 1) throw Error("no song of row id " + word + " in " + data);
    Songs.SetSelected(index, true);
  }
}

// The main window's rule for the probe's sources.
void AcceptLikeTheMainWindow(TFrame_ContiguousSelector& Strip, ThxComponent* Themes) {
  Strip.OnDragOverEx = [Themes, &Strip](ThxBaseSelector* Target, ThxComponent* Source, int, int, int, int,
                                        bool& New, bool& Over, bool& Node) {
    const bool header = Strip.DragObject() != nullptr;
    New = Source != Themes;
    Over = Target && !header;
    Node = Target && !header && Source != Themes;
  };
}

int StripCommand(const Args& args) {
  NeedArgs(args, 3, "strip DATADIR SCHEDULE SCRIPT");
  TStripProbe probe(false);
  TStripRun run(args[0], args[1]);
  TFrame_ContiguousSelector& strip = run.Strip;
  std::vector<std::string> calls;
  TFormZevarinthalMain& main = probe.Main();
  ThxComponent* songs = main.SongSelector;
  ThxComponent* themes = main.ThemeSelector;
  ResolveLikeTheMainWindow(strip, main, calls);
  AcceptLikeTheMainWindow(strip, themes);
  TPoint cursor(-100, -100);
  strip.CursorPos = [&] { return cursor; };
  ThxControl* lastPanel = nullptr;
  ThxComponent* lastSource = nullptr;
  TPoint lastPoint;
  for (const std::string& step : SplitWords(args[2], ';')) {
    const std::vector<std::string> words = SplitWords(step, ' ');
    if (words.empty()) continue;
    std::map<int64_t, TFrameState> before;
    for (int i = 0; i < strip.ItemCount(); ++i)
      before[strip.Items(i)->PresRowID()] = {strip.Items(i), strip.Items(i)->Hash()};
    const int queries = strip.ScheduleQueries();
    calls.clear();
    const std::string& verb = words[0];
    if (verb == "reorder") {
      if (strip.ItemCount() >= 2) {
        run.List.MoveSelectedItems({strip.Items(strip.ItemCount() - 1)->PresRowID()}, ThxScheduleDropKind::sdkNew,
                                   strip.Items(0)->PresRowID(), 0, -1);
        run.Reload();
      }
    } else if (verb == "live" && words.size() == 3) {
      std::u16string hash = Utf8ToUtf16(words[1]);
      int64_t row = 0;
      if (words[1].rfind("item:", 0) == 0) {
        TFrame_ContiguousSelectorItem* item = run.Item(ToNumber(words[1].substr(5), "item"));
        hash = item->Hash();
        row = item->PresRowID();
      } else {
        for (int i = 0; i < strip.ItemCount(); ++i)
          if (strip.Items(i)->Hash() == hash) row = strip.Items(i)->PresRowID();
        if (row == 0 && strip.ItemCount() > 0) row = strip.Items(0)->PresRowID();
      }
      strip.SelectLiveIndex(hash, ToNumber(words[2], "slide"), true, row);
    } else if (verb == "next" && words.size() == 2) {
      std::unique_ptr<ThxPresentation> item = run.List.LoadFromScheduleDB(ToNumber(words[1], "id"));
      if (!item) throw Error("no item row " + words[1]);
      strip.SelectNextPresentation(item.get(), 1, true);
    } else if (verb == "select" && words.size() == 3) {
      ThxSlideSelectorSchedule* list = run.Item(ToNumber(words[1], "item"))->SlideSelectorSchedule;
      list->SetMultiSelect(true);
      const int count = ToNumber(words[2], "slides");
      for (int i = 1; i <= list->Count(); ++i) list->SetSelected(i, i <= count);
    } else if (verb == "songs" && words.size() >= 2) {
      SelectSongs(*main.SongSelector, args[0], {words.begin() + 1, words.end()});
    } else if (verb == "drag-over" && (words.size() == 3 || words.size() == 4)) {
      const int number = ToNumber(words[1], "item");
      ThxControl* panel = number == 0 ? static_cast<ThxControl*>(strip.Panel_Spacer)
                                      : static_cast<ThxControl*>(run.Item(number)->Panel_ToolBar);
      const std::string kind = words.size() == 4 ? words[3] : "song";
      if (kind != "song" && kind != "theme" && kind != "header") throw Error("unknown drag source: " + kind);
      ThxComponent* source = kind == "theme"    ? themes
                             : kind == "header" ? static_cast<ThxComponent*>(&strip)
                                                : songs;
      if (kind == "header" && !strip.DragObject()) {
        TFrame_ContiguousSelectorItem* first = run.Item(1);
        cursor = first->Panel_ToolBar->ClientOrigin();
        strip.LiveHeaderMouseDown(first->Panel_ToolBar, mbLeft, 0, 2, 2);
        cursor.X += 40;
        strip.LiveHeaderMouseMove(first->Panel_ToolBar, 0, 42, 2);
      }
      const int y = ToNumber(words[2], "y");
      const TPoint origin = panel->ClientOrigin();
      cursor = TPoint(origin.X + 5, origin.Y + y);
      bool accept = false;
      strip.PanelDragOver(panel, source, 5, y, 2, accept);
      lastPanel = accept ? panel : nullptr;
      lastSource = source;
      lastPoint = TPoint(5, y);
    } else if (verb == "drop") {
      if (lastPanel && lastPanel->OnDragDrop) lastPanel->OnDragDrop(lastPanel, lastSource, lastPoint.X, lastPoint.Y);
      if (strip.DragObject()) strip.LiveHeaderMouseUp(strip.DragObject(), mbLeft, 0, 0, 0);
      lastPanel = nullptr;
      run.Reload();
    } else if (verb == "reload-during-drag") {
      if (strip.ItemCount() < 2) throw Error("reload-during-drag needs two items");
      TFrame_ContiguousSelectorItem* last = strip.Items(strip.ItemCount() - 1);
      const int64_t row = last->PresRowID();
      cursor = last->Panel_ToolBar->ClientOrigin();
      strip.LiveHeaderMouseDown(last->Panel_ToolBar, mbLeft, 0, 2, 2);
      cursor.X += 40;
      strip.LiveHeaderMouseMove(last->Panel_ToolBar, 0, 42, 2);
      ThxPanel* first = strip.Items(0)->Panel_ToolBar;
      const TPoint origin = first->ClientOrigin();
      cursor = TPoint(origin.X + 5, origin.Y + 1);
      strip.LiveHeaderMouseMove(last->Panel_ToolBar, 0, 5, 1);
      std::printf("during: marker %s drag %s\n", strip.DragLineRect().Width() > 0 ? "shown" : "none",
                  strip.DragObject() ? "running" : "none");
      run.List.DeleteRows({row});
      run.Reload();
      lastPanel = nullptr;
    } else {
      throw Error("unknown step: " + step);
    }
    std::printf("step: %s\n", step.c_str());
    Print(run, before, queries, calls);
  }
  return 0;
}

int StripOnX(const Args& args) {
  NeedArgs(args, 2, "strip-x DATADIR SCHEDULE [--timeout MS]");
  int timeout = 5000;
  for (size_t i = 2; i + 1 < args.size(); i += 2)
    if (args[i] == "--timeout") timeout = ToNumber(args[i + 1], "timeout");
  TStripProbe probe(true);
  TStripRun run(args[0], args[1]);
  TFrame_ContiguousSelector& strip = run.Strip;
  strip.OnDragOverEx = [](ThxBaseSelector*, ThxComponent*, int, int, int, int, bool& New, bool&, bool&) {
    New = true;
  };
  QElapsedTimer clock;
  clock.start();
  // The window on the screen first, then the strip's places on it.
  while (clock.elapsed() < 500) {
    QApplication::processEvents(QEventLoop::AllEvents, 5);
    ThxThread::CheckSynchronize(0);
  }
  if (strip.ItemCount() == 0) throw Error("the schedule has no items");
  const TPoint origin = strip.ScrollBox->ClientOrigin();
  ThxPanel* header = strip.Items(0)->Panel_ToolBar;
  const TPoint h = header->ClientOrigin();
  std::printf("ready: %d %d %d %d %d %d\n", origin.X, origin.Y, strip.ScrollBox->ClientWidth(),
              strip.ScrollBox->ClientHeight(), h.X + header->Width() / 2, h.Y + header->Height() / 2);
  std::fflush(stdout);
  int last = strip.ScrollBox->VertScrollBar().Position();
  bool began = false;
  clock.restart();
  while (clock.elapsed() < timeout) {
    QApplication::processEvents(QEventLoop::AllEvents, 5);
    ThxThread::CheckSynchronize(0);
    const int now = strip.ScrollBox->VertScrollBar().Position();
    if (now != last) {
      std::printf("scrolled: %d\n", now);
      std::fflush(stdout);
      last = now;
    }
    if (strip.DragObject()) began = true;
    if (began && !strip.DragObject()) break;
  }
  std::printf("drag: %s\n", began && !strip.DragObject() ? "ended" : "none");
  return 0;
}

}  // namespace

ZV_PROBE_COMMAND("strip", "strip DATADIR SCHEDULE SCRIPT: steps on the contiguous schedule strip", StripCommand);
ZV_PROBE_COMMAND("strip-x", "strip-x DATADIR SCHEDULE [--timeout MS]: a header drag on the X server's strip",
                 StripOnX);

}  // namespace zv::probe
