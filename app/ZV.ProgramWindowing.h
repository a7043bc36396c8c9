// The windowing steps of the program's start, which the entry
// (RunZevarinthal) and the probes that run the program's code make alike,
// in this order, and undo in reverse:
// - TzvProgramApplication::Prepare, then the application itself: an
//   exception raised while an event is handled goes to the main thread's
//   exception handler (as one of a queued procedure does) and the loop runs
//   on, where Qt would end the program;
// - TzvProgramWindowing: the main thread's wake-up through the
//   application's queue, the controls' start-up, the outputs' window system
//   on the X server (only under Qt's xcb platform: elsewhere their frames
//   show nowhere, which is logged), the controls' pictures (message box
//   icons, shell icons, date glyphs, the SVG image sets) and the monitors
//   ZV_TEST_MONITORS lays out ("WxH+X+Y,...");
// - TzvProgramCloud, made after the program's services (its files come
//   from the file manager) and before the main window: the cloud
//   controller, whose variables are saved and libraries closed at the end.
//
// Main thread only.
#pragma once

#include <QApplication>
#include <memory>

namespace zv {

class ThxControlsStartup;
class ThxProgramImageCollections;
class ThxScreensOverride;
namespace platform {
class ThxX11WindowSystem;
}

class TzvProgramApplication : public QApplication {
 public:
  // What Qt is told before the application is made.
  static void Prepare();
  TzvProgramApplication(int& Argc, char** Argv);
  bool notify(QObject* Receiver, QEvent* Event) override;
};

class TzvProgramWindowing {
 public:
  TzvProgramWindowing();
  ~TzvProgramWindowing();
  TzvProgramWindowing(const TzvProgramWindowing&) = delete;
  TzvProgramWindowing& operator=(const TzvProgramWindowing&) = delete;

  // The outputs' window system on the X server; null off it.
  const std::shared_ptr<platform::ThxX11WindowSystem>& WindowSystem() const { return FWindowSystem; }

 private:
  // First made, last gone: the wake-up outlives every step below.
  struct TWake {
    TWake();
    ~TWake();
  } FWake;
  std::unique_ptr<ThxControlsStartup> FControls;
  std::shared_ptr<platform::ThxX11WindowSystem> FWindowSystem;
  std::unique_ptr<ThxProgramImageCollections> FImages;
  std::unique_ptr<ThxScreensOverride> FMonitors;
};

class TzvProgramCloud {
 public:
  TzvProgramCloud();
  ~TzvProgramCloud();
  TzvProgramCloud(const TzvProgramCloud&) = delete;
  TzvProgramCloud& operator=(const TzvProgramCloud&) = delete;
};

}  // namespace zv
