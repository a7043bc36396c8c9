/*
 * Runs the helper's window and decides which jobs run. Requests from the pipe's threads and job
 * completions only post to FHandle; MessageProc then works on the rows. A refresh goes through
 * RefreshJobs, which removes finished rows and fills each group up to its limit by way of
 * StartJobs, StartJobsForProfile and StartJob. The rows themselves are the record of current jobs.
 * While FRunning is false a refresh starts nothing.
 */
#include "main.h"

#include <QAction>
#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

#include "HX.Strings.h"
#include "Platform.Thread.h"
#include "ZV.FileMgr.h"
#include "ZV.OptionsBase.h"
#include "ZV.PPHookConnection.h"
#include "ZV.ZevarinthalConnection.h"
#include "frameProcessPanel.h"
#include "zvhLog.h"
#include "zvhProcessDownloads.h"
#include "zvhProcessFile.h"

namespace zv {
namespace {

// Nested paint locks of a widget: updates resume on the last unlock.
class TPaintLock {
 public:
  // Count belongs to the caller and is shared by nested locks: 0 to 1 switches updates off, 1 to 2
  // and back changes nothing, and 1 to 0 switches them on and asks for a repaint.
  TPaintLock(QWidget* Widget, int& Count) : FWidget(Widget), FCount(Count) {
    if (FCount++ == 0) FWidget->setUpdatesEnabled(false);
  }
  ~TPaintLock() {
    if (--FCount == 0) {
      FWidget->setUpdatesEnabled(true);
      FWidget->update();
    }
  }

 private:
  QWidget* FWidget;
  int& FCount;
};

// A file manager of the profile in silent mode, and its settings store when
// the profile loaded.
void OpenProfile(const std::u16string& ProfileName, std::unique_ptr<TzvFileMgr>& FileMgr,
                 std::unique_ptr<TzvOptionsBase>& Options) {
  // FileMgr is filled even when the profile does not load; Options then stays null. An empty name,
  // a nonzero load result, no active profile and an exception in loading all end that way.
  FileMgr = TzvFileMgr::CreateQuick(7);
  FileMgr->SetSilentMode(true);
  // The main program checks and converts a profile's databases; a
  // background job never does.
  FileMgr->SetIgnoreDBVer(true);
  Options.reset();
  try {
    if (!ProfileName.empty() && FileMgr->LoadProfileByName(Utf16ToUtf8(ProfileName)) == 0 &&
        FileMgr->ActiveProfile())
      Options = std::make_unique<TzvOptionsBase>(*FileMgr);
  } catch (const std::exception& e) {
    HelperLog("profile " + Utf16ToUtf8(ProfileName) + " is not loaded: " + e.what());
  }
}

}  // namespace

TForm_ZevarinthalHelper::TForm_ZevarinthalHelper(bool Running, QWidget* Parent) : ThxTrayForm(Parent) {
  setWindowTitle(QStringLiteral("Zevarinthal Helper"));
  resize(540, 360);
  FileMgr().SetSilentMode(true);
  // Made before the link's events are set, because SetOnMessage hands over held messages at once
  // and HelperMessage posts them here.
  FHandle = ThxMsgHandler::CreateMsgHandle(
      [this](const IhxMsgHandleMsgPtr& Msg) { MessageProc(Msg->GetMsg(), Msg->GetwParam()); });
  // Queued: an exit asked for before the event loop runs (a message held
  // from start-up) would otherwise be lost, since quit does nothing then.
  OnExit = [] { QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection); };

  auto* layout = new QVBoxLayout(this);
  auto* title = new QLabel(QStringLiteral("<b>Zevarinthal Helper</b><br>background task manager for Zevarinthal"),
                           this);
  layout->addWidget(title);
  Panel_Main = new QWidget(this);
  auto* mainLayout = new QVBoxLayout(Panel_Main);
  mainLayout->setContentsMargins(0, 0, 0, 0);
  ScrollBox_Threads = new QScrollArea(Panel_Main);
  ScrollBox_Threads->setWidgetResizable(true);
  auto* rows = new QWidget(ScrollBox_Threads);
  FRows = new QVBoxLayout(rows);
  // The stretch stays the last item and pushes the rows to the top; StartJob inserts before it.
  FRows->addStretch(1);
  ScrollBox_Threads->setWidget(rows);
  mainLayout->addWidget(ScrollBox_Threads);
  layout->addWidget(Panel_Main, 1);
  auto* buttons = new QHBoxLayout();
  Button_Start = new QPushButton(QStringLiteral("Start"), this);
  Button_Stop = new QPushButton(QStringLiteral("Stop"), this);
  Button_Close = new QPushButton(QStringLiteral("Close"), this);
  buttons->addStretch(1);
  buttons->addWidget(Button_Start);
  buttons->addWidget(Button_Stop);
  buttons->addWidget(Button_Close);
  layout->addLayout(buttons);

