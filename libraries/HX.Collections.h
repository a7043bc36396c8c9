// Smart collections: the rule vocabulary the collection dialogs and data
// sources share (fields, field kinds, conditions, their texts and the SQL a
// condition yields), and the loader that computes which items a collection
// or folder shows and edits its inclusion and exclusion lists in the
// library's collections database.
//
// Condition values enter SQL only as quoted literals (LIKE patterns with
// their wildcards escaped) and field names only as quoted identifiers. Every
// loader call opens and closes its own connection; writes run in one
// immediate transaction that is rolled back, and the error raised, when any
// step fails. Walks of the collection tree visit each row once, so a cycle
// of parent ids cannot make them loop.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "HX.IntLists.h"
#include "HX.LibraryConsts.h"
#include "HX.Locale.h"

namespace zv {

class ThxDataSet;
class ThxDataSourceData;
class ThxThread;

enum ThxLibraryType : uint8_t { ltFolder, ltCollection, ltLibrary, ltOnline, ltNone };
enum ThxCollectionFieldType : uint8_t { cftNone, cftList, cftText, cftSearchText, cftNumber, cftDate };

struct ThxCollectionValueItem {
  std::u16string Value;
  int32_t ValueType = 0;
};

struct ThxCollectionFieldItem {
  std::u16string FieldName;
  std::u16string DisplayName;
  std::u16string DefaultValue1;
  std::u16string DefaultValue2;
  ThxCollectionFieldType FieldType = cftNone;
  std::vector<ThxCollectionValueItem> ListValues;
  int32_t DefaultListIdx = 0;
};

// Condition numbers.
enum ThxCollectionCondition : int32_t {
  ccIs = 0,
  ccIsNot = 1,
  ccIsLessThan = 2,
  ccIsGreaterThan = 3,
  ccIsBetween = 4,
  ccIsAfter = 5,
  ccIsBefore = 6,
  ccIsInTheLast = 7,
  ccIsNotInTheLast = 8,
  ccContains = 9,
  ccDoesNotContain = 10,
  ccStartsWith = 11,
  ccEndsWith = 12,
};

class ThxCollectionRules {
 public:
  void AddFieldItem(const std::u16string& FieldName, const std::u16string& DisplayName,
                    const std::u16string& DefaultValue1, const std::u16string& DefaultValue2,
                    ThxCollectionFieldType FieldType, int32_t DefaultListIdx,
                    const std::vector<std::pair<std::u16string, int32_t>>& ListValues = {});
  int FieldCount() const { return int(FFieldItems.size()); }
  // An index outside 0..FieldCount-1 raises EListError.
  const ThxCollectionFieldItem& Fields(int Index) const;
  void SetFields(int Index, const ThxCollectionFieldItem& Item);
  // Ignoring case; -1 when absent.
  int IndexOfField(const std::u16string& FieldName) const;

  static void AssignListValues(ThxStringList& Strings, const std::vector<ThxCollectionValueItem>& List);
  static std::vector<std::u16string> FieldTypeConditions(ThxCollectionFieldType FieldType);
  // Other numbers give Unknown.
  static std::u16string ConditionToString(int32_t Condition, const std::u16string& Unknown = u"");
  // Exact text, in number order; 0 ("is") when none matches.
  static int32_t StringToCondition(const std::u16string& Value);
  static int ValueTypeToIndex(const std::vector<ThxCollectionValueItem>& ListValues, int32_t ValueType);
  // An index outside the list raises EListError.
  static int32_t IndexToValueType(const std::vector<ThxCollectionValueItem>& ListValues, int Index);
  // Empty for the date conditions (5 to 8) and unknown numbers.
  static std::u16string ConditionToSQL(int32_t Condition, const std::u16string& FieldName,
                                       const std::u16string& Value1, const std::u16string& Value2);
  // Appends the piece, after " AND " (MatchType 0) or " OR " when SQL has text.
  static void BuildSQL(std::u16string& SQL, int32_t Condition, const std::u16string& FieldName,
                       const std::u16string& Value1, const std::u16string& Value2, int32_t MatchType);

 private:
  std::vector<ThxCollectionFieldItem> FFieldItems;
};

// Evaluates one collection's rules: Details is positioned on the collection's
// row (with match_type), Rules holds its condition rows (field, condition,
// value1, value2); Results gets the ids the rules select.
using ThxCollectionLoadResultsProc =
    std::function<void(ThxThread* Thread, ThxDataSourceData& Data, ThxDataSet& Details, ThxDataSet& Rules,
                       ThxInt64List& Results)>;

class ThxSQLDB;

// The rule evaluation the data sources share: BuildSQL over the condition
// rows (field, condition, value1, value2) with the collection's match type,
// run as "SELECT rowid FROM Table WHERE ..." and the ids joined into Results.
// Returns the WHERE text; empty when no condition yields SQL (nothing runs).
std::u16string LoadRuleResults(ThxSQLDB& DB, const std::u16string& Table, ThxDataSet& Details,
                               ThxDataSet& Rules, ThxInt64List& Results);

class ThxCollectionLoader {
 public:
  // Fills Data.CollectionIDs with what the buffer's collection shows in its
  // load context; stops early when Thread (if any) is aborted.
  static void LoadCollectionResults(ThxThread* Thread, const std::string& DataPath,
                                    const ThxCollectionLoadResultsProc& LoadConditionResults,
                                    ThxDataSourceData& Data);
  // AllIds, when given, is every id the library holds.
  static void IncludeCollectionIds(const ThxInt64List& IncludeIds, const ThxInt64List* AllIds,
                                   ThxLibraryResourceType ResourceType, const std::string& DataPath,
                                   int64_t CollectionId);
  static void ExcludeCollectionIds(const ThxInt64List& ExcludeIds, const ThxInt64List* AllIds,
                                   ThxLibraryResourceType ResourceType, const std::string& DataPath,
                                   int64_t CollectionId);
  static void UnIncludeCollectionIds(const ThxInt64List& IncludeIds, const ThxInt64List* AllIds,
                                     ThxLibraryResourceType ResourceType, const std::string& DataPath,
                                     int64_t CollectionId);
  static void UnExcludeCollectionIds(const ThxInt64List& ExcludeIds, const ThxInt64List* AllIds,
                                     ThxLibraryResourceType ResourceType, const std::string& DataPath,
                                     int64_t CollectionId);
};

}  // namespace zv
