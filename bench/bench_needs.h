// What a benchmark needs from outside itself, so that each runs alone and
// says what is missing: the source tree (its test scripts and data, from
// ZV_SOURCE_ROOT or else the tree this program was built from), the
// programs it runs (looked up on PATH), and environment variables it sets
// for its children, given back as they were when it ends.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <initializer_list>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace zv::bench {

inline std::string SourceRoot() {
  const char* root = std::getenv("ZV_SOURCE_ROOT");
  return root && *root ? root : ZV_BENCH_SOURCE_ROOT;
}

// The programs of Names that no folder of PATH holds, as "a, b"; empty when
// all are there.
inline std::string MissingPrograms(std::initializer_list<const char*> Names) {
  const char* path = std::getenv("PATH");
  std::string missing;
  for (const char* name : Names) {
    bool found = false;
    std::istringstream folders(path ? path : "");
    for (std::string folder; !found && std::getline(folders, folder, ':');)
      found = !folder.empty() && access((folder + "/" + name).c_str(), X_OK) == 0;
    if (!found) missing += (missing.empty() ? "" : ", ") + std::string(name);
  }
  return missing;
}

// Environment variables set for a scope, each given back at its end.
class TScopedEnv {
 public:
  TScopedEnv() = default;
  ~TScopedEnv() {
    for (auto it = FSaved.rbegin(); it != FSaved.rend(); ++it) {
      if (it->second)
        setenv(it->first.c_str(), it->second->c_str(), 1);
      else
        unsetenv(it->first.c_str());
    }
  }
  TScopedEnv(const TScopedEnv&) = delete;
  TScopedEnv& operator=(const TScopedEnv&) = delete;
  void Set(const std::string& Name, const std::string& Value) {
    const char* old = std::getenv(Name.c_str());
    FSaved.emplace_back(Name, old ? std::optional<std::string>(old) : std::nullopt);
    setenv(Name.c_str(), Value.c_str(), 1);
  }

 private:
  std::vector<std::pair<std::string, std::optional<std::string>>> FSaved;
};

}  // namespace zv::bench
