// The data check run before a data profile becomes the active one: the
// profile's library data folder and its options data folder are determined
// (TzvConvertMain, TzvConvertProfile) and, with the user's consent where
// data could be lost, created, repaired, upgraded or filled from the older
// program generation, while the profile's database locks keep other
// processes and the helper program out.
//
// Guarantees: true only when both folders need nothing, the profile then
// locked for use; every false leaves the profile unlocked, except in silent
// mode, which keeps the use lock and shows nothing. A conversion that keeps
// leaving work behind stops after three rounds with its last error shown.
// Exceptions of a conversion pass to the caller after the clean-up.
//
// Boxes go through ThxMessageDlg, the progress dialog through
// ThxPleaseWaitDlg; the helper program and the main form are reached
// through IzvDataCheckHost. Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "HX.MsgHandler.h"
#include "ZV.PresentationsFileConvert.h"

namespace zv {

class TzvFileMgr;
class TzvProfile;

// Asks the main window for a program-update check.
inline constexpr int64_t kMsgUpdateCheckNow = 36902;

// The main window's message handle, set when the main window is made and
// cleared when it goes (and at shut-down); none before.
void SetMainWindowHandle(IhxMsgHandlePtr Handle);
IhxMsgHandlePtr MainWindowHandle();

// What the check needs outside the data: the helper program (closed while a
// conversion runs, restarted after) and the main form's repaint; the
// remaining members let a caller follow the rounds.
class IzvDataCheckHost {
 public:
  virtual ~IzvDataCheckHost() = default;
  virtual void CloseHelper() = 0;
  virtual void CreateHelper() = 0;
  virtual void RepaintMainForm() = 0;
  // After each determination, with the kinds both converters found.
  virtual void RoundDetermined(TzvDatabaseConvertType, TzvDatabaseConvertType) {}
  // Before a converter runs a kind ("library" or "profile").
  virtual void ConversionStarting(const char*, TzvDatabaseConvertType) {}
};

// The helper program through the process-wide helper connection, the main
// form through the repaint method the main window registers (none before
// it exists).
class TzvDefaultDataCheckHost : public IzvDataCheckHost {
 public:
  void CloseHelper() override;
  void CreateHelper() override;
  void RepaintMainForm() override;
};
void RegisterMainFormRepaint(std::function<void()> Method);

namespace TzvDatabase {

bool CheckDatabase(TzvFileMgr& zvFileMgr, TzvProfile& Profile, IzvDataCheckHost& Host);

}  // namespace TzvDatabase

// CheckDatabase with the default host: the file manager's data check.
bool CheckDatabaseForProfile(TzvFileMgr& FileMgr, TzvProfile& Profile);
// Registers CheckDatabaseForProfile with the file manager.
void RegisterProfileDataCheck();

}  // namespace zv
