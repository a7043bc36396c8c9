// The one place where the system names its folders and settings files: of
// the computer, of the user, of the shared documents folder, of the shared
// temporary folder and of the active data profile (TzvFileMgr), the data
// profiles themselves with the lock protocol that guards their databases
// against other processes and computers (TzvProfile), and the profile files
// (TzvProfilesMgr). It also turns paths inside the profile's resource folders
// into portable path tokens and back, keeps the per-user identity file,
// records users in the profile's users database and holds the base addresses
// of the maker's web resources.
//
// Folders are laid out by a data version: 7 is the current one, 6 and 5 the
// older layouts read when old data is converted. Only a version-7 instance
// creates folders. Every folder value ends with "/"; file values do not.
// They are fixed at construction and may be read from any thread; profile
// switching runs on the main thread.
//
// Linux meanings:
// - The computer's common application data, the user's application data,
//   the shared documents and the temporary folder are the platform's known
//   folders (HX.Files, XDG); the temporary folder lies in the per-user
//   runtime folder.
// - A path token keeps the rest of its path with "\" delimiters, so that
//   databases and packages stay portable; either delimiter is read.
// - The temporary folder is shared by every process of the user: each holds
//   a shared lock on its "tmp.lck" (taken and released under the named mutex
//   "ZevarinthalTmpLckMutex"); a process deletes "tmp.lck" only when it gets
//   the lock to itself without waiting, so only the last process to leave
//   empties the folder.
// - A profile's lock files are held by an open-file-description write lock
//   on the whole file. A held file is never deleted by another process: a
//   listed client file is deleted only when its lock is had without waiting,
//   so the clients of living processes stay counted whatever unlink allows.
// - Full access for the users group is what the system's permissions give.
// - The settings conversion and the database check of a profile live in
//   higher layers and are registered here at start-up; using them with
//   nothing registered raises EzvServiceMissing naming what to register.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "HX.DateTime.h"
#include "HX.LockFile.h"
#include "HX.Sync.h"
#include "HX.SysUtils.h"
#include "ZV.ProfileDB.h"

namespace zv {

class TzvFileMgr;
class TzvProfile;

enum ThxRelativePathType { rptNone, rptVideos, rptImages, rptAudio, rptPresentations, rptThemes, rptMedia };

enum TzvProfileLockType { pltNone, pltUseLock, pltExclusive, pltExclusiveWithOld, pltOptions };

// A service of a higher layer that nothing registered.
class EzvServiceMissing : public Exception {
 public:
  using Exception::Exception;
};

// The settings conversion of older data versions into the current folders
// (the settings store registers it).
using TzvConvertSettingsMethod = std::function<void(TzvFileMgr& FileMgr)>;
void RegisterConvertSettings(TzvConvertSettingsMethod Method);

// The database check of a profile about to become active: takes the
// profile's pltUseLock lock (with messages), converts or creates its
// databases as the user decides, and answers true when they are ready and
// the lock is held (the data check registers it).
using TzvDatabaseCheckMethod = std::function<bool(TzvFileMgr& FileMgr, TzvProfile& Profile)>;
void RegisterDatabaseCheck(TzvDatabaseCheckMethod Method);

// ---- Web resource addresses -------------------------------------------------

// Stores the base address ("/" appended unless present) and derives the
// extension, update and Bible addresses from it.
void SetWebResourceBaseURL(const std::string& URL);
std::string GetWebResourceBaseURL();
// Channel true: "updates/subb/" when "support.txt" is in the current
// folder, else "updates/sub/"; false: "updates/7b/" or "updates/7/".
std::string GetUpdatesURL(bool Channel);
// Copies taken under the unit's lock (a web job may set them meanwhile).
std::string ExtensionsURL();
std::string BiblesURL();
// The bases that "[integrated]" and "[zvn]" stand for.
std::string IntegratedStoreURL();
std::string MakerSiteURL();
// The resource host asked at start-up where the web resources live (it
// answers a HEAD request with a redirect to the base address).
std::string ResourceHostURL();
// The base of the account service's calls.
std::string AccountServiceURL();
// The CA bundle HTTP transfers verify servers against; "" for the system's.
std::string WebCAFile();
// Each of the three may be overridden by a value of the machine-wide key
// "Software\Zevarinthal\Web" ("ResourceHostURL", "AccountServiceURL",
// "CAFile"); only an administrator writes that hive. Read on every call.
inline constexpr char16_t kWebEndpointsKey[] = u"Software\\Zevarinthal\\Web";

// ---- Profiles -----------------------------------------------------------------

struct TzvProfileRec {
  std::string Id;
  std::string Name;
  std::string DataInstPath;
  std::string Options;
  std::string DesiredLocale;
};

inline constexpr char kNoLocaleSelected[] = "{hxNoLocaleSelected}";

class TzvProfile {
 public:
  // The profiles folder and the data layout come from Owner; from the global
  // file manager when Owner is null.
  explicit TzvProfile(const TzvFileMgr* Owner = nullptr);
  ~TzvProfile();  // releases every lock
  TzvProfile(const TzvProfile&) = delete;
  TzvProfile& operator=(const TzvProfile&) = delete;