  Action_Start = new QAction(QStringLiteral("Start"), this);
  Action_Stop = new QAction(QStringLiteral("Stop"), this);
  Action_Exit = new QAction(QStringLiteral("Exit"), this);
  Action_ShowProcesses = new QAction(QStringLiteral("Show Processes..."), this);
  Action_Zevarinthal = new QAction(QStringLiteral("Launch Zevarinthal..."), this);
  Action_Close = new QAction(QStringLiteral("Close"), this);
  connect(Action_Start, &QAction::triggered, this, [this] { Start(); });
  connect(Action_Stop, &QAction::triggered, this, [this] { Stop(); });
  // Exit closes with FCanClose true and then quits through OnExit; Action_Close below closes with
  // it false and does not ask the event loop to end.
  connect(Action_Exit, &QAction::triggered, this, [this] {
    FCanClose = true;
    close();
    if (OnExit) OnExit();
  });
  connect(Action_Close, &QAction::triggered, this, [this] {
    FCanClose = false;
    close();
  });
  connect(Action_ShowProcesses, &QAction::triggered, this, [this] {
    if (isVisible() && !isMinimized())
      SendToTray();
    else
      RemoveFromTray();
  });
  connect(Action_Zevarinthal, &QAction::triggered, this, [] { ThxZevarinthalConnection::CreateZevarinthal(); });
  connect(Button_Start, &QPushButton::clicked, Action_Start, &QAction::trigger);
  connect(Button_Stop, &QPushButton::clicked, Action_Stop, &QAction::trigger);
  connect(Button_Close, &QPushButton::clicked, Action_Close, &QAction::trigger);

  PopupMenu = new QMenu(this);
  PopupMenu->addAction(Action_ShowProcesses);
  PopupMenu->addSeparator();
  PopupMenu->addAction(Action_Start);
  PopupMenu->addAction(Action_Stop);
  PopupMenu->addSeparator();
  PopupMenu->addAction(Action_Zevarinthal);
  PopupMenu->addSeparator();
  PopupMenu->addAction(Action_Exit);

  ThxZevarinthalConnection& link = GetZevarinthalConnection();
  link.SetOnMessage([this](int32_t MessageID) { return HelperMessage(MessageID); });
  link.SetOnDataChange([this](const std::u16string& ProfileName, int32_t RecType, int64_t RowID) {
    HelperDataChange(ProfileName, RecType, RowID);
  });
  platform::SetProcessPriorityClass(platform::PriorityClass::Idle);

  // PowerPoint jobs register the helper, not the main program, with the hook host.
  SetHookppClientName(kHelperMutexName);
  SetTrayMenu(PopupMenu);
  // Set directly and not through Start: the first jobs wait for the refresh message posted below,
  // so the window's maker can still set its hooks.
  FRunning = Running;
  UpdateActions();
  FHandle->PostMessage(kMsgHelperRefreshData, 0, 0);
}

TForm_ZevarinthalHelper::~TForm_ZevarinthalHelper() {
  ThxZevarinthalConnection& link = GetZevarinthalConnection();
  link.SetOnMessage(nullptr);
  link.SetOnDataChange(nullptr);
  ThxMsgHandler::RemoveHandle(FHandle);
  // Runs while the child widgets still exist, since it touches the actions and finds the rows
  // through FRows.
  Stop();
}

void TForm_ZevarinthalHelper::WatchMainProgram(std::unique_ptr<TzvhMainProgramWatch> Watch) {
  FMainProgramWatch = std::move(Watch);
  auto* timer = new QTimer(this);
  connect(timer, &QTimer::timeout, this, [this, timer] {
    if (!FMainProgramWatch || !FMainProgramWatch->Check()) return;
    // Check keeps answering true from here on, so a running timer would trigger the exit again
    // every second.
    timer->stop();
    HelperLog("the main program is gone; the helper ends");
    Action_Exit->trigger();
  });
  timer->start(TzvhMainProgramWatch::kCheckEveryMs);
}

void TForm_ZevarinthalHelper::Start() {
  FRunning = true;
  UpdateActions();
  RefreshJobs();
}

void TForm_ZevarinthalHelper::Stop() {
  // Set before the rows go, so that a refresh message still waiting starts no new jobs.
  FRunning = false;
  UpdateActions();
  StopAllJobs();
}

