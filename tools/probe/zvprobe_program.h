// The program's start for a probe: the steps the program's entry makes, in
// its order and from the same classes, so that what a probe prints is what
// the program does. In order (undone in reverse):
// - the home folder: the one given, else a new one of the probe's own
//   (removed at the end), the XDG folders cleared, and, unless the caller
//   named them, the machine-wide folders and the runtime folder inside it
//   (a probe writes nothing outside what its arguments name); the profile
//   of the command line when one is given;
// - the foundation's services, the windowing application (on the X server
//   of $DISPLAY, else offscreen, unless QT_QPA_PLATFORM names a platform),
//   the program's windowing steps (controls, the outputs' window system on
//   X, pictures, ZV_TEST_MONITORS), the library check, the program's
//   services (the start-up list: every registration point it fills) and
//   the cloud controller;
// - on request the main window, as the entry makes it: made (it registers
//   what the start-up list leaves to it, the built-in default themes among
//   them), or also shown (where the options place it, when asked) and
//   started, which loads the profile.
// The single-instance check is left out (a probe may run beside the
// program), and so is the helper program (ZV_NO_HELPER, unless the caller
// set that already: the helper would outlive the probe). Qt's own notices go to the program's log rather than to
// standard error, which holds a probe's one error line. Main thread only;
// one per process.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "zvprobe.h"

namespace zv {
class TFormZevarinthalMain;
class TzvFoundationServices;
class TzvProgramApplication;
class TzvProgramWindowing;
class TzvProgramServices;
class TzvProgramCloud;
namespace platform {
class ThxX11WindowSystem;
}
}  // namespace zv

namespace zv::probe {

struct TProgramOptions {
  std::string Home;     // empty: a new folder of the probe's own
  std::string Profile;  // empty: the home's last or default profile
  // The main window shown where the options place it (maximised on a new
  // home), as the entry shows it, so that it is mapped at its size and
  // takes the focus; else it is only shown (on X it then stays unmapped
  // at no size).
  bool Placed = false;
};

class TProgram {
 public:
  explicit TProgram(const TProgramOptions& Options = {});
  ~TProgram();
  TProgram(const TProgram&) = delete;
  TProgram& operator=(const TProgram&) = delete;

  // The main window, made on the first call and not shown.
  TFormZevarinthalMain& MainWindow();
  // The main window shown and started as the program starts it (its
  // deferred start loads the profile); raises Error when the profile does
  // not load. The start-up's offer of demo content, a modal dialog no
  // script answers, is declined as soon as it shows.
  TFormZevarinthalMain& StartMainWindow();
  // The outputs' window system on the X server; null off it.
  const std::shared_ptr<platform::ThxX11WindowSystem>& WindowSystem() const;
  const std::string& Home() const { return FHome; }

 private:
  std::unique_ptr<ScratchFolder> FScratch;
  std::string FHome, FProfile;
  int FArgc = 1;
  char FName[16] = "zvprobe";
  char* FArgv[2] = {FName, nullptr};
  std::unique_ptr<TzvFoundationServices> FFoundation;
  std::unique_ptr<TzvProgramApplication> FApplication;
  std::unique_ptr<TzvProgramWindowing> FWindowing;
  std::unique_ptr<TzvProgramServices> FServices;
  std::unique_ptr<TzvProgramCloud> FCloud;
  std::unique_ptr<TFormZevarinthalMain> FMainWindow;
  bool FDemoHook = false;
  bool FPlaced = false;
};

// Serves the event loop and the main thread's queue until Done holds;
// raises Error naming What after Seconds.
void Pump(const std::function<bool()>& Done, const std::string& What, int Seconds = 30);
void PumpFor(int Ms);

}  // namespace zv::probe
