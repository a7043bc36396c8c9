/*
 * Brings library and profile data up to the current version, working on database files in a
 * temporary folder. For the library, UpdateData runs version-gated steps in sequence, and a
 * failing step returns false with its reason in FErrorResult, while the import of the older
 * generation's tables throws instead. That import converts backgrounds into themes first and songs
 * with their history second, and collects package numbers that are marked installed once both are
 * committed. The profile converter decides for each database whether it is copied, imported or
 * created empty. The options import and the demo-content fixes are services registered from
 * outside, which must be in place before a conversion that needs them.
 */
#include "ZV.ConvertData.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <filesystem>
#include <map>
#include <mutex>
#include <set>
#include <span>
#include <utility>

#include "HX.Bitmap.h"
#include "HX.DataSet.h"
#include "HX.DataSetParadox.h"
#include "HX.Digest.h"
#include "HX.Field.h"
#include "HX.Files.h"
#include "HX.SQLBase.h"
#include "HX.SQLiteDB.h"
#include "HX.SearchUtils.h"
#include "HX.Streams.h"
#include "HX.Strings.h"
#include "HX.VersionInfo.h"
#include "ZV.AdvEditRTFSong.h"
#include "ZV.DBSchemas.h"
#include "ZV.FileBuilder6.h"
#include "ZV.FileMgr.h"
#include "ZV.Presentations.h"
#include "ZV.PresentationsDefaults.h"
#include "ZV.PresentationsFile.h"
#include "ZV.PresentationsLoader.h"
#include "ZV.PresentationsTypes.h"
#include "ZV.ProfileDB.h"
#include "ZV.RebuildKeys.h"
#include "ZV.ScheduleFile2009.h"
#include "ZV.ShowController.h"
#include "ZV.SlideElementImage.h"
#include "ZV.SlideElementVideo.h"

