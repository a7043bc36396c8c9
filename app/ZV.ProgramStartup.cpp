#include "ZV.ProgramStartup.h"

#include <cstdlib>
#include <exception>

#include "HX.AutoPlayInhibitor.h"
#include "HX.DVD.Startup.h"
#include "HX.Files.h"
#include "HX.ForegroundWindowLock.h"
#include "HX.LogList.h"
#include "HX.MsgHandler.h"
#include "HX.Sync.h"
#include "Platform.KnownFolders.h"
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
  ThxForegroundWindowLock::Init();
  // The pre-check (/PreCheck) runs with these services only.
  RegisterAutoPlayCancelEntry(CheckCancelAutoplayRegistry);
}

TzvFoundationServices::~TzvFoundationServices() {
  RegisterAutoPlayCancelEntry(nullptr);
  ThxForegroundWindowLock::DeInit();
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
    // MIDI controls reach the show through the remote delegate, so they
    // start after it; without a sequencer their device lists are empty.
    SetMidiBackend(NewAlsaMidiBackend());
    StartMidiControls(FileMgr().ComputerSettingsPath(), GlobalRemoteDelegate());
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
