// The library folder scanner: its thread, the pause and resume around adds
// and deletes, the watched folders and the process-wide instance. The work
// of a pass, an add and a delete is in ZV.FileBuilder6.Work.cpp.
#include "ZV.FileBuilder6.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>

#include "HX.Files.h"
#include "HX.Strings.h"
#include "HX.SysUtils.h"
#include "ZV.FileMgr.h"

namespace zv {

// ---- Watched folders -------------------------------------------------------------

ThxFileBuilderFolder::ThxFileBuilderFolder(ThxThreadFolderWatch& Thread, const std::string& BaseFolder,
                                           std::string FolderName, ThxPresentationType FileType)
    : FFolderName(std::move(FolderName)), FPath(AddPathDelimiter(BaseFolder + FFolderName)), FFileType(FileType) {
  const std::string& folder = FPath;
  ForceDirectories(folder);
  struct stat st {};
  if (::stat(folder.c_str(), &st) == 0) {
    FDevice = st.st_dev;
    FInode = st.st_ino;
  }
  FWatchItem = Thread.AquireFileItem(folder, "*.*", 1, {fwFileName, fwDirName, fwSize, fwLastWrite, fwCreate}, false);
}

bool ThxFileBuilderFolder::IsOriginalFolder() const {
  struct stat st {};
  return ::stat(FPath.c_str(), &st) == 0 && st.st_dev == FDevice && st.st_ino == FInode;
}

ThxFileBuilderFolder::~ThxFileBuilderFolder() {
  if (FWatchItem) FWatchItem->Release();
}

// ---- Shared state --------------------------------------------------------------------

// What the builder shares with every scanner thread it made: it outlives
// the builder while an abandoned thread still runs.
struct ThxFileBuilder6::Shared {
  mutable std::mutex Lock;
  mutable std::condition_variable ScanDone;
  ThxFileBuilderEvents Events;
  uint64_t ScanCount = 0;
  ThxFileBuilderCounts LastCounts;
  std::string LastError;

  ThxFileBuilderEvents CopyEvents() const {
    std::lock_guard guard(Lock);
    return Events;
  }
  void Finished(const ThxFileBuilderCounts& Counts, bool Complete, const std::string& Error = std::string()) {
    {
      std::lock_guard guard(Lock);
      LastCounts = Counts;
      LastError = Error;
      if (Complete) ++ScanCount;
    }
    ScanDone.notify_all();
  }
};

// One thread's setup; replaced whole (never changed in place) while the
// thread pauses.
struct ThxFileBuilder6::Slot {
  mutable std::mutex Lock;
  std::shared_ptr<ThxFileBuilderSetup> Setup;

