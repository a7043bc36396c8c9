// The engine-neutral half of every database object: the statement and
// transaction locks, nested deferred and immediate transactions (whose start
// is serialised between processes and machines by the lock file
// "hxTranMutex.lck"; a nested level is a savepoint, so its rollback takes
// back only its own rows and the outermost level decides the rest), dataset inserts, updates and deletes, and the revision
// table that tells other processes that library data changed.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "HX.DataSet.h"
#include "HX.DateTime.h"
#include "HX.Strings.h"
#include "HX.Sync.h"

namespace zv {

class ThxMutexCP;
class IhxMsgHandle;

class ESQLException : public Exception {
 public:
  using Exception::Exception;
};

// Statement texts are composed with FormatSQL: the Format of the run-time
// library with the "." / system / "," fallbacks. Values enter only as
// single-quoted literals (AsDBString, SingleQuoted) or IDToSQL; identifiers
// through QuoteSQLName; blobs are bound to "?" parameters.
template <typename... A>
std::u16string FormatSQL(std::u16string_view pattern, const A&... args) {
  return FormatFallback(pattern, args...);
}
std::u16string QuoteSQLName(std::u16string_view name);
std::u16string IDToSQL(int64_t id);  // "NULL" for 0
// "a.b.c" -> prefix "a.b." and name "c"; no dot: empty prefix.
void SplitDBPrefix(const std::u16string& qualified, std::u16string& prefix, std::u16string& name);
int64_t DateTimeToSQLTime(TDateTime local);
int64_t DateTimeUTCToSQLTime(TDateTime utc);

class ThxSQLBase : public ThxObject {
 public:
  using UpdateEvent = std::function<void(ThxSQLBase& db, int operation, int64_t row_id, const std::u16string& table,
                                         const std::u16string& database)>;

  explicit ThxSQLBase(const std::string& file_name);
  ~ThxSQLBase() override;
  ThxSQLBase(const ThxSQLBase&) = delete;
  ThxSQLBase& operator=(const ThxSQLBase&) = delete;

  [[noreturn]] virtual void RaiseSQLError(const std::u16string& message, const std::u16string& text);
  virtual bool TryBeginImmediate() { return false; }
  virtual int64_t GetLastInsertRowID() = 0;
  virtual int GetRowsAffected() = 0;
  // Executes; the rows changed, or -1 when the database was busy and the
  // statement was not retried.
  virtual int ExecSQLLow(const std::u16string& sql, ThxBlobList* blobs) = 0;
  virtual void ExecSQLWithTable(const std::u16string& query, ThxDataSet& dataset, bool append) = 0;

  const std::string& DBFileName() const { return FDBFileName; }
  const std::string& DBFilePath() const { return FDBFilePath; }
  const std::string& MainDBFileName() const { return FMainDBFileName; }
  // Names the connection by another file of its set (an attached file that
  // is the set's main one); the main database name stays.
  void SetDBFileName(const std::string& file_name);
  const std::u16string& MainDBName() const { return FMainDBName; }
  bool NetworkFile() const { return FNetworkFile; }

  void Lock() { FStatementLock.Acquire(); }
  void UnLock() { FStatementLock.Release(); }
  void lock() { Lock(); }  // for std::lock_guard
  void unlock() { UnLock(); }

  std::u16string SQLDBPrefix(const std::u16string& prefix) const;
  std::u16string GetAttachName(const std::string& file_name, bool partial);

  int ExecSQL(const std::u16string& sql) { return ExecSQLBlob(sql, nullptr); }
  // An INSERT, UPDATE or DELETE outside a transaction runs in its own; the
  // rowid an INSERT made is read before that commit (whose revision bumps
  // insert rows of their own) into *inserted_row_id when asked for.
  int ExecSQLBlob(const std::u16string& sql, ThxBlobList* blobs, int64_t* inserted_row_id = nullptr);
  std::unique_ptr<ThxDataSet> ExecSQLResultTable(const std::u16string& query);
  int64_t ExecSQLResultInt(const std::u16string& query);
  std::u16string ExecSQLResultString(const std::u16string& query);

  void Insert(ThxDataSet& dataset, const std::u16string& table, const std::u16string& key_field);
  void Update(ThxDataSet& dataset, const std::u16string& table, const std::u16string& key_field);
  void Delete(ThxDataSet& dataset, const std::u16string& table, const std::u16string& key_field);

  void BeginTransaction(int auto_commit_count = 0);
  void BeginTransactionImmediate(int auto_commit_count = 0);
  void Commit();
  void Rollback();
  int TransactionLevel() const { return FTranLevel; }
  // Counts one write action for auto-commit (the engine's blob updates too).
  void CountWriteAction();

  int32_t GetRevision(const std::u16string& table, int64_t key);
  static void UpdateRevisions(ThxSQLBase& db, const std::u16string& prefix, int64_t key, const std::u16string& table);
  static void UpdateRevisions(ThxSQLBase& db, int64_t key, const std::u16string& table);
  void AddRevisionTableToUpdate(const std::u16string& table, int64_t default_key);
  void ForceRevisionTableToUpdate(const std::u16string& table, int64_t key);
  int64_t RevKey() const;

  void AddRevisionMonitor(const std::u16string& table, const std::shared_ptr<IhxMsgHandle>& handle, int64_t key,
                          int32_t revision, int64_t data);
  void RemoveRevisionMonitor(const std::u16string& table, int64_t key);
  void RemoveAllMonitors();

  // How long a start of an immediate transaction or a busy statement may
  // wait in all before it fails with a clear error (default one minute).
  void SetBusyTimeoutMs(uint32_t ms) { FBusyTimeoutMs = ms; }
  uint32_t BusyTimeoutMs() const { return FBusyTimeoutMs; }

  UpdateEvent OnUpdateEvent;

 protected:
  // A row change the engine reported: queues watched revision bumps.
  void HandleRowChange(int operation, const std::u16string& database, const std::u16string& table, int64_t row_id);
  // Rolls back an open transaction and drops this database's monitors; the
  // engine class calls it while its connection is still open.
  void DestroyLow();

 private:
  void BumpQueuedRevisions();
  void ResetCounts();
  // The savepoint of a nested level (the transaction lock already held):
  // opened at its begin, released at its end, returned to on its rollback.
  void BeginSavepoint();
  void EndSavepoint(bool rollback);

  std::string FDBFileName;
  std::string FDBFilePath;
  std::string FMainDBFileName;
  std::u16string FMainDBName;
  bool FNetworkFile = false;
  ThxCriticalSection FStatementLock;
  ThxCriticalSection FTransactionLock;
  std::shared_ptr<ThxMutexCP> FTranMutex;
  int FTranLevel = 0;
  bool FImmediate = false;
  int FAutoCommitCount = 0;
  int FActionCount = 0;
  // The watched tables, the queued revision bumps and the key are shared by
  // the engine's row-change reports (under the statement lock), the commit
  // (under the transaction lock) and the add and force calls (under neither),
  // so they have a lock of their own, taken last and held only to copy.
  mutable ThxCriticalSection FRevisionQueueLock;
  std::vector<std::u16string> FTablesToWatchForUpdate;
  std::vector<std::u16string> FTablesThatNeedUpdating;
  int64_t FRevKey = 0;
  // The key texts of the last table a row change came from: a batch writes
  // thousands of rows of one table, whose texts need not be made for each.
  std::u16string FLastChangeDatabase, FLastChangeTable;
  int64_t FLastChangeKey = 0;
  std::u16string FLastChangeTexts[2];
  uint32_t FBusyTimeoutMs = 60000;
  bool FDestroyed = false;
};

}  // namespace zv