  // Result 0 loaded; 2 no such profile file (or a name that is no plain
  // file name); 3 no data location; 4 no options set; 5 the data location
  // cannot be given full access.
  int LoadByName(const std::string& ProfileName);
  int LoadByFile(const std::string& Profile);

  // Each starts from nothing held; on failure nothing is held and
  // LockDBErrorNo says why (1-6). While another holder has one of the lock
  // files, it is tried again with short random pauses until WaitMs passed
  // since its first try; WaitMs 0 tries each file once, for a caller that
  // paces its own retries (and can be stopped between them).
  static constexpr uint32_t kLockDBWaitMs = 5000;
  bool LockDB(TzvProfileLockType LockType, uint32_t WaitMs = kLockDBWaitMs);
  // LockDB, and on failure a "Database Access Error" message with Retry and
  // Cancel, until it succeeds or the user cancels; in silent mode false at
  // the first failure.
  bool LockDBMsg(const TzvFileMgr& FileMgr, TzvProfileLockType LockType);
  void UnLockDB();

  std::string AbsolutePathToRelativePath(const std::string& Path) const;
  std::string RelativePathToAbsolutePath(const std::string& Path) const;

  bool Valid() const { return !FCurrentProfile.empty(); }
  int LockDBErrorNo() const { return FLockDBErrorNo; }
  // The lock type the last successful LockDB took; pltNone while nothing is held.
  TzvProfileLockType HeldLockType() const { return FHeldLockType; }
  const std::string& DBClientFileName() const { return FDBClientFileName; }
  const std::string& DBOptionsFileName() const { return FDBOptionsFileName; }