  std::shared_ptr<ThxFileBuilderSetup> Get() const {
    std::lock_guard guard(Lock);
    return Setup;
  }
  std::shared_ptr<ThxFileBuilderSetup> Swap(std::shared_ptr<ThxFileBuilderSetup> Value) {
    std::lock_guard guard(Lock);
    Setup.swap(Value);
    return Value;
  }
};

namespace {

void AddCounts(ThxFileBuilderCounts& Total, const ThxFileBuilderCounts& Part) {
  Total.Inserted += Part.Inserted;
  Total.Updated += Part.Updated;
  Total.Deleted += Part.Deleted;
  Total.Skipped += Part.Skipped;
}

// The profile's own spelling of a resource folder name ("videos" is
// "Videos"), else a folder of that name under the base folder in any case,
// else the name as given.
std::string ResolveFolderName(const TzvFileMgr& FileMgr, const std::string& BaseFolder, const std::string& Name) {
  const std::u16string wanted = FoldCase(Utf8ToUtf16(Name));
  for (const std::string& folder :
       {FileMgr.ResVideoPath(), FileMgr.ResImagePath(), FileMgr.ResAudioPath(), FileMgr.ResPresentationPath(),
        FileMgr.ResThemePath(), FileMgr.ResSchedulePath(), FileMgr.MediaDataPath()}) {
    if (folder.size() <= BaseFolder.size() || folder.compare(0, BaseFolder.size(), BaseFolder) != 0) continue;
    const std::string rest = ExcludeTrailingPathDelimiter(folder.substr(BaseFolder.size()));
    if (FoldCase(Utf8ToUtf16(rest)) == wanted) return rest;
  }
  if (DIR* dir = ::opendir(BaseFolder.c_str())) {
    std::string found;
    while (dirent* entry = ::readdir(dir)) {
      const std::string name = entry->d_name;
      struct stat st {};
      if (FoldCase(Utf8ToUtf16(name)) == wanted && ::stat((BaseFolder + name).c_str(), &st) == 0 &&
          S_ISDIR(st.st_mode)) {
        found = name;
        break;
      }
    }
    ::closedir(dir);
    if (!found.empty()) return found;
  }
  return Name;
}

}  // namespace

// ---- The scanner -----------------------------------------------------------------------

ThxFileBuilder6::ThxFileBuilder6() : FShared(std::make_shared<Shared>()) { MakeThread(); }

ThxFileBuilder6::~ThxFileBuilder6() {
  FFileThread->SetAbortThread(true);
  {
    // The thread's own reference keeps the list alive while a pass walks it.
    FFileThread->Lock();
    FSlot.reset();
    FFileThread->UnLock();
  }
  FFileThread.release()->DestroyNoWait(kDestroyWaitMs);
}

void ThxFileBuilder6::MakeThread() {
  FFileThread = NewThread<ThxThreadFolderWatch>(true);
  FFileThread->SetName("FileBuilder");
  FFileThread->SetPriority(TThreadPriority::Idle);
  FSlot = std::make_shared<Slot>();
  ThxThreadFolderWatch* thread = FFileThread.get();
  FFileThread->SetOnLoop([thread, shared = FShared, slot = FSlot] {
    const std::shared_ptr<ThxFileBuilderSetup> setup = slot->Get();
    ThxFileBuilderCounts counts;
    std::string error;
    // A step counts as done unless an abort cut it short (one that failed is done too).
    struct Report {
      Shared& S;
      ThxThreadFolderWatch& Thread;
      const ThxFileBuilderCounts& C;
      const std::string& Error;
      ~Report() { S.Finished(C, !Thread.GetAbortThread(), Error); }
    } report{*shared, *thread, counts, error};
    if (!setup || !setup->FileMgr) return;
    ThxFPUGuard fpu(ThxFPUGuard::fpDouble);
    const bool initial = setup->InitialScan.load();
    for (const auto& folder : setup->Folders) {
      if (thread->GetAbortThread()) return;
      if (!initial && !folder->Changed()) continue;
      ThxFileBuilderWork work(*setup, shared->CopyEvents(), [thread] { return thread->GetAbortThread(); });
      try {
        work.FolderPass(*folder);
      } catch (const std::exception& e) {
        AddCounts(counts, work.Counts());
        error = e.what();
        throw;
      } catch (...) {
        AddCounts(counts, work.Counts());
        error = "unknown error";
        throw;
      }
      AddCounts(counts, work.Counts());
    }
    setup->InitialScan = false;
  });
}

void ThxFileBuilder6::MakeSetup() {
  auto setup = std::make_shared<ThxFileBuilderSetup>();
  setup->FileMgr = FFileMgr;
  setup->BaseFolder = FBaseFolder;
  if (FFileMgr)
    for (const ThxFileTypes& folder : FFolders)
      setup->Folders.push_back(
          std::make_unique<ThxFileBuilderFolder>(*FFileThread, FBaseFolder, folder.FolderName, folder.FileType));
  if (const std::shared_ptr<ThxFileBuilderSetup> old = FSlot->Get()) setup->InitialScan = old->InitialScan.load();
  // The old setup is freed here, outside the slot's lock.
  FSlot->Swap(std::move(setup));
}

std::shared_ptr<ThxFileBuilderSetup> ThxFileBuilder6::CurrentSetup() const {
  std::shared_ptr<ThxFileBuilderSetup> setup = FSlot->Get();
  if (setup && setup->FileMgr) return setup;
  // Before the first reset the deletes work on the process's file manager.
  auto fallback = std::make_shared<ThxFileBuilderSetup>();
  fallback->FileMgr = &FileMgr();
  fallback->BaseFolder = AddPathDelimiter(fallback->FileMgr->ResourceRoot());
  return fallback;
}

ThxFileBuilderEvents ThxFileBuilder6::CopyEvents() const { return FShared->CopyEvents(); }

void ThxFileBuilder6::ResetBuilder(TzvFileMgr& FileMgr, const std::vector<ThxFileTypes>& Folders) {
  ResetThread();
  FFileMgr = &FileMgr;
  FBaseFolder = AddPathDelimiter(FileMgr.ResourceRoot());
  FFolders.clear();
  for (const ThxFileTypes& folder : Folders)
    FFolders.push_back({ResolveFolderName(FileMgr, FBaseFolder, folder.FolderName), folder.FileType});
  MakeSetup();
  FSlot->Get()->InitialScan = true;
  StartThread();
}

void ThxFileBuilder6::Refresh() {
  ResetThread();
  if (const std::shared_ptr<ThxFileBuilderSetup> setup = FSlot->Get()) setup->InitialScan = true;
  StartThread();
}

void ThxFileBuilder6::ResetThread() {
  FFileThread->SetAbortThread(true);
  if (FFileThread->WaitForPause(kPauseWaitMs)) return;
  // The abandoned thread keeps its own setup (and its watches) to the end.
  const std::shared_ptr<ThxFileBuilderSetup> old = FSlot->Get();
  FFileThread.release()->DestroyNoWait(kAbandonWaitMs);
  MakeThread();
  MakeSetup();
  if (old) FSlot->Get()->InitialScan = old->InitialScan.load();
}

void ThxFileBuilder6::StartThread() {
  FFileThread->SetAbortThread(false);
  FFileThread->UnPauseThread();
}

void ThxFileBuilder6::AddFiles(const std::vector<std::string>& SrcFiles, ThxPresentationType FileType,
                               ThxBucketList& SelectedList, bool ShortCutsOnly, int64_t UserID) {
  ResetThread();
  try {
    const std::shared_ptr<ThxFileBuilderSetup> setup = CurrentSetup();
    const auto folder = std::find_if(setup->Folders.begin(), setup->Folders.end(),
                                     [FileType](const auto& f) { return f->FileType() == FileType; });
    if (folder != setup->Folders.end()) {
      ThxFileBuilderWork work(*setup, CopyEvents(), [] { return false; });
      try {
        work.AddFiles(**folder, SrcFiles, SelectedList, ShortCutsOnly, UserID);
      } catch (...) {
        FShared->Finished(work.Counts(), false);
        throw;
      }
      FShared->Finished(work.Counts(), false);
    }
  } catch (...) {
    StartThread();
    throw;
  }
  StartThread();
}

bool ThxFileBuilder6::DeleteFiles(const ThxInt64List& SelectedList, ThxPresentationType FileType, bool CheckForUse) {
  ResetThread();
  bool result = false;
  try {
    result = DeleteFilesLow(SelectedList, FileType, CheckForUse, false);
  } catch (...) {
    StartThread();
    throw;
  }
  StartThread();
  if (result) {
    const std::shared_ptr<ThxFileBuilderSetup> setup = CurrentSetup();
    ThxFileBuilderWork(*setup, CopyEvents(), [] { return false; }).NotifyDataChanged(ptNone);
  }
  return result;
}

bool ThxFileBuilder6::DeleteFilesLow(const ThxInt64List& SelectedList, ThxPresentationType FileType,
                                     bool CheckForUse, bool SkipOnUse) {
  const std::shared_ptr<ThxFileBuilderSetup> setup = CurrentSetup();
  ThxFileBuilderWork work(*setup, CopyEvents(), [] { return false; });
  bool result = false;
  try {
    result = work.DeleteFilesLow(SelectedList, FileType, CheckForUse, SkipOnUse);
  } catch (...) {
    FShared->Finished(work.Counts(), false);
    throw;
  }
  FShared->Finished(work.Counts(), false);
  return result;
}

void ThxFileBuilder6::AddFileWords(ThxSQLDB& DB, ThxDataSet& DataSet, int64_t FileID, const std::u16string& Words) {
  ThxPresentationsLoader::AddFileWords(DB, DataSet, FileID, Words);
}

void ThxFileBuilder6::AddFileWords(ThxSQLDB& DB, ThxShowResource* Resource, int64_t FileID,
                                   const std::u16string& Words) {
  ThxPresentationsLoader::AddFileWords(DB, Resource, FileID, Words);
}

int64_t ThxFileBuilder6::UpdatePresentationInfo(TzvFileMgr* FileMgr, ThxSQLDB& DB, ThxPresentation* Presentation,
                                                const std::u16string& FileName, int64_t RowID, bool FileBased) {
  return ThxPresentationsLoader::UpdatePresentationInfo(FileMgr, DB, Presentation, FileName, RowID, FileBased);
}

// ---- Events ------------------------------------------------------------------------------

#define ZV_FILEBUILDER_SETTER(Name, Type, Field)   \
  void ThxFileBuilder6::Name(Type Value) {         \
    std::lock_guard guard(FShared->Lock);          \
    FShared->Events.Field = std::move(Value);      \
  }
ZV_FILEBUILDER_SETTER(SetOnAbsolutePathToRelativePath, ThxConvertPathEvent, FOnAbsolutePathToRelativePath)
ZV_FILEBUILDER_SETTER(SetOnRelativePathToAbsolutePath, ThxConvertPathEvent, FOnRelativePathToAbsolutePath)
ZV_FILEBUILDER_SETTER(SetOnUpdateResourceConnections, ThxUpdateResourceConnectionsEvent, FOnUpdateResourceConnections)
ZV_FILEBUILDER_SETTER(SetOnUpdatePowerPointConnections, ThxUpdatePowerPointConnectionsEvent,
                      FOnUpdatePowerPointConnections)
ZV_FILEBUILDER_SETTER(SetOnOverwriteEvent, ThxOnOverwriteEvent, FOnOverwriteEvent)
ZV_FILEBUILDER_SETTER(SetOnDataChanged, ThxDataChangedNotice, FOnDataChanged)
ZV_FILEBUILDER_SETTER(SetThumbnailBuilder, std::shared_ptr<ThxSlideThumbnailBuilder>, FThumbnailBuilder)
#undef ZV_FILEBUILDER_SETTER

uint64_t ThxFileBuilder6::ScanCount() const {
  std::lock_guard guard(FShared->Lock);
  return FShared->ScanCount;
}

bool ThxFileBuilder6::WaitForScanCount(uint64_t Count, uint32_t TimeoutMs) const {
  std::unique_lock guard(FShared->Lock);
  return FShared->ScanDone.wait_for(guard, std::chrono::milliseconds(TimeoutMs),
                                    [&] { return FShared->ScanCount >= Count; });
}

ThxFileBuilderCounts ThxFileBuilder6::LastCounts() const {
  std::lock_guard guard(FShared->Lock);
  return FShared->LastCounts;
}

std::string ThxFileBuilder6::LastScanError() const {
  std::lock_guard guard(FShared->Lock);
  return FShared->LastError;
}

// ---- The process's scanner -------------------------------------------------------------------

namespace {
std::mutex GFileBuilderLock;
std::unique_ptr<ThxFileBuilder6> GFileBuilder6;
}  // namespace

ThxFileBuilder6& FileBuilder6() {
  std::lock_guard guard(GFileBuilderLock);
  if (!GFileBuilder6) GFileBuilder6 = std::make_unique<ThxFileBuilder6>();
  return *GFileBuilder6;
}

void FreeFileBuilder6() {
  std::unique_ptr<ThxFileBuilder6> builder;
  {
    std::lock_guard guard(GFileBuilderLock);
    builder.swap(GFileBuilder6);
  }
}

}  // namespace zv
