#include "ZV.ConvertData.h"

#include <mutex>

#include "HX.Files.h"
#include "ZV.DBSchemas.h"
#include "ZV.FileMgr.h"
#include "ZV.PresentationsFile.h"
#include "ZV.ProfileDB.h"

namespace zv {
namespace {

constexpr char kLibraryVersion[] = "7.4.0.4";
constexpr char kProfileVersion[] = "7.4.0.4";
constexpr char kMinVersion[] = "6.5.1.0";
constexpr int kSettingsDBCount = 5;  // the output settings files come first

std::mutex g_import_lock;
TzvOldOptionsImportMethod g_old_options_import;

TzvOldOptionsImportMethod OldOptionsImport() {
  std::lock_guard guard(g_import_lock);
  if (!g_old_options_import)
    throw EzvServiceMissing(
        "no import of older options registered: the options window registers one with "
        "zv::RegisterOldOptionsImport");
  return g_old_options_import;
}

}  // namespace

void RegisterOldOptionsImport(TzvOldOptionsImportMethod Method) {
  std::lock_guard guard(g_import_lock);
  g_old_options_import = std::move(Method);
}

// ---- The library data folder

TzvConvertMain::TzvConvertMain(TzvFileMgr* FileMgr, TzvProfile* Profile) : TzvConvertBase(FileMgr, Profile) {
  FAppDBVersion = kLibraryVersion;
  FAppDBMinVersion = kMinVersion;
  if (!Profile) return;
  SetDataPath(Profile->DataPath());
  SetTempPath(Profile->DatabaseRootPath() + kConversionTempFolder);
  SetArchivePath(Profile->ArchivePath());
}

std::string TzvConvertMain::GetItems(int Index) const { return DatabaseFileName(Index); }
int TzvConvertMain::GetItemCount() const { return kLibraryDBCount; }

bool TzvConvertMain::HasOldData() const {
  return FProfile && !FProfile->OldDataPath().empty() && FileExists(FProfile->OldDataPath() + kVersionFileName);
}

bool TzvConvertMain::CreateNewDB(int Index, const std::string& FileName, TzvDatabaseConvertType) {
  return TzvDatabase::CreateDB(Index, FileName, LocaleDesired());
}

// ---- The profile's options data folder

TzvConvertProfile::TzvConvertProfile(TzvFileMgr* FileMgr, TzvProfile* Profile) : TzvConvertBase(FileMgr, Profile) {
  FAppDBVersion = kProfileVersion;
  FAppDBMinVersion = kMinVersion;
  if (!Profile) return;
  SetDataPath(Profile->SharedDataOptionsProfileDataPath());
  SetTempPath(Profile->SharedDataOptionsProfilePath() + kConversionTempFolder);
  SetArchivePath(Profile->SharedDataOptionsProfileArchivePath());
}

std::string TzvConvertProfile::OptionsPath() const {
  return FProfile ? AddPathDelimiter(FProfile->SharedDataOptionsProfilePath()) : std::string();
}

std::string TzvConvertProfile::GetItems(int Index) const { return ProfileDBFileName(Index); }
int TzvConvertProfile::GetItemCount() const { return kProfileDBCount; }

bool TzvConvertProfile::HasOldData() const {
  return FProfile && !FProfile->OldDataOptionsFile().empty() && FileExists(FProfile->OldDataOptionsFile());
}

TzvDatabaseConvertType TzvConvertProfile::DetermineConvertType() {
  ReadVersionFile();
  ReadLocale();
  // A profile folder follows its library's locale: it has no locale kind.
  FChangeLocale = false;
  TzvDatabaseConvertType kind;
  if (FMissingVerFile && DataFolderDatabases().empty()) {
    bool old_named = false;
    for (int index = 0; index < 4; ++index) old_named = old_named || FileExists(OptionsPath() + OldProfileDBFileName(index));
    kind = old_named ? ctNoDB : HasOldData() ? ctConvertOldData : ctNoDB;
  } else {
    kind = TzvConvertBase::DetermineConvertType();
    if (kind == ctConvertLocale) kind = ctNone;
  }
  FPureConvertType = kind;
  if ((kind == ctConvertUP || kind == ctConvertFIX) && HasOldData()) {
    int present = 0;
    for (int index = 0; index < 4; ++index) present += FileExists(DataPath() + ProfileDBFileName(index)) ? 1 : 0;
    if (present < 4) kind = ctConvertOldData;
  }
  return kind;
}

bool TzvConvertProfile::ConvertDatabases(TzvDatabaseConvertType) {
  switch (FPureConvertType) {
    case ctConvertFIX:
      return CreateMissingDatabases(ctConvertOldData);
    case ctConvertUP:
      return ConvertUpgrade(ctConvertOldData);
    default:
      return TzvConvertBase::ConvertDatabases(ctConvertOldData);
  }
}

bool TzvConvertProfile::CreateNewDB(int Index, const std::string& FileName, TzvDatabaseConvertType ConvertType) {
  if (Index < 4 && ConvertType == ctNoDB) {
    const std::string old_file = OptionsPath() + OldProfileDBFileName(Index);
    if (FileExists(old_file)) return CopyFileProgress(old_file, FileName);
  }
  if (Index < kSettingsDBCount && ConvertType == ctConvertOldData && FProfile &&
      !FileExists(DataPath() + ProfileDBFileName(Index)))
    return OldOptionsImport()(FzvFileMgr, *FProfile, Index, FileName);
  if (Index == pdbAlerts || Index == pdbServiceIntervals) return TzvDatabase::CreateProfileDB(Index, FileName);
  if (Index < kSettingsDBCount && ConvertType != ctNone) {
    ThxPresentationFile::CreateDBLow(FileName, true);
    return true;
  }
  return TzvDatabase::CreateDB(ldbPresentationLayouts, FileName, LocaleDesired());
}

bool TzvConvertProfile::UpdateData() {
  for (int index = 0; index < kSettingsDBCount; ++index) {
    const std::string file = TempPath() + ProfileDBFileName(index);
    if (FileExists(file)) ThxPresentationFile::UpdateVersionInfo(file);
  }
  return true;
}

}  // namespace zv