void TForm_ZevarinthalHelper::UpdateActions() {
  Action_Start->setEnabled(!FRunning);
  Action_Stop->setEnabled(FRunning);
  Button_Stop->setVisible(FRunning);
  Button_Start->setVisible(!FRunning);
}

void TForm_ZevarinthalHelper::TrayMenuAboutToShow() {
  Action_ShowProcesses->setText(isVisible() && !isMinimized() ? QStringLiteral("Hide Processes")
                                                               : QStringLiteral("Show Processes"));
  Action_Zevarinthal->setText(ThxZevarinthalConnection::ZevarinthalRunning() ? QStringLiteral("Show Zevarinthal")
                                                                             : QStringLiteral("Launch Zevarinthal..."));
}

void TForm_ZevarinthalHelper::MessageProc(int64_t Msg, int64_t WParam) {
  if (Msg == kMsgHelperRefreshData)
    HXRefreshData();
  else if (Msg == kMsgHelperPipeMessage)
    HXPipeMessage(WParam);
}

void TForm_ZevarinthalHelper::HXRefreshData() {
  {
    // The FMsg fields are shared with the pipe's threads and need FLock; RefreshJobs reads the
    // FLast copies without it. Profile name and type are kept, so a later completion still looks
    // at that profile first.
    std::lock_guard<std::mutex> guard(FLock);
    FLastProfileName = FMsgProfileName;
    FLastRecType = FMsgRecType;
    FLastRowID = FMsgRowID;
    // The request is used up: a later refresh (a job's completion) must not
    // name its row again, or a row whose job keeps failing would be picked
    // again after every completion.
    FMsgRowID = 0;
    FWantRefreshDataMsg = false;
  }
  RefreshJobs();
}

void TForm_ZevarinthalHelper::HXPipeMessage(int64_t WParam) {
  if (WParam == 1) {
    RemoveFromTray();
    update();
  } else if (WParam == 2) {
    Action_Exit->trigger();
  }
}

void TForm_ZevarinthalHelper::HelperDataChange(const std::u16string& ProfileName, int32_t RecType, int64_t RowID) {
  {
    std::lock_guard<std::mutex> guard(FLock);
    FMsgProfileName = ProfileName;
    FMsgRecType = static_cast<ThxPresentationType>(RecType & 0xFF);
    FMsgRowID = RowID;
    // One refresh message serves all changes that arrive before it is handled, and the last one
    // wins: rows 5 and then 9 leave 9 named. StartJobsForProfile later also looks for work with no
    // row named.
    if (FWantRefreshDataMsg) return;
    FWantRefreshDataMsg = true;
  }
  FHandle->PostMessage(kMsgHelperRefreshData, 0, 0);
}

int32_t TForm_ZevarinthalHelper::HelperMessage(int32_t MessageID) {
  // Only posted, so the 1 tells the sender that the message was taken, not that it was carried
  // out.
  FHandle->PostMessage(kMsgHelperPipeMessage, MessageID, 0);
  return 1;
}

std::vector<TFrame_ProcessPanel*> TForm_ZevarinthalHelper::Panels() const {
  // A copy, so callers may delete rows while going through it. The stretch item has no widget and
  // is skipped by the cast.
  std::vector<TFrame_ProcessPanel*> panels;
  for (int i = 0; i < FRows->count(); ++i)
    if (auto* panel = dynamic_cast<TFrame_ProcessPanel*>(FRows->itemAt(i)->widget())) panels.push_back(panel);
  return panels;
}

int TForm_ZevarinthalHelper::CountGroupPanels(TzvhProcessGroup Group) const {
  int count = 0;
  for (TFrame_ProcessPanel* panel : Panels())
    if (panel->Process() && panel->Process()->Group() == Group) ++count;
  return count;
}

bool TForm_ZevarinthalHelper::GroupHasRoom(TzvhProcessGroup Group) const {
  return CountGroupPanels(Group) < kProcessGroupLimits[Group];
}

void TForm_ZevarinthalHelper::RefreshJobs() {
  if (!FRunning) return;
  if (OnRefreshing) OnRefreshing(FLastProfileName, FLastRecType, FLastRowID);
  {
    TPaintLock paint(Panel_Main, FLockPaintCount);
    std::vector<TFrame_ProcessPanel*> panels = Panels();
    // Must come before StartJobs: CountGroupPanels counts finished rows too, so each one holds a
    // place in its group until it is deleted.
    for (auto it = panels.rbegin(); it != panels.rend(); ++it)
      if ((*it)->Complete()) delete *it;
    StartJobs(FLastProfileName, FLastRecType, FLastRowID);
    // The named profile had first choice of the free places; all profiles now share what is left.
    if (!FLastProfileName.empty()) StartJobs(u"", ptNone, 0);
    // Start calls RefreshJobs without HXRefreshData, so the row is dropped here too, or a later
    // Start would name it again.
    FLastRowID = 0;
  }
  if (OnRefreshed) OnRefreshed();
}

