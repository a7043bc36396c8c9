#include "HX.Collections.h"

#include <algorithm>
#include <memory>
#include <unordered_set>

#include "HX.DataSet.h"
#include "HX.Files.h"
#include "HX.SQLiteDB.h"
#include "HX.Strings.h"
#include "HX.SysUtils.h"
#include "HX.Thread.h"
#include "HXctrl.BaseSelector.h"
#include "ZV.DBSchemas.h"

namespace zv {

namespace {

const char16_t* const kConditionTexts[] = {
    u"is",
    u"is not",
    u"is less than",
    u"is greater than",
    u"is between",
    u"is after",
    u"is before",
    u"is in the last",
    u"is not in the last",
    u"contains",
    u"does not contain",
    u"starts with",
    u"ends with",
};
constexpr int32_t kConditionCount = int32_t(std::size(kConditionTexts));

std::u16string QuotedName(const std::u16string& name) {
  std::u16string result = u"\"";
  for (char16_t c : name) {
    if (c == u'"') result += u'"';
    result += c;
  }
  return result + u"\"";
}

std::u16string QuotedLiteral(const std::u16string& value) {
  std::u16string result = u"'";
  for (char16_t c : value) {
    if (c == u'\'') result += u'\'';
    result += c;
  }
  return result + u"'";
}

// A LIKE pattern matching the value literally, between the given wildcards.
std::u16string LikePattern(const std::u16string& before, const std::u16string& value,
                           const std::u16string& after) {
  std::u16string escaped;
  for (char16_t c : value) {
    if (c == u'%' || c == u'_' || c == u'\\') escaped += u'\\';
    escaped += c;
  }
  return QuotedLiteral(before + escaped + after) + u" ESCAPE '\\'";
}

std::u16string IntText(int64_t value) { return Utf8ToUtf16(std::to_string(value)); }

bool Aborted(ThxThread* thread) { return thread && thread->GetAbortThread(); }

// One row of a collection tree.
struct TTreeRow {
  int64_t RowID = 0;
  int64_t DetailID = 0;
  int RecNo = 0;  // in the tree's dataset
  bool IsCollection = false;
};

// The target and every row below it, each once; the rows come in one
// dataset so rule evaluators can be handed the target's row.
class TCollectionTree {
 public:
  TCollectionTree(ThxSQLDB& db, int64_t target, ThxThread* thread) {
    const std::u16string select =
        u"SELECT c.rowid AS rowid, c.parent_id AS parent_id, c.collection_type AS collection_type, "
        u"d.rowid AS detail_id, d.use_rules AS use_rules, d.match_type AS match_type, "
        u"d.inclusions AS inclusions, d.exclusions AS exclusions "
        u"FROM collection c LEFT JOIN detail d ON d.collection_id = c.rowid WHERE ";
    std::vector<int64_t> folders;
    Read(db, select + u"c.rowid = " + IntText(target), folders, true);
    while (!folders.empty() && !Aborted(thread)) {
      std::u16string list;
      for (int64_t id : folders) list += (list.empty() ? u"" : u",") + IntText(id);
      folders.clear();
      Read(db, select + u"c.parent_id IN (" + list + u") ORDER BY c.rowid", folders, false);
    }
  }

  ThxDataSet& DataSet() { return FDataSet; }
  const std::vector<TTreeRow>& Collections() const { return FCollections; }

 private:
  void Read(ThxSQLDB& db, const std::u16string& sql, std::vector<int64_t>& folders, bool first) {
    const int from = FDataSet.RecordCount();
    db.ExecSQLWithTable(sql, FDataSet, true);
    for (int rec = from + 1; rec <= FDataSet.RecordCount(); ++rec) {
      FDataSet.SetRecNo(rec);
      const int64_t id = FDataSet.FieldByName(u"rowid")->AsInt64();
      if (!FSeen.insert(id).second) continue;  // a second detail row or a cycle
      const int type = FDataSet.FieldByName(u"collection_type")->AsInteger();
      if (first || type == ltFolder) folders.push_back(id);
      if (type == ltCollection)
        FCollections.push_back({id, FDataSet.FieldByName(u"detail_id")->AsInt64(), rec, true});
    }
  }

