#include "HX.SearchUtils.h"

#include <unicode/uchar.h>

#include <algorithm>
#include <chrono>
#include <mutex>
#include <optional>
#include <span>
#include <thread>
#include <vector>

#include "HX.AdvEditRTF.h"
#include "HX.AdvEditTextData.h"
#include "HX.AdvEditTextUtils.h"
#include "HX.SQLite3Lib.h"
#include "HX.Thread.h"
#include "ZV.DBSchemas.h"

namespace zv {
namespace {

constexpr int32_t kConditionContains = 9;
constexpr int32_t kConditionNotContains = 10;

// The engine's entry points, looked up once: each lookup takes a lock, and a
// key search reads hundreds of thousands of columns.
const ThxSQLite3Api& Api() {
  static const ThxSQLite3Api& api = SQLite3();
  return api;
}

bool Aborted(const ThxThread* thread) { return thread && thread->GetAbortThread(); }

bool IsWordChar(char16_t c) { return !IsSearchApostrophe(c) && IsLetterOrDigit(c); }

// Space, no-break space, and the Unicode space, line and paragraph separators.
bool IsSeparatorChar(char16_t c) {
  if (c == u' ' || c == 0x00A0) return true;
  switch (u_charType(c)) {
    case U_SPACE_SEPARATOR:
    case U_LINE_SEPARATOR:
    case U_PARAGRAPH_SEPARATOR: return true;
    default: return false;
  }
}

bool IsWildcard(char16_t c) { return c == u'*' || c == u'%'; }

// A wildcard after some word characters stays a literal character when the
// word goes on after it.
bool WildcardInsideWord(std::u16string_view text, size_t i) {
  return i + 1 < text.size() && !IsSeparatorChar(text[i + 1]) && text[i + 1] != u'"';
}

std::u16string LowerASCII(std::u16string s) {
  for (auto& c : s)
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c + 32);
  return s;
}

int CompareTextASCII(const std::u16string& a, const std::u16string& b) {
  const std::u16string la = LowerASCII(a), lb = LowerASCII(b);
  return la < lb ? -1 : (la > lb ? 1 : 0);
}

std::u16string Int(int64_t v) { return Utf8ToUtf16(std::to_string(v)); }

// The words of a text as the search finds them: the text engine's word
// splitter keeps U+02BC as a letter (it is a modifier letter), while the
// search drops every apostrophe, so all three go before the split.
void AddKeyWords(std::u16string_view text, int32_t bit, TaeSortedStringList& words) {
  std::u16string plain;
  plain.reserve(text.size());
  for (char16_t c : text)
    if (!IsSearchApostrophe(c)) plain += c;
  AddWordsToStringList(plain, bit, words);
}

// The words of a field's text (rich text or plain) with the field's bit
// joined into the list.
void AddFieldWords(TaeRTFParser& parser, const std::u16string& text, bool rtf, int32_t bit,
                   TaeSortedStringList& words) {
  if (!rtf) {
    AddKeyWords(text, bit, words);
    return;
  }
  TaeTextData data;
  if (!parser.RTFToTextData(text, &data, nullptr, nullptr)) return;
  for (const auto& paragraph : data.Paragraphs()) AddKeyWords(paragraph->Text(), bit, words);
}


// A statement prepared once and run many times with new values: every run
// starts from a reset statement, and a busy database is waited for as long as
// the connection's busy timeout allows.
class TReusedStatement {
 public:
  TReusedStatement(ThxSQLiteDB& DB, std::u16string SQL) : FDB(DB), FSQL(std::move(SQL)) {
    std::lock_guard<ThxSQLBase> guard(FDB);
    const auto deadline = Deadline();
    int rc;
    while ((rc = Api().sqlite3_prepare16_v2(FDB.Handle(), FSQL.c_str(), int(FSQL.size() * 2), &FStmt, nullptr)) ==
               SQLITE_BUSY &&
           std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    if (rc != SQLITE_OK || !FStmt) {
      if (FStmt) Api().sqlite3_finalize(FStmt);
      FStmt = nullptr;
      FDB.RaiseSQLError(u"Could not prepare SQL statement", FSQL);
    }
  }
  ~TReusedStatement() { Api().sqlite3_finalize(FStmt); }
  TReusedStatement(const TReusedStatement&) = delete;
  TReusedStatement& operator=(const TReusedStatement&) = delete;

  void Bind(int Index, int64_t Value) { Check(Api().sqlite3_bind_int64(FStmt, Index, Value)); }
  void Bind(int Index, const std::u16string& Value) {
    Check(Api().sqlite3_bind_text16(FStmt, Index, Value.c_str(), int(Value.size() * 2), SQLITE_TRANSIENT));
  }
  // Runs the statement with its bound values, calling Row for each result
  // row (the statement is passed to read columns from); Row returns false to
  // stop early. The number of rows changed for a statement that writes.
  template <class Fn>
  int Run(Fn&& Row) {
    std::lock_guard<ThxSQLBase> guard(FDB);
    std::optional<std::chrono::steady_clock::time_point> deadline;
    struct TReset {
      sqlite3_stmt* Stmt;
      ~TReset() { Api().sqlite3_reset(Stmt); }
    } reset{FStmt};
    for (;;) {
      const int rc = Api().sqlite3_step(FStmt);
      if (rc == SQLITE_ROW) {
        if (!Row(FStmt)) return 0;
      } else if (rc == SQLITE_DONE) {
        return Api().sqlite3_changes(FDB.Handle());
      } else if ((rc == SQLITE_BUSY || rc == SQLITE_LOCKED) && BeforeDeadline(deadline)) {
        Api().sqlite3_reset(FStmt);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
      } else {
        FDB.RaiseSQLError(u"Error executing SQL statement", FSQL);
      }
    }
  }
  int Run() {
    return Run([](sqlite3_stmt*) { return true; });
  }

 private:
  std::chrono::steady_clock::time_point Deadline() const {
    return std::chrono::steady_clock::now() + std::chrono::milliseconds(FDB.BusyTimeoutMs());
  }
  // The deadline is set when the database is first found busy, so that a
  // run that never waits (most of a key search's many runs) reads no clock.
  bool BeforeDeadline(std::optional<std::chrono::steady_clock::time_point>& Deadline) const {
    if (!Deadline) Deadline = this->Deadline();
    return std::chrono::steady_clock::now() < *Deadline;
  }
  void Check(int rc) {
    if (rc != SQLITE_OK) FDB.RaiseSQLError(u"Error binding a value to an SQL statement", FSQL);
  }

  ThxSQLiteDB& FDB;
  std::u16string FSQL;
  sqlite3_stmt* FStmt = nullptr;
};

std::mutex& RulesLock() {
  static std::mutex lock;
  return lock;
}

ThxCollectionRuleSQLBuilder& RulesBuilder() {
  static ThxCollectionRuleSQLBuilder builder;
  return builder;
}

void BuildRuleSQL(std::u16string& sql, int32_t condition, int32_t match_type, const std::u16string& value2,
                  const std::u16string& value1, const std::u16string& field) {
  ThxCollectionRuleSQLBuilder builder;
  {
    std::lock_guard<std::mutex> guard(RulesLock());
    builder = RulesBuilder();
  }
  if (!builder)
    throw Exception(
        "No collection rules registered: the libraries' collection rules (ThxCollectionRules) must call "
        "RegisterCollectionRuleSQLBuilder at start-up");
  builder(sql, condition, match_type, value2, value1, field);
}

// Joins a rule's ids into the result: union when any rule may match,
// intersection when all must.
void JoinIDs(ThxInt64List& result, const ThxInt64List& ids, bool any) { result.Assign(ids, any ? slaOr : slaAnd); }

std::u16string FieldText(const ThxDataSet& row, const std::u16string& name) {
  ThxField* f = row.FindField(name);
  return f ? f->AsString() : u"";
}

}  // namespace

bool IsSearchApostrophe(char16_t C) { return C == 0x0027 || C == 0x02BC || C == 0x2019; }

// ---------------------------------------------------------------------------
// ThxSearchData

ThxSearchData::ThxSearchData(const std::u16string& aSearchText, int32_t aSearchFlag)
    : SearchText(aSearchText), SearchFlag(aSearchFlag) {
  const std::u16string lower = LowerCaseInvariant(aSearchText);
  if (!lower.empty()) SearchList = SQLStripSearch(lower);
  SearchTextToPaddedPhraseList(lower, Phrases);
}

std::u16string ThxSearchData::TextToPlainPaddedText(std::u16string_view Text) {
  std::u16string out;
  out.reserve(Text.size() + 2);
  out += u' ';
  for (char16_t c : Text) {
    if (IsSearchApostrophe(c)) continue;
    out += IsLetterOrDigit(c) ? c : u' ';
  }
  out += u' ';
  return out;
}

std::unique_ptr<ThxStringList> ThxSearchData::SQLStripSearch(std::u16string_view SearchText) {
  auto list = std::make_unique<ThxStringList>();
  std::u16string word;
  auto end_word = [&](bool final_word) {
    if (!word.empty() && word != u"%") {
      if (final_word && word.back() != u'%') word += u'%';
      if (std::find(list->begin(), list->end(), word) == list->end()) list->push_back(word);
    }
    word.clear();
  };
  for (size_t i = 0; i < SearchText.size(); ++i) {
    const char16_t c = SearchText[i];
    if (IsWordChar(c)) {
      word += c;
    } else if (IsWildcard(c)) {
      if (!word.empty() && WildcardInsideWord(SearchText, i))
        word += c == u'%' ? u"\\%" : u"*";
      else
        word += u'%';
    } else if (!IsSearchApostrophe(c)) {
      end_word(false);
    }
  }
  end_word(true);
  return list;
}

void ThxSearchData::SearchTextToPaddedPhraseList(std::u16string_view SearchText, ThxSearchPhraseList& Phrases) {
  Phrases.clear();
  bool in_quote = false;
  std::u16string word;
  int mode = 0;  // 1: leading wildcard, 2: trailing wildcard, 3: both
  const ThxSearchWordListObj* prev = nullptr;
  auto end_word = [&] {
    if (!word.empty()) {
      auto phrase = std::make_unique<ThxSearchWordListObj>();
      switch (mode) {
        case 0: phrase->Word = u" " + word + u" "; break;
        case 1: phrase->Word = word + u" "; break;
        case 2: phrase->Word = u" " + word; break;
        default: phrase->Word = word; break;
      }
      phrase->Prev = prev;
      phrase->Valid = true;
      prev = phrase.get();
      Phrases.push_back(std::move(phrase));
      word.clear();
    }
    mode = 0;
  };
  auto trailing = [&] {
    if (mode < 2) mode += 2;
  };
  for (size_t i = 0; i < SearchText.size(); ++i) {
    const char16_t c = SearchText[i];
    if (c == u'"') {
      if (in_quote) {
        end_word();
        prev = nullptr;
      }
      in_quote = !in_quote;
    } else if (!in_quote) {
      continue;
    } else if (IsWordChar(c)) {
      word += c;
    } else if (IsWildcard(c)) {
      if (word.empty())
        mode = 1;
      else if (WildcardInsideWord(SearchText, i))
        word += c;
      else
        trailing();
    } else if (!IsSearchApostrophe(c)) {
      end_word();
    }
  }
  if (in_quote) trailing();
  end_word();
}

bool ThxSearchData::SearchListExists(const std::u16string& Text, const ThxThread* Thread) const {
  if (!SearchList) return true;
  size_t offset = 0;
  for (const std::u16string& pattern : *SearchList) {
    if (Aborted(Thread)) return false;
    std::u16string core = pattern;
    const bool leading = !core.empty() && core.front() == u'%';
    if (leading) core.erase(0, 1);
    // "\%" is a literal "%" kept for LIKE, not a trailing wildcard.
    const bool trailing = !core.empty() && core.back() == u'%' && (core.size() < 2 || core[core.size() - 2] != u'\\');
    if (trailing) core.pop_back();
    for (size_t e = core.find(u"\\%"); e != std::u16string::npos; e = core.find(u"\\%", e + 1)) core.erase(e, 1);
    if (core.empty()) return false;
    bool accepted = false;
    // A refused hit may overlap an acceptable one ("ana" in "banana"), so the
    // next try starts one character on; an accepted hit moves the offset past it.
    for (size_t hit = Text.find(core, offset); hit != std::u16string::npos; hit = Text.find(core, hit + 1)) {
      const size_t hit_end = hit + core.size();
      const bool starts_word = hit == 0 || Text[hit - 1] == u' ';
      const bool ends_word = hit_end == Text.size() || Text[hit_end] == u' ';
      accepted = (leading && trailing) || (trailing && !leading && starts_word) ||
                 (leading && !trailing && ends_word) || (!leading && !trailing && starts_word && ends_word);
      if (accepted) {
        offset = hit_end;
        break;
      }
    }
    if (!accepted) return false;
  }
  return true;
}

bool ThxSearchData::PhrasesExists(const std::u16string& Text, const ThxThread* Thread) const {
  if (Phrases.empty()) return true;
  if (Text.empty()) return false;
  const size_t last = Text.size() - 1;
  // Where the search for the next word of a group starts: after the match,
  // where a closing space is shared with the next padded phrase.
  const auto after = [](size_t match, const std::u16string& word) {
    return match + word.size() - (word.back() == u' ' ? 1 : 0);
  };
  for (size_t first = 0; first < Phrases.size();) {
    size_t end = first + 1;  // the group: its first word and the words linked to it
    while (end < Phrases.size() && Phrases[end]->Prev) ++end;
    // A group's first word may occur earlier without the rest of the group
    // after it, so each of its occurrences is tried in turn.
    for (size_t from = 0;; ++from) {
      if (Aborted(Thread)) return false;
      const size_t head = Text.find(Phrases[first]->Word, from);
      if (head == std::u16string::npos) return false;
      size_t start = after(head, Phrases[first]->Word);
      bool adjacent = true;
      for (size_t k = first + 1; k < end && adjacent; ++k) {
        if (Aborted(Thread)) return false;
        const std::u16string& word = Phrases[k]->Word;
        const size_t match = Text.find(word, start);
        // Not found after this occurrence: not after a later one either.
        if (match == std::u16string::npos) return false;
        // The match must begin within the word that follows the previous match.
        size_t q = start;
        while (q < match && q < last && Text[q] != u' ') ++q;
        while (q < match && q < last && Text[q] == u' ') ++q;
        while (q < match && q < last && Text[q + 1] != u' ') ++q;
        adjacent = match <= q;
        start = after(match, word);
      }
      if (adjacent) break;
      from = head;
    }
    first = end;
  }
  return true;
}

bool TextMatchesSearch(const std::u16string& Text, const ThxSearchData& Search, const ThxThread* Thread) {
  return Search.PhrasesExists(LowerCaseInvariant(ThxSearchData::TextToPlainPaddedText(Text)), Thread);
}

// ---------------------------------------------------------------------------
// Key writers

int64_t GetOrAddRowID(ThxSQLBase& DB, const std::u16string& Table, const std::u16string& Column,
                      const std::u16string& Value) {
  const std::u16string select = FormatSQL(u"SELECT rowid FROM %s WHERE %s=%s", Table, Column, SingleQuoted(Value));
  int64_t id = DB.ExecSQLResultInt(select);
  if (id != 0) return id;
  try {
    // The rowid is read before the statement's own commit, whose revision
    // bumps may insert a row of their own.
    int64_t row_id = 0;
    DB.ExecSQLBlob(FormatSQL(u"INSERT INTO %s (%s) VALUES (%s)", Table, Column, SingleQuoted(Value)), nullptr,
                   &row_id);
    return row_id;
  } catch (const ESQLException&) {
    // Another writer may have added the value in the meantime.
    return DB.ExecSQLResultInt(select);
  }
}

namespace {

// The key writer of one batch of words, its three statements prepared once.
class TWordKeyWriter {
 public:
  explicit TWordKeyWriter(ThxSQLiteDB& DB)
      : FDB(DB),
        FFindWord(DB, u"SELECT rowid FROM word_list WHERE word=?1"),
        FAddWord(DB, u"INSERT INTO word_list (word) VALUES (?1)"),
        // A key the link has already joins the new bits; otherwise it is added.
        // One statement: the unique (link_id, word_list_id) index finds an
        // existing key while the insert looks for its place anyway.
        FAddKey(DB,
                u"INSERT INTO word_key (link_id, word_list_id, field_flag) VALUES (?1, ?2, ?3) "
                u"ON CONFLICT (link_id, word_list_id) DO UPDATE SET field_flag=field_flag|excluded.field_flag") {}

