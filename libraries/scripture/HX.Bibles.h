// Bible translations: the ".zvb" translation files (read only, SQLite),
// the packed 64-bit Bible ids that address verses and passages everywhere,
// the process-wide list of installed translations with the user's hidden
// ones, and per-client sets of open translations that give book names,
// verse texts, chapter and verse counts, match typed references, sort verse
// lists and keep one word-width list per translation (cached in
// "biblewraps.2.db").
//
// Guarantees:
// - File data is untrusted: every blob is length-checked, a verse run past
//   its book text is empty, a verse list that is not ascending is sorted
//   once, a damaged book stream gives an empty book text and a log line, and
//   inflating is bounded (DecodeCompressedString).
// - A ".new" file replaces its ".zvb" file only when it opens with a header
//   row, so a copy still in progress never replaces a good file.
// - Callbacks run outside the list's lock, on a snapshot of the
//   registrations: a callback may wait for a thread that opens a
//   translation, and may add or close registrations.
//
// Lock order: ThxBibleTranslations' list lock, then a connection set's slot
// lock, then a connection's text lock; none is held while a callback runs.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "HX.Colors.h"
#include "HX.IntLists.h"

namespace zv {

class ThxSQLiteDB;
class ThxSearchData;
class ThxThread;

// ---- Ids ----------------------------------------------------------------------------

// The fields of a verse id or a range id; each must fit its width to pack.
struct ThxBibleIDRec {
  uint8_t Translation = 0;  // 7 bits
  uint8_t BookNo = 0;       // 7 bits
  uint8_t ChapterNo = 0;
  uint8_t VerseNo = 0;
  uint8_t ThruVerse = 0;    // verse id: 5 bits (following verses held); range: the last verse
  int32_t Offset = 0;       // 19 bits: position in the book text (UTF-16 units)
  int32_t VerseLength = 0;  // 10 bits
  bool operator==(const ThxBibleIDRec&) const = default;
};

// The two leading bytes of an inflated book stream skipped; a stream
// without a compression trailer is taken whole. Raises
// EzvScheduleFileDamaged for a broken zlib body.
std::string DecodeBibleStream(std::string_view Stream);

// Accented Latin letters replaced by their plain letters (for matching
// typed book names).
std::u16string NormalizeBibleString(std::u16string_view S);

// ---- Installed translations -----------------------------------------------------------

enum ThxBibleCallBackReasonType : uint8_t { bcrtDisconnect, bcrtReConnect, bcrtVisibleChanged };

class ThxBibleTranslations;
using ThxBibleCallBack = std::function<void(ThxBibleTranslations& Sender, ThxBibleCallBackReasonType Reason)>;

// One installed translation; the list hands out shared copies so that a
// reader keeps its entry while a refresh rebuilds the list.
class ThxBibleTranslation {
 public:
  int Translation = 0;
  uint8_t Version = 0;
  std::u16string Name, AbbrevName, LangCode;
  std::string FileName;  // full path
  bool PostProcessBracketRemoval = false;  // AbbrevName is exactly "KJV"
  std::u16string AbbrevCaption;            // filled by the download list only

  bool Visible() const { return FVisible; }
  // A change is saved and told to every client (bcrtVisibleChanged).
  void SetVisible(bool Value);

 private:
  friend class ThxBibleTranslations;
  ThxBibleTranslations* FOwner = nullptr;
  bool FVisible = true;
};
using ThxBibleTranslationPtr = std::shared_ptr<ThxBibleTranslation>;

class ThxBibleTranslations {
 public:
  // Folders get a trailing delimiter. Refreshes, then (WatchFolder) watches
  // the plug-in folder for "*.zvb" and "*.new", and makes sure the
  // word-width cache exists.
  ThxBibleTranslations(const std::string& PluginPath, const std::string& SettingsFile,
                       const std::string& LocalUserDataPath, bool WatchFolder = true);
  ~ThxBibleTranslations();
  ThxBibleTranslations(const ThxBibleTranslations&) = delete;
  ThxBibleTranslations& operator=(const ThxBibleTranslations&) = delete;

  bool TryLock() { return FLock.try_lock(); }
  void Lock() { FLock.lock(); }
  void UnLock() { FLock.unlock(); }

  // Handles count up from 1 and are never reused.
  int CreateCallBackHandle(ThxBibleCallBack CallBack);
  void CloseCallBackHandle(int CallBackHandle);

  // Disconnects the clients, installs complete ".new" files, rebuilds the
  // list from the folder and the settings, reconnects the clients.
  void Refresh();
  void SaveSettings();

  // Null beyond the list or for an empty slot.
  ThxBibleTranslationPtr Items(int Index) const;
  int Count() const;
  int LastBibleTranslation() const;
  void SetLastBibleTranslation(int Value);
  const std::string& PluginPath() const { return FPluginPath; }
  const std::string& LocalUserDataPath() const { return FLocalUserDataPath; }
  std::string BibleCachePath() const;
  void CheckBibleCacheVersion();

