/*
 * Checks how collections load, how include and exclude edits are written, and how rule conditions
 * become SQL. Loader tests fill a fresh database on disk through raw SQL, call the loader with
 * that database's folder, and compare the loaded ids or stored list columns. The loader gets its
 * rule hits from a small callback here, so a rule simply names the ids it selects. The rule text
 * tests mostly compare strings, and one runs the produced text in SQLite.
 */
#include <gtest/gtest.h>

#include "HX.Collections.h"
#include "HX.DataSet.h"
#include "HX.SQLiteDB.h"
#include "HX.SysUtils.h"
#include "HXctrl.BaseSelector.h"
#include "ZV.DBSchemas.h"
#include "zv_test_support.h"

namespace zv {
namespace {

std::vector<uint64_t> Ids(const ThxInt64List& list) { return list.ToVector(); }

// A Collections.db in a temporary folder, with SQL helpers.
class TCollectionsDB {
 public:
  TCollectionsDB() {
    // The file and its tables must exist before the connection opens, since the tests insert rows
    // without creating a table. EXPECT is used because a fatal assertion returns from its
    // function, which a constructor does not permit.
    EXPECT_TRUE(TzvDatabase::CreateDB(ldbCollections, File(), u""));
    FDB = std::make_unique<ThxSQLDB>(File(), u"");
  }
  // The folder, not the file: the loader calls take this, while File adds the database name for
  // the direct connection.
  std::string Path() const { return FDir.path(); }
  std::string File() const { return FDir.file(DatabaseFileName(ldbCollections)); }
  ThxSQLDB& DB() { return *FDB; }
  void Exec(const std::u16string& sql) { FDB->ExecSQL(sql); }
  // The list column of a collection's detail row.
  std::vector<uint64_t> List(int64_t collection, const char16_t* column) {
    // A column name cannot be a bound parameter, so it is pasted into the text; pass only literal
    // column names.
    auto ds =
        FDB->ExecSQLResultTable(std::u16string(u"SELECT ") + column + u" FROM detail WHERE collection_id = " +
                                Utf8ToUtf16(std::to_string(collection)));
    // A missing detail row and a null list both come back empty, so a test that cares about the
    // row itself has to count rows.
    if (ds->Empty()) return {};
    ds->First();
    ThxInt64List* list = ds->GetField(0)->GetInt64List();
    return list ? list->ToVector() : std::vector<uint64_t>{};
  }