  const std::string& ProfileUID() const { return FProfileUID; }
  const std::string& CurrentProfile() const { return FCurrentProfile; }
  const std::string& DesiredLocale() const { return FDesiredLocale; }
  const std::string& SharedDataInstPath() const { return FSharedDataInstPath; }
  const std::string& SharedDataOptionsPath() const { return FSharedDataOptionsPath; }
  const std::string& SharedDataOptionsProfilePath() const { return FSharedDataOptionsProfilePath; }
  const std::string& SharedDataOptionsProfileDataPath() const { return FSharedDataOptionsProfileDataPath; }
  const std::string& SharedDataOptionsProfileArchivePath() const { return FSharedDataOptionsProfileArchivePath; }
  const std::string& SharedDataOptionsProfileLive() const { return FSharedDataOptionsProfileLive; }
  const std::string& SharedDataOptionsProfileAlt() const { return FSharedDataOptionsProfileAlt; }
  const std::string& SharedDataOptionsProfileFoldBack() const { return FSharedDataOptionsProfileFoldBack; }
  const std::string& SharedDataOptionsProfileLiveNursery() const { return FSharedDataOptionsProfileLiveNursery; }
  const std::string& SharedDataOptionsProfileLiveMessage() const { return FSharedDataOptionsProfileLiveMessage; }
  const std::string& SharedDataOptionsProfileFoldBackMessage() const {
    return FSharedDataOptionsProfileFoldBackMessage;
  }
  const std::string& SharedDataOptionsProfileAltOutMessage() const { return FSharedDataOptionsProfileAltOutMessage; }
  const std::string& SharedDataOptionsProfileAltOutNursery() const { return FSharedDataOptionsProfileAltOutNursery; }
  const std::string& SharedDataOptionsThumbnailPath() const { return FSharedDataOptionsThumbnailPath; }
  const std::string& DataCachePath() const { return FDataCachePath; }
  const std::string& DataCacheTempPath() const { return FDataCacheTempPath; }
  const std::string& PosterFramePath() const { return FPosterFramePath; }
  const std::string& ThumbnailPath() const { return FThumbnailPath; }
  const std::string& DatabaseRootPath() const { return FDatabaseRootPath; }
  const std::string& DataPath() const { return FDataPath; }
  const std::string& ArchivePath() const { return FArchivePath; }
  const std::string& LocksPath() const { return FLocksPath; }
  const std::string& OldDatabaseRootPath() const { return FOldDatabaseRootPath; }
  const std::string& OldDataPath() const { return FOldDataPath; }
  const std::string& OldDataOptionsPath() const { return FOldDataOptionsPath; }
  const std::string& OldDataOptionsFile() const { return FOldDataOptionsFile; }
  const std::string& ResourceRoot() const { return FResourceRoot; }
  const std::string& ResAudioPath() const { return FResAudioPath; }
  const std::string& ResImagePath() const { return FResImagePath; }
  const std::string& ResPresentationPath() const { return FResPresentationPath; }
  const std::string& ResVideoPath() const { return FResVideoPath; }
  const std::string& ResThemePath() const { return FResThemePath; }
  const std::string& ResSchedulePath() const { return FResSchedulePath; }
  const std::string& MediaDataPath() const { return FMediaDataPath; }

 private:
  const TzvFileMgr& Owner() const;
  void ComputeFolders(const std::string& D, const std::string& Options);
  bool TakeClientFiles(TzvProfileLockType LockType, uint32_t WaitMs);

  const TzvFileMgr* FOwner;
  std::string FProfileUID;
  std::string FCurrentProfile;
  int FDBInfoFP = -1;
  int FDBClientFP = -1;
  int FDBOldInfoFP = -1;
  int FDBOptionsFP = -1;
  std::string FDBClientFileName;
  std::string FDBOptionsFileName;
  std::string FDesiredLocale = kNoLocaleSelected;
  std::string FSharedDataInstPath, FSharedDataOptionsPath, FSharedDataOptionsProfilePath,
      FSharedDataOptionsProfileDataPath, FSharedDataOptionsProfileArchivePath, FSharedDataOptionsProfileLive,
      FSharedDataOptionsProfileAlt, FSharedDataOptionsProfileFoldBack, FSharedDataOptionsProfileLiveNursery,
      FSharedDataOptionsProfileLiveMessage, FSharedDataOptionsProfileFoldBackMessage,
      FSharedDataOptionsProfileAltOutMessage, FSharedDataOptionsProfileAltOutNursery,
      FSharedDataOptionsThumbnailPath, FDataCachePath, FDataCacheTempPath, FPosterFramePath, FThumbnailPath,
      FDatabaseRootPath, FDataPath, FArchivePath, FLocksPath, FOldDatabaseRootPath, FOldDataPath,
      FOldDataOptionsPath, FOldDataOptionsFile, FResourceRoot, FResAudioPath, FResImagePath, FResPresentationPath,
      FResVideoPath, FResThemePath, FResSchedulePath, FMediaDataPath;
  int FLockDBErrorNo = 0;
  TzvProfileLockType FHeldLockType = pltNone;
};

// The profile files of a file manager's profiles folder ("<name>.zvp",
// section "Profile"). Names must be valid file names: one that is not (a
// delimiter, "..", a reserved character) is refused by every operation.
class TzvProfilesMgr {
 public:
  // The global file manager's folders when FileMgr is null.
  explicit TzvProfilesMgr(const TzvFileMgr* FileMgr = nullptr) : FFileMgr(FileMgr) {}

