// What the library probes that render thumbnails start: the show start-up
// over a transitions folder and the shape presets, the show stand-ins (the
// main window's default themes), the live output's stand-in token stores,
// the PowerPoint layer's resource kind and an empty token row store.
#pragma once

#include <memory>
#include <string>

#include "../../model/tests/support/ZV.TestLiveOutput.h"
#include "../../storage/tests/powerpoint_resource_double.h"
#include "ZV.ConvertSettingsBase.h"
#include "ZV.FileMgr.h"
#include "ZV.Options.h"
#include "ZV.PresentationsLoader.h"
#include "ZV.PresentationsQuickInfo.h"
#include "ZV.ShowStandIns.h"
#include "ZV.ShowStartup.h"

namespace zv::probe {

// The layers a program showing library items starts, up to the settings store
// and the windows; what the layers above answer comes from the stand-ins.
class TShowServices {
 public:
  explicit TShowServices(const std::string& Transitions)
      : FStartup({Transitions, ZV_DEFAULT_PRESET_FILE}) {
    RegisterSettingsConversion();
    // The live output's token stores, as its stand-in keeps them.
    FLiveOutput = ThxTestLiveOutput::Register();
    RegisterPowerPointResourceLookup(
        [](ThxPresentation* Presentation) { return ThxPresentationsLoader::GetPowerPointResource(Presentation); });
    // Items of the probes hold no tokens.
    RegisterPresentationTokenRows({[](ThxSQLDB&, int64_t, ThxPresentation&) {},
                                   [](ThxSQLDB&, int64_t, ThxPresentation&) {}});
  }
  ~TShowServices() {
    RegisterPresentationTokenRows({});
    RegisterPowerPointResourceLookup({});
    ThxTestLiveOutput::Unregister();
    FinalizeGlobalOptions();
    FinalizeFileMgr();
    RegisterConvertSettings(nullptr);
  }
  TShowServices(const TShowServices&) = delete;
  TShowServices& operator=(const TShowServices&) = delete;

 private:
  ThxShowStartup FStartup;
  test::ThxShowStandIns FStandIns;
  // The PowerPoint layer's resource kind.
  test::ScopedPowerPointResource FPowerPointResource;
  std::shared_ptr<ThxTestLiveOutput> FLiveOutput;
};

}  // namespace zv::probe
