// The program's entry and start-up object: raises the timer resolution,
// serves the maintenance start "/PreCheck", keeps the program to one
// running instance per user (a second start hands its file to the running
// one and ends), checks that ICU and SQLite are usable, shows the splash,
// creates and places the main window, runs the event loop and undoes its
// own steps in reverse at the end. It also owns the command-line helpers
// that the main window uses.
//
// Linux meanings:
// - The single-instance mutex "ZevarinthalAppMutex" is a named mutex of the
//   platform layer. The running instance owns it (the name also marks it
//   for peers); a start that does not get ownership at once is a second
//   start, and it closes its handle before it shows any box or hands
//   anything over, so a start that waits ("/Restart") is never kept out by
//   a second start that is still busy.
// - Handing over is a request on the running program's socket (ZV.MainLink)
//   that carries the file path; the running program raises and activates
//   itself (no window manager needed). Only when no instance answers is the
//   path written to the key store's "Path" value, for the running instance
//   to read once its window exists.
// - The registry is the platform key store; the pre-check writes its
//   local-machine hive (the AutoPlay entry through the registration of the
//   DVD subsystem).
// - Timer resolution is not needed here: the step logs once.
// - A missing ICU or SQLite shows an error box, writes one line to standard
//   error and ends the process with exit code 1.
//
// Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "HX.Geometry.h"
#include "ZV.OptionsBase.h"

namespace zv {

namespace platform {
class NamedMutex;
}

inline constexpr char kAppMutexName[] = "ZevarinthalAppMutex";
inline constexpr char kCommandLineKey[] = "SOFTWARE\\Halvex\\Zevarinthal\\CommandLine";
inline constexpr char kBrowserEmulationKey[] =
    "SOFTWARE\\Microsoft\\Internet Explorer\\MAIN\\FeatureControl\\FEATURE_BROWSER_EMULATION";
inline constexpr char kBrowserEmulationValue[] = "zevarinthal.exe";
inline constexpr int32_t kBrowserEmulationMode = 11000;

// ---- Command line -------------------------------------------------------
// The parameters (without the program path), numbered from 1 as the
// helpers count them; set once by the entry from argv (tests set their own).
void SetParamStrings(std::vector<std::u16string> Params);
const std::vector<std::u16string>& ParamStrings();
// The first parameter naming an existing file (links followed); empty when
// none.
std::u16string FirstExistingFileParam();
// The value of the first parameter of the form name, separator, value: only
// as many characters of Name as stand before the separator in the
// parameter are compared, ignoring case; a parameter without the separator
// matches only when it equals Name as a whole, and its value is then the
// whole parameter. Empty when none matches.
std::u16string GetParamValue(const std::u16string& Name, const std::u16string& Separator);
// A parameter equal to Value, ignoring ASCII case (no switch character).
bool ParamExists(const std::u16string& Value);
// "/" or "-" followed by the switch name, ignoring case.
bool FindCmdLineSwitch(const std::u16string& Switch);

// ---- Timer resolution -----------------------------------------------------
// The period the entry asks for: the device's maximum, or the larger of its
// minimum and 1 ms when that is smaller.
uint32_t TimerPeriodFromCaps(uint32_t PeriodMin, uint32_t PeriodMax);

// ---- Pre-check --------------------------------------------------------------
// Whether the AutoPlay-cancel value exists, creating it when CanCreate is
// set; registered by the DVD subsystem (null removes it).
using ThxAutoPlayCancelEntry = std::function<bool(bool CanCreate)>;
void RegisterAutoPlayCancelEntry(ThxAutoPlayCancelEntry Entry);
// True when the local machine's browser-emulation value exists; with
// CanCreate a missing one is written (11000) and counts as existing. False
// when the hive cannot be read or written.
bool BrowserEmulationEntry(bool CanCreate);
// Makes sure both local-machine entries exist; reports nothing.
void PreCheckRegistry();

// ---- Single instance ----------------------------------------------------------
// True, after a warning box, when the command line holds the maintenance
// switch: "Please close Zevarinthal before running 'Switch'".
bool RefuseSwitchWhileRunning(const std::u16string& Switch);
// The hand-over path the key store holds for the running instance, read and
// its key deleted; empty when none.
std::u16string TakeHandedOverPath();

class TzvSingleInstance {
 public:
  TzvSingleInstance();
  ~TzvSingleInstance();  // closes the handle
  TzvSingleInstance(const TzvSingleInstance&) = delete;
  TzvSingleInstance& operator=(const TzvSingleInstance&) = delete;

  // True when this process goes on as the running instance (it then owns
  // the mutex); false when it must end, after a refusal box or the hand-over.
  bool CheckSingleInstance();
  // Brings the running instance forward and hands the first existing file
  // parameter over.
  void ActivateRunningInstance();
  bool Owned() const;
  void Close();

  // How long "/Restart" waits for the old instance, and its step.
  uint32_t RestartWaitMs = 10000;
  uint32_t RestartStepMs = 500;

 private:
  bool TryOwn();
  std::unique_ptr<platform::NamedMutex> FMutex;
};

// ---- Libraries ----------------------------------------------------------------
// ICU and SQLite usable; otherwise an error box with the loader's message,
// the same message on standard error, and false.
bool CheckLibraryDependencies();

// ---- Placement -------------------------------------------------------------------
// Applies the stored placement to the main window: the stored rectangle
// becomes its normal rectangle, a stored maximised state maximises it and
// any other state (minimised included) leaves it normal; it then goes to
// the top. A program never starts minimised.
void ApplyStoredPlacement(IzvPlacedWindow& Window, const TRect& StoredRect, TWindowState StoredState);

// The main window's placement as the options hold it: maximised over
// 0,0 1024x768 when they hold none (or cannot be read, which is logged).
void LoadStoredPlacement(TWindowState& State, TRect& Rect);

// The main window's stored rectangle as the entry read it (empty before);
// the splash opens on its monitor.
const TRect& StoredMainWindowRect();
void SetStoredMainWindowRect(const TRect& Value);

// The monitors of ZV_TEST_MONITORS: "WxH+X+Y" items separated by commas
// (the first is the primary one, 96 pixels per inch each); empty for text
// that is not of that form.
struct ThxTestMonitor {
  int Left = 0, Top = 0, Width = 0, Height = 0;
};
std::vector<ThxTestMonitor> ParseTestMonitors(const std::string& Text);

// The program's data folder (pictures, icons, glyphs): ZV_DATA_DIR when set,
// else the one the program was built with.
std::string ProgramDataFolder();

// ---- The whole entry ---------------------------------------------------------
// Runs the program; the result is the process's exit code.
int RunZevarinthal(int argc, char** argv);

}  // namespace zv
