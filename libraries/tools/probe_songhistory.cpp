// Probe subcommand of the song usage history: one use or update written
// into the history of a data folder (made by zvprobe-storage createdb), or a
// package imported into that folder's libraries with the history registered
// as the import's song recorder, as the program's start-up registers it.
// Prints what was written and then every song and action row.
#include <cstdio>
#include <memory>
#include <string>

#include "HX.DataSet.h"
#include "HX.Files.h"
#include "HX.LogList.h"
#include "HX.SQLiteDB.h"
#include "HX.Strings.h"
#include "ZV.DBSchemas.h"
#include "ZV.FileMgr.h"
#include "ZV.Presentations.h"
#include "ZV.PresentationsFile.h"
#include "ZV.PresentationsLoader.h"
#include "ZV.SongActivity.h"
#include "probe_show_services.h"
#include "zvprobe.h"

namespace zv {
namespace {

const char* kUsage = "song-history DATADIR add|print|project|update UID TITLE [NUMBER] | DATADIR import FILE.zvpx [--replace]";

// Checks for the history file before opening it, so a folder without one ends in an error naming
// the folder. Both result sets are ordered by rowid, which keeps the output in a fixed order for
// comparing runs.
void PrintRows(const std::string& DataPath) {
  const std::string file = AddPathDelimiter(DataPath) + DatabaseFileName(ldbSongHistory);
  if (!FileExists(file)) throw probe::Error("no song history in " + DataPath);
  ThxSQLDB db(file, u"", true);
  std::unique_ptr<ThxDataSet> songs = db.ExecSQLResultTable(
      u"SELECT rowid, song_uid, title, author, copyright, administrator, reference_number FROM song ORDER BY rowid");
  for (bool row = songs->First(); row; row = songs->Next()) {
    std::string line = "song:";
    // Only the first field gets a plain space and the later ones " | ", so fields 1, abc and Grace
    // print as "song: 1 | abc | Grace".
    for (int i = 0; i < songs->FieldCount(); ++i) line += (i ? " | " : " ") + Utf16ToUtf8(songs->GetField(i)->AsString());
    std::printf("%s\n", line.c_str());
  }
  std::unique_ptr<ThxDataSet> actions =
      db.ExecSQLResultTable(u"SELECT rowid, song_id, action_type, date FROM action ORDER BY rowid");
  // Indexed by the stored action_type: 0 prints "copy", 2 prints "project", and a value outside 0
  // to 2 prints "unknown" instead of reading past the array.
  static const char* const kNames[] = {"copy", "print", "project"};
  for (bool row = actions->First(); row; row = actions->Next()) {
    const int64_t type = actions->GetField(2)->AsInt64();
    // The date itself is not printed, only " dated" when it is above zero, so the line does not
    // change with the time of the run.
    std::printf("action: %lld song %lld %s%s\n", static_cast<long long>(actions->GetField(0)->AsInt64()),
                static_cast<long long>(actions->GetField(1)->AsInt64()),
                type >= 0 && type < 3 ? kNames[type] : "unknown", actions->GetField(3)->AsInt64() > 0 ? " dated" : "");
  }
}

// A database missing from From is skipped, and a file of that name already in To stays as it is.
// The first failed copy throws, leaving the files before it copied.
void CopyLibraries(const std::string& From, const std::string& To) {
  for (int index = 0; index < kLibraryDBCount; ++index) {
    const std::string name = DatabaseFileName(index);
    if (FileExists(AddPathDelimiter(From) + name) &&
        !CopyFileProgress(AddPathDelimiter(From) + name, AddPathDelimiter(To) + name))
      throw probe::Error("cannot copy " + name + " to " + To);
  }
}

// The package's presentation goes into the libraries of DATADIR, placed as
// the data folder of a private profile and copied back afterwards.
int Import(const probe::Args& args) {
  probe::NeedArgs(args, 3, kUsage);
  const bool replace = args.size() > 3 && args[3] == "--replace";
  probe::TShowServices services;
  std::unique_ptr<TzvFileMgr> mgr = TzvFileMgr::CreateQuick(7);
  mgr->SetSilentMode(true);
  mgr->SetIgnoreDBVer(true);
  RegisterSongHistoryRecorder(SongActivityRecorder(mgr.get()));
  // The registered recorder was made from mgr. Being declared after mgr, this guard is destroyed
  // before it, on a throw as well as on return, so the registration never outlasts the manager.
  struct Unregister {
    ~Unregister() { RegisterSongHistoryRecorder({}); }
  } unregister;
  probe::ScratchFolder scratch("zvprobe-songhistory");
  const std::string profile = ExtractFileName(scratch.Path());
  // The profile is loaded only if creating it succeeded, and any load result other than 0 counts
  // as failure. DataPath() is used as the copy target only after this.
  if (!TzvProfilesMgr(mgr.get()).CreateNewProfile(profile, scratch.Make("profile") + "/", "Main", "en_US", true) ||
      mgr->LoadProfileByName(profile) != 0)
    throw probe::Error("cannot make the probe's profile");
  ForceDirectories(mgr->DataPath());
  CopyLibraries(args[0], mgr->DataPath());
  ThxPresentationFile package;
  package.SetCleanUpOnClose(true);
  if (!package.Open(args[2], mgr->GetNewPresentationDir())) throw probe::Error("cannot open " + args[2]);
  std::unique_ptr<ThxPresentation> presentation(ThxPresentationsLoader::DBToPresentation(
      mgr.get(), nullptr, nullptr, package.DBFileName(), nullptr, nullptr, Utf8ToUtf16(package.Location() + "media/"),
      u"", 0, false, true));
  if (!presentation) throw probe::Error("no presentation in " + args[2]);
  ThxImportFlag flag = replace ? ThxImportFlag::Replace : ThxImportFlag::Add;
  const int64_t row =
      ThxPresentationsLoader::ImportPresentation(mgr.get(), presentation.get(), flag, false, nullptr, 0, 0);
  std::printf("imported: %lld\n", static_cast<long long>(row));
  // Runs only after the import has returned: an exception earlier skips it, so DATADIR does not
  // receive a half-finished import. PrintRows then reads DATADIR, showing what was really copied
  // back.
  CopyLibraries(mgr->DataPath(), args[0]);
  PrintRows(args[0]);
  return 0;
}

int SongHistoryCommand(const probe::Args& args) {
  probe::NeedArgs(args, 2, kUsage);
  if (args[1] == "import") return Import(args);
  // An import needs three arguments and checks them itself; the other kinds need UID and TITLE
  // too, hence the second check after the branch.
  probe::NeedArgs(args, 4, kUsage);
  const std::string& kind = args[1];
  ThxSongData song;
  song.GlobalUID = Utf8ToUtf16(args[2]);
  song.Title = Utf8ToUtf16(args[3]);
  if (args.size() > 4) song.ReferenceNumber = Utf8ToUtf16(args[4]);
  // Both "add" and "update" keep saCopy as the action; the update flag alone tells them apart in
  // WriteSongAction.
  const bool update = kind == "update";
  ThxSongActionType action = saCopy;
  if (kind == "print") action = saPrint;
  else if (kind == "project") action = saProject;
  else if (kind != "add" && !update) throw probe::Error("unknown kind " + kind + " (known: add, print, project, update, import)");
  probe::TShowServices services;
  const bool written = GetSongActivity().WriteSongAction(args[0], song, update, action);
  std::printf("written: %s\n", written ? "yes" : "no");
  if (!written && GlobalLogList()) {
    const std::string log = Utf16ToUtf8(GlobalLogList()->GetText());
    const size_t at = log.find("Song history:");
    // Prints from the first "Song history:" to the end of that line. On a last line without a line
    // break, find_first_of gives npos, and substr cuts the oversized count to the rest of the
    // text.
    if (at != std::string::npos) std::printf("log: %s\n", log.substr(at, log.find_first_of("\r\n", at) - at).c_str());
  }
  PrintRows(args[0]);
  return 0;
}

ZV_PROBE_COMMAND("song-history", "DATADIR add|print|project|update UID TITLE [NUMBER] | DATADIR import FILE.zvpx [--replace]",
                 SongHistoryCommand);

}  // namespace
}  // namespace zv