  static constexpr int kBibleCacheVersion = 2;

 private:
  friend class ThxBibleTranslation;
  void CallBacks(ThxBibleCallBackReasonType Reason);
  void InstallPendingFiles();
  void WatchFolder();
  void UnwatchFolder();

  mutable std::recursive_mutex FLock;
  std::vector<ThxBibleTranslationPtr> FBibles;
  std::string FPluginPath, FLocalUserDataPath, FSettingsFile;
  int FLastBibleTranslation = 0;
  bool FWatch = false;
  int FwebChangeHandle = 0, FnewChangeHandle = 0;
  std::map<int, std::shared_ptr<ThxBibleCallBack>> FCallBackList;
  int FNextCallBackHandle = 1;
};

// The process-wide list: made by the program's start-up services, freed in
// reverse; null before and after.
ThxBibleTranslations* BibleTranslations();
void CreateBibleTranslations(const std::string& PluginPath, const std::string& SettingsFile,
                             const std::string& LocalUserDataPath, bool WatchFolder = true);
void FreeBibleTranslations();

// ---- Open translations ------------------------------------------------------------------

using ThxWordWrapCodes = std::vector<uint8_t>;
using ThxWordWrapList = std::vector<ThxWordWrapCodes>;

// One open translation file. Its verse ids, books and word widths change
// only on the thread that owns the connection set's slot; verse texts may be
// read from several threads (the held book text is under its own lock).
class ThxBibleConnection {
 public:
  // Opens the file of the installed translation; raises when it is not
  // installed or the file cannot be read.
  explicit ThxBibleConnection(int aTranslation);
  ~ThxBibleConnection();
  ThxBibleConnection(const ThxBibleConnection&) = delete;
  ThxBibleConnection& operator=(const ThxBibleConnection&) = delete;

  int Translation() const { return FTranslation; }
  uint8_t Version() const { return FVersion; }
  const ThxInt64List& BibleIDs() const { return FBibleIDs; }
  const ThxWordWrapList& WordWrapList() const { return FWordWrapList; }
  int BookCount() const { return static_cast<int>(FBooks.size()); }

  std::u16string ReadCopyright();
  std::u16string ReadLicense();
  std::u16string GetBookName(const ThxBibleIDRec& Rec, bool WantAltName) const;
  std::u16string GetScriptureText(uint64_t BibleID);
  std::u16string GetScriptureText(const ThxBibleIDRec& Rec);
  int GetChapterCount(int BookNo) const;
  int GetVerseCount(int BookNo, int ChapterNo) const;
  // The first book whose name, else alt_name, begins with the typed text
  // (normalised, ignoring case): its 1-based record number, or 0.
  int GetPartialBook(std::u16string& PartialName) const;
  // Measures (or reads from the cache) one list of word-width codes per verse.
  void LoadWordWrapListCache(const std::u16string& FontName, double FontSize);
  // The verse ids of the verses whose text holds every word pattern of the
  // search (LIKE with the search data's escape) and its phrases.
  void SearchWords(const ThxSearchData& Search, const ThxInt64List& Candidates, ThxInt64List& Result,
                   const ThxThread* Thread);

  struct Book {
    int64_t RowID = 0;
    std::u16string Name, AbbrevName, AltName;
    std::string BookInfo;
  };
  // The book of a book number (through the book map), or null.
  const Book* BookOf(int BookNo) const;

 private:
  void BuildWordWrapList(const std::u16string& FontName, double FontSize, std::string& Blob);
  std::u16string PostProcessText(std::u16string Text) const;
  std::u16string RunOf(const std::u16string& BookText, const ThxBibleIDRec& Rec) const;

  int FTranslation;
  ThxBibleTranslationPtr FEntry;
  std::unique_ptr<ThxSQLiteDB> FDB;
  ThxInt64List FBibleIDs;
  std::vector<Book> FBooks;
  std::map<int, int> FBookNoVsRecNo;  // empty when every rowid is its record number
  uint8_t FVersion = 0;
  std::mutex FScriptureTextLock;
  int FLastBookStream = 0;
  std::u16string FLastBookText;
  ThxWordWrapList FWordWrapList;
  int FLastWWVersion = -1;
  std::u16string FLastWWFontName;
  double FLastWWFontSize = 0;
};
using ThxBibleConnectionPtr = std::shared_ptr<ThxBibleConnection>;

// A client's open translations: 255 slots by translation number. Slots are
// locked and hold shared connections, so a thread that reads a connection
// keeps it while another closes the slot.
class ThxBibleConnections {
 public:
  static constexpr int kSlots = 255;
  ThxBibleConnections() = default;
  ~ThxBibleConnections() = default;
  ThxBibleConnections(const ThxBibleConnections&) = delete;
  ThxBibleConnections& operator=(const ThxBibleConnections&) = delete;

