// Searching the libraries by typed words: the normalised forms of a search
// text (LIKE patterns for the search keys, padded phrases for the words in
// double quotes), matching texts against them in memory, keeping the search
// keys of written and edited rows, the key search and the smart-collection
// rules that search words.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "HX.DataSet.h"
#include "HX.IntLists.h"
#include "HX.SQLiteDB.h"
#include "HX.Strings.h"
#include "HX.WordKeysTypes.h"

namespace zv {

class ThxThread;
class TaeSortedStringList;

// One word of a quoted group, padded by spaces where it must stand alone.
class ThxSearchWordListObj {
 public:
  std::u16string Word;
  const ThxSearchWordListObj* Prev = nullptr;  // the group's previous word; not owned
  bool Valid = false;
};
using ThxSearchPhraseList = std::vector<std::unique_ptr<ThxSearchWordListObj>>;

class ThxSearchData {
 public:
  ThxSearchData(const std::u16string& aSearchText, int32_t aSearchFlag);
  virtual ~ThxSearchData() = default;
  ThxSearchData(const ThxSearchData&) = delete;
  ThxSearchData& operator=(const ThxSearchData&) = delete;

  std::unique_ptr<ThxStringList> SearchList;  // the LIKE patterns; none for an empty search text
  std::u16string SearchText;
  int32_t SearchFlag;
  ThxSearchPhraseList Phrases;

  // A space, the text's letters and digits (apostrophes dropped) with one
  // space for every other character, and a closing space; case kept.
  static std::u16string TextToPlainPaddedText(std::u16string_view Text);
  // The LIKE patterns of a lower-cased search text, first appearance first.
  static std::unique_ptr<ThxStringList> SQLStripSearch(std::u16string_view SearchText);
  static void SearchTextToPaddedPhraseList(std::u16string_view SearchText, ThxSearchPhraseList& Phrases);

  // The patterns, in their order, in a lower-case text. False when Thread
  // asks to abort.
  bool SearchListExists(const std::u16string& Text, const ThxThread* Thread) const;
  // The phrases in a padded lower-case text, each quoted group's words next
  // to each other. False when Thread asks to abort.
  bool PhrasesExists(const std::u16string& Text, const ThxThread* Thread) const;
};

class ThxScriptureSearchData : public ThxSearchData {
 public:
  using ThxSearchData::ThxSearchData;
  ThxStringList WordWrapList;
};

// A word character is a letter or decimal digit; these apostrophes are
// neither part of a word nor its end.
bool IsSearchApostrophe(char16_t C);

// PhrasesExists of the text's lower-cased padded form.
bool TextMatchesSearch(const std::u16string& Text, const ThxSearchData& Search, const ThxThread* Thread);

// The row id of the row whose Column holds Value, inserted when missing.
int64_t GetOrAddRowID(ThxSQLBase& DB, const std::u16string& Table, const std::u16string& Column,
                      const std::u16string& Value);
// Keys each word of Words (its data: the field bits) to LinkID, joining the
// bits to those the key already has.
void AddWordKey(ThxSQLBase& DB, const TaeSortedStringList& Words, int64_t LinkID);
// Re-keys the modified fields of an edited row: their bits are cleared from
// the row's keys in KeysDBName and their new words keyed.
void UpdateWordKeys(ThxSQLBase& DB, ThxDataSet& Row, const std::u16string& KeysDBName, int HighIndex,
                    const ThxWordKeyFlagsArray& Flags, int64_t LinkID);

namespace TzvDatabase {
// Keys a newly written song: its lyrics ("words"), title, author,
// copyright, administrator, reference number and, when present,
// description and tags. Earlier keys of the song stay.
void AddSongWords(ThxSQLBase& DB, ThxDataSet& SongDataSet, int64_t SongID);
}  // namespace TzvDatabase

// Narrows IDs to the rows whose keys match every pattern within FlagMask
// and, for searches with quoted words, whose fields hold the phrases. On a
// connection outside a transaction the keys are read in one read
// transaction of the search's own, ended before it returns.
void SearchWordKeys(const ThxThread* Thread, ThxSQLiteDB& DB, const std::u16string& TableName, int HighIndex,
                    const ThxWordKeyFlagsArray& Flags, ThxInt64List& IDs, int32_t FlagMask,
                    const ThxSearchData& Search);

// The SQL condition of one collection rule (appended to SQL with " AND " or
// " OR "), made by the libraries' collection rules, which register it.
using ThxCollectionRuleSQLBuilder =
    std::function<void(std::u16string& SQL, int32_t Condition, int32_t MatchType, const std::u16string& Value2,
                       const std::u16string& Value1, const std::u16string& Field)>;
void RegisterCollectionRuleSQLBuilder(ThxCollectionRuleSQLBuilder Builder);

// Evaluates one smart collection (its detail row and condition rows) over
// Candidates into ResultIDs. A "media_types" rule whose value is not a list
// of integers raises EInvalidMediaTypeList and nothing is run.
void SmartFilterQuery(const ThxThread* Thread, ThxSQLiteDB& DB, const std::u16string& TableName, int HighIndex,
                      const ThxWordKeyFlagsArray& Flags, ThxInt64List& ResultIDs, ThxDataSet& Detail,
                      ThxDataSet& Conditions, const ThxInt64List& Candidates);

class EInvalidMediaTypeList : public Exception {
 public:
  using Exception::Exception;
};
// "(1, 2,5)" or "1,2,5" -> {1, 2, 5}; raises EInvalidMediaTypeList otherwise.
std::vector<int64_t> ParseMediaTypeList(const std::u16string& Value);

// The second part of a name split at "." ("song.title" -> "title"); the
// whole name without a ".".
std::u16string SplitTableField(const std::u16string& Name);
// 0 when the names, or their field parts, are equal ignoring case.
int SameTableName(const std::u16string& A, const std::u16string& B);

}  // namespace zv
