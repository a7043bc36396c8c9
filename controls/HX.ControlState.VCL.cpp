/*
 * Follows a widget from outside and turns its events into state flags, repainting the control as
 * they change. TWatcher receives the events and calls the owner's setters, while UpdateHotState
 * decides about the mouse, both on events and on timer ticks. The watcher exists only if the
 * control had a widget at construction. Once the control goes, ControlGone clears the pointer that
 * the other methods test first.
 */
#include "HX.ControlState.VCL.h"

#include <QApplication>
#include <QEvent>
#include <QMouseEvent>
#include <QTimer>
#include <QWidget>

#include "HX.Controls.Widget.h"
#include "HXctrl.Controls.VCL.h"
#include "HX.WinUtils.VCL.h"

namespace zv {

namespace {
constexpr int MouseLeaveInterval = 500;
}

// Watches the control's widget. Qt tells it every event first; the control
// going is seen either as the widget's detach (the control's destructor
// detaches the widget before deleting it) or as the widget's destruction.
class ThxControlState::TWatcher : public QObject {
 public:
  TWatcher(ThxControlState* Owner, QWidget* Widget) : FOwner(Owner), FWidget(Widget) {
    Widget->installEventFilter(this);
    // With this as the context object, Qt drops both connections when the watcher is deleted.
    QObject::connect(Widget, &QObject::destroyed, this, [this] { Gone(); });
    QObject::connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget*) {
      if (Alive()) FOwner->FocusChanged();
    });
  }
  ~TWatcher() override {
    // FWidget is null once the widget has gone, so a destroyed widget is not touched here.
    if (FWidget) FWidget->removeEventFilter(this);
  }
  QWidget* Widget() const { return FWidget; }

  bool eventFilter(QObject* Watched, QEvent* Event) override {
    if (Watched != FWidget || !Alive()) return false;
    switch (Event->type()) {
      case QEvent::FocusIn: FOwner->SetSelected(true); break;
      case QEvent::FocusOut: FOwner->SetSelected(false); break;
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonDblClick:
        if (static_cast<QMouseEvent*>(Event)->button() == Qt::LeftButton) FOwner->SetMouseDown(true);
        break;
      case QEvent::MouseButtonRelease:
        if (static_cast<QMouseEvent*>(Event)->button() == Qt::LeftButton) FOwner->SetMouseDown(false);
        break;
      case QEvent::EnabledChange: FOwner->EnabledChanged(); break;
      case QEvent::Enter: FOwner->UpdateHotState(false); break;
      case QEvent::Leave: FOwner->UpdateHotState(true); break;
      default: break;
    }
    // False lets the event travel on to the widget, so watching does not change its behaviour.
    return false;
  }

 private:
  bool Alive() {
    if (!FWidget) return false;
    auto* own = dynamic_cast<ZvControlWidget*>(FWidget);
    // A control widget without a control has been detached: the widget still exists, but the
    // control behind it must no longer be used.
    if (own && !own->Control()) {
      Gone();
      return false;
    }
    return true;
  }
  void Gone() {
    // A detach may be followed by the widget's destruction; the second call ends here, so the
    // owner is told once.
    if (!FWidget) return;
    FWidget = nullptr;
    FOwner->ControlGone();
  }

  ThxControlState* FOwner;
  QWidget* FWidget;
};

ThxControlState::ThxControlState(ThxWinControl* AControl) : FControl(AControl) {
  FCurState.Enabled = true;
  FLastState.Enabled = true;
  // Without a widget there is nothing to filter: the object stays inert, with no watcher and no
  // timer.
  if (!FControl || !FControl->Widget()) {
    FControl = nullptr;
    return;
  }
  FWatcher = std::make_unique<TWatcher>(this, FControl->Widget());
  FTimer = new QTimer(FWatcher.get());
  FTimer->setInterval(MouseLeaveInterval);
  QObject::connect(FTimer, &QTimer::timeout, FWatcher.get(), [this] {
    if (FMouseLeaveTimerHandle != 0) UpdateHotState(false);
  });
}

ThxControlState::~ThxControlState() {
  // The timer is a child of the watcher, so it has to be stopped before the reset deletes it.
  if (FTimer) FTimer->stop();
  FWatcher.reset();
}

void ThxControlState::ControlGone() {
  FControl = nullptr;
  if (FTimer) FTimer->stop();
  FMouseLeaveTimerHandle = 0;
}

void ThxControlState::Invalidate() {
  if (FControl) FControl->Invalidate();
}

void ThxControlState::SetSelected(bool Value) {
  FCurState.Selected = Value;
  Invalidate();
}

void ThxControlState::SetMouseDown(bool Value) {
  FCurState.MouseDown = Value;
  Invalidate();
}

void ThxControlState::FocusChanged() {
  if (!FControl || FControl->InState(csDesigning)) return;
  QWidget* own = FControl->Widget();
  QWidget* focus = QApplication::focusWidget();
  // Focus on a child widget counts as the control's own, which the widget's own focus events alone
  // would not show.
  const bool selected = own && focus && (focus == own || own->isAncestorOf(focus));
  if (selected == FCurState.Selected) return;
  SetSelected(selected);
}

void ThxControlState::EnabledChanged() {
  if (!FControl) return;
  const bool enabled = FControl->Enabled() && FControl->Widget()->isEnabled();
  FCurState.Enabled = enabled;
  UpdateHotState(false);
  // The hot-state update can run overriding code and repaint requests, so the control is tested
  // again before use.
  if (!FControl) return;
  TRect box;
  if (FControl->HandleAllocated() && FControl->Visible()) GetVisibleClientBox(FControl, box);
  // With no visible area the last state follows at once; otherwise it keeps its earlier value here
  // and may differ from the current one.
  if (box.Width() <= 0 || box.Height() <= 0) FLastState.Enabled = enabled;
  Invalidate();
}

void ThxControlState::UpdateHotState(bool Leaving) {
  if (!FControl || FControl->InState(csDesigning) || !FControl->HandleAllocated()) return;
  bool hot = false;
  TPoint p;
  const bool over = !Leaving && FControl->Enabled() && IsCursorOverControl(FControl, p);
  if (over) hot = WantHotTracking(p);
  // Clearing comes before the capture test below, so MouseOver can be cleared even while another
  // control holds the mouse.
  if (!hot && FCurState.MouseOver) {
    FCurState.MouseOver = false;
    Invalidate();
  }
  if (over) {
    // A mouse captured elsewhere cannot make this control hot, and the timer is left as it was.
    if (IsMouseCapturedElsewhere(FControl)) return;
    if (hot && !FCurState.MouseOver) {
      FCurState.MouseOver = true;
      Invalidate();
    }
  }
  // The timer runs only while hot. Each tick comes back through this method, which stops it once
  // the cursor has gone.
  if (hot) {
    FTimer->start();
    FMouseLeaveTimerHandle = MouseLeaveTimerId;
  } else {
    FTimer->stop();
    FMouseLeaveTimerHandle = 0;
  }
}

}  // namespace zv
