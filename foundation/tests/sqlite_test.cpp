/*
 * Runs the SQLite wrapper against real database files in a temporary folder. Each test opens its
 * connections through the fixture, and two connections to one file show what is really committed,
 * since the second sees nothing of the first one's open transaction. The revision tests add a
 * counter table that commits bump, and a shared monitor list that reports a changed counter
 * through message handles, whose handlers run while the test calls CheckSynchronize. Handlers
 * refer to locals of the test, so monitors and handles are removed before those locals go.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <functional>
#include <future>
#include <thread>

#include "HX.MsgHandler.h"
#include "HX.SQLRevisions.h"
#include "HX.SQLiteDB.h"
#include "HX.Streams.h"
#include "HX.Sync.h"
#include "HX.Thread.h"
#include "zv_test_support.h"

namespace zv {
namespace {

// Connections are locals of the test body, so they are closed before the fixture and its folder
// go.
class SQLiteTest : public ::testing::Test {
 protected:
  // Every call makes a separate connection: two calls with the same name give two connections to
  // one file, which can block each other. The final false opens for writing and creates a missing
  // file.
  std::unique_ptr<ThxSQLDB> Open(const std::string& name = "t.db", const std::u16string& locale = u"en_US") {
    return std::make_unique<ThxSQLDB>(dir.file(name), locale, false);
  }
  test::TempDir dir;
};

TEST_F(SQLiteTest, OpenReadOnlyMissingFails) {
  try {
    ThxSQLDB db(dir.file("missing.db"), u"en_US", true);
    // FAIL returns from the test, so it is reached only when the constructor did not throw. A
    // read-only open must not create the file.
    FAIL();
  } catch (const ESQLException& e) {
    EXPECT_EQ(std::string(e.what()), "Failed to open database: " + dir.file("missing.db"));
  }
  auto db = Open();
  // The main database is named after its file without the extension, and the folder keeps its
  // closing slash.
  EXPECT_EQ(db->MainDBName(), u"t");
  EXPECT_EQ(db->DBFilePath(), dir.path() + "/");
}

TEST_F(SQLiteTest, CollationSortsByLocaleWithNumbers) {
  auto db = Open();
  // The collation follows the connection's ICU locale. In English the umlaut sorts with a, and
  // digit runs compare by value, so item2 comes before item10.
  db->ExecSQL(u"CREATE TABLE t (name TEXT COLLATE UTF8_U_CI)");
  for (const char16_t* v : {u"item10", u"item2", u"item1", u"zebra", u"\u00e4pple"})
    db->ExecSQL(FormatSQL(u"INSERT INTO t (name) VALUES (%s)", SingleQuoted(v)));
  auto rows = db->ExecSQLResultTable(u"SELECT name FROM t ORDER BY name");
  std::vector<std::u16string> order;
  for (bool ok = rows->First(); ok; ok = rows->Next()) order.push_back(rows->GetField(0)->AsString());
  EXPECT_EQ(order, (std::vector<std::u16string>{u"\u00e4pple", u"item1", u"item2", u"item10", u"zebra"}));
  // An index stores its entries in the order the collation had when it was built. Were it not
  // brought in line with the new locale, reading it backwards would still give zebra as the last
  // name.
  db->ExecSQL(u"CREATE INDEX ix ON t (name)");
  db->ResetICULocaleID(u"sv_SE");
  EXPECT_EQ(db->ICULocaleID(), u"sv_SE");
  EXPECT_EQ(db->ExecSQLResultString(u"SELECT name FROM t ORDER BY name DESC LIMIT 1"), u"\u00e4pple")
      << "in Swedish the umlaut sorts after z";
}

TEST_F(SQLiteTest, DeclaredTypesMapToFields) {
  auto db = Open();
  // Field types come from the declared column type. INT8 becomes a byte and INTEGER a 64-bit
  // number, but plain INT is none of the mapped names and is read as text, so the 7 in column j
  // comes back as "7".
  db->ExecSQL(
      u"CREATE TABLE t (a INT8, b INT32, c INTEGER, d DATETIME, e DOUBLE, f BLOB, g INT32A, h BOOLEAN, i RTF, j INT)");
  // The blob for g holds two 32-bit numbers with the low byte first: 01000000 is 1 and 02000000 is
  // 2. The blob for f is the two letters AB.
  db->ExecSQL(u"INSERT INTO t VALUES (1, 2, 3, 4, 5.5, x'4142', x'0100000002000000', 'Y', 'r', 7)");
  db->ExecSQL(u"INSERT INTO t (h) VALUES ('N')");
  // A boolean can be stored as 'Y' or 'N' or as a number, and 1 must read as true just like 'Y'.
  db->ExecSQL(u"INSERT INTO t (h) VALUES (1)");
  auto rows = db->ExecSQLResultTable(u"SELECT * FROM t");
  const ThxFieldType expected[] = {dtByte, dtInt, dtInt64, dtDateTime, dtNumeric, dtBlob, dtInt32a, dtBoolean, dtRTF, dtStr};
  ASSERT_EQ(rows->FieldCount(), 10);
  // Checked before First, so the types must be known without having moved to a row.
  for (int i = 0; i < 10; ++i) EXPECT_EQ(rows->GetField(i)->FieldType(), expected[i]) << i;
  rows->First();
  EXPECT_EQ(rows->FindField(u"f")->AsString(), u"AB");
  EXPECT_EQ(rows->FindField(u"g")->GetInt32List()->ToVector(), (std::vector<uint32_t>{1, 2}));
  EXPECT_TRUE(rows->FindField(u"h")->AsBoolean());
  EXPECT_EQ(rows->FindField(u"j")->AsString(), u"7");
  EXPECT_FALSE(rows->FindField(u"a")->Modified()) << "loading marks nothing";
  rows->Next();
  EXPECT_FALSE(rows->FindField(u"h")->AsBoolean());
  // The second row was inserted with h alone, so its other columns are NULL.
  EXPECT_TRUE(rows->FindField(u"a")->IsNull());
  rows->Next();
  EXPECT_TRUE(rows->FindField(u"h")->AsBoolean());
}

TEST_F(SQLiteTest, BlobsBindAcrossStatementsInOrder) {
  auto db = Open();
  db->ExecSQL(u"CREATE TABLE b (id INTEGER PRIMARY KEY, v BLOB)");
  ThxMemoryStream s1, s2, s3;
  s1.WriteBuffer("one", 3);
  s2.WriteBuffer("two", 3);
  s3.WriteBuffer("three", 5);
  ThxBlobList blobs;
  blobs.AddBlob(&s1, dtBlob);
  blobs.AddBlob(&s2, dtBlob);
  blobs.AddBlob(&s3, dtBlob);
  // The placeholders take the blobs in list order over the whole text and do not start again at
  // the second statement. The INSERT uses up "one" and "two", the UPDATE gets "three", and row 1
  // therefore ends as "three".
  db->ExecSQLBlob(u"INSERT INTO b (id, v) VALUES (1, ?), (2, ?); UPDATE b SET v = ? WHERE id = 1", &blobs);
  EXPECT_EQ(db->ExecSQLResultString(u"SELECT v FROM b WHERE id = 1"), u"three");
  EXPECT_EQ(db->ExecSQLResultString(u"SELECT v FROM b WHERE id = 2"), u"two");
  ThxMemoryStream s4;
  s4.WriteBuffer("four", 4);
  EXPECT_EQ(db->UpdateBlob(u"UPDATE b SET v = ? WHERE id = 2", s4), 1);
  EXPECT_EQ(db->ExecSQLResultString(u"SELECT v FROM b WHERE id = 2"), u"four");
  // The statement has no placeholder for the stream. It must raise, as running it would drop the
  // data unnoticed and clear the column in all rows.
  EXPECT_THROW(db->UpdateBlob(u"UPDATE b SET v = NULL", s4), ESQLException);
}

TEST_F(SQLiteTest, ErrorsCarryTheSqlAndTheEngineMessage) {
  auto db = Open();
  try {
    db->ExecSQL(u"SELEC nothing");
    FAIL();
  } catch (const ESQLException& e) {
    const std::string m = e.what();
    // rfind with position 0 can match only at the very start, so this tests for a prefix.
    EXPECT_EQ(m.rfind("Error executing SQL \"SELEC nothing\" : ", 0), 0u) << m;
    EXPECT_NE(m.find("syntax error"), std::string::npos) << m;
  }
}

// SQLite can take a double-quoted name that matches no column for a string literal. The connection
// must refuse that, so a mistyped column name raises and is not stored as text.
TEST_F(SQLiteTest, DoubleQuotedTextIsNeverAString) {
  auto db = Open();
  db->ExecSQL(u"CREATE TABLE q (a TEXT)");
  EXPECT_THROW(db->ExecSQL(u"INSERT INTO q (a) VALUES (\"text\")"), ESQLException);
}

TEST_F(SQLiteTest, TransactionsNestAndAutoCommit) {
  auto db = Open();
  // This connection reads only what is committed, which makes it the judge of when the first one's
  // writes reach the file.
  auto other = Open();
  db->ExecSQL(u"CREATE TABLE n (v INTEGER)");
  db->ExecSQL(u"INSERT INTO n VALUES (1)");
  EXPECT_EQ(other->ExecSQLResultInt(u"SELECT count(*) FROM n"), 1) << "committed at once";

  db->BeginTransaction();
  db->ExecSQL(u"INSERT INTO n VALUES (2)");
  EXPECT_EQ(other->ExecSQLResultInt(u"SELECT count(*) FROM n"), 1) << "not visible before commit";
  db->BeginTransaction();
  db->ExecSQL(u"INSERT INTO n VALUES (3)");
  db->Rollback();  // inner: back to its own savepoint, the outer goes on
  db->Commit();
  // Rows 1 and 2 remain. Row 3 went with the inner savepoint.
  EXPECT_EQ(other->ExecSQLResultInt(u"SELECT count(*) FROM n"), 2);

  // The argument asks for a commit after every 100 writes, so a long run of inserts does not grow
  // into one huge transaction.
  db->BeginTransactionImmediate(100);
  for (int i = 0; i < 100; ++i) db->ExecSQL(u"INSERT INTO n VALUES (4)");
  // 2 rows from before plus the 100 just written.
  EXPECT_EQ(other->ExecSQLResultInt(u"SELECT count(*) FROM n"), 102) << "the 100th write committed";
  // After the automatic commit a new transaction is open at the same level. This write is the
  // first in it, so the Rollback below takes back this row and none of the 100.
  db->ExecSQL(u"INSERT INTO n VALUES (5)");
  EXPECT_EQ(db->TransactionLevel(), 1);
  db->Rollback();
  EXPECT_EQ(other->ExecSQLResultInt(u"SELECT count(*) FROM n"), 102);
  // No lock file may stay beside the database once the immediate transaction has ended.
  EXPECT_FALSE(std::filesystem::exists(dir.file("hxTranMutex.lck")));
}

// Only the outermost level begins and ends a real transaction, and deeper levels are savepoints
// within it. The three parts cover an inner rollback, an inner commit undone from outside, and a
// nested level under an automatic commit.
TEST_F(SQLiteTest, NestedLevelsAreSavepointsTheOutermostDecides) {
  auto db = Open();
  auto other = Open();
  db->ExecSQL(u"CREATE TABLE n (v INTEGER)");
  auto count = [&] { return other->ExecSQLResultInt(u"SELECT count(*) FROM n"); };

  // A writer failing inside a caller's transaction that goes on and commits.
  db->BeginTransactionImmediate();
  db->ExecSQL(u"INSERT INTO n VALUES (1)");
  db->BeginTransactionImmediate();
  db->ExecSQL(u"INSERT INTO n VALUES (2)");
  db->BeginTransaction();
  db->ExecSQL(u"INSERT INTO n VALUES (3)");
  db->Commit();    // level 3 kept within level 2
  db->Rollback();  // level 2 takes back 2 and 3
  db->ExecSQL(u"INSERT INTO n VALUES (4)");
  db->Commit();
  EXPECT_EQ(count(), 2);
  // The sum tells which two rows are left, which the count cannot: 1 + 4 = 5.
  EXPECT_EQ(db->ExecSQLResultInt(u"SELECT sum(v) FROM n"), 5);

  // An inner commit keeps nothing once the outermost rolls back.
  db->BeginTransaction();
  db->BeginTransaction();
  db->ExecSQL(u"INSERT INTO n VALUES (7)");
  db->Commit();
  db->Rollback();
  EXPECT_EQ(count(), 2);

  // A nested level inside an auto-committing one is not committed under it.
  db->BeginTransaction(2);
  db->ExecSQL(u"INSERT INTO n VALUES (8)");
  db->BeginTransaction();
  // Row 8 was the first write, so this one would reach the limit of 2. Committing here would end
  // the savepoint that the nested Rollback returns to, so the automatic commit has to hold off
  // while a level is nested.
  db->ExecSQL(u"INSERT INTO n VALUES (9)");
  db->ExecSQL(u"INSERT INTO n VALUES (10)");
  db->Rollback();
  db->Commit();
  // The 2 rows from before plus row 8. Rows 9 and 10 went with the nested rollback.
  EXPECT_EQ(count(), 3);
  EXPECT_EQ(db->TransactionLevel(), 0);
}

TEST_F(SQLiteTest, ImmediateStartGivesUpWithAClearError) {
  auto db = Open();
  auto other = Open();
  db->ExecSQL(u"CREATE TABLE n (v INTEGER)");
  // Takes the write lock at once, without waiting for a first write, and holds it until the Commit
  // below.
  other->BeginTransactionImmediate();
  // Bounds the wait for the lock, so the refusal comes after about a second and a half.
  db->SetBusyTimeoutMs(1500);
  try {
    db->BeginTransactionImmediate();
    FAIL();
  } catch (const ESQLException& e) {
    EXPECT_NE(std::string(e.what()).find("Timed out"), std::string::npos) << e.what();
  }
  // A failed start must not be counted as a level. Otherwise the next BeginTransactionImmediate
  // would count as nested and only set a savepoint, without taking the write lock.
  EXPECT_EQ(db->TransactionLevel(), 0);
  other->Commit();
  db->BeginTransactionImmediate();
  db->Commit();
}

TEST_F(SQLiteTest, WriteThatStaysBusyFailsInsteadOfReportingSuccess) {
  auto db = Open();
  auto other = Open();
  db->ExecSQL(u"CREATE TABLE n (v INTEGER)");
  // Holds the write lock, so the single insert below cannot get it although it runs outside any
  // explicit transaction.
  other->BeginTransactionImmediate();
  db->SetBusyTimeoutMs(1500);
  try {
    db->ExecSQL(u"INSERT INTO n VALUES (1)");
    FAIL() << "the insert was never written";
  } catch (const ESQLException& e) {
    EXPECT_NE(std::string(e.what()).find("Timed out"), std::string::npos) << e.what();
  }
  EXPECT_EQ(db->TransactionLevel(), 0);
  other->Commit();
  db->ExecSQL(u"INSERT INTO n VALUES (2)");
  // The one row is the 2. The insert that timed out was neither kept nor carried out later.
  EXPECT_EQ(db->ExecSQLResultInt(u"SELECT count(*) FROM n"), 1) << "the connection is usable again";
}

// The owner's transaction commits after every second write, and the second write comes from
// another thread on the same connection. If that write triggered the automatic commit, it would
// end a transaction its thread never started, and the owner's later Commit would no longer match.
TEST_F(SQLiteTest, BlobWriteOnAnotherThreadNeverEndsATransactionItDoesNotOwn) {
  auto db = Open();
  auto other = Open();
  db->ExecSQL(u"CREATE TABLE b (id INTEGER PRIMARY KEY, v BLOB)");
  db->ExecSQL(u"INSERT INTO b (id) VALUES (1)");
  const auto owner = std::this_thread::get_id();
  std::atomic<bool> written{false};
  // The event runs on the thread that makes the change, so comparing ids tells the writer's update
  // from the owner's own insert. The flag is atomic because one thread sets it while the other
  // polls it.
  db->OnUpdateEvent = [&](ThxSQLBase&, int, int64_t, const std::u16string&, const std::u16string&) {
    if (std::this_thread::get_id() != owner) written = true;
  };
  db->BeginTransaction(2);
  db->ExecSQL(u"INSERT INTO b (id) VALUES (2)");  // the first of two writes before an automatic commit
  std::thread writer([&] {
    ThxMemoryStream s;
    s.WriteBuffer("x", 1);
    db->UpdateBlob(u"UPDATE b SET v = ? WHERE id = 1", s);
  });
  while (!written) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  std::this_thread::sleep_for(std::chrono::milliseconds(200));  // room for the writer to count its write
  // Row 1 was committed before the transaction began, while row 2 is still pending. A count of 2
  // would mean that the writer had ended the transaction.
  EXPECT_EQ(other->ExecSQLResultInt(u"SELECT count(*) FROM b"), 1) << "the owner's transaction is still open";
  // The owner commits before it joins, so a writer that waits for the transaction to end cannot
  // hang the test.
  db->Commit();
  writer.join();
  EXPECT_EQ(db->TransactionLevel(), 0);
  EXPECT_EQ(other->ExecSQLResultInt(u"SELECT count(*) FROM b"), 2);
  // The handler refers to locals declared after db, and these are destroyed before it, so it must
  // not stay attached.
  db->OnUpdateEvent = nullptr;
  // A full begin and commit shows that the level count is balanced again.
  db->BeginTransaction();
  db->Commit();
}

TEST_F(SQLiteTest, InsertUpdateDeleteFromADataSet) {
  auto db = Open();
  db->ExecSQL(u"CREATE TABLE s (title TEXT, plays INTEGER, data BLOB)");
  ThxDataSet ds;
  // The table does not declare this column. It is SQLite's own row number, which serves as the key
  // for Insert, Update and Delete.
  ds.AddField(u"rowid", dtInt64);
  ThxField* title = ds.AddField(u"title", dtStr);
  ds.AddField(u"plays", dtInt64);
  // The table has no such column, so an INSERT that named this calculated field would fail.
  ThxField* calc = ds.AddCalculatedField(u"shown", dtStr);
  ThxField* data = ds.AddField(u"data", dtBlob);
  ds.AddRecord();
  title->SetAsString(u"O'Brien's song");
  calc->SetAsString(u"never stored");
  data->GetBlobStream()->WriteBuffer("xyz", 3);
  // The bytes went straight into the stream, so the field is marked as modified by hand.
  data->SetModified(true);
  ds.FindField(u"plays")->SetAsInt64(0);
  // Writes the new row number back into the key field and clears the modified flags, so the data
  // set can go straight on to Update or Delete.
  db->Insert(ds, u"s", u"rowid");
  const int64_t id = ds.FindField(u"rowid")->AsInt64();
  EXPECT_EQ(id, db->ExecSQLResultInt(u"SELECT rowid FROM s"));
  EXPECT_FALSE(title->Modified());
  EXPECT_EQ(db->ExecSQLResultString(u"SELECT title FROM s"), u"O'Brien's song");
  EXPECT_EQ(db->ExecSQLResultString(u"SELECT data FROM s"), u"xyz");

  ds.FindField(u"rowid")->SetAsInt64(id);
  db->Update(ds, u"s", u"rowid");  // only the key is modified: nothing runs
  // The stored value goes from 0 to 1 although no new value is set, so Dirty makes Update count
  // the column up. Update must also clear the flag, or the second call would raise it to 2.
  ds.FindField(u"plays")->Dirty = true;
  db->Update(ds, u"s", u"rowid");
  db->Update(ds, u"s", u"rowid");
  EXPECT_EQ(db->ExecSQLResultInt(u"SELECT plays FROM s"), 1) << "the second update had nothing to do";
  db->Delete(ds, u"s", u"rowid");
  EXPECT_EQ(db->ExecSQLResultInt(u"SELECT count(*) FROM s"), 0);
}

// SQLite remembers one last inserted row number per connection, whatever the table. The revision
// row written at commit overwrites it, so Insert has to fetch the number of its own row before
// that.
TEST_F(SQLiteTest, InsertKeepsItsRowidWhenTheCommitAddsARevisionRow) {
  auto db = Open();
  db->ExecSQL(u"CREATE TABLE revision (tablename TEXT, key INTEGER, revision_num INTEGER, UNIQUE (tablename, key))");
  db->ExecSQL(u"CREATE TABLE s (title TEXT)");
  // Five rows make the next row number in s 6, while the first row in revision gets 1, so the two
  // cannot be mixed up. They are written before the table is watched, so no revision row exists
  // yet.
  for (int i = 1; i <= 5; ++i) db->ExecSQL(FormatSQL(u"INSERT INTO s VALUES ('row %d')", i));
  db->AddRevisionTableToUpdate(u"s", 0);
  ThxDataSet ds;
  ds.AddField(u"rowid", dtInt64);
  ThxField* title = ds.AddField(u"title", dtStr);
  ds.AddRecord();
  title->SetAsString(u"sixth");
  db->Insert(ds, u"s", u"rowid");  // its commit inserts the revision row
  EXPECT_EQ(ds.FindField(u"rowid")->AsInt64(), 6);
  title->SetAsString(u"sixth changed");
  db->Update(ds, u"s", u"rowid");
  // With the wrong key of 1 the Update would have changed this row.
  EXPECT_EQ(db->ExecSQLResultString(u"SELECT title FROM s WHERE rowid=1"), u"row 1");
  EXPECT_EQ(db->ExecSQLResultString(u"SELECT title FROM s WHERE rowid=6"), u"sixth changed");
}

// Two threads use one connection: the writer queues table names for a bump while this thread's
// commits empty the same queue.
TEST_F(SQLiteTest, RevisionQueueIsSharedSafelyBetweenABlobWriterAndCommits) {
  auto db = Open();
  db->ExecSQL(u"CREATE TABLE revision (tablename TEXT, key INTEGER, revision_num INTEGER, UNIQUE (tablename, key))");
  db->ExecSQL(u"CREATE TABLE b (id INTEGER PRIMARY KEY, v BLOB)");
  db->ExecSQL(u"INSERT INTO b (id) VALUES (1)");
  db->AddRevisionTableToUpdate(u"b", 0);
  std::thread writer([&] {
    for (int i = 0; i < 50; ++i) {
      ThxMemoryStream s;
      s.WriteBuffer("x", 1);
      db->UpdateBlob(u"UPDATE b SET v = ? WHERE id = 1", s);
      db->ForceRevisionTableToUpdate(u"b", 0);
    }
  });
  // Each insert runs outside an explicit transaction and so commits on its own, taking from the
  // queue while the writer adds to it.
  for (int i = 0; i < 50; ++i) db->ExecSQL(u"INSERT INTO b (v) VALUES (NULL)");
  writer.join();
  db->BeginTransaction();
  db->Commit();  // whatever the writer queued last is bumped now
  EXPECT_EQ(db->ExecSQLResultInt(u"SELECT count(*) FROM b"), 51);
  // Only a lower bound can be checked, as the timing decides how many of the writer's requests
  // fall into the same commit.
  EXPECT_GE(db->GetRevision(u"b", 0), 50);
}

TEST_F(SQLiteTest, IntArraysAndIdConditions) {
  auto db = Open();
  db->ExecSQL(u"CREATE TABLE ids (id INTEGER)");
  for (int v : {1, 2, 3, 7, 9}) db->ExecSQL(FormatSQL(u"INSERT INTO ids VALUES (%d)", v));
  ThxInt64List list;
  db->ExecSQLWithIntArray(u"SELECT id FROM ids", list, slaCopy, false);
  // Neighbouring ids are joined into a range and the rest are listed: 1, 2, 3 become BETWEEN 1 AND
  // 3, while 7 and 9 have a gap and go into IN.
  EXPECT_EQ(SQLIDListCondition(list, u"rowid"), u"(rowid BETWEEN 1 AND 3 OR rowid IN (7,9))");
  ThxInt64List merged{20};
  // slaOr keeps what the list holds and adds the ids found, so 20 stays in front. slaCopy above
  // filled an empty list.
  db->ExecSQLWithIntArray(u"SELECT id FROM ids WHERE id > 5", merged, slaOr, true);
  EXPECT_EQ(merged.ToVector(), (std::vector<uint64_t>{20, 7, 9}));
  db->ExecSQLWithIntArray(u"SELECT id FROM ids WHERE id > 100", merged, slaAnd, true);
  EXPECT_EQ(merged.Count(), 0) << "no rows under AND empties the list";
  // SQLite accepts an empty IN list, and it matches no row. An empty id list thus selects nothing
  // and does not lose its condition.
  EXPECT_EQ(SQLIDListCondition(ThxInt64List{}, u"rowid"), u"rowid IN ()");
  EXPECT_EQ(SQLIDListCondition(ThxInt64List{5}, u"rowid"), u"rowid=5");
  EXPECT_EQ(db->QueryIDCondition(u"SELECT id FROM ids WHERE id < 3", u"x"), u"(x BETWEEN 1 AND 2)");
  // Unlike an empty list, a query without rows gives an empty text. That is not a valid condition,
  // so a caller has to test for it before building SQL with it.
  EXPECT_EQ(db->QueryIDCondition(u"SELECT id FROM ids WHERE id > 100", u"x"), u"");
}

TEST_F(SQLiteTest, HelpersAndAttachNames) {
  // Zero stands for "no id" and is written as NULL.
  EXPECT_EQ(IDToSQL(0), u"NULL");
  EXPECT_EQ(IDToSQL(42), u"42");
  std::u16string prefix, name;
  SplitDBPrefix(u"a.b.c", prefix, name);
  // The prefix runs up to and including the last dot, so prefix and name joined give the original
  // text again.
  EXPECT_EQ(prefix, u"a.b.");
  EXPECT_EQ(name, u"c");
  EXPECT_EQ(QuoteSQLName(u"we\"ird"), u"\"we\"\"ird\"");
  auto db = Open();
  // With false the full path is compared, with true just the file name. A database that is not
  // attached gives an empty name.
  EXPECT_EQ(db->GetAttachName(dir.file("t.db"), false), u"main");
  EXPECT_EQ(db->GetAttachName("t.db", true), u"main");
  EXPECT_EQ(db->GetAttachName(dir.file("nope.db"), false), u"");
  db->ExecSQL(FormatSQL(u"ATTACH DATABASE %s AS extra", SingleQuoted(Utf8ToUtf16(dir.file("x.db")))));
  EXPECT_EQ(db->GetAttachName("x.db", true), u"extra");
  // The main database can be named after its file, here in another case, and is translated to
  // SQLite's own name main.
  EXPECT_EQ(db->SQLDBPrefix(u"T"), u"main");
}

TEST_F(SQLiteTest, RevisionsBumpOnCommitForWatchedTables) {
  auto db = Open();
  db->ExecSQL(u"CREATE TABLE revision (tablename TEXT, key INTEGER, revision_num INTEGER, UNIQUE (tablename, key))");
  db->ExecSQL(u"CREATE TABLE songs (title TEXT)");
  // A table without a revision row counts as 0.
  EXPECT_EQ(db->GetRevision(u"songs", 0), 0);
  db->AddRevisionTableToUpdate(u"songs", 0);
  db->ExecSQL(u"INSERT INTO songs VALUES ('a')");
  EXPECT_EQ(db->GetRevision(u"songs", 0), 1) << "a missing row starts at 1";
  db->BeginTransaction();
  db->ExecSQL(u"INSERT INTO songs VALUES ('b')");
  db->ExecSQL(u"INSERT INTO songs VALUES ('c')");
  db->Commit();
  // The prefixed and the plain name lead to the same counter. Two inserts in one transaction raise
  // it from 1 to 2, not to 3.
  EXPECT_EQ(db->GetRevision(u"main.songs", 0), 2) << "one bump per commit";
  // Queues a bump although nothing was written to such a table. The next commit carries it out,
  // even that of an empty transaction.
  db->ForceRevisionTableToUpdate(u"other", 5);
  db->BeginTransaction();
  db->Commit();
  EXPECT_EQ(db->GetRevision(u"other", 5), 1);
}

TEST_F(SQLiteTest, MonitorQueuesWhenAnotherConnectionBumps) {
  {  // the test program's environment has started the message handler
    auto db = Open();
    db->ExecSQL(u"CREATE TABLE revision (tablename TEXT, key INTEGER, revision_num INTEGER, UNIQUE (tablename, key))");
    // Brings the counter to 5, the value the monitor is told below as already known, so it has
    // nothing to report until the next bump.
    for (int i = 0; i < 5; ++i) ThxSQLBase::UpdateRevisions(*db, 0, u"songs");
    std::vector<int64_t> seen;
    auto handle = ThxMsgHandler::CreateMsgHandle([&](const IhxMsgHandleMsgPtr& m) {
      // Packs both values into one number: revision 6 with the caller's 77 gives 6077.
      if (m->GetMsg() == WM_SQL_REVISION_CHANGED) seen.push_back(m->GetlParam() * 1000 + m->GetwParam());
    });
    db->AddRevisionMonitor(u"songs", handle, 0, 5, 77);
    // Table names are found whatever their case.
    EXPECT_EQ(SQLRevisions().IndexOf(db.get(), u"SONGS", 0), 0);
    {
      auto writer = Open();
      ThxSQLBase::UpdateRevisions(*writer, 0, u"songs");
    }
    // The message is handled on this thread inside CheckSynchronize, so the test has to keep
    // calling it. The limit on rounds lets a monitor that never reports fail the test, not hang
    // it.
    for (int i = 0; i < 400 && seen.empty(); ++i) ThxThread::CheckSynchronize(10);
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.front(), 6 * 1000 + 77);
    db->RemoveAllMonitors();
    EXPECT_EQ(SQLRevisions().IndexOf(db.get(), u"songs", 0), -1);
    ThxMsgHandler::RemoveHandle(handle);
  }
}

// A handle that, when its last reference goes, looks whether another
// thread can take the monitor list's lock meanwhile. The look is kept by
// the test, so a lock still held only delays it.
class TLockLookHandle : public IhxMsgHandle {
 public:
  explicit TLockLookHandle(std::vector<std::future<int>>& Looks) : FLooks(Looks) {}
  ~TLockLookHandle() override {
    // The destructor of a future from std::async waits for its task. A local one would wait here
    // for the very lock the caller may still hold, and never return, so it is moved into the
    // test's vector.
    FLooks.push_back(std::async(std::launch::async, [] { return SQLRevisions().Count(); }));
    // Count needs the list's lock, so a look that is not ready in time means the lock was held
    // while the handle was destroyed.
    FFree = FLooks.back().wait_for(std::chrono::seconds(10)) == std::future_status::ready;
    Free().push_back(FFree);
  }
  // Static, because the result is read after the handle that recorded it is gone.
  static std::vector<bool>& Free() {
    static std::vector<bool> free;
    return free;
  }
  void Queue(int64_t, int64_t, int64_t) override {}
  void Queue(uint16_t, const TOmniValue&) override {}
  void Queue(TMethod) override {}
  void Direct(int64_t, int64_t, int64_t) override {}
  void Direct(uint16_t, const TOmniValue&) override {}
  void Direct(TMethod) override {}
  void PostMessage(int64_t, int64_t, int64_t) override {}
  void PostMessage(uint16_t, const TOmniValue&) override {}
  void PostMessage(TMethod) override {}
  void SendMessage(int64_t, int64_t, int64_t) override {}
  void SendMessage(uint16_t, const TOmniValue&) override {}
  void SendMessage(TMethod) override {}
  void Disconnect() override {}

 private:
  std::vector<std::future<int>>& FLooks;
  bool FFree = false;
};

// A handle's last reference disconnects it under its dispatch lock, and a
// handler may add a monitor under that lock: the list lets its handles go
// only after its own lock, or the two locks are taken in both orders.
TEST_F(SQLiteTest, MonitorsLetTheirHandlesGoOutsideTheListLock) {
  auto db = Open();
  db->ExecSQL(u"CREATE TABLE revision (tablename TEXT, key INTEGER, revision_num INTEGER, UNIQUE (tablename, key))");
  struct Case {
    const char* Name;
    std::function<void(ThxSQLBase&)> Drop;
  };
  // Three ways for the list to lose a handle. In the last one, adding a monitor for the same table
  // and key replaces the entry, so the old handle goes inside AddRevisionMonitor.
  const Case cases[] = {
      {"remove one", [](ThxSQLBase& Db) { SQLRevisions().RemoveMonitor(&Db, u"songs", 0); }},
      {"remove all of a database", [](ThxSQLBase& Db) { Db.RemoveAllMonitors(); }},
      {"replaced by a new handle",
       [](ThxSQLBase& Db) {
         Db.AddRevisionMonitor(u"songs", ThxMsgHandler::CreateMsgHandle([](const IhxMsgHandleMsgPtr&) {}), 0, 1, 0);
         Db.RemoveAllMonitors();
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    std::vector<std::future<int>> looks;
    TLockLookHandle::Free().clear();
    // The handle is passed as a temporary and the test keeps no reference, so dropping the monitor
    // destroys it.
    db->AddRevisionMonitor(u"songs", std::make_shared<TLockLookHandle>(looks), 0, 1, 0);
    c.Drop(*db);
    // Exactly one entry: the handle went once, during Drop or before it returned, and found the
    // lock free.
    EXPECT_EQ(TLockLookHandle::Free(), std::vector<bool>{true});
  }
}

TEST_F(SQLiteTest, MonitorPausedDuringAChangeStillReportsItAfterResume) {
  {
    auto db = Open();
    db->ExecSQL(u"CREATE TABLE revision (tablename TEXT, key INTEGER, revision_num INTEGER, UNIQUE (tablename, key))");
    ThxSQLBase::UpdateRevisions(*db, 0, u"songs");
    std::vector<int64_t> seen;
    auto handle = ThxMsgHandler::CreateMsgHandle([&](const IhxMsgHandleMsgPtr& m) {
      if (m->GetMsg() == WM_SQL_REVISION_CHANGED) seen.push_back(m->GetlParam());
    });
    // The counter stands at 1 and the monitor is told so, which leaves the writer's bump to 2 as
    // the one change to report.
    db->AddRevisionMonitor(u"songs", handle, 0, 1, 0);
    SQLRevisions().Pause();
    {
      auto writer = Open();
      ThxSQLBase::UpdateRevisions(*writer, 0, u"songs");
    }
    // Give the monitor several of its looks at the file while it is paused.
    for (int i = 0; i < 100; ++i) ThxThread::CheckSynchronize(10);
    EXPECT_TRUE(seen.empty()) << "a paused monitor queries nothing";
    SQLRevisions().Resume();
    for (int i = 0; i < 400 && seen.empty(); ++i) ThxThread::CheckSynchronize(10);
    // One message with the current revision, as the monitor compares again after Resume.
    EXPECT_EQ(seen, (std::vector<int64_t>{2})) << "the change made during the pause is not lost";
    db->RemoveAllMonitors();
    ThxMsgHandler::RemoveHandle(handle);
  }
}

// Two threads with a connection each compete for the write lock. An immediate transaction that
// finds it taken has to wait its turn; an exception leaving a thread would end the whole program.
TEST_F(SQLiteTest, TwoProcessesWritingImmediatelyBothFinish) {
  {
    // Closed at the end of this block, so the setup connection does not compete with the writers.
    auto db = Open("w.db");
    db->ExecSQL(u"CREATE TABLE w (v INTEGER)");
  }
  auto writer = [&](int n) {
    auto db = Open("w.db");
    for (int i = 0; i < n; ++i) {
      db->BeginTransactionImmediate();
      db->ExecSQL(u"INSERT INTO w VALUES (1)");
      db->Commit();
    }
  };
  std::thread a(writer, 40), b(writer, 40);
  a.join();
  b.join();
  EXPECT_EQ(Open("w.db")->ExecSQLResultInt(u"SELECT count(*) FROM w"), 80);
}

}  // namespace
}  // namespace zv

namespace zv {
namespace {

// A picture that refuses every load, as a registered codec does for damaged bytes.
class RefusingImage : public IhxFieldImage {
 public:
  bool LoadFromBytes(const uint8_t*, size_t) override { throw Exception("Loading bitmap failed."); }
  std::vector<uint8_t> SaveToBytes(const std::u16string&) override { return {}; }
  bool HasAlpha() override { return false; }
  bool IsEmpty() const override { return true; }
  void Assign(const IhxFieldImage&) override {}
};

TEST_F(SQLiteTest, AFailureWhileReadingRowsLeavesNoReadLockBehind) {
  auto db = Open();
  db->ExecSQL(u"CREATE TABLE p (pic IMG)");
  // Storing the bytes does not load the picture, so the insert succeeds and the failure comes when
  // the row is read.
  db->ExecSQL(u"INSERT INTO p VALUES (x'89504E470D0A1A0A00')");
  // The factory is registered globally, so it is taken back below before other code reads
  // pictures.
  RegisterFieldImageFactory([] { return std::make_unique<RefusingImage>(); });
  EXPECT_THROW(db->ExecSQLResultTable(u"SELECT pic FROM p"), Exception);
  RegisterFieldImageFactory(nullptr);
  auto writer = Open();
  writer->SetBusyTimeoutMs(1500);
  // A query that is abandoned halfway keeps its read lock, and then this commit could not finish.
  // The statement has to be closed on the way out of the exception too.
  EXPECT_NO_THROW(writer->ExecSQL(u"INSERT INTO p VALUES (NULL)")) << "the failed query still holds the file";
}

}  // namespace
}  // namespace zv
