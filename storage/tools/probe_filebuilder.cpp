// Probe subcommand of the library folder scanner, in the program as its
// entry starts it (the media layer's poster frames, the PowerPoint files'
// details). The data folder DIR (made by createdb) becomes the data location
// of a profile of the probe's home, loaded in the program's file manager:
// its library files are put in place as the profile's databases, its
// "Resources/" folder is the profile's resource root, the scanner makes one
// pass (and the add or delete asked for), and the library files are copied
// back. The poster frames the program's store dropped in each step are
// named by their uids.
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "HX.Base.h"
#include "HX.DataSet.h"
#include "HX.Files.h"
#include "HX.IntLists.h"
#include "HX.SQLiteDB.h"
#include "HX.Strings.h"
#include "ZV.DBSchemas.h"
#include "ZV.FileBuilder6.h"
#include "ZV.FileMgr.h"
#include "zvprobe.h"
#include "zvprobe_program.h"

namespace zv {
namespace {

ThxPresentationType FolderType(const std::string& folder) {
  if (folder == "videos") return ptVideo;
  if (folder == "images") return ptImage;
  if (folder == "audio") return ptAudio;
  if (folder == "presentations") return ptPresentation;
  if (folder == "themes") return ptTheme;
  throw probe::Error("unknown folder " + folder + " (videos, images, audio, presentations, themes)");
}

void CopyLibraries(const std::string& from, const std::string& to) {
  for (int i = 0; i < kLibraryDBCount; ++i) {
    const std::string name = DatabaseFileName(i);
    if (FileExists(AddPathDelimiter(from) + name))
      CopyFileProgress(AddPathDelimiter(from) + name, AddPathDelimiter(to) + name);
  }
}

void PrintCounts(const char* what, const ThxFileBuilderCounts& counts) {
  std::printf("%s inserted: %d\n%s updated: %d\n%s deleted: %d\n%s skipped: %d\n", what, counts.Inserted, what,
              counts.Updated, what, counts.Deleted, what, counts.Skipped);
}

// The uids of the poster frames kept in Folder (a file's name is the uid,
// then its details from ".d=").
std::set<std::string> PosterFrameUIDs(const std::string& Folder) {
  std::set<std::string> uids;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(Folder, error)) {
    const std::string name = entry.path().filename().string();
    const size_t details = name.find(".d=");
    if (details != std::string::npos && details > 0) uids.insert(name.substr(0, details));
  }
  return uids;
}

// Prints the poster frames gone from the folder since Before, and takes the
// folder's uids as the new Before.
void PrintPosterFramesDeleted(const std::string& Folder, std::set<std::string>& Before) {
  std::set<std::string> now = PosterFrameUIDs(Folder);
  for (const std::string& uid : Before)
    if (!now.count(uid)) std::printf("poster frame deleted: %s\n", uid.c_str());
  Before = std::move(now);
}

void PrintRows(TzvFileMgr& mgr, ThxPresentationType type) {
  const bool media = type == ptVideo || type == ptImage || type == ptAudio;
  const int file = media ? ldbMedia : type == ptTheme ? ldbThemes : ldbPresentations;
  ThxSQLDB db(mgr.DataPath() + DatabaseFileName(file), u"", true);
  const std::u16string sql =
      media ? FormatSQL(u"SELECT rowid, media_type AS kind, ready, want_mediainfo, filesize, path, filename, "
                        u"alias_filename FROM media WHERE media_type=%d ORDER BY rowid",
                        static_cast<int>(type))
            : u"SELECT rowid, file_based AS kind, ready, 0 AS want_mediainfo, filesize, path, filename, "
              u"alias_filename FROM file_item ORDER BY rowid";
  std::unique_ptr<ThxDataSet> rows = db.ExecSQLResultTable(sql);
  auto text = [&](const char16_t* name) {
    ThxField* f = rows->FindField(name);
    return f && !f->IsNull() ? Utf16ToUtf8(f->AsString()) : std::string();
  };
  std::printf("rowid\tkind\tready\twant_mediainfo\tfilesize\tpath\tfilename\talias_filename\n");
  for (bool more = rows->First(); more && !rows->Eof(); more = rows->Next())
    std::printf("%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\n", text(u"rowid").c_str(), text(u"kind").c_str(),
                text(u"ready").c_str(), text(u"want_mediainfo").c_str(), text(u"filesize").c_str(),
                text(u"path").c_str(), text(u"filename").c_str(), text(u"alias_filename").c_str());
}

int ScanCommand(const probe::Args& args) {
  probe::NeedArgs(args, 1, "scan DIR [--folder videos|images|audio|presentations|themes] [--add FILE...] "
                           "[--delete ROWID...]");
  std::string folder = "videos";
  std::vector<std::string> adds;
  ThxInt64List deletes;
  std::vector<std::string>* list = nullptr;
  bool deleting = false;
  for (size_t i = 1; i < args.size(); ++i) {
    if (args[i] == "--folder") {
      if (++i >= args.size()) throw probe::Error("--folder needs a name");
      folder = args[i];
      list = nullptr;
      deleting = false;
    } else if (args[i] == "--add") {
      list = &adds;
      deleting = false;
    } else if (args[i] == "--delete") {
      list = nullptr;
      deleting = true;
    } else if (list) {
      list->push_back(args[i]);
    } else if (deleting) {
      deletes.Add(probe::ToInt<uint64_t>(args[i], "row id"));
    } else {
      throw probe::Error("unexpected argument " + args[i]);
    }
  }
  const ThxPresentationType type = FolderType(folder);
  const std::string location = AddPathDelimiter(args[0]);
  if (!DirectoryExists(location)) throw probe::Error("no folder " + location);

  probe::TProgram program;
  TzvFileMgr& mgr = FileMgr();
  mgr.SetSilentMode(true);
  mgr.SetIgnoreDBVer(true);
  // The caller's machine-wide folder may hold the profiles of other runs:
  // the profile is this run's own and goes with it.
  const std::string profile = "zvprobe-scan-" + std::to_string(::getpid());
  TzvProfilesMgr profiles(&mgr);
  if (!profiles.CreateNewProfile(profile, location, "Main", "en_US", true) || mgr.LoadProfileByName(profile) != 0)
    throw probe::Error("cannot make the probe's profile over " + location);
  struct Cleanup {
    TzvProfilesMgr& Profiles;
    std::string Name;
    ~Cleanup() { Profiles.DeleteProfileByName(Name); }
  } cleanup{profiles, profile};
  ForceDirectories(mgr.DataPath());
  CopyLibraries(location, mgr.DataPath());
  std::printf("resources: %s\nlocks: %s\n", mgr.ResourceRoot().c_str(), mgr.SharedDataLocksPath().c_str());
  const std::string posters = mgr.PosterFramePath();
  std::set<std::string> frames = PosterFrameUIDs(posters);

  {
    ThxFileBuilder6 builder;
    TzvFileMgr* m = &mgr;
    builder.SetOnAbsolutePathToRelativePath([m](const std::string& p) { return m->AbsolutePathToRelativePath(p); });
    builder.SetOnRelativePathToAbsolutePath([m](const std::string& p) { return m->RelativePathToAbsolutePath(p); });
    builder.SetOnDataChanged([](const std::u16string&, int32_t rec_type, int64_t) {
      std::printf("data changed: %d\n", rec_type);
    });
    const uint64_t count = builder.ScanCount();
    builder.ResetBuilder(mgr, {{folder, type}});
    if (!builder.WaitForScanCount(count + 1, 60000)) throw probe::Error("the scan did not finish in 60 s");
    builder.ResetThread();
    if (!builder.LastScanError().empty()) throw probe::Error("the scan failed: " + builder.LastScanError());
    PrintCounts("scan", builder.LastCounts());
    PrintPosterFramesDeleted(posters, frames);
    if (!adds.empty()) {
      ThxBucketList selected(64, 8);
      builder.AddFiles(adds, type, selected, false, 0);
      PrintCounts("add", builder.LastCounts());
      for (int i = 0; i < selected.Count(); ++i) std::printf("added: %lld\n", static_cast<long long>(selected.GetItem(i)));
      PrintPosterFramesDeleted(posters, frames);
    }
    if (deletes.Count() > 0) {
      const bool deleted = builder.DeleteFiles(deletes, type, true);
      std::printf("delete result: %d\n", int(deleted));
      PrintCounts("delete", builder.LastCounts());
      PrintPosterFramesDeleted(posters, frames);
    }
    builder.ResetThread();
  }
  PrintRows(mgr, type);
  CopyLibraries(mgr.DataPath(), location);
  return 0;
}

ZV_PROBE_COMMAND("scan",
                 "DIR [--folder videos|images|audio|presentations|themes] [--add FILE...] [--delete ROWID...]",
                 ScanCommand);

}  // namespace
}  // namespace zv
