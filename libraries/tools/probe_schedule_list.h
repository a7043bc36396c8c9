// What the schedule list probes share: the services the list and the song
// builder use over the selector probe's Qt application, and message boxes
// printed with their default answer taken.
#pragma once

#include <cstdio>
#include <memory>
#include <string>

#include "HX.ContextSoft.h"
#include "HX.MessageDlg.h"
#include "HX.SQLite3Lib.h"
#include "HX.Strings.h"
#include "ZV.AdvEditRTFSong.h"
#include "ZV.ConvertSettingsBase.h"
#include "ZV.FileMgr.h"
#include "ZV.Options.h"
#include "ZV.PresentationsLoader.h"
#include "ZV.ShowController.h"
#include "ZV.ShowControllerPainting.h"
#include "ZV.SlideElementAudio.h"

namespace zv::probe {

// The settings store, the file manager, the song-label test, song loading's
// show controller, the thumbnail rendering and, as the program registers
// them, the media resource kinds and their file fields (a video or picture
// file dropped on the list becomes an item only with both).
struct TScheduleListServices {
  TScheduleListServices() {
    ThxSQLite3Dependecies::CheckForErrors();
    RegisterSettingsConversion();
    // Standing in for the song-label table of the program's settings: no
    // first line of a song's words is taken as a section label.
    RegisterRTFSongLabelTest([](const std::u16string&, bool) { return false; });
    // The list's hidden thumbnail display renders on the software device.
    RegisterSoftContext();
    RegisterPresentationsRendererFactory();
    RegisterSlidePlayBack(CreateSlidePlayBack());
    ThxPresentationsLoader::RegisterShowControllerMaker([] { return std::make_unique<ThxShowController>(); });
    RegisterMediaResourceKinds();
    RegisterMediaStorage();
  }
  ~TScheduleListServices() {
    UnregisterMediaStorage();
    ThxPresentationsLoader::RegisterShowControllerMaker({});
    RegisterSlidePlayBack(nullptr);
    UnregisterPresentationsRendererFactory();
    RegisterRTFSongLabelTest({});
    FinalizeGlobalOptions();
    FinalizeFileMgr();
    RegisterConvertSettings(nullptr);
  }
};

// Prints each message box and takes its default answer.
class TPrintingMessageDlg : public IhxMessageDlg {
 public:
  TModalResult hxMessageDlgEx(const std::u16string& Title, const std::u16string& Msg, TMsgDlgType, const ThxDlgButtons&,
                              const ThxDlgButtons&, int32_t, TModalResult DefaultResult) override {
    std::string text = Utf16ToUtf8(Msg);
    for (char& c : text)
      if (c == '\r' || c == '\n') c = ' ';
    std::printf("warning: %s: %s\n", Utf16ToUtf8(Title).c_str(), text.c_str());
    return DefaultResult;
  }
};

}  // namespace zv::probe
