/*
 * Runs SQL writes inside transactions and records which watched tables they changed, so that the
 * change is counted in the revision table by the same commit. Insert, Update and Delete turn a
 * dataset into one statement and hand it to ExecSQLBlob, which opens a transaction when none is
 * open. A begin takes FTransactionLock once per level and keeps it until the matching Commit or
 * Rollback, so both must run on the thread that began. Row changes reported through
 * HandleRowChange queue table and key texts, and the outermost Commit writes them out just before
 * its COMMIT. The engine class supplies ExecSQLLow and must call DestroyLow while its connection
 * is still open.
 */
#include "HX.SQLBase.h"

#include <sys/statfs.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <random>
#include <thread>

#include "HX.MutexCP.h"
#include "HX.SQLRevisions.h"

namespace zv {
namespace {

// Changes A to Z only ('A' is 65 and becomes 97); accented and other letters stay as they are, so
// names that differ in the case of those letters remain different.
std::u16string Lower(std::u16string s) {
  for (auto& c : s)
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c + 32);
  return s;
}

// The caller must pass lower-case text, as KeyText makes it, because the comparison is exact.
bool Contains(const std::vector<std::u16string>& list, const std::u16string& lower_text) {
  return std::find(list.begin(), list.end(), lower_text) != list.end();
}

// Table "main.Items" with key 5 gives "main.items,5". BumpQueuedRevisions splits this text again
// at the comma, so the two must keep the same format.
std::u16string KeyText(const std::u16string& table, int64_t key) {
  return Lower(table + u"," + Utf8ToUtf16(std::to_string(key)));
}

// Network file systems on which the data folder may be shared.
bool IsNetworkFileSystem(const std::string& path) {
  struct statfs fs;
  // A path that cannot be examined counts as local.
  if (::statfs(path.c_str(), &fs) != 0) return false;
  // The unsigned cast matters where f_type is a signed 32-bit number: 0xFF534D42 would be negative
  // there and match no case.
  switch (static_cast<unsigned long>(fs.f_type)) {
    case 0x6969:       // NFS
    case 0xFF534D42:   // CIFS
    case 0xFE534D42:   // SMB2
    case 0x517B:       // SMB
    case 0x65735546:   // FUSE (sshfs and the like)
      return true;
    default:
      return false;
  }
}

}  // namespace

// A quote inside the name is doubled, so a"b becomes "a""b" and cannot end the identifier early.
std::u16string QuoteSQLName(std::u16string_view name) {
  std::u16string out = u"\"";
  for (char16_t c : name) {
    if (c == u'"') out += u'"';
    out += c;
  }
  return out + u"\"";
}

std::u16string IDToSQL(int64_t id) { return id == 0 ? u"NULL" : Utf8ToUtf16(std::to_string(id)); }

void SplitDBPrefix(const std::u16string& qualified, std::u16string& prefix, std::u16string& name) {
  const auto dot = qualified.rfind(u'.');
  if (dot == std::u16string::npos) {
    prefix.clear();
    name = qualified;
  } else {
    prefix = qualified.substr(0, dot + 1);
    name = qualified.substr(dot + 1);
  }
}

// The flag tells the shared conversion whether the value is local time (true) or already UTC
// (false).
int64_t DateTimeToSQLTime(TDateTime local) { return DateTimeToSQLTime64(true, local); }
int64_t DateTimeUTCToSQLTime(TDateTime utc) { return DateTimeToSQLTime64(false, utc); }

// ---------------------------------------------------------------------------

ThxSQLBase::ThxSQLBase(const std::string& file_name) {
  // The error_code overload keeps absolute from throwing; on an error the name is used as it was
  // given.
  std::error_code ec;
  const auto abs = std::filesystem::absolute(file_name, ec);
  FDBFileName = ec ? file_name : abs.lexically_normal().string();
  const auto path = std::filesystem::path(FDBFileName);
  FDBFilePath = path.parent_path().string();
  if (FDBFilePath.empty() || FDBFilePath.back() != '/') FDBFilePath += '/';
  FMainDBFileName = FDBFileName;
  // The stem drops the folder and the last extension: "/data/Lib.db" gives "lib". SQLDBPrefix
  // compares against this lower-case form.
  FMainDBName = Lower(Utf8ToUtf16(path.stem().string()));
  FNetworkFile = IsNetworkFileSystem(FDBFilePath);
  // The lock file belongs to the folder, so all databases opened from one folder take turns at
  // starting immediate transactions.
  FTranMutex = ThxMutexCP::Create(FDBFilePath + "hxTranMutex.lck");
}