  int Count() const { return kSlots; }
  ThxBibleConnectionPtr Items(int Index) const;
  void SetItems(int Index, ThxBibleConnectionPtr Connection);
  bool OpenBibleTranslation(int Translation);
  void CloseUnusedBibleTranslations(const ThxInt32List& TranslationList);
  void LoadWordWrapListCache(int Translation, const std::u16string& FontName, double FontSize);
  // The word-width codes of each listed verse; empty for a translation that
  // is not open or an id it lacks.
  ThxWordWrapList UpdateVarDims(const ThxInt64List& BibleIDResults) const;

  std::u16string GetBookName(const ThxBibleIDRec& Rec, bool WantAltName) const;
  std::u16string GetScriptureText(const ThxBibleIDRec& Rec) const;
  std::u16string GetScriptureText(uint64_t BibleID) const;
  int GetChapterCount(int Translation, int BookNo) const;
  int GetVerseCount(int Translation, int BookNo, int ChapterNo) const;

  // Typed references: each moves Rec to the first visible verse that
  // matches and may complete the typed text.
  bool GetPartialTranslation(std::u16string& PartialName, ThxBibleIDRec& Rec, const ThxInt64List& VisibleIDs) const;
  bool GetPartialBook(std::u16string& PartialBook, ThxBibleIDRec& Rec, const ThxInt64List& VisibleIDs) const;
  bool GetPartialChapter(const std::u16string& PartialChapter, ThxBibleIDRec& Rec, const ThxInt64List& VisibleIDs,
                         ThxSortOrder SortOrder) const;
  bool GetPartialVerse(const std::u16string& PartialVerse, ThxBibleIDRec& Rec, const ThxInt64List& VisibleIDs,
                       ThxSortOrder SortOrder) const;
  bool GetPartialThruVerse(const std::u16string& PartialThruVerse, ThxBibleIDRec& Rec,
                           const ThxInt64List& VisibleIDs, ThxSortOrder SortOrder) const;
  int FindPartialVerseIndex(const std::u16string& PartialVerse, const ThxBibleIDRec& Rec,
                            const ThxInt64List& VisibleIDs, ThxSortOrder SortOrder) const;

  // ---- Packing ----
  static ThxBibleIDRec ParseBibleID(uint64_t BibleID);
  static uint64_t ParseBibleIDRec(const ThxBibleIDRec& Rec);
  static ThxBibleIDRec ParseBibleIDRange(uint64_t BibleIDRange);
  static uint64_t ParseBibleIDRangeRec(const ThxBibleIDRec& Rec);
  static int ParseBibleIDTranslation(uint64_t ID) { return int(ID >> 57); }
  static int ParseBibleIDBookNo(uint64_t ID) { return int((ID >> 50) & 0x7F); }
  static int ParseBibleIDChapterNo(uint64_t ID) { return int((ID >> 42) & 0xFF); }
  static int ParseBibleIDVerseNo(uint64_t ID) { return int((ID >> 34) & 0xFF); }
  static int ParseBibleIDThruVerseCount(uint64_t ID) { return int((ID >> 29) & 0x1F); }
  static int ParseBibleIDScriptureOffset(uint64_t ID) { return int((ID >> 10) & 0x7FFFF); }
  static int ParseBibleIDScriptureLength(uint64_t ID) { return int(ID & 0x3FF); }
  static int ParseBibleIDThruVerseNo(uint64_t RangeID) { return int((RangeID >> 26) & 0xFF); }
  static uint64_t GetMinBookID(int Translation, int Book);
  static int32_t CompareTranBook(uint64_t A, uint64_t B);
  static int32_t CompareTranBookChapter(uint64_t A, uint64_t B);
  static int32_t CompareBook(uint64_t A, uint64_t B);
  static int32_t CompareBookChapter(uint64_t A, uint64_t B);
  static int32_t CompareBookChapterVerse(uint64_t A, uint64_t B);
  static uint32_t VerseKey(uint64_t BibleID) { return uint32_t(BibleID >> 32) & ~3u; }
  static std::u16string NormalizeString(std::u16string_view S) { return NormalizeBibleString(S); }
  // Sorts the ids and the parallel word-width list ("translation": by
  // abbreviation first; else by position first).
  static void SortBibles(ThxInt64List& BibleIDs, ThxWordWrapList* WordWrapList, const std::u16string& SortField,
                         ThxSortOrder SortOrder);

 private:
  bool MatchTranslationName(std::u16string& Name, int Translation) const;
  int MatchBookName(const std::u16string& Typed, std::u16string& Found, int Translation, int Book) const;
  int FindCandidate(int Typed, const ThxBibleIDRec& Rec, const ThxInt64List& VisibleIDs, ThxSortOrder SortOrder,
                    bool Verses) const;

  mutable std::mutex FSlotLock;
  ThxBibleConnectionPtr FConnections[kSlots];
};

}  // namespace zv