  std::string GetNextProfileName() const;
  // Warns and answers false for a taken or invalid name.
  bool CreateNewProfile(const std::string& ProfileName, const std::string& Location, const std::string& OptionsName,
                        const std::string& LocaleName, bool CreateFolder) const;
  bool UpdateProfile(const std::string& ProfileName, const std::string& NewName, const std::string& DataInstPath,
                     const std::string& Options, const std::string& LocaleName) const;
  bool DeleteProfileByName(const std::string& ProfileName) const;
  bool DeleteProfileByFile(const std::string& Profile) const;
  // A missing file reads as the defaults and is not created.
  TzvProfileRec GetProfileDataByName(const std::string& ProfileName) const;
  TzvProfileRec GetProfileDataByFile(const std::string& Profile) const;
  // False (nothing written) for an invalid name.
  bool SaveProfileData(const TzvProfileRec& AProfileRec, bool CreateFolder) const;
  std::vector<std::string> GetProfilesList() const;
  std::vector<std::string> GetOptionsList(const std::string& DataInstPath) const;
  std::vector<std::string> GetOldOptionsList(const std::string& DataInstPath) const;
  bool ProfileExistsByName(const std::string& ProfileName) const;
  bool ProfileExistsByFile(const std::string& Profile) const;  // a full file name
  bool ValidProfileInstance(const std::string& InstancePath) const;
  bool ValidOldProfileInstance(const std::string& InstancePath) const;

  // The profile-file name of a profile name: "" when the name is refused.
  std::string ProfileFileName(const std::string& ProfileName) const;

 private:
  const TzvFileMgr& Mgr() const;
  const TzvFileMgr* FFileMgr;
};

// "Name.zvp" is a plain file name inside the profiles folder.
bool IsProfileFileName(const std::string& Profile);
// The data location in its full form with a trailing delimiter.
std::string ExpandDataLocation(const std::string& Location);

// ---- The file manager -----------------------------------------------------------

class TzvFileMgr : public IzvLibraryFiles {
 public:
  using TNotifyEvent = std::function<void(TzvFileMgr& Sender)>;

  // An instance for a data version (0 means 7) without converting settings.
  static std::unique_ptr<TzvFileMgr> CreateQuick(int Version);
  // CreateQuick, then CheckForConversion.
  static std::unique_ptr<TzvFileMgr> Create(int Version);
  // The newest older version whose profiles folder exists; null when none.
  static std::unique_ptr<TzvFileMgr> CreateLastVersion(const TzvFileMgr& FileMgr);
  // A silent version-7 instance that skips the database check, with its
  // default profile loaded.
  static std::unique_ptr<TzvFileMgr> CreateFileMgrDefaultProfile();
  // Releases the temporary-folder lock (emptying the folder when this was
  // its last holder) and the active profile.
  ~TzvFileMgr() override;
  TzvFileMgr(const TzvFileMgr&) = delete;
  TzvFileMgr& operator=(const TzvFileMgr&) = delete;

  // Version 7 only: the registered settings conversion, then the help file.
  void CheckForConversion();

  // "" for 5, "v6.1/" for 6, "v7/" for 7, "v8/" for any other version.
  static std::string GetAppFolder(int Version);

