// The data conversion framework. Its table-copy engine: a freshly created
// database attaches its older version and receives, for every table both
// have, the columns both have (or, when both schemas are equal, the whole
// old file); the package-database conversion drives it on its own. On top of
// it the data-folder conversion: it decides what a data folder (SQLite files
// plus "version.dat" and "locale.dat") needs and builds every result in a
// hidden temporary folder beside the data, so that the live folder is only
// ever replaced by a complete result, by renaming, and the old folder
// survives as a dated backup in the archive folder.
//
// A converter runs on the main thread. Failures of a conversion leave their
// message in ErrorResult and make Convert answer false; other exceptions
// (a failing statement or file copy while copying) pass to the caller.
//
// On Linux the stamp of "version.dat" is its modification time in
// nanoseconds, so a rewrite by another process within the same second is
// still seen.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace zv {

class IhxPleaseWaitDlg;
class TzvFileMgr;
class TzvProfile;

// What a data folder or a package database needs before it can be used.
enum TzvDatabaseConvertType : int {
  ctNone = 0,
  ctNoDB = 1,
  ctConvertOldData = 2,
  ctConvertUP = 3,
  ctConvertBlock = 4,
  ctConvertUpgradeReq = 5,
  ctConvertFIX = 6,
  ctConvertLocale = 7,
};
// "ctConvertUP" and so on; empty outside the range.
const char* ConvertTypeName(TzvDatabaseConvertType type);

// One table copied column-wise: the common columns, each double-quoted,
// joined by ", ".
struct TzvCommonMap {
  std::u16string TableName;
  std::u16string Fields;
};

// One database to copy; no map means the whole file is copied.
struct TzvConvertItem {
  std::string SrcDBName;
  std::string DstDBName;
  std::unique_ptr<std::vector<TzvCommonMap>> CommonMap;
};

inline constexpr char kVersionFileName[] = "version.dat";
inline constexpr char kConversionTempFolder[] = "$conversion_temp";

class TzvConvertBase {
 public:
  using ProgressEvent = std::function<void(TzvConvertBase& sender)>;

  // Neither a file manager nor a profile is needed by the copy engine.
  TzvConvertBase() : TzvConvertBase(nullptr, nullptr) {}
  // Both may be null; the desired locale is the profile's.
  TzvConvertBase(TzvFileMgr* FileMgr, TzvProfile* Profile);
  virtual ~TzvConvertBase() = default;
  TzvConvertBase(const TzvConvertBase&) = delete;
  TzvConvertBase& operator=(const TzvConvertBase&) = delete;

  const std::string& TempPath() const { return FTempPath; }
  // Appends a path delimiter; an empty path stays empty.
  void SetTempPath(const std::string& folder);
  const std::string& DataPath() const { return FDataPath; }
  void SetDataPath(const std::string& folder);
  const std::string& ArchivePath() const { return FArchivePath; }
  void SetArchivePath(const std::string& folder);

  const std::u16string& ProgressText() const { return FProgressText; }
  void SetProgressText(const std::u16string& text);
  int64_t Progress() const { return FProgress; }
  void SetProgress(int64_t value);
  int64_t ProgressMax() const { return FProgressMax; }
  void SetProgressMax(int64_t value);
  // Receives every progress change; not owned, may be null.
  void SetForm(IhxPleaseWaitDlg* form) { FForm = form; }
  ProgressEvent OnProgress;

  const std::u16string& ErrorResult() const { return FErrorResult; }
  // The desired locale, or the folder's own when no change is wanted.
  std::u16string LocaleDesired() const;
  const std::string& DataVersion() const { return FDataVersion; }
  const std::string& DataMinVersion() const { return FDataMinVersion; }
  const std::string& AppDBVersion() const { return FAppDBVersion; }

  // Determined once, cached until Reset.
  TzvDatabaseConvertType ConvertType();
  // True when "version.dat" was rewritten since it was read.
  bool VersionChanged() const;
  void Reset();
  // Runs one conversion kind; false with ErrorResult set on failure.
  virtual bool Convert(TzvDatabaseConvertType ConvertType);

  const std::vector<TzvConvertItem>* ConvertList() const { return FConvertList.get(); }

  // Plans the copy of SrcFile into DstFile; nothing happens unless both exist.
  void UpdateConvertList(const std::string& SrcFile, const std::string& DstFile);
  // Runs the planned copies in order.
  void CopyDataIfNeeded();

  // The backup folder in ArchivePath for a data version ("0" adds no
  // version part) at the stamp "yyyy.mm.dd hh.nn.ss"; "(2)", "(3)"...
  // appended while a folder of that name exists.
  static std::string BackupFolderName(const std::string& ArchivePath, const std::string& DataVersion,
                                      const std::u16string& Stamp);

 protected:
  virtual std::string GetItems(int Index) const;
  virtual int GetItemCount() const;
  virtual bool HasOldData() const;
  virtual TzvDatabaseConvertType DetermineConvertType();
  virtual bool CreateNewDB(int Index, const std::string& FileName, TzvDatabaseConvertType ConvertType);
  virtual bool UpdateData();
  virtual bool ConvertDatabases(TzvDatabaseConvertType ConvertType);
  virtual bool ConvertData();

  // Reads "version.dat" of the data folder into the version fields.
  void ReadVersionFile();
  // Reads "locale.dat" and decides FChangeLocale.
  void ReadLocale();
  // The "*.db" file names of the data folder.
  std::vector<std::string> DataFolderDatabases() const;
  bool CreateMissingDatabases(TzvDatabaseConvertType Kind);
  bool CreateTempDBs(TzvDatabaseConvertType Kind);
  bool ConvertUpgrade(TzvDatabaseConvertType Kind);
  bool BackupData();
  bool RestoreDB();

  TzvProfile* FProfile = nullptr;
  TzvFileMgr* FzvFileMgr = nullptr;
  std::string FAppDBVersion;
  std::string FAppDBMinVersion;
  std::string FDataVersion = "0";
  std::string FDataMinVersion = "0";
  std::u16string FLocaleName;
  std::u16string FLocaleDisplayName;
  bool FMissingVerFile = false;
  bool FChangeLocale = false;
  std::u16string FLocaleDesired;
  int64_t FVersionDate = 0;
  bool FLoaded = false;
  std::u16string FErrorResult;

 private:
  void DoProgress();
  void WriteVersionAndLocale();
  void ApplyLocaleChange();
  bool BuildConvertList();
  void RecreateTempFolder();
  void RemoveTempFolder();

  IhxPleaseWaitDlg* FForm = nullptr;
  std::string FTempPath;
  std::string FDataPath;
  std::string FArchivePath;
  std::unique_ptr<std::vector<TzvConvertItem>> FConvertList;
  std::u16string FProgressText;
  int64_t FProgress = 0;
  int64_t FProgressMax = 0;
  int64_t FProgressMarker = 0;
  TzvDatabaseConvertType FConvertType = ctNone;
};

// Modification stamp of a file in nanoseconds; 0 when it is missing.
int64_t FileStamp(const std::string& FileName);

}  // namespace zv
