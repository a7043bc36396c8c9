// The schedule list's files: a new schedule, opening a package or a legacy
// file, saving, closing, and importing other schedule files into the open
// one.
//
// The name of the schedule (FileName) follows the file that holds its
// contents: it changes when a file was opened or written, never on a save
// that did not write, so the next plain save never goes to a file that was
// not made. Extracted copies of imported packages live in their own folder
// below the temporary folder and go on every way out of the import.
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <system_error>

#include "HX.Cursor.h"
#include "HX.DataSet.h"
#include "HX.Files.h"
#include "HX.FileList.h"
#include "HX.LogList.h"
#include "HX.MessageDlg.h"
#include "HX.PleaseWaitDlg.h"
#include "HX.SQLiteDB.h"
#include "HX.Strings.h"
#include "ZV.FileMgr.h"
#include "ZV.Options.h"
#include "ZV.Presentations.h"
#include "ZV.PresentationsFile.h"
#include "ZV.PresentationsFileConvert.h"
#include "ZV.PresentationsLoader.h"
#include "ZV.ScheduleFile2009.h"
#include "ZV.ShowControllerPainting.h"
#include "ZV.SlideElementImage.h"
#include "ZVctrl.ScheduleSelector.h"

namespace zv {

namespace {

// Posted to FUpdateHandle when the user answers Upgrade to a package that needs a newer version.
constexpr int64_t WM_CHECK_FOR_UPDATE = 36902;
// Larger legacy files show their progress at once.
constexpr int64_t kShowProgressAtOnceSize = 52428800;

// An open shows this text as it stands; an import sends it and kInvalidMsg through FileLine, which
// adds the file's name for the collected error list.
const char16_t* const kLockedMsg = u"Cannot open schedule file. The file is currently locked by another user.";
const char16_t* const kInvalidMsg = u"Cannot open schedule file. The file is an invalid Zevarinthal file.";
const char16_t* const kVersionMsg = u"Cannot open schedule file. The file version is not supported.";
const char16_t* const kOpenFailedMsg = u"Cannot open schedule file.";
const char16_t* const kSaveFailedMsg = u"Cannot save schedule file.";
const char16_t* const kOpeningTitle = u"Opening Schedule File";
const char16_t* const kSavingTitle = u"Saving Schedule File";

void Warn(const std::u16string& Msg) { ThxMessageDlg::hxMessageDlg(Msg, mtWarning, {mbOK}, 0, mrOk); }

// The text is dropped when there is no global log list, so callers can log without checking for
// one.
void Log(const std::u16string& Text) {
  if (ThxLogList* log = GlobalLogList()) log->AddList({Text});
}

// A cancellable please-wait dialog (none when no window system registered
// one) whose progress reaches the package object for the dialog's life.
class TPackageProgress {
 public:
  // Without a dialog no callback is set: the package then runs without progress, Dialog() gives
  // null and Cancelled() stays false. Callers need no separate path for that case.
  TPackageProgress(ThxPresentationFile& File, const std::u16string& Title) : FFile(File) {
    FDialog = ThxPleaseWaitDlg::CreatePleaseWaitDlg(Title);
    if (!FDialog) return;
    FDialog->SetAllowCancel(true);
    ThxProgressEvent progress = FDialog->GetOnProgressEvent();
    FFile.SetOnProgress([progress](ThxPresentationFile* Sender, const std::u16string& Status, int64_t Total,
                                   int64_t Written) { return progress(Sender, Status, Total, Written); });
  }
  // The package outlives this object in its callers, so the callback has to go before the dialog
  // that its handler came from is destroyed.
  ~TPackageProgress() { Detach(); }
  TPackageProgress(const TPackageProgress&) = delete;
  TPackageProgress& operator=(const TPackageProgress&) = delete;

