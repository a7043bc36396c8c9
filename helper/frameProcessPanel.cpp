/*
 * Shows a job's reports on its row. Values travel from the job into TzvhPanelStatus under its
 * lock, then through UpdateScreen to ShowValues, which reads them back with TakeValues on the main
 * thread. Completion takes a separate path, the OnComplete callback. The row's destructor cuts the
 * status off with Detach before it stops the job.
 */
#include "frameProcessPanel.h"

#include <QApplication>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QMetaObject>
#include <QPointer>
#include <QProgressBar>
#include <QThread>
#include <QToolButton>
#include <QVBoxLayout>
#include <atomic>

#include "HX.Strings.h"
#include "ZV.ZevarinthalConnection.h"

namespace zv {
namespace {

std::atomic<int> gPanelCounter{0};

QString ToQ(const std::u16string& Text) {
  return QString::fromUtf16(Text.data(), static_cast<qsizetype>(Text.size()));
}
std::u16string FromQ(const QString& Text) { return Text.toStdU16String(); }

bool OnMainThread() { return qApp && QThread::currentThread() == qApp->thread(); }

}  // namespace

TzvhPanelStatus::TzvhPanelStatus(TFrame_ProcessPanel* Frame, TzvhProcessGroup Group, QFont Font,
                                 std::function<void()> OnComplete)
    : FFrame(Frame), FGroup(Group), FFont(std::move(Font)), FOnComplete(std::move(OnComplete)) {}

void TzvhPanelStatus::SetInfo(const std::u16string& Label1, const std::u16string& Label2, int Progress) {
  {
    std::lock_guard<std::mutex> guard(FLock);
    // Unchanged values end here, so repeating the same report causes no screen update.
    if (Label1 == FStatusBarLabel1 && Label2 == FStatusBarLabel2 && Progress == FProgress) return;
    FStatusBarLabel1 = Label1;
    FStatusBarLabel2 = Label2;
    FProgress = Progress;
  }
  UpdateScreen();
}

void TzvhPanelStatus::SetProgress(int Value) {
  {
    std::lock_guard<std::mutex> guard(FLock);
    if (Value == FProgress) return;
    FProgress = Value;
  }
  if (FGroup == pgUpdates) GetZevarinthalConnection().PostNotice(kHelperNoticeProgress, Value);
  UpdateScreen();
}

void TzvhPanelStatus::SetComplete() {
  std::function<void()> onComplete;
  {
    std::lock_guard<std::mutex> guard(FLock);
    FComplete = true;
    // Copied so that the callback runs without the lock and stays whole even if Detach clears the
    // member meanwhile.
    onComplete = FOnComplete;
  }
  if (onComplete) onComplete();
}

bool TzvhPanelStatus::Complete() const {
  std::lock_guard<std::mutex> guard(FLock);
  return FComplete;
}

int TzvhPanelStatus::LabelWidth() const {
  std::lock_guard<std::mutex> guard(FLock);
  return FLabelWidth;
}

void TzvhPanelStatus::SetLabelWidth(int Width) {
  std::lock_guard<std::mutex> guard(FLock);
  FLabelWidth = Width;
}

// FFont never changes after construction, so measuring needs no lock.
int TzvhPanelStatus::TextWidth(const std::u16string& Text) const {
  return QFontMetrics(FFont).horizontalAdvance(ToQ(Text));
}

std::u16string TzvhPanelStatus::ShortenPath(const std::u16string& Path, int Width) const {
  // Elided in the middle, so that the start of the path and the end of the file name stay
  // readable; a negative width counts as 0.
  return FromQ(QFontMetrics(FFont).elidedText(ToQ(Path), Qt::ElideMiddle, std::max(Width, 0)));
}

void TzvhPanelStatus::Detach() {
  std::lock_guard<std::mutex> guard(FLock);
  FFrame = nullptr;
  FOnComplete = nullptr;
}

TzvhPanelStatus::TValues TzvhPanelStatus::TakeValues() {
  std::lock_guard<std::mutex> guard(FLock);
  // Cleared in the same lock hold that copies the values: a report before it is in the copy, one
  // after it queues a new update.
  FWantChange = false;
  return {FStatusBarLabel1, FStatusBarLabel2, FProgress};
}

TzvhPanelStatus::TValues TzvhPanelStatus::Values() const {
  std::lock_guard<std::mutex> guard(FLock);
  return {FStatusBarLabel1, FStatusBarLabel2, FProgress};
}

void TzvhPanelStatus::UpdateScreen() {
  if (OnMainThread()) {
    // The lock must be released before ShowValues, whose TakeValues locks the same non-recursive
    // mutex.
    TFrame_ProcessPanel* frame = nullptr;
    {
      std::lock_guard<std::mutex> guard(FLock);
      frame = FFrame;
    }
    if (frame) frame->ShowValues();
    return;
  }
  // Held across the queuing, so Detach cannot clear the frame, and the row cannot go, between the
  // test and the call. While one update waits, further reports only change the values: 10, 20 and
  // 30 in a row lead to one ShowValues with 30.
  std::lock_guard<std::mutex> guard(FLock);
  if (!FFrame || FWantChange) return;
  FWantChange = true;
  // Queued to the row itself: dropped when the row goes first.
  QPointer<TFrame_ProcessPanel> frame(FFrame);
  QMetaObject::invokeMethod(
      FFrame,
      [frame] {
        if (frame) frame->ShowValues();
      },
      Qt::QueuedConnection);
}

TFrame_ProcessPanel::TFrame_ProcessPanel(QWidget* Parent, TzvhProcessPtr Process, std::function<void()> OnComplete)
    : QFrame(Parent), FProcess(std::move(Process)) {
  setObjectName(QString("Frame_ProcessPanel%1").arg(++gPanelCounter));
  setFrameShape(QFrame::StyledPanel);
  setMinimumHeight(50);
  auto* main = new QVBoxLayout(this);
  main->setContentsMargins(7, 7, 7, 7);
  StatusLabel1 = new QLabel(QStringLiteral("Loading, please wait..."), this);
  StatusLabel1->setObjectName("StatusLabel1");
  StatusLabel2 = new QLabel(this);
  StatusLabel2->setObjectName("StatusLabel2");
  StatusLabel2->hide();
  auto* progress = new QHBoxLayout();
  ProgressBar = new QProgressBar(this);
  ProgressBar->setObjectName("ProgressBar");
  ProgressBar->setRange(0, 0);  // marquee
  ProgressBar->setTextVisible(false);
  Button_Stop = new QToolButton(this);
  Button_Stop->setObjectName("Button_Stop");
  Button_Stop->setFixedSize(16, 16);
  Button_Stop->hide();
  progress->addWidget(ProgressBar, 1);
  progress->addWidget(Button_Stop);
  main->addWidget(StatusLabel1);
  main->addWidget(StatusLabel2);
  main->addLayout(progress);
  // Built after the labels, because it measures with their font; the job gets it here, before
  // StartJob starts the job.
  FStatus = std::make_shared<TzvhPanelStatus>(this, FProcess->Group(), StatusLabel1->font(), std::move(OnComplete));
  // The layout has not sized the label yet, so 480 is the least width until resizeEvent brings the
  // real one.
  FStatus->SetLabelWidth(std::max(StatusLabel1->width(), 480));
  FProcess->SetStatus(FStatus);
}

TFrame_ProcessPanel::~TFrame_ProcessPanel() {
  // Comes first, so that a thread still running after Stop finds no row to update.
  FStatus->Detach();
  // Stops the job; a thread that does not pause in time keeps the job
  // alive until it ends.
  FProcess->Stop();
  FProcess.reset();
}

void TFrame_ProcessPanel::ShowValues() {
  const TzvhPanelStatus::TValues values = FStatus->TakeValues();
  StatusLabel1->setText(ToQ(values.Label1));
  StatusLabel2->setText(ToQ(values.Label2));
  const bool bar = values.Progress != -1;
  ProgressBar->setVisible(bar);
  StatusLabel2->setVisible(!bar);
  if (bar) {
    if (values.Progress == 0) {
      ProgressBar->setRange(0, 0);
    } else {
      // Set for each positive value, as an earlier 0 left the range at 0..0; a value of 45 then
      // stands at 45 of 100.
      ProgressBar->setRange(0, 100);
      ProgressBar->setValue(values.Progress);
    }
  }
  update();
}

void TFrame_ProcessPanel::resizeEvent(QResizeEvent* Event) {
  QFrame::resizeEvent(Event);
  FStatus->SetLabelWidth(StatusLabel1->width());
}

}  // namespace zv