void TForm_ZevarinthalHelper::StartJobs(const std::u16string& ProfileName, ThxPresentationType RecType,
                                        int64_t RowID) {
  if (!ProfileName.empty()) {
    StartJobsForProfile(ProfileName, RecType, RowID);
    return;
  }
  std::vector<std::string> profiles;
  try {
    profiles = TzvProfilesMgr(&FileMgr()).GetProfilesList();
  } catch (const std::exception& e) {
    HelperLog(std::string("cannot list the profiles: ") + e.what());
  }
  // A failed or empty listing still leads to one search without a profile, in which update and
  // Bible jobs can be found; file jobs need an active profile.
  if (profiles.empty()) {
    StartJobsForProfile(u"", ptNone, 0);
    return;
  }
  for (const std::string& profile : profiles) StartJobsForProfile(Utf8ToUtf16(profile), ptNone, 0);
}

void TForm_ZevarinthalHelper::StartJob(TzvhProcessPtr Job, TzvhProcessGroup Group,
                                       std::unique_ptr<TzvFileMgr>& FileMgr,
                                       std::unique_ptr<TzvOptionsBase>& Options) {
  Job->SetGroup(Group);
  // The job takes over the file manager, so StartJobsForProfile opens another for the next search.
  // Options is dropped even when the job does not want it, since it was built on that file
  // manager.
  Job->TakeServices(std::move(FileMgr), Job->WantsOptions() ? std::move(Options) : nullptr);
  Options.reset();
  // The callback holds the handle and not the window, as SetComplete runs it on whichever thread
  // reports the end.
  auto* panel = new TFrame_ProcessPanel(ScrollBox_Threads->widget(), Job, [handle = FHandle] {
    handle->PostMessage(kMsgHelperRefreshData, 0, 0);
  });
  FRows->insertWidget(FRows->count() - 1, panel);
  panel->show();
  if (OnJobStarted) OnJobStarted(*Job);
  Job->Start();
}

void TForm_ZevarinthalHelper::StartJobsForProfile(const std::u16string& ProfileName, ThxPresentationType RecType,
                                                  int64_t RowID) {
  std::unique_ptr<TzvFileMgr> fileMgr;
  std::unique_ptr<TzvOptionsBase> options;
  // Each pass widens the search: with RowID 42 and a type, the passes use (42, type), (0, type)
  // and (0, ptNone), then stop. With neither given there is one pass.
  for (bool firstPass = true;; firstPass = false) {
    for (int g = 0; g < kProcessGroupCount; ++g) {
      const auto group = static_cast<TzvhProcessGroup>(g);
      // Each started job adds a row, so the group's limit ends the loop; FRunning is asked again
      // before each job.
      while (FRunning && GroupHasRoom(group)) {
        // These two searches take neither row nor type, so later passes would only repeat them.
        if ((group == pgUpdates || group == pgBibles) && !firstPass) break;
        if (!fileMgr) OpenProfile(ProfileName, fileMgr, options);
        TzvhProcessPtr job;
        try {
          if (group == pgUpdates)
            job = TzvhProcessUpdates::CreateNewProcess(*fileMgr);
          else if (group == pgBibles)
            job = TzvhProcessBibles::CreateNewProcess(*fileMgr);
          else if (fileMgr->ActiveProfile())
            job = TzvhProcessFile::CreateNewProcess(*fileMgr, group, RowID, RecType);
        } catch (const std::exception& e) {
          HelperLog(std::string("cannot look for work: ") + e.what());
        }
        // No work, or a failed search, ends this group only; the next group is still tried.
        if (!job) break;
        StartJob(std::move(job), group, fileMgr, options);
      }
    }
    if (RecType == ptNone && RowID == 0) break;
    if (RowID != 0)
      RowID = 0;
    else
      RecType = ptNone;
  }
}

void TForm_ZevarinthalHelper::StopAllJobs() {
  TPaintLock paint(Panel_Main, FLockPaintCount);
  // Deleting a row stops its job through the row's destructor.
  for (TFrame_ProcessPanel* panel : Panels()) delete panel;
}

}  // namespace zv
