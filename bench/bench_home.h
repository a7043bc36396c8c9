// A private home for a benchmark's run: HOME, the XDG folders and the
// machine-wide application data and shared documents folders point into a
// fresh temporary folder, which goes with everything in it at the end, and
// the environment comes back as it was. As in the test runs, ZV_NO_HELPER
// is set: a main window made here starts no helper program.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class TBenchHome {
 public:
  explicit TBenchHome(const std::string& Prefix) {
    std::string pattern = "/tmp/" + Prefix + "-XXXXXX";
    Dir = mkdtemp(pattern.data());
    for (const auto& [name, sub] : kFolders) {
      std::filesystem::create_directories(Dir + "/" + sub);
      const char* old = getenv(name);
      FSaved.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
      setenv(name, (Dir + "/" + sub).c_str(), 1);
    }
    std::filesystem::permissions(Dir + "/runtime", std::filesystem::perms::owner_all);
    const char* helper = getenv("ZV_NO_HELPER");
    FSaved.emplace_back("ZV_NO_HELPER", helper ? std::optional<std::string>(helper) : std::nullopt);
    setenv("ZV_NO_HELPER", "1", 1);
  }
  ~TBenchHome() {
    std::error_code ec;
    std::filesystem::remove_all(Dir, ec);
    for (const auto& [name, value] : FSaved) {
      if (value)
        setenv(name, value->c_str(), 1);
      else
        unsetenv(name);
    }
  }
  TBenchHome(const TBenchHome&) = delete;
  TBenchHome& operator=(const TBenchHome&) = delete;

  std::string Dir;

 private:
  static constexpr std::pair<const char*, const char*> kFolders[] = {
      {"HOME", ""},          {"XDG_CONFIG_HOME", "config"},   {"XDG_DATA_HOME", "data"},
      {"XDG_CACHE_HOME", "cache"}, {"XDG_STATE_HOME", "state"}, {"XDG_RUNTIME_DIR", "runtime"},
      {"ZV_COMMON_APPDATA", "common"}, {"ZV_COMMON_DOCUMENTS", "docs"}};
  std::vector<std::pair<const char*, std::optional<std::string>>> FSaved;
};
