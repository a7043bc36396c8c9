// The services the loader's tests need, made in start-up order and
// freed in reverse: the model, the resource kinds, media storage, the
// in-tree token store over the token table (standing in for the live
// output's), and an empty "BLANK" default theme of its own (standing
// in for the main window's default themes). With SongBuild it also
// stands in for the song-label test ("no line is a label"), for the model's
// song default test with its presentation half only (no own aspect ratio,
// not looping), and for the PowerPoint layer's resource with the in-tree one.
#pragma once

#include <memory>
#include <optional>

#include "powerpoint_resource_double.h"
#include "token_rows_double.h"
#include "HX.DPIHelper.h"
#include "HX.LogList.h"
#include "HX.MsgHandler.h"
#include "HX.SQLite3Lib.h"
#include "HX.Sync.h"
#include "ZV.AdvEditRTFSong.h"
#include "ZV.Presentations.h"
#include "ZV.PresentationsDefaults.h"
#include "ZV.PresentationsLoader.h"
#include "ZV.SlideElementAudio.h"
#include "ZV.SlideElementColor.h"
#include "ZV.SlideElementGradient.h"
#include "ZV.SlideElementImage.h"
#include "ZV.SlideElementText.h"

namespace zv::test {

class TLoaderServices {
 public:
  TLoaderServices(ThxPresentationType BlankType, bool SongBuild) : FSongBuild(SongBuild) {
    InitializeHXSync();
    InitializeHXMsgHandler();
    InitializeHXLogList();
    ThxSQLite3Dependecies::CheckForErrors();
    RegisterSingleMonitorPPI(96);
    FModel = std::make_unique<ThxModelStartup>();
    RegisterMediaResourceKinds();
    RegisterColorResourceKind();
    RegisterGradientResourceKind();
    ThxTextResource::RegisterResourceClass();
    RegisterMediaStorage();
    if (FSongBuild) {
      RegisterRTFSongLabelTest([](const std::u16string&, bool) { return false; });
      FPowerPoint.emplace();
    }
    FBlank = std::make_unique<ThxPresentation>(BlankType);
    FBlank->SetUID(u"BLANK");
    FBlank->SetRevUID(u"BLANK");
    RegisterDefaultThemeLookup([this](ThxPresentationType) { return FBlank.get(); });
  }
  ~TLoaderServices() {
    RegisterDefaultThemeLookup({});
    FBlank.reset();
    if (FSongBuild) {
      FPowerPoint.reset();
      RegisterRTFSongLabelTest({});
    }
    UnregisterMediaStorage();
    FTokens.reset();
    FModel.reset();
    FinalizeHXLogList();
    FinalizeHXMsgHandler();
    FinalizeHXSync();
  }
  TLoaderServices(const TLoaderServices&) = delete;
  TLoaderServices& operator=(const TLoaderServices&) = delete;
  TokenRowsDouble& Tokens() { return *FTokens; }

 private:
  bool FSongBuild;
  std::unique_ptr<ThxModelStartup> FModel;
  std::unique_ptr<ThxPresentation> FBlank;
  std::unique_ptr<TokenRowsDouble> FTokens = std::make_unique<TokenRowsDouble>();
  std::optional<ScopedPowerPointResource> FPowerPoint;
};

}  // namespace zv::test