ThxSQLBase::~ThxSQLBase() { DestroyLow(); }

// FNetworkFile and FTranMutex also keep the values from the constructor, so the lock file remains
// the one in the folder of the file first opened.
void ThxSQLBase::SetDBFileName(const std::string& file_name) {
  std::error_code ec;
  const auto abs = std::filesystem::absolute(file_name, ec);
  FDBFileName = ec ? file_name : abs.lexically_normal().string();
  FDBFilePath = std::filesystem::path(FDBFileName).parent_path().string();
  if (FDBFilePath.empty() || FDBFilePath.back() != '/') FDBFilePath += '/';
}

// Runs once: the engine class calls it first, and the base destructor's call then returns at the
// flag. ExecSQLLow is pure virtual here, so an open transaction can only be rolled back while the
// engine part of the object still exists.
void ThxSQLBase::DestroyLow() {
  if (FDestroyed) return;
  FDestroyed = true;
  if (FTranLevel > 0) {
    try {
      ExecSQLLow(u"ROLLBACK;", nullptr);
    } catch (...) {
    }
    // The destroying thread is the one that began it.
    for (; FTranLevel > 0; --FTranLevel) FTransactionLock.Release();
  }
  // The monitor list holds plain pointers to this object, so its entries must be gone before the
  // object is.
  RemoveAllMonitors();
}

void ThxSQLBase::RaiseSQLError(const std::u16string& message, const std::u16string& text) {
  throw ESQLException(message + u" \"" + text + u"\"");
}

// SQLite calls the first opened file "main" whatever its file name is, so the file's own name has
// to be translated. The prefix is expected without its trailing dot.
std::u16string ThxSQLBase::SQLDBPrefix(const std::u16string& prefix) const {
  return Lower(prefix) == FMainDBName ? u"main" : prefix;
}

// With partial set, a bare file name is enough: "lib.db" finds "/data/lib.db". An empty result
// means that no attached file matched.
std::u16string ThxSQLBase::GetAttachName(const std::string& file_name, bool partial) {
  auto same = [](const std::string& a, const std::string& b) {
    return SameFieldName(Utf8ToUtf16(a), Utf8ToUtf16(b));
  };
  auto base = [](const std::string& f) { return std::filesystem::path(f).filename().string(); };
  // The file opened as main, not the name the connection answers to: a set
  // opened on its lowest existing file may be named after an attached one.
  if (same(file_name, FMainDBFileName) || (partial && same(file_name, base(FMainDBFileName)))) return u"main";
  std::unique_ptr<ThxDataSet> list = ExecSQLResultTable(u"pragma database_list");
  for (bool ok = list->First(); ok; ok = list->Next()) {
    ThxField* name = list->FindField(u"name");
    ThxField* file = list->FindField(u"file");
    if (!name || !file) break;
    const std::string f = file->AsUTF8String();
    if (same(f, file_name) || (partial && same(base(f), file_name))) return name->AsString();
  }
  return u"";
}

// Only a statement starting with one of the three words and a space, in either case, gets a
// transaction. Any other goes straight to the engine, and *inserted_row_id is then left untouched.
int ThxSQLBase::ExecSQLBlob(const std::u16string& sql, ThxBlobList* blobs, int64_t* inserted_row_id) {
  const std::u16string trimmed = Trim(sql);
  std::u16string head = trimmed.substr(0, 7);
  for (auto& c : head)
    if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - 32);
  const bool write = head == u"INSERT " || head == u"UPDATE " || head == u"DELETE ";
  if (!write) return ExecSQLLow(sql, blobs);
  // Under the transaction lock, so another thread's open transaction is not
  // mistaken for the caller's own.
  std::lock_guard<ThxCriticalSection> guard(FTransactionLock);
  // Must be read before BeginTransaction raises the level; it decides whether this call also has
  // to end the transaction.
  const bool own = FTranLevel == 0;
  if (own) BeginTransaction();
  int result;
  try {
    result = ExecSQLLow(sql, blobs);
    if (inserted_row_id) *inserted_row_id = GetLastInsertRowID();
  } catch (...) {
    if (own) Rollback();
    throw;
  }
  // Commit stands outside the try because it rolls back and releases the lock itself when it
  // fails. A write inside the caller's transaction is only counted towards the automatic commit.
  if (own)
    Commit();
  else
    CountWriteAction();
  return result;
}