  // ---- Profiles. 0 success; else the load result, 6 (several profiles and
  // no default) or 1 (the switch failed).
  int LoadDefaultProfile();
  int LoadProfileByName(const std::string& ProfileName);
  int LoadProfileByFile(const std::string& Profile);
  // The profile file the last load found damaged (it exists but names no
  // data folder or no options: results 3 and 4); empty after a load that
  // read its file.
  const std::string& UnreadableProfileFile() const { return FUnreadableProfileFile; }
  int SetActiveProfile(std::unique_ptr<TzvProfile> Value);
  TzvProfile* ActiveProfile() const { return FActiveProfile.get(); }

  TNotifyEvent OnBeforeChange, OnChange, OnAfterChange;
  bool SilentMode() const { return FSilentMode; }
  void SetSilentMode(bool Value) { FSilentMode = Value; }
  bool IgnoreDBVer() const { return FIgnoreDBVer; }
  void SetIgnoreDBVer(bool Value) { FIgnoreDBVer = Value; }
  int Version() const { return FVersion; }
  const std::string& DataAppMajorVer() const { return FDataAppMajorVer; }
  const std::string& UserID() const { return FUserID; }
  bool HoldsTempLock() const { return FTempLock.Locked; }

  // Finds or adds this user's row in the profile's users database; never
  // raises (the out values hold what was reached).
  void GetUserInfo(const std::u16string& UserName, TDateTime LoginDate, int64_t& UserRowID, int32_t& UserSeqID,
                   int64_t& UserRunCount) const;

  // ---- Path tokens
  static ThxRelativePathType GetRelativePathType(const std::string& Path);
  std::string AbsolutePathToRelativePath(const std::string& Path) const;
  std::string RelativePathToAbsolutePath(const std::string& Path) const;
  static std::string AbsoluteWebPathToRelativeWebPath(const std::string& WebPath);
  static std::string RelativeWebPathToAbsoluteWebPath(const std::string& WebPath);
  static std::string ExtractRelativePath(const std::string& Path);
  static std::string ExtractRelativeFileName(const std::string& Path);
  std::string ExtractPathExcludingRelative(const std::string& Path) const;
  // A new, empty "pres-" folder under TempPath, with a trailing "/".
  std::string GetNewPresentationDir() const;

  // ---- Computer, user, shared and temporary folders
  const std::string& ComputerPath() const { return FComputerPath; }
  const std::string& OldComputerSettingsPath() const { return FOldComputerSettingsPath; }
  const std::string& ProfilesPath() const { return FProfilesPath; }
  const std::string& ComputerSettingsPath() const { return FComputerSettingsPath; }
  const std::string& ComputerAddictDictPath() const { return FComputerAddictDictPath; }
  const std::string& CustomFontFallbacksPath() const { return FCustomFontFallbacksPath; }
  const std::string& SuperfontsPath() const { return FSuperfontsPath; }
  const std::string& BiblePluginsPath() const { return FBiblePluginsPath; }
  const std::string& BibleDownloadDBFileName() const { return FBibleDownloadDBFileName; }
  const std::string& BibleLocksPath() const { return FBibleLocksPath; }
  const std::string& PackagesPluginsPath() const { return FPackagesPluginsPath; }
  const std::string& DemoPackageFileName() const { return FDemoPackageFileName; }
  const std::string& ExtensionsPath() const { return FExtensionsPath; }
  const std::string& TransitionsPath() const { return FTransitionsPath; }
  const std::string& EffectsPath() const { return FEffectsPath; }
  const std::string& ShapesPath() const { return FShapesPath; }
  const std::string& ShapesPresetFile() const { return FShapesPresetFile; }
  const std::string& ShapesListFile() const { return FShapesListFile; }
  const std::string& ComputerDataPath() const { return FComputerDataPath; }
  const std::string& WebPath() const { return FWebPath; }
  const std::string& UpdatesPath() const { return FUpdatesPath; }
  const std::string& LocalUserPath() const { return FLocalUserPath; }
  const std::string& LocalUserSettingsPath() const { return FLocalUserSettingsPath; }
  const std::string& LocalUserAddictPath() const { return FLocalUserAddictPath; }
  const std::string& LocalUserDataPath() const { return FLocalUserDataPath; }
  const std::string& SharedPath() const { return FSharedPath; }
  const std::string& TempRootPath() const { return FTempRootPath; }
  const std::string& TempPath() const { return FTempPath; }

