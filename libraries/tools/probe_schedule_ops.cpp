// Probe subcommands of schedule editing. "schedule-ops MAIN.db DATADIR
// SCRIPT" works on a schedule database in place, with the libraries of
// DATADIR, and runs one edit a line:
//   drop media|songs|pres|theme IDS AT MODE   library rows dropped on AT
//   files F...                                files dropped from the desktop
//   up ROWS / down ROWS                       the rows selected and moved
//   move ROWS AT MODE                         the rows dragged to AT
//   delete ROWS                               the rows deleted
//   duplicate ROW                             the slide row focused, duplicated
//   update songs|media|pres IDS [--dst ROWS]  the copies of library rows rebuilt
// IDS are library row ids (file items for pres and theme), ROWS list row
// ids (an item's row id, "s" and a slide's row id for a slide), all joined
// by commas; AT is "ITEM" or "ITEM/SLIDE" (database row ids, 0 for none),
// MODE new, over or node. After each line it prints the items (order
// index, row id, uid, revision uid, title, slide row ids), "modified:" and
// the selection; a failed edit prints "error:", a list that could not be
// read "load error:". "drop-target MAIN.db INDEX
// MODE" prints what a drop at a list row resolves to.
#include <cinttypes>
#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "HX.ContextSoft.h"
#include "HX.DataSet.h"
#include "HX.Files.h"
#include "HX.MessageDlg.h"
#include "HX.SQLite3Lib.h"
#include "HX.SQLiteDB.h"
#include "HX.Strings.h"
#include "HX.SysUtils.h"
#include "ZV.AdvEditRTFSong.h"
#include "ZV.ConvertSettingsBase.h"
#include "ZV.FileMgr.h"
#include "ZV.Options.h"
#include "ZV.Presentations.h"
#include "ZV.PresentationsLoader.h"
#include "ZV.ProfileDB.h"
#include "ZV.ShowController.h"
#include "ZV.ShowControllerPainting.h"
#include "ZVctrl.FileSelector.VCL.h"
#include "ZVctrl.PresentationSelector.VCL.h"
#include "ZVctrl.ScheduleLibrarySources.h"
#include "ZVctrl.ScheduleSelector.h"
#include "ZVctrl.SongSelector.VCL.h"
#include "probe_library_lists.h"
#include "probe_schedule_list.h"
#include "zvprobe.h"
#include "zvprobe_lists.h"

