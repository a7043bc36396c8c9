// The schedule check's probe: the check of a schedule database against the
// libraries of a profile folder, as the main window runs it after opening
// a schedule (automatic) or from its menu (--user), then the user's
// choices and, with --import, the import.
//
//   schedcheck PROFILE SCHEDULE [--user] [--lyrics-only] [ACTION ...] [--import]
//              [--truncate-after-open]
//       PROFILE is a library folder (made by "zvprobe-storage createdb"),
//       SCHEDULE a schedule's package database, worked on in place (only
//       --import writes it; --truncate-after-open cuts it to a third once
//       the schedule list opened it, as a damage while open). ACTION is one of
//         act ROW none|add|replace|update    the row's action menu
//         all resources|schedule 0|1         a select-all box
//         compare ROW schedule|resource|skip|cancel
//                                            the compare dialog's answer
//       (ROW counts the listed rows from 1). Prints each message box,
//       "found:", the rows (title, state, action text, checked), both
//       boxes and "import:"; after --import the library's songs and
//       media and the schedule's items. The libraries are worked on in a
//       scratch profile and copied back after an import.
#include <QApplication>
#include <cinttypes>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "HX.DataSet.h"
#include "HX.Files.h"
#include "HX.SQLiteDB.h"
#include "HX.Strings.h"
#include "HX.SysUtils.h"
#include "HXctrl.Button.VCL.h"
#include "HXctrl.CheckBox.VCL.h"
#include "ZV.DBSchemas.h"
#include "ZV.FileMgr.h"
#include "ZV.Presentations.h"
#include "ZV.PresentationsLoader.h"
#include "ZV.SongActivity.h"
#include "ZVctrl.ScheduleSelector.h"
#include "ZVform.ScheduleCheck.VCL.h"
#include "probe_schedule_list.h"
#include "zvprobe.h"
#include "zvprobe_boxes.h"
#include "zvprobe_lists.h"

