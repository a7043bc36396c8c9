// Probe subcommand for the import of packages into the libraries. The data
// folder DIR (made by createdb) is put in place as the data folder of a
// private profile, imported into, and copied back.
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "HX.Files.h"
#include "HX.SQLiteDB.h"
#include "HX.Strings.h"
#include "ZV.DBSchemas.h"
#include "ZV.FileMgr.h"
#include "ZV.Presentations.h"
#include "ZV.PresentationsFile.h"
#include "ZV.PresentationsLoader.h"
#include "probe_loader_services.h"
#include "zvprobe.h"

namespace zv {
namespace {

// The switch has no default, so a compiler that warns about unhandled enumerators can point out a
// newly added flag. A value outside the enumeration prints as "?".
const char* FlagName(ThxImportFlag flag) {
  switch (flag) {
    case ThxImportFlag::None: return "None";
    case ThxImportFlag::Replace: return "Replace";
    case ThxImportFlag::Add: return "Add";
    case ThxImportFlag::AddNew: return "AddNew";
    case ThxImportFlag::AddIfNotExist: return "AddIfNotExist";
  }
  return "?";
}

// Words are matched exactly and in lower case; an unknown one throws before any profile is made.
ThxImportFlag ParseFlag(const std::string& text) {
  if (text == "none") return ThxImportFlag::None;
  if (text == "replace") return ThxImportFlag::Replace;
  if (text == "add") return ThxImportFlag::Add;
  if (text == "addnew") return ThxImportFlag::AddNew;
  if (text == "addifnotexist") return ThxImportFlag::AddIfNotExist;
  throw probe::Error("unknown flag " + text);
}

// Serves both directions, into the profile and back to DIR. A library missing from the source is
// skipped, and its counterpart in the target is not removed.
void CopyLibraries(const std::string& from, const std::string& to) {
  for (int i = 0; i < kLibraryDBCount; ++i) {
    const std::string name = DatabaseFileName(i);
    if (FileExists(AddPathDelimiter(from) + name)) CopyFileProgress(AddPathDelimiter(from) + name, AddPathDelimiter(to) + name);
  }
}

// A library file that does not exist counts as 0 rows and is not opened at all.
int64_t Rows(const std::string& file, const char16_t* sql) {
  if (!FileExists(file)) return 0;
  ThxSQLDB db(file, u"", true);
  return db.ExecSQLResultInt(sql);
}

// Without --flag the package import runs (its result code); with a flag the
// package's presentation goes through the loader's import with that flag.
int ImportCommand(const probe::Args& args) {
  probe::NeedArgs(args, 2, "import DIR FILE [--flag none|replace|add|addnew|addifnotexist]");
  const bool with_flag = args.size() > 3 && args[2] == "--flag";
  // Without --flag, Add is only what the closing "flag:" line shows; the package import below is
  // not given it.
  ThxImportFlag flag = with_flag ? ParseFlag(args[3]) : ThxImportFlag::Add;
  probe::TLoaderProgram program(probe::TLoaderHome::Callers);
  RegisterSongHistoryRecorder(
      {[](const ThxSongData& d) { std::printf("history: update %s\n", Utf16ToUtf8(d.Title).c_str()); },
       [](const ThxSongData& d) { std::printf("history: copy %s\n", Utf16ToUtf8(d.Title).c_str()); }});
  // Takes the two printing callbacks out again on every way out, exceptions included. Declared
  // after the program, it runs before the program is torn down.
  struct Unregister {
    ~Unregister() { RegisterSongHistoryRecorder({}); }
  } unregister;
  std::unique_ptr<TzvFileMgr> mgr = TzvFileMgr::CreateQuick(7);
  mgr->SetSilentMode(true);
  mgr->SetIgnoreDBVer(true);
  const std::string folder = CreateTempFolder("zvprobe-import");
  // The temporary folder's own name serves as the profile name. The trailing delimiter goes first,
  // because a path such as /tmp/x/ has no file name after its last slash, while /tmp/x gives x.
  const std::string profile = ExtractFileName(ExcludeTrailingPathDelimiter(folder));
  // Loading is tried only once the profile was created, and any load result other than 0 counts as
  // failure.
  if (!TzvProfilesMgr(mgr.get()).CreateNewProfile(profile, folder + "profile/", "Main", "en_US", true) ||
      mgr->LoadProfileByName(profile) != 0)
    throw probe::Error("cannot make the probe's profile");
  // The data path belongs to the profile just loaded, and its folder must exist before the
  // libraries are copied in.
  ForceDirectories(mgr->DataPath());
  CopyLibraries(args[0], mgr->DataPath());
  const std::string& file = args[1];
  // Case is folded, so .ZVTX counts as a theme too. This only chooses which library's file_item
  // rows are counted at the end.
  const bool theme = FoldCase(Utf8ToUtf16(ExtractFileExt(file))) == u".zvtx";
  if (!with_flag) {
    const int result = ThxPresentationFile::ImportPresentation(mgr.get(), file, 0, CreateUID(), 0, mgr->TempPath(),
                                                               ptPresentation);
    std::printf("result: %d\n", result);
  } else {
    // The package stays in scope until the import is done, since the presentation is read from its
    // database with the media folder inside its location.
    ThxPresentationFile package;
    package.SetCleanUpOnClose(true);
    if (!package.Open(file, mgr->GetNewPresentationDir())) throw probe::Error("cannot open " + file);
    std::unique_ptr<ThxPresentation> presentation(ThxPresentationsLoader::DBToPresentation(
        mgr.get(), nullptr, nullptr, package.DBFileName(), nullptr, nullptr,
        Utf8ToUtf16(package.Location() + "media/"), u"", 0, false, true));
    if (!presentation) throw probe::Error("no presentation in " + file);
    // The loader gets a plain pointer and the unique_ptr keeps ownership. The "result:" line shows
    // a 64-bit row value here, but an integer result code in the branch above.
    const int64_t row = ThxPresentationsLoader::ImportPresentation(mgr.get(), presentation.get(), flag, false, nullptr,
                                                                   0, 0);
    std::printf("result: %lld\n", static_cast<long long>(row));
  }
  std::printf("flag: %s\n", FlagName(flag));
  // The counts are taken from the profile's copies after the import, so they include rows that
  // were in DIR beforehand.
  const std::string data = mgr->DataPath();
  std::printf("presentations: %lld\n",
              static_cast<long long>(Rows(data + DatabaseFileName(ldbPresentationLayouts),
                                          u"SELECT COUNT(*) FROM presentation WHERE group_level=0")));
  std::printf("songs: %lld\n", static_cast<long long>(Rows(data + DatabaseFileName(ldbSongs), u"SELECT COUNT(*) FROM song")));
  std::printf("file_items: %lld\n",
              static_cast<long long>(Rows(data + DatabaseFileName(theme ? ldbThemes : ldbPresentations),
                                          u"SELECT COUNT(*) FROM file_item")));
  std::printf("media: %lld\n", static_cast<long long>(Rows(data + DatabaseFileName(ldbMedia), u"SELECT COUNT(*) FROM media")));
  // DIR's libraries are written only here. An exception earlier, say for a file that cannot be
  // opened, leaves them as they were; a result code that reports failure does not stop the copy.
  CopyLibraries(mgr->DataPath(), args[0]);
  return 0;
}

ZV_PROBE_COMMAND("import", "DIR FILE [--flag none|replace|add|addnew|addifnotexist]", ImportCommand);

}  // namespace
}  // namespace zv