  ThxDataSet FDataSet;
  std::unordered_set<int64_t> FSeen;
  std::vector<TTreeRow> FCollections;
};

std::unique_ptr<ThxSQLDB> OpenCollections(const std::string& DataPath) {
  return std::make_unique<ThxSQLDB>(AddPathDelimiter(DataPath) + DatabaseFileName(ldbCollections), u"");
}

// The list column of the tree's current row, sorted.
ThxInt64List ListOf(ThxDataSet& ds, const char16_t* column) {
  ThxInt64List list;
  ThxField* field = ds.FieldByName(column);
  if (field)
    if (ThxInt64List* stored = field->GetInt64List()) list.Assign(*stored);
  list.Sort();
  return list;
}

enum class TListEdit { Include, Exclude, UnInclude, UnExclude };

void EditCollectionLists(TListEdit edit, const ThxInt64List& ids, const ThxInt64List* allIds,
                         ThxLibraryResourceType resourceType, const std::string& dataPath,
                         int64_t collectionId) {
  auto db = OpenCollections(dataPath);
  TCollectionTree tree(*db, collectionId, nullptr);
  if (tree.Collections().empty()) return;
  const bool include = edit == TListEdit::Include || edit == TListEdit::UnInclude;
  const bool both = edit == TListEdit::Include || edit == TListEdit::Exclude;
  const char16_t* ownColumn = include ? u"inclusions" : u"exclusions";
  const char16_t* otherColumn = include ? u"exclusions" : u"inclusions";
  db->BeginTransactionImmediate();
  try {
    for (const TTreeRow& row : tree.Collections()) {
      tree.DataSet().SetRecNo(row.RecNo);
      ThxInt64List own = ListOf(tree.DataSet(), ownColumn);
      ThxInt64List other = ListOf(tree.DataSet(), otherColumn);
      own.Assign(ids, both ? slaOr : slaSubSrc);
      own.Sort();
      if (allIds) own.Assign(*allIds, slaAnd);
      ThxBlobList blobs;
      blobs.AddBlob(&own, dtInt64a);
      if (both) {
        other.Assign(ids, slaSubSrc);
        if (allIds) other.Assign(*allIds, slaAnd);
        blobs.AddBlob(&other, dtInt64a);
      }
      // A collection without its detail row gets one now.
      if (row.DetailID == 0)
        db->ExecSQL(u"INSERT INTO detail (collection_id, use_rules, match_type) VALUES (" +
                    IntText(row.RowID) + u", 0, 0)");
      const std::u16string set =
          both ? Format(u"%s = ?, %s = ?", ownColumn, otherColumn) : Format(u"%s = ?", ownColumn);
      db->ExecSQLBlob(u"UPDATE detail SET " + set + u" WHERE collection_id = " + IntText(row.RowID), &blobs);
      db->ForceRevisionTableToUpdate(u"collection", int64_t(resourceType));
    }
    db->Commit();
  } catch (...) {
    db->Rollback();
    throw;
  }
}

}  // namespace

// ---------------------------------------------------------------------------
// ThxCollectionRules

void ThxCollectionRules::AddFieldItem(const std::u16string& FieldName, const std::u16string& DisplayName,
                                      const std::u16string& DefaultValue1,
                                      const std::u16string& DefaultValue2, ThxCollectionFieldType FieldType,
                                      int32_t DefaultListIdx,
                                      const std::vector<std::pair<std::u16string, int32_t>>& ListValues) {
  ThxCollectionFieldItem item{FieldName, DisplayName, DefaultValue1, DefaultValue2,
                              FieldType, {},          DefaultListIdx};
  for (const auto& [value, type] : ListValues) item.ListValues.push_back({value, type});
  FFieldItems.push_back(std::move(item));
}

const ThxCollectionFieldItem& ThxCollectionRules::Fields(int Index) const {
  if (Index < 0 || Index >= FieldCount()) throw EListError(Format("List index out of bounds (%d)", Index));
  return FFieldItems[size_t(Index)];
}

void ThxCollectionRules::SetFields(int Index, const ThxCollectionFieldItem& Item) {
  Fields(Index);
  FFieldItems[size_t(Index)] = Item;
}

int ThxCollectionRules::IndexOfField(const std::u16string& FieldName) const {
  for (size_t i = 0; i < FFieldItems.size(); ++i)
    if (FoldCase(FFieldItems[i].FieldName) == FoldCase(FieldName)) return int(i);
  return -1;
}

void ThxCollectionRules::AssignListValues(ThxStringList& Strings,
                                          const std::vector<ThxCollectionValueItem>& List) {
  Strings.clear();
  Strings.reserve(List.size());
  for (const auto& item : List) Strings.push_back(item.Value);
}

std::vector<std::u16string> ThxCollectionRules::FieldTypeConditions(ThxCollectionFieldType FieldType) {
  std::vector<int32_t> numbers;
  switch (FieldType) {
    case cftList:
      numbers = {ccIs, ccIsNot};
      break;
    case cftText:
      numbers = {ccContains, ccDoesNotContain, ccIs, ccIsNot, ccStartsWith, ccEndsWith};
      break;
    case cftSearchText:
      numbers = {ccContains, ccDoesNotContain};
      break;
    case cftNumber:
      numbers = {ccIs, ccIsNot, ccIsLessThan, ccIsGreaterThan, ccIsBetween};
      break;
    case cftDate:
      numbers = {ccIs, ccIsNot, ccIsAfter, ccIsBefore, ccIsInTheLast, ccIsNotInTheLast, ccIsBetween};
      break;
    case cftNone:
      break;
  }
  std::vector<std::u16string> result;
  for (int32_t n : numbers) result.push_back(kConditionTexts[n]);
  return result;
}

std::u16string ThxCollectionRules::ConditionToString(int32_t Condition, const std::u16string& Unknown) {
  return Condition >= 0 && Condition < kConditionCount ? kConditionTexts[Condition] : Unknown;
}

int32_t ThxCollectionRules::StringToCondition(const std::u16string& Value) {
  for (int32_t n = 0; n < kConditionCount; ++n)
    if (Value == kConditionTexts[n]) return n;
  return ccIs;
}

int ThxCollectionRules::ValueTypeToIndex(const std::vector<ThxCollectionValueItem>& ListValues,
                                         int32_t ValueType) {
  for (size_t i = 0; i < ListValues.size(); ++i)
    if (ListValues[i].ValueType == ValueType) return int(i);
  return -1;
}

int32_t ThxCollectionRules::IndexToValueType(const std::vector<ThxCollectionValueItem>& ListValues,
                                             int Index) {
  if (Index < 0 || size_t(Index) >= ListValues.size())
    throw EListError(Format("List index out of bounds (%d)", Index));
  return ListValues[size_t(Index)].ValueType;
}

std::u16string ThxCollectionRules::ConditionToSQL(int32_t Condition, const std::u16string& FieldName,
                                                  const std::u16string& Value1,
                                                  const std::u16string& Value2) {
  const std::u16string f = QuotedName(FieldName);
  switch (Condition) {
    case ccIs:
      return f + u" LIKE " + LikePattern(u"", Value1, u"");
    case ccIsNot:
      return f + u" NOT LIKE " + LikePattern(u"", Value1, u"");
    case ccIsLessThan:
      return f + u" < " + QuotedLiteral(Value1);
    case ccIsGreaterThan:
      return f + u" > " + QuotedLiteral(Value1);
    case ccIsBetween:
      return f + u" BETWEEN " + QuotedLiteral(Value1) + u" AND " + QuotedLiteral(Value2);
    case ccContains:
      return f + u" LIKE " + LikePattern(u"%", Value1, u"%");
    case ccDoesNotContain:
      return f + u" NOT LIKE " + LikePattern(u"%", Value1, u"%");
    case ccStartsWith:
      return f + u" LIKE " + LikePattern(u"", Value1, u"%");
    case ccEndsWith:
      return f + u" LIKE " + LikePattern(u"%", Value1, u"");
    default:
      return u"";
  }
}

void ThxCollectionRules::BuildSQL(std::u16string& SQL, int32_t Condition, const std::u16string& FieldName,
                                  const std::u16string& Value1, const std::u16string& Value2,
                                  int32_t MatchType) {
  const std::u16string piece = ConditionToSQL(Condition, FieldName, Value1, Value2);
  if (piece.empty()) return;
  if (!SQL.empty()) SQL += MatchType != 0 ? u" OR " : u" AND ";
  SQL += piece;
}

std::u16string LoadRuleResults(ThxSQLDB& DB, const std::u16string& Table, ThxDataSet& Details,
                               ThxDataSet& Rules, ThxInt64List& Results) {
  std::u16string sql;
  ThxField* match = Details.FieldByName(u"match_type");
  const int32_t matchType = match ? match->AsInteger() : 0;
  for (bool more = Rules.First(); more; more = Rules.Next())
    ThxCollectionRules::BuildSQL(
        sql, Rules.FieldByName(u"condition")->AsInteger(), Rules.FieldByName(u"field")->AsString(),
        Rules.FieldByName(u"value1")->AsString(), Rules.FieldByName(u"value2")->AsString(), matchType);
  if (sql.empty()) return sql;
  ThxInt64List found;
  DB.ExecSQLWithIntArray(u"SELECT rowid FROM " + Table + u" WHERE " + sql, found, slaCopy, false);
  Results.Assign(found, slaOr);
  return sql;
}

// ---------------------------------------------------------------------------
// ThxCollectionLoader

void ThxCollectionLoader::LoadCollectionResults(ThxThread* Thread, const std::string& DataPath,
                                                const ThxCollectionLoadResultsProc& LoadConditionResults,
                                                ThxDataSourceData& Data) {
  if (!Data.CollectionIDs()) throw EInvalidOperation("Collection results need a flat data buffer");
  ThxInt64List& result = *Data.CollectionIDs();
  auto db = OpenCollections(DataPath);
  TCollectionTree tree(*db, Data.CollectionID, Thread);
  ThxInt64List inclusions, exclusions, rules;
  for (const TTreeRow& row : tree.Collections()) {
    if (Aborted(Thread)) return;
    tree.DataSet().SetRecNo(row.RecNo);
    inclusions.Assign(ListOf(tree.DataSet(), u"inclusions"), slaOr);
    exclusions.Assign(ListOf(tree.DataSet(), u"exclusions"), slaOr);
    if (Data.LoadContext() != clcAll || row.DetailID == 0 || !LoadConditionResults) continue;
    if (!tree.DataSet().FieldByName(u"use_rules")->AsBoolean()) continue;
    auto conditions = db->ExecSQLResultTable(
        u"SELECT field, condition, value1, value2 FROM condition WHERE detail_id=" + IntText(row.DetailID));
    if (conditions->Empty()) continue;
    conditions->First();
    ThxInt64List found;
    LoadConditionResults(Thread, Data, tree.DataSet(), *conditions, found);
    rules.Assign(found, slaOr);
  }
  if (Aborted(Thread)) return;
  switch (Data.LoadContext()) {
    case clcInclusions:
      result.Assign(inclusions, slaOr);
      break;
    case clcExclusions:
      result.Assign(exclusions, slaOr);
      break;
    case clcAll:
      rules.Assign(inclusions, slaOr);
      rules.Sort();
      rules.Assign(exclusions, slaSubSrc);
      result.Assign(rules, slaOr);
      break;
  }
  result.Sort();
}

void ThxCollectionLoader::IncludeCollectionIds(const ThxInt64List& IncludeIds, const ThxInt64List* AllIds,
                                               ThxLibraryResourceType ResourceType,
                                               const std::string& DataPath, int64_t CollectionId) {
  EditCollectionLists(TListEdit::Include, IncludeIds, AllIds, ResourceType, DataPath, CollectionId);
}

void ThxCollectionLoader::ExcludeCollectionIds(const ThxInt64List& ExcludeIds, const ThxInt64List* AllIds,
                                               ThxLibraryResourceType ResourceType,
                                               const std::string& DataPath, int64_t CollectionId) {
  EditCollectionLists(TListEdit::Exclude, ExcludeIds, AllIds, ResourceType, DataPath, CollectionId);
}

void ThxCollectionLoader::UnIncludeCollectionIds(const ThxInt64List& IncludeIds, const ThxInt64List* AllIds,
                                                 ThxLibraryResourceType ResourceType,
                                                 const std::string& DataPath, int64_t CollectionId) {
  EditCollectionLists(TListEdit::UnInclude, IncludeIds, AllIds, ResourceType, DataPath, CollectionId);
}

void ThxCollectionLoader::UnExcludeCollectionIds(const ThxInt64List& ExcludeIds, const ThxInt64List* AllIds,
                                                 ThxLibraryResourceType ResourceType,
                                                 const std::string& DataPath, int64_t CollectionId) {
  EditCollectionLists(TListEdit::UnExclude, ExcludeIds, AllIds, ResourceType, DataPath, CollectionId);
}

}  // namespace zv
