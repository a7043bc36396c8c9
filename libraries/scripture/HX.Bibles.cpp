// Bible ids, book streams, name normalising, sorting and the installed
// translations list (see HX.Bibles.h).
#include "HX.Bibles.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "HX.FileList.h"
#include "HX.FolderWatch.h"
#include "HX.Files.h"
#include "HX.PropertySet.h"
#include "HX.SQLiteDB.h"
#include "HX.Strings.h"
#include "HX.SysUtils.h"
#include "ZV.ScheduleFile2009.h"

namespace zv {

// ---- Ids ----------------------------------------------------------------------------

ThxBibleIDRec ThxBibleConnections::ParseBibleID(uint64_t ID) {
  // The casts to uint8_t lose nothing, since each getter yields at most 8 bits. ThruVerse is here
  // the count of following verses from a verse id; a range id has to go through ParseBibleIDRange.
  ThxBibleIDRec r;
  r.Translation = uint8_t(ParseBibleIDTranslation(ID));
  r.BookNo = uint8_t(ParseBibleIDBookNo(ID));
  r.ChapterNo = uint8_t(ParseBibleIDChapterNo(ID));
  r.VerseNo = uint8_t(ParseBibleIDVerseNo(ID));
  r.ThruVerse = uint8_t(ParseBibleIDThruVerseCount(ID));
  r.Offset = ParseBibleIDScriptureOffset(ID);
  r.VerseLength = ParseBibleIDScriptureLength(ID);
  return r;
}

// Each field is masked to its width, so that a field out of range cannot
// spill into its neighbours.
uint64_t ThxBibleConnections::ParseBibleIDRec(const ThxBibleIDRec& R) {
  // ChapterNo and VerseNo need no mask, being 8-bit fields already. A value too wide for its field
  // is cut, not refused: a VerseLength of 1025 is packed as 1.
  return (uint64_t(R.Translation & 0x7F) << 57) | (uint64_t(R.BookNo & 0x7F) << 50) |
         (uint64_t(R.ChapterNo) << 42) | (uint64_t(R.VerseNo) << 34) | (uint64_t(R.ThruVerse & 0x1F) << 29) |
         (uint64_t(uint32_t(R.Offset) & 0x7FFFF) << 10) | (uint64_t(uint32_t(R.VerseLength) & 0x3FF));
}

// Both kinds of id agree from bit 34 upwards, so ParseBibleID supplies translation, book, chapter
// and verse. Below that a range id holds only the last verse, so ThruVerse is read again from its
// own bits and the two text fields are cleared.
ThxBibleIDRec ThxBibleConnections::ParseBibleIDRange(uint64_t ID) {
  ThxBibleIDRec r = ParseBibleID(ID);
  r.ThruVerse = uint8_t(ParseBibleIDThruVerseNo(ID));
  r.Offset = r.VerseLength = 0;
  return r;
}

// The last verse takes 8 bits from bit 26, where a verse id has a 5-bit count from bit 29. Nothing
// in the number tells the two kinds apart, so the caller must know which it holds: a last verse of
// 18 read as a verse id gives a count of 18 >> 3 = 2.
uint64_t ThxBibleConnections::ParseBibleIDRangeRec(const ThxBibleIDRec& R) {
  return (uint64_t(R.Translation & 0x7F) << 57) | (uint64_t(R.BookNo & 0x7F) << 50) |
         (uint64_t(R.ChapterNo) << 42) | (uint64_t(R.VerseNo) << 34) | (uint64_t(R.ThruVerse) << 26);
}

// With all lower fields 0, no id of this translation and book is smaller, which makes it a lower
// bound when ids are compared as plain numbers.
uint64_t ThxBibleConnections::GetMinBookID(int Translation, int Book) {
  return (uint64_t(Translation & 0x7F) << 57) | (uint64_t(Book & 0x7F) << 50);
}

// Like the comparisons below, negative when A comes first and 0 when the compared fields agree.
// The shift leaves 14 bits, so the subtraction cannot overflow an int32_t.
int32_t ThxBibleConnections::CompareTranBook(uint64_t A, uint64_t B) { return int32_t(A >> 50) - int32_t(B >> 50); }
int32_t ThxBibleConnections::CompareTranBookChapter(uint64_t A, uint64_t B) {
  return int32_t(A >> 42) - int32_t(B >> 42);
}
// The mask drops the translation, so the same book in two translations compares equal.
int32_t ThxBibleConnections::CompareBook(uint64_t A, uint64_t B) {
  return int32_t((A >> 50) & 0x7F) - int32_t((B >> 50) & 0x7F);
}
int32_t ThxBibleConnections::CompareBookChapter(uint64_t A, uint64_t B) {
  return int32_t((A >> 42) & 0x7FFF) - int32_t((B >> 42) & 0x7FFF);
}
// Compares 23 bits of book, chapter and verse. Book 1, chapter 2, verse 3 (66051) against chapter
// 1, verse 31 (65823) gives 228, so the chapter outweighs the verse.
int32_t ThxBibleConnections::CompareBookChapterVerse(uint64_t A, uint64_t B) {
  return int32_t((A >> 34) & 0x7FFFFF) - int32_t((B >> 34) & 0x7FFFFF);
}

std::string DecodeBibleStream(std::string_view Stream) {
  std::string decoded = DecodeCompressedString(Stream);
  // Only an inflated stream carries the two leading bytes.
  if (decoded.size() == Stream.size() && decoded == Stream) return decoded;
  // substr(2) would throw on fewer than two bytes, and exactly two bytes hold no text, so both
  // cases give an empty string.
  return decoded.size() <= 2 ? std::string() : decoded.substr(2);
}

// Replaces one unit by one unit, so the length stays the same, and keeps upper and lower case
// apart; callers that ignore case must still fold. "Ésaïe" becomes "Esaie". Characters outside the
// listed ranges, such as ç (231), pass through.
std::u16string NormalizeBibleString(std::u16string_view S) {
  std::u16string r(S);
  for (char16_t& c : r) {
    if (c >= 224 && c <= 230) c = u'a';
    else if (c >= 192 && c <= 198) c = u'A';
    else if (c >= 232 && c <= 235) c = u'e';
    else if (c >= 200 && c <= 203) c = u'E';
    else if (c >= 236 && c <= 239) c = u'i';
    else if (c >= 204 && c <= 207) c = u'I';
    else if ((c >= 242 && c <= 244) || c == 246 || c == 248) c = u'o';
    else if ((c >= 210 && c <= 212) || c == 214 || c == 216) c = u'O';
    else if (c >= 249 && c <= 252) c = u'u';
    else if (c >= 217 && c <= 220) c = u'U';
    else if (c == 241) c = u'n';
    else if (c == 209) c = u'N';
  }
  return r;
}

void ThxBibleConnections::SortBibles(ThxInt64List& BibleIDs, ThxWordWrapList* WordWrapList,
                                     const std::u16string& SortField, ThxSortOrder SortOrder) {
  ThxBibleTranslations* bibles = BibleTranslations();
  // Without the installed list there are no abbreviations to sort by, and the ids keep their
  // order.
  if (!bibles) return;
  // The abbreviations once per translation, folded for the comparison.
  std::vector<std::u16string> abbrev(128);
  // A translation number has 7 bits, so 128 entries cover every id and the comparison can index
  // without a check. A number with no installed entry keeps an empty abbreviation, which sorts
  // before the others in ascending order.
  for (int t = 0; t < std::min(bibles->Count(), 128); ++t)
    if (ThxBibleTranslationPtr e = bibles->Items(t)) abbrev[size_t(t)] = FoldCase(e->AbbrevName);
  const bool by_translation = FoldCase(SortField) == u"translation";
  const int n = BibleIDs.Count();
  // The row numbers are sorted instead of the ids, so that one permutation can then be applied to
  // both the ids and the word-width list.
  std::vector<int> order(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) order[size_t(i)] = i;
  // Book, chapter and verse as one number; translation, offset and length are left out.
  const auto position = [](uint64_t id) { return uint32_t((id >> 34) & 0x7FFFFF); };
  const auto less = [&](int ia, int ib) {
    const uint64_t a = BibleIDs[ia], b = BibleIDs[ib];
    const int ta = int(a >> 57), tb = int(b >> 57);
    int c = 0;
    // Two translations with the same folded abbreviation also compare as 0 here, and the position
    // then decides between their rows.
    const auto tran = [&] { return ta == tb ? 0 : abbrev[size_t(ta)].compare(abbrev[size_t(tb)]); };
    if (by_translation) {
      c = tran();
      if (c == 0) c = position(a) < position(b) ? -1 : position(a) > position(b) ? 1 : 0;
    } else {
      c = position(a) < position(b) ? -1 : position(a) > position(b) ? 1 : 0;
      if (c == 0) c = tran();
    }
    // Descending reverses both keys together. Equal rows give false in either direction, which
    // std::sort requires of its comparison.
    return SortOrder == soDescending ? c > 0 : c < 0;
  };
  std::sort(order.begin(), order.end(), less);
  // Gathered in a separate vector first, because writing into BibleIDs directly would overwrite
  // ids that are still to be read.
  std::vector<uint64_t> ids(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) ids[size_t(i)] = BibleIDs[order[size_t(i)]];
  for (int i = 0; i < n; ++i) BibleIDs.SetItem(i, ids[size_t(i)]);
  // The widths are reordered only when there is exactly one entry per id; a list of another length
  // is left as it is. Each entry may be moved from because every row number occurs once in order.
  if (WordWrapList && int(WordWrapList->size()) == n) {
    ThxWordWrapList moved(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) moved[size_t(i)] = std::move((*WordWrapList)[size_t(order[size_t(i)])]);
    *WordWrapList = std::move(moved);
  }
}

// ---- Installed translations -----------------------------------------------------------

namespace {

// Returns a reference to the pointer, so creating and freeing can assign through it; it is null
// until the first assignment.
ThxBibleTranslations*& GlobalBibles() {
  static ThxBibleTranslations* bibles = nullptr;
  return bibles;
}

// The header row of a translation file, or false when it has none or the
// file cannot be read.
bool ReadHeader(const std::string& FileName, ThxBibleTranslation& Entry) {
  // A file that cannot be opened or queried raises, and that becomes false, so one damaged file
  // does not stop the walk over the folder. Entry may then be partly filled, and callers must drop
  // it.
  try {
    ThxSQLiteDB db(FileName, u"", true);
    std::unique_ptr<ThxDataSet> header =
        db.ExecSQLResultTable(u"SELECT name, abbrev_name, id, lang_code, plugin_version FROM header LIMIT 1");
    if (!header || header->Empty()) return false;
    header->First();
    Entry.Name = header->FieldByName(u"name")->AsString();
    Entry.AbbrevName = header->FieldByName(u"abbrev_name")->AsString();
    // Cut to the 7 bits an id can hold, which also limits the list to 128 slots. An id of 130 in
    // the file would become 2.
    Entry.Translation = int(header->FieldByName(u"id")->AsInt64() & 0x7F);
    Entry.LangCode = header->FieldByName(u"lang_code")->AsString();
    Entry.Version = uint8_t(header->FieldByName(u"plugin_version")->AsInt64());
    Entry.FileName = FileName;
    Entry.PostProcessBracketRemoval = Entry.AbbrevName == u"KJV";
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

std::vector<std::string> FilesMatching(const std::string& Folder, const std::string& Mask) {
  std::vector<std::string> names;
  std::error_code ec;
  // The error_code forms report failures without throwing, so a missing or unreadable folder gives
  // an empty list.
  for (std::filesystem::directory_iterator it(Folder, ec), end; !ec && it != end; it.increment(ec)) {
    if (!it->is_regular_file(ec)) continue;
    const std::string name = it->path().filename().string();
    if (MatchesWildcard(name, Mask)) names.push_back(name);
  }
  // One order on every file system, so that "the later file wins" is stable.
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace

ThxBibleTranslations* BibleTranslations() { return GlobalBibles(); }

void CreateBibleTranslations(const std::string& PluginPath, const std::string& SettingsFile,
                             const std::string& LocalUserDataPath, bool WatchFolder) {
  // The old list goes before the new one is built, so at no time do two of them watch the folder.
  // Until the assignment below, BibleTranslations() returns null.
  FreeBibleTranslations();
  // Published only once built: the constructor's refresh may reach clients.
  auto* bibles = new ThxBibleTranslations(PluginPath, SettingsFile, LocalUserDataPath, WatchFolder);
  GlobalBibles() = bibles;
}

void FreeBibleTranslations() {
  // The global pointer is cleared before the delete, so BibleTranslations() already returns null
  // while the destructor runs.
  ThxBibleTranslations* bibles = GlobalBibles();
  GlobalBibles() = nullptr;
  delete bibles;
}

void ThxBibleTranslation::SetVisible(bool Value) {
  // Setting the same value again neither writes the file nor calls the clients.
  if (FVisible == Value) return;
  FVisible = Value;
  // Only entries made by Refresh have an owner; for others just the flag changes. With an owner,
  // the settings are saved before the clients hear of the change.
  if (!FOwner) return;
  FOwner->SaveSettings();
  FOwner->CallBacks(bcrtVisibleChanged);
}

ThxBibleTranslations::ThxBibleTranslations(const std::string& PluginPath, const std::string& SettingsFile,
                                           const std::string& LocalUserDataPath, bool WatchFolder)
    : FPluginPath(AddPathDelimiter(PluginPath)),
      FLocalUserDataPath(AddPathDelimiter(LocalUserDataPath)),
      FSettingsFile(SettingsFile),
      FWatch(WatchFolder) {
  Refresh();
  // this-> is needed because the bool parameter hides the method of the same name. The call does
  // nothing when Refresh has installed pending files and thereby started the watch already.
  this->WatchFolder();
  CheckBibleCacheVersion();
}

ThxBibleTranslations::~ThxBibleTranslations() {
  // The watch calls Refresh on this object, so its handles are closed before the lists are
  // emptied.
  UnwatchFolder();
  std::lock_guard<std::recursive_mutex> lock(FLock);
  FCallBackList.clear();
  FBibles.clear();
}

void ThxBibleTranslations::WatchFolder() {
  // The handle test makes repeated calls harmless: the constructor and InstallPendingFiles both
  // call this, and a second pair of handles would leave the first without an owner.
  if (!FWatch || FwebChangeHandle) return;
  const ThxFolderWatchFlags flags{fwFileName, fwLastWrite, fwCreate};
  ThxFolderWatch& watch = GetGlobalFolderWatch();
  const std::string folder = ExcludeTrailingPathDelimiter(FPluginPath);
  FwebChangeHandle =
      watch.AquireFileItem(folder, "*.zvb", 0, flags, false, ThxFolderWatchNotify::Of(this, &ThxBibleTranslations::Refresh));
  FnewChangeHandle =
      watch.AquireFileItem(folder, "*.new", 0, flags, false, ThxFolderWatchNotify::Of(this, &ThxBibleTranslations::Refresh));
}

void ThxBibleTranslations::UnwatchFolder() {
  if (!FwebChangeHandle && !FnewChangeHandle) return;
  ThxFolderWatch& watch = GetGlobalFolderWatch();
  if (FwebChangeHandle) watch.CloseHandle(FwebChangeHandle);
  if (FnewChangeHandle) watch.CloseHandle(FnewChangeHandle);
  // Zero means "not watching"; without the reset WatchFolder would return early and the folder
  // would stay unwatched.
  FwebChangeHandle = FnewChangeHandle = 0;
}

int ThxBibleTranslations::CreateCallBackHandle(ThxBibleCallBack CallBack) {
  std::lock_guard<std::recursive_mutex> lock(FLock);
  const int handle = FNextCallBackHandle++;
  // Held by a shared pointer, so the snapshot taken in CallBacks keeps the function alive even if
  // its handle is closed during the walk.
  FCallBackList[handle] = std::make_shared<ThxBibleCallBack>(std::move(CallBack));
  return handle;
}

void ThxBibleTranslations::CloseCallBackHandle(int CallBackHandle) {
  std::lock_guard<std::recursive_mutex> lock(FLock);
  // An unknown or already closed handle is ignored.
  FCallBackList.erase(CallBackHandle);
}

// Outside the lock on a snapshot: a client's disconnect waits for its
// refresh thread, which may be opening a translation under the lock; a
// callback closed by an earlier one in the same walk is skipped.
void ThxBibleTranslations::CallBacks(ThxBibleCallBackReasonType Reason) {
  std::vector<std::pair<int, std::shared_ptr<ThxBibleCallBack>>> snapshot;
  {
    std::lock_guard<std::recursive_mutex> lock(FLock);
    snapshot.assign(FCallBackList.begin(), FCallBackList.end());
  }
  // The map is ordered by handle, so clients are called in the order in which they registered.
  for (auto& [handle, call] : snapshot) {
    {
      std::lock_guard<std::recursive_mutex> lock(FLock);
      if (!FCallBackList.count(handle)) continue;
    }
    // An empty function may have been registered; calling it would throw std::bad_function_call.
    if (*call) (*call)(*this, Reason);
  }
}

// Called by Refresh with the lock held and after the clients were told to disconnect, because a
// rename here can replace a file they had open.
void ThxBibleTranslations::InstallPendingFiles() {
  const std::vector<std::string> pending = FilesMatching(FPluginPath, "*.new");
  if (pending.empty()) return;
  // The watch is closed for the renames, since they change files it reports and each report would
  // start another Refresh.
  UnwatchFolder();
  for (const std::string& name : pending) {
    const std::string source = FPluginPath + name;
    ThxBibleTranslation probe;
    // A copy still being written has no header row yet: it waits for the
    // next refresh instead of replacing a good file.
    if (!ReadHeader(source, probe)) continue;
    std::error_code ec;
    // "x.new" becomes "x.zvb", taking the place of a file of that name. ReadHeader has closed its
    // database by now. An error is not raised: the ".new" file then stays and is tried again at
    // the next refresh.
    std::filesystem::rename(source, FPluginPath + RemoveFileExt(name) + ".zvb", ec);
  }
  WatchFolder();
}

void ThxBibleTranslations::Refresh() {
  // Both callback rounds lie outside the locked block: clients let go of their files first, the
  // list is rebuilt under the lock, and they reconnect only once the new list is complete.
  CallBacks(bcrtDisconnect);
  {
    std::lock_guard<std::recursive_mutex> lock(FLock);
    InstallPendingFiles();
    // Drops only the list's own references; a reader that got an entry from Items keeps it.
    FBibles.clear();
    ThxPropertySet settings;
    std::vector<std::u16string> removed;
    if (FileExists(FSettingsFile)) {
      try {
        settings.ReadFile(FSettingsFile);
      } catch (const std::exception&) {
        settings.Clear();  // an unreadable settings file hides nothing
      }
      // Read only when present, so a missing or unreadable settings file leaves the last
      // translation as it was.
      if (settings.Contains(u"Bible_Settings", u"Last_Bible"))
        FLastBibleTranslation =
            int(settings.GetPropertyValue(u"Bible_Settings", u"Last_Bible", ThxVariant::Int(0)).ToInt64());
      if (settings.Contains(u"Bible_Settings", u"Removed_Bibles")) {
        const std::u16string text =
            settings.GetPropertyValue(u"Bible_Settings", u"Removed_Bibles", ThxVariant::Text(u"")).ToString();
        size_t start = 0;
        // Splits at commas: "3,12" gives "3" with start 2, then "12" with start 5, which is past
        // the size of 4 and ends the loop. An empty text yields one empty item, which equals no
        // translation number.
        while (start <= text.size()) {
          size_t comma = text.find(u',', start);
          if (comma == std::u16string::npos) comma = text.size();
          removed.push_back(Trim(text.substr(start, comma - start)));
          start = comma + 1;
        }
      }
    }
    for (const std::string& name : FilesMatching(FPluginPath, "*.zvb")) {
      auto entry = std::make_shared<ThxBibleTranslation>();
      if (!ReadHeader(FPluginPath + name, *entry)) continue;
      entry->FOwner = this;
      entry->FVisible =
          std::find(removed.begin(), removed.end(), Format(u"%d", entry->Translation)) == removed.end();
      // The slot index is the translation number. The vector only grows here, and numbers without
      // a file leave null slots between.
      if (int(FBibles.size()) < entry->Translation + 1) FBibles.resize(size_t(entry->Translation + 1));
      // Of two files with the same number the later name replaces the earlier. std::move is only a
      // cast, so the index is still read from entry before the assignment empties it.
      FBibles[size_t(entry->Translation)] = std::move(entry);
    }
  }
  CallBacks(bcrtReConnect);
}

void ThxBibleTranslations::SaveSettings() {
  std::lock_guard<std::recursive_mutex> lock(FLock);
  ThxPropertySet settings;
  settings.Field(u"Bible_Settings", u"Last_Bible", dtInt, true)->SetAsInteger(FLastBibleTranslation);
  std::u16string removed;
  for (size_t t = 0; t < FBibles.size(); ++t)
    if (FBibles[t] && !FBibles[t]->Visible()) removed += (removed.empty() ? u"" : u",") + Format(u"%d", int(t));
  settings.Field(u"Bible_Settings", u"Removed_Bibles", dtStr, true)->SetAsString(removed);
  // The folder may not exist yet at the first save.
  ForceDirectories(ExtractFilePath(FSettingsFile));
  settings.WriteFile(FSettingsFile);
}

ThxBibleTranslationPtr ThxBibleTranslations::Items(int Index) const {
  std::lock_guard<std::recursive_mutex> lock(FLock);
  // The list can shrink in a refresh between a call of Count and this one, so an index past the
  // end gives null.
  if (Index < 0 || Index >= int(FBibles.size())) return nullptr;
  return FBibles[size_t(Index)];
}

int ThxBibleTranslations::Count() const {
  std::lock_guard<std::recursive_mutex> lock(FLock);
  // The number of slots, null ones included, which is the highest translation number plus one, not
  // the number of installed translations.
  return int(FBibles.size());
}

int ThxBibleTranslations::LastBibleTranslation() const {
  std::lock_guard<std::recursive_mutex> lock(FLock);
  return FLastBibleTranslation;
}

void ThxBibleTranslations::SetLastBibleTranslation(int Value) {
  {
    std::lock_guard<std::recursive_mutex> lock(FLock);
    // An unchanged value skips the save. Unlike SetVisible, a change is written without telling
    // the clients.
    if (FLastBibleTranslation == Value) return;
    FLastBibleTranslation = Value;
  }
  SaveSettings();
}

std::string ThxBibleTranslations::BibleCachePath() const {
  // The version is part of the name, so raising kBibleCacheVersion starts a new file and leaves
  // the old one alone.
  return FLocalUserDataPath + "biblewraps." + std::to_string(kBibleCacheVersion) + ".db";
}

void ThxBibleTranslations::CheckBibleCacheVersion() {
  const std::string path = BibleCachePath();
  // An existing file is accepted without a look at its table, so a change to the columns below
  // needs a higher kBibleCacheVersion.
  if (FileExists(path)) return;
  ForceDirectories(FLocalUserDataPath);
  ThxSQLiteDB db(path, u"");
  // With translation as the primary key there is at most one row, and so one cached list, per
  // translation.
  db.ExecSQL(
      u"CREATE TABLE IF NOT EXISTS word_wrap_cache (translation INTEGER PRIMARY KEY NOT NULL, "
      u"translation_version INTEGER NULL, font_name TEXT NULL, font_size DOUBLE NULL, word_wrap_list BLOB NULL)");
}

}  // namespace zv