namespace zv {
namespace {

using probe::Args;
using probe::Error;

constexpr char kSchedCheckUsage[] =
    "schedcheck PROFILE SCHEDULE [--user] [--lyrics-only] [act ROW none|add|replace|update] "
    "[all resources|schedule 0|1] [compare ROW schedule|resource|skip|cancel] [--import] [--truncate-after-open]";

std::string Utf8(const std::u16string& Text) {
  std::string text = Utf16ToUtf8(Text);
  for (char& c : text)
    if (c == '\r' || c == '\n') c = ' ';
  return text;
}

void CopyLibraries(const std::string& From, const std::string& To) {
  for (int i = 0; i < kLibraryDBCount; ++i) {
    const std::string from = AddPathDelimiter(From) + DatabaseFileName(i);
    if (FileExists(from)) CopyFileProgress(from, AddPathDelimiter(To) + DatabaseFileName(i));
  }
  const std::string locale = AddPathDelimiter(From) + "locale.dat";
  if (FileExists(locale)) CopyFileProgress(locale, AddPathDelimiter(To) + "locale.dat");
}

void PrintMessages(probe::TMessageBoxes& Dialogs, size_t& Printed) {
  for (; Printed < Dialogs.Shown.size(); ++Printed)
    std::printf("message: %s\n", Utf8(Dialogs.Shown[Printed].Msg).c_str());
}

std::vector<size_t> ListedRows(const TForm_ScheduleCheck& Form) {
  std::vector<size_t> rows;
  for (size_t i = 0; i < Form.Items().size(); ++i)
    if (Form.Items()[i].RowID != 0) rows.push_back(i);
  return rows;
}

std::u16string TitleOf(ThxSQLDB* DB, int64_t RowID) {
  if (!DB) return u"";
  std::unique_ptr<ThxDataSet> row = DB->ExecSQLResultTable(FormatSQL(u"SELECT title FROM presentation WHERE rowid=%d", RowID));
  return row->First() && !row->Eof() ? row->GetField(0)->AsString() : u"";
}

void PrintRows(TForm_ScheduleCheck& Form) {
  ThxSQLDB* db = Form.Selector->DataSourceSchedule() ? Form.Selector->DataSourceSchedule()->DB() : nullptr;
  std::printf("row\ttitle\tstate\taction\tchecked\n");
  int n = 0;
  for (size_t i : ListedRows(Form)) {
    const TzvScheduleCheckItem& item = Form.Items()[i];
    std::printf("%d\t%s\t%s\t%s\t%d\n", ++n, Utf8(TitleOf(db, item.RowID)).c_str(),
                TzvScheduleComparison::StateName(item.Flag), Utf8(Form.SelectorActionText(item.RowID)).c_str(),
                Form.IsChecked(item.RowID) ? 1 : 0);
  }
  std::printf("select_all_resources: %d\nselect_all_schedule: %d\nimport_enabled: %d\n",
              Form.CheckBox_SelectAllResources->Checked() ? 1 : 0,
              Form.CheckBox_SelectAllSchedule->Checked() ? 1 : 0, Form.Button_Import->Enabled() ? 1 : 0);
}

int64_t RowOf(TForm_ScheduleCheck& Form, const std::string& Text) {
  const std::vector<size_t> rows = ListedRows(Form);
  const long long n = probe::ToInt(Text, "row");
  if (n < 1 || size_t(n) > rows.size()) throw Error("no listed row " + Text);
  return Form.Items()[rows[size_t(n - 1)]].RowID;
}

void RunAction(TForm_ScheduleCheck& Form, const Args& A, size_t& i) {
  auto next = [&]() -> const std::string& {
    if (i + 1 >= A.size()) throw Error(A[i] + " needs more arguments");
    return A[++i];
  };
  const std::string verb = A[i];
  if (verb == "act") {
    Form.SetDropDownRowID(RowOf(Form, next()));
    const std::string& what = next();
    if (what == "none") Form.MItem_DoNothingClick();
    else if (what == "add") Form.MItem_AddtoResourcesClick();
    else if (what == "replace") Form.MItem_ReplaceinResourceClick();
    else if (what == "update") Form.MItem_UpdateScheduleClick();
    else throw Error("act takes none, add, replace or update: " + what);
  } else if (verb == "all") {
    const std::string& box = next();
    const bool on = next() == "1";
    ThxCheckBox* target = box == "resources" ? Form.CheckBox_SelectAllResources
                          : box == "schedule" ? Form.CheckBox_SelectAllSchedule
                                              : nullptr;
    if (!target) throw Error("all takes resources or schedule: " + box);
    target->SetChecked(on);  // fires the box's click as a user's click does
  } else if (verb == "compare") {
    const int64_t row = RowOf(Form, next());
    const std::string& answer = next();
    const TModalResult result = answer == "schedule" ? mrYes
                                : answer == "resource" ? mrRetry
                                : answer == "skip"     ? mrNo
                                : answer == "cancel"   ? mrCancel
                                                       : mrNone;
    if (result == mrNone) throw Error("compare takes schedule, resource, skip or cancel: " + answer);
    TForm_ScheduleCheck::SetCompareAnswer([result](TForm_PresentationCompare& Compare) {
      std::printf("compare: %d slides | %d slides\n", Compare.Presentation1()->SlideList().Count(),
                  Compare.Presentation2()->SlideList().Count());
      return result;
    });
    Form.Selector->ClearSelectedItems();
    const int index = Form.Selector->DataSourceSchedule()->GetIndex(row);
    if (index > 0) {
      Form.Selector->SetSelectedIndex(index);
      Form.Selector->SetSelected(index, true);
    }
    std::printf("compare_row: %d\n", index);
    Form.SelectorSelChange();
    std::printf("compare_enabled: %d\n", Form.Button_Compare->Enabled() ? 1 : 0);
    Form.Button_CompareClick();
    TForm_ScheduleCheck::SetCompareAnswer(nullptr);
  } else {
    throw Error("unknown action " + verb);
  }
}

void PrintLibrary(const std::string& DataPath) {
  const std::string songs = AddPathDelimiter(DataPath) + DatabaseFileName(ldbSongs);
  if (FileExists(songs)) {
    ThxSQLDB db(songs, u"", true);
    std::unique_ptr<ThxDataSet> rows =
        db.ExecSQLResultTable(u"SELECT rowid, song_item_uid, layout_revision, title FROM song ORDER BY rowid");
    for (bool ok = rows->First(); ok && !rows->Eof(); ok = rows->Next())
      std::printf("library song: %" PRId64 " %s rev %" PRId64 " %s\n", rows->GetField(0)->AsInt64(),
                  Utf8(rows->GetField(1)->AsString()).c_str(), rows->GetField(2)->AsInt64(),
                  Utf8(rows->GetField(3)->AsString()).c_str());
  }
  const std::string media = AddPathDelimiter(DataPath) + DatabaseFileName(ldbMedia);
  if (FileExists(media)) {
    ThxSQLDB db(media, u"", true);
    std::unique_ptr<ThxDataSet> rows =
        db.ExecSQLResultTable(u"SELECT rowid, media_uid, title FROM media ORDER BY rowid");
    for (bool ok = rows->First(); ok && !rows->Eof(); ok = rows->Next())
      std::printf("library media: %" PRId64 " %s %s\n", rows->GetField(0)->AsInt64(),
                  Utf8(rows->GetField(1)->AsString()).c_str(), Utf8(rows->GetField(2)->AsString()).c_str());
  }
}

void PrintSchedule(const std::string& File) {
  if (!FileExists(File)) return;
  ThxSQLDB db(File, u"", true);
  std::unique_ptr<ThxDataSet> rows = db.ExecSQLResultTable(
      u"SELECT rowid, presentation_uid, layout_revision, title FROM presentation WHERE group_level=0 ORDER BY "
      u"order_index");
  for (bool ok = rows->First(); ok && !rows->Eof(); ok = rows->Next())
    std::printf("schedule item: %" PRId64 " %s rev %" PRId64 " %s\n", rows->GetField(0)->AsInt64(),
                Utf8(rows->GetField(1)->AsString()).c_str(), rows->GetField(2)->AsInt64(),
                Utf8(rows->GetField(3)->AsString()).c_str());
}

int SchedCheck(const Args& args) {
  probe::NeedArgs(args, 2, kSchedCheckUsage);
  const std::string profileDir = args[0], scheduleFile = args[1];
  if (!DirectoryExists(profileDir)) throw Error("no profile folder " + profileDir);
  bool user = false, lyricsOnly = false, doImport = false, truncate = false;
  Args actions;
  for (size_t i = 2; i < args.size(); ++i) {
    if (args[i] == "--user") user = true;
    else if (args[i] == "--lyrics-only") lyricsOnly = true;
    else if (args[i] == "--import") doImport = true;
    else if (args[i] == "--truncate-after-open") truncate = true;
    else actions.push_back(args[i]);
  }
  // The program as its entry starts it, its main window made; the program's
  // message boxes printed and answered with their default button.
  probe::TProgram program;
  program.MainWindow();
  auto dialogs = std::make_unique<probe::TMessageBoxes>();
  size_t printed = 0;

  std::unique_ptr<TzvFileMgr> mgr = TzvFileMgr::CreateQuick(7);
  mgr->SetSilentMode(true);
  mgr->SetIgnoreDBVer(true);
  const std::string folder = CreateTempFolder("zvprobe-schedcheck");
  struct TRemove {
    std::string Folder;
    ~TRemove() {
      std::error_code ec;
      std::filesystem::remove_all(Folder, ec);
    }
  } remove{folder};
  const std::string profile = ExtractFileName(ExcludeTrailingPathDelimiter(folder));
  if (!TzvProfilesMgr(mgr.get()).CreateNewProfile(profile, folder + "profile/", "Main", "en_US", true) ||
      mgr->LoadProfileByName(profile) != 0)
    throw Error("cannot make the probe's profile");
  ForceDirectories(mgr->DataPath());
  CopyLibraries(profileDir, mgr->DataPath());
  // The media files of items and the song history an import writes to, as
  // the program registers them.
  RegisterMediaStorage();
  RegisterSongHistoryRecorder(SongActivityRecorder(mgr.get()));
  struct TUnregister {
    ~TUnregister() {
      RegisterSongHistoryRecorder({});
      UnregisterMediaStorage();
    }
  } unregister;

  ThxScheduleSelector main(nullptr);
  main.FFileMgr = mgr.get();
  main.SetBounds(0, 0, 400, 600);
  main.HandleNeeded();
  probe::DrainSelector(main);
  // A schedule that is not there is no open schedule: the check does nothing.
  if (FileExists(scheduleFile) && !main.OpenScheduleDatabase(scheduleFile, mgr->DataPath()))
    std::printf("open: failed\n");
  probe::DrainSelector(main);
  // Another program cuts the file short while the schedule is open.
  if (truncate && FileExists(scheduleFile)) {
    std::error_code ec;
    std::filesystem::resize_file(scheduleFile, std::filesystem::file_size(scheduleFile, ec) / 3, ec);
    if (ec) throw Error("cannot truncate " + scheduleFile + ": " + ec.message());
  }

  ThxPresentation live(ptPresentationTheme);
  live.SetUID(u"GLOBAL");
  live.SetGlobalStylePropertyValue(u"U", u"User_Settings", u"ScheduleCheckPopup", dtBoolean, ThxVariant::Bool(true));
  {
    TForm_ScheduleCheck form(nullptr);
    form.Selector->FFileMgr = mgr.get();
    const bool listed = form.InitializeForm(&main, &live, !user);
    probe::DrainSelector(*form.Selector);
    if (lyricsOnly) {
      form.CheckBox_OnlyLyrics->SetChecked(true);
      probe::DrainSelector(*form.Selector);
    }
    PrintMessages(*dialogs, printed);
    std::printf("listed: %s\nfound: %d\n", listed ? "true" : "false", form.FoundCount());
    if (!form.ReadError().empty()) std::printf("read_error: %s\n", Utf8(form.ReadError()).c_str());
    for (size_t i = 0; i < actions.size(); ++i) {
      std::printf("> %s\n", actions[i].c_str());
      RunAction(form, actions, i);
      probe::DrainSelector(*form.Selector);
      PrintMessages(*dialogs, printed);
    }
    PrintRows(form);
    if (doImport) {
      const bool ok = form.Button_ImportClick();
      probe::DrainSelector(main);
      PrintMessages(*dialogs, printed);
      std::printf("import: %s\n", ok ? "ok" : "stopped");
    }
    form.DeInit();
  }
  main.CloseSchedule();
  probe::DrainSelector(main);
  if (doImport) {
    PrintLibrary(mgr->DataPath());
    PrintSchedule(scheduleFile);
    CopyLibraries(mgr->DataPath(), profileDir);
  }
  return 0;
}

}  // namespace

ZV_PROBE_COMMAND("schedcheck", kSchedCheckUsage, SchedCheck);

}  // namespace zv