 private:
  // Members are destroyed in reverse order, so the connection below goes before the folder that
  // holds its file.
  test::TempDir FDir;
  std::unique_ptr<ThxSQLDB> FDB;
};

// Rules that select the ids written as value1 of "is" conditions.
void LoadRuleIds(ThxThread*, ThxDataSourceData&, ThxDataSet&, ThxDataSet& Rules, ThxInt64List& Results) {
  // First answers false on an empty rule set, so nothing is added then. A value1 that is not a
  // number makes stoll throw.
  for (bool more = Rules.First(); more; more = Rules.Next())
    Results.Add(uint64_t(std::stoll(Utf16ToUtf8(Rules.FieldByName(u"value1")->AsString()))));
}

std::vector<uint64_t> Load(const std::string& path, int64_t collection, ThxCollectionLoadContext ctx) {
  ThxDataSourceData data(nullptr, false);
  // The collection and the context travel inside the data object, so both are set before the
  // loader call, and the result is read from the same object.
  data.CollectionID = collection;
  data.SetLoadContext(ctx);
  ThxCollectionLoader::LoadCollectionResults(nullptr, path, LoadRuleIds, data);
  return Ids(*data.CollectionIDs());
}

// Folder 1 holds folder 2, which holds collections 3 and 4.
void MakeTree(TCollectionsDB& db) {
  db.Exec(
      u"INSERT INTO collection (rowid, parent_id, collection_type, name) VALUES "
      u"(1, 0, 0, 'f'), (2, 1, 0, 'g'), (3, 2, 1, 'a'), (4, 2, 1, 'b')");
  // Lists are stored as eight-byte little-endian integers: 0A followed by seven zero bytes is 10,
  // and the second blob holds 20 and 30. Collection 3 uses its rules and collection 4 does not.
  db.Exec(
      u"INSERT INTO detail (rowid, collection_id, use_rules, match_type, inclusions) VALUES "
      u"(30, 3, 1, 0, X'0A00000000000000'), (40, 4, 0, 0, X'14000000000000001E00000000000000')");
  // Both conditions belong to detail row 30, thus to collection 3. Its rule hit 20 is also an
  // inclusion of collection 4, which lets the folder test see whether duplicates are merged.
  db.Exec(
      u"INSERT INTO condition (detail_id, field, condition, value1) VALUES (30, 'id', 0, '7'), (30, 'id', 0, "
      u"'20')");
}

TEST(CollectionLoader, AFolderShowsTheUnionOfItsCollectionsAtAnyDepth) {
  TCollectionsDB db;
  MakeTree(db);
  // Collection 3 gives 10 plus the rule hits 7 and 20, collection 4 gives 20 and 30; the union
  // holds 20 once, in ascending order.
  EXPECT_EQ(Load(db.Path(), 1, clcAll), (std::vector<uint64_t>{7, 10, 20, 30}));
  // Without rule hits 7 disappears, while 20 stays because collection 4 includes it.
  EXPECT_EQ(Load(db.Path(), 1, clcInclusions), (std::vector<uint64_t>{10, 20, 30}));
  EXPECT_EQ(Load(db.Path(), 4, clcAll), (std::vector<uint64_t>{20, 30})) << "rules off for 4";
  // An unknown collection id gives an empty result, not an error.
  EXPECT_TRUE(Load(db.Path(), 99, clcAll).empty());
}

TEST(CollectionLoader, AnExcludedRuleHitShowsOnlyAmongTheExclusions) {
  TCollectionsDB db;
  MakeTree(db);
  // 7 reaches collection 3 only through a rule, so the exclusion has to be stored and then
  // subtracted from the rule hits at load time.
  ThxCollectionLoader::ExcludeCollectionIds(ThxInt64List{7}, nullptr, lrtSongs, db.Path(), 3);
  EXPECT_EQ(Load(db.Path(), 3, clcAll), (std::vector<uint64_t>{10, 20}));
  EXPECT_EQ(Load(db.Path(), 3, clcExclusions), (std::vector<uint64_t>{7}));
}

TEST(CollectionLoader, IncludeIntoAFolderWritesEveryCollectionAndMovesExclusions) {
  TCollectionsDB db;
  MakeTree(db);
  // Only collection 4 excludes 5 beforehand, so including 5 there must also take it off the
  // exclusions.
  db.Exec(u"UPDATE detail SET exclusions = X'0500000000000000' WHERE collection_id = 4");
  ThxCollectionLoader::IncludeCollectionIds(ThxInt64List{5, 50}, nullptr, lrtSongs, db.Path(), 1);
  EXPECT_EQ(db.List(3, u"inclusions"), (std::vector<uint64_t>{5, 10, 50}));
  EXPECT_EQ(db.List(4, u"inclusions"), (std::vector<uint64_t>{5, 20, 30, 50}));
  EXPECT_EQ(db.List(4, u"exclusions"), (std::vector<uint64_t>{})) << "moved in one step";
  // Only ids the library still holds survive.
  const ThxInt64List all{5, 10};
  // 5 goes because it is asked for, and 50 goes because it is not in the list of ids still held;
  // only 10 meets both tests.
  ThxCollectionLoader::UnIncludeCollectionIds(ThxInt64List{5}, &all, lrtSongs, db.Path(), 3);
  EXPECT_EQ(db.List(3, u"inclusions"), (std::vector<uint64_t>{10}));
  // The include wrote two detail rows but leaves a single revision row under key 1, the folder it
  // was called with.
  EXPECT_EQ(
      db.DB().ExecSQLResultInt(u"SELECT count(*) FROM revision WHERE tablename = 'collection' AND key = 1"),
      1);
}

TEST(CollectionLoader, ACollectionWithoutADetailRowGetsOneOnInclude) {
  TCollectionsDB db;
  db.Exec(u"INSERT INTO collection (rowid, parent_id, collection_type, name) VALUES (8, 0, 1, 'new')");
  ThxCollectionLoader::IncludeCollectionIds(ThxInt64List{3}, nullptr, lrtMedia, db.Path(), 8);
  EXPECT_EQ(db.List(8, u"inclusions"), (std::vector<uint64_t>{3}));
  // 3 was never excluded here; the call must reuse the existing detail row and not add a second
  // one.
  ThxCollectionLoader::UnExcludeCollectionIds(ThxInt64List{3}, nullptr, lrtMedia, db.Path(), 8);
  EXPECT_EQ(db.DB().ExecSQLResultInt(u"SELECT count(*) FROM detail WHERE collection_id = 8"), 1);
}

TEST(CollectionLoader, AParentCycleIsWalkedOnce) {
  TCollectionsDB db;
  // 1 and 2 are each other's parent, so a walk that forgot where it had been would not end.
  // Collection 3 hangs under 2 and is reached from either start.
  db.Exec(
      u"INSERT INTO collection (rowid, parent_id, collection_type, name) VALUES "
      u"(1, 2, 0, 'a'), (2, 1, 0, 'b'), (3, 2, 1, 'c')");
  db.Exec(u"INSERT INTO detail (collection_id, inclusions) VALUES (3, X'0900000000000000')");
  EXPECT_EQ(Load(db.Path(), 1, clcInclusions), (std::vector<uint64_t>{9}));
  ThxCollectionLoader::IncludeCollectionIds(ThxInt64List{4}, nullptr, lrtSongs, db.Path(), 2);
  EXPECT_EQ(db.List(3, u"inclusions"), (std::vector<uint64_t>{4, 9}));
}

TEST(CollectionLoader, StoredListsAreReadAsWholeValues) {
  TCollectionsDB db;
  db.Exec(u"INSERT INTO collection (rowid, parent_id, collection_type, name) VALUES (1, 0, 1, 'a')");
  // Twelve bytes: one value and four stray bytes.
  db.Exec(u"INSERT INTO detail (collection_id, inclusions) VALUES (1, X'0B00000000000000FFFFFFFF')");
  // Twelve bytes divided by eight make one whole value, 11; the four bytes left over must not turn
  // into an id.
  EXPECT_EQ(Load(db.Path(), 1, clcInclusions), (std::vector<uint64_t>{11}));
}

TEST(CollectionLoader, AFailedWriteRollsBackAndRaises) {
  TCollectionsDB db;
  MakeTree(db);
  // Only the update of collection 4 is refused, so collection 3 can be written before the failure.
  // Both have detail rows from MakeTree, which makes their writes updates that the trigger can
  // see.
  db.Exec(
      u"CREATE TRIGGER refuse BEFORE UPDATE ON detail WHEN NEW.collection_id = 4 "
      u"BEGIN SELECT RAISE(ABORT, 'refused'); END");
  EXPECT_ANY_THROW(
      ThxCollectionLoader::IncludeCollectionIds(ThxInt64List{5}, nullptr, lrtSongs, db.Path(), 1));
  EXPECT_EQ(db.List(3, u"inclusions"), (std::vector<uint64_t>{10}))
      << "the first collection's write was undone";
}

TEST(CollectionRules, ConditionsBecomeQuotedSql) {
  struct TCase {
    int32_t condition;
    const char16_t *field, *v1, *v2, *sql;
  };
  // In LIKE conditions the percent sign, underscore and backslash get a backslash, and quotes are
  // doubled, in values and in field names. Comparisons only quote the value. The date conditions
  // and the unknown code 99 give empty text.
  const TCase cases[] = {
      {ccContains, u"f", u"50%_x'", u"", u"\"f\" LIKE '%50\\%\\_x''%' ESCAPE '\\'"},
      {ccIs, u"title", u"a\\b", u"", u"\"title\" LIKE 'a\\\\b' ESCAPE '\\'"},
      {ccIsNot, u"we\"ird", u"x", u"", u"\"we\"\"ird\" NOT LIKE 'x' ESCAPE '\\'"},
      {ccIsLessThan, u"n", u"5", u"", u"\"n\" < '5'"},
      {ccIsGreaterThan, u"n", u"5'", u"", u"\"n\" > '5'''"},
      {ccIsBetween, u"n", u"1", u"9", u"\"n\" BETWEEN '1' AND '9'"},
      {ccStartsWith, u"t", u"Am", u"", u"\"t\" LIKE 'Am%' ESCAPE '\\'"},
      {ccEndsWith, u"t", u"ce", u"", u"\"t\" LIKE '%ce' ESCAPE '\\'"},
      {ccDoesNotContain, u"t", u"x", u"", u"\"t\" NOT LIKE '%x%' ESCAPE '\\'"},
      {ccIsAfter, u"d", u"1", u"", u""},
      {ccIsNotInTheLast, u"d", u"1", u"", u""},
      {99, u"d", u"1", u"", u""},
  };
  for (const TCase& c : cases)
    EXPECT_EQ(ThxCollectionRules::ConditionToSQL(c.condition, c.field, c.v1, c.v2), c.sql) << c.condition;
}

TEST(CollectionRules, ALikeValueMatchesOnlyItselfInSqlite) {
  TCollectionsDB db;
  // The third name has an A where the underscore stands, so it would match too if the underscore
  // still acted as a wildcard. The doubled quotes store a single one.
  db.Exec(
      u"INSERT INTO collection (rowid, parent_id, collection_type, name) VALUES "
      u"(1, 0, 1, '50%_x''s'), (2, 0, 1, '50 percent xs'), (3, 0, 1, '50%Ax''s')");
  const std::u16string where = ThxCollectionRules::ConditionToSQL(ccContains, u"name", u"50%_x'", u"");
  EXPECT_EQ(db.DB().ExecSQLResultInt(u"SELECT count(*) FROM collection WHERE " + where), 1);
}

TEST(CollectionRules, BuildSqlJoinsByMatchType) {
  std::u16string sql;
  ThxCollectionRules::BuildSQL(sql, ccIsAfter, u"d", u"1", u"", 1);
  EXPECT_EQ(sql, u"") << "a date condition adds nothing, not even a joiner";
  ThxCollectionRules::BuildSQL(sql, ccIsLessThan, u"a", u"1", u"", 1);
  ThxCollectionRules::BuildSQL(sql, ccIsGreaterThan, u"b", u"2", u"", 1);
  EXPECT_EQ(sql, u"\"a\" < '1' OR \"b\" > '2'");
  // Match type 0 joins with AND, where 1 above joined with OR. BuildSQL appends to the string it
  // is given, so each group of conditions starts from an empty one.
  std::u16string all;
  ThxCollectionRules::BuildSQL(all, ccIsLessThan, u"a", u"1", u"", 0);
  ThxCollectionRules::BuildSQL(all, ccIsLessThan, u"b", u"1", u"", 0);
  EXPECT_EQ(all, u"\"a\" < '1' AND \"b\" < '1'");
}

TEST(CollectionRules, FieldsConditionTextsAndListValues) {
  ThxCollectionRules rules;
  rules.AddFieldItem(u"Title", u"Title", u"", u"", cftText, 0);
  rules.AddFieldItem(u"kind", u"Kind", u"", u"", cftList, 1, {{u"Song", 6}, {u"Hymn", 9}});
  // Field names are found regardless of case, unlike the condition texts below.
  EXPECT_EQ(rules.IndexOfField(u"title"), 0);
  EXPECT_EQ(rules.IndexOfField(u"nope"), -1);
  EXPECT_THROW(rules.Fields(2), EListError);
  const auto& values = rules.Fields(1).ListValues;
  // The value type is the number stored with a list entry, not its position: 9 is at index 1, and
  // index 0 leads back to 6. A missing type gives -1, but an index out of range raises.
  EXPECT_EQ(ThxCollectionRules::ValueTypeToIndex(values, 9), 1);
  EXPECT_EQ(ThxCollectionRules::ValueTypeToIndex(values, 3), -1);
  EXPECT_EQ(ThxCollectionRules::IndexToValueType(values, 0), 6);
  EXPECT_THROW(ThxCollectionRules::IndexToValueType(values, 2), EListError);
  ThxStringList list{u"old"};
  // The target is replaced, not appended to, so the old entry is gone.
  ThxCollectionRules::AssignListValues(list, values);
  EXPECT_EQ(list, (ThxStringList{u"Song", u"Hymn"}));

  EXPECT_EQ(ThxCollectionRules::FieldTypeConditions(cftText),
            (std::vector<std::u16string>{u"contains", u"does not contain", u"is", u"is not", u"starts with",
                                         u"ends with"}));
  EXPECT_TRUE(ThxCollectionRules::FieldTypeConditions(cftNone).empty());
  EXPECT_EQ(ThxCollectionRules::StringToCondition(u"is between"), ccIsBetween);
  // Text that matches no condition exactly falls back to ccIs.
  EXPECT_EQ(ThxCollectionRules::StringToCondition(u"Is Between"), ccIs) << "exact text only";
  EXPECT_EQ(ThxCollectionRules::ConditionToString(ccEndsWith), u"ends with");
  // The second argument is the answer for an unknown condition number.
  EXPECT_EQ(ThxCollectionRules::ConditionToString(40, u"kept"), u"kept");
}

}  // namespace
}  // namespace zv