  // ---- Settings files
  std::string ComputerSettingsFile() const { return FComputerSettingsPath + "ComputerSettings.ini"; }
  std::string OldComputerSettingsFile() const { return FOldComputerSettingsPath + "ComputerSettings.ini"; }
  std::string HotKeySettingsFile() const { return FComputerSettingsPath + "HotKeys.2.ini"; }
  std::string RemoteControlSettingsFile() const { return FComputerSettingsPath + "RemoteControlSettings.ini"; }
  std::string WebVarsComputerFile() const { return FComputerDataPath + "webvars.ini"; }
  std::string UserIDFile() const { return FLocalUserSettingsPath + "UserID.ini"; }
  std::string UserSettingsFile() const { return FLocalUserSettingsPath + "UserSettings.ini"; }
  std::string WindowSettingsFile() const { return FLocalUserSettingsPath + "WindowSettings.ini"; }
  std::string HistoryFile() const { return FLocalUserSettingsPath + "History.ini"; }
  std::string BibleSettingsFile() const { return FLocalUserSettingsPath + "BibleSettings.ini"; }
  std::string WebVarsUserFile() const { return FLocalUserDataPath + "webvars.ini"; }

  // ---- The active profile's folders and files ("" without one)
  std::string ActiveProfileName() const { return FromProfile(&TzvProfile::CurrentProfile); }
  std::string ProfileUID() const { return FromProfile(&TzvProfile::ProfileUID); }
  std::string SharedDataInstPath() const { return FromProfile(&TzvProfile::SharedDataInstPath); }
  std::string SharedDataOptionsPath() const { return FromProfile(&TzvProfile::SharedDataOptionsPath); }
  std::string SharedDataOptionsProfilePath() const { return FromProfile(&TzvProfile::SharedDataOptionsProfilePath); }
  std::string SharedDataOptionsProfileDataPath() const {
    return FromProfile(&TzvProfile::SharedDataOptionsProfileDataPath);
  }
  std::string SharedDataOptionsLiveFile() const { return FromProfile(&TzvProfile::SharedDataOptionsProfileLive); }
  std::string SharedDataOptionsAltFile() const { return FromProfile(&TzvProfile::SharedDataOptionsProfileAlt); }
  std::string SharedDataOptionsFoldBackFile() const {
    return FromProfile(&TzvProfile::SharedDataOptionsProfileFoldBack);
  }
  std::string SharedDataOptionsLiveNurseryFile() const {
    return FromProfile(&TzvProfile::SharedDataOptionsProfileLiveNursery);
  }
  std::string SharedDataOptionsLiveMessageFile() const {
    return FromProfile(&TzvProfile::SharedDataOptionsProfileLiveMessage);
  }
  std::string SharedDataOptionsFoldBackMessageFile() const {
    return FromProfile(&TzvProfile::SharedDataOptionsProfileFoldBackMessage);
  }
  std::string SharedDataOptionsAltOutMessageFile() const {
    return FromProfile(&TzvProfile::SharedDataOptionsProfileAltOutMessage);
  }
  std::string SharedDataOptionsAltOutNurseryFile() const {
    return FromProfile(&TzvProfile::SharedDataOptionsProfileAltOutNursery);
  }
  std::string SharedDataOptionsThumbnailPath() const {
    return FromProfile(&TzvProfile::SharedDataOptionsThumbnailPath);
  }
  std::string DatabaseRootPath() const { return FromProfile(&TzvProfile::DatabaseRootPath); }
  std::string DataPath() const { return FromProfile(&TzvProfile::DataPath); }
  std::string SharedDataLocksPath() const { return FromProfile(&TzvProfile::LocksPath); }
  std::string DataCacheTempPath() const { return FromProfile(&TzvProfile::DataCacheTempPath); }
  std::string PosterFramePath() const { return FromProfile(&TzvProfile::PosterFramePath); }
  std::string ThumbnailPath() const { return FromProfile(&TzvProfile::ThumbnailPath); }
  std::string OldDatabaseRootPath() const { return FromProfile(&TzvProfile::OldDatabaseRootPath); }
  std::string OldDataPath() const { return FromProfile(&TzvProfile::OldDataPath); }
  std::string ResourceRoot() const { return FromProfile(&TzvProfile::ResourceRoot); }
  std::string ResVideoPath() const { return FromProfile(&TzvProfile::ResVideoPath); }
  std::string ResImagePath() const { return FromProfile(&TzvProfile::ResImagePath); }
  std::string ResAudioPath() const { return FromProfile(&TzvProfile::ResAudioPath); }
  std::string ResPresentationPath() const { return FromProfile(&TzvProfile::ResPresentationPath); }
  std::string ResThemePath() const { return FromProfile(&TzvProfile::ResThemePath); }
  std::string ResSchedulePath() const { return FromProfile(&TzvProfile::ResSchedulePath); }
  std::string MediaDataPath() const { return FromProfile(&TzvProfile::MediaDataPath); }

