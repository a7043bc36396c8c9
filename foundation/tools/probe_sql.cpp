// Probe subcommands for the SQLite layer.
#include <cstdio>
#include <cstdlib>
#include <string>

#include <unistd.h>

#include "HX.MsgHandler.h"
#include "HX.SQLRevisions.h"
#include "HX.SQLite3Lib.h"
#include "HX.SQLiteDB.h"
#include "HX.Sync.h"
#include "HX.Thread.h"
#include "Platform.Ticks.h"
#include "zvprobe.h"

namespace zv {
namespace {

// The start-up check, pointed at another library by a test-only variable.
void CheckLibraries() {
  // The replacement has to be loaded before the check, so that the check judges the library that
  // will be used. Each command here that opens a database calls this function first.
  if (const char* lib = std::getenv("ZVPROBE_SQLITE_LIBRARY")) ThxSQLite3Dependecies::ReloadForTesting(lib);
  ThxSQLite3Dependecies::CheckForErrors();
}

// The UNIQUE rule allows one row for a given table name and key. IF NOT EXISTS lets sql-revision
// and sql-bump run this on the same file in either order.
const char16_t* kRevisionTable =
    u"CREATE TABLE IF NOT EXISTS revision (tablename TEXT, key INTEGER, revision_num INTEGER, "
    u"UNIQUE (tablename, key))";

int SqlCollate(const probe::Args& args) {
  probe::NeedArgs(args, 3, "sql-collate DBFILE LOCALE TEXT...");
  CheckLibraries();
  ThxSQLDB db(args[0], Utf8ToUtf16(args[1]));
  // The table is built afresh, so texts from an earlier run on the same file do not appear in the
  // result.
  db.ExecSQL(u"DROP TABLE IF EXISTS collate_probe");
  db.ExecSQL(u"CREATE TABLE collate_probe (t TEXT COLLATE UTF8_U_CI)");
  // One transaction around all the inserts saves a separate commit for each text.
  db.BeginTransaction();
  for (size_t i = 2; i < args.size(); ++i)
    db.ExecSQL(FormatSQL(u"INSERT INTO collate_probe (t) VALUES (%s)", SingleQuoted(Utf8ToUtf16(args[i]))));
  db.Commit();
  // The query names no collation, so SQLite sorts by the one declared on the column.
  auto rows = db.ExecSQLResultTable(u"SELECT t FROM collate_probe ORDER BY t");
  for (bool ok = rows->First(); ok; ok = rows->Next()) std::printf("%s\n", rows->GetField(0)->AsUTF8String().c_str());
  return 0;
}

int SqlWriter(const probe::Args& args) {
  probe::NeedArgs(args, 2, "sql-writer DBFILE N");
  CheckLibraries();
  const long long n = probe::ToInt(args[1], "N");
  ThxSQLDB db(args[0], u"en_US");
  db.ExecSQL(u"CREATE TABLE IF NOT EXISTS writer_probe (pid INTEGER, n INTEGER)");
  for (long long i = 0; i < n; ++i) {
    // An immediate transaction takes the write lock at its start, so competing processes wait here
    // and not at the insert. Each row has its own transaction, which lets several writers take
    // turns, and the pid tells their rows apart.
    db.BeginTransactionImmediate();
    try {
      db.ExecSQL(FormatSQL(u"INSERT INTO writer_probe (pid, n) VALUES (%d, %d)", static_cast<int64_t>(getpid()),
                           static_cast<int64_t>(i)));
    } catch (...) {
      // The rollback closes the open transaction before the exception goes on. A failure to begin
      // lies outside the try, as there is nothing to roll back then.
      db.Rollback();
      throw;
    }
    db.Commit();
  }
  std::printf("done %lld\n", n);
  return 0;
}

int SqlRevision(const probe::Args& args) {
  probe::NeedArgs(args, 4, "sql-revision DBFILE TABLE KEY SECONDS");
  CheckLibraries();
  // Sync comes up before the message handler and goes down after it. The inner block makes sure
  // that the database and the handle are gone before either service is finalized.
  InitializeHXSync();
  InitializeHXMsgHandler();
  {
    ThxSQLDB db(args[0], u"en_US");
    db.ExecSQL(kRevisionTable);
    const std::u16string table = Utf8ToUtf16(args[1]);
    const int64_t key = probe::ToInt(args[2], "KEY");
    const double seconds = probe::ToDouble(args[3], "SECONDS");
    int32_t known = db.GetRevision(table, key);
    std::printf("start %d\n", known);
    std::fflush(stdout);
    // The handle is declared apart from its assignment because the lambda captures it by reference
    // and uses it to subscribe again.
    IhxMsgHandlePtr handle;
    handle = ThxMsgHandler::CreateMsgHandle([&](const IhxMsgHandleMsgPtr& m) {
      // Other messages are ignored, and so is a repeat of the revision already known, so each
      // printed line marks a change.
      if (m->GetMsg() != WM_SQL_REVISION_CHANGED || m->GetlParam() == known) return;
      known = static_cast<int32_t>(m->GetlParam());
      std::printf("revision %d\n", known);
      std::fflush(stdout);
      db.AddRevisionMonitor(table, handle, key, known, 0);  // the subscriber takes the new revision
    });
    db.AddRevisionMonitor(table, handle, key, known, 0);
    // The deadline is in milliseconds, so 1.5 seconds adds 1500. The loop below serves this
    // thread's queue in short waits until then.
    const uint64_t end = platform::MonotonicMs() + static_cast<uint64_t>(seconds * 1000);
    while (platform::MonotonicMs() < end) ThxThread::CheckSynchronize(20);
    // The monitors go first, so that the database no longer refers to the handle when it is
    // removed.
    db.RemoveAllMonitors();
    ThxMsgHandler::RemoveHandle(handle);
  }
  FinalizeHXMsgHandler();
  FinalizeHXSync();
  return 0;
}

int SqlBump(const probe::Args& args) {
  probe::NeedArgs(args, 3, "sql-bump DBFILE TABLE KEY");
  CheckLibraries();
  ThxSQLDB db(args[0], u"en_US");
  db.ExecSQL(kRevisionTable);
  const std::u16string table = Utf8ToUtf16(args[1]);
  const int64_t key = probe::ToInt(args[2], "KEY");
  db.ForceRevisionTableToUpdate(table, key);
  // This transaction has no statement of its own. The revision is read only after its commit.
  db.BeginTransactionImmediate();
  db.Commit();
  std::printf("revision %d\n", db.GetRevision(table, key));
  return 0;
}

// This command only builds text, so it needs neither a database nor the library check. Without
// arguments it prints the condition for an empty list.
int SqlIdList(const probe::Args& args) {
  ThxInt64List list;
  for (const auto& a : args) list.Add(probe::ToInt<uint64_t>(a, "ID"));
  std::printf("%s\n", Utf16ToUtf8(SQLIDListCondition(list, u"rowid")).c_str());
  return 0;
}

ZV_PROBE_COMMAND("sql-collate", "DBFILE LOCALE TEXT...", SqlCollate);
ZV_PROBE_COMMAND("sql-writer", "DBFILE N", SqlWriter);
ZV_PROBE_COMMAND("sql-revision", "DBFILE TABLE KEY SECONDS", SqlRevision);
ZV_PROBE_COMMAND("sql-bump", "DBFILE TABLE KEY", SqlBump);
ZV_PROBE_COMMAND("sql-idlist", "ID...", SqlIdList);

}  // namespace
}  // namespace zv