namespace zv {
namespace {

constexpr char kLibraryVersion[] = "7.4.0.4";
constexpr char kProfileVersion[] = "7.4.0.4";
constexpr char kMinVersion[] = "6.5.1.0";
constexpr int kSettingsDBCount = 5;  // the output settings files come first

// Guards the two registrations below. The getters return copies, so the lock covers the lookup and
// is not held while a registered service runs.
std::mutex g_import_lock;
TzvOldOptionsImportMethod g_old_options_import;
std::shared_ptr<IzvDemoContentFixes> g_demo_fixes;

constexpr char16_t kUpdateFailed[] = u"Unable to update data to match this version.";
constexpr int kMediaTypeVideo = 1;
constexpr int kMediaTypeAudio = 5;

// The shared pointer keeps the helper alive for the caller even if another one is registered
// meanwhile. It throws when there is none, so callers ask for it only at the point where a song or
// package needs it.
std::shared_ptr<IzvDemoContentFixes> DemoFixes() {
  std::lock_guard guard(g_import_lock);
  if (!g_demo_fixes)
    throw EzvServiceMissing(
        "no demo-content helper registered for songs older than 6.2.2.0: register one with "
        "zv::RegisterDemoContentFixes");
  return g_demo_fixes;
}

// Journal and synchronous writes off; with Undoable the journal stays, in
// memory, so that savepoints can still be rolled back.
void SetFastWrites(ThxSQLDB& DB, bool Undoable) {
  // SQLite accepts neither setting as a real change inside a transaction, so this has to run
  // before the caller begins one.
  DB.ExecSQL(Undoable ? u"PRAGMA journal_mode=MEMORY" : u"PRAGMA journal_mode=OFF");
  // SQLite then no longer waits for data to reach the disk, and a power failure can corrupt the
  // file. The connections set up here belong to the temporary folder, not to the live data.
  DB.ExecSQL(u"PRAGMA synchronous=OFF");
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

// The program's own exceptions carry a UTF-16 message, which is taken as it is; for others what()
// is read as UTF-8.
std::u16string ReasonOf(const std::exception& error) {
  if (const auto* own = dynamic_cast<const Exception*>(&error)) return own->Message();
  return Utf8ToUtf16(error.what());
}

double NowAsDays() {
  using namespace std::chrono;
  // The system clock counts from the start of 1970 in UTC, so the result is not local time. For
  // example, 129600 seconds give 1.5 days, and the function returns 25570.5.
  const double seconds = duration<double>(system_clock::now().time_since_epoch()).count();
  return seconds / 86400.0 + 25569.0;
}

// Every value of one column of the rows, joined by commas.
std::u16string JoinColumn(ThxDataSet& rows, const std::u16string& column) {
  std::u16string joined;
  for (rows.First(); !rows.Eof(); rows.Next()) {
    // The record number is 1 on the first row, which therefore gets no comma. Empty values keep
    // their place: "a", "" and "c" give "a,,c", still one entry per row, and no rows give an empty
    // string.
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
  // The list was changed in place and not through a setter of the field, so the field has to be
  // marked as modified by hand before the row is passed to Update.
  field->SetModified(true);
}

// Makes one fresh id for each slide the parsed rich text yields: three slides give three ids and
// two commas, no slides an empty string. Calling it twice for the same words gives different ids.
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

// Returns a copy that can be called after the lock is released. It throws rather than return an
// empty function, so CreateNewDB can call the result directly.
TzvOldOptionsImportMethod OldOptionsImport() {
  std::lock_guard guard(g_import_lock);
  if (!g_old_options_import)
    throw EzvServiceMissing(
        "no import of older options registered: the options window registers one with "
        "zv::RegisterOldOptionsImport");
  return g_old_options_import;
}

}  // namespace

// A later registration replaces the earlier one, and an empty method makes OldOptionsImport throw
// again.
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
  // Without a profile just the version limits are set and the paths stay as the base class left
  // them.
  if (!Profile) return;
  SetDataPath(Profile->DataPath());
  SetTempPath(Profile->DatabaseRootPath() + kConversionTempFolder);
  SetArchivePath(Profile->ArchivePath());
}

std::string TzvConvertMain::GetItems(int Index) const { return DatabaseFileName(Index); }
int TzvConvertMain::GetItemCount() const { return kLibraryDBCount; }

// A configured folder is not enough: the version file must lie in it, or there counts as nothing
// to import.
bool TzvConvertMain::HasOldData() const {
  return FProfile && !FProfile->OldDataPath().empty() && FileExists(FProfile->OldDataPath() + kVersionFileName);
}

// Ignores the conversion type, since a library file starts out as a new database in the desired
// locale in each case; older content is brought in by ConvertData.
bool TzvConvertMain::CreateNewDB(int Index, const std::string& FileName, TzvDatabaseConvertType) {
  return TzvDatabase::CreateDB(Index, FileName, LocaleDesired());
}

std::unique_ptr<ThxSQLDB> TzvConvertMain::OpenFastDB(const std::string& DataPath, std::initializer_list<int> FileTypes,
                                                     bool Undoable) {
  // The span only views the caller's braced list, which lives until the calling expression ends,
  // so it may be read during this call but must not be kept.
  std::unique_ptr<ThxSQLDB> db = TzvDatabase::OpenFileTypeDB(DataPath, std::span<const int>(FileTypes.begin(), FileTypes.size()));
  // Callers use the result without a null test, so a failed open has to become an exception here;
  // the update steps turn it into their error text.
  if (!db) throw EFOpenError("Cannot open the library files in \"" + DataPath + "\"");
  SetFastWrites(*db, Undoable);
  return db;
}

// Adds one to the progress for each row change the connection reports. The hook captures this
// converter, and the callers take it off before they roll back or vacuum.
void TzvConvertMain::CountRowsAsProgress(ThxSQLDB& DB) {
  DB.OnUpdateEvent = [this](ThxSQLBase&, int, int64_t, const std::u16string&, const std::u16string&) {
    SetProgress(Progress() + 1);
  };
}

bool TzvConvertMain::UpdateData() {
  const uint64_t version = PackedOrZero(FDataVersion);
  SetProgressText(u"Updating database to match this version...");
  // Done for data of any version, ahead of the gated steps, and with no influence on the result.
  ThxPresentationFile::UpdateVersionInfo(TempPath() + DatabaseFileName(ldbPresentationLayouts));
  bool ok = true;
  if (version < Packed("6.4.0.0")) {
    ok = UpdateSongSlideUIDs(version);
    SetProgress(ProgressMax());
  }
  if (ok && version < Packed("6.5.1.1")) {
    // The row hook of this step counts without knowing a total beforehand, so the maximum is zero
    // until the step is done.
    SetProgressMax(0);
    ok = PurgeOrphanPresentations();
    SetProgress(ProgressMax());
  }
  if (ok && version < Packed("6.8.1.0")) {
    SetProgressMax(0);
    ok = RebuildSearchKeys();
    SetProgress(ProgressMax());
  }
  // This bound is lower than the one above, so data that gets here has also been through the
  // rebuild; if that failed, ok is false and this step does not run.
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

// Fills the slide ids and revision lists of each song's word row. A song with a presentation takes
// them from its slides, and one without gets new ids if it has none. The songs share one
// transaction, so an error at any of them fails the whole step.
bool TzvConvertMain::UpdateSongSlideUIDs(uint64_t DataVersion) {
  std::vector<int64_t> packages;
  try {
    std::unique_ptr<ThxSQLDB> db = OpenFastDB(TempPath(), {ldbSongs, ldbSongWords, ldbPresentationLayouts});
    const std::u16string layouts = db->SQLDBPrefix(DatabaseAliasName(ldbPresentationLayouts));
    db->BeginTransactionImmediate();
    try {
      ThxInt64List ids;
      // The ids are collected first, so no query over the song table is still being read while its
      // rows are updated in the loop.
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
        // Without a word row there is no place to keep slide ids, so such a song is passed over,
        // and the demo fixes are not tried on it either.
        if (song->Empty() || words->Empty()) continue;
        if (DataVersion < Packed("6.2.2.0") && DemoFixes()->FixOldSongs(*song, *words, packages))
          db->Update(*song, u"song", u"rowid");
        // Read after the fixes, so that a presentation id they may have changed is the one that
        // counts.
        const int64_t layout = song->FieldByName(u"presentation_id")->AsInt64();
        if (layout > 0) {
          std::unique_ptr<ThxDataSet> slides = db->ExecSQLResultTable(
              u"SELECT slide_uid, layout_revision, thumbnail_desired_rev FROM " + layouts +
              u".slide WHERE presentation_id=" + Num(layout) + u" ORDER BY order_index");
          // The three lists come from this one ordered result, so entry n of each belongs to the
          // same slide. Sorting or filtering one of them differently would pair ids with the wrong
          // revisions.
          words->FieldByName(u"slide_uids")->SetAsString(JoinColumn(*slides, u"slide_uid"));
          FillListColumn(*words, u"slide_layout_revisions", *slides, u"layout_revision");
          FillListColumn(*words, u"slide_revisions", *slides, u"thumbnail_desired_rev");
        } else if (words->FieldByName(u"slide_uids")->AsString().empty()) {
          // Ids that are already there are kept, since new ones would break whatever refers to the
          // old; the revision lists stay untouched in this case.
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
  // Comes after the commit and after the connection has been closed, so a pass that failed marks
  // no package as installed.
  for (const int64_t number : packages) DemoFixes()->SetInstalled(TempPath(), number, NowAsDays());
  return true;
}

// Removes PowerPoint presentations that no file item refers to, then runs the cleanups of
// resources and file hashes. Other presentation types are not touched by the delete.
bool TzvConvertMain::PurgeOrphanPresentations() {
  try {
    std::unique_ptr<ThxSQLDB> db = OpenFastDB(TempPath(), {ldbPresentations, ldbPresentationLayouts});
    const std::u16string presentations = db->SQLDBPrefix(DatabaseAliasName(ldbPresentations));
    db->BeginTransactionImmediate();
    try {
      CountRowsAsProgress(*db);
      // The test for <> 0 also drops NULL ids, and that matters: a single NULL in the list of a
      // NOT IN makes the condition unknown for every row not found in it, and nothing would be
      // deleted.
      db->ExecSQL(u"DELETE FROM presentation WHERE presentation_type=" + Num(static_cast<int>(ptPowerPoint)) +
                  u" AND rowid NOT in (SELECT DISTINCT presentation_id AS rowid FROM " + presentations +
                  u".file_item WHERE presentation_id <> 0)");
      // Both cleanups follow the delete within the same transaction, so they see the tables
      // without the removed presentations.
      ThxPresentationsLoader::CleanupResources(*db);
      ThxPresentationsLoader::CleanupFileHash(*db);
      db->Commit();
    } catch (...) {
      db->OnUpdateEvent = nullptr;
      db->Rollback();
      throw;
    }
    db->OnUpdateEvent = nullptr;
    // SQLite refuses VACUUM inside a transaction, so it has to wait for the commit. An error here
    // still makes the step return false, although the deletions are already committed.
    db->ExecSQL(u"VACUUM");
  } catch (const std::exception& error) {
    FErrorResult = ReasonOf(error);
    return false;
  }
  return true;
}

// Opens no connection here: RebuildKeys gets the temporary folder and reports back through the
// callback.
bool TzvConvertMain::RebuildSearchKeys() {
  try {
    ThxRebuildKeys::RebuildKeys(FzvFileMgr, TempPath(),
                                [this](const std::u16string& text, int64_t maximum, int64_t position) {
                                  // An empty text means that only the position has moved, and the
                                  // text shown last stays.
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

// Only flags the video and audio rows as wanting media info; nothing is read from the media files
// in this step.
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

// A failed import leaves nothing half-imported behind: the temporary
// folder goes before the error passes on, and the live folder stays.
bool TzvConvertMain::ConvertData() {
  try {
    // Either returns or throws, so ConvertData reports failure by the exception and never by
    // returning false.
    ImportOldData();
  } catch (...) {
    std::error_code ec;
    // The overload with an error code keeps a failed removal from throwing, which would replace
    // the import's own error.
    std::filesystem::remove_all(ExcludeTrailingPathDelimiter(TempPath()), ec);
    throw;
  }
  return true;
}

// ---- Import of the older generation

namespace {

constexpr char16_t kConvertingText[] = u"Converting database to latest version...";

// The older generation's table files.
constexpr char kOldSongsTable[] = "Songs.db";
constexpr char kOldHistoryTable[] = "SongHistory.DB";
constexpr char kOldBackgroundsTable[] = "Backgrounds.db";

// "BK Type" of a background.
enum TOldBackgroundKind : int { obkColor = 0, obkGradient = 1, obkImage = 3, obkVideo = 4 };

// Marks a flag byte that holds no setting; of the other values 0 means off and the rest on.
constexpr uint8_t kDefaultFlag = 2;
// The same for the two alignment bytes: this value leaves the theme's alignment alone.
constexpr uint8_t kDefaultAlignment = 3;

// The song and scripture text styles the settings go into, the first one
// with the alignments.
constexpr int kSongStyles[] = {101, 102};
constexpr int kScriptureStyles[] = {201, 202, 203};

// The folders of the older generation were copied from Windows: a table is
// found by its name in any letter case.
std::string FindNoCase(const std::string& Folder, const std::string& Name) {
  std::error_code ec;
  // An exact match spares the walk through the folder. Otherwise the first entry that matches
  // wins, and it is returned in the spelling found on disk.
  if (FileExists(Folder + Name)) return Folder + Name;
  // A folder that cannot be opened sets the error code and yields no entries, so the result is
  // empty, which OpenOldTable treats as a missing table.
  for (const auto& entry : std::filesystem::directory_iterator(Folder, ec)) {
    const std::string candidate = entry.path().filename().string();
    // The sizes must be compared first, because std::equal reads as many characters of Name as the
    // candidate has.
    if (candidate.size() == Name.size() &&
        std::equal(candidate.begin(), candidate.end(), Name.begin(), [](char a, char b) {
          // The cast is needed because std::tolower is undefined for negative values, which a
          // plain char can have in names with non-ASCII letters.
          return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
        }))
      return Folder + candidate;
  }
  return {};
}

// A field every old table of its kind has; a table without it is not one
// of the older generation's.
ThxField& OldField(ThxBaseDataSet& Table, const char16_t* Name) {
  ThxField* field = Table.FieldByName(Name);
  if (!field) throw Exception(u"The older program's table has no field \"" + std::u16string(Name) + u"\".");
  return *field;
}
std::u16string OldText(ThxBaseDataSet& Table, const char16_t* Name) { return OldField(Table, Name).AsString(); }
int64_t OldInt(ThxBaseDataSet& Table, const char16_t* Name) { return OldField(Table, Name).AsInt64(); }
bool OldBool(ThxBaseDataSet& Table, const char16_t* Name) { return OldField(Table, Name).AsBoolean(); }
// The old tables hold percentages and the slide elements take fractions: 25 becomes 0.25.
double OldPercent(ThxBaseDataSet& Table, const char16_t* Name) { return OldField(Table, Name).AsDouble() / 100; }
TColor OldColor(ThxBaseDataSet& Table, const char16_t* Name) { return static_cast<TColor>(OldInt(Table, Name)); }
uint8_t OldByte(ThxBaseDataSet& Table, const char16_t* Name) { return static_cast<uint8_t>(OldInt(Table, Name)); }

TAspectRatio OldAspectRatio(ThxBaseDataSet& Table) {
  const int64_t value = OldInt(Table, u"BK AspectRatio");
  // The range is tested before the cast, so a number outside the known ratios becomes arAuto
  // instead of an invalid enumeration value.
  return value >= arAuto && value <= arZoom ? static_cast<TAspectRatio>(value) : arAuto;
}

// The table says "is default" where the record says "is set", hence the negations, and a font name
// or colour is read only when it is set. The byte settings have no such column; their default is a
// value of the byte itself.
TzvLegacyTextSettings OldTextSettings(ThxBaseDataSet& Table) {
  TzvLegacyTextSettings s;
  s.FontNameSet = !OldBool(Table, u"Font Name Default");
  if (s.FontNameSet) s.FontName = OldText(Table, u"Font Name");
  s.FontColorSet = !OldBool(Table, u"Text Color Default");
  if (s.FontColorSet) s.FontColor = OldColor(Table, u"Text Color");
  s.Shadow = OldByte(Table, u"Shadow Text");
  s.ShadowColorSet = !OldBool(Table, u"Shadow Color Default");
  if (s.ShadowColorSet) s.ShadowColor = OldColor(Table, u"Shadow Color");
  s.Outline = OldByte(Table, u"Outline Text");
  s.OutlineColorSet = !OldBool(Table, u"Outline Color Default");
  if (s.OutlineColorSet) s.OutlineColor = OldColor(Table, u"Outline Color");
  s.Bold = OldByte(Table, u"Bold Text");
  s.Italic = OldByte(Table, u"Italic Text");
  s.TextAlignment = OldByte(Table, u"Text Alignment");
  s.VertAlignment = OldByte(Table, u"Vert Alignment");
  return s;
}

void AddPackage(std::vector<int64_t>& Packages, int64_t VendorID) {
  // Zero stands for no package. Duplicates are left out so that a package is marked installed
  // once, however many songs and themes came from it.
  if (VendorID != 0 && std::find(Packages.begin(), Packages.end(), VendorID) == Packages.end())
    Packages.push_back(VendorID);
}

// The ids of an old song: its number when it has one, else a digest of its
// texts, so that the same song imported twice gets the same ids.
std::u16string OldSongUID(const ThxSongData& Song) {
  if (!Song.ReferenceNumber.empty()) return u"CCLI-" + Song.ReferenceNumber;
  // The texts are joined in this order without separators. Changing the order or the set of fields
  // would change the digest, and a repeated import would no longer give a song the ids it had.
  return u"PCI-" + HashText(hkSHA1, Song.Title + Song.Author + Song.Copyright + Song.Administrator +
                                        Song.ReferenceNumber + Num(Song.VendorID) + Song.Words);
}

std::u16string FileTitle(const std::string& FileName) { return Utf8ToUtf16(FileNameNoExt(ExtractFileName(FileName))); }

// Writes just the settings that differ from "default" into one text style; whatever is skipped
// here keeps the value the theme already has.
void ApplyLegacyTextStyle(ThxSlideElement& Content, const TzvLegacyTextSettings& Settings, int StyleNo,
                          bool WithAlignment) {
  const std::u16string section = TextStyleName(StyleNo);
  const auto flag = [&](const char16_t* Name, uint8_t Value) {
    // A byte of 2 writes nothing, 0 writes false and 1 writes true.
    if (Value != kDefaultFlag) Content.SetStylePropertyValue(section, Name, dtBoolean, ThxVariant::Bool(Value != 0));
  };
  const auto color = [&](const char16_t* Name, bool Set, TColor Value) {
    if (Set) Content.SetStylePropertyValue(section, Name, dtInt, ThxVariant::Int(static_cast<int32_t>(Value)));
  };
  if (Settings.FontNameSet)
    Content.SetStylePropertyValue(section, u"Font_Name", dtStr, ThxVariant::Text(Settings.FontName));
  color(u"Font_Color", Settings.FontColorSet, Settings.FontColor);
  flag(u"Shadow_Enabled", Settings.Shadow);
  color(u"Shadow_Color", Settings.ShadowColorSet, Settings.ShadowColor);
  flag(u"Outline_Enabled", Settings.Outline);
  color(u"Outline_Color", Settings.OutlineColorSet, Settings.OutlineColor);
  flag(u"Font_Bold", Settings.Bold);
  flag(u"Font_Italic", Settings.Italic);
  if (!WithAlignment) return;
  if (Settings.TextAlignment != kDefaultAlignment)
    Content.SetStylePropertyValue(section, u"Text_Alignment", dtByte, ThxVariant::Byte(Settings.TextAlignment));
  // Vertical alignment goes to the element's common text layout section, not to the section of a
  // style, so writing it with one style is enough.
  if (Settings.VertAlignment != kDefaultAlignment)
    Content.SetStylePropertyValue(u"Text_Layout", u"Vertical_Alignment", dtByte,
                                  ThxVariant::Byte(Settings.VertAlignment));
}

}  // namespace

void ApplyLegacyTextSettings(ThxSlideElement& Content, const TzvLegacyTextSettings& Settings, bool Scripture) {
  bool first = true;
  // The exchange returns true for the first style and false from then on, so songs get the
  // alignments with style 101 and not with 102. The spans give the two arrays, which differ in
  // length, a common type for the conditional.
  for (const int style : Scripture ? std::span<const int>(kScriptureStyles) : std::span<const int>(kSongStyles))
    ApplyLegacyTextStyle(Content, Settings, style, std::exchange(first, false));
}

// Turns the old variant and shading numbers into an angle, a flag and a colour order. Variant 3
// with shading 2, for example, gives 315 degrees, the flag set and Color2 first. Shadings not
// listed, such as 1, keep the angle 0.
void SetLegacyGradient(ThxSlideElement* Background, int Variant, int Shading, TColor Color1, TColor Color2) {
  const bool reversed = Variant == 1 || Variant == 3;
  int angle = 0;
  switch (Shading) {
    case 0: angle = 270; break;
    case 2: angle = 315; break;
    case 3: angle = 45; break;
    default: break;
  }
  ThxPresentationsLoader::SetElementGradient(Background, angle, Variant >= 2, reversed ? Color2 : Color1,
                                             reversed ? Color1 : Color2, false, true);
}

TzvConvertMain::~TzvConvertMain() = default;

ThxPresentation* TzvConvertMain::DefaultSongTheme() {
  // Made on first use and owned by the converter. Songs are built with this instance, and
  // ConvertBackground later finds their copy by its ids, so it must stay the same one during an
  // import.
  if (!FSongTheme) FSongTheme = std::make_unique<TzvSongTheme>(nullptr);
  return FSongTheme.get();
}

ThxPresentation* TzvConvertMain::DefaultScriptureTheme() {
  if (!FScriptureTheme) FScriptureTheme = std::make_unique<TzvScriptureTheme>(nullptr);
  return FScriptureTheme.get();
}

std::string TzvConvertMain::MediaWorkFolder() {
  // The folder is made once and its path remembered, so the pictures of one import end up together
  // and NumberedFileName can keep their names apart.
  if (FMediaWorkFolder.empty()) {
    const std::string parent = FProfile ? FProfile->DataCacheTempPath() : std::string();
    if (parent.empty()) throw Exception("The profile has no data-cache folder to take old pictures into.");
    FMediaWorkFolder = AddPathDelimiter(CreateUniqueFolder(AddPathDelimiter(parent), "pcMedia."));
  }
  return FMediaWorkFolder;
}

std::string TzvConvertMain::ExpandOldPath(const std::u16string& Path) const {
  const std::string path = Utf16ToUtf8(Path);
  return FProfile ? FProfile->RelativePathToAbsolutePath(path) : path;
}

std::unique_ptr<ThxDataSetParadox> TzvConvertMain::OpenOldTable(const std::string& FileName) const {
  const std::string folder = FProfile ? AddPathDelimiter(FProfile->OldDataPath()) : std::string();
  // An empty path stands for both a missing folder and a missing table; the two end in the same
  // error below.
  const std::string file = folder.empty() ? std::string() : FindNoCase(folder, FileName);
  auto table = std::make_unique<ThxDataSetParadox>(Utf8ToUtf16(file));
  table->AnsiCodePage = TaeRTFSong::GetKeyboardCodePage();
  // The empty path is tested first, so OpenTable is never called without a file.
  if (file.empty() || !table->OpenTable())
    throw EFOpenError("The older program's table \"" + FileName + "\" in \"" + folder + "\" cannot be opened.");
  return table;
}

void TzvConvertMain::ImportOldData() {
  // Called for its effect alone: a missing cache folder ends the import here, before any table is
  // opened or row written, and not at the first stored picture.
  MediaWorkFolder();
  std::unique_ptr<ThxDataSetParadox> songs = OpenOldTable(kOldSongsTable);
  // Has to be set before the rows are read, as the lyrics are wanted as rich text. A table without
  // the field passes this line and fails later, when OldText asks for it.
  if (auto* words = dynamic_cast<ThxParadoxField*>(songs->FieldByName(u"words"))) words->RichTextFormat = true;
  std::unique_ptr<ThxDataSetParadox> history = OpenOldTable(kOldHistoryTable);
  std::unique_ptr<ThxDataSetParadox> backgrounds = OpenOldTable(kOldBackgroundsTable);

  SetProgress(0);
  // The first operand is widened so that the sum is made in 64 bits. 20 backgrounds, 300 songs and
  // 1000 history rows give 1320, which the loops reach by adding one per row, converted or not.
  SetProgressMax(int64_t(songs->RecordCount()) + history->RecordCount() + backgrounds->RecordCount());
  SetProgressText(kConvertingText);

  std::vector<int64_t> packages;
  ImportThemes(*backgrounds, packages);
  ImportSongsAndHistory(*songs, *history, packages);
  // Reached only when both imports have returned, thus after their commits. The helper is required
  // only if some row named a package; without one registered the import then ends in an error.
  for (const int64_t number : packages) DemoFixes()->SetInstalled(TempPath(), number, NowAsDays());
}

// Makes two themes from each old background, one for songs and one for scriptures. An error in one
// theme costs only that theme, while an error outside the inner try ends the import.
void TzvConvertMain::ImportThemes(ThxDataSetParadox& Backgrounds, std::vector<int64_t>& Packages) {
  // A failing theme is skipped, but a writer service nobody registered
  // would fail every theme alike: that must end the import, not empty it.
  CheckedPresentationTokenRows();
  std::unique_ptr<ThxSQLDB> db = OpenFastDB(TempPath(), {ldbThemes, ldbThemeKeys, ldbPresentationLayouts}, true);
  const struct {
    ThxPresentation* Template;
    ThxPresentationType Kind;
  } kinds[] = {{DefaultSongTheme(), ptSongTheme}, {DefaultScriptureTheme(), ptScriptureTheme}};
  db->BeginTransactionImmediate();
  try {
    for (Backgrounds.First(); !Backgrounds.Eof(); Backgrounds.Next()) {
      for (const auto& kind : kinds) {
        auto theme = std::make_unique<ThxPresentation>(kind.Template->PresentationType());
        theme->Assign(kind.Template, true, false);
        // The ids are set after Assign, so that themes made from one template do not share
        // whatever ids it copied.
        theme->SetUID(CreateUID());
        theme->SetRevUID(CreateUID());
        // Each theme in a savepoint of its own: one that fails anywhere
        // leaves none of its rows, and the next is converted.
        db->BeginTransaction();
        try {
          ConvertBackground(theme.get(), Backgrounds, kind.Kind);
          const int64_t vendor = OldInt(Backgrounds, u"Vendor ID");
          theme->SetVendorID(vendor);
          AddPackage(Packages, vendor);
          theme->Setdbid(ThxPresentationsLoader::PresentationToDB(FzvFileMgr, *db, theme.get(), 0, 0, false, false));
          ThxFileBuilder6::UpdatePresentationInfo(FzvFileMgr, *db, theme.get(), u"", 0, false);
          // Ends the savepoint of this theme only; the rows become permanent with the outer commit
          // after the loop.
          db->Commit();
        } catch (const std::exception&) {
          db->Rollback();
        }
      }
      // Counts backgrounds and not themes, to match the record count that went into the maximum.
      SetProgress(Progress() + 1);
    }
    ThxPresentationsLoader::CleanupMediaFiles(FzvFileMgr, *db);
    db->Commit();
  } catch (...) {
    db->Rollback();
    throw;
  }
}

// Works in three passes: gather the song ids the history mentions, write the songs and note the
// new history row of each mentioned one, then write the history entries through that map. The last
// pass depends on the map being complete, so the order is fixed.
void TzvConvertMain::ImportSongsAndHistory(ThxDataSetParadox& Songs, ThxDataSetParadox& History,
                                           std::vector<int64_t>& Packages) {
  std::set<int64_t> history_songs;
  for (History.First(); !History.Eof(); History.Next()) history_songs.insert(OldInt(History, u"SongID"));

  std::unique_ptr<ThxSQLDB> history_db = OpenFastDB(TempPath(), {ldbSongHistory});
  ThxPresentationsLoader loader;
  loader.InitSongLoading(TempPath(), false, true);
  // Borrowed from the loader, so the loader has to stay alive as long as this pointer is used.
  ThxSQLDB* song_db = loader.SongDB();
  if (!song_db) throw EFOpenError("Cannot open the song library in \"" + TempPath() + "\"");
  // The song writer undoes a failed attempt before it retries.
  SetFastWrites(*song_db, true);
  const std::u16string words_prefix = song_db->SQLDBPrefix(DatabaseAliasName(ldbSongWords));
  std::map<int64_t, int64_t> history_rows;  // old RecID -> history song rowid

  // This transaction encloses the one for the songs, which are committed before the history
  // entries are written. If an entry then fails, the committed songs go with the temporary folder
  // that ConvertData deletes.
  history_db->BeginTransactionImmediate();
  try {
    song_db->BeginTransactionImmediate();
    try {
      for (Songs.First(); !Songs.Eof(); Songs.Next()) {
        ThxSongData song;
        song.Title = OldText(Songs, u"title");
        song.Author = OldText(Songs, u"author");
        song.Copyright = OldText(Songs, u"copyright");
        song.Administrator = OldText(Songs, u"administrator");
        song.ReferenceNumber = OldText(Songs, u"Song Number");
        song.VendorID = OldInt(Songs, u"Vendor ID");
        AddPackage(Packages, song.VendorID);
        song.Words = OldText(Songs, u"words");
        song.LayoutRev = 1;
        song.Revision = 1;
        // Has to follow the assignments above, because the digest covers those texts. Both ids
        // start out equal; the item id may be replaced below when another song already holds it.
        song.GlobalUID = song.ItemUID = OldSongUID(song);

        // A song with its own background or with text overrides needs a presentation of its own;
        // the others are written straight to the tables.
        if (!OldBool(Songs, u"Default Background") || OldBool(Songs, u"Override Enabled")) {
          ThxPresentation* built = nullptr;
          ThxPresentationsLoader::CreateUpdateSongPresentation(nullptr, built, nullptr, DefaultSongTheme(), song,
                                                               ptSong);
          // The call hands the new presentation back through a plain pointer, which is owned from
          // here on so that it is freed when a later step throws.
          std::unique_ptr<ThxPresentation> presentation(built);
          try {
            ConvertBackground(presentation.get(), Songs, ptSong);
          } catch (const std::exception&) {
            // The song keeps its words without the background it cannot have.
          }
          loader.PresentationToSongLow(FzvFileMgr, presentation.get(), 0, true);
        } else {
          // A query without rows still delivers the columns, so the added record has the fields of
          // the table as it is.
          std::unique_ptr<ThxDataSet> row = song_db->ExecSQLResultTable(u"SELECT * FROM song LIMIT 0");
          row->AddRecord();
          ThxPresentationsLoader::SongDataToSongDataSet(song, *row);
          bool inserted = true;
          try {
            song_db->Insert(*row, u"song", u"rowid");
          } catch (const std::exception&) {
            // Another song holds the item id (two songs of one number).
            row->FieldByName(u"song_item_uid")->SetAsString(CreateUID());
            // If the fresh id does not help either, the song is left out, without word row or
            // search keys, and the loop goes on with the next one.
            try {
              song_db->Insert(*row, u"song", u"rowid");
            } catch (const std::exception&) {
              inserted = false;
            }
          }
          if (inserted) {
            // Must be read before the next insert, since adding the word row changes the last row
            // id of the connection.
            const int64_t song_row = song_db->GetLastInsertRowID();
            song_db->ExecSQL(FormatSQL(u"INSERT INTO %s.word (song_id, words, slide_uids) VALUES(%d, %s, %s)",
                                       words_prefix, song_row, SingleQuoted(song.Words),
                                       SingleQuoted(NewSlideUIDs(song.Words))));
            // The song table has no lyrics column, and AddSongWords looks for the lyrics in the
            // row it is given. The field is added after the insert, so it does not take part in
            // writing the song row.
            row->AddDefaultField(u"words", dtStr, true)->SetAsString(song.Words);
            TzvDatabase::AddSongWords(*song_db, *row, song_row);
          }
        }

        const int64_t rec_id = OldInt(Songs, u"RecID");
        // Erasing tells whether the history mentions this song and at the same time strikes it
        // off, so a second song with the same number gets no second history row.
        if (history_songs.erase(rec_id) > 0) {
          try {
            history_db->ExecSQL(FormatSQL(
                u"INSERT INTO song (song_uid, title, author, copyright, administrator, reference_number) "
                u"VALUES(%s, %s, %s, %s, %s, %s)",
                SingleQuoted(song.GlobalUID), SingleQuoted(song.Title), SingleQuoted(song.Author),
                SingleQuoted(song.Copyright), SingleQuoted(song.Administrator), SingleQuoted(song.ReferenceNumber)));
            // Noted only after the insert succeeded. A song missing from this map has its entries
            // skipped in the last pass.
            history_rows[rec_id] = history_db->GetLastInsertRowID();
          } catch (const std::exception&) {
            // Its history stays out with it.
          }
        }
        SetProgress(Progress() + 1);
      }
      song_db->Commit();
    } catch (...) {
      song_db->Rollback();
      throw;
    }

    std::unique_ptr<ThxDataSet> action = history_db->ExecSQLResultTable(u"SELECT * FROM action LIMIT 0");
    for (History.First(); !History.Eof(); History.Next()) {
      const auto song_row = history_rows.find(OldInt(History, u"SongID"));
      // Entries whose song is not in the old song table, or could not be written, are dropped, but
      // they still count as progress.
      if (song_row != history_rows.end()) {
        action->AddRecord();
        action->FieldByName(u"song_id")->SetAsInt64(song_row->second);
        action->FieldByName(u"date")->SetAsSQLTime(OldField(History, u"Date").AsSQLTime());
        action->FieldByName(u"action_type")->SetAsInt64(OldInt(History, u"Action"));
        history_db->Insert(*action, u"action", u"rowid");
      }
      SetProgress(Progress() + 1);
    }
    history_db->Commit();
  } catch (...) {
    history_db->Rollback();
    throw;
  }
}

// Carries one row's background and text settings into a master slide. The row comes from the old
// backgrounds or from the old songs. A theme is changed itself, a song through its own copy of the
// default theme, so the shared default stays as it was.
void TzvConvertMain::ConvertBackground(ThxPresentation* Presentation, ThxBaseDataSet& Table, ThxPresentationType Kind) {
  if (!Presentation || (Kind != ptSong && Kind != ptSongTheme && Kind != ptScriptureTheme)) return;
  const bool is_theme = Kind != ptSong;
  const bool scripture = Kind == ptScriptureTheme;
  ThxScopedUpdate update(Presentation);
  ThxPresentation* theme = Presentation;
  if (!is_theme) {
    ThxPresentation* song_theme = DefaultSongTheme();
    // Looked up by id and revision of the instance the song was built with. If the copy is not
    // found, the song is left unchanged by the return below.
    theme = Presentation->Themes().FindPresentationByUID(song_theme->UID(), song_theme->RevUID());
  }
  ThxSlide* master = theme ? theme->SlideList().FindSlideByUID(u"MASTER") : nullptr;
  if (!master) return;
  ThxSlideElement* background = master->FindElementByUID(u"BACKGROUND");
  ThxSlideElement* content = master->FindElementByUID(scripture ? u"CONTENT_SCRIPTURE" : u"CONTENT_SONG");
  ThxScopedUpdate content_update(content);

  // Looked up directly because OldField throws for a missing column. A table without this column
  // is taken to describe a background of its own.
  const ThxField* default_background = Table.FieldByName(u"Default Background");
  if ((!default_background || !default_background->AsBoolean()) && background) {
    const auto title = [&](const char16_t* Text) {
      // Only a theme is named after its kind of background; a song keeps its own title.
      if (is_theme) Presentation->SetTitle(Text);
    };
    switch (OldInt(Table, u"BK Type")) {
      case obkColor:
        title(u"Color");
        ThxPresentationsLoader::SetElementColor(background, OldColor(Table, u"BK Color"), false, true);
        break;
      case obkGradient:
        title(u"Gradient");
        SetLegacyGradient(background, static_cast<int>(OldInt(Table, u"BK Gradient Variant")),
                          static_cast<int>(OldInt(Table, u"BK Gradient Shading")),
                          OldColor(Table, u"BK Gradient Color1"), OldColor(Table, u"BK Gradient Color2"));
        break;
      case obkImage:
        title(u"Image");
        SetPictureBackground(background, Table);
        break;
      case obkVideo:
        title(u"Video");
        SetVideoBackground(background, Table);
        break;
      // A kind not listed leaves the background that came with the template.
      default:
        break;
    }
  }

  // Independent of the background above: a song that keeps the default background but has
  // overrides enabled still gets its text settings.
  if (!content || !OldBool(Table, u"Override Enabled")) return;
  if (!OldBool(Table, u"Text Percent Rect Default")) {
    const double left = OldPercent(Table, u"Text Percentage Left"), top = OldPercent(Table, u"Text Percentage Top");
    // The old table stores the edges, the element takes position and size. Edges of 10 and 90
    // percent give a left of 0.1 and a width of 0.8.
    content->SetPosition(float(left), float(top), float(OldPercent(Table, u"Text Percentage Right") - left),
                         float(OldPercent(Table, u"Text Percentage Bottom") - top));
    content->AddMasterOverride(mofDims);
  }
  ApplyLegacyTextSettings(*content, OldTextSettings(Table), scripture);
}

namespace {

// A picture or video resource with a new id for File, titled with its base
// name. A file with a digest is moved into the media store when the
// resource is saved; any other keeps its place, remembered in token form.
std::unique_ptr<ThxShowResource> NewFileResource(ThxShowResourceType Type, const std::string& File,
                                                 const std::u16string& Digest, const TzvProfile* Profile) {
  std::unique_ptr<ThxShowResource> resource = ThxPresentationsLoader::CreateResource(Type, CreateUID());
  // The file members used below belong to this class, and a video resource has to pass the cast
  // too. A null here means that no suitable class was created for the type.
  auto* file = dynamic_cast<ThxImageResource*>(resource.get());
  if (!file) throw Exception("No media resource class is registered (RegisterMediaResourceKinds)");
  ThxScopedModelLock<ThxShowResource> lock(resource.get());
  resource->SetTitle(FileTitle(File));
  file->SetFileName(Utf8ToUtf16(File));
  // Only a picture written out of the old table arrives with a digest. A file that was found in
  // its place comes without one and is referred to, not moved.
  if (!Digest.empty()) {
    file->SetFileHash(Digest);
    file->MoveFile = true;
    file->UpdatePath = true;
  } else {
    file->SetOrgFileName(Utf8ToUtf16(Profile ? Profile->AbsolutePathToRelativePath(File) : File));
  }
  if (auto* video = dynamic_cast<ThxVideoResource*>(file)) {
    video->SetStartPos(-1);
    video->SetEndPos(-1);
    video->SetPosterFramePos(-1);
  }
  return resource;
}

}  // namespace

// Takes the picture file if it still exists, else the copy stored in the table, which is written
// to the work folder as a JPG. If neither gives a file it throws, and the import then drops that
// theme or leaves the song without the background.
void TzvConvertMain::SetPictureBackground(ThxSlideElement* Background, ThxBaseDataSet& Table) {
  const std::u16string old_name = OldText(Table, u"BK Bitmap Name");
  std::string file = ExpandOldPath(old_name);
  std::u16string digest;
  if (!FileExists(file)) {
    file.clear();
    ThxMemoryStream* stored = nullptr;
    ThxBitmap picture;
    if (OldField(Table, u"BK Bitmap").GetData(&stored) && stored && stored->Size() > 0) {
      // Decoding starts at the stream's current position, so it is rewound first.
      stored->SetPosition(0);
      if (picture.LoadFromStream(*stored)) {
        const std::string base = FileNameNoExt(Utf16ToUtf8(LegacyPathFileName(old_name)));
        file = NumberedFileName(MediaWorkFolder(), base, ".JPG", "(%d)", true);
        picture.SaveToFile(file);
        // Without a digest the picture is treated like any other file and referred to where it was
        // written.
        if (!HashFile(hkSHA256, Utf8ToUtf16(file), digest)) digest.clear();
      }
    }
  }
  // Tests the disk again, which also catches a picture that could not be decoded or saved.
  if (file.empty() || !FileExists(file)) throw EAbort("The background picture cannot be found.");
  // The resource is handed over with release(), so this method must not use or free it afterwards.
  ThxPresentationsLoader::SetElementImageResource(Background, NewFileResource(rtImage, file, digest, FProfile).release(),
                                                  OldAspectRatio(Table), false, true);
}

// Unlike a picture, a video has no copy in the table to fall back on, so a missing file is an
// error at once.
void TzvConvertMain::SetVideoBackground(ThxSlideElement* Background, ThxBaseDataSet& Table) {
  const std::string file = ExpandOldPath(OldText(Table, u"BK Bitmap Name"));
  if (!FileExists(file)) throw EAbort("The background video cannot be found.");
  ThxPresentationsLoader::SetElementVideoResource(Background, NewFileResource(rtVideo, file, u"", FProfile).release(),
                                                  100, false, OldAspectRatio(Table), false, false, true);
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
  // An empty folder without a version file is a first start. Files under the old names take
  // precedence over importing older options, and CreateNewDB copies them.
  if (FMissingVerFile && DataFolderDatabases().empty()) {
    bool old_named = false;
    for (int index = 0; index < 4; ++index) old_named = old_named || FileExists(OptionsPath() + OldProfileDBFileName(index));
    kind = old_named ? ctNoDB : HasOldData() ? ctConvertOldData : ctNoDB;
  } else {
    kind = TzvConvertBase::DetermineConvertType();
    if (kind == ctConvertLocale) kind = ctNone;
  }
  // Kept before the correction below, because ConvertDatabases needs to know whether the work
  // itself is a repair or an upgrade.
  FPureConvertType = kind;
  // With older options at hand and fewer than the first four databases present, the kind reported
  // is an import. With three of four there, for example, an upgrade is reported as
  // ctConvertOldData but still carried out as an upgrade.
  if ((kind == ctConvertUP || kind == ctConvertFIX) && HasOldData()) {
    int present = 0;
    for (int index = 0; index < 4; ++index) present += FileExists(DataPath() + ProfileDBFileName(index)) ? 1 : 0;
    if (present < 4) kind = ctConvertOldData;
  }
  return kind;
}

// Goes by the kind that DetermineConvertType stored, not by its argument, so that method has to
// run first. The base methods are given ctConvertOldData, the type under which CreateNewDB imports
// older options.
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

// Tries the sources in order: a file under its old name, an import of the older options, a new
// database. The first that applies decides, and its result is returned without trying the next.
bool TzvConvertProfile::CreateNewDB(int Index, const std::string& FileName, TzvDatabaseConvertType ConvertType) {
  if (Index < 4 && ConvertType == ctNoDB) {
    const std::string old_file = OptionsPath() + OldProfileDBFileName(Index);
    if (FileExists(old_file)) return CopyFileProgress(old_file, FileName);
  }
  // Only settings files that the data folder lacks are imported, so existing settings are not
  // replaced by older ones.
  if (Index < kSettingsDBCount && ConvertType == ctConvertOldData && FProfile &&
      !FileExists(DataPath() + ProfileDBFileName(Index)))
    return OldOptionsImport()(FzvFileMgr, *FProfile, Index, FileName);
  // Tested ahead of the general cases, so these two get their own schema whatever the conversion
  // type is.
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
    // A settings file that was not created is passed over, and the method still reports success.
    if (FileExists(file)) ThxPresentationFile::UpdateVersionInfo(file);
  }
  return true;
}

}  // namespace zv
