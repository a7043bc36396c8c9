// The data-folder conversion of TzvConvertBase: what a folder needs, and
// the three ways of rebuilding it (creating missing files, rebuilding all
// in the current schema, importing the older generation's data), each
// through the hidden temporary folder, with the dated backup and the
// rename back into place.
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>

#include "HX.DateTime.h"
#include "HX.FileList.h"
#include "HX.Files.h"
#include "HX.Locale.h"
#include "HX.PleaseWaitDlg.h"
#include "HX.Strings.h"
#include "HX.VersionInfo.h"
#include "ZV.FileMgr.h"
#include "ZV.PresentationsFileConvert.h"
#include "ZV.ProfileDB.h"

namespace zv {
namespace {

namespace fs = std::filesystem;

// The profile hands its locale over in UTF-8 while the fields here hold UTF-16, so the "no locale
// selected" marker is converted once for the comparisons below.
const std::u16string kNoLocale = Utf8ToUtf16(kNoLocaleSelected);

std::string Trimmed(const std::string& text) {
  const size_t first = text.find_first_not_of(" \t\r\n");
  // Blank text has to leave here, because substr with npos as its start would throw. For "  7.1\r"
  // first is 2 and the last kept character is at 4, so 4 - 2 + 1 = 3 characters remain.
  if (first == std::string::npos) return std::string();
  return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

// Version texts compare by their packed values; one that does not parse
// counts as the oldest.
uint64_t Packed(const std::string& version) {
  try {
    return PackVersion(Utf8ToUtf16(version));
  } catch (const Exception&) {
    return 0;
  }
}

// A rename that waits half a second and tries once more, as a virus
// scanner or indexer holding a file briefly is common.
bool RenameWithRetry(const std::string& from, const std::string& to, std::error_code& ec) {
  // At most two attempts and one pause. After a failure ec holds the second attempt's error, which
  // BackupData shows to the user. A rename does not copy, so both names must lie on one file
  // system.
  for (int attempt = 0; attempt < 2; ++attempt) {
    if (attempt > 0) std::this_thread::sleep_for(std::chrono::milliseconds(500));
    ec.clear();
    fs::rename(ExcludeTrailingPathDelimiter(from), ExcludeTrailingPathDelimiter(to), ec);
    if (!ec) return true;
  }
  return false;
}

}  // namespace

// Gives the last write time in nanoseconds, or 0 when it cannot be read. VersionChanged therefore
// sees a version file that was missing at the last read and still is as unchanged, and one that
// has appeared since as changed.
int64_t FileStamp(const std::string& FileName) {
  std::error_code ec;
  const auto time = fs::last_write_time(FileName, ec);
  if (ec) return 0;
  return std::chrono::duration_cast<std::chrono::nanoseconds>(time.time_since_epoch()).count();
}

TzvConvertBase::TzvConvertBase(TzvFileMgr* FileMgr, TzvProfile* Profile)
    : FProfile(Profile),
      FzvFileMgr(FileMgr),
      FLocaleDesired(Profile ? Utf8ToUtf16(Profile->DesiredLocale()) : kNoLocale) {}

void TzvConvertBase::SetDataPath(const std::string& folder) { FDataPath = AddPathDelimiter(folder); }
void TzvConvertBase::SetArchivePath(const std::string& folder) { FArchivePath = AddPathDelimiter(folder); }

// An explicit wish wins; without one the locale last read from the data folder is kept, so
// ReadLocale has to run before this fallback means anything.
std::u16string TzvConvertBase::LocaleDesired() const {
  return FLocaleDesired != kNoLocale ? FLocaleDesired : FLocaleName;
}

// Defaults for a conversion that names no databases. The two data steps succeed with nothing to
// do, but CreateNewDB reports failure, so a class that lists items must also create them.
std::string TzvConvertBase::GetItems(int) const { return std::string(); }
int TzvConvertBase::GetItemCount() const { return 0; }
bool TzvConvertBase::HasOldData() const { return false; }
bool TzvConvertBase::CreateNewDB(int, const std::string&, TzvDatabaseConvertType) { return false; }
bool TzvConvertBase::UpdateData() { return true; }
bool TzvConvertBase::ConvertData() { return true; }

// The folder is examined once and the answer kept. After a conversion or an outside change, Reset
// must be called before this looks at the folder again.
TzvDatabaseConvertType TzvConvertBase::ConvertType() {
  if (!FLoaded) {
    FConvertType = DetermineConvertType();
    FLoaded = true;
  }
  return FConvertType;
}

bool TzvConvertBase::VersionChanged() const { return FileStamp(FDataPath + kVersionFileName) != FVersionDate; }

void TzvConvertBase::Reset() {
  FErrorResult.clear();
  FLoaded = false;
}

void TzvConvertBase::ReadVersionFile() {
  const std::string file = FDataPath + kVersionFileName;
  // "0" stands for an unknown version: it makes the data count as oldest, and BackupFolderName
  // leaves it out of the folder name.
  FDataVersion = "0";
  FDataMinVersion = "0";
  FMissingVerFile = !FileExists(file);
  FVersionDate = FileStamp(file);
  if (FMissingVerFile) return;
  std::ifstream in(file, std::ios::binary);
  std::string line;
  // The first line is the data's version, the second the oldest program version that may use it.
  // The file is read as binary and written with "\r\n", so getline leaves a "\r" that Trimmed
  // removes.
  if (std::getline(in, line)) FDataVersion = Trimmed(line);
  if (std::getline(in, line)) FDataMinVersion = Trimmed(line);
}

void TzvConvertBase::ReadLocale() {
  if (!TzvDatabase::ReadLocaleFile(FDataPath, FLocaleName, FLocaleDisplayName)) {
    FLocaleName.clear();
    FLocaleDisplayName = Locale()->GetLocaleDisplayName(u"");
  }
  // Only an explicit wish that differs from the stored locale counts as a change; a profile
  // without one never triggers a rebuild.
  FChangeLocale = FLocaleDesired != kNoLocale && FLocaleDesired != FLocaleName;
}

std::vector<std::string> TzvConvertBase::DataFolderDatabases() const {
  std::vector<std::string> names;
  std::error_code ec;
  // A folder that is missing or cannot be read yields an empty list instead of an exception. The
  // extension is compared with case, so "X.DB" is not listed.
  for (fs::directory_iterator it(FDataPath, ec), end; !ec && it != end; it.increment(ec)) {
    if (it->is_regular_file(ec) && it->path().extension() == ".db") names.push_back(it->path().filename().string());
  }
  return names;
}

TzvDatabaseConvertType TzvConvertBase::DetermineConvertType() {
  ReadVersionFile();
  ReadLocale();
  const std::vector<std::string> databases = DataFolderDatabases();
  // Without a version file the databases decide: if there are some they are rebuilt, otherwise
  // older data is imported if present, or a new set is created.
  if (FMissingVerFile) {
    if (!databases.empty()) return ctConvertUP;
    return HasOldData() ? ctConvertOldData : ctNoDB;
  }
  if (FChangeLocale) return ctConvertLocale;
  if (Packed(FDataVersion) < Packed(FAppDBVersion)) return ctConvertUP;
  if (Packed(FAppDBVersion) < Packed(FDataMinVersion)) return ctConvertUpgradeReq;
  for (int index = 0; index < GetItemCount(); ++index) {
    const std::string name = GetItems(index);
    if (std::find(databases.begin(), databases.end(), name) == databases.end()) return ctConvertFIX;
  }
  return ctNone;
}

bool TzvConvertBase::Convert(TzvDatabaseConvertType ConvertType) {
  switch (ConvertType) {
    case ctNoDB:
    case ctConvertFIX:
      return CreateMissingDatabases(ConvertType);
    case ctConvertOldData:
      return ConvertDatabases(ConvertType);
    case ctConvertUP:
    case ctConvertLocale:
      return ConvertUpgrade(ctNone);
    // ctNone and ctConvertUpgradeReq end here: nothing is touched and the result is still true, so
    // a caller must look at the kind itself to learn that a newer program is required.
    default:
      return true;
  }
}

void TzvConvertBase::RemoveTempFolder() {
  // Errors are dropped because this also runs while another exception is being handled; a folder
  // that does not exist is no error either.
  std::error_code ec;
  fs::remove_all(ExcludeTrailingPathDelimiter(FTempPath), ec);
}

// Hidden marks are names beginning with "." here: "$conversion_temp" keeps
// its name, so marking it is left out.
void TzvConvertBase::RecreateTempFolder() {
  RemoveTempFolder();
  if (!ForceDirectories(FTempPath)) throw EFCreateError("Cannot create folder \"" + FTempPath + "\"");
}

void TzvConvertBase::WriteVersionAndLocale() {
  const std::string file = FTempPath + kVersionFileName;
  const std::string text = FAppDBVersion + "\r\n" + FAppDBMinVersion + "\r\n";
  {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    // Closing before the test flushes the buffer, so a write that fails only then, as on a full
    // disk, is noticed too.
    out.close();
    if (!out) throw EFCreateError("Cannot create file \"" + file + "\"");
  }
  const std::u16string locale = LocaleDesired();
  TzvDatabase::WriteLocaleFile(FTempPath, locale, Locale()->GetLocaleDisplayName(locale));
}

// Must follow WriteVersionAndLocale, since it clears the wish that LocaleDesired reports. The
// profile's wish is reset with its other settings passed back unchanged, so the same change is not
// requested again at the next start.
void TzvConvertBase::ApplyLocaleChange() {
  if (FProfile && FProfile->DesiredLocale() != kNoLocaleSelected) {
    const TzvProfilesMgr profiles(FzvFileMgr);
    const std::string name = FProfile->CurrentProfile();
    const TzvProfileRec rec = profiles.GetProfileDataByName(name);
    profiles.UpdateProfile(name, name, rec.DataInstPath, rec.Options, kNoLocaleSelected);
  }
  if (FLocaleName != LocaleDesired()) {
    // Works on the databases in the temporary folder, so it has to run before they are moved or
    // renamed into the data folder.
    TzvDatabase::ResetCustomCollationIndexes(FTempPath);
    FLocaleDesired = kNoLocale;
  }
}

bool TzvConvertBase::CreateMissingDatabases(TzvDatabaseConvertType Kind) {
  FErrorResult.clear();
  // Stops before RecreateTempFolder, which deletes whatever FTempPath names.
  if (FTempPath.empty()) throw EAbort("");
  const std::vector<std::string> databases = DataFolderDatabases();
  try {
    RecreateTempFolder();
    for (int index = 0; index < GetItemCount(); ++index) {
      const std::string name = GetItems(index);
      // Existing databases are skipped, so they are neither rebuilt nor overwritten by the move
      // below.
      if (std::find(databases.begin(), databases.end(), name) != databases.end()) continue;
      if (!CreateNewDB(index, FTempPath + name, Kind)) {
        RemoveTempFolder();
        return false;
      }
    }
    WriteVersionAndLocale();
    ApplyLocaleChange();
    ForceDirectories(FDataPath);
    std::error_code ec;
    for (fs::directory_iterator it(FTempPath, ec), end; !ec && it != end; it.increment(ec)) {
      const std::string ext = it->path().extension().string();
      // Only databases and ".dat" files move; anything else left in the temporary folder is
      // deleted with it.
      if (ext != ".db" && ext != ".dat") continue;
      const std::string name = it->path().filename().string();
      if (!MoveFileReplace(FTempPath + name, FDataPath + name))
        throw EFCreateError("Cannot move file \"" + name + "\" into \"" + FDataPath + "\"");
    }
  } catch (...) {
    RemoveTempFolder();
    throw;
  }
  RemoveTempFolder();
  return true;
}

bool TzvConvertBase::CreateTempDBs(TzvDatabaseConvertType Kind) {
  if (FTempPath.empty()) throw EAbort("");
  try {
    RecreateTempFolder();
    for (int index = 0; index < GetItemCount(); ++index) {
      if (!CreateNewDB(index, FTempPath + GetItems(index), Kind)) {
        FErrorResult = u"Unable to create temporary database.";
        RemoveTempFolder();
        return false;
      }
    }
    WriteVersionAndLocale();
  } catch (...) {
    RemoveTempFolder();
    throw;
  }
  return true;
}

bool TzvConvertBase::BuildConvertList() {
  FConvertList.reset();
  SetProgress(0);
  SetProgressMax(0);
  try {
    // Each database of the data folder is paired with the new one of the same name, so
    // CreateTempDBs must have succeeded first.
    for (int index = 0; index < GetItemCount(); ++index)
      UpdateConvertList(FDataPath + GetItems(index), FTempPath + GetItems(index));
  } catch (const std::exception&) {
    FErrorResult = u"Error converting data.";
    FConvertList.reset();
    return false;
  }
  return true;
}

bool TzvConvertBase::ConvertUpgrade(TzvDatabaseConvertType Kind) {
  FErrorResult.clear();
  if (!CreateTempDBs(Kind)) return false;
  if (!BuildConvertList()) return false;
  CopyDataIfNeeded();
  if (!UpdateData()) return false;
  ApplyLocaleChange();
  // The order matters: the backup renames the whole data folder away, which frees its name for the
  // temporary folder. If the backup fails, RestoreDB is not run and the old data stays in place.
  return BackupData() && RestoreDB();
}

bool TzvConvertBase::ConvertDatabases(TzvDatabaseConvertType Kind) {
  FErrorResult.clear();
  if (!CreateTempDBs(Kind) || !ConvertData()) return false;
  std::error_code ec;
  // Reached only after ConvertData succeeded. DetermineConvertType picks this route only when the
  // folder has neither a version file nor databases, and removing it clears the name for the
  // rename.
  fs::remove_all(ExcludeTrailingPathDelimiter(FDataPath), ec);
  return RestoreDB();
}

std::string TzvConvertBase::BackupFolderName(const std::string& ArchivePath, const std::string& DataVersion,
                                             const std::u16string& Stamp) {
  std::string name = Utf16ToUtf8(Stamp);
  if (DataVersion != "0") name += " (v" + DataVersion + ")";
  const std::string base = AddPathDelimiter(ArchivePath) + name;
  std::string folder = base;
  for (int n = 2; FileOrFolderExists(folder); ++n) folder = base + "(" + std::to_string(n) + ")";
  return folder;
}

bool TzvConvertBase::BackupData() {
  SetProgressText(u"Backing up data...");
  ForceDirectories(FArchivePath);
  const std::string folder = BackupFolderName(FArchivePath, FDataVersion, DateTimeStampText());
  std::error_code ec;
  if (RenameWithRetry(FDataPath, folder, ec)) return true;
  FErrorResult = u"Unable to backup data files.\r\n\r\n(" + Utf8ToUtf16(ec.message()) + u")";
  return false;
}

bool TzvConvertBase::RestoreDB() {
  std::error_code ec;
  if (!RenameWithRetry(FTempPath, FDataPath, ec)) {
    FErrorResult = u"Unable to move database back into original location during conversion.";
    return false;
  }
  return true;
}

}  // namespace zv
