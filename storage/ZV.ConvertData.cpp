#include "ZV.ConvertData.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <mutex>

#include "HX.DataSet.h"
#include "HX.Field.h"
#include "HX.Files.h"
#include "HX.SQLiteDB.h"
#include "HX.Streams.h"
#include "HX.Strings.h"
#include "HX.VersionInfo.h"
#include "ZV.AdvEditRTFSong.h"
#include "ZV.DBSchemas.h"
#include "ZV.FileMgr.h"
#include "ZV.PresentationsFile.h"
#include "ZV.PresentationsLoader.h"
#include "ZV.PresentationsTypes.h"
#include "ZV.ProfileDB.h"
#include "ZV.RebuildKeys.h"

namespace zv {
namespace {

constexpr char kLibraryVersion[] = "7.4.0.4";
constexpr char kProfileVersion[] = "7.4.0.4";
constexpr char kMinVersion[] = "6.5.1.0";
constexpr int kSettingsDBCount = 5;  // the output settings files come first

std::mutex g_import_lock;
TzvOldOptionsImportMethod g_old_options_import;
std::shared_ptr<IzvDemoContentFixes> g_demo_fixes;

constexpr char16_t kUpdateFailed[] = u"Unable to update data to match this version.";
constexpr int kMediaTypeVideo = 1;
constexpr int kMediaTypeAudio = 5;

std::shared_ptr<IzvDemoContentFixes> DemoFixes() {
  std::lock_guard guard(g_import_lock);
  if (!g_demo_fixes)
    throw EzvServiceMissing(
        "no demo-content helper registered for songs older than 6.2.2.0: register one with "
        "zv::RegisterDemoContentFixes");
  return g_demo_fixes;
}

uint64_t Packed(const char* version) { return PackVersion(Utf8ToUtf16(version)); }

// A data version that does not parse is treated as the oldest, so every
// step runs.
uint64_t PackedOrZero(const std::string& version) {
  try {
    return PackVersion(Utf8ToUtf16(version));
  } catch (const std::exception&) {
    return 0;
  }
}

std::u16string Num(int64_t value) { return Utf8ToUtf16(std::to_string(value)); }

std::u16string ReasonOf(const std::exception& error) {
  if (const auto* own = dynamic_cast<const Exception*>(&error)) return own->Message();
  return Utf8ToUtf16(error.what());
}

double NowAsDays() {
  using namespace std::chrono;
  const double seconds = duration<double>(system_clock::now().time_since_epoch()).count();
  return seconds / 86400.0 + 25569.0;
}

// Every value of one column of the rows, joined by commas.
std::u16string JoinColumn(ThxDataSet& rows, const std::u16string& column) {
  std::u16string joined;
  for (rows.First(); !rows.Eof(); rows.Next()) {
    if (rows.RecNo() > 1) joined += u',';
    joined += rows.FieldByName(column)->AsString();
  }
  return joined;
}

// The revisions are stored as integer lists, one entry per slide.
void FillListColumn(ThxDataSet& target, const std::u16string& column, ThxDataSet& rows, const std::u16string& source) {
  ThxField* field = target.FieldByName(column);
  ThxInt64List* list = field ? field->GetInt64List() : nullptr;
  if (!list) throw Exception(u"The column " + column + u" holds no integer list.");
  list->Clear();
  for (rows.First(); !rows.Eof(); rows.Next()) list->Add(rows.FieldByName(source)->AsInt64());
  field->SetModified(true);
}

std::u16string NewSlideUIDs(const std::u16string& words) {
  TaeRTFSong song;
  song.SetRTF(words);
  std::u16string joined;
  for (int32_t slide = 0; slide < song.SlideCount(); ++slide) {
    if (slide > 0) joined += u',';
    joined += CreateUID();
  }
  return joined;
}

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

void RegisterDemoContentFixes(std::shared_ptr<IzvDemoContentFixes> Fixes) {
  std::lock_guard guard(g_import_lock);
  g_demo_fixes = std::move(Fixes);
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

std::unique_ptr<ThxSQLDB> TzvConvertMain::OpenFastDB(const std::string& DataPath, std::initializer_list<int> FileTypes) {
  std::unique_ptr<ThxSQLDB> db = TzvDatabase::OpenFileTypeDB(DataPath, std::span<const int>(FileTypes.begin(), FileTypes.size()));
  if (!db) throw EFOpenError("Cannot open the library files in \"" + DataPath + "\"");
  db->ExecSQL(u"PRAGMA journal_mode=OFF");
  db->ExecSQL(u"PRAGMA synchronous=OFF");
  return db;
}

void TzvConvertMain::CountRowsAsProgress(ThxSQLDB& DB) {
  DB.OnUpdateEvent = [this](ThxSQLBase&, int, int64_t, const std::u16string&, const std::u16string&) {
    SetProgress(Progress() + 1);
  };
}

bool TzvConvertMain::UpdateData() {
  const uint64_t version = PackedOrZero(FDataVersion);
  SetProgressText(u"Updating database to match this version...");
  ThxPresentationFile::UpdateVersionInfo(TempPath() + DatabaseFileName(ldbPresentationLayouts));
  bool ok = true;
  if (version < Packed("6.4.0.0")) {
    ok = UpdateSongSlideUIDs(version);
    SetProgress(ProgressMax());
  }
  if (ok && version < Packed("6.5.1.1")) {
    SetProgressMax(0);
    ok = PurgeOrphanPresentations();
    SetProgress(ProgressMax());
  }
  if (ok && version < Packed("6.8.1.0")) {
    SetProgressMax(0);
    ok = RebuildSearchKeys();
    SetProgress(ProgressMax());
  }
  if (ok && version < Packed("6.7.10.0")) ok = RequestMediaInfo();
  if (!ok) {
    // The step's reason follows the fixed message, so that a missing
    // service or a damaged file can be told from the box.
    const std::u16string reason = FErrorResult;
    FErrorResult = kUpdateFailed;
    if (!reason.empty()) FErrorResult += u"\r\n\r\n(" + reason + u")";
  }
  return ok;
}

bool TzvConvertMain::UpdateSongSlideUIDs(uint64_t DataVersion) {
  std::vector<int64_t> packages;
  try {
    std::unique_ptr<ThxSQLDB> db = OpenFastDB(TempPath(), {ldbSongs, ldbSongWords, ldbPresentationLayouts});
    const std::u16string layouts = db->SQLDBPrefix(DatabaseAliasName(ldbPresentationLayouts));
    db->BeginTransactionImmediate();
    try {
      ThxInt64List ids;
      db->ExecSQLWithIntArray(u"SELECT rowid FROM song", ids, slaCopy, false);
      SetProgress(0);
      SetProgressMax(ids.Count());
      for (int n = 0; n < ids.Count(); ++n) {
        SetProgress(n);
        const int64_t id = ids[n];
        std::unique_ptr<ThxDataSet> song = db->ExecSQLResultTable(u"SELECT * FROM song WHERE rowid=" + Num(id));
        std::unique_ptr<ThxDataSet> words = db->ExecSQLResultTable(
            u"SELECT rowid, words, slide_uids, slide_layout_revisions, slide_revisions FROM word WHERE song_id=" +
            Num(id));
        if (song->Empty() || words->Empty()) continue;
        if (DataVersion < Packed("6.2.2.0") && DemoFixes()->FixOldSongs(*song, *words, packages))
          db->Update(*song, u"song", u"rowid");
        const int64_t layout = song->FieldByName(u"presentation_id")->AsInt64();
        if (layout > 0) {
          std::unique_ptr<ThxDataSet> slides = db->ExecSQLResultTable(
              u"SELECT slide_uid, layout_revision, thumbnail_desired_rev FROM " + layouts +
              u".slide WHERE presentation_id=" + Num(layout) + u" ORDER BY order_index");
          words->FieldByName(u"slide_uids")->SetAsString(JoinColumn(*slides, u"slide_uid"));
          FillListColumn(*words, u"slide_layout_revisions", *slides, u"layout_revision");
          FillListColumn(*words, u"slide_revisions", *slides, u"thumbnail_desired_rev");
        } else if (words->FieldByName(u"slide_uids")->AsString().empty()) {
          words->FieldByName(u"slide_uids")->SetAsString(NewSlideUIDs(words->FieldByName(u"words")->AsString()));
        }
        db->Update(*words, u"word", u"rowid");
      }
      db->Commit();
    } catch (...) {
      db->Rollback();
      throw;
    }
  } catch (const std::exception& error) {
    FErrorResult = ReasonOf(error);
    return false;
  }
  for (const int64_t number : packages) DemoFixes()->SetInstalled(TempPath(), number, NowAsDays());
  return true;
}

bool TzvConvertMain::PurgeOrphanPresentations() {
  try {
    std::unique_ptr<ThxSQLDB> db = OpenFastDB(TempPath(), {ldbPresentations, ldbPresentationLayouts});
    const std::u16string presentations = db->SQLDBPrefix(DatabaseAliasName(ldbPresentations));
    db->BeginTransactionImmediate();
    try {
      CountRowsAsProgress(*db);
      db->ExecSQL(u"DELETE FROM presentation WHERE presentation_type=" + Num(static_cast<int>(ptPowerPoint)) +
                  u" AND rowid NOT in (SELECT DISTINCT presentation_id AS rowid FROM " + presentations +
                  u".file_item WHERE presentation_id <> 0)");
      ThxPresentationsLoader::CleanupResources(*db);
      ThxPresentationsLoader::CleanupFileHash(*db);
      db->Commit();
    } catch (...) {
      db->OnUpdateEvent = nullptr;
      db->Rollback();
      throw;
    }
    db->OnUpdateEvent = nullptr;
    db->ExecSQL(u"VACUUM");
  } catch (const std::exception& error) {
    FErrorResult = ReasonOf(error);
    return false;
  }
  return true;
}

bool TzvConvertMain::RebuildSearchKeys() {
  try {
    ThxRebuildKeys::RebuildKeys(FzvFileMgr, TempPath(),
                                [this](const std::u16string& text, int64_t maximum, int64_t position) {
                                  if (!text.empty()) SetProgressText(text);
                                  SetProgressMax(maximum);
                                  SetProgress(position);
                                });
  } catch (const std::exception& error) {
    FErrorResult = ReasonOf(error);
    return false;
  }
  return true;
}

bool TzvConvertMain::RequestMediaInfo() {
  try {
    std::unique_ptr<ThxSQLDB> db = OpenFastDB(TempPath(), {ldbMedia});
    db->BeginTransactionImmediate();
    try {
      CountRowsAsProgress(*db);
      db->ExecSQL(u"UPDATE media SET want_mediainfo=1 WHERE media_type in (" + Num(kMediaTypeVideo) + u", " +
                  Num(kMediaTypeAudio) + u")");
      db->Commit();
    } catch (...) {
      db->OnUpdateEvent = nullptr;
      db->Rollback();
      throw;
    }
    db->OnUpdateEvent = nullptr;
    db->ExecSQL(u"VACUUM");
  } catch (const std::exception& error) {
    FErrorResult = ReasonOf(error);
    return false;
  }
  return true;
}

// The older generation keeps its library in Paradox tables; without a
// reader for them nothing can be imported, and empty databases must not
// pass for imported data. The temporary folder goes, the live one stays.
bool TzvConvertMain::ConvertData() {
  std::error_code ec;
  std::filesystem::remove_all(ExcludeTrailingPathDelimiter(TempPath()), ec);
  throw Exception(
      "Importing the older program's data needs the Paradox table reader (ThxDataSetParadox), which this build "
      "does not have: nothing was imported.");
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
