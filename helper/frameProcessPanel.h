// The status row of one helper job in the helper's main window: two texts
// and a progress bar (-1: no bar, the second text instead; 0: a marquee;
// 1..100: the position). The row owns its job; destroying the row stops
// the job (which frees it once no thread uses it).
//
// The job reports through the row's shared status (TzvhPanelStatus), which
// keeps the values under its lock and hands screen updates to the main
// thread, one queued update at a time. The status outlives the row, so a
// report of a job thread abandoned by a stop lands in it harmlessly. For a
// job of the update group every new progress value is also sent to the
// main program as notice 3, outside the lock, through the link's sender.
//
// Threads: the row on the main thread; the status from any thread. Lock
// order: the status lock is a leaf.
#pragma once

#include <QFont>
#include <QFrame>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "zvhBaseProcess.h"

class QLabel;
class QProgressBar;
class QToolButton;

namespace zv {

class TFrame_ProcessPanel;

class TzvhPanelStatus : public IzvhProcessStatus {
 public:
  TzvhPanelStatus(TFrame_ProcessPanel* Frame, TzvhProcessGroup Group, QFont Font, std::function<void()> OnComplete);

  void SetInfo(const std::u16string& Label1, const std::u16string& Label2, int Progress) override;
  void SetProgress(int Value) override;
  void SetComplete() override;
  int LabelWidth() const override;
  int TextWidth(const std::u16string& Text) const override;
  std::u16string ShortenPath(const std::u16string& Path, int Width) const override;

  bool Complete() const;
  void SetLabelWidth(int Width);
  // The row goes: no more screen updates.
  void Detach();
  struct TValues {
    std::u16string Label1, Label2;
    int Progress = 0;
  };
  // Main thread: the values to show, clearing the pending update.
  TValues TakeValues();
  TValues Values() const;

 private:
  void UpdateScreen();

  mutable std::mutex FLock;
  TFrame_ProcessPanel* FFrame;
  const TzvhProcessGroup FGroup;
  const QFont FFont;
  std::function<void()> FOnComplete;
  std::u16string FStatusBarLabel1 = u"Loading, please wait...";
  std::u16string FStatusBarLabel2;
  int FProgress = 0;
  int FLabelWidth = 480;
  bool FComplete = false;
  bool FWantChange = false;
};

class TFrame_ProcessPanel : public QFrame {
 public:
  // OnComplete: what the row asks of the main window when its job is done
  // (a refresh message).
  TFrame_ProcessPanel(QWidget* Parent, TzvhProcessPtr Process, std::function<void()> OnComplete);
  ~TFrame_ProcessPanel() override;

  TzvhBaseProcess* Process() const { return FProcess.get(); }
  const std::shared_ptr<TzvhPanelStatus>& PanelStatus() const { return FStatus; }
  bool Complete() const { return FStatus->Complete(); }
  // Main thread: shows the status's values.
  void ShowValues();

 protected:
  void resizeEvent(QResizeEvent* Event) override;

 private:
  TzvhProcessPtr FProcess;
  std::shared_ptr<TzvhPanelStatus> FStatus;
  QLabel* StatusLabel1 = nullptr;
  QLabel* StatusLabel2 = nullptr;
  QProgressBar* ProgressBar = nullptr;
  QToolButton* Button_Stop = nullptr;
};

}  // namespace zv
