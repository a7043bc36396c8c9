// Package files: presentations (".zvpx"), themes (".zvtx") and schedules
// (".zvsx") travel as zip archives holding one database "main.db" and,
// optionally, a folder "media" with the files its resources use. A package
// object extracts the archive into a working folder, lets the reader and
// writer work on the extracted database, and zips the folder back when
// saving, copying each used media file once (equal bytes share one packed
// file) and reusing the library's hashes so that unchanged files are not
// read again. The unit also creates the package database schema that every
// package and the library file "PresentationLayouts.db" share.
//
// Guarantees:
// - A save writes a ".tmp" archive beside the package and renames it over the
//   package in one step: a failed or cancelled save leaves the earlier
//   package whole and no ".tmp" behind, and a crash never leaves no package.
// - A packed file name read from a package's own rows is trusted only when it
//   is a plain name of a file in the working folder's "media/"; any other
//   name counts as not packed, so nothing outside the working folder is ever
//   archived.
// - Working folders are shared by every package object of the process that
//   names them (a use count under a lock, names compared in lower case); the
//   last user closing a folder with CleanUpOnClose removes it.
// - While a save prepares its media, each source file is held open with a
//   shared open-file-description read lock: that is "deny write" here, which
//   our writers and IsFileLocked honour. Every lock ends with the save.
// - An opened package is extracted with caps by kind, far below what fills
//   a disk: "main.db" up to 512 MiB, each file of "media/" up to 8 GiB,
//   anything else up to 64 MiB; a larger entry is not extracted (a missing
//   "main.db" then fails the open's users as a damaged package does), and
//   the extraction stops while it would leave the disk nearly full.
// - A save killed mid-way may leave libzip's full-size temporary file
//   beside the ".tmp" archive; the next save of that package removes it.
// A package object is used by one thread at a time.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ZV.PresentationsTypes.h"

namespace zv {

class ThxSQLDB;
class IhxPleaseWaitDlg;
class IhxZip;

inline constexpr uint64_t kMaxPackageDBBytes = uint64_t(512) << 20;
inline constexpr uint64_t kMaxPackageMediaBytes = uint64_t(8) << 30;
inline constexpr uint64_t kMaxPackageOtherBytes = uint64_t(64) << 20;
// Sets those caps on an archive being extracted as a package.
void SetPackageEntryCaps(IhxZip& Zip);
class ThxPresentation;
class ThxPresentationsQuickInfoList;
class TzvFileMgr;
class ThxPresentationFile;

// (Sender, Status, Total, Written); true asks to cancel.
using ThxPresentationFileProgressEvent =
    std::function<bool(ThxPresentationFile* Sender, const std::u16string& Status, int64_t Total, int64_t Written)>;

class ThxPresentationFile {
 public:
  static constexpr const char16_t* kStatusOpening = u"Opening file. Please wait...";
  static constexpr const char16_t* kStatusSaving = u"Saving file. Please wait...";
  static constexpr const char16_t* kStatusClosing = u"Closing file. Please wait...";
  static constexpr const char16_t* kStatusPreparing = u"Preparing file for save. Please wait...";

  ThxPresentationFile();
  ~ThxPresentationFile();
  ThxPresentationFile(const ThxPresentationFile&) = delete;
  ThxPresentationFile& operator=(const ThxPresentationFile&) = delete;

  // A ".zvpx" or ".zvtx" file that is a valid zip archive (schedules are not
  // presentation files).
  static bool IsPresentationFile(const std::string& FileName);
  // The extension matches (without case) and the file is a valid zip archive.
  static bool IsValidFile(const std::string& aFileName, const std::string& anExtension);
  // False for a missing file; true when it cannot be opened for reading and
  // writing, or another holder keeps a lock against writers on it.
  static bool IsFileLocked(const std::string& aFileName);
  // The process-wide use count of working folders. Unlocking a name that is
  // not listed does nothing; the last unlock with CanCleanUp deletes the
  // folder with its contents.
  static void LockFolder(const std::string& FolderName);
  static void UnLockFolder(const std::string& FolderName, bool CanCleanUp);
  static int FolderUseCount(const std::string& FolderName);

  // The summary of a package, read from its "main.db" alone in a working
  // folder removed afterwards: uid, type, title, author, aspect ratio ("0"
  // reads "Auto") and, for a current database, the presentation's words (the
  // revision uid then left as given). False for a file that is no
  // presentation package or cannot be read.
  static bool GetPresentationInfo(TzvFileMgr* FileMgr, const std::string& FileName,
                                  ThxPresentationType& PresentationType, std::u16string& UID, std::u16string& RevUID,
                                  std::u16string& Title, std::u16string& Author, std::u16string& Words,
                                  std::u16string& AspectRatioStr);

  // Takes a package already placed in the library folder (FileName, its
  // library row RowID) into the presentation (ptPresentation) or theme
  // library, over the presentation row PresID (0: a new one). Results: 0
  // imported; 2 the library folder's lock is taken; 301 wrong extension or
  // not a zip archive; 302 the package or its database cannot be opened;
  // 303 the import or the library row failed (the package file is then left
  // as it was); 304 the database is not valid or needs a newer program; 305
  // it could not be converted.
  static int ImportPresentation(TzvFileMgr* FileMgr, const std::string& FileName, int64_t RowID,
                                const std::u16string& FileUID, int64_t PresID, const std::string& TempPath,
                                ThxPresentationType PresentationType);