  // Can be called early, once the long operation is over; the destructor then merely sets the
  // empty callback a second time.
  void Detach() { FFile.SetOnProgress(nullptr); }
  IhxPleaseWaitDlg* Dialog() const { return FDialog.get(); }
  bool Cancelled() const { return FDialog && FDialog->GetCancelled(); }

 private:
  ThxPresentationFile& FFile;
  IhxPleaseWaitDlgPtr FDialog;
};

// Sets a flag for a scope and puts the old value back.
class TScopedFlag {
 public:
  // The flag is held by reference and its old value is restored, not false. A scope nested in
  // another one that already set the flag therefore leaves it set until the outer scope ends.
  explicit TScopedFlag(bool& Flag) : FFlag(Flag), FOld(Flag) { FFlag = true; }
  ~TScopedFlag() { FFlag = FOld; }
  TScopedFlag(const TScopedFlag&) = delete;
  TScopedFlag& operator=(const TScopedFlag&) = delete;

 private:
  bool& FFlag;
  bool FOld;
};

// The thumbnail thread writes only between pictures under this lock, so a
// save holding it packs a database nobody writes to.
class TThumbnailWriteLock {
 public:
  // A null controller is accepted: with no thumbnail controller there is nothing to lock, and the
  // destructor makes the same test so that Lock and UnLock stay paired.
  explicit TThumbnailWriteLock(ThxPaintedShowController* Controller) : FController(Controller) {
    if (FController) FController->Lock();
  }
  ~TThumbnailWriteLock() {
    if (FController) FController->UnLock();
  }
  TThumbnailWriteLock(const TThumbnailWriteLock&) = delete;
  TThumbnailWriteLock& operator=(const TThumbnailWriteLock&) = delete;

