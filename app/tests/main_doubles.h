// What the main window's tests stand on:
// - TProfileServices: the settings store and the file manager as the
//   program has them, with a data check that takes the profile's use lock
//   as the real one does; freed and unregistered at the end.
// - TMainWindowDoubles: what the main window needs, once a profile loads
//   and its outputs are made, of subsystems this build does not hold, as
//   small doubles: the live output's services (token stores) and its token
//   rows in presentation files, and the in-memory window system the output
//   windows present into.
// Each registers for the object's lifetime and takes back in reverse.
#pragma once

#include <memory>

#include "ZV.ConvertSettingsBase.h"
#include "ZV.DatabaseCheck.h"
#include "ZV.FileMgr.h"
#include "ZV.Options.h"
#include "ZV.PresentationsLoader.h"
#include "../../model/tests/support/ZV.TestLiveOutput.h"
#include "../../output/tests/support/memory_window_system.h"

namespace zv::test {

class TProfileServices {
 public:
  TProfileServices() {
    RegisterSettingsConversion();
    RegisterDatabaseCheck([](TzvFileMgr& Mgr, TzvProfile& Profile) { return Profile.LockDBMsg(Mgr, pltUseLock); });
  }
  ~TProfileServices() {
    FinalizeGlobalOptions();
    FinalizeFileMgr();
    RegisterDatabaseCheck(nullptr);
    RegisterConvertSettings(nullptr);
  }
  TProfileServices(const TProfileServices&) = delete;
  TProfileServices& operator=(const TProfileServices&) = delete;
};

class TMainWindowDoubles {
 public:
  TMainWindowDoubles() : FWindows(TMemoryWindowSystem::Install()), FLiveOutput(ThxTestLiveOutput::Register()) {
    // The themes of these tests carry no tokens that must survive a file.
    RegisterPresentationTokenRows({[](ThxSQLDB&, int64_t, ThxPresentation&) {},
                                   [](ThxSQLDB&, int64_t, ThxPresentation&) {}});
  }
  ~TMainWindowDoubles() {
    RegisterPresentationTokenRows({});
    ThxTestLiveOutput::Unregister();
    FWindows->Uninstall();
  }
  TMainWindowDoubles(const TMainWindowDoubles&) = delete;
  TMainWindowDoubles& operator=(const TMainWindowDoubles&) = delete;

 private:
  std::shared_ptr<TMemoryWindowSystem> FWindows;
  std::shared_ptr<ThxTestLiveOutput> FLiveOutput;
};

}  // namespace zv::test