  // A working folder (with "media/") locked for this object, holding a new
  // package database with its info row; the open database is the caller's.
  std::unique_ptr<ThxSQLDB> CreateDB(const std::string& aLocation);
  std::unique_ptr<ThxSQLDB> CreateDB(TzvFileMgr* FileMgr);
  // Names the package and its working folder and opens the archive for
  // reading (a failure is swallowed: the folder then stays empty); nothing
  // is extracted. Always true.
  bool QuickOpen(const std::string& aFileName, const std::string& aLocation);
  // QuickOpen, then extracts everything and brings the stored dates of the
  // packed media in step with the files. False when cancelled (closed then).
  bool Open(const std::string& aFileName, const std::string& aLocation);
  void Close();
  bool Save(TzvFileMgr* FileMgr);
  // Writes the working folder into NewFileName (see the unit's guarantees).
  // False without a working folder, when a source file cannot be locked or
  // vanished, or when cancelled; database failures raise.
  bool SaveAs(TzvFileMgr* FileMgr, const std::string& NewFileName, ThxPresentationsQuickInfoList* PresentationInfo);

  // Holds the file open with a lock against writers; false when it cannot
  // be opened or another holder writes to it.
  bool LockFile(const std::string& FileName);
  void UnLockFile(const std::string& FileName);
  void UnLockAllFiles();

  const std::string& FileName() const { return FFileName; }
  const std::string& Location() const { return FLocation; }
  const std::string& DBFileName() const { return FDBFileName; }
  bool PackFiles() const { return FPackFiles; }
  void SetPackFiles(bool Value) { FPackFiles = Value; }
  bool CleanUpOnClose() const { return FCleanUpOnClose; }
  void SetCleanUpOnClose(bool Value) { FCleanUpOnClose = Value; }
  bool Cancelled() const { return FCancelled; }
  IhxZip* ZipFile() const { return FZipFile.get(); }
  ThxPresentation* GlobalTheme() const { return FGlobalTheme; }
  void SetGlobalTheme(ThxPresentation* Value) { FGlobalTheme = Value; }
  const ThxPresentationFileProgressEvent& OnProgress() const { return FOnProgress; }
  void SetOnProgress(ThxPresentationFileProgressEvent Value) { FOnProgress = std::move(Value); }

  // The format version that writes packages and the oldest that may read them.
  static constexpr const char* kFormatVersion = "7.3.0.11";
  static constexpr const char* kFormatVersionMin = "6.5.1.0";

  // Appends the script's lines (30 tables, then 33 indexes) to the list.
  // Collated columns say NOCASE; the caller substitutes the database's
  // collation before running it.
  static void BuildPresentationSQL(std::vector<std::u16string>& list);

  // A new package database on FileName (its folder is created, a file of
  // that name replaced), with the info row when InsertInfo. Raises on failure.
  static std::unique_ptr<ThxSQLDB> CreateDBLow(const std::string& FileName, bool InsertInfo);
  // Empties (or creates) TempPath, marks it hidden and creates an empty
  // package database "main.db" in it without the info row; its file name.
  static std::string CreateTempDB(const std::string& TempPath);
  // Stamps the database with the current format versions (row 1 of info).
  static void UpdateVersionInfo(const std::string& FileName);
  // Converts an older package database in place through the folder
  // "$conversion_temp" beside it. The converted file replaces the old one in
  // one rename, so one of them is whole at every moment; false on any
  // failure, the old file then unchanged. FormPleaseWait may be null.
  static bool ConvertDB(const std::string& DBFileName, IhxPleaseWaitDlg* FormPleaseWait);

  // Called by ConvertDB with the converted file just before it replaces the
  // old one (tests stop a conversion there).
  static std::function<void(const std::string& NewFileName)> OnBeforeReplace;

 private:
  struct MediaRow;
  bool ReportProgress(const std::u16string& Status, int64_t Total, int64_t Written);
  void RouteZipProgress(IhxZip& Zip, const std::u16string& Status);
  void RefreshMediaDates();
  bool PrepareDBForSave(TzvFileMgr* FileMgr, IhxZip& Zip, ThxPresentationsQuickInfoList* Info);
  bool PrepareMediaFiles(TzvFileMgr* FileMgr, ThxSQLDB& DB, IhxZip& Zip, ThxPresentationsQuickInfoList* Info);
  bool PrepareMediaTable(TzvFileMgr* FileMgr, ThxSQLDB& DB, const std::u16string& Table, std::vector<std::string>& Videos,
                         std::vector<std::string>& Others, ThxPresentationsQuickInfoList* Info);
  void AddPreparationProgress(int64_t Bytes);

  std::shared_ptr<IhxZip> FZipFile;
  std::string FLocation;
  std::string FFileName;
  std::string FDBFileName;
  bool FPackFiles = true;
  bool FCleanUpOnClose = false;
  std::map<std::string, int> FLockFiles;  // lower-cased name -> open descriptor
  std::vector<std::string> FLockOrder;    // lower-cased names, first locked first
  int64_t FLastTotalProg = 0, FTotalSize = 0, FTotalProgress = 0;
  ThxPresentationFileProgressEvent FOnProgress;
  bool FCancelled = false;
  ThxPresentation* FGlobalTheme = nullptr;
};

}  // namespace zv