  void Add(const std::u16string& Word, int64_t Bits, int64_t LinkID) {
    const int64_t word_id = WordID(Word);
    FAddKey.Bind(1, LinkID);
    FAddKey.Bind(2, word_id);
    FAddKey.Bind(3, Bits);
    FAddKey.Run();
    FDB.CountWriteAction();
  }

 private:
  int64_t FindWord(const std::u16string& Word) {
    int64_t id = 0;
    FFindWord.Bind(1, Word);
    FFindWord.Run([&](sqlite3_stmt* stmt) {
      id = Api().sqlite3_column_int64(stmt, 0);
      return false;
    });
    return id;
  }
  // As GetOrAddRowID: the word's row, added when missing.
  int64_t WordID(const std::u16string& Word) {
    const int64_t id = FindWord(Word);
    if (id != 0) return id;
    try {
      FAddWord.Bind(1, Word);
      FAddWord.Run();
      const int64_t row_id = FDB.GetLastInsertRowID();
      FDB.CountWriteAction();
      return row_id;
    } catch (const ESQLException&) {
      // Another writer may have added the word in the meantime.
      return FindWord(Word);
    }
  }

  ThxSQLiteDB& FDB;
  TReusedStatement FFindWord, FAddWord, FAddKey;
};

}  // namespace

void AddWordKey(ThxSQLBase& DB, const TaeSortedStringList& Words, int64_t LinkID) {
  if (Words.Empty()) return;
  // Every database of the system is an SQLite file.
  auto& sqlite = dynamic_cast<ThxSQLiteDB&>(DB);
  // The batch is one transaction of its own unless the caller has one open;
  // the caller's counts every write towards its automatic commits.
  const bool own = DB.TransactionLevel() == 0;
  if (own) DB.BeginTransaction();
  try {
    TWordKeyWriter writer(sqlite);
    for (const auto& item : Words.Items()) writer.Add(item.Text, item.Data & 0xFF, LinkID);
  } catch (...) {
    if (own) DB.Rollback();
    throw;
  }
  if (own) DB.Commit();
}

void UpdateWordKeys(ThxSQLBase& DB, ThxDataSet& Row, const std::u16string& KeysDBName, int HighIndex,
                    const ThxWordKeyFlagsArray& Flags, int64_t LinkID) {
  TaeSortedStringList words(true);
  TaeRTFParser parser;
  const int high = std::min<int>(HighIndex, static_cast<int>(Flags.size()) - 1);
  for (int i = 0; i <= high; ++i) {
    const ThxWordKeyFlags& entry = Flags[static_cast<size_t>(i)];
    ThxField* field = Row.FindField(SplitTableField(entry.Field));
    if (!field || !field->Modified()) continue;
    const int64_t bit = entry.Flag;
    DB.ExecSQL(FormatSQL(u"UPDATE %s.word_key SET field_flag=field_flag&~%d WHERE link_id=%d AND field_flag&%d<>0;",
                         KeysDBName, bit, LinkID, bit));
    AddFieldWords(parser, field->AsString(), entry.RTF, entry.Flag, words);
  }
  if (!words.Empty()) AddWordKey(DB, words, LinkID);
}

namespace TzvDatabase {

void AddSongWords(ThxSQLBase& DB, ThxDataSet& SongDataSet, int64_t SongID) {
  TaeSortedStringList words(true);
  TaeRTFParser parser;
  AddFieldWords(parser, FieldText(SongDataSet, u"words"), true, wkfWords, words);
  struct Column {
    const char16_t* name;
    int32_t bit;
  };
  static const Column kColumns[] = {{u"title", wkfTitle},
                                    {u"author", wkfAuthor},
                                    {u"copyright", wkfCopyright},
                                    {u"administrator", wkfAdministrator},
                                    {u"reference_number", wkfReferenceNumber},
                                    {u"description", wkfDescription},
                                    {u"tags", wkfTags}};
  for (const Column& c : kColumns)
    if (SongDataSet.FindField(c.name)) AddKeyWords(FieldText(SongDataSet, c.name), c.bit, words);
  AddWordKey(DB, words, SongID);
}

}  // namespace TzvDatabase

// ---------------------------------------------------------------------------
// Key search

namespace {

// Reading the keys of the matching words (their rows by the word index, then
// each key's link) costs about this many times less per key than looking
// through one candidate's keys by the link index until a matching word turns
// up (measured on a library of 20,000 songs).
constexpr uint64_t kCandidateCostInKeys = 6;

// The words whose keys are counted before the count of all their keys is
// guessed from them.
constexpr uint64_t kSampleWords = 8;

// Finding a word's keys without a bit of a mask of every field bit takes
// three range reads of the word index; reading the bits of one key from the
// table costs about as much as one of them.
constexpr uint64_t kRangesPerWord = 3;

// Looking through keys in the word index costs about this many times less
// per key than reading the bits of one key from the table (whose pages a
// search over many candidates mostly finds outside the page cache).
constexpr uint64_t kScannedKeysPerRead = 8;

// A set of word ids: a bit per id over their range when that is small, else
// the sorted ids.
class TWordIDSet {
 public:
  explicit TWordIDSet(std::vector<int64_t> IDs) : FSorted(std::move(IDs)) {
    std::sort(FSorted.begin(), FSorted.end());
    FSorted.erase(std::unique(FSorted.begin(), FSorted.end()), FSorted.end());
    if (FSorted.empty()) return;
    FBase = FSorted.front();
    const uint64_t span = uint64_t(FSorted.back()) - uint64_t(FBase);
    if (span < 64u * 1024 * 1024) {
      FBits.assign(size_t(span) + 1, false);
      for (int64_t id : FSorted) FBits[size_t(id - FBase)] = true;
    }
  }
  bool Contains(int64_t ID) const {
    if (FSorted.empty() || ID < FBase) return false;
    if (!FBits.empty()) return uint64_t(ID - FBase) < FBits.size() && FBits[size_t(ID - FBase)];
    return std::binary_search(FSorted.begin(), FSorted.end(), ID);
  }
  const std::vector<int64_t>& IDs() const { return FSorted; }

