/*
 * Runs SQL on one SQLite connection and moves results into data sets and integer lists. The
 * constructor opens the file and registers the collation before any statement runs; the query
 * methods then take the object's lock, prepare, step through StepWithRetry and raise through
 * RaiseSQLError on failure. Waits for a busy database are bounded by BusyTimeoutMs. The collation
 * callbacks and the update hook get the object as their context, so they reach its current
 * collator and HandleRowChange.
 */
#include "HX.SQLiteDB.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <random>
#include <thread>

#include "HX.SQLite3Lib.h"
#include "HX.Streams.h"

namespace zv {
namespace {

const ThxSQLite3Api& Api() { return SQLite3(); }

// Sleeps a random 5 to 14 ms, so that threads waiting for the same file tend not to retry in step.
// The generator is per thread and needs no lock.
void ShortBusySleep() {
  static thread_local std::mt19937 rng{std::random_device{}()};
  std::this_thread::sleep_for(std::chrono::milliseconds(std::uniform_int_distribution<int>(5, 14)(rng)));
}

std::u16string ErrorText16(sqlite3* db) {
  const void* m = db ? Api().sqlite3_errmsg16(db) : nullptr;
  return m ? std::u16string(static_cast<const char16_t*>(m)) : u"";
}

std::u16string Hex(int v) {
  static const char digits[] = "0123456789abcdef";
  std::string s;
  auto u = static_cast<unsigned>(v);
  // Digits come out lowest first and go in at the front: 26 gives "a", then "1a". The do loop
  // makes 0 come out as "0".
  do {
    s.insert(s.begin(), digits[u & 0xF]);
    u >>= 4;
  } while (u);
  return Utf8ToUtf16(s);
}

int CollateUtf8(void* ctx, int n1, const void* s1, int n2, const void* s2) {
  auto* db = static_cast<ThxSQLiteDB*>(ctx);
  return db->Collator().CompareUTF8(static_cast<const char*>(s1), n1, static_cast<const char*>(s2), n2);
}

// SQLite passes lengths in bytes, while the collator takes UTF-16 units, hence the halving: 6
// bytes are 3 units. The texts need not be zero-terminated, so the lengths must be used.
int CollateUtf16(void* ctx, int n1, const void* s1, int n2, const void* s2) {
  auto* db = static_cast<ThxSQLiteDB*>(ctx);
  return db->Collator().CompareUTF16(static_cast<const char16_t*>(s1), n1 / 2, static_cast<const char16_t*>(s2),
                                     n2 / 2);
}

// The deadline of one call's busy waits.
class BusyDeadline {
 public:
  explicit BusyDeadline(uint32_t ms) : end_(std::chrono::steady_clock::now() + std::chrono::milliseconds(ms)) {}
  bool Passed() const { return std::chrono::steady_clock::now() >= end_; }

 private:
  std::chrono::steady_clock::time_point end_;
};

bool IsBusy(int rc) { return rc == SQLITE_BUSY || rc == SQLITE_LOCKED; }

// A prepared statement finalized on every way out, so an exception while
// rows are read (a picture that does not decode) never leaves the
// connection holding its read lock.
class Statement {
 public:
  explicit Statement(sqlite3_stmt* stmt) : stmt_(stmt) {}
  ~Statement() {
    if (stmt_) Api().sqlite3_finalize(stmt_);
  }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  sqlite3_stmt* get() const { return stmt_; }