// The guard is held across the commit and the new begin, so no other thread can start a
// transaction between the two. This relies on the lock being one that its owner may take again.
void ThxSQLBase::CountWriteAction() {
  // Only the thread that owns the open transaction may count towards its
  // automatic commit; another thread's write waits until that one ends.
  std::lock_guard<ThxCriticalSection> guard(FTransactionLock);
  // Only the outermost level commits on its own: a commit inside a nested
  // level would leave that level's savepoint without the rows it guards.
  if (FAutoCommitCount == 0 || FTranLevel != 1) return;
  // With a limit of 3, the first two writes return here and the third commits.
  if (++FActionCount < FAutoCommitCount) return;
  // Commit sets FAutoCommitCount to 0, so the limit is copied first to start the next transaction
  // with the same one.
  const int count = FAutoCommitCount;
  const bool immediate = FImmediate;
  Commit();
  if (immediate)
    BeginTransactionImmediate(count);
  else
    BeginTransaction(count);
}

std::unique_ptr<ThxDataSet> ThxSQLBase::ExecSQLResultTable(const std::u16string& query) {
  auto ds = std::make_unique<ThxDataSet>();
  ExecSQLWithTable(query, *ds, false);
  return ds;
}

// No row gives 0, which the caller cannot tell from a stored 0.
int64_t ThxSQLBase::ExecSQLResultInt(const std::u16string& query) {
  std::unique_ptr<ThxDataSet> ds = ExecSQLResultTable(query);
  return ds->First() && ds->FieldCount() > 0 ? ds->GetField(0)->AsInt64() : 0;
}

std::u16string ThxSQLBase::ExecSQLResultString(const std::u16string& query) {
  std::unique_ptr<ThxDataSet> ds = ExecSQLResultTable(query);
  return ds->First() && ds->FieldCount() > 0 ? ds->GetField(0)->AsString() : u"";
}

// Writes only modified, non-calculated fields, so the database fills in the defaults of the
// others. The table name goes in unquoted, which lets it carry a prefix such as "main.".
void ThxSQLBase::Insert(ThxDataSet& ds, const std::u16string& table, const std::u16string& key_field) {
  std::u16string columns, values;
  ThxBlobList blobs;
  for (int i = 0; i < ds.FieldCount(); ++i) {
    ThxField* f = ds.GetField(i);
    if (!f->Modified() || f->Calculated) continue;
    if (!columns.empty()) {
      columns += u",";
      values += u",";
    }
    columns += QuoteSQLName(f->FieldName());
    if (f->IsBlobType()) {
      values += u"?";
      // Blobs are added in the order of their "?" marks, which is how they are matched to the
      // parameters.
      blobs.AddField(*f);
    } else {
      values += f->AsDBString();
    }
  }
  // With nothing modified no row is inserted.
  if (columns.empty()) return;
  int64_t row_id = 0;
  ExecSQLBlob(FormatSQL(u"INSERT INTO %s (%s) VALUES (%s)", table, columns, values), &blobs, &row_id);
  // The new rowid goes into the key field so that a later Update or Delete of this dataset finds
  // the row. ClearModified comes after it, so that the key does not count as an edit.
  if (ThxField* key = ds.FindField(key_field)) {
    const bool loading = ds.LoadingData;
    key->SetAsInt64(row_id);
    ds.LoadingData = loading;
  }
  ds.ClearModified();
}