 private:
  std::vector<int64_t> FSorted;
  std::vector<bool> FBits;
  int64_t FBase = 0;
};

// How many keys a pattern may match, roughly: whole words fewest, then
// prefixes and suffixes by their length, then patterns with wildcards inside.
int PatternBreadth(const std::u16string& Pattern) {
  const bool leading = !Pattern.empty() && Pattern.front() == u'%';
  const bool trailing = Pattern.size() > 1 && Pattern.back() == u'%' && Pattern[Pattern.size() - 2] != u'\\';
  int literal = 0;
  bool inner = false;
  for (size_t i = leading ? 1 : 0; i < Pattern.size() - (trailing ? 1 : 0); ++i) {
    if (Pattern[i] == u'%' && (i == 0 || Pattern[i - 1] != u'\\')) inner = true;
    else if (Pattern[i] != u'\\') ++literal;
  }
  if (!leading && !trailing && !inner) return 0;
  return (inner ? 2000 : 1000) + (leading ? 500 : 0) - std::min(literal, 400);
}

// The ids of Hits (in any order, repeated or not), ascending and once each.
// Ids are compared as unsigned numbers, as the id lists do.
std::vector<uint64_t> UniqueIDs(const std::vector<uint64_t>& Hits) {
  if (Hits.empty()) return {};
  const auto [low, high] = std::minmax_element(Hits.begin(), Hits.end());
  const uint64_t span = *high - *low;
  std::vector<uint64_t> ids;
  if (span < 64u * 1024 * 1024 && span / 8 < Hits.size() * 4) {
    const uint64_t base = *low;
    std::vector<uint8_t> seen(size_t(span) + 1, 0);
    for (uint64_t id : Hits) seen[size_t(id - base)] = 1;
    for (size_t i = 0; i < seen.size(); ++i)
      if (seen[i]) ids.push_back(base + i);
  } else {
    ids = Hits;
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
  }
  return ids;
}

// One read transaction over a whole key search when the connection is not
// inside one: the search's many short statements then read one state of the
// keys, and the file is locked and checked once instead of on every run. The
// connection stays locked against other threads meanwhile.
class TReadSnapshot {
 public:
  explicit TReadSnapshot(ThxSQLiteDB& DB) : FDB(DB), FGuard(DB) {
    if (Api().sqlite3_get_autocommit(FDB.Handle()))
      FOpen = Api().sqlite3_exec(FDB.Handle(), "BEGIN", nullptr, nullptr, nullptr) == SQLITE_OK;
  }
  ~TReadSnapshot() {
    if (!FOpen || Api().sqlite3_get_autocommit(FDB.Handle())) return;
    if (Api().sqlite3_exec(FDB.Handle(), "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK)
      Api().sqlite3_exec(FDB.Handle(), "ROLLBACK", nullptr, nullptr, nullptr);
  }
  TReadSnapshot(const TReadSnapshot&) = delete;
  TReadSnapshot& operator=(const TReadSnapshot&) = delete;

 private:
  ThxSQLiteDB& FDB;
  std::lock_guard<ThxSQLBase> FGuard;
  bool FOpen = false;
};

// The first character of a pattern when only words beginning with it (or,
// for an ASCII letter, with its other case: LIKE folds the case of ASCII
// letters only) can match: a letter or digit whose successor bounds the words
// that begin with it in the byte order of the word index, in every text
// encoding a database may have.
bool PatternLeadChar(const std::u16string& Pattern, char16_t& Lead) {
  if (Pattern.empty()) return false;
  Lead = Pattern.front();
  if (Lead >= 0xD800 && Lead <= 0xDFFF) return false;
  if ((Lead & 0xFF) == 0xFF) return false;
  return IsWordChar(Lead);
}

// The search's statements, prepared once for all its patterns.
class TKeyPatternSearch {
 public:
  TKeyPatternSearch(ThxSQLiteDB& DB, int32_t FlagMask) : FDB(DB), FFlagMask(FlagMask) {}

  // The ids of the words the pattern matches. Patterns keep a literal "%" as
  // "\%"; the escape is given to all of them, as no other pattern has a
  // backslash.
  TWordIDSet MatchingWords(const std::u16string& Pattern) {
    std::vector<int64_t> ids;
    const auto collect = [&ids](sqlite3_stmt* stmt) {
      ids.push_back(Api().sqlite3_column_int64(stmt, 0));
      return true;
    };
    char16_t lead;
    if (!PatternLeadChar(Pattern, lead)) {
      TReusedStatement& all =
          Statement(FAllWords, u"SELECT rowid FROM word_list WHERE word LIKE ?1 ESCAPE '\\'");
      all.Bind(1, Pattern);
      all.Run(collect);
      return TWordIDSet(std::move(ids));
    }
    TReusedStatement& range = Statement(
        FWordRange, u"SELECT rowid FROM word_list WHERE word>=?2 AND word<?3 AND word LIKE ?1 ESCAPE '\\'");
    std::vector<char16_t> leads = {lead};
    if (lead >= u'a' && lead <= u'z') leads.push_back(char16_t(lead - 32));
    if (lead >= u'A' && lead <= u'Z') leads.push_back(char16_t(lead + 32));
    for (char16_t c : leads) {
      range.Bind(1, Pattern);
      range.Bind(2, std::u16string(1, c));
      range.Bind(3, std::u16string(1, char16_t(c + 1)));
      range.Run(collect);
    }
    return TWordIDSet(std::move(ids));
  }

  // The ids keyed by one of Words with a bit of the mask, ascending and once
  // each (of Candidates only, or more): from the keys of the words when they
  // cost less than the candidates' own keys, else from the candidates' keys.
  std::vector<uint64_t> Linked(const TWordIDSet& Words, const ThxInt64List& Candidates) {
    if (Words.IDs().empty() || Candidates.Count() == 0) return {};
    const uint64_t candidates = uint64_t(Candidates.Count());
    const uint64_t perCandidate = std::min<uint64_t>(Words.IDs().size(), kCandidateCostInKeys);
    std::vector<int64_t> keys;
    if (KeysOfWords(Words, candidates * perCandidate, keys)) return LinksOfKeys(keys);
    return CandidatesKeyedBy(Words, UniqueIDs(Candidates.ToVector()));
  }

 private:
  TReusedStatement& Statement(std::unique_ptr<TReusedStatement>& Slot, const char16_t* SQL) {
    if (!Slot) Slot = std::make_unique<TReusedStatement>(FDB, SQL);
    return *Slot;
  }

  // The row ids of the words' keys with a bit of the mask, read from the
  // word index alone; false as soon as there are more than Limit, or once
  // the words read so far make more than Limit likely (the rest of the words
  // is then not read).
  bool KeysOfWords(const TWordIDSet& Words, uint64_t Limit, std::vector<int64_t>& Keys) {
    TReusedStatement& byWord =
        Statement(FKeysOfWord, u"SELECT rowid FROM word_key WHERE word_list_id=?1 AND field_flag & ?2");
    byWord.Bind(2, FFlagMask);
    const uint64_t words = Words.IDs().size();
    for (uint64_t done = 0; done < words; ++done) {
      byWord.Bind(1, Words.IDs()[done]);
      byWord.Run([&](sqlite3_stmt* stmt) {
        Keys.push_back(Api().sqlite3_column_int64(stmt, 0));
        return Keys.size() <= Limit;
      });
      // Word ids come by age, not by use, so the first words are a fair
      // sample of all of them.
      const uint64_t likely = done + 1 >= kSampleWords ? Keys.size() * words / (done + 1) : 0;
      if (Keys.size() > Limit || likely > Limit) return false;
    }
    return true;
  }

  // The links of keys, read in storage order.
  std::vector<uint64_t> LinksOfKeys(std::vector<int64_t>& Keys) {
    TReusedStatement& link = Statement(FLinkOfKey, u"SELECT link_id FROM word_key WHERE rowid=?1");
    std::sort(Keys.begin(), Keys.end());
    std::vector<uint64_t> links;
    links.reserve(Keys.size());
    for (int64_t key : Keys) {
      link.Bind(1, key);
      link.Run([&](sqlite3_stmt* stmt) {
        links.push_back(uint64_t(Api().sqlite3_column_int64(stmt, 0)));
        return false;
      });
    }
    return UniqueIDs(links);
  }

  // The candidates with a key of one of Words and a bit of the mask, found
  // through the link index: for fewer words than a candidate's keys cost to
  // look through, each word's key of the candidate is looked up; else the
  // candidate's keys are looked through until one has a matching word. The
  // bits of a matching key are known from the keys of Words without them,
  // gathered first from the word index, or, when those cost more than
  // reading the bits of one key per candidate, read from the table.
  std::vector<uint64_t> CandidatesKeyedBy(const TWordIDSet& Words, const std::vector<uint64_t>& Candidates) {
    const bool byWord = Words.IDs().size() < kCandidateCostInKeys;
    TReusedStatement& keys =
        byWord ? Statement(FKeyOfLinkWord, u"SELECT rowid FROM word_key WHERE link_id=?1 AND word_list_id=?2")
               : Statement(FKeysOfLink, u"SELECT word_list_id, rowid FROM word_key WHERE link_id=?1");
    std::optional<std::vector<int64_t>> unmasked;
    if (!AllFieldBits() || Words.IDs().size() * kRangesPerWord < Candidates.size())
      unmasked = KeysWithoutMaskBits(Words, Candidates.size() * kScannedKeysPerRead);
    const auto masked = [&](int64_t key) {
      return unmasked ? !std::binary_search(unmasked->begin(), unmasked->end(), key) : KeyHasMaskBits(key);
    };
    std::vector<uint64_t> hits;
    for (uint64_t id : Candidates) {
      bool hit = false;
      keys.Bind(1, int64_t(id));
      if (byWord) {
        for (size_t w = 0; w < Words.IDs().size() && !hit; ++w) {
          keys.Bind(2, Words.IDs()[w]);
          keys.Run([&](sqlite3_stmt* stmt) {
            hit = masked(Api().sqlite3_column_int64(stmt, 0));
            return !hit;
          });
        }
      } else {
        keys.Run([&](sqlite3_stmt* stmt) {
          if (Api().sqlite3_column_type(stmt, 0) != SQLITE_INTEGER ||
              !Words.Contains(Api().sqlite3_column_int64(stmt, 0)))
            return true;
          hit = masked(Api().sqlite3_column_int64(stmt, 1));
          return !hit;
        });
      }
      if (hit) hits.push_back(id);
    }
    return hits;
  }

  // The mask holds every field bit, so that every key whose bits are a
  // number from 1 to 255 has one of them.
  bool AllFieldBits() const { return (FFlagMask & 0xFF) == 0xFF; }

  // The row ids of the keys of Words that have no bit of the mask (no bits,
  // other bits, or none at all), ascending. For a mask of every field bit
  // only the word index's ranges below 1 and above 255 are read; for another
  // mask every key of the words is read, and none is returned once more than
  // Budget were.
  std::optional<std::vector<int64_t>> KeysWithoutMaskBits(const TWordIDSet& Words, uint64_t Budget) {
    const bool ranges = AllFieldBits();
    TReusedStatement& keysOfWord =
        ranges ? Statement(FUnmaskedOfWord,
                           u"SELECT rowid, 0 FROM word_key WHERE word_list_id=?1 AND field_flag IS NULL "
                           u"UNION ALL SELECT rowid, field_flag & ?2 FROM word_key WHERE word_list_id=?1 AND "
                           u"field_flag<1 "
                           u"UNION ALL SELECT rowid, field_flag & ?2 FROM word_key WHERE word_list_id=?1 AND "
                           u"field_flag>255")
               : Statement(FBitsOfWord, u"SELECT rowid, field_flag & ?2 FROM word_key WHERE word_list_id=?1");
    keysOfWord.Bind(2, FFlagMask);
    std::vector<int64_t> keys;
    uint64_t read = 0;
    for (int64_t word : Words.IDs()) {
      keysOfWord.Bind(1, word);
      keysOfWord.Run([&](sqlite3_stmt* stmt) {
        // No bits at all reads as 0.
        if (Api().sqlite3_column_int64(stmt, 1) == 0) keys.push_back(Api().sqlite3_column_int64(stmt, 0));
        return ranges || ++read <= Budget;
      });
      if (!ranges && read > Budget) return std::nullopt;
    }
    std::sort(keys.begin(), keys.end());
    return keys;
  }

  bool KeyHasMaskBits(int64_t Key) {
    TReusedStatement& flag = Statement(FFlagOfKey, u"SELECT field_flag & ?2 FROM word_key WHERE rowid=?1");
    int64_t bits = 0;
    flag.Bind(1, Key);
    flag.Bind(2, FFlagMask);
    flag.Run([&bits](sqlite3_stmt* row) {
      bits = Api().sqlite3_column_int64(row, 0);
      return false;
    });
    return bits != 0;
  }

  ThxSQLiteDB& FDB;
  int64_t FFlagMask;
  std::unique_ptr<TReusedStatement> FAllWords, FWordRange, FKeysOfWord, FLinkOfKey, FKeyOfLinkWord, FKeysOfLink,
      FFlagOfKey, FUnmaskedOfWord, FBitsOfWord;
};

// Keeps the ids of the list found in Matched (ascending, once each), in the
// list's order and with its repeats, as the list's intersection does, but by
// a bit per id over Matched's range when that is small.
void KeepMatchedIDs(ThxInt64List& IDs, const std::vector<uint64_t>& Matched) {
  const uint64_t span = Matched.empty() ? 0 : Matched.back() - Matched.front();
  if (Matched.empty() || span >= 64u * 1024 * 1024) {
    IDs.Assign(std::span<const uint64_t>(Matched), slaAnd);
    return;
  }
  const uint64_t base = Matched.front();
  std::vector<bool> matched(size_t(span) + 1, false);
  for (uint64_t id : Matched) matched[size_t(id - base)] = true;
  const bool sorted = IDs.Sorted();
  int kept = 0;
  for (int i = 0; i < IDs.Count(); ++i) {
    const uint64_t id = IDs[i];
    if (id >= base && id - base <= span && matched[size_t(id - base)]) IDs.SetItem(kept++, id);
  }
  IDs.SetCount(kept);
  if (sorted) IDs.Sort();
}

// Narrows IDs to the ids keyed by a word matching each pattern (within
// FlagMask): the intersection with every pattern's ids, the order of IDs kept.
// The narrowest patterns go first, so that the broad ones meet few
// candidates; an empty list stays empty.
void NarrowToKeyPatterns(const ThxThread* Thread, ThxSQLiteDB& DB, ThxInt64List& IDs, int32_t FlagMask,
                         const ThxStringList& Patterns) {
  std::vector<const std::u16string*> order;
  for (const std::u16string& pattern : Patterns) order.push_back(&pattern);
  std::stable_sort(order.begin(), order.end(), [](const std::u16string* a, const std::u16string* b) {
    return PatternBreadth(*a) < PatternBreadth(*b);
  });
  TReadSnapshot snapshot(DB);
  TKeyPatternSearch search(DB, FlagMask);
  for (const std::u16string* pattern : order) {
    if (IDs.Count() == 0) return;
    const TWordIDSet words = search.MatchingWords(*pattern);
    KeepMatchedIDs(IDs, search.Linked(words, IDs));
    if (Aborted(Thread)) return;
  }
}

}  // namespace

void SearchWordKeys(const ThxThread* Thread, ThxSQLiteDB& DB, const std::u16string& TableName, int HighIndex,
                    const ThxWordKeyFlagsArray& Flags, ThxInt64List& IDs, int32_t FlagMask,
                    const ThxSearchData& Search) {
  if (!Search.SearchList) {
    IDs.Clear();
    return;
  }
  NarrowToKeyPatterns(Thread, DB, IDs, FlagMask, *Search.SearchList);
  if (Aborted(Thread)) return;
  if (IDs.Count() == 0 || Search.Phrases.empty()) return;

  std::vector<const ThxWordKeyFlags*> fields;
  std::u16string columns, joins;
  const int high = std::min<int>(HighIndex, static_cast<int>(Flags.size()) - 1);
  for (int i = 0; i <= high; ++i) {
    const ThxWordKeyFlags& entry = Flags[static_cast<size_t>(i)];
    if ((entry.Flag & FlagMask) == 0) continue;
    std::u16string alias = entry.Field;
    std::replace(alias.begin(), alias.end(), u'.', u'_');
    if (!columns.empty()) columns += u",";
    columns += entry.Field + u" AS " + alias;
    if (!entry.Join.empty()) joins += u" " + entry.Join;
    fields.push_back(&entry);
  }
  if (fields.empty()) {
    IDs.Clear();
    return;
  }
  TaeRTFParser parser;
  for (int i = IDs.Count() - 1; i >= 0; --i) {
    if (Aborted(Thread)) return;
    bool found = false;
    try {
      std::unique_ptr<ThxDataSet> rows = DB.ExecSQLResultTable(FormatSQL(
          u"SELECT %s FROM %s%s WHERE %s.rowid=%d", columns, TableName, joins, TableName,
          static_cast<int64_t>(IDs[i])));
      for (bool ok = rows->First(); ok && !found; ok = rows->Next()) {
        for (size_t f = 0; f < fields.size() && !found && static_cast<int>(f) < rows->FieldCount(); ++f) {
          std::u16string text = rows->GetField(static_cast<int>(f))->AsString();
          if (fields[f]->RTF) text = parser.RTFToPlainText(text, false);
          found = TextMatchesSearch(text, Search, Thread);
        }
      }
    } catch (const Exception&) {
      found = false;
    }
    if (!found) IDs.Delete(i);
  }
}

// ---------------------------------------------------------------------------
// Smart collections

void RegisterCollectionRuleSQLBuilder(ThxCollectionRuleSQLBuilder Builder) {
  std::lock_guard<std::mutex> guard(RulesLock());
  RulesBuilder() = std::move(Builder);
}

std::vector<int64_t> ParseMediaTypeList(const std::u16string& Value) {
  const auto fail = [&]() -> std::vector<int64_t> {
    throw EInvalidMediaTypeList(u"The media type list \"" + Value + u"\" is not a list of numbers");
  };
  std::u16string text = Trim(Value);
  if (!text.empty() && text.front() == u'(') {
    if (text.size() < 2 || text.back() != u')') return fail();
    text = Trim(text.substr(1, text.size() - 2));
  }
  std::vector<int64_t> list;
  if (text.empty()) return list;
  size_t start = 0;
  for (;;) {
    const size_t comma = text.find(u',', start);
    const std::u16string item = Trim(text.substr(start, comma == std::u16string::npos ? comma : comma - start));
    size_t k = item.empty() || item[0] != u'-' ? 0 : 1;
    if (item.size() == k || item.size() > 18) return fail();
    for (size_t d = k; d < item.size(); ++d)
      if (item[d] < u'0' || item[d] > u'9') return fail();
    list.push_back(std::stoll(Utf16ToUtf8(item)));
    if (comma == std::u16string::npos) break;
    start = comma + 1;
  }
  return list;
}

void SmartFilterQuery(const ThxThread* Thread, ThxSQLiteDB& DB, const std::u16string& TableName, int HighIndex,
                      const ThxWordKeyFlagsArray& Flags, ThxInt64List& ResultIDs, ThxDataSet& Detail,
                      ThxDataSet& Conditions, const ThxInt64List& Candidates) {
  ThxField* match_field = Detail.FindField(u"match_type");
  const bool any = match_field && !match_field->IsNull() && match_field->AsInteger() != 0;
  if (any)
    ResultIDs.Clear();
  else
    ResultIDs.Assign(Candidates, slaCopy);

  std::u16string sql;
  std::u16string media_types;
  for (bool ok = Conditions.First(); ok && !Aborted(Thread); ok = Conditions.Next()) {
    const std::u16string field = FieldText(Conditions, u"field");
    ThxField* cond_field = Conditions.FindField(u"condition");
    const int32_t condition = cond_field ? cond_field->AsInteger() : 0;
    const std::u16string value1 = FieldText(Conditions, u"value1");
    if (condition == kConditionContains || condition == kConditionNotContains) {
      int32_t mask = kAllWordKeyFields;
      for (const ThxWordKeyFlags& entry : Flags)
        if (SameTableName(entry.Field, field) == 0) {
          mask = entry.Flag;
          break;
        }
      ThxSearchData search(value1, kAllWordKeyFields);
      ThxInt64List matched;
      matched.Assign(Candidates, slaCopy);
      SearchWordKeys(Thread, DB, TableName, HighIndex, Flags, matched, mask, search);
      if (condition == kConditionContains) {
        JoinIDs(ResultIDs, matched, any);
      } else {
        ThxInt64List others;
        others.Assign(Candidates, slaCopy);
        others.Assign(matched, slaSubSrc);
        JoinIDs(ResultIDs, others, any);
      }
    } else if (LowerASCII(field) == u"media_types") {
      // Entered into the statement only as numbers.
      std::u16string list;
      for (int64_t type : ParseMediaTypeList(value1)) list += (list.empty() ? u"" : u",") + Int(type);
      media_types = u"(" + list + u")";
    } else {
      BuildRuleSQL(sql, condition, any ? 1 : 0, FieldText(Conditions, u"value2"), value1, field);
    }
    if (!any && ResultIDs.Count() == 0) break;
  }
  if (sql.empty() || Aborted(Thread)) return;
  const std::u16string query =
      media_types.empty()
          ? FormatSQL(u"SELECT rowid FROM %s WHERE %s", TableName, sql)
          : FormatSQL(u"SELECT rowid FROM %s WHERE (%s) AND media_type in %s", TableName, sql, media_types);
  DB.ExecSQLWithIntArray(query, ResultIDs, any ? slaOr : slaAnd, true);
}

std::u16string SplitTableField(const std::u16string& Name) {
  const size_t dot = Name.find(u'.');
  if (dot == std::u16string::npos) return Name;
  const size_t next = Name.find(u'.', dot + 1);
  return Name.substr(dot + 1, next == std::u16string::npos ? next : next - dot - 1);
}

int SameTableName(const std::u16string& A, const std::u16string& B) {
  const int whole = CompareTextASCII(A, B);
  if (whole == 0 || CompareTextASCII(SplitTableField(A), SplitTableField(B)) == 0) return 0;
  return whole;
}

}  // namespace zv
