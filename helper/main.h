// The helper program's main window and its job scheduler. The window lists
// one status row per job (TFrame_ProcessPanel) and lives in the tray; the
// scheduler starts at most one job per job group, never on a timer: on the
// first refresh after start, on every data-changed request of the main
// program, on every job completion and on Start.
//
// Guarantees:
// - Requests that arrive before the window handles the refresh they asked
//   for are merged into that one refresh, with the last request's values.
//   A request names its row for one refresh only.
// - A completed row counts against its group until the next refresh
//   removes it (which frees its job and releases its row lock).
// - Destroying the window stops every job first.
//
// Threads: everything on the main thread except HelperDataChange and
// HelperMessage, which run on the pipe server's threads and only store
// values under FLock and post messages 36868 and 36901 to the main
// thread's queue. FLock is a leaf.
#pragma once

#include <QWidget>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "HX.MsgHandler.h"
#include "HX.TrayForm.h"
#include "ZV.MainProgramWatch.h"
#include "ZV.PresentationsTypes.h"
#include "zvhBaseProcess.h"

class QAction;
class QMenu;
class QPushButton;
class QScrollArea;
class QVBoxLayout;

namespace zv {

class TFrame_ProcessPanel;

inline constexpr int64_t kMsgHelperRefreshData = 36868;
inline constexpr int64_t kMsgHelperPipeMessage = 36901;

class TForm_ZevarinthalHelper : public ThxTrayForm {
 public:
  // Running: jobs start from the first refresh (the program got an
  // argument); else the window waits for Start.
  explicit TForm_ZevarinthalHelper(bool Running, QWidget* Parent = nullptr);
  ~TForm_ZevarinthalHelper() override;

  void Start();
  void Stop();
  void RefreshJobs();
  void StopAllJobs();
  bool Running() const { return FRunning; }
  bool GroupHasRoom(TzvhProcessGroup Group) const;
  int CountGroupPanels(TzvhProcessGroup Group) const;
  // The status rows, first to last.
  std::vector<TFrame_ProcessPanel*> Panels() const;

  // The pipe link's events (pipe server threads).
  void HelperDataChange(const std::u16string& ProfileName, int32_t RecType, int64_t RowID);
  int32_t HelperMessage(int32_t MessageID);

  // The window's message target (36868 refresh, 36901 pipe message).
  const IhxMsgHandlePtr& Handle() const { return FHandle; }
  // From now on the helper ends (as Exit does) once the main program that
  // started it is gone for good (see ZV.MainProgramWatch).
  void WatchMainProgram(std::unique_ptr<TzvhMainProgramWatch> Watch);

  // Seen by the probe and the tests: each job started, each refresh done,
  // and the program's end (Exit); the last one quits the application by
  // default.
  std::function<void(TzvhBaseProcess& Job)> OnJobStarted;
  // At the start of a refresh, with the request it works on.
  std::function<void(const std::u16string& ProfileName, ThxPresentationType RecType, int64_t RowID)> OnRefreshing;
  std::function<void()> OnRefreshed;
  std::function<void()> OnExit;

  QAction* Action_Start = nullptr;
  QAction* Action_Stop = nullptr;
  QAction* Action_Exit = nullptr;
  QAction* Action_ShowProcesses = nullptr;
  QAction* Action_Zevarinthal = nullptr;
  QAction* Action_Close = nullptr;

 protected:
  bool AllowClose() override { return FCanClose; }
  void TrayMenuAboutToShow() override;

 private:
  void MessageProc(int64_t Msg, int64_t WParam);
  void HXRefreshData();
  void HXPipeMessage(int64_t WParam);
  void UpdateActions();
  void StartJobs(const std::u16string& ProfileName, ThxPresentationType RecType, int64_t RowID);
  void StartJobsForProfile(const std::u16string& ProfileName, ThxPresentationType RecType, int64_t RowID);
  void StartJob(TzvhProcessPtr Job, TzvhProcessGroup Group, std::unique_ptr<TzvFileMgr>& FileMgr,
                std::unique_ptr<TzvOptionsBase>& Options);

  mutable std::mutex FLock;
  int FLockPaintCount = 0;
  bool FRunning = false;
  bool FCanClose = false;
  bool FWantRefreshDataMsg = false;
  std::u16string FMsgProfileName;
  ThxPresentationType FMsgRecType = ptNone;
  int64_t FMsgRowID = 0;
  std::u16string FLastProfileName;
  ThxPresentationType FLastRecType = ptNone;
  int64_t FLastRowID = 0;

  IhxMsgHandlePtr FHandle;
  QPushButton* Button_Start = nullptr;
  QPushButton* Button_Close = nullptr;
  QPushButton* Button_Stop = nullptr;
  QWidget* Panel_Main = nullptr;
  QScrollArea* ScrollBox_Threads = nullptr;
  QVBoxLayout* FRows = nullptr;
  QMenu* PopupMenu = nullptr;
  std::unique_ptr<TzvhMainProgramWatch> FMainProgramWatch;
};

}  // namespace zv