// A Dirty field is raised by one inside the database instead of being given a value, so increments
// by several connections add up. Name set to 'Bob' and a dirty Uses give
// "Name"='Bob',"Uses"="Uses"+1. The key field itself is never written.
void ThxSQLBase::Update(ThxDataSet& ds, const std::u16string& table, const std::u16string& key_field) {
  std::u16string set;
  ThxBlobList blobs;
  for (int i = 0; i < ds.FieldCount(); ++i) {
    ThxField* f = ds.GetField(i);
    if (!(f->Dirty || f->Modified()) || f->Calculated || SameFieldName(f->FieldName(), key_field)) continue;
    if (!set.empty()) set += u",";
    const std::u16string name = QuoteSQLName(f->FieldName());
    if (f->Dirty) {
      set += name + u"=" + name + u"+1";
    } else if (f->IsBlobType()) {
      set += name + u"=?";
      blobs.AddField(*f);
    } else {
      set += name + u"=" + f->AsDBString();
    }
  }
  if (set.empty()) return;
  ThxField* key = ds.FindField(key_field);
  ExecSQLBlob(FormatSQL(u"UPDATE %s SET %s WHERE %s=%d", table, set, key_field, key ? key->AsInt64() : 0), &blobs);
  ds.ClearModified();
}

void ThxSQLBase::Delete(ThxDataSet& ds, const std::u16string& table, const std::u16string& key_field) {
  ThxField* key = ds.FindField(key_field);
  // The key value is compared with rowid, whatever the field is called, so the field must hold the
  // rowid, as it does after Insert.
  ExecSQL(FormatSQL(u"DELETE FROM %s WHERE rowid=%d", table, key ? key->AsInt64() : 0));
}

void ThxSQLBase::ResetCounts() {
  FActionCount = 0;
  FAutoCommitCount = 0;
}

// The lock stays held on success, and each level adds one hold. auto_commit_count is used only at
// the outermost level; a nested begin ignores it.
void ThxSQLBase::BeginTransaction(int auto_commit_count) {
  FTransactionLock.Acquire();
  if (FTranLevel == 0) {
    try {
      FActionCount = 0;
      FAutoCommitCount = auto_commit_count;
      ExecSQLLow(u"BEGIN TRANSACTION;", nullptr);
      FImmediate = false;
    } catch (...) {
      // The level has not been raised yet, so a failed begin needs no Commit or Rollback from the
      // caller.
      FAutoCommitCount = 0;
      FTransactionLock.Release();
      throw;
    }
  } else {
    BeginSavepoint();
  }
  ++FTranLevel;
}

// A nested level is a savepoint named after the level it opens, so that a
// nested rollback takes back exactly the rows written since its begin and
// the enclosing transaction goes on without them.
static std::u16string SavepointName(int level) { return FormatSQL(u"hx_level_%d", level); }

// On failure it gives back the hold that the calling begin took, since the exception skips the
// rest of that method.
void ThxSQLBase::BeginSavepoint() {
  try {
    ExecSQLLow(u"SAVEPOINT " + SavepointName(FTranLevel + 1) + u";", nullptr);
  } catch (...) {
    FTransactionLock.Release();
    throw;
  }
}

void ThxSQLBase::EndSavepoint(bool rollback) {
  // A begin at level 1 opened hx_level_2 and then raised the level to 2, so the current level
  // names the savepoint to end.
  const std::u16string name = SavepointName(FTranLevel);
  try {
    // ROLLBACK TO undoes the rows but leaves the savepoint open, so the RELEASE is needed in both
    // cases.
    if (rollback) ExecSQLLow(u"ROLLBACK TO SAVEPOINT " + name + u";", nullptr);
    ExecSQLLow(u"RELEASE SAVEPOINT " + name + u";", nullptr);
  } catch (...) {
    // The exception skips the same two steps at the end of Commit and Rollback, so they are done
    // here.
    --FTranLevel;
    FTransactionLock.Release();
    throw;
  }
}

