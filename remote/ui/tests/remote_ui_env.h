// What the remote windows' tests and probe run in: the Qt application
// (offscreen unless the caller says otherwise) with the controls' start-up,
// the main-thread queue woken through Qt, the program's image collections,
// a private home, the fake MIDI sequencer as the MIDI backend, the loopback
// remote server with its DNS-SD stand-in and real delegate, a main window
// double that switches remote control as the program's main window does,
// and the MIDI control list and store in the private home.
#pragma once

#include <QApplication>
#include <QTimer>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

#include "HX.ImageList.h"
#include "HX.MsgHandler.h"
#include "HX.Sync.h"
#include "HX.ThemeColors.h"
#include "HXform.Base.VCL.h"
#include "HXctrl.PopupContainer.VCL.h"
#include "Platform.MainThread.h"
#include "ZV.FakeMidiSequencer.h"
#include "ZV.MidiControlsHelper.h"
#include "ZV.RemoteTestServer.h"
#include "ZVform.InstallBonjour.VCL.h"
#include "mainIntf_Remote.h"
#include "test_app.h"
#include "zvprobe_forms.h"
#include "zv_test_support.h"

namespace zv::test {

// The main window's remote interface as the program's main window keeps it:
// the switch goes through ApplyRemoteControlActive.
class TRemoteUIMainWindow final : public IhxMain_Remote {
 public:
  explicit TRemoteUIMainWindow(std::shared_ptr<IhxRemoteDelegate> Delegate) : FDelegate(std::move(Delegate)) {}
  void RemoteLogoChange(bool) override {}
  void RemoteBlackChange(bool) override {}
  void RemoteClearChange(bool) override {}
  void RemotePrevSchedule() override {}
  void RemoteNextSchedule() override {}
  void RemotePrevSlide() override {}
  void RemoteNextSlide() override {}
  void RemotePrevBuild() override {}
  void RemoteNextBuild() override {}
  void RemoteGotoStartOfPres() override {}
  void RemoteGotoStartOfSlide() override {}
  void RemotePlayPauseToggle() override {}
  void RemotePlay() override {}
  void RemotePause() override {}
  void RemoteGotoScheduleNo(int) override {}
  void RemoteGotoSlideNo(int) override {}
  void RemoteGotoSlideRowID(ThxRSRecordType, int64_t, int64_t) override {}
  bool RemoteGetSlideInfo(ThxRSSlideInfo&) override { return false; }
  void RemoteGetSlideImage(ThxRSSlideInfo&) override {}
  void RemoteGetSlideImageByRowID(int, int, int, int64_t, int64_t) override {}
  bool GetRemoteControlActive() override { return FActive; }
  void SetRemoteControlActive(bool Value) override { FActive = ApplyRemoteControlActive(*FDelegate, Value); }

 private:
  std::shared_ptr<IhxRemoteDelegate> FDelegate;
  bool FActive = true;
};

// Runs Qt's queue and the main-thread queue until Done, or false after
// TimeoutMs (a bound against a hang, never an ordering step).
inline bool PumpUntil(const std::function<bool()>& Done, int TimeoutMs = 10000) {
  return RSPumpUntil(
      [&] {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        return Done();
      },
      TimeoutMs);
}

inline void PumpEvents() {
  for (int i = 0; i < 5; ++i) {
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    platform::CheckSynchronize();
  }
}

// The first visible top-level form of type T, or null (the probes' look-up).
using probe::FindShownForm;

class RemoteUIEnv {
 public:
  RemoteUIEnv() {
    EnsureApp();
    InitializeHXSync();
    InitializeHXMsgHandler();
    platform::SetWakeMainThread([] {
      QMetaObject::invokeMethod(qApp, [] { platform::CheckSynchronize(); }, Qt::QueuedConnection);
    });
    const char* root = std::getenv("ZV_SOURCE_ROOT");
    FImages = std::make_unique<ThxProgramImageCollections>(root ? std::string(root) + "/data/controls"
                                                                : std::string(ZV_REMOTE_UI_IMAGES));
    SetMidiBackend(Sequencer);
    Server = std::make_unique<ThxRemoteTestServer>();
    Main = std::make_unique<TRemoteUIMainWindow>(Server->Delegate);
    SetMainWindowRemoteIntf(Main.get());
    SetGlobalRemoteDelegate(Server->Delegate);
    StartMidiControls(Home.path() + "/", Server->Delegate);
  }
  ~RemoteUIEnv() {
    PumpEvents();
    StopMidiControls();
    SetGlobalRemoteDelegate(nullptr);
    SetMainWindowRemoteIntf(nullptr);
    Server.reset();
    SetMidiBackend(nullptr);
    FImages.reset();
    ThemeColors().SetInterfaceColor(icLight);
    platform::SetWakeMainThread(nullptr);
    FinalizeHXMsgHandler();
    FinalizeHXSync();
  }

  ThxRemoteServer& RemoteServer() { return *Server->Server; }
  std::shared_ptr<ThxRemoteServer> RemoteServerPtr() { return Server->Server; }

  IsolatedHome Home;
  std::shared_ptr<ThxFakeMidiSequencer> Sequencer = std::make_shared<ThxFakeMidiSequencer>();
  std::unique_ptr<ThxRemoteTestServer> Server;
  std::unique_ptr<TRemoteUIMainWindow> Main;

 private:
  std::unique_ptr<ThxProgramImageCollections> FImages;
};

}  // namespace zv::test
