#include "ZV.ProgramStartup.h"

#include <cstdlib>
#include <exception>

#include "HX.AutoPlayInhibitor.h"
#include "HX.DVD.Startup.h"
#include "HX.Files.h"
#include "HX.ForegroundWindowLock.h"
#include "HX.LogList.h"
#include "HX.MessageDlg.h"
#include "HX.MsgHandler.h"
#include "HX.Strings.h"
#include "HX.VersionInfo.h"
#include "HX.Sync.h"
#include "HX.SysUtils.h"
#include "Platform.KnownFolders.h"
#include "Platform.MainThread.h"
#include "HX.MidiIO.Alsa.h"
#include "HX.MidiIOIntf.h"
#include "ZV.FileMgr.h"
#include "ZV.MidiControlsHelper.h"
#include "ZV.RemoteDelegate.h"
#include "ZV.MainServices.h"
#include "ZV.EditorStartup.h"
#include "ZV.MediaStartup.h"
#include "ZV.MessageAlerts.h"
#include "ZV.NurseryAlerts.h"
#include "ZV.Tags.h"
#include "ZV.Options.h"
#include "ZV.ShowStartup.h"
#include "ZV.SongSelectParser2.h"
#include "Zevarinthal.h"

namespace zv {

namespace {

// The outputs show with the transitions of the computer's folder, which the
// file manager names; it exists before the show start-up looks at it.
ThxShowStartupOptions ShowOptions() {
  const std::string transitions = FileMgr().TransitionsPath();
  ForceDirectories(transitions);
  const char* presets = std::getenv("ZV_PRESET_FILE");
  return {transitions, presets && *presets ? std::string(presets) : std::string(ZV_DEFAULT_PRESET_FILE)};
}

// An exception's text on one line of bounded length. An SQL error
// (message "statement" : engine's reason) carries its whole statement, line
// breaks and all; its message and the engine's reason are what a reader
// needs.
std::string OneLine(const std::string& Text) {
  const size_t open = Text.find(" \""), close = Text.rfind("\" : ");
  if (open != std::string::npos && close != std::string::npos && open < close)
    return OneLine(Text.substr(0, open) + ": " + Text.substr(close + 4));
  std::string line;
  for (char c : Text) {
    const bool blank = c == ' ' || c == '\t' || c == '\r' || c == '\n';
    if (blank && (line.empty() || line.back() == ' ')) continue;
    line += blank ? ' ' : c;
  }
  while (!line.empty() && line.back() == ' ') line.pop_back();
  constexpr size_t kMax = 300;
  if (line.size() > kMax) line = line.substr(0, kMax) + "...";
  return line;
}

// The MIDI controls reach the show through the remote delegate, so they
// start after it; a file that cannot be read leaves the program without
// MIDI control for the run, and the file as it is.
TzvStartupStep MidiControlsStep() {
  TzvStartupStep step;
  step.Name = "the MIDI controls";
  step.File = ThxMidiControlsHelper::DBFileNameIn(FileMgr().ComputerSettingsPath());
  step.Data = TzvStartupData::Configured;
  step.Remedy =
      "The file is left as it is, and MIDI control is off until the program starts again. Put back a copy of the "
      "file, or remove it to start with no MIDI controls.";
  step.Run = [] { StartMidiControls(FileMgr().ComputerSettingsPath(), GlobalRemoteDelegate()); };
  return step;
}

// What the user is to be told about the steps that failed, until the main
// window is up. Main thread only.
std::vector<std::u16string>& PendingNotices() {
  static std::vector<std::u16string> notices;
  return notices;
}

void LogPendingPoints() {
  for (const TzvRegistrationPoint& row : RegistrationMap())
    if (row.Kind == TzvPointKind::Pending)
      LogOnce("point:" + row.Point, "Start-up: " + row.Point + " (" + row.Header + ") stays empty until \"" +
                                        row.Subject + "\" (" + row.By + ")");
}

}  // namespace

TzvFoundationServices::TzvFoundationServices() {
  InitializeHXSync();
  InitializeHXMsgHandler();
  InitializeHXLogList();
  // The program's own version, which the update check compares with the
  // release's (without it every release counts as newer).
  LoadVersionInfo(u"/proc/self/exe");
  ThxForegroundWindowLock::Init();
  // The pre-check (/PreCheck) runs with these services only.
  RegisterAutoPlayCancelEntry(CheckCancelAutoplayRegistry);
}

TzvFoundationServices::~TzvFoundationServices() {
  RegisterAutoPlayCancelEntry(nullptr);
  ThxForegroundWindowLock::DeInit();
  ClearVersionInfo();
  FinalizeHXLogList();
  FinalizeHXMsgHandler();
  FinalizeHXSync();
}

TzvProgramServices::TzvProgramServices() {
  const std::string folders = platform::MachineFolderNotice();
  if (!folders.empty()) LogNotice("machine-folders", folders);
  try {
    FillStage(TzvPointStage::Settings);
    FShow = std::make_unique<ThxShowStartup>(ShowOptions());
    FMedia = std::make_unique<ThxMediaStartup>();
    RegisterDVDDecoders();
    FEditor = std::make_unique<ThxEditorStartup>();
    FillStage(TzvPointStage::Service);
    // Without a sequencer the MIDI device lists are empty.
    SetMidiBackend(NewAlsaMidiBackend());
    RunContainedStartupStep(MidiControlsStep());
  } catch (...) {
    StopServices();
    throw;
  }
  LogPendingPoints();
}

TzvProgramServices::~TzvProgramServices() {
  // The alert layer's lists go while the message handler still stands.
  FinalizeTags();
  FinalizeMessageAlerts();
  FinalizeNurseryAlerts();
  // The parser library is let go while the thread services still stand.
  FinalizeSongSelectParserLib();
  StopServices();
}

void TzvProgramServices::StopServices() {
  // Changes made in the MIDI windows since their last save are kept; a
  // failed save is logged, and the shut-down goes on.
  try {
    SaveMidiControlsIfChanged();
  } catch (const std::exception& E) {
    LogNotice("midi-controls-save", E.what());
  }
  StopMidiControls();
  SetMidiBackend(nullptr);
  ClearStage(TzvPointStage::Service);
  FEditor.reset();
  UnregisterDVDDecoders();
  FMedia.reset();
  FShow.reset();
  // The profile's objects go before the services they were read with.
  FinalizeGlobalOptions();
  FinalizeFileMgr();
  ClearStage(TzvPointStage::Settings);
}

bool RunContainedStartupStep(const TzvStartupStep& Step) {
  std::string reason;
  try {
    Step.Run();
    return true;
  } catch (const std::exception& e) {
    reason = OneLine(e.what());
  } catch (...) {
    reason = "an unknown error";
  }
  const std::string line = "Start-up: " + Step.File + " was set aside; the program goes on without " + Step.Name +
                           " (" + reason + ")";
  if (!LogNotice("startup-step:" + Step.Name, line) || Step.Data != TzvStartupData::Configured) return false;
  PendingNotices().push_back(Utf8ToUtf16("Zevarinthal could not read " + Step.Name + " from\n" + Step.File +
                                         "\n\n" + reason + "\n\n" + Step.Remedy));
  return false;
}

void ShowStartupNotices() {
  for (const std::u16string& text : PendingNotices())
    platform::QueueProc([text] { ThxMessageDlg::hxMessageDlg(text, mtWarning, {mbOK}, 0, mrOk); });
  PendingNotices().clear();
}

void TzvProgramServices::FillStage(TzvPointStage Stage) {
  for (const TzvRegistrationPoint& row : RegistrationMap()) {
    if (row.Kind != TzvPointKind::Program || row.Stage != Stage || !row.Fill) continue;
    row.Fill();
    FFilled.push_back(&row);
  }
}

void TzvProgramServices::ClearStage(TzvPointStage Stage) {
  for (size_t i = FFilled.size(); i-- > 0;) {
    if (FFilled[i]->Stage != Stage) continue;
    if (FFilled[i]->Clear) FFilled[i]->Clear();
    FFilled.erase(FFilled.begin() + static_cast<std::ptrdiff_t>(i));
  }
}

}  // namespace zv
