// Probe subcommands for folder watches, file lists and zip archives.
#include <chrono>
#include <cstdio>
#include <string>

#include "HX.FileList.h"
#include "HX.Files.h"
#include "HX.FolderWatch.h"
#include "HX.Sync.h"
#include "HX.Thread.h"
#include "HX.Zip.h"
#include "zvprobe.h"

namespace zv {
namespace {

// Kinds other than Created and Deleted are reported as changed.
const char* ChangeWord(ThxFileWatchChange::Kind kind) {
  switch (kind) {
    case ThxFileWatchChange::Created: return "created";
    case ThxFileWatchChange::Deleted: return "deleted";
    default: return "changed";
  }
}

// Prints the changes in a folder as they are noticed, with the seconds since the start, until the
// given time is over.
int WatchCommand(const probe::Args& args) {
  probe::NeedArgs(args, 3, "watch DIR PATTERN SECONDS");
  const double seconds = probe::ToDouble(args[2], "SECONDS");
  if (!DirectoryExists(args[0])) throw probe::Error("not a folder: " + args[0]);
  // Sync support is set up before the watch is used and taken down after it: the end of the
  // function releases the handle, then the watch, then the sync support.
  InitializeHXSync();
  const auto start = std::chrono::steady_clock::now();
  auto elapsed = [&] { return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(); };
  ThxFolderWatch& watch = GetGlobalFolderWatch();
  // Declared before the call because the callback captures it by reference and needs the number
  // that AquireFileItem() returns.
  int handle = 0;
  handle = watch.AquireFileItem(args[0], args[1], 0, {fwFileName, fwSize, fwLastWrite, fwCreate}, false,
                                ThxFolderWatchNotify([&] {
                                  for (const auto& change : watch.TakeChanges(handle))
                                    std::printf("%.2f %s %s\n", elapsed(), ChangeWord(change.Change),
                                                change.Name.c_str());
                                  // Output to a pipe is buffered in full, so without this a reader
                                  // would see the changes late.
                                  std::fflush(stdout);
                                }));
  while (elapsed() < seconds) ThxThread::CheckSynchronize(50);
  watch.CloseHandle(handle);
  FreeGlobalFolderWatch();
  FinalizeHXSync();
  return 0;
}

int ListCommand(const probe::Args& args) {
  probe::NeedArgs(args, 2, "list DIR MASK [--recursive]");
  bool recursive = false;
  for (size_t i = 2; i < args.size(); ++i) {
    if (args[i] == "--recursive") recursive = true;
    else throw probe::Error("unknown option " + args[i]);
  }
  ThxFileList list;
  list.AddSource(AddPathDelimiter(args[0]) + args[1], faAnyFile, recursive);
  // Sorted, so the output does not depend on the order in which the file system returns names.
  list.Sort();
  for (int i = 0; i < list.Count(); ++i) {
    const ThxFileListObject& item = list.Items(i);
    std::printf("%s%s\n", item.RelativePath().c_str(), item.IsFolder() ? "/" : "");
  }
  return 0;
}

// args[0] is still the word extract, which is why the archive comes at index 1 and four arguments
// are needed.
int ZipExtract(const probe::Args& args) {
  probe::NeedArgs(args, 4, "zip extract ARCHIVE OUTDIR MASK");
  IhxZipPtr zip = ThxZip::Create();
  zip->SetBaseDir(args[2]);
  if (!zip->Open(args[1], fmOpenRead)) throw probe::Error("not a zip archive: " + args[1]);
  zip->ExtractFiles(args[3]);
  for (const auto& name : zip->ExtractedEntries()) std::printf("extracted %s\n", name.c_str());
  for (const auto& name : zip->RefusedEntries()) std::printf("refused %s\n", name.c_str());
  zip->Close();
  // The list is read again after Close() and so has to survive it. A script can tell by the 1 that
  // something was refused, even if other entries were extracted.
  return zip->RefusedEntries().empty() ? 0 : 1;
}

// Names are taken relative to the current folder, as given.
int ZipCreate(const probe::Args& args) {
  probe::NeedArgs(args, 3, "zip create ARCHIVE FILE... [--store FILE...]");
  // The switch holds for the files after it: "a.txt --store b.png c.png" deflates the first and
  // stores the other two.
  bool store = false;
  std::vector<std::pair<std::string, bool>> files;
  for (size_t i = 2; i < args.size(); ++i) {
    if (args[i] == "--store") {
      store = true;
      continue;
    }
    // All names are checked before the archive is opened, so a mistyped one does not touch an
    // existing archive.
    if (!args[i].empty() && args[i][0] == '/') throw probe::Error("give files relative to the current folder: " + args[i]);
    if (!FileOrFolderExists(args[i])) throw probe::Error("no such file: " + args[i]);
    files.emplace_back(args[i], store);
  }
  IhxZipPtr zip = ThxZip::Create();
  zip->SetBaseDir(".");
  if (!zip->Open(args[1], fmCreate)) throw probe::Error("cannot create " + args[1]);
  // This only queues the files with their method; CompressFiles() then writes them in the order of
  // the command line.
  for (const auto& [name, stored] : files) zip->AddFiles(name, stored);
  zip->CompressFiles();
  zip->Close();
  for (const auto& [name, stored] : files) std::printf("%s %s\n", stored ? "stored" : "added", name.c_str());
  return 0;
}

// Hands on the whole argument list, including the word it chose by, so both helpers count from
// there.
int ZipCommand(const probe::Args& args) {
  probe::NeedArgs(args, 1, "zip extract|create ...");
  if (args[0] == "extract") return ZipExtract(args);
  if (args[0] == "create") return ZipCreate(args);
  throw probe::Error("zip takes extract or create");
}

}  // namespace
}  // namespace zv

// These lines stand outside the namespace, so the handlers need the zv:: prefix; the unnamed
// namespace inside zv does not get in the way.
ZV_PROBE_COMMAND("watch", "DIR PATTERN SECONDS", zv::WatchCommand);
ZV_PROBE_COMMAND("zip", "extract ARCHIVE OUTDIR MASK | create ARCHIVE FILE... [--store FILE...]", zv::ZipCommand);
ZV_PROBE_COMMAND("list", "DIR MASK [--recursive]", zv::ListCommand);
