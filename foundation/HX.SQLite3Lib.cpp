/*
 * Binds the SQLite shared library at run time into one process-wide table of function pointers.
 * The first call of SQLite3 or EnsureLoaded loads it under a lock, and the outcome, good or bad,
 * is kept until Unload or ReloadForTesting. After a successful load, SQLite3 hands out the table
 * without taking the lock. SQLiteResultText puts result codes into words.
 */
#include "HX.SQLite3Lib.h"

#include <atomic>
#include <mutex>
#include <vector>

#include "HX.LibLoader.h"

namespace zv {
namespace {

struct Binding {
  std::mutex lock;
  // Set even when the load fails, so a missing library is not searched for again on each call.
  bool attempted = false;
  bool ok = false;
  // Set once the binding is whole, so that the engine's calls (hundreds of
  // thousands in one key search) need not take the lock each.
  std::atomic<bool> ready{false};
  std::string errors;
  std::string library = ThxSQLite3Dependecies::kDefaultLibrary;
  std::vector<ThxModuleHandle> handles;
  std::vector<ThxLibItem> items;
  ThxSQLite3Api api;
};

Binding& TheBinding() {
  static Binding binding;
  return binding;
}

// The macro expands to one lookup per listed name and returns false at the first that is missing.
// The result for sqlite3_db_config is ignored, so its pointer may stay null and callers must test
// it.
bool Fixup(ThxSQLite3Api& api, ThxModuleHandle module) {
#define ZV_SQLITE3_FIX(name) \
  if (!ThxLibLoader::FixupStub(module, #name, api.name)) return false;
  ZV_SQLITE3_FUNCTIONS(ZV_SQLITE3_FIX)
#undef ZV_SQLITE3_FIX
  ThxLibLoader::FixupStub(module, "sqlite3_db_config", api.sqlite3_db_config);
  return true;
}

// The caller must hold b.lock, as for UnloadLocked.
void LoadLocked(Binding& b) {
  b.attempted = true;
  ThxLibItem item;
  item.Name = b.library;
  item.Fixup = [&b](ThxModuleHandle module) { return Fixup(b.api, module); };
  item.Unfix = [&b] { b.api = ThxSQLite3Api{}; };
  b.items = {item};
  b.ok = ThxLibLoader::Load("", b.handles, b.errors, b.items);
  // The release store pairs with the acquire load in SQLite3: a thread that sees true also sees
  // the filled api.
  b.ready.store(b.ok, std::memory_order_release);
}

void UnloadLocked(Binding& b) {
  // Cleared first, so that later calls of SQLite3 go through the lock.
  b.ready.store(false, std::memory_order_release);
  if (!b.items.empty()) ThxLibLoader::Unload(b.handles, b.items);
  b.api = ThxSQLite3Api{};
  b.ok = false;
  b.attempted = false;
}

}  // namespace

const ThxSQLite3Api& SQLite3() {
  Binding& b = TheBinding();
  if (!b.ready.load(std::memory_order_acquire)) ThxSQLite3Dependecies::EnsureLoaded();
  return b.api;
}

bool ThxSQLite3Dependecies::EnsureLoaded() {
  Binding& b = TheBinding();
  std::lock_guard<std::mutex> guard(b.lock);
  if (!b.attempted) LoadLocked(b);
  return b.ok;
}

void ThxSQLite3Dependecies::CheckForErrors() {
  Binding& b = TheBinding();
  EnsureLoaded();
  // Taken only after EnsureLoaded has returned: the mutex is not recursive, and locking it twice
  // on one thread would deadlock.
  std::lock_guard<std::mutex> guard(b.lock);
  if (!b.ok) ThxLibLoader::RaiseException(b.errors);
}

void ThxSQLite3Dependecies::Unload() {
  Binding& b = TheBinding();
  std::lock_guard<std::mutex> guard(b.lock);
  UnloadLocked(b);
}

void ThxSQLite3Dependecies::ReloadForTesting(const std::string& library_file) {
  Binding& b = TheBinding();
  std::lock_guard<std::mutex> guard(b.lock);
  UnloadLocked(b);
  b.library = library_file.empty() ? kDefaultLibrary : library_file;
  LoadLocked(b);
}

std::string SQLiteResultText(int code) {
  switch (code) {
    case 0: return "Successful result";
    case 1: return "SQL error or missing database";
    case 2: return "An internal logic error in SQLite";
    case 3: return "Access permission denied";
    case 4: return "Callback routine requested an abort";
    case 5: return "The database file is locked";
    case 6: return "A table in the database is locked";
    case 7: return "A malloc() failed";
    case 8: return "Attempt to write a readonly database";
    case 9: return "Operation terminated by sqlite_interrupt()";
    case 10: return "Disk I/O error occurred";
    case 11: return "The database disk image is malformed";
    case 12: return "(Internal Only) Table or record not found";
    case 13: return "Insertion failed because database is full";
    case 14: return "Unable to open the database file";
    case 15: return "Database lock protocol error";
    case 16: return "(Internal Only) Database table is empty";
    case 17: return "The database schema changed";
    case 18: return "Too much data for one row of a table";
    case 19: return "Abort due to contraint violation";
    case 20: return "Data type mismatch";
    case 21: return "Library used incorrectly";
    case 22: return "Used OS features not supported on host";
    case 23: return "Authorization denied";
    case 100: return "sqlite_step() has another row ready";
    case 101: return "sqlite_step() has finished executing";
    // An extended code is not reduced to its base code: 517 gives "Unknown DB error (517)".
    default: return "Unknown DB error (" + std::to_string(code) + ")";
  }
}

}  // namespace zv
