// A new user's home for the program started by a test on an X server of
// the test's own: the home's folders (the private runtime folder owner
// only) and the environment that points the program and its probes at
// them and at the server, with two fake 1920 x 1080 monitors side by side.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "zv_test_support.h"

namespace zv::test {

inline void EnterProgramHome(const std::string& Home, const std::string& Display,
                             std::vector<std::unique_ptr<ScopedEnv>>& Env) {
  for (const char* sub : {"config", "data", "cache", "runtime", "common", "shared"})
    std::filesystem::create_directories(Home + "/" + sub);
  std::filesystem::permissions(Home + "/runtime", std::filesystem::perms::owner_all,
                               std::filesystem::perm_options::replace);
  for (auto [name, value] : std::vector<std::pair<std::string, std::string>>{
           {"HOME", Home},
           {"XDG_CONFIG_HOME", Home + "/config"},
           {"XDG_DATA_HOME", Home + "/data"},
           {"XDG_CACHE_HOME", Home + "/cache"},
           {"XDG_RUNTIME_DIR", Home + "/runtime"},
           {"ZV_COMMON_APPDATA", Home + "/common"},
           {"ZV_COMMON_DOCUMENTS", Home + "/shared"},
           {"DISPLAY", Display},
           {"QT_QPA_PLATFORM", "xcb"},
           {"ZV_TEST_MONITORS", "1920x1080+0+0,1920x1080+1920+0"}})
    Env.push_back(std::make_unique<ScopedEnv>(name, value));
}

}  // namespace zv::test