 private:
  sqlite3_stmt* stmt_;
};

}  // namespace

// Matches the whole declared name without regard to case: "integer" gives dtInt64, "VARCHAR(20)"
// falls through to dtStr. SQLite reports no declared type for an expression such as count(*), so
// that is dtStr as well.
ThxFieldType FieldTypeOfDeclaredType(const char* declared) {
  if (!declared) return dtStr;
  std::string t(declared);
  for (auto& c : t) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  struct Entry {
    const char* name;
    ThxFieldType type;
  };
  static const Entry table[] = {{"INT8", dtByte},       {"BYTE", dtByte},       {"INT16", dtInt},     {"INT32", dtInt},
                                {"INTEGER", dtInt64},   {"INT64", dtInt64},     {"DATETIME", dtDateTime},
                                {"DOUBLE", dtNumeric},  {"BLOB", dtBlob},       {"INT32A", dtInt32a},
                                {"INT64A", dtInt64a},   {"JPEG", dtJPEG},       {"BMP", dtBMP},       {"PNG", dtPNG},
                                {"IMG", dtIMG},         {"BOOLEAN", dtBoolean}, {"RTF", dtRTF}};
  for (const auto& e : table)
    if (t == e.name) return e.type;
  return dtStr;
}

ThxSQLiteDB::ThxSQLiteDB(const std::string& file_name, const std::u16string& icu_locale_id, bool read_only)
    : ThxSQLBase(file_name) {
  // Must come before the first Api call, since a failed load leaves no functions to call.
  ThxSQLite3Dependecies::CheckForErrors();
  const int rc = read_only ? Api().sqlite3_open_v2(file_name.c_str(), &FDB, SQLITE_OPEN_READONLY, nullptr)
                           : Api().sqlite3_open(file_name.c_str(), &FDB);
  if (rc != SQLITE_OK) {
    if (FDB) Api().sqlite3_close(FDB);
    FDB = nullptr;
    throw ESQLException("Failed to open database: " + file_name);
  }
  try {
    // The collator must exist before the collation is registered, as the callbacks dereference it.
    FCollator = CreateICUCollator(icu_locale_id, true);
    FLocaleID = icu_locale_id;
    RegisterCollation();
    // Texts in double quotes are names, never strings: no statement may lean on
    // SQLite's old fallback.
    if (Api().sqlite3_db_config) Api().sqlite3_db_config(FDB, SQLITE_DBCONFIG_DQS_DML, 0, nullptr);
    ExecSQLLow(u"PRAGMA foreign_keys=ON;", nullptr);
    ExecSQLLow(u"PRAGMA busy_timeout=1000;", nullptr);
    Lock();
    Api().sqlite3_update_hook(FDB, &ThxSQLiteDB::UpdateHook, this);
    UnLock();
  } catch (...) {
    // The destructor does not run when a constructor throws, so the connection is closed here.
    Api().sqlite3_close(FDB);
    FDB = nullptr;
    throw;
  }
}

ThxSQLiteDB::~ThxSQLiteDB() {
  if (!FDB) return;
  Lock();
  // The hook goes first, so that nothing done during the teardown reports row changes to a
  // half-destroyed object.
  Api().sqlite3_update_hook(FDB, nullptr, nullptr);
  UnLock();
  DestroyLow();
  Api().sqlite3_close(FDB);
  FDB = nullptr;
}

void ThxSQLiteDB::RegisterCollation() {
  // Both encodings are registered under one name. The object itself is the context, so it must
  // stay at its address as long as the connection is open.
  int rc = Api().sqlite3_create_collation(FDB, "UTF8_U_CI", SQLITE_UTF8, this, &CollateUtf8);
  if (rc != SQLITE_OK) throw ESQLException("Unable to create SQLITE_UTF8 collation: " + SQLiteResultText(rc));
  rc = Api().sqlite3_create_collation(FDB, "UTF8_U_CI", SQLITE_UTF16, this, &CollateUtf16);
  if (rc != SQLITE_OK) throw ESQLException("Unable to create SQLITE_UTF16 collation: " + SQLiteResultText(rc));
}

// SQLite calls this in the middle of a step, so whatever HandleRowChange leads to must not run SQL
// on the same connection.
void ThxSQLiteDB::UpdateHook(void* self, int op, const char* database, const char* table, sqlite3_int64 row_id) {
  static_cast<ThxSQLiteDB*>(self)->HandleRowChange(op, Utf8ToUtf16(database ? database : ""),
                                                   Utf8ToUtf16(table ? table : ""), row_id);
}

// Reads the connection's last error, so it has to be called before another engine call replaces
// it. With no error recorded, the generic text is used.
void ThxSQLiteDB::RaiseSQLError(const std::u16string& message, const std::u16string& text) {
  std::u16string engine = u"Unknown SQL Error.";
  if (FDB && Api().sqlite3_errcode(FDB) != 0) engine = ErrorText16(FDB);
  throw ESQLException(message + u" \"" + text + u"\" : " + engine);
}

// Depends on the exact text: ExecSQLLow answers -1 only for this statement. Without the semicolon
// it would be retried and end in an exception instead of false.
bool ThxSQLiteDB::TryBeginImmediate() { return ExecSQLLow(u"BEGIN IMMEDIATE;", nullptr) != -1; }

int64_t ThxSQLiteDB::GetLastInsertRowID() { return Api().sqlite3_last_insert_rowid(FDB); }

int ThxSQLiteDB::GetRowsAffected() { return Api().sqlite3_changes(FDB); }

// Returns the first result that is not busy, or the busy one when retry is off or the deadline has
// passed. The deadline is checked before each sleep, so a call may overrun it by one sleep of at
// most a second plus the engine's own wait.
int ThxSQLiteDB::StepWithRetry(sqlite3_stmt* stmt, bool retry) {
  BusyDeadline deadline(BusyTimeoutMs());
  for (;;) {
    const int rc = Api().sqlite3_step(stmt);
    if (!IsBusy(rc)) return rc;
    Api().sqlite3_reset(stmt);
    if (!retry) return rc;
    // The engine has already waited its busy timeout; wait a little longer,
    // but never without end.
    if (deadline.Passed()) return rc;
    std::this_thread::sleep_for(std::chrono::milliseconds(std::min<uint32_t>(1000, BusyTimeoutMs())));
  }
}

// Prepares only the first statement of the text and ignores what follows. The result is never
// null, and the caller must finalize it, which the callers here leave to Statement.
sqlite3_stmt* ThxSQLiteDB::PrepareFirst(const std::u16string& sql) {
  sqlite3_stmt* stmt = nullptr;
  BusyDeadline deadline(BusyTimeoutMs());
  int rc;
  while ((rc = Api().sqlite3_prepare16_v2(FDB, sql.c_str(), static_cast<int>(sql.size() * 2), &stmt, nullptr)) ==
             SQLITE_BUSY &&
         !deadline.Passed())
    ShortBusySleep();
  if (rc != SQLITE_OK) {
    if (stmt) Api().sqlite3_finalize(stmt);
    RaiseSQLError(u"Error executing SQL", Utf8ToUtf16(SQLiteResultText(rc)));
  }
  if (!stmt) RaiseSQLError(u"Could not prepare SQL statement", sql);
  return stmt;
}

// Runs the statements of the text in turn and discards result rows. Returns -1 when BEGIN
// IMMEDIATE; found the database busy, otherwise SQLite's change count. Statements before a failing
// one stay executed unless a transaction around them is rolled back.
int ThxSQLiteDB::ExecSQLLow(const std::u16string& sql, ThxBlobList* blobs) {
  std::lock_guard<ThxSQLBase> guard(*this);
  ThxFPUGuard fpu(ThxFPUGuard::fpDouble);
  if (blobs) blobs->Prepare();
  int blob_index = 0;
  bool busy = false;
  bool timed_out = false;
  bool error = false;
  const char16_t* text = sql.c_str();
  const char16_t* end = text + sql.size();
  while (!error && !timed_out && text < end) {
    sqlite3_stmt* stmt = nullptr;
    const void* tail = nullptr;
    BusyDeadline deadline(BusyTimeoutMs());
    int rc;
    while ((rc = Api().sqlite3_prepare16_v2(FDB, text, static_cast<int>((end - text) * 2), &stmt, &tail)) ==
               SQLITE_BUSY &&
           !deadline.Passed())
      ShortBusySleep();
    if (rc != SQLITE_OK) {
      error = true;
      break;
    }
    const auto* next = static_cast<const char16_t*>(tail);
    if (stmt) {
      const int params = Api().sqlite3_bind_parameter_count(stmt);
      // The blob index runs on across statements: with two statements of one parameter each, the
      // first takes blob 0 and the second blob 1. Parameters left over when the blobs run out stay
      // unbound, which SQLite reads as NULL.
      for (int p = 1; p <= params && blobs && blob_index < blobs->Count(); ++p, ++blob_index) {
        ThxMemoryStream* s = blobs->Item(blob_index).Stream();
        // An empty stream is stored as NULL, not as a zero-length blob. SQLITE_STATIC makes SQLite
        // use the stream's memory in place, so it must stay unchanged until the statement is
        // finalized.
        const int brc = s && s->Size() > 0
                            ? Api().sqlite3_bind_blob(stmt, p, s->Memory(), static_cast<int>(s->Size()), SQLITE_STATIC)
                            : Api().sqlite3_bind_null(stmt, p);
        if (brc != SQLITE_OK) {
          Api().sqlite3_finalize(stmt);
          RaiseSQLError(u"Error binding blob to database", sql);
        }
      }
      const std::u16string statement(text, next ? static_cast<size_t>(next - text) : static_cast<size_t>(end - text));
      const bool retry = Trim(statement) != u"BEGIN IMMEDIATE;";
      rc = StepWithRetry(stmt, retry);
      while (rc == SQLITE_ROW) rc = StepWithRetry(stmt, retry);
      // Only the unretried start of an immediate transaction answers busy to
      // its caller; a retried statement still busy at the deadline was not
      // executed, which must not pass for success.
      if (IsBusy(rc)) (retry ? timed_out : busy) = true;
      // A failed step shows up here, since finalize returns the statement's last error. Busy
      // outcomes are kept apart because they are reported differently.
      if (Api().sqlite3_finalize(stmt) != SQLITE_OK && !busy && !timed_out) error = true;
    }
    if (!next || next <= text) break;
    text = next;
    while (text < end && (*text == u' ' || *text == u'\t' || *text == u'\r' || *text == u'\n')) ++text;
  }
  if (error) RaiseSQLError(u"Error executing SQL", sql);
  if (timed_out) RaiseSQLError(u"Timed out waiting for the busy database to execute", sql);
  return busy ? -1 : Api().sqlite3_changes(FDB);
}

// Fills the data set row by row, adding fields the query brings and the set lacks. With append,
// the existing records stay and the set is not moved to its first record.
void ThxSQLiteDB::ExecSQLWithTable(const std::u16string& query, ThxDataSet& ds, bool append) {
  ds.LoadingData = true;
  if (!append) ds.ClearData();
  try {
    std::lock_guard<ThxSQLBase> guard(*this);
    ThxFPUGuard fpu(ThxFPUGuard::fpDouble);
    Statement prepared(PrepareFirst(query));
    sqlite3_stmt* stmt = prepared.get();
    int rc = StepWithRetry(stmt, true);
    const int columns = Api().sqlite3_column_count(stmt);
    std::vector<ThxField*> fields(static_cast<size_t>(columns), nullptr);
    for (int c = 0; c < columns; ++c) {
      const char* name = Api().sqlite3_column_name(stmt, c);
      std::u16string lower = Utf8ToUtf16(name ? name : "");
      for (auto& ch : lower)
        if (ch >= u'A' && ch <= u'Z') ch = static_cast<char16_t>(ch + 32);
      ThxField* f = ds.FindField(lower);
      // An existing field keeps its type, and the conversion below follows the field, not the
      // column's declaration.
      if (!f) f = ds.AddField(lower, FieldTypeOfDeclaredType(Api().sqlite3_column_decltype(stmt, c)));
      fields[static_cast<size_t>(c)] = f;
    }
    BusyDeadline deadline(BusyTimeoutMs());
    while (rc != SQLITE_DONE) {
      if (IsBusy(rc)) {
        if (deadline.Passed()) {
          RaiseSQLError(u"Could not retrieve data <0x" + Hex(rc) + u">", query);
        }
        ShortBusySleep();
      } else if (rc == SQLITE_ROW) {
        ds.AddRecord();
        for (int c = 0; c < columns; ++c) {
          ThxField* f = fields[static_cast<size_t>(c)];
          if (Api().sqlite3_column_type(stmt, c) == SQLITE_NULL) {
            f->ClearLow();
            continue;
          }
          const auto* bytes = static_cast<const uint8_t*>(Api().sqlite3_column_blob(stmt, c));
          // The size is asked for after the blob, as the blob call may convert the value and
          // change its length.
          const int size = Api().sqlite3_column_bytes(stmt, c);
          switch (f->FieldType()) {
            case dtJPEG:
            case dtBMP:
            case dtPNG:
            case dtIMG:
              if (bytes && size > 0) f->GetBitmap()->LoadFromBytes(bytes, static_cast<size_t>(size));
              break;
            case dtInt:
            case dtByte: f->SetAsInteger(Api().sqlite3_column_int(stmt, c)); break;
            case dtInt64:
            case dtDateTime: f->SetAsInt64(Api().sqlite3_column_int64(stmt, c)); break;
            case dtNumeric: f->SetAsDouble(Api().sqlite3_column_double(stmt, c)); break;
            case dtStr:
            case dtRTF: {
              const auto* t = Api().sqlite3_column_text(stmt, c);
              f->SetAsUTF8String(std::string(reinterpret_cast<const char*>(t), static_cast<size_t>(
                                                                                   Api().sqlite3_column_bytes(stmt, c))));
              break;
            }
            // Y and N are matched exactly, then 0 and 1, then true and false in any case: "TRUE"
            // is lowered to "true". Anything else, such as "yes" or an empty text, throws and ends
            // the load.
            case dtBoolean: {
              const auto* t = Api().sqlite3_column_text(stmt, c);
              const std::u16string v = Utf8ToUtf16(t ? reinterpret_cast<const char*>(t) : "");
              if (v == u"N")
                f->SetAsBoolean(false);
              else if (v == u"Y")
                f->SetAsBoolean(true);
              else {
                bool b;
                if (v == u"0" || v == u"1") {
                  b = v == u"1";
                } else {
                  std::u16string l = v;
                  for (auto& ch : l)
                    if (ch >= u'A' && ch <= u'Z') ch = static_cast<char16_t>(ch + 32);
                  if (l != u"true" && l != u"false") {
                    throw EConvertError(u"'" + v + u"' is not a valid boolean value");
                  }
                  b = l == u"true";
                }
                f->SetAsBoolean(b);
              }
              break;
            }
            case dtBlob:
              if (bytes && size > 0) f->GetBlobStream()->WriteBuffer(bytes, size);
              break;
            case dtInt32a:
            case dtInt64a:
              if (bytes && size > 0) {
                ThxMemoryStream s;
                s.WriteBuffer(bytes, size);
                s.SetPosition(0);
                if (f->FieldType() == dtInt32a)
                  f->GetInt32List()->LoadFromStream(s, false, slaCopy);
                else
                  f->GetInt64List()->LoadFromStream(s, false, slaCopy);
              }
              break;
            default: break;
          }
        }
      } else {
        RaiseSQLError(u"Could not retrieve data <0x" + Hex(rc) + u">", query);
      }
      rc = StepWithRetry(stmt, true);
    }
  } catch (...) {
    ds.LoadingData = false;
    throw;
  }
  ds.LoadingData = false;
  if (!append) ds.First();
}

// Reads the first column in one of two ways, chosen by its declared type: array_type or BLOB means
// a whole packed list in each row, a plain integer type one value per row. Without append the list
// is cleared before the query, so a failing query does not bring the old values back.
template <typename List>
void ThxSQLiteDB::IntArrayQuery(const std::u16string& query, List& list, ThxListAssignOp op, bool append,
                                const char* array_type) {
  if (!append) list.Clear();
  std::lock_guard<ThxSQLBase> guard(*this);
  Statement prepared(PrepareFirst(query));
  sqlite3_stmt* stmt = prepared.get();
  int rc = StepWithRetry(stmt, true);
  if (Api().sqlite3_column_count(stmt) == 0) {
    return;
  }
  std::string type;
  if (const char* d = Api().sqlite3_column_decltype(stmt, 0)) type = d;
  for (auto& c : type) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  const bool is_array = type == array_type || type == "BLOB";
  // An expression has no declared type, so a query such as SELECT max(id) ends here without adding
  // anything.
  if (!is_array && type != "INT8" && type != "INT16" && type != "INT32" && type != "INTEGER") {
    return;
  }
  List temp;
  bool used_temp = false, any_row = false;
  BusyDeadline deadline(BusyTimeoutMs());
  while (rc != SQLITE_DONE) {
    if (rc == SQLITE_ROW) {
      any_row = true;
      if (is_array) {
        const auto* bytes = Api().sqlite3_column_blob(stmt, 0);
        const int size = Api().sqlite3_column_bytes(stmt, 0);
        if (bytes && size > 0) {
          ThxMemoryStream s;
          s.WriteBuffer(bytes, size);
          s.SetPosition(0);
          list.LoadFromStream(s, true, op);
        }
      } else if (append && op != slaCopy) {
        // Values are gathered first, because op has to combine the whole result with the list once
        // and not value by value.
        temp.Add(static_cast<typename List::value_type>(Api().sqlite3_column_int64(stmt, 0)));
        used_temp = true;
      } else {
        list.Add(static_cast<typename List::value_type>(Api().sqlite3_column_int64(stmt, 0)));
      }
    } else if (IsBusy(rc) && !deadline.Passed()) {
      ShortBusySleep();
    } else {
      RaiseSQLError(u"Could not retrieve data <0x" + Hex(rc) + u">", query);
    }
    rc = StepWithRetry(stmt, true);
  }
  // With no rows temp is empty and op is still applied, so the list is combined with an empty
  // result.
  if (!any_row || used_temp) list.Assign(temp, op);
}

void ThxSQLiteDB::ExecSQLWithIntArray(const std::u16string& query, ThxInt32List& list, ThxListAssignOp op,
                                      bool append) {
  IntArrayQuery(query, list, op, append, "INT32A");
}

void ThxSQLiteDB::ExecSQLWithIntArray(const std::u16string& query, ThxInt64List& list, ThxListAssignOp op,
                                      bool append) {
  IntArrayQuery(query, list, op, append, "INT64A");
}

// Runs one statement with the stream's content as its first parameter and returns the number of
// changed rows. An empty stream writes NULL.
int ThxSQLiteDB::UpdateBlob(const std::u16string& sql, TStream& stream) {
  if (sql.find(u'?') == std::u16string::npos) RaiseSQLError(u"SQL must include a '?' parameter", sql);
  int changes;
  {
    std::lock_guard<ThxSQLBase> guard(*this);
    Statement prepared(PrepareFirst(sql));
    sqlite3_stmt* stmt = prepared.get();
    std::vector<uint8_t> buffer;
    if (auto* mem = dynamic_cast<TMemoryStream*>(&stream)) {
      buffer.assign(mem->Memory(), mem->Memory() + mem->Size());
    } else {
      buffer.resize(static_cast<size_t>(stream.Size()));
      stream.SetPosition(0);
      if (!buffer.empty()) stream.ReadBuffer(buffer.data(), static_cast<int64_t>(buffer.size()));
    }
    // SQLite does not copy the buffer, so it must stay unchanged through the step.
    const int brc = buffer.empty() ? Api().sqlite3_bind_null(stmt, 1)
                                   : Api().sqlite3_bind_blob(stmt, 1, buffer.data(), static_cast<int>(buffer.size()),
                                                             SQLITE_STATIC);
    if (brc != SQLITE_OK) {
      RaiseSQLError(u"Error binding blob to database", sql);
    }
    const int rc = StepWithRetry(stmt, true);
    if (rc != SQLITE_DONE) {
      Api().sqlite3_reset(stmt);
      RaiseSQLError(u"Error executing SQL statement", sql);
    }
    // Read under the lock, before another thread's statement can change the count.
    changes = Api().sqlite3_changes(FDB);
  }
  CountWriteAction();
  return changes;
}

// A new locale changes the sort order, so indexes built with the old one have to be rebuilt. The
// callbacks ask the object for its collator on each comparison, which is why the collation need
// not be registered again.
void ThxSQLiteDB::ResetICULocaleID(const std::u16string& icu_locale_id) {
  BeginTransaction();
  try {
    auto collator = CreateICUCollator(icu_locale_id, true);
    {
      // Statements hold this lock while they compare, so the collator is not exchanged under a
      // running query.
      std::lock_guard<ThxSQLBase> guard(*this);
      FCollator = std::move(collator);
      FLocaleID = icu_locale_id;
    }
    ExecSQLLow(u"REINDEX UTF8_U_CI", nullptr);
  } catch (...) {
    Commit();
    throw;
  }
  Commit();
}

std::u16string ThxSQLDB::QueryIDCondition(const std::u16string& id_query, const std::u16string& column,
                                          std::unique_ptr<ThxInt64List>* list_out) {
  auto list = std::make_unique<ThxInt64List>();
  ExecSQLWithIntArray(id_query, *list, slaCopy, false);
  std::u16string condition = list->Count() > 0 ? SQLIDListCondition(*list, column) : u"";
  if (list_out) *list_out = std::move(list);
  return condition;
}

// Works on a sorted copy, because the caller's list is const and runs of consecutive ids need
// order. For 10, 11, 12, 20 on rowid, the run 10 to 12 goes to ranges and 20 to singles, giving
// (rowid BETWEEN 10 AND 12 OR rowid IN (20)).
std::u16string SQLIDListCondition(const ThxInt64List& list_in, const std::u16string& column) {
  ThxInt64List sorted;
  sorted.Assign(list_in, slaCopy);
  if (!sorted.Sorted()) sorted.Sort();
  // SQLite accepts an empty IN list; it matches no row.
  if (sorted.Count() == 0) return FormatSQL(u"%s IN ()", column);
  if (sorted.Count() == 1) return FormatSQL(u"%s=%d", column, static_cast<int64_t>(sorted[0]));
  std::u16string ranges, singles;
  uint64_t start = 0, stop = 0;
  int offset = 0;
  while (sorted.EnumRanges(start, stop, offset)) {
    if (start == stop) {
      if (!singles.empty()) singles += u",";
      singles += Utf8ToUtf16(std::to_string(static_cast<int64_t>(start)));
    } else {
      if (!ranges.empty()) ranges += u" OR ";
      ranges += FormatSQL(u"%s BETWEEN %d AND %d", column, static_cast<int64_t>(start), static_cast<int64_t>(stop));
    }
  }
  std::u16string result = ranges;
  if (!singles.empty()) {
    if (!result.empty()) result += u" OR ";
    result += FormatSQL(u"%s IN (%s)", column, singles);
  }
  // The brackets keep the OR parts together when the caller joins the condition to others with
  // AND.
  return u"(" + result + u")";
}

}  // namespace zv
