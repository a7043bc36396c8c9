// The SQLite library, loaded by name when the program starts and bound by
// exported function name. Callers run CheckForErrors first; a failed
// binding has no function pointers.
#pragma once

#include <sqlite3.h>

#include <string>

namespace zv {

// Every function the system calls, in binding order. Binding stops at the
// first name that is missing.
#define ZV_SQLITE3_FUNCTIONS(X)                                                                            \
  X(sqlite3_free) X(sqlite3_clear_bindings) X(sqlite3_sleep) X(sqlite3_get_table) X(sqlite3_free_table)     \
  X(sqlite3_prepare) X(sqlite3_prepare16) X(sqlite3_prepare16_v2) X(sqlite3_libversion)                     \
  X(sqlite3_last_insert_rowid) X(sqlite3_changes) X(sqlite3_total_changes) X(sqlite3_close)                 \
  X(sqlite3_busy_timeout) X(sqlite3_interrupt) X(sqlite3_errmsg) X(sqlite3_errmsg16) X(sqlite3_errcode)     \
  X(sqlite3_open) X(sqlite3_open_v2) X(sqlite3_open16) X(sqlite3_finalize) X(sqlite3_reset)                 \
  X(sqlite3_global_recover) X(sqlite3_get_autocommit) X(sqlite3_complete) X(sqlite3_complete16)             \
  X(sqlite3_exec) X(sqlite3_expired) X(sqlite3_value_blob) X(sqlite3_value_bytes) X(sqlite3_value_bytes16)  \
  X(sqlite3_value_double) X(sqlite3_value_int) X(sqlite3_value_int64) X(sqlite3_value_text)                 \
  X(sqlite3_value_text16) X(sqlite3_value_text16be) X(sqlite3_value_text16le) X(sqlite3_value_type)         \
  X(sqlite3_step) X(sqlite3_user_data) X(sqlite3_aggregate_context) X(sqlite3_aggregate_count)              \
  X(sqlite3_column_count) X(sqlite3_data_count) X(sqlite3_column_blob) X(sqlite3_column_bytes)              \
  X(sqlite3_column_bytes16) X(sqlite3_column_double) X(sqlite3_column_int) X(sqlite3_column_int64)          \
  X(sqlite3_column_text) X(sqlite3_column_text16) X(sqlite3_column_type) X(sqlite3_column_name)             \
  X(sqlite3_column_name16) X(sqlite3_column_decltype) X(sqlite3_column_decltype16) X(sqlite3_bind_double)   \
  X(sqlite3_bind_int) X(sqlite3_bind_int64) X(sqlite3_bind_null) X(sqlite3_bind_text) X(sqlite3_bind_text16) \
  X(sqlite3_bind_parameter_count) X(sqlite3_bind_parameter_name) X(sqlite3_bind_parameter_index)            \
  X(sqlite3_db_handle) X(sqlite3_create_collation) X(sqlite3_create_collation_v2)                           \
  X(sqlite3_create_collation16) X(sqlite3_update_hook) X(sqlite3_bind_blob)

struct ThxSQLite3Api {
#define ZV_SQLITE3_POINTER(name) decltype(&::name) name = nullptr;
  ZV_SQLITE3_FUNCTIONS(ZV_SQLITE3_POINTER)
#undef ZV_SQLITE3_POINTER
  // Optional: used when the library has it, never required by the check.
  decltype(&::sqlite3_db_config) sqlite3_db_config = nullptr;
};

// The bound functions. Valid only after a successful load.
const ThxSQLite3Api& SQLite3();

class ThxSQLite3Dependecies {
 public:
  // The documented library name; the dynamic loader finds it.
  static constexpr const char* kDefaultLibrary = "libsqlite3.so.0";
  // Loads the library once (later calls reuse the result).
  static bool EnsureLoaded();
  // Raises LibraryLoadException with the gathered text when the load failed.
  static void CheckForErrors();
  static void Unload();
  // Test-only: points the binding at another library file and loads it anew.
  static void ReloadForTesting(const std::string& library_file);
};

// The text of an SQLite result code, as the messages show it.
std::string SQLiteResultText(int code);

}  // namespace zv