// Takes the write lock at the start instead of at the first write. The lock file is held only for
// each attempt and not while sleeping or during the transaction, so other processes get their
// turn.
void ThxSQLBase::BeginTransactionImmediate(int auto_commit_count) {
  FTransactionLock.Acquire();
  if (FTranLevel == 0) {
    try {
      FActionCount = 0;
      FAutoCommitCount = auto_commit_count;
      // One deadline covers the waits for the lock file and for the database together, so retries
      // do not extend the total.
      const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(FBusyTimeoutMs);
      auto remaining_ms = [&]() -> uint32_t {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        // Past the deadline the difference is negative; without this test the cast would turn it
        // into a huge wait.
        return left.count() > 0 ? static_cast<uint32_t>(left.count()) : 0;
      };
      for (;;) {
        if (!FTranMutex->Lock(remaining_ms()))
          throw ESQLException("Timed out waiting for the transaction lock of " + FDBFileName);
        bool started;
        try {
          started = TryBeginImmediate();
        } catch (...) {
          FTranMutex->UnLock();
          throw;
        }
        FTranMutex->UnLock();
        if (started) break;
        if (remaining_ms() == 0) throw ESQLException("Timed out waiting for the busy database " + FDBFileName);
        // Sleeps a second at most, or just the time left: with 400 ms remaining it sleeps 400 ms
        // and then makes one last attempt.
        std::this_thread::sleep_for(std::chrono::milliseconds(std::min<uint32_t>(1000, remaining_ms())));
      }
      FImmediate = true;
    } catch (...) {
      FAutoCommitCount = 0;
      FTransactionLock.Release();
      throw;
    }
  } else {
    BeginSavepoint();
  }
  ++FTranLevel;
}

// Only the outermost level writes to the database for good; a nested one merely releases its
// savepoint. Without an open transaction it does nothing, so the lock is not released without a
// hold.
void ThxSQLBase::Commit() {
  if (FTranLevel == 0) return;
  if (FTranLevel == 1) {
    try {
      // Done before COMMIT so that the rows and their revision numbers become visible to other
      // processes together.
      BumpQueuedRevisions();
      ExecSQLLow(u"COMMIT;", nullptr);
    } catch (...) {
      // Never leave the connection inside a transaction nobody owns.
      try {
        ExecSQLLow(u"ROLLBACK;", nullptr);
      } catch (...) {
      }
      ResetCounts();
      --FTranLevel;
      FTransactionLock.Release();
      throw;
    }
    ResetCounts();
  } else {
    EndSavepoint(false);
  }
  --FTranLevel;
  FTransactionLock.Release();
}

// The level drops and the lock is released even when ROLLBACK fails, since other threads would
// otherwise wait for ever.
void ThxSQLBase::Rollback() {
  if (FTranLevel == 0) return;
  if (FTranLevel == 1) {
    FAutoCommitCount = 0;
    try {
      ExecSQLLow(u"ROLLBACK;", nullptr);
    } catch (...) {
      --FTranLevel;
      FTransactionLock.Release();
      throw;
    }
  } else {
    EndSavepoint(true);
  }
  --FTranLevel;
  FTransactionLock.Release();
}

// "main.items" reads main.revision for the table name "items". A pair with no row yet has revision
// 0.
int32_t ThxSQLBase::GetRevision(const std::u16string& table, int64_t key) {
  std::u16string prefix, name;
  SplitDBPrefix(table, prefix, name);
  return static_cast<int32_t>(ExecSQLResultInt(
      FormatSQL(u"SELECT revision_num FROM %srevision WHERE tablename=%s AND key=%d", prefix, SingleQuoted(name), key)));
}

void ThxSQLBase::UpdateRevisions(ThxSQLBase& db, const std::u16string& prefix, int64_t key,
                                 const std::u16string& table) {
  const std::u16string k = Utf8ToUtf16(std::to_string(key));
  // A row count of 0 means the pair has no row yet, so it is inserted with 1, the same step up
  // from the 0 that GetRevision reports for a missing row.
  const int changed = db.ExecSQLLow(
      FormatSQL(u"UPDATE %srevision SET revision_num = revision_num + 1 WHERE tablename=%s AND key=%s", prefix,
                SingleQuoted(table), k),
      nullptr);
  if (changed == 0)
    db.ExecSQLLow(FormatSQL(u"INSERT INTO %srevision (tablename, key, revision_num) VALUES (%s, %s, 1)", prefix,
                            SingleQuoted(table), k),
                  nullptr);
}

