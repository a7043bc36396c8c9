// The start-up the settings probes make: the show start-up over a scratch
// transitions folder, the show stand-ins, the live output's services, an
// offscreen application and the in-memory window system.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "ZV.ConvertSettingsBase.h"
#include "ZV.LiveOutputServices.h"
#include "ZV.ShowStandIns.h"
#include "ZV.ShowStartup.h"
#include "probe_output.h"
#include "probe_settings_print.h"
#include "support/memory_window_system.h"
#include "zvprobe.h"

namespace zv::settings_probe {

// The probe's file manager and its data live under Home, as a test's
// isolated home lays them out.
inline void UseHome(const std::string& Home) {
  const std::pair<const char*, const char*> kFolders[] = {
      {"XDG_CONFIG_HOME", "/config"}, {"XDG_DATA_HOME", "/data"},       {"XDG_CACHE_HOME", "/cache"},
      {"XDG_STATE_HOME", "/state"},   {"ZV_COMMON_APPDATA", "/common"}, {"ZV_COMMON_DOCUMENTS", "/shared"}};
  setenv("HOME", Home.c_str(), 1);
  for (const auto& [name, folder] : kFolders) setenv(name, (Home + folder).c_str(), 1);
}

}  // namespace zv::settings_probe

namespace zv {

// The start-up a program showing outputs makes, up to the windows.
class TProbeServices {
 public:
  TProbeServices()
      : FScratch("zvprobe-settings"),
        FStartup({FScratch.Make("transitions"), std::getenv("ZV_PRESET_FILE") ? std::getenv("ZV_PRESET_FILE")
                                                                             : ZV_DEFAULT_PRESET_FILE}),
        FApp("offscreen") {
    RegisterSettingsConversion();
    RegisterLiveOutputStartup();
    FWindows = test::TMemoryWindowSystem::Install();
  }
  ~TProbeServices() {
    FWindows->Uninstall();
    UnregisterLiveOutputStartup();
  }
  test::TMemoryWindowSystem& Windows() { return *FWindows; }

 private:
  probe::ScratchFolder FScratch;
  ThxShowStartup FStartup;
  test::ThxShowStandIns FStandIns;
  probe::TOutputProbeApp FApp;
  std::shared_ptr<test::TMemoryWindowSystem> FWindows;
};


}  // namespace zv
