// Probe subcommand of the library folder scanner. The data folder DIR (made
// by createdb) becomes the data location of a private profile: its library
// files are put in place as the profile's databases, its "Resources/"
// folder is the profile's resource root, the scanner makes one pass (and
// the add or delete asked for), and the library files are copied back.
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "../tests/filebuilder_services_double.h"
#include "HX.Base.h"
#include "HX.DataSet.h"
#include "HX.Files.h"
#include "HX.IntLists.h"
#include "HX.SQLiteDB.h"
#include "HX.Strings.h"
#include "ZV.DBSchemas.h"
#include "ZV.FileBuilder6.h"
#include "ZV.FileMgr.h"
#include "probe_loader_services.h"
#include "zvprobe.h"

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

  probe::TLoaderServices services(ptPresentationTheme, false);
  auto posters = std::make_shared<test::RecordingPosterFrames>(
      [](const std::u16string& uid) { std::printf("poster frame deleted: %s\n", Utf16ToUtf8(uid).c_str()); });
  test::ScopedFileBuilderServices layers(posters);
  std::unique_ptr<TzvFileMgr> mgr = TzvFileMgr::CreateQuick(7);
  mgr->SetSilentMode(true);
  mgr->SetIgnoreDBVer(true);
  const std::string profile = "zvprobe-scan-" + std::to_string(::getpid());
  TzvProfilesMgr profiles(mgr.get());
  if (!profiles.CreateNewProfile(profile, location, "Main", "en_US", true) || mgr->LoadProfileByName(profile) != 0)
    throw probe::Error("cannot make the probe's profile over " + location);
  struct Cleanup {
    TzvProfilesMgr& Profiles;
    std::string Name;
    ~Cleanup() { Profiles.DeleteProfileByName(Name); }
  } cleanup{profiles, profile};
  ForceDirectories(mgr->DataPath());
  CopyLibraries(location, mgr->DataPath());
  std::printf("resources: %s\nlocks: %s\n", mgr->ResourceRoot().c_str(), mgr->SharedDataLocksPath().c_str());

  {
    ThxFileBuilder6 builder;
    TzvFileMgr* m = mgr.get();
    builder.SetOnAbsolutePathToRelativePath([m](const std::string& p) { return m->AbsolutePathToRelativePath(p); });
    builder.SetOnRelativePathToAbsolutePath([m](const std::string& p) { return m->RelativePathToAbsolutePath(p); });
    builder.SetOnDataChanged([](const std::u16string&, int32_t rec_type, int64_t) {
      std::printf("data changed: %d\n", rec_type);
    });
    const uint64_t count = builder.ScanCount();
    builder.ResetBuilder(*mgr, {{folder, type}});
    if (!builder.WaitForScanCount(count + 1, 60000)) throw probe::Error("the scan did not finish in 60 s");
    builder.ResetThread();
    if (!builder.LastScanError().empty()) throw probe::Error("the scan failed: " + builder.LastScanError());
    PrintCounts("scan", builder.LastCounts());
    if (!adds.empty()) {
      ThxBucketList selected(64, 8);
      builder.AddFiles(adds, type, selected, false, 0);
      PrintCounts("add", builder.LastCounts());
      for (int i = 0; i < selected.Count(); ++i) std::printf("added: %lld\n", static_cast<long long>(selected.GetItem(i)));
    }
    if (deletes.Count() > 0) {
      const bool deleted = builder.DeleteFiles(deletes, type, true);
      std::printf("delete result: %d\n", int(deleted));
      PrintCounts("delete", builder.LastCounts());
    }
    builder.ResetThread();
  }
  PrintRows(*mgr, type);
  CopyLibraries(mgr->DataPath(), location);
  return 0;
}

ZV_PROBE_COMMAND("scan",
                 "DIR [--folder videos|images|audio|presentations|themes] [--add FILE...] [--delete ROWID...]",
                 ScanCommand);

}  // namespace
}  // namespace zv