void ThxSQLBase::UpdateRevisions(ThxSQLBase& db, int64_t key, const std::u16string& table) {
  UpdateRevisions(db, u"", key, table);
}

int64_t ThxSQLBase::RevKey() const {
  std::lock_guard<ThxCriticalSection> guard(FRevisionQueueLock);
  return FRevKey;
}

// Duplicates are dropped, but the key always replaces FRevKey, which HandleRowChange uses for
// every row change it handles.
void ThxSQLBase::AddRevisionTableToUpdate(const std::u16string& table, int64_t default_key) {
  const std::u16string text = KeyText(table, default_key);
  std::lock_guard<ThxCriticalSection> guard(FRevisionQueueLock);
  if (!Contains(FTablesToWatchForUpdate, text)) FTablesToWatchForUpdate.push_back(text);
  FRevKey = default_key;
}

// Queues a bump without any row change; it is written by the next outermost Commit.
void ThxSQLBase::ForceRevisionTableToUpdate(const std::u16string& table, int64_t key) {
  const std::u16string text = KeyText(table, key);
  std::lock_guard<ThxCriticalSection> guard(FRevisionQueueLock);
  if (!Contains(FTablesThatNeedUpdating, text)) FTablesThatNeedUpdating.push_back(text);
}

void ThxSQLBase::BumpQueuedRevisions() {
  std::vector<std::u16string> queue;
  {
    std::lock_guard<ThxCriticalSection> guard(FRevisionQueueLock);
    // The swap empties the shared queue and frees its lock before any SQL runs, because these
    // statements can cause row change reports that take the same lock.
    queue.swap(FTablesThatNeedUpdating);
  }
  for (const auto& text : queue) {
    // "main.items,5" gives the table "main.items" and the key "5"; the table then splits into the
    // prefix "main." and the name "items".
    const std::u16string table_part = GetDelimitedField(text, 0, u',');
    const std::u16string key_part = GetDelimitedField(text, 1, u',');
    std::u16string prefix, name;
    SplitDBPrefix(table_part, prefix, name);
    int64_t key = 0;
    try {
      key = std::stoll(Utf16ToUtf8(key_part));
    } catch (...) {
      continue;
    }
    UpdateRevisions(*this, prefix, key, name);
  }
}

void ThxSQLBase::HandleRowChange(int operation, const std::u16string& database, const std::u16string& table,
                                 int64_t row_id) {
  {
    std::lock_guard<ThxCriticalSection> guard(FRevisionQueueLock);
    // The cached texts serve as long as database, table and key are unchanged; an empty first text
    // means none were made yet.
    if (FLastChangeTexts[0].empty() || FLastChangeKey != FRevKey || FLastChangeTable != table ||
        FLastChangeDatabase != database) {
      FLastChangeDatabase = database;
      FLastChangeTable = table;
      FLastChangeKey = FRevKey;
      // Both forms are checked, since a table may be watched as "main.items" or plain "items".
      // Each is queued at most once until the next commit, however many rows change.
      FLastChangeTexts[0] = KeyText(database + u"." + table, FRevKey);
      FLastChangeTexts[1] = KeyText(table, FRevKey);
    }
    for (const std::u16string& text : FLastChangeTexts)
      if (Contains(FTablesToWatchForUpdate, text) && !Contains(FTablesThatNeedUpdating, text))
        FTablesThatNeedUpdating.push_back(text);
  }
  // Called after the queue lock is released, so a handler may itself add or force a table.
  if (OnUpdateEvent) OnUpdateEvent(*this, operation, row_id, table, database);
}

void ThxSQLBase::AddRevisionMonitor(const std::u16string& table, const std::shared_ptr<IhxMsgHandle>& handle,
                                    int64_t key, int32_t revision, int64_t data) {
  SQLRevisions().AddMonitor(this, table, key, revision, handle, data);
}

void ThxSQLBase::RemoveRevisionMonitor(const std::u16string& table, int64_t key) {
  SQLRevisions().RemoveMonitor(this, table, key);
}

// Waits until the monitor thread has finished reading this database, unless it is called on that
// very thread.
void ThxSQLBase::RemoveAllMonitors() { SQLRevisions().RemoveAllMonitorsForDB(this); }

}  // namespace zv