 private:
  ThxPaintedShowController* FController;
};

// Names compare as the files they are: here a name differing only in case
// is another file.
bool SameFile(const std::string& A, const std::string& B) {
  // An empty name matches nothing, not even another empty one, so a new schedule without a name is
  // not taken for the file being opened or imported.
  if (A.empty() || B.empty()) return false;
  std::error_code ec;
  // The comparison is on the text of the paths alone: "shows/../a.zvsx" equals "a.zvsx" from the
  // same current folder, but symbolic links are not followed and neither file has to exist.
  const std::filesystem::path a = std::filesystem::absolute(A, ec).lexically_normal();
  const std::filesystem::path b = std::filesystem::absolute(B, ec).lexically_normal();
  return a == b;
}

// Importing takes both package kinds, while OpenSchedule tests for .zvsx only.
bool IsPackage(const std::string& FileName) {
  return ThxPresentationFile::IsValidFile(FileName, ".zvsx") || ThxPresentationFile::IsValidFile(FileName, ".zvpx");
}

std::u16string FileLine(const char16_t* Msg, const std::string& FileName) {
  // Only the name without its folder is shown, as in "... <a.zvsx>". The closing line break lets
  // the caller append one refusal after another to the same string.
  return Msg + (u" <" + Utf8ToUtf16(ExtractFileName(FileName)) + u">") + u"\r\n";
}

// Why a file could not be written, as far as we can tell afterwards.
std::u16string SaveFailureReason(const std::string& FileName) {
  // A bare name such as "a.zvsx" has an empty parent path and means the current folder, hence the
  // "." below.
  std::string folder = std::filesystem::path(FileName).parent_path().string();
  if (folder.empty()) folder = ".";
  // The tests run from the general to the particular: a missing folder would also fail the access
  // test and be reported as not writable if that came first.
  if (!DirectoryExists(folder)) return u"The folder does not exist.";
  if (::access(folder.c_str(), W_OK) != 0) return u"The folder cannot be written to.";
  if (ThxPresentationFile::IsFileLocked(FileName)) return u"The file is currently locked by another user.";
  return u"The file could not be written.";
}

// Storing an imported item moves its media into the open schedule's folder.
void MarkImageFilesToMove(ThxPresentation& Presentation) {
  for (int s = 0; s < Presentation.SlideList().Count(); ++s) {
    ThxSlideElementList& elements = Presentation.SlideList().Items(s)->ElementList();
    for (int e = 0; e < elements.Count(); ++e) {
      ThxSlideElement* element = elements.Items(e);
      for (ThxElementPainter* painter : {element->BackgroundPainter(), element->ForegroundPainter()}) {
        if (!painter) continue;
        // Either painter can be missing and may hold something other than an image; the cast gives
        // null for those, so only image resources are marked.
        if (auto* image = dynamic_cast<ThxImageResource*>(painter->Resource())) image->MoveFile = true;
      }
    }
  }
}

}  // namespace

// ---------------------------------------------------------------------------
// Helpers of the list

bool ThxScheduleSelector::EnsureContent() {
  // Creates the window handle and the selector's content on demand. The methods that open or
  // create a schedule call it first because they use FDataSourceSchedule without testing it again.
  HandleNeeded();
  InitSelector();
  return FDataSourceSchedule != nullptr;
}

bool ThxScheduleSelector::DefaultPackFiles() {
  // Packing is on when the setting has no stored value, since true is passed as the default.
  return GlobalOptions()
      .ComputerSettings()
      ->GetPropertyValue(u"Computer_Settings", u"Default_Pack_Files", ThxVariant::Bool(true))
      .ToBoolean();
}

// A file manager given to this object takes precedence; otherwise the global one serves.
TzvFileMgr& ThxScheduleItemCache::FileManager() const { return FFileMgr ? *FFileMgr : FileMgr(); }

// Forgets the working copy and its paths. The database connection should be closed before this, as
// CloseSchedule does, because closing the package removes the folder that holds the database. With
// no package, as after OpenScheduleDatabase, only the paths are cleared and the files stay.
void ThxScheduleSelector::CloseWorkingCopy() {
  if (FPresentationFile) FPresentationFile->Close();  // removes the working folder
  FPresentationFile.reset();
  FDBLocation.clear();
  FDBFile.clear();
}

// Expects FDBFile to be set. On failure it changes nothing else, so each caller undoes its own
// name and working copy.
bool ThxScheduleSelector::ShowOpenedSchedule() {
  if (!FDataSourceSchedule->OpenDB(FDBFile, FileManager().GetDataPath())) return false;
  if (CanFocus()) SetFocus();
  return true;
}

// ---------------------------------------------------------------------------
// New

bool ThxScheduleSelector::CreateNewSchedule() {
  if (!EnsureContent()) return false;
  // CloseSchedule is false when its event handler refuses; the schedule that is open then stays as
  // it was. The name and pack setting are touched only after this point.
  if (!CloseSchedule()) return false;
  CreateThumbnailWindow();
  SetFileName("");
  FPackFiles = DefaultPackFiles();
  FPresentationFile = std::make_unique<ThxPresentationFile>();
  FPresentationFile->SetCleanUpOnClose(true);
  // The returned connection is not kept, so it closes at the end of this statement and
  // ShowOpenedSchedule can open the file through the data source.
  FPresentationFile->CreateDB(&FileManager());  // the file stays, the connection goes
  FDBLocation = FPresentationFile->Location();
  FDBFile = FPresentationFile->DBFileName();
  if (!ShowOpenedSchedule()) {
    CloseWorkingCopy();
    return false;
  }
  RefreshData();
  if (OnActiveChange) OnActiveChange(this);
  return true;
}

// ---------------------------------------------------------------------------
// Open

bool ThxScheduleSelector::OpenScheduleDatabase(const std::string& ADBFile, const std::string& DataPath) {
  // Opens a database where it lies, without a package around it. FPresentationFile stays empty, so
  // SaveScheduleAs returns false for such a schedule and closing it deletes no folder.
  if (!EnsureContent()) return false;
  if (!CloseSchedule()) return false;
  CreateThumbnailWindow();
  SetFileName("");
  FDBFile = ADBFile;
  FDBLocation = std::filesystem::path(ADBFile).parent_path().string() + "/";
  if (!FDataSourceSchedule->OpenDB(FDBFile, DataPath)) {
    CloseWorkingCopy();
    return false;
  }
  RefreshData();
  if (OnActiveChange) OnActiveChange(this);
  return true;
}

bool ThxScheduleSelector::OpenSchedule(const std::string& AFileName) {
  if (!EnsureContent()) return false;
  TScopedFlag busy(FBusy);
  // Choosing the file that is already open closes it first, so that the lock test below and the
  // new extraction do not meet our own open copy. For any other file the open schedule stays until
  // the new one has passed the lock and format tests.
  if (Active() && SameFile(AFileName, FFileName) && !CloseSchedule()) return false;
  if (ThxPresentationFile::IsFileLocked(AFileName)) {
    Warn(kLockedMsg);
    return false;
  }
  if (ThxPresentationFile::IsValidFile(AFileName, ".zvsx")) return OpenPackageSchedule(AFileName);
  if (Tzv2009ScheduleFile::IsValidFile(AFileName)) return OpenLegacySchedule(AFileName);
  Warn(kInvalidMsg);
  return false;
}

bool ThxScheduleSelector::OpenPackageSchedule(const std::string& AFileName) {
  // From here on the old schedule is gone, whether or not the new one can be opened.
  if (!CloseSchedule()) return false;
  const std::string folder = FileManager().GetNewPresentationDir();
  // The name is appended directly, so the folder has to end with a path delimiter; the same holds
  // for "media/" further down.
  const std::string dbFile = folder + "main.db";
  auto file = std::make_unique<ThxPresentationFile>();
  file->SetCleanUpOnClose(true);
  // The package is still a local object here. A refusal therefore only has to close it and remove
  // the folder, and no member ever points to a half opened copy.
  if (!OpenPackageFile(*file, AFileName, true, dbFile, folder)) {
    file->Close();
    std::error_code ec;
    std::filesystem::remove_all(ExcludeTrailingPathDelimiter(folder), ec);
    return false;
  }
  // The members take over only after extraction, version check and conversion have succeeded.
  // FileName is set in the same step, which keeps the name and the contents together.
  FPresentationFile = std::move(file);
  FDBLocation = folder;
  FDBFile = dbFile;
  SetFileName(AFileName);
  FPackFiles = FPresentationFile->PackFiles();
  CreateThumbnailWindow();
  if (!ShowOpenedSchedule()) {
    Warn(kOpenFailedMsg);
    // The name was already set for a file whose contents cannot be shown; it is taken back so that
    // a later save does not go there.
    SetFileName("");
    CloseWorkingCopy();
    return false;
  }
  // File names and the global theme are put in order in the database before RefreshNow reads it,
  // so that the list is built from the corrected rows.
  if (ThxSQLDB* db = FDataSourceSchedule->DB()) {
    ThxPresentationsLoader::CleanupFileFileNames(*db, FDBLocation + "media/");
    CheckGlobalThemeOfDB(*db);
  }
  LockSelection();
  ClearBookMarks();
  RefreshNow(sroData);
  UnLockSelection();
  if (OnActiveChange) OnActiveChange(this);
  return true;
}

// Extracts AFileName into Folder and checks the database ADBFile found there, converting it when
// it is older. Shared by open and import: CloseOnFailure is false for an import, where a bad file
// must not close the schedule being imported into. The caller removes the folder on failure.
bool ThxScheduleSelector::OpenPackageFile(ThxPresentationFile& PresentationFile, const std::string& AFileName,
                                          bool CloseOnFailure, const std::string& ADBFile,
                                          const std::string& Folder) {
  ThxScopedHourGlass hourGlass;
  TPackageProgress progress(PresentationFile, kOpeningTitle);
  // Returns false so that a branch can refuse in one statement. An empty message closes without a
  // warning.
  auto refuse = [&](const std::u16string& Msg) {
    if (CloseOnFailure) CloseSchedule();
    if (!Msg.empty()) Warn(Msg);
    return false;
  };
  bool opened = false;
  try {
    opened = PresentationFile.Open(AFileName, Folder);
  } catch (const std::exception& E) {
    Log(u"Schedule: cannot extract " + Utf8ToUtf16(AFileName) + u": " + Utf8ToUtf16(E.what()));
  }
  // Extraction is over, so the package stops reporting. The dialog itself lives on until the end
  // of the method because ConvertDB is given it below.
  progress.Detach();
  FCancelled = PresentationFile.Cancelled();
  if (!opened) {
    // A cancelled extraction is the user's own choice and gets no warning; FCancelled tells the
    // caller about it.
    if (!FCancelled) Warn(kOpenFailedMsg);
    return false;
  }
  ThxPresentationInfo info(nullptr, ADBFile);
  if (!info.Valid) return refuse(kInvalidMsg);
  switch (info.ConvertType) {
    case ctConvertUpgradeReq: {
      if (CloseOnFailure) CloseSchedule();
      const TModalResult answer = ThxMessageDlg::hxMessageDlgEx(
          u"Upgrade Required",
          u"It appears the data you are trying to access was created with a newer version of Zevarinthal and "
          u"cannot be opened with this version.\r\n\r\nPlease install the newest version of Zevarinthal to "
          u"access this data.",
          mtWarning, {}, {{u"Upgrade", 1}, {u"Cancel", 2}}, 0, 2);
      // Upgrade and Cancel both end in false; Upgrade additionally posts the request, provided a
      // handle was set to receive it.
      if (answer == 1 && FUpdateHandle) FUpdateHandle->PostMessage(WM_CHECK_FOR_UPDATE, 0, 0);
      return false;
    }
    case ctConvertBlock:
      if (CloseOnFailure) CloseSchedule();
      ThxMessageDlg::hxMessageDlgEx(u"Older Version",
                                    u"It appears the data you are trying to access was created with an older "
                                    u"version of Zevarinthal and cannot be opened with this version.",
                                    mtWarning, {}, {{u"OK", 2}}, 0, 2);
      return false;
    case ctConvertUP:
      // The extracted copy is converted, not the user's file, which stays in its old format until
      // the schedule is saved.
      if (ThxPresentationFile::ConvertDB(ADBFile, progress.Dialog())) return true;
      return refuse(u"");
    default:
      return true;
  }
}

bool ThxScheduleSelector::OpenLegacySchedule(const std::string& AFileName) {
  // Tested before the open schedule is closed, so an unsupported version costs the user nothing.
  if (!Tzv2009ScheduleFile::IsValidVersion(AFileName)) {
    Warn(kVersionMsg);
    return false;
  }
  if (!CloseSchedule()) return false;
  auto file = std::make_unique<ThxPresentationFile>();
  file->SetCleanUpOnClose(true);
  try {
    // The connection belongs to the try block and is closed when the block ends, before
    // ShowOpenedSchedule opens the same database.
    std::unique_ptr<ThxSQLDB> db = file->CreateDB(&FileManager());
    ReadLegacySchedule(*db, AFileName, 0, file->Location());
  } catch (const std::exception& E) {
    Log(u"Schedule: cannot convert " + Utf8ToUtf16(AFileName) + u": " + Utf8ToUtf16(E.what()));
    Warn(kOpenFailedMsg);
    return false;
  }
  FPresentationFile = std::move(file);
  FDBLocation = FPresentationFile->Location();
  FDBFile = FPresentationFile->DBFileName();
  // The schedule carries the name of the legacy file while its contents now live in a package. The
  // flag marks that difference until SaveScheduleAs has written a file or the schedule is closed.
  FForceSaveAs = true;
  SetFileName(AFileName);
  CreateThumbnailWindow();
  if (!ShowOpenedSchedule()) {
    Warn(kOpenFailedMsg);
    SetFileName("");
    FForceSaveAs = false;
    CloseWorkingCopy();
    return false;
  }
  RefreshNow(sroData);
  if (OnActiveChange) OnActiveChange(this);
  return true;
}

// Reads the items one after another and stores them in DB from OrderIndex on, with their media
// below MediaFolder. Opening and importing both use it; the result is the number of items stored,
// 0 when the file cannot be read.
int ThxScheduleSelector::ReadLegacySchedule(ThxSQLDB& DB, const std::string& FileName, int OrderIndex,
                                            const std::string& MediaFolder) {
  ThxScopedHourGlass hourGlass;
  IhxPleaseWaitDlgPtr dialog = ThxPleaseWaitDlg::CreatePleaseWaitDlg(kOpeningTitle);
  if (dialog) dialog->SetAllowCancel(true);
  Tzv2009ScheduleFile reader(&FileManager());
  int stored = 0;
  if (!reader.OpenFile(FileName, AddPathDelimiter(MediaFolder))) {
    Log(u"Schedule: cannot read " + Utf8ToUtf16(FileName));
    return 0;
  }
  if (dialog) {
    // A file of exactly the limit still gets the normal delay; only a larger one shows the dialog
    // at once.
    if (reader.FileSize() > kShowProgressAtOnceSize) dialog->SetNoDelay(true);
    ThxProgressEvent progress = dialog->GetOnProgressEvent();
    reader.SetOnProgress([progress](ThxPresentationFile* Sender, const std::u16string& Status, int64_t Total,
                                    int64_t Written) { return progress(Sender, Status, Total, Written); });
  }
  const int count = reader.ItemCount();
  for (int n = 0; n < count; ++n) {
    std::unique_ptr<ThxPresentation> item = reader.FileItemToPresentation(n);
    if (!item) {
      if (!reader.LastItemError().empty())
        Log(u"Schedule: item " + FormatSQL(u"%d", n) + u" of " + Utf8ToUtf16(FileName) + u": " +
            reader.LastItemError());
      continue;
    }
    // The index counts stored items, not n, so a skipped item leaves no hole: with OrderIndex 5
    // and the second of three items unreadable, the others get 5 and 6.
    ThxPresentationsLoader::PresentationToDB(&FileManager(), DB, item.get(), 0, OrderIndex + stored, true, true);
    ++stored;
  }
  reader.SetOnProgress(nullptr);
  // Collected before CloseFile and shown after it, so the reader is done with the file while the
  // warning waits for an answer.
  const bool notLoaded = reader.FeedNotLoaded() || reader.DVDNotLoaded();
  reader.CloseFile();
  if (notLoaded) Warn(Tzv2009ScheduleFile::kNotLoadedWarning);
  return stored;
}

// ---------------------------------------------------------------------------
// Save

bool ThxScheduleSelector::SaveScheduleAs(const std::string& AFileName, bool PackFiles) {
  TScopedFlag busy(FBusy);
  ThxScopedHourGlass hourGlass;
  FCancelled = false;
  FPackFiles = PackFiles;
  if (!Active() || !FPresentationFile || AFileName.empty()) return false;
  // The refresh reads the same database, so the save waits for it to pause and gives up with a
  // message when it does not.
  if (!FDataSourceSchedule->WaitRefreshIdle()) {
    Log(u"Schedule: the list did not pause its refresh; " + Utf8ToUtf16(AFileName) + u" not saved");
    Warn(std::u16string(kSaveFailedMsg) + u" The schedule is still being read; try again.");
    return false;
  }
  // The package gets a plain pointer; this reference keeps the theme alive during the save, and
  // the pointer is cleared again before the reference goes.
  std::shared_ptr<ThxPresentation> globalTheme = GlobalThemeRef();
  FPresentationFile->SetGlobalTheme(globalTheme.get());
  FPresentationFile->SetPackFiles(FPackFiles);
  bool written = false;
  std::u16string failure;
  {
    TPackageProgress progress(*FPresentationFile, kSavingTitle);
    TThumbnailWriteLock thumbnailLock(ThumbnailShowController());
    try {
      written = FPresentationFile->SaveAs(&FileManager(), AFileName, &FPresenationInfo);
    } catch (const std::exception& E) {
      failure = Utf8ToUtf16(E.what());
    }
    progress.Detach();
    // The cancel can show in the dialog or in the package, so both are asked, and this has to
    // happen while the dialog still exists.
    FCancelled = progress.Cancelled() || FPresentationFile->Cancelled();
  }
  FPresentationFile->SetGlobalTheme(nullptr);
  if (!written) {
    if (!FCancelled) {
      // The text of an exception is the better reason; the guess from the folder and the lock is
      // made only when there was none.
      if (failure.empty()) failure = SaveFailureReason(AFileName);
      Log(u"Schedule: cannot save " + Utf8ToUtf16(AFileName) + u": " + failure);
      Warn(std::u16string(kSaveFailedMsg) + u" " + failure);
    }
    return false;
  }
  // Reached only when the file was written: name, save-as flag and modified state change together,
  // and a failed or cancelled save leaves all three alone.
  SetFileName(AFileName);
  FForceSaveAs = false;
  SetModified(false);
  return true;
}

// ---------------------------------------------------------------------------
// Close

bool ThxScheduleSelector::CloseSchedule() {
  // Nothing open counts as closed, so callers may call this without asking first.
  if (!Active()) return true;
  bool canClose = true;
  // The handler can refuse by setting canClose to false. Nothing has been changed yet at that
  // point, so the schedule simply stays open.
  if (OnCloseSchedule) OnCloseSchedule(this, canClose);
  if (!canClose) return false;
  FDataSourceSchedule->RestartRefreshThread();
  FDataSourceSchedule->CloseDB();  // saves the pending thumbnails first
  // Has to follow CloseDB: the working folder contains the database that was open until then.
  CloseWorkingCopy();
  SetFileName("");
  ClearThumbnailCache(false);
  FPresenationInfo.Clear();
  {
    std::lock_guard<ThxCriticalSection> lock(FPresLock);
    FPresentation.reset();
    FLastHash.clear();
  }
  RefreshData();
  SetModified(false);
  FForceSaveAs = false;
  if (OnActiveChange) OnActiveChange(this);
  return true;
}

// ---------------------------------------------------------------------------
// Import

int ThxScheduleSelector::ImportScheduleFile(ThxSQLDB& DB, const std::string& FileName, int OrderIndex,
                                            std::u16string& Errors) {
  // The open schedule's own file may be imported into itself, so its lock is not held against it.
  if (!SameFile(FileName, FFileName) && ThxPresentationFile::IsFileLocked(FileName)) {
    // Refusals found here are collected in Errors for the caller to show; the import methods below
    // show their own warnings and just return 0.
    Errors += FileLine(kLockedMsg, FileName);
    return 0;
  }
  if (IsPackage(FileName)) return ImportPackageSchedule(DB, FileName, OrderIndex);
  if (Tzv2009ScheduleFile::IsValidFile(FileName)) return ImportLegacySchedule(DB, FileName, OrderIndex);
  Errors += FileLine(kInvalidMsg, FileName);
  return 0;
}

int ThxScheduleSelector::ImportLegacySchedule(ThxSQLDB& DB, const std::string& FileName, int OrderIndex) {
  if (!Tzv2009ScheduleFile::IsValidVersion(FileName)) {
    Warn(kVersionMsg);
    return 0;
  }
  // The media go straight into the open schedule's folder, so there is no extracted copy to remove
  // afterwards.
  return ReadLegacySchedule(DB, FileName, OrderIndex, FDBLocation);
}

int ThxScheduleSelector::ImportPackageSchedule(ThxSQLDB& DB, const std::string& FileName, int OrderIndex) {
  const std::string parent = AddPathDelimiter(FileManager().TempPath()) + "pcImport";
  const std::string folder = AddPathDelimiter(CreateUniqueFolder(parent, Utf16ToUtf8(CreateUID()) + "-"));
  // The extracted copy, its database and its folder go however this ends.
  auto package = std::make_unique<ThxPresentationFile>();
  package->SetCleanUpOnClose(true);
  // Declared before cleanUp, which refers to it. Locals are destroyed in reverse order, so cleanUp
  // runs while source, package and folder still exist.
  std::unique_ptr<ThxSQLDB> source;
  struct TCleanUp {
    std::unique_ptr<ThxSQLDB>& Source;
    std::unique_ptr<ThxPresentationFile>& Package;
    const std::string& Folder;
    ~TCleanUp() {
      // The connection goes first, then the package, then whatever is left of the folder, so
      // nothing is deleted under an open database.
      Source.reset();
      Package.reset();
      std::error_code ec;
      std::filesystem::remove_all(ExcludeTrailingPathDelimiter(Folder), ec);
    }
  } cleanUp{source, package, folder};

  const std::string dbFile = folder + "main.db";
  if (!OpenPackageFile(*package, FileName, false, dbFile, folder)) return 0;
  source = std::make_unique<ThxSQLDB>(dbFile, u"", false);
  // The extracted copy is thrown away after the import, so waiting for the disk on each write
  // would gain nothing.
  source->ExecSQL(u"PRAGMA synchronous=OFF");
  ThxPresentationsLoader::CleanupFileFileNames(*source, folder + "media/");
  CheckGlobalThemeOfDB(*source);

  // The ids are collected first so that the result set is closed before the items are loaded and
  // their number is known for the shift below. Only rows of group level 0 are taken.
  std::vector<int64_t> items;
  {
    std::unique_ptr<ThxDataSet> rows = source->ExecSQLResultTable(
        u"SELECT rowid FROM presentation WHERE group_level=0 ORDER BY group_level, order_index");
    for (bool r = rows && rows->First(); r; r = rows->Next()) items.push_back(rows->GetField(0)->AsInt64());
  }
  if (items.empty()) return 0;
  // Makes room in one step: with items at 0 to 4 and three imported at 2, the old 2, 3 and 4
  // become 5, 6 and 7, and the new ones take 2, 3 and 4.
  DB.ExecSQL(FormatSQL(u"UPDATE presentation SET order_index=order_index+%d WHERE group_level=0 AND order_index >= %d",
                       int64_t(items.size()), int64_t(OrderIndex)));
  const std::u16string mediaPath = Utf8ToUtf16(folder + "media/");
  std::shared_ptr<ThxPresentation> globalTheme = GlobalThemeRef();
  int n = 0;
  for (int64_t rowID : items) {
    const auto type = ThxPresentationType(
        source->ExecSQLResultInt(FormatSQL(u"SELECT presentation_type FROM presentation WHERE rowid=%d", rowID)));
    // The default theme depends on the item's type and is passed on as a plain pointer, so this
    // reference holds it until the item has been stored.
    std::shared_ptr<ThxPresentation> defaultTheme = DefaultThemeRef(type);
    std::unique_ptr<ThxPresentation> item(ThxPresentationsLoader::DBToPresentation(
        &FileManager(), nullptr, source.get(), dbFile, globalTheme.get(), defaultTheme.get(), mediaPath, u"", rowID,
        false, true));
    if (!item) continue;
    // Must come before PresentationToDB, which stores the media; the extracted files disappear
    // with the folder when this method returns.
    MarkImageFilesToMove(*item);
    ThxPresentationsLoader::PresentationToDB(&FileManager(), DB, item.get(), 0, OrderIndex + n, true, true);
    ++n;
  }
  return n;
}

}  // namespace zv
