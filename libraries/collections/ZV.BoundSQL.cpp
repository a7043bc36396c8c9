/*
 * Prepares one statement, binds its values in order, runs it to the end and returns the change
 * count, all under the connection's lock. Every exit finalizes the statement.
 */
#include "ZV.BoundSQL.h"

#include <mutex>

#include "HX.SQLite3Lib.h"
#include "HX.SQLiteDB.h"

namespace zv {

int ExecSQLBound(ThxSQLiteDB& DB, const std::u16string& SQL, const std::vector<ThxBoundValue>& Values) {
  const ThxSQLite3Api& api = SQLite3();
  // Held until the function returns, so the count read at the end belongs to this statement and
  // not to another thread's write.
  std::lock_guard<ThxSQLBase> guard(DB);
  sqlite3_stmt* stmt = nullptr;
  // The engine's message stays on the connection after the finalize.
  auto fail = [&](const char16_t* what) {
    if (stmt) api.sqlite3_finalize(stmt);
    DB.RaiseSQLError(what, SQL);
  };
  // SQLite reports success with a null statement for empty text or a lone comment, hence the
  // second test.
  if (api.sqlite3_prepare16_v2(DB.Handle(), SQL.c_str(), int(SQL.size() * 2), &stmt, nullptr) != SQLITE_OK ||
      !stmt)
    fail(u"Could not prepare SQL statement");
  if (api.sqlite3_bind_parameter_count(stmt) != int(Values.size())) {
    api.sqlite3_finalize(stmt);
    DB.RaiseSQLError(u"The statement's parameters do not match its values", SQL);
  }
  for (size_t i = 0; i < Values.size(); ++i) {
    // SQLite numbers parameters from 1, so Values[0] goes to index 1.
    const int index = int(i) + 1;
    const int rc =
        std::holds_alternative<int64_t>(Values[i])
            ? api.sqlite3_bind_int64(stmt, index, std::get<int64_t>(Values[i]))
            : api.sqlite3_bind_text16(stmt, index, std::get<std::u16string>(Values[i]).c_str(),
                                      int(std::get<std::u16string>(Values[i]).size() * 2), SQLITE_TRANSIENT);
    if (rc != SQLITE_OK) fail(u"Error binding a value");
  }
  int rc;
  while ((rc = api.sqlite3_step(stmt)) == SQLITE_ROW) {
  }
  if (rc != SQLITE_DONE) fail(u"Error executing SQL");
  api.sqlite3_finalize(stmt);
  return api.sqlite3_changes(DB.Handle());
}

}  // namespace zv