  // IzvLibraryFiles: the active profile's library data and options data folders.
  std::string GetDataPath() const override { return DataPath(); }
  std::string GetProfileDataPath() const override { return SharedDataOptionsProfileDataPath(); }

 private:
  explicit TzvFileMgr(int Version);
  std::string FromProfile(const std::string& (TzvProfile::*Field)() const) const {
    return FActiveProfile ? (FActiveProfile.get()->*Field)() : std::string();
  }
  void ComputeComputerFolders(bool Current);
  void TakeTempLock();
  void ReleaseTempLock();
  void InitUserID();
  void SaveDefaultProfile();

  // The profile switch under way (one per process, main thread): the lock
  // protocol lets the replaced profile's own client file pass.
  friend class TzvProfile;
  static bool FSwitching;
  static TzvProfile* FPreviousProfile;

  std::unique_ptr<TzvProfile> FActiveProfile;
  std::string FDataAppMajorVer;
  int FVersion = 7;
  std::string FUnreadableProfileFile;
  std::string FComputerPath, FOldComputerSettingsPath, FProfilesPath, FComputerSettingsPath,
      FComputerAddictDictPath, FCustomFontFallbacksPath, FSuperfontsPath, FBiblePluginsPath,
      FBibleDownloadDBFileName, FBibleLocksPath, FPackagesPluginsPath, FDemoPackageFileName, FExtensionsPath,
      FTransitionsPath, FEffectsPath, FShapesPath, FShapesPresetFile, FShapesListFile, FComputerDataPath, FWebPath,
      FUpdatesPath, FLocalUserPath, FLocalUserSettingsPath, FLocalUserAddictPath, FLocalUserDataPath, FSharedPath,
      FTempRootPath, FTempPath;
  IhxMutexPtr FTempMutex;
  ThxLockFileInfo FTempLock;
  std::string FUserID;
  bool FSilentMode = false;
  bool FIgnoreDBVer = false;
};

// The process-wide file manager: built on first use for version 7, then
// the settings conversion runs (raises EzvServiceMissing when none is
// registered, and the instance is not kept).
TzvFileMgr& FileMgr();
// Frees the process-wide instance (the start-up object's last step).
void FinalizeFileMgr();

// The help file CheckForConversion chose ("" before).
std::string ApplicationHelpFile();

}  // namespace zv
