// The program's start-up object and its registration map.
//
// A lower layer that needs a service of a higher one declares a
// registration point (a Register... function) and the program fills it at
// start-up. RegistrationMap is the one list of every such point in the
// tree, each with what fills it:
// - Program rows are filled by TzvProgramServices itself, in the map's
//   order (the settings rows before the show start-up, the service rows
//   after it), and emptied in reverse when it goes;
// - Startup rows are filled by a start-up object the program makes (the
//   controls' start-up, the show start-up, the main window) or by a
//   registration helper that those run; the row names which;
// - Pending rows are points whose subsystem is not built yet: the row names
//   the folder that will build it and the subject of the issue that fills
//   it, and the start-up logs each once;
// - NotStartup rows are functions of that name that are no start-up
//   registration (per-object registries, test hooks), with the reason.
// A program test starts TzvProgramServices, compares the map with the
// Register... functions declared in the tree's headers and fails on a point
// left out, on a Pending row whose folder is built, and on a row whose
// point can be asked and is empty.
//
// Landing a service is a one-line change: its Pending row becomes a
// Program row (Settings or Service) that registers it and takes it back.
//
// TzvProgramServices also writes the folder notice of the platform layer
// (machine-wide folders the user may not write) to the log, once.
//
// Main thread only; one TzvProgramServices per process, made after the
// windowing application, the controls' start-up and the library checks.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace zv {

class ThxShowStartup;
class ThxMediaStartup;
class ThxEditorStartup;

enum class TzvPointKind { Program, Startup, Pending, NotStartup };
// When a Program row is filled: before the show start-up (what the file
// manager needs to load a profile) or after it.
enum class TzvPointStage { Settings, Service };

struct TzvRegistrationPoint {
  TzvPointKind Kind = TzvPointKind::Program;
  // The function ("RegisterVideoBackend", "ThxMessageDlg::RegisterDefaultCreateMethod")
  // and the header that declares it, from the source root.
  std::string Point, Header;
  // Program: what is registered; Startup: what registers it; Pending: the
  // folder that builds it; NotStartup: why it is none.
  std::string By;
  // Pending: the subject of the issue that fills it.
  std::string Subject;
  TzvPointStage Stage = TzvPointStage::Service;
  std::function<void()> Fill, Clear;
  // Whether the point holds something now; empty where the layer cannot be asked.
  std::function<bool()> Filled;
  // The name without its class ("RegisterDefaultCreateMethod").
  std::string FunctionName() const;
};

const std::vector<TzvRegistrationPoint>& RegistrationMap();

// A start-up step over a file of the user's data or a cache. Damaged data
// never ends the program: a step that fails writes one line to the log
// (and standard error) naming the step and the file, once per run; a step
// over what the user configured also tells them in a message box, shown
// once the main window is up (ShowStartupNotices), where they can act; the
// program goes on without the service. The go-live path contains its
// failures the same way.
enum class TzvStartupData { Configured, Cache };
struct TzvStartupStep {
  std::string Name;  // "the MIDI controls": what the program goes without
  std::string File;  // the file the step reads
  TzvStartupData Data = TzvStartupData::Cache;
  // Configured: what the user can do about the file, for the box.
  std::string Remedy;
  std::function<void()> Run;
};
// True when the step ran; false when it failed and was contained.
bool RunContainedStartupStep(const TzvStartupStep& Step);
// The boxes of the steps that failed so far, queued to be shown on the main
// thread; the entry calls it once the main window is shown (a box before it
// would hold the start until answered, over an empty screen).
void ShowStartupNotices();

// The foundation's services, made first and freed last (before the windowing
// application: the pre-check runs without one).
class TzvFoundationServices {
 public:
  TzvFoundationServices();
  ~TzvFoundationServices();
  TzvFoundationServices(const TzvFoundationServices&) = delete;
  TzvFoundationServices& operator=(const TzvFoundationServices&) = delete;
};

class TzvProgramServices {
 public:
  TzvProgramServices();
  ~TzvProgramServices();
  TzvProgramServices(const TzvProgramServices&) = delete;
  TzvProgramServices& operator=(const TzvProgramServices&) = delete;

 private:
  void FillStage(TzvPointStage Stage);
  void ClearStage(TzvPointStage Stage);
  // The services in reverse order of their start, also after a failed start.
  void StopServices();
  std::vector<const TzvRegistrationPoint*> FFilled;
  std::unique_ptr<ThxShowStartup> FShow;
  // The media layer's start-up: made right after the show start-up and
  // freed before it, so its background queue is drained while the show's
  // services still stand.
  std::unique_ptr<ThxMediaStartup> FMedia;
  // The editor's process-wide state (the superfont list), made after the
  // media layer and freed before it.
  std::unique_ptr<ThxEditorStartup> FEditor;
};

}  // namespace zv
