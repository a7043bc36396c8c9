#include "HX.WinUtils.VCL.h"

#include <QAction>
#include <QCoreApplication>
#include <QMenu>
#include <QWidget>

#include "HX.Screens.h"

namespace zv {
namespace {

IhxPaintLock* PaintLockOf(ThxControl* Control) {
  for (ThxControl* c = Control; c; c = c->Parent())
    if (auto* lock = dynamic_cast<IhxPaintLock*>(c)) return lock;
  return nullptr;
}

int MarginsWidth(ThxControl* Control) {
  return Control->AlignWithMargins() ? Control->Margins().Left() + Control->Margins().Right() : 0;
}

}  // namespace

bool IsFormInLockPaint(ThxControl* Control) {
  IhxPaintLock* lock = PaintLockOf(Control);
  return lock && lock->InLockPaint();
}

void SetFormInLockPaint(ThxControl* Control, bool Value) {
  if (IhxPaintLock* lock = PaintLockOf(Control)) lock->SetInLockPaint(Value);
}

bool ProcessNonInputMessage() {
  if (!QCoreApplication::instance()) return false;
  const bool waiting = PendingPostedMessages() > 0;
  // One pass of the loop: Qt delivers only the events queued before it
  // started, so what the handlers post now waits for the next pass.
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  return waiting;
}

void ProcessNonInputMessages() { ProcessNonInputMessage(); }

void SendToAllChildren(ThxControl* Control, uint32_t Msg, WPARAM WParam, LPARAM LParam) {
  auto* win = dynamic_cast<ThxWinControl*>(Control);
  if (!win) return;
  for (int i = 0; i < win->ControlCount(); ++i) {
    ThxControl* child = win->Controls(i);
    SendToAllChildren(child, Msg, WParam, LParam);
    child->Perform(Msg, WParam, LParam);
  }
}

bool BroadcastToWinControls(ThxWinControl* Control, uint32_t Msg, WPARAM WParam, LPARAM LParam) {
  if (!Control || !Control->HandleAllocated()) return false;
  bool any = false;
  for (int i = 0; i < Control->ControlCount(); ++i)
    if (auto* child = dynamic_cast<ThxWinControl*>(Control->Controls(i)))
      any = BroadcastToWinControls(child, Msg, WParam, LParam) || any;
  return Control->Perform(Msg, WParam, LParam) == 1 || any;
}

bool IsControlShowing(ThxControl* Control) { return Control && Control->Showing(); }

int ControlOuterWidth(ThxControl* Control) { return Control->Width() + MarginsWidth(Control); }

int ControlOuterHeight(ThxControl* Control) {
  const int margins = Control->AlignWithMargins() ? Control->Margins().Top() + Control->Margins().Bottom() : 0;
  return Control->Height() + margins;
}

int ControlOuterRight(ThxControl* Control) { return Control->Left() + ControlOuterWidth(Control); }

bool ControlOverflowsParent(ThxControl* Control) {
  ThxWinControl* parent = Control ? Control->Parent() : nullptr;
  if (!parent || !Control->Visible()) return false;
  const int right = Control->Left() + Control->Width() + (Control->AlignWithMargins() ? Control->Margins().Right() : 0);
  return right > parent->Width() - parent->Padding().Right();
}

bool AnyChildOverflowsParent(ThxWinControl* Parent) {
  for (int i = 0; Parent && i < Parent->ControlCount(); ++i)
    if (ControlOverflowsParent(Parent->Controls(i))) return true;
  return false;
}

void PlaceControlLeftOf(ThxControl* Control, ThxControl* Other) {
  const int otherLeft = Other->Left() - (Other->AlignWithMargins() ? Other->Margins().Left() : 0);
  const int rightMargin = Control->AlignWithMargins() ? Control->Margins().Right() : 0;
  Control->SetLeft(otherLeft - rightMargin - Control->Width());
}

void PaintParentInto(ThxControl* Control, ThxWinControl* Parent, ThxCanvas& Canvas) {
  if (!Control || !Parent) return;
  const int saved = Canvas.SaveDC();
  // The parent's window (0, 0) lands where it lies relative to the control.
  Canvas.MoveWindowOrg(-Control->Left() - Parent->ClientInset().Left, -Control->Top() - Parent->ClientInset().Top);
  Parent->PaintTo(Canvas, PRF_CLIENT | PRF_ERASEBKGND);
  Canvas.RestoreDC(saved);
}

bool IsWindowInside(const QWidget* Window, const QWidget* Parent) {
  return Window && Parent && (Window == Parent || Parent->isAncestorOf(Window));
}

void CenterFormOnMonitorOfRect(ThxWinControl* Form, const TRect& Rect) {
  const auto screens = ThxScreens::Screens();
  if (!Form || screens.empty()) return;
  const size_t index = static_cast<size_t>(MonitorIndexOfRect(Rect));
  const TRect work = ThxScreens::WorkAreaOf(screens[index < screens.size() ? index : 0]);
  Form->SetBounds(work.Left + (work.Width() - Form->Width()) / 2, work.Top + (work.Height() - Form->Height()) / 2,
                  Form->Width(), Form->Height());
}

int MonitorIndexOfRect(const TRect& Rect) {
  const auto screens = ThxScreens::Screens();
  for (size_t i = 0; i < screens.size(); ++i) {
    const TRect b = screens[i].Bounds();
    if (Rect.Left >= b.Left && Rect.Left < b.Right && Rect.Top >= b.Top && Rect.Top < b.Bottom)
      return static_cast<int>(i);
  }
  return 0;
}

void GetDropDownFormRect(const TRect& Button, int FormWidth, int FormHeight, int Mode, TRect& Rect, bool& Below,
                         bool& LeftAligned) {
  const auto screens = ThxScreens::Screens();
  TRect work(0, 0, FormWidth, FormHeight);
  if (!screens.empty()) {
    size_t index = static_cast<size_t>(MonitorIndexOfRect(Button));
    work = ThxScreens::WorkAreaOf(screens[index < screens.size() ? index : 0]);
  }
  int top = Mode == 0 ? Button.Bottom + 1 : Button.Top + 1;
  Below = true;
  if (top + FormHeight > work.Bottom && Button.Top - FormHeight - 1 >= 0) {
    Below = false;
    top = Mode == 0 ? Button.Top - FormHeight - 1 : work.Bottom - FormHeight;
  }
  int left = Mode == 1 ? Button.Right : Button.Left;
  LeftAligned = left + FormWidth <= work.Right;
  if (!LeftAligned) left = (Mode == 1 || Mode == 2) ? work.Right - FormWidth : Button.Right - FormWidth;
  Rect = TRect(left, top, left + FormWidth, top + FormHeight);
}

void ShowMenuItemsByTag(QMenu* Menu, int Mask) {
  if (!Menu) return;
  for (QAction* action : Menu->actions()) {
    const int tag = action->data().toInt();
    if (tag != 1) action->setVisible(Mask == 255 || (Mask & tag) != 0);
    ShowMenuItemsByTag(action->menu(), Mask);
  }
}

namespace {
void CopyActions(QMenu* Target, QMenu* Source) {
  for (QAction* item : Source->actions()) {
    if (item->isSeparator()) {
      Target->addSeparator();
      continue;
    }
    if (QMenu* sub = item->menu()) {
      QMenu* copy = Target->addMenu(sub->icon(), sub->title());
      CopyActions(copy, sub);
      copy->menuAction()->setData(item->data());
      copy->menuAction()->setVisible(item->isVisible());
      copy->menuAction()->setEnabled(item->isEnabled());
      continue;
    }
    // The copy stands for the source item: its trigger triggers the source.
    QAction* copy = Target->addAction(item->icon(), item->text());
    copy->setCheckable(item->isCheckable());
    copy->setChecked(item->isChecked());
    copy->setEnabled(item->isEnabled());
    copy->setVisible(item->isVisible());
    copy->setShortcut(item->shortcut());
    copy->setToolTip(item->toolTip());
    copy->setData(item->data());
    QObject::connect(copy, &QAction::triggered, item, &QAction::trigger);
  }
}
}  // namespace

void CopyMenuItems(QMenu* Target, QMenu* Source) {
  if (Target && Source) CopyActions(Target, Source);
}

void AppendPopupMenu(QMenu* Menu, QMenu* Other) {
  if (!Menu || !Other || Other->actions().isEmpty()) return;
  if (!Menu->actions().isEmpty()) Menu->addSeparator();
  CopyActions(Menu, Other);
}

}  // namespace zv