namespace zv {
namespace {

std::vector<std::string> Split(const std::string& Text, char Separator) {
  std::vector<std::string> parts;
  std::istringstream in(Text);
  for (std::string part; std::getline(in, part, Separator);)
    if (!part.empty()) parts.push_back(part);
  return parts;
}

int64_t Number(const std::string& Text) { return probe::ToInt<int64_t>(Text, "number"); }

std::vector<int64_t> IDs(const std::string& Text) {
  std::vector<int64_t> ids;
  for (const std::string& part : Split(Text, ',')) ids.push_back(Number(part));
  return ids;
}

std::vector<int64_t> Rows(const std::string& Text) {
  std::vector<int64_t> rows;
  for (const std::string& part : Split(Text, ','))
    rows.push_back(part[0] == 's' ? DBRowIDToRowID(Number(part.substr(1)), 1) : Number(part));
  return rows;
}

std::string RowText(int64_t RowID) {
  return GetRecTypeRowID(RowID) == 1 ? "s" + std::to_string(GetTrueRowID(RowID)) : std::to_string(RowID);
}

ThxScheduleDropKind Kind(const std::string& Mode) {
  if (Mode == "new") return ThxScheduleDropKind::sdkNew;
  if (Mode == "over") return ThxScheduleDropKind::sdkOver;
  if (Mode == "node") return ThxScheduleDropKind::sdkNode;
  throw probe::Error("mode is new, over or node: " + Mode);
}

void Target(const std::string& Text, int64_t& PresRowID, int64_t& SlideRowID) {
  const std::vector<std::string> parts = Split(Text, '/');
  PresRowID = parts.empty() ? 0 : Number(parts[0]);
  SlideRowID = parts.size() > 1 ? Number(parts[1]) : 0;
}

void PrintState(ThxScheduleSelector& List) {
  if (!List.DataSourceSchedule()->LoadError().empty()) {
    std::printf("load error: %s\n", Utf16ToUtf8(List.DataSourceSchedule()->LoadError()).c_str());
    std::fflush(stdout);
  }
  ThxSQLDB& db = *List.DataSourceSchedule()->DB();
  std::unique_ptr<ThxDataSet> items = db.ExecSQLResultTable(
      u"SELECT order_index, rowid, presentation_uid, presentation_rev_uid, title FROM presentation WHERE "
      u"group_level=0 ORDER BY order_index, rowid");
  for (bool more = items->First(); more; more = items->Next()) {
    const int64_t rowID = items->FindField(u"rowid")->AsInt64();
    std::string slides;
    std::unique_ptr<ThxDataSet> rows = db.ExecSQLResultTable(
        FormatSQL(u"SELECT rowid FROM slide WHERE presentation_id=%d ORDER BY order_index", rowID));
    for (bool s = rows->First(); s; s = rows->Next())
      slides += (slides.empty() ? "" : ",") + std::to_string(rows->GetField(0)->AsInt64());
    std::printf("item: %" PRId64 " %" PRId64 " %s %s %s | %s\n", items->FindField(u"order_index")->AsInt64(), rowID,
                Utf16ToUtf8(items->FindField(u"presentation_uid")->AsString()).c_str(),
                Utf16ToUtf8(items->FindField(u"presentation_rev_uid")->AsString()).c_str(),
                Utf16ToUtf8(items->FindField(u"title")->AsString()).c_str(), slides.c_str());
  }
  std::string selection;
  for (int64_t id : List.SelectedRowIDs()) selection += (selection.empty() ? "" : ",") + RowText(id);
  std::printf("modified: %d\nselection: %s\n", List.Modified() ? 1 : 0, selection.c_str());
}

void Reload(ThxScheduleSelector& List) {
  probe::DrainSelector(List);
  List.ExpandAllItems();
  probe::DrainSelector(List);
}

void Select(ThxScheduleSelector& List, const std::vector<int64_t>& Rows) {
  List.ClearSelectedItems();
  bool first = true;
  for (int64_t id : Rows) {
    const int index = List.DataSourceSchedule()->GetIndex(id);
    if (index <= 0) throw probe::Error("row not in the list: " + RowText(id));
    if (first) List.SetSelectedIndex(index);
    List.SetSelected(index, true);
    first = false;
  }
}

void Need(const std::vector<std::string>& W, size_t Count, const char* Usage) {
  if (W.size() < Count) throw probe::Error(std::string("usage: ") + Usage);
}

// The rows selected in the data folder's library list and dropped on the
// schedule, the list handing them over as it does in the program.
void Drop(ThxScheduleSelector& List, probe::TLibraryLists& Libraries, const std::vector<std::string>& W) {
  Need(W, 5, "drop KIND IDS AT MODE");
  int64_t pres = 0, slide = 0;
  Target(W[3], pres, slide);
  const ThxScheduleDropKind kind = Kind(W[4]);
  const std::vector<int64_t> ids = IDs(W[2]);
  if (W[1] == "media") {
    ThxScheduleMediaSource source(Libraries.MediaSelecting(ids));
    List.AddMediaFromSelector(source, kind, pres, slide, 1);
  } else if (W[1] == "songs") {
    ThxSongSelector& songs = Libraries.Songs();
    probe::SelectLibraryRows(songs, ids);
    ThxScheduleSongSource source(songs);
    List.AddSongsFromSelector(source, kind, pres, slide, 1);
  } else if (W[1] == "pres" || W[1] == "theme") {
    ThxPresentationSelector& presentations = Libraries.Presentations(W[1] == "theme");
    probe::SelectLibraryRows(presentations, ids);
    ThxSchedulePresentationSource source(presentations);
    List.AddPresentationFromSelector(source, kind, pres, slide, 1);
  } else {
    throw probe::Error("drop media|songs|pres|theme");
  }
}

// Without --dst the library rows selected and their copies rebuilt as the
// library's Update Schedule does; with it only the copies of those rows.
void Update(ThxScheduleSelector& List, probe::TLibraryLists& Libraries, const std::vector<std::string>& W) {
  Need(W, 3, "update songs|media|pres IDS [--dst ROWS]");
  if (W[1] != "songs" && W[1] != "media" && W[1] != "pres") throw probe::Error("update songs|media|pres");
  const std::vector<int64_t> ids = IDs(W[2]);
  if (W.size() >= 5 && W[3] == "--dst") {
    const std::vector<int64_t> dst = IDs(W[4]);
    if (W[1] == "songs")
      List.UpdateSongsFromList(ids, &dst, false);
    else
      List.UpdatePresentationsFromList(ids, W[1] == "media" ? ptVideo : ptPresentation, &dst);
    return;
  }
  if (W[1] == "songs") {
    ThxSongSelector& songs = Libraries.Songs();
    probe::SelectLibraryRows(songs, ids);
    ThxScheduleSongSource source(songs);
    List.UpdateSongsFromSelector(source);
  } else if (W[1] == "media") {
    ThxScheduleMediaSource source(Libraries.MediaSelecting(ids));
    List.UpdateMediaFromSelector(source);
  } else {
    ThxPresentationSelector& presentations = Libraries.Presentations(false);
    probe::SelectLibraryRows(presentations, ids);
    ThxSchedulePresentationSource source(presentations);
    List.UpdatePresentationsFromSelector(source);
  }
}

void RunLine(ThxScheduleSelector& List, probe::TLibraryLists& Libraries, const std::vector<std::string>& W) {
  const std::string& op = W[0];
  if (op == "drop") return Drop(List, Libraries, W);
  if (op == "files") {
    std::vector<std::u16string> files;
    for (size_t i = 1; i < W.size(); ++i) files.push_back(Utf8ToUtf16(W[i]));
    return List.AddFilesFromList(files);
  }
  if (op == "up" || op == "down") {
    Need(W, 2, "up|down ROWS");
    Select(List, Rows(W[1]));
    return op == "up" ? List.MoveSelectedItemsUp() : List.MoveSelectedItemsDown();
  }
  if (op == "move") {
    Need(W, 4, "move ROWS AT MODE");
    int64_t pres = 0, slide = 0;
    Target(W[2], pres, slide);
    return List.MoveSelectedItems(Rows(W[1]), Kind(W[3]), pres, slide, 1);
  }
  if (op == "delete") {
    Need(W, 2, "delete ROWS");
    return List.DeleteRows(Rows(W[1]));
  }
  if (op == "duplicate") {
    Need(W, 2, "duplicate ROW");
    Select(List, Rows(W[1]));
    return List.DuplicateSlides();
  }
  if (op == "update") return Update(List, Libraries, W);
  throw probe::Error("unknown line: " + op + " (known: drop, files, up, down, move, delete, duplicate, update)");
}

// The list over MAIN.db in the program, its message boxes printed.
struct TOpsList {
  TOpsList(const std::string& DBFile, const std::string& DataPath) : List(nullptr) {
    List.SetBounds(0, 0, 400, 600);
    List.HandleNeeded();
    probe::DrainSelector(List);
    if (!List.OpenScheduleDatabase(DBFile, DataPath)) throw probe::Error("cannot open " + DBFile);
    Reload(List);
  }
  ~TOpsList() {
    List.CloseSchedule();
    probe::DrainSelector(List);
  }
  probe::TScheduleProbeProgram Program;
  ThxScheduleSelector List;
};

int ScheduleOpsCommand(const probe::Args& args) {
  probe::NeedArgs(args, 3, "schedule-ops MAIN.db DATADIR SCRIPT");
  const std::string dataPath = AddPathDelimiter(args[1]);
  std::ifstream in(args[2]);
  if (!in) throw probe::Error("cannot read " + args[2]);
  TOpsList ops(args[0], dataPath);
  probe::TLibraryLists libraries(dataPath, "schedule-ops needs a data folder");
  PrintState(ops.List);
  for (std::string line; std::getline(in, line);) {
    const std::vector<std::string> w = Split(line, ' ');
    if (w.empty() || w[0][0] == '#') continue;
    std::printf("> %s\n", line.c_str());
    std::fflush(stdout);
    try {
      RunLine(ops.List, libraries, w);
    } catch (const probe::Error&) {
      throw;
    } catch (const std::exception& e) {
      std::printf("error: %s\n", e.what());
    }
    Reload(ops.List);
    PrintState(ops.List);
    std::fflush(stdout);
  }
  return 0;
}

int DropTargetCommand(const probe::Args& args) {
  probe::NeedArgs(args, 3, "drop-target MAIN.db INDEX MODE");
  const int index = int(Number(args[1]));
  const ThxScheduleDropKind kind = Kind(args[2]);
  TOpsList ops(args[0], std::string());
  const ThxScheduleDropTarget t = ops.List.DragIndexToTarget(index, kind, false, 0);
  std::printf("item: %" PRId64 "\nslide: %" PRId64 "\norder: %d\nrectype: %d\ntype: %d\n", t.PresRowID, t.SlideRowID,
              t.OrderIndex, t.RecType, int(ops.List.DragDropType(t)));
  return 0;
}

}  // namespace

ZV_PROBE_COMMAND("schedule-ops", "MAIN.db DATADIR SCRIPT (drop KIND IDS AT MODE | files F... | up ROWS | down ROWS | "
                                 "move ROWS AT MODE | delete ROWS | duplicate ROW | update KIND IDS [--dst ROWS])",
                 ScheduleOpsCommand);
ZV_PROBE_COMMAND("drop-target", "MAIN.db INDEX new|over|node", DropTargetCommand);

}  // namespace zv
