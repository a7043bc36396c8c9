// Small helpers shared by the storage tests.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

#include "zv_test_support.h"

namespace zv::test {

// The sqlite3 shell, found on PATH (processes start without a shell).
inline std::string Sqlite3Program() {
  const char* path = std::getenv("PATH");
  std::string list = path ? path : "/usr/bin:/bin";
  size_t start = 0;
  while (start <= list.size()) {
    const size_t end = list.find(':', start);
    const std::string dir = list.substr(start, end == std::string::npos ? std::string::npos : end - start);
    const std::string candidate = (dir.empty() ? "." : dir) + "/sqlite3";
    if (std::filesystem::exists(candidate)) return candidate;
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return "/usr/bin/sqlite3";
}

inline ProcessResult RunSqlite3(const std::string& file, const std::string& command) {
  return RunProcess({Sqlite3Program(), file, command});
}

}  // namespace zv::test
