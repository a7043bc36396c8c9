// The work of the library folder scanner: the folder pass (the folder's
// lock file, the listing, the rows brought in step with the files, markers,
// clean-ups and thumbnails), the add and the delete, with the row fields,
// connection updates and notices they share.
#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <exception>
#include <fstream>
#include <map>
#include <set>

#include "HX.DataSet.h"
#include "HX.DateTime.h"
#include "HX.Field.h"
#include "HX.Files.h"
#include "HX.GUID.h"
#include "HX.HelperConnection.h"
#include "HX.LockFile.h"
#include "HX.PptFileTypes.h"
#include "HX.SQLiteDB.h"
#include "HX.ShellLink.h"
#include "HX.Strings.h"
#include "ZV.FileBuilder6.h"
#include "ZV.FileMgr.h"
#include "ZV.PresentationsFile.h"
#include "ZV.PresentationsShared.h"
#include "ZV.ProfileDB.h"
#include "ZV.SlideThumbnailBuilder.h"

namespace zv {

// ---- Services of higher layers ---------------------------------------------------

namespace {

std::mutex GServicesLock;
std::shared_ptr<IhxPosterFrameCache> GPosterFrames;
std::shared_ptr<IhxPowerPointInfoReader> GPowerPointInfo;

// Hands out a shared copy, so the cache outlives the call even when another one is registered
// meanwhile. With nothing registered it throws, where RegisteredPosterFrameCache answers null.
std::shared_ptr<IhxPosterFrameCache> PosterFrames() {
  std::lock_guard guard(GServicesLock);
  if (!GPosterFrames)
    throw EzvServiceMissing("No poster-frame cache is registered: the media layer registers it with RegisterPosterFrameCache");
  return GPosterFrames;
}

std::shared_ptr<IhxPowerPointInfoReader> PowerPointInfo() {
  std::lock_guard guard(GServicesLock);
  if (!GPowerPointInfo)
    throw EzvServiceMissing(
        "No PowerPoint information reader is registered: the PowerPoint layer registers it with "
        "RegisterPowerPointInfoReader");
  return GPowerPointInfo;
}

}  // namespace

void RegisterPosterFrameCache(std::shared_ptr<IhxPosterFrameCache> Cache) {
  std::lock_guard guard(GServicesLock);
  GPosterFrames = std::move(Cache);
}

void RegisterPowerPointInfoReader(std::shared_ptr<IhxPowerPointInfoReader> Reader) {
  std::lock_guard guard(GServicesLock);
  GPowerPointInfo = std::move(Reader);
}

std::shared_ptr<IhxPosterFrameCache> RegisteredPosterFrameCache() {
  std::lock_guard guard(GServicesLock);
  return GPosterFrames;
}

std::shared_ptr<IhxPowerPointInfoReader> RegisteredPowerPointInfoReader() {
  std::lock_guard guard(GServicesLock);
  return GPowerPointInfo;
}

// ---- Keys, rows and small helpers ----------------------------------------------------

namespace {

// Builds the form of a key used for look-ups: the leading "<...>" token is folded, the rest keeps
// its case. "<Data>/A.mp4" and "<DATA>/A.mp4" therefore meet, while "<Data>/a.mp4" stays a
// different file. A key without a closed token comes back unchanged.
std::string KeyIndex(const std::string& Key) {
  if (Key.empty() || Key[0] != '<') return Key;
  const size_t close = Key.find('>');
  if (close == std::string::npos) return Key;
  return Utf16ToUtf8(FoldCase(Utf8ToUtf16(Key.substr(0, close + 1)))) + Key.substr(close + 1);
}

bool EndsWithFolded(const std::string& Text, const std::string& Suffix) {
  if (Text.size() < Suffix.size()) return false;
  return FoldCase(Utf8ToUtf16(Text.substr(Text.size() - Suffix.size()))) == FoldCase(Utf8ToUtf16(Suffix));
}

bool IsShortcutKey(const std::string& Key) { return EndsWithFolded(Key, ".lnk"); }
bool IsAliasKey(const std::string& Key) { return EndsWithFolded(Key, " alias"); }
bool IsMarkerName(const std::string& Name) { return EndsWithFolded(Name, ThxFileBuilderWork::kMarkerSuffix); }

// For columns the table must have: a missing one throws. Text and Int answer empty or 0 for a
// missing or null column instead, which lets one piece of code read the differing column sets of
// the media, presentation and theme queries.
ThxField& Field(ThxDataSet& Row, const char16_t* Name) {
  ThxField* field = Row.FindField(Name);
  if (!field) throw Exception("The library table has no column " + Utf16ToUtf8(Name));
  return *field;
}

std::u16string Text(ThxDataSet& Row, const char16_t* Name) {
  ThxField* field = Row.FindField(Name);
  return field && !field->IsNull() ? field->AsString() : std::u16string();
}

std::string Text8(ThxDataSet& Row, const char16_t* Name) { return Utf16ToUtf8(Text(Row, Name)); }

int64_t Int(ThxDataSet& Row, const char16_t* Name) {
  ThxField* field = Row.FindField(Name);
  return field && !field->IsNull() ? field->AsInt64() : 0;
}

void SetIfPresent(ThxDataSet& Row, const char16_t* Name, const std::u16string& Value) {
  if (ThxField* field = Row.FindField(Name)) field->SetAsString(Value);
}

int64_t NextSeq() { return static_cast<int64_t>(GetGlobalGUID().GetSeq64Int()); }

// The key under which a row is looked up in the listing. A shortcut row must answer its alias,
// because its path and filename name the target, which need not lie in the listed folder.
std::string RowKey(ThxDataSet& Row) {
  const std::string alias = Text8(Row, u"alias_filename");
  if (!alias.empty()) return alias;
  return AddPathDelimiter(Text8(Row, u"path")) + Text8(Row, u"filename");
}

void WriteEmptyFile(const std::string& File) { std::ofstream(File, std::ios::binary | std::ios::trunc); }

int64_t FileSizeOf(const std::string& File) {
  struct stat st {};
  return ::stat(File.c_str(), &st) == 0 ? static_cast<int64_t>(st.st_size) : 0;
}

}  // namespace

// ---- The work object -------------------------------------------------------------------

ThxFileBuilderWork::ThxFileBuilderWork(const ThxFileBuilderSetup& Setup, ThxFileBuilderEvents Events,
                                       std::function<bool()> Aborted)
    : FSetup(Setup), FEvents(std::move(Events)), FAborted(std::move(Aborted)) {}

// Without a callback the path passes unchanged, so keys are then absolute paths; ToAbsolute
// mirrors this, and the two have to be set as a pair for keys to survive the round trip.
std::string ThxFileBuilderWork::ToRelative(const std::string& Path) const {
  return FEvents.FOnAbsolutePathToRelativePath ? FEvents.FOnAbsolutePathToRelativePath(Path) : Path;
}

std::string ThxFileBuilderWork::ToAbsolute(const std::string& Path) const {
  return FEvents.FOnRelativePathToAbsolutePath ? FEvents.FOnRelativePathToAbsolutePath(Path) : Path;
}

std::string ThxFileBuilderWork::FolderOf(const std::string& Key) const {
  return FSetup.FileMgr->ExtractPathExcludingRelative(ToAbsolute(Key));
}

// The folder name is folded, so "Videos" and "VIDEOS" lead to the same lock file and shut each
// other out.
std::string ThxFileBuilderWork::LockFileName(const std::string& FolderName) const {
  return FSetup.FileMgr->SharedDataLocksPath() + "fb." + Utf16ToUtf8(FoldCase(Utf8ToUtf16(FolderName))) + ".lck";
}

std::u16string ThxFileBuilderWork::ProfileName() const {
  return Utf8ToUtf16(FSetup.FileMgr->ActiveProfileName());
}

void ThxFileBuilderWork::NotifyDataChanged(ThxPresentationType RecType) {
  if (FEvents.FOnDataChanged)
    FEvents.FOnDataChanged(ProfileName(), RecType, 0);
  else
    GetHelperConnection().DataChanged(ProfileName(), RecType, 0);
}

// Opens the database and loads the table's full column layout with a query that returns no rows.
// Later reads select fewer columns, yet WriteRow and SetFileFields set ones such as title and
// layout_revision through Field, which throws for an absent column, so they depend on this layout.
std::unique_ptr<ThxFileBuilderWork::Library> ThxFileBuilderWork::OpenLibrary(ThxPresentationType FileType) {
  auto lib = std::make_unique<Library>();
  lib->FileType = FileType;
  lib->DB = TzvDatabase::OpenFileTypeDB(FSetup.FileMgr->DataPath(), FileType, true, lib->Table, lib->UIDField);
  if (!lib->DB) throw Exception("The library database of " + FSetup.FileMgr->DataPath() + " does not exist");
  lib->DB->ExecSQLWithTable(FormatSQL(u"SELECT * FROM %s LIMIT 0", lib->Table), lib->Row, false);
  lib->Row.LockFieldNames();
  return lib;
}

// ---- Connection updates ----------------------------------------------------------------

bool ThxFileBuilderWork::ResourceConnectionUpdate(ThxSQLDB& DB, const std::u16string& MediaUID,
                                                  const std::u16string& FileName, ThxUpdateAction Action) {
  bool result =
      ThxPresentationsLoader::UpdateResourceConnections(FSetup.FileMgr, DB, MediaUID, FileName, Action, false);
  // A use found in the database settles a check; the callback is asked when the database reports
  // none.
  if (Action == utaCheck && result) return true;
  if (FEvents.FOnUpdateResourceConnections) result = FEvents.FOnUpdateResourceConnections(MediaUID, FileName, Action);
  if (Action != utaCheck && result) NotifyDataChanged(ptVideo);
  return result;
}

bool ThxFileBuilderWork::PowerPointConnectionUpdate(const std::u16string& FileName, ThxUpdateAction Action) {
  // With no callback a check answers "not in use" and a change answers "nobody told", upon which
  // NotifyChange sends the plain notice itself.
  if (!FEvents.FOnUpdatePowerPointConnections) return false;
  const bool result = FEvents.FOnUpdatePowerPointConnections(FileName, Action);
  if (Action != utaCheck && result) NotifyDataChanged(ptPresentation);
  return result;
}

// ---- Listing -------------------------------------------------------------------------------

const ThxFileBuilderWork::ListedFile* ThxFileBuilderWork::Listing::Find(const std::string& Key) const {
  const auto it = Files.find(KeyIndex(Key));
  return it == Files.end() ? nullptr : &it->second;
}

// Lists Folder (ending with "/") and its sub-folders into Files; false, and
// the listing marked incomplete, when any folder could not be read whole or
// the walk was aborted.
bool ThxFileBuilderWork::ListFolder(const std::string& Folder, Listing& Files) {
  DIR* dir = ::opendir(Folder.c_str());
  if (!dir) return Files.Complete = false;
  std::vector<std::string> names;
  for (;;) {
    // readdir answers null both at the end and on failure, and errno alone tells them apart. It is
    // reset for each entry because storing the name may change it.
    errno = 0;
    dirent* entry = ::readdir(dir);
    if (!entry) break;
    names.emplace_back(entry->d_name);
  }
  if (errno != 0) Files.Complete = false;
  ::closedir(dir);
  // The names are gathered and the directory closed before any sub-folder is entered, so deep
  // trees do not pile up open handles. Sorting makes the order independent of the file system.
  std::sort(names.begin(), names.end());
  for (const std::string& name : names) {
    if (FAborted()) return Files.Complete = false;
    if (name == "." || name == "..") continue;
    const std::string full = Folder + name;
    struct stat st {};
    // An entry that cannot be examined may be a file some row stands for. Marking the listing
    // incomplete keeps the pass from taking that file as vanished.
    if (::lstat(full.c_str(), &st) != 0) {
      Files.Complete = false;
      continue;
    }
    if (S_ISLNK(st.st_mode)) {
      struct stat target {};
      // A link to a folder is never entered (a link to a parent would recurse);
      // a link to a file is a shortcut, listed with its target's size and time.
      if (::stat(full.c_str(), &target) == 0) {
        if (S_ISDIR(target.st_mode)) continue;
        st = target;
      }
    }
    const bool hidden = name[0] == '.';
    if (S_ISDIR(st.st_mode)) {
      // The result can be ignored: a sub-folder that fails clears Complete in the shared listing,
      // and its siblings are still listed.
      if (!hidden) ListFolder(full + "/", Files);
      continue;
    }
    const bool marker = IsMarkerName(name);
    // Markers are kept even under a dot name, since HandleMarker and the insert step of FolderPass
    // look for them in the listing.
    if (hidden && !marker) continue;
    ListedFile file;
    file.Key = ToRelative(full);
    // Still a link here means that its target could not be reached; such an entry is listed with
    // size 0 and the link's own time.
    file.Size = S_ISLNK(st.st_mode) ? 0 : static_cast<int64_t>(st.st_size);
    // Turns the Unix time into 100 ns ticks: 2 s and 350 ns after the Unix epoch add 20,000,000
    // and 3 ticks to the epoch's own value, the last 50 ns being dropped.
    const int64_t ticks =
        kUnixEpochFileTime + int64_t(st.st_mtim.tv_sec) * kFileTimeTicksPerSecond + st.st_mtim.tv_nsec / 100;
    file.TimeUTC = FileTimeToDateTimeSafe(Int64ToFileTime(ticks));
    file.Marker = marker;
    Files.Files.emplace(KeyIndex(file.Key), std::move(file));
  }
  return Files.Complete;
}

// ---- Rows ------------------------------------------------------------------------------------

void ThxFileBuilderWork::ReadRows(Library& Lib) {
  // All media types share one table and are told apart by media_type; the other libraries have a
  // table of their own and are read whole. The query goes by type and not by folder, so a row's
  // folder plays no part in which rows come back.
  const std::u16string sql =
      Lib.Media()
          ? FormatSQL(u"SELECT rowid, path, filename, alias_filename, media_uid, filesize, folder, modified_date, "
                      u"source_filename, error_no, error_msg, ready FROM %s WHERE media_type=%d",
                      Lib.Table, static_cast<int>(Lib.FileType))
          : FormatSQL(u"SELECT rowid, presentation_id, path, filename, alias_filename, %s, filesize, folder, "
                      u"modified_date, source_filename, file_based, error_no, error_msg, ready %s FROM %s",
                      Lib.UIDField, Lib.Themes() ? u", presentation_type" : u"", Lib.Table);
  Lib.DB->ExecSQLWithTable(sql, Lib.Row, false);
  Lib.Row.LoadingData = false;
}

// A read-only preview of FolderPass that stops at the first thing to do. Its tests must stay at
// least as wide as those of the pass, since a change it overlooks is not handled at all. Saying
// true too often costs no more than a transaction that writes nothing.
bool ThxFileBuilderWork::PassHasWork(Library& Lib, const Listing& Files) {
  ThxDataSet& row = Lib.Row;
  std::set<std::string> row_keys;
  for (bool more = row.First(); more && !row.Eof(); more = row.Next()) {
    const std::string key = RowKey(row);
    row_keys.insert(KeyIndex(key));
    const ListedFile* file = Files.Find(key);
    if (!file) {
      // A missing file is work under the conditions by which FolderPass deletes the row. A row
      // with a source_filename is left alone, because AddFiles writes such rows before the
      // destination file need exist.
      if (Files.Complete && (Lib.Media() || Int(row, u"file_based") != 0) && Text(row, u"source_filename").empty())
        return true;
      continue;
    }
    // The listing describes the link or alias, while the row holds size and time of the file
    // behind it. Comparing the two would mean nothing here, so the decision is left to UpdateRow.
    if (IsShortcutKey(file->Key) || IsAliasKey(file->Key)) return true;
    if (Int(row, u"filesize") != file->Size ||
        CompareFileDates(file->TimeUTC, Field(row, u"modified_date").AsDateTimeUTC()) != 0 ||
        Utf8ToUtf16(FolderOf(file->Key)) != Text(row, u"folder"))
      return true;
  }
  // Looks for files without a row. Markers have none, so a marker by itself is enough to start a
  // pass.
  for (const auto& [index, file] : Files.Files)
    if (!IsAliasKey(file.Key) && row_keys.count(index) == 0) return true;
  return false;
}

// Fills the descriptive fields of the current record, first by the presentation reader and, when
// that declines, by the PowerPoint reader. False means that a new file does not belong in the
// theme library; with NewRow unset the answer is true, so existing rows are not turned away.
bool ThxFileBuilderWork::ReadFileInfo(Library& Lib, const std::string& File, bool NewRow, bool& IsPowerPoint,
                                      std::u16string& Words) {
  ThxDataSet& row = Lib.Row;
  ThxPresentationType type = ptNone;
  std::u16string uid, rev_uid, title, author, aspect;
  bool have_info = false;
  if (ThxPresentationFile::GetPresentationInfo(FSetup.FileMgr, File, type, uid, rev_uid, title, author, Words,
                                               aspect)) {
    if (Lib.Themes()) {
      if (NewRow && !IsThemePresentationType(type)) return false;
      if (ThxField* field = row.FindField(u"presentation_type")) field->SetAsInteger(static_cast<int32_t>(type));
    }
    // The file's own UID is adopted when no row has it yet. When the same presentation is added a
    // second time under another name, the count is 1 and the second row keeps the UID made by
    // WriteRow, so the two stay distinct.
    if (NewRow && !uid.empty() &&
        Lib.DB->ExecSQLResultInt(FormatSQL(u"SELECT count(rowid) FROM %s WHERE %s=%s LIMIT 1", Lib.Table,
                                           Lib.UIDField, SingleQuoted(uid))) == 0)
      Field(row, Lib.UIDField.c_str()).SetAsString(uid);
    have_info = true;
  } else {
    if (NewRow && Lib.Themes()) return false;
    IsPowerPoint = true;
    // Throws when no PowerPoint reader is registered, which ends the running add or pass with that
    // error.
    have_info = PowerPointInfo()->GetPowerPointInfo(Utf8ToUtf16(File), title, aspect, Words, author);
  }
  // Without information the title stays as it was: the file name set by WriteRow, or the title an
  // existing row already had.
  if (have_info) {
    Field(row, u"title").SetAsString(title);
    SetIfPresent(row, u"author", author);
    if (!Lib.Media()) SetIfPresent(row, u"aspect_ratio", aspect);
  }
  return true;
}

// Key is the library entry, not the file behind it: a shortcut's folder is the one that holds the
// link, while Size and TimeUTC are passed in by the caller. Both revision columns get a value of
// their own from NextSeq.
void ThxFileBuilderWork::SetFileFields(Library& Lib, const std::string& Key, int64_t Size, TDateTime TimeUTC) {
  ThxDataSet& row = Lib.Row;
  Field(row, u"folder").SetAsString(Utf8ToUtf16(FolderOf(Key)));
  Field(row, u"filesize").SetAsInt64(Size);
  Field(row, u"modified_date").SetAsDateTimeUTC(TimeUTC);
  Field(row, u"layout_revision").SetAsInt64(NextSeq());
  Field(row, u"revision").SetAsInt64(NextSeq());
  if (ThxField* field = row.FindField(u"want_mediainfo")) field->SetAsBoolean(true);
}

// Sends one notice per change. The connection updates already send theirs when they report true,
// so the notice for the library's own type goes out just when they did not.
void ThxFileBuilderWork::NotifyChange(Library& Lib, const std::u16string& FileName, bool IsPowerPoint,
                                      ThxUpdateAction Action) {
  bool told = false;
  if (Lib.Media())
    told = ResourceConnectionUpdate(*Lib.DB, Text(Lib.Row, Lib.UIDField.c_str()), FileName, Action);
  else if (IsPowerPoint)
    told = PowerPointConnectionUpdate(FileName, Action);
  if (!told) NotifyDataChanged(Lib.FileType);
}

// Brings the current record in step with its listed file and writes it. False means that nothing
// was written, so the caller keeps the row's thumbnails.
bool ThxFileBuilderWork::UpdateRow(Library& Lib, const ListedFile& File) {
  ThxDataSet& row = Lib.Row;
  // The comparison further down asks whether path was modified, so marks left from earlier work on
  // the record must go first.
  row.ClearModified();
  int64_t size = File.Size;
  TDateTime time = File.TimeUTC;
  int64_t row_size = Int(row, u"filesize");
  if (IsShortcutKey(File.Key)) {
    const std::string target = Utf16ToUtf8(ResolveLinkFile(Utf8ToUtf16(ToAbsolute(File.Key)), false));
    // A shortcut whose target is gone keeps its row unchanged; the link itself is still listed, so
    // the row does not count as vanished.
    if (!FileExists(target)) return false;
    const std::string token = ToRelative(target);
    const std::u16string path = Utf8ToUtf16(TzvFileMgr::ExtractRelativePath(token));
    const std::u16string name = Utf8ToUtf16(TzvFileMgr::ExtractRelativeFileName(token));
    // A shortcut may have been pointed at another file with the same size and time. Setting the
    // path marks it as modified, and the zeroed size makes a target of, say, 5000 bytes differ, so
    // the row is written even when only the name changed.
    if (path != Text(row, u"path") || name != Text(row, u"filename")) {
      Field(row, u"path").SetAsString(path);
      Field(row, u"filename").SetAsString(name);
      row_size = 0;
    }
    size = FileSizeOf(target);
    time = GetFileDateUTC(target);
  } else if (IsAliasKey(File.Key)) {
    // An alias is measured by the file its row names, not by the size and time of the alias entry.
    const std::string file = ToAbsolute(AddPathDelimiter(Text8(row, u"path")) + Text8(row, u"filename"));
    if (!FileExists(file)) return false;
    size = FileSizeOf(file);
    time = GetFileDateUTC(file);
  }
  const std::u16string folder = Utf8ToUtf16(FolderOf(File.Key));
  // Size, time, folder and path must all agree for the row to be left alone. A file of 1000 bytes
  // rewritten with 1000 other bytes is caught by its time, one moved to another sub-folder by its
  // folder.
  if (row_size == size && CompareFileDates(time, Field(row, u"modified_date").AsDateTimeUTC()) == 0 &&
      folder == Text(row, u"folder") && !row.FindField(u"path")->Modified())
    return false;

  const std::string source = Text8(row, u"source_filename");
  const std::string file = ToAbsolute(AddPathDelimiter(Text8(row, u"path")) + Text8(row, u"filename"));
  bool is_powerpoint = false;
  std::u16string words;
  // Presentations, themes and media with a source_filename go back to not ready with their old
  // error cleared. Media without a source needs no further reading and is ready as soon as no one
  // has the file open.
  if (!Lib.Media() || !source.empty()) {
    Field(row, u"error_no").SetAsInteger(0);
    Field(row, u"error_msg").SetAsString(u"");
    Field(row, u"ready").SetAsBoolean(false);
    // While a source is named, the information is read from there, as the destination may not hold
    // the content yet.
    ReadFileInfo(Lib, source.empty() ? file : ToAbsolute(source), false, is_powerpoint, words);
  } else {
    Field(row, u"ready").SetAsBoolean(!IsFileInUse(file));
  }
  SetFileFields(Lib, File.Key, size, time);
  // The stored hash belongs to the former content and must not outlive it.
  if (ThxField* hash = row.FindField(u"file_hash")) hash->SetAsString(u"");
  Lib.DB->Update(row, Lib.Table, u"rowid");
  const int64_t row_id = Int(row, u"rowid");
  ThxPresentationsLoader::AddFileWords(*Lib.DB, row, row_id, words);
  ++FCounts.Updated;
  NotifyChange(Lib, Utf8ToUtf16(AddPathDelimiter(Text8(row, u"path")) + Text8(row, u"filename")), is_powerpoint,
               utaUpdate);
  return true;
}

void ThxFileBuilderWork::InsertRow(Library& Lib, const ListedFile& File) {
  std::string file = ToAbsolute(File.Key);
  // The row describes the target, while File.Key, passed on beside it, keeps the shortcut as the
  // entry's identity.
  if (IsShortcutKey(File.Key)) file = Utf16ToUtf8(ResolveLinkFile(Utf8ToUtf16(file), false));
  ThxDataSet& row = Lib.Row;
  row.AddRecord();
  row.ClearModified();
  bool is_powerpoint = false;
  if (!WriteRow(Lib, file, File.Key, File.Size, File.TimeUTC, true, std::string(), is_powerpoint)) {
    // WriteRow refused the file before storing it, so the record exists in memory alone and is
    // taken out again.
    row.DelRecord();
    return;
  }
  NotifyChange(Lib, Utf8ToUtf16(AddPathDelimiter(Text8(row, u"path")) + Text8(row, u"filename")), is_powerpoint,
               utaAdd);
}

// Fills and stores the current record from three places: File gives title, path and filename, Key
// gives the folder and the alias, and Source, when set, is where the content is read. For
// "Intro.mp4.lnk" pointing to "Intro.mp4" in another folder, path and filename name the video and
// alias_filename the link. False means nothing was stored, which happens when ReadFileInfo turns a
// new file away.
bool ThxFileBuilderWork::WriteRow(Library& Lib, const std::string& File, const std::string& Key, int64_t Size,
                                  TDateTime TimeUTC, bool NewRow, const std::string& Source, bool& IsPowerPoint) {
  ThxDataSet& row = Lib.Row;
  // A fresh UID goes in before ReadFileInfo runs, which may replace it with the file's own.
  if (NewRow) Field(row, Lib.UIDField.c_str()).SetAsString(CreateUID());
  Field(row, u"title").SetAsString(Utf8ToUtf16(FileNameNoExt(File)));
  const std::string token = ToRelative(File);
  Field(row, u"path").SetAsString(Utf8ToUtf16(TzvFileMgr::ExtractRelativePath(token)));
  Field(row, u"filename").SetAsString(Utf8ToUtf16(TzvFileMgr::ExtractRelativeFileName(token)));
  SetFileFields(Lib, Key, Size, TimeUTC);
  Field(row, u"alias_filename").SetAsString(IsShortcutKey(Key) ? Utf8ToUtf16(Key) : u"");
  if (Lib.Media()) Field(row, u"media_type").SetAsInteger(static_cast<int32_t>(Lib.FileType));
  Field(row, u"error_no").SetAsInteger(0);
  Field(row, u"error_msg").SetAsString(u"");
  std::u16string words;
  if (!Lib.Media() || !Source.empty()) {
    Field(row, u"ready").SetAsBoolean(false);
    if (!ReadFileInfo(Lib, Source.empty() ? File : Source, NewRow, IsPowerPoint, words)) return false;
  } else if (IsFileInUse(File)) {
    Field(row, u"ready").SetAsBoolean(false);
    // A file still being written gets size 0 in its row. Once the listing shows, for example, 5000
    // bytes, the sizes differ, so a later pass updates the row and tests again whether the file is
    // free.
    Field(row, u"filesize").SetAsInt64(0);
  } else {
    Field(row, u"ready").SetAsBoolean(true);
  }
  if (NewRow) {
    // The row must be stored before its words: AddFileWords links them by rowid, which a new
    // record has only after the insert.
    Lib.DB->Insert(row, Lib.Table, u"rowid");
    ++FCounts.Inserted;
  } else {
    Lib.DB->Update(row, Lib.Table, u"rowid");
    ++FCounts.Updated;
  }
  ThxPresentationsLoader::AddFileWords(*Lib.DB, row, Int(row, u"rowid"), words);
  return true;
}

// ---- Thumbnails --------------------------------------------------------------------------------

void ThxFileBuilderWork::CollectThumbnails(Library& Lib, Thumbnails& Thumbs) {
  // Must run while the row's slides are still in the database, since their ids are read from the
  // slide table. The poster frame goes at once; the thumbnail ids are merely gathered, for
  // DeleteThumbnails to use after the transaction.
  ThxDataSet& row = Lib.Row;
  PosterFrames()->DeletePosterFrame(Text(row, Lib.UIDField.c_str()));
  if (Lib.Media()) {
    Thumbs.Items.Add(static_cast<uint64_t>(Int(row, u"rowid")));
    return;
  }
  const int64_t presentation_id = Int(row, u"presentation_id");
  // Presentation thumbnails are keyed by presentation_id and not by the rowid of the library row,
  // as media thumbnails are.
  Thumbs.Items.Add(static_cast<uint64_t>(presentation_id));
  Lib.DB->ExecSQLWithIntArray(FormatSQL(u"SELECT rowid FROM slide WHERE presentation_id=%d", presentation_id),
                              Thumbs.Slides, slaCopy, true);
}

void ThxFileBuilderWork::DeleteThumbnails(ThxPresentationType FileType, const Thumbnails& Thumbs) {
  // Without a thumbnail builder the gathered ids are dropped and the thumbnails stay.
  if (!FEvents.FThumbnailBuilder) return;
  const bool media = FileType == ptVideo || FileType == ptImage || FileType == ptAudio;
  if (Thumbs.Items.Count() > 0) FEvents.FThumbnailBuilder->DeleteThumbnails(media ? sttMedia : sttPresentation, Thumbs.Items);
  if (!media && Thumbs.Slides.Count() > 0) FEvents.FThumbnailBuilder->DeleteThumbnails(sttSlide, Thumbs.Slides);
}

void ThxFileBuilderWork::Cleanups(Library& Lib) {
  // Themes, resources and hashes can lose their last user only through a deleted presentation, so
  // other changes skip the search for orphans. The caller runs this inside its open transaction.
  if (!Lib.PresentationsDeleted) return;
  ThxPresentationsLoader::CleanupThemes(*Lib.DB);
  ThxPresentationsLoader::CleanupResources(*Lib.DB);
  ThxPresentationsLoader::CleanupFileHash(*Lib.DB);
}

// Runs in a transaction of its own after the caller has committed, so a failure here undoes the
// media clean-up but not the deletions before it.
void ThxFileBuilderWork::CleanupMedia(Library& Lib) {
  if (!Lib.PresentationsDeleted) return;
  Lib.DB->BeginTransactionImmediate();
  try {
    ThxPresentationsLoader::CleanupMediaFiles(FSetup.FileMgr, *Lib.DB);
    Lib.DB->Commit();
  } catch (...) {
    Lib.DB->Rollback();
    throw;
  }
}

// ---- The folder pass ---------------------------------------------------------------------------

void ThxFileBuilderWork::DeleteVanishedRow(Library& Lib, const std::string& Key, Thumbnails& Thumbs) {
  // Removes the row of a file that is no longer there, together with its words, presentation and
  // connections, inside the caller's transaction. The row is read from memory throughout, so its
  // fields stay usable after the DELETE statements.
  ThxDataSet& row = Lib.Row;
  const int64_t row_id = Int(row, u"rowid");
  Lib.DB->ExecSQL(FormatSQL(u"DELETE FROM word_key WHERE link_id=%d", row_id));
  // Comes before the presentation is deleted, as the slide ids could be gone afterwards.
  CollectThumbnails(Lib, Thumbs);
  if (!Lib.Media()) {
    const int64_t presentation_id = Int(row, u"presentation_id");
    Lib.DB->ExecSQL(FormatSQL(u"DELETE FROM presentation WHERE rowid=%d", presentation_id));
    Lib.PresentationsDeleted = true;
    if (Lib.Themes())
      ThxPresentationsLoader::UpdateThemeConnections(
          *Lib.DB, presentation_id, static_cast<ThxPresentationType>(Int(row, u"presentation_type")), utaDelete);
  }
  const std::u16string key = Utf8ToUtf16(Key);
  // Connections are told utaUpdate with the key of the lost file; DeleteFilesLow, which removes
  // items on request, sends utaDelete instead.
  if (Lib.Media())
    ResourceConnectionUpdate(*Lib.DB, Text(row, Lib.UIDField.c_str()), key, utaUpdate);
  else if (IsPptFile(key))
    PowerPointConnectionUpdate(key, utaUpdate);
  Lib.DB->ExecSQL(FormatSQL(u"DELETE FROM %s WHERE rowid=%d", Lib.Table, row_id));
  ++FCounts.Deleted;
}

// Finishes a deletion that DeleteFilesLow could not complete because the file was in use. A marker
// whose file is gone is removed; otherwise the file goes first and the marker follows only on
// success, so a file that is still busy keeps its marker for the next pass.
void ThxFileBuilderWork::HandleMarker(const Listing& Files, const ListedFile& Marker) {
  const std::string marked = Marker.Key.substr(0, Marker.Key.size() - std::string(kMarkerSuffix).size());
  if (!Files.Find(marked)) {
    DeleteFileName(ToAbsolute(Marker.Key));
  } else if (DeleteFileName(ToAbsolute(marked))) {
    DeleteFileName(ToAbsolute(Marker.Key));
  }
}

// Brings the library in step with one folder: lock, list, preview, then one transaction that
// updates or deletes known rows and afterwards handles files without a row. The order matters,
// since the first loop sets Seen and the second relies on it. An abort ends the loops early, and
// the rows done so far are still committed.
void ThxFileBuilderWork::FolderPass(const ThxFileBuilderFolder& Folder) {
  if (FAborted()) return;
  HeldLock lock;
  // When another holder keeps the lock beyond the wait, the folder is skipped and counted, and no
  // error is raised.
  if (!TakeLockFileExclusive(LockFileName(Folder.FolderName()), lock.Info, ThxFileBuilder6::kFolderLockWaitMs)) {
    ++FCounts.Skipped;
    return;
  }
  std::unique_ptr<Library> lib = OpenLibrary(Folder.FileType());
  // The listing and a first look at the rows take no write lock: the thread
  // runs at idle priority, and on a busy machine it may get no processor
  // for a minute, all the while holding every library of the connection
  // against the main window's and other programs' writes. The folder's lock
  // file keeps the helper program's adds out meanwhile; a pass that finds
  // nothing to do never begins a transaction.
  Listing files;
  ListFolder(AddPathDelimiter(FSetup.BaseFolder + Folder.FolderName()), files);
  // Clearing Complete turns off deletion for such a folder: the pass may still insert and update,
  // but a file missing from the listing proves nothing about its row.
  if (!Folder.IsOriginalFolder()) files.Complete = false;
  ReadRows(*lib);
  if (FAborted() || !PassHasWork(*lib, files)) return;
  Thumbnails thumbs;
  std::exception_ptr error;
  lib->DB->BeginTransactionImmediate();
  try {
    // Read again under the lock: another program may have written since.
    ReadRows(*lib);
    ThxDataSet& row = lib->Row;
    for (bool more = row.First(); more && !row.Eof() && !FAborted(); more = row.Next()) {
      const std::string key = RowKey(row);
      if (const ListedFile* file = files.Find(key)) {
        // Set whether or not the row needs an update; without it the second loop would insert the
        // file again.
        file->Seen = true;
        // Thumbnails are given up just for rows that were rewritten, so unchanged files keep
        // theirs.
        if (UpdateRow(*lib, *file)) CollectThumbnails(*lib, thumbs);
      } else if (files.Complete && (lib->Media() || Int(row, u"file_based") != 0) &&
                 Text(row, u"source_filename").empty()) {
        DeleteVanishedRow(*lib, key, thumbs);
      }
    }
    for (const auto& [index, file] : files.Files) {
      if (FAborted()) break;
      // Alias entries get no row of their own.
      if (file.Seen || IsAliasKey(file.Key)) continue;
      if (file.Marker)
        HandleMarker(files, file);
      else if (!files.Find(file.Key + kMarkerSuffix))
        InsertRow(*lib, file);
    }
  } catch (...) {
    // Held back rather than passed on, so that the clean-ups and the commit below still run for
    // the rows already done.
    error = std::current_exception();
  }
  // What was done stays, also when the pass failed part-way.
  try {
    Cleanups(*lib);
    lib->DB->Commit();
    CleanupMedia(*lib);
  } catch (...) {
    // The commit may already have ended the transaction when CleanupMedia throws, and CleanupMedia
    // rolls back its own, so the level is asked before rolling back.
    if (lib->DB->TransactionLevel() > 0) lib->DB->Rollback();
    // The first error is the one reported; a later one from the clean-up does not replace it.
    if (!error) error = std::current_exception();
  }
  // Waits until the transaction has ended, which keeps this work out of the time the database is
  // locked, and runs before a held error is passed on.
  DeleteThumbnails(Folder.FileType(), thumbs);
  if (error) std::rethrow_exception(error);
}

// ---- Adding files ------------------------------------------------------------------------------

namespace {

bool SameFolder(const std::string& A, const std::string& B) {
  return ExcludeTrailingPathDelimiter(ExtractFilePath(A)) == ExcludeTrailingPathDelimiter(ExtractFilePath(B));
}

}  // namespace

// Loads the rows that stand for Key into Lib.Row: a shortcut is found by its alias, another file
// by its path and name. Several rows may match, and callers loop over them all; an empty result
// means the file is new to the library.
void ThxFileBuilderWork::FindLibraryRows(Library& Lib, const std::string& Key) {
  const std::u16string columns =
      Lib.Media() ? std::u16string(u"rowid, path, filename, alias_filename, media_uid, filesize, modified_date")
                  : FormatSQL(u"rowid, path, filename, alias_filename, %s, filesize, modified_date", Lib.UIDField);
  // The file name column ignores letter case; file names here do not.
  std::u16string where =
      IsShortcutKey(Key)
          ? FormatSQL(u"alias_filename=%s", SingleQuoted(Utf8ToUtf16(Key)))
          : FormatSQL(u"path=%s AND filename=%s COLLATE BINARY",
                      SingleQuoted(Utf8ToUtf16(TzvFileMgr::ExtractRelativePath(Key))),
                      SingleQuoted(Utf8ToUtf16(TzvFileMgr::ExtractRelativeFileName(Key))));
  if (Lib.Media()) where += FormatSQL(u" AND media_type=%d", static_cast<int>(Lib.FileType));
  Lib.DB->ExecSQLWithTable(FormatSQL(u"SELECT %s FROM %s WHERE %s", columns, Lib.Table, where), Lib.Row, false);
  Lib.Row.LoadingData = false;
}

// Registers files, or shortcuts to them, in the library and puts the rowids of new, overwritten
// and already present rows into SelectedList. No file content is copied here: a real add stores
// the source in source_filename and leaves the row not ready, while a shortcut is created at once.
void ThxFileBuilderWork::AddFiles(const ThxFileBuilderFolder& Folder, const std::vector<std::string>& SrcFiles,
                                  ThxBucketList& SelectedList, bool ShortCutsOnly, int64_t UserID) {
  // The add goes on without the lock; it keeps another pass out when it has it.
  HeldLock lock;
  TakeLockFileExclusive(LockFileName(Folder.FolderName()), lock.Info, 0);
  std::vector<std::string> destinations;
  // Destinations run parallel to SrcFiles, index for index. "Intro.mp4" becomes "Intro.mp4" in the
  // library folder, or "Intro.mp4.lnk" when only shortcuts are wanted.
  for (const std::string& source : SrcFiles)
    destinations.push_back(AddPathDelimiter(FSetup.BaseFolder + Folder.FolderName()) + ExtractFileName(source) +
                           (ShortCutsOnly ? ".lnk" : ""));
  std::vector<uint8_t> answers(SrcFiles.size(), static_cast<uint8_t>(mrYes));
  TModalResult answer = mrYesToAll;
  if (FEvents.FOnOverwriteEvent) {
    answer = FEvents.FOnOverwriteEvent(destinations, SrcFiles, answers);
    // The callback may have changed the length; missing answers count as yes, which keeps
    // answers[i] valid for each source.
    answers.resize(SrcFiles.size(), static_cast<uint8_t>(mrYes));
  }
  // Cancelling comes before the database is opened or a marker removed, so nothing has changed
  // yet.
  if (answer == mrCancel) return;

  std::unique_ptr<Library> lib = OpenLibrary(Folder.FileType());
  ThxDataSet& row = lib->Row;
  Thumbnails thumbs;
  lib->DB->BeginTransactionImmediate();
  try {
    for (size_t i = 0; i < SrcFiles.size(); ++i) {
      const std::string& source = SrcFiles[i];
      const std::string& destination = destinations[i];
      const std::string marker = destination + kMarkerSuffix;
      // A file is passed over when its destination truly exists and the answer was no, for all or
      // for this one. A destination with a marker is waiting to be deleted and counts as free, so
      // it needs no consent.
      if (answer != mrYesToAll && !FileExists(marker) && FileExists(destination) &&
          (answer == mrNoToAll || answers[i] == mrNo))
        continue;
      if (!FileExists(source)) continue;
      // The old marker must go, or a later pass would delete the newly added file.
      DeleteFileName(marker);
      const bool other_folder = !SameFolder(source, destination);
      const std::string key = ToRelative(other_folder ? destination : source);
      FindLibraryRows(*lib, key);
      const std::string resolved = Utf16ToUtf8(ResolveLinkFile(Utf8ToUtf16(destination), false));
      // The source already lies in the library folder, or the link at the destination already
      // points to it. Nothing is written then; rows that exist are just selected.
      if (resolved == source || !other_folder) {
        for (bool more = row.First(); more && !row.Eof(); more = row.Next())
          SelectedList.Add(Int(row, u"rowid"));
        continue;
      }
      std::string described = destination;
      if (ShortCutsOnly) {
        CreateShellLink(Utf8ToUtf16(destination), Utf8ToUtf16(source));
        described = source;
      }
      // Empty for shortcuts, whose content stays where it is; WriteRow then judges the file itself
      // instead of a source.
      const std::string source_field = ShortCutsOnly ? std::string() : source;
      const int64_t size = FileSizeOf(source);
      const TDateTime time = GetFileDateUTC(source);
      const std::string destination_key = ToRelative(destination);
      // Works on the current record, so the caller positions or adds one first. The source fields
      // are set before WriteRow, because that call stores the record. A file that WriteRow refuses
      // is neither connected nor selected.
      auto write = [&](bool new_row) {
        if (!source_field.empty()) {
          Field(row, u"source_filename").SetAsString(Utf8ToUtf16(source_field));
          Field(row, u"source_userid").SetAsInt64(UserID);
        }
        bool is_powerpoint = false;
        if (!WriteRow(*lib, described, destination_key, size, time, new_row, source_field, is_powerpoint)) return;
        const std::u16string name = Utf8ToUtf16(AddPathDelimiter(Text8(row, u"path")) + Text8(row, u"filename"));
        if (lib->Media())
          ResourceConnectionUpdate(*lib->DB, Text(row, lib->UIDField.c_str()), name, utaAdd);
        else if (is_powerpoint)
          PowerPointConnectionUpdate(name, utaAdd);
        SelectedList.Add(Int(row, u"rowid"));
      };
      if (row.Empty()) {
        row.AddRecord();
        row.ClearModified();
        write(true);
        continue;
      }
      for (bool more = row.First(); more && !row.Eof(); more = row.Next()) {
        row.ClearModified();
        // Gathered before the row is overwritten, since its old pictures no longer fit the new
        // content.
        CollectThumbnails(*lib, thumbs);
        write(false);
      }
    }
    lib->DB->Commit();
  } catch (...) {
    lib->DB->Rollback();
    throw;
  }
  // Reached after a commit alone, so a rolled-back add keeps the old thumbnails.
  DeleteThumbnails(Folder.FileType(), thumbs);
  if (!ShortCutsOnly) NotifyDataChanged(Folder.FileType());
}

// ---- Deleting items -------------------------------------------------------------------------------

bool ThxFileBuilderWork::DeleteFilesLow(const ThxInt64List& SelectedList, ThxPresentationType FileType,
                                        bool CheckForUse, bool SkipOnUse) {
  // A copy of what the deletion needs from each row, so the use check can drop items from the list
  // while the loaded rows stay complete for LocateID.
  struct Item {
    int64_t RowID = 0, PresentationID = 0;
    int MediaType = 0;
    ThxPresentationType PresentationType = ptNone;
    std::u16string UID;
    std::string File;  // the stored form; empty for items without a file
    std::u16string Path, FileName;
  };
  std::unique_ptr<Library> lib = OpenLibrary(FileType);
  ThxDataSet& row = lib->Row;
  Thumbnails thumbs;
  // Taken before the use check, so that no other writer can change the database between the check
  // and the deletion.
  lib->DB->BeginTransactionImmediate();
  try {
    const std::u16string condition = SQLIDListCondition(SelectedList, u"rowid");
    std::vector<Item> items;
    // An empty condition means nothing was selected; the item list stays empty and the method ends
    // with true.
    if (!condition.empty()) {
      lib->DB->ExecSQLWithTable(
          lib->Media() ? FormatSQL(u"SELECT rowid, %s, media_type, path, filename, alias_filename FROM %s WHERE %s",
                                   lib->UIDField, lib->Table, condition)
                       : FormatSQL(u"SELECT rowid, %s, presentation_id, path, filename, alias_filename %s FROM %s WHERE %s",
                                   lib->UIDField, lib->Themes() ? u", presentation_type" : u"", lib->Table, condition),
          row, false);
      for (bool more = row.First(); more && !row.Eof(); more = row.Next()) {
        Item item;
        item.RowID = Int(row, u"rowid");
        item.UID = Text(row, lib->UIDField.c_str());
        item.PresentationID = Int(row, u"presentation_id");
        item.MediaType = static_cast<int>(Int(row, u"media_type"));
        item.PresentationType = static_cast<ThxPresentationType>(Int(row, u"presentation_type"));
        item.Path = Text(row, u"path");
        item.FileName = Text(row, u"filename");
        // Media of other types have no file, so File stays empty and just their rows and
        // connections are removed.
        const bool has_file = !lib->Media() || item.MediaType == mtVideo || item.MediaType == mtImage ||
                              item.MediaType == mtAudio;
        if (has_file) {
          item.File = Utf16ToUtf8(Trim(Text(row, u"alias_filename")));
          if (item.File.empty()) item.File = RowKey(row);
        }
        items.push_back(std::move(item));
      }
    }
    // The check covers the whole list before anything is deleted. With three items and the second
    // in use, SkipOnUse deletes the first and third, while without it the method returns false and
    // all three stay.
    if (CheckForUse) {
      std::vector<Item> left;
      for (Item& item : items) {
        const std::u16string file = Utf8ToUtf16(item.File);
        bool in_use = false;
        if (lib->Media())
          in_use = ResourceConnectionUpdate(*lib->DB, item.UID, file, utaCheck);
        else if (lib->Themes())
          in_use = ThxPresentationsLoader::UpdateThemeConnections(*lib->DB, item.PresentationID, item.PresentationType, utaCheck);
        else if (IsPptFile(file))
          in_use = PowerPointConnectionUpdate(file, utaCheck);
        if (!in_use) {
          left.push_back(std::move(item));
        } else if (!SkipOnUse) {
          lib->DB->Rollback();
          return false;
        }
      }
      items.swap(left);
    }
    for (const Item& item : items) {
      const std::string file = item.File.empty() ? std::string() : Utf16ToUtf8(Trim(Utf8ToUtf16(ToAbsolute(item.File))));
      const bool exists = !file.empty() && FileExists(file);
      // An item whose file is read-only keeps both file and row, and the others go on; the result
      // is still true.
      if (exists && (GetFileAttr(file) & faReadOnly)) continue;
      lib->DB->ExecSQL(FormatSQL(u"DELETE FROM word_key WHERE link_id=%d", item.RowID));
      // CollectThumbnails reads the current record, so the loaded rows must stand on this item.
      row.LocateID(item.RowID);
      CollectThumbnails(*lib, thumbs);
      lib->DB->ExecSQL(FormatSQL(u"DELETE FROM %s WHERE rowid=%d", lib->Table, item.RowID));
      ++FCounts.Deleted;
      if (lib->Media()) {
        if (item.MediaType == static_cast<int>(FileType)) lib->DB->ForceRevisionTableToUpdate(lib->Table, 0);
        ResourceConnectionUpdate(*lib->DB, item.UID, u"", utaDelete);
      } else {
        lib->DB->ExecSQL(FormatSQL(u"DELETE FROM presentation WHERE rowid=%d", item.PresentationID));
        lib->PresentationsDeleted = true;
        if (lib->Themes())
          ThxPresentationsLoader::UpdateThemeConnections(*lib->DB, item.PresentationID, item.PresentationType,
                                                         utaDelete);
        else if (exists && IsPptFile(Utf8ToUtf16(item.File)))
          PowerPointConnectionUpdate(Utf8ToUtf16(item.File), utaDelete);
      }
      // With no file on disk the work ends with the database rows.
      if (!exists) continue;
      const bool shortcut = IsShortcutKey(item.File);
      std::u16string users;
      if (shortcut) {
        // Counts the rows left after this one was deleted. For a shortcut, File is the link, so
        // the link is removed and its target stays.
        users = FormatSQL(u"SELECT count(rowid) FROM %s WHERE alias_filename=%s LIMIT 1", lib->Table,
                          SingleQuoted(Utf8ToUtf16(item.File)));
      } else {
        // Rows that reach the file through a shortcut do not count as users here; only rows that
        // name it directly hold it back.
        users = FormatSQL(
            u"SELECT count(rowid) FROM %s WHERE path=%s and filename=%s COLLATE BINARY AND (alias_filename IS NULL OR "
            u"alias_filename='') LIMIT 1",
            lib->Table, SingleQuoted(item.Path), SingleQuoted(item.FileName));
      }
      // Another row still stands for the same file, so it stays on disk; the last such row to be
      // deleted takes the file along.
      if (lib->DB->ExecSQLResultInt(users) != 0) continue;
      if (!DeleteFileName(file) && !FileExists(file + kMarkerSuffix)) {
        // In use: a later pass deletes it.
        WriteEmptyFile(file + kMarkerSuffix);
        SetFileAttr(file + kMarkerSuffix, faHidden);
      }
    }
    // Part of the same transaction, so orphans disappear together with the presentations that used
    // them, or not at all.
    Cleanups(*lib);
    lib->DB->Commit();
  } catch (...) {
    lib->DB->Rollback();
    throw;
  }
  CleanupMedia(*lib);
  DeleteThumbnails(FileType, thumbs);
  return true;
}

}  // namespace zv
