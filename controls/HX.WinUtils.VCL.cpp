/*
 * Works on the control tree: which part of a control shows, delivering waiting messages and
 * paints, placing windows and copying menus. Clipping rests on ThroughParents and
 * LessSiblingsAbove, which compute with Qt regions while climbing the parents; the public
 * functions convert client coordinates to window coordinates before and back after, and those that
 * give a TRect report only the bounding box. The flush functions deliver posted messages before
 * they paint, so the paint shows what the handlers changed. The one state kept here is the saved
 * rectangle of the main window.
 */
#include "HX.WinUtils.VCL.h"

#include "HXform.Base.VCL.h"

#include <cxxabi.h>

#include <cstdlib>
#include <typeinfo>

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QFontMetrics>
#include <QMenu>
#include <QWidget>

#include "HX.Controls.Widget.h"
#include "HX.Screens.h"
#include "HX.ThemeColors.VCL.h"
#include "HX.Themes.VCL.h"

namespace zv {
namespace {

// The search starts at the control itself, so a form that has the flag answers for itself.
IhxPaintLock* PaintLockOf(ThxControl* Control) {
  for (ThxControl* c = Control; c; c = c->Parent())
    if (auto* lock = dynamic_cast<IhxPaintLock*>(c)) return lock;
  return nullptr;
}

int MarginsWidth(ThxControl* Control) {
  return Control->AlignWithMargins() ? Control->Margins().Left() + Control->Margins().Right() : 0;
}

// The box can hold covered pixels: a region with a hole in its middle comes back as the full
// rectangle.
TRect BoxOf(const QRegion& Region) {
  return Region.isEmpty() ? TRect() : FromQRect(Region.boundingRect());
}

// Where the control's client (0, 0) lies in its own window.
TPoint ClientInWindow(ThxControl* Control) {
  auto* win = dynamic_cast<ThxWinControl*>(Control);
  return win ? TPoint(win->ClientInset().Left, win->ClientInset().Top) : TPoint(0, 0);
}

bool IsOpaqueChild(ThxControl* Child) { return Child->Visible() && Child->IsWindowed(); }

// Windows lie above every control without one; among equals the later in
// the parent's list is the higher.
QRegion LessSiblingsAbove(ThxWinControl* Parent, ThxControl* Control, QRegion Region) {
  // Turns true when the walk passes the control itself; siblings after that point lie higher in
  // the list.
  bool above = false;
  for (int i = 0; i < Parent->ControlCount() && !Region.isEmpty(); ++i) {
    ThxControl* sibling = Parent->Controls(i);
    if (sibling == Control) {
      above = true;
      continue;
    }
    // A windowed sibling covers a windowless control from any place in the list, but a windowed
    // control only from a later place. A windowless sibling covers only a windowless control, and
    // only from a later place.
    const bool covers = sibling->IsWindowed() ? (above || !Control->IsWindowed()) : (above && !Control->IsWindowed());
    if (covers && sibling->Visible()) Region -= ToQRect(sibling->BoundsRect());
  }
  return Region;
}

// Region in the control's window coordinates, clipped up the parent chain.
QRegion ThroughParents(ThxControl* Control, QRegion Region) {
  // Sums up the shifts made on the way up, so that the result can be moved back into the control's
  // own window coordinates.
  QPoint moved;
  for (ThxControl* c = Control; ThxWinControl* parent = c->Parent(); c = parent) {
    // Only the parents are asked here; whether the control itself is visible is for the caller to
    // check.
    if (!parent->Visible()) return QRegion();
    const QPoint toParent(c->Left(), c->Top());
    // Bounds and ClientRect are in the parent's client coordinates, so clipping comes after this
    // shift and before the parent's inset is added. A control 30 wide at x 10 in a client area 35
    // wide covers 10 to 40, is cut to 10 to 35, and with an inset of 2 goes on as 12 to 37. Moving
    // back by 12 leaves 0 to 25 of the control.
    Region.translate(toParent);
    moved += toParent;
    Region &= ToQRect(parent->ClientRect());
    Region = LessSiblingsAbove(parent, c, Region);
    if (Region.isEmpty()) return Region;
    const TPoint inset = ClientInWindow(parent);
    Region.translate(inset.X, inset.Y);
    moved += QPoint(inset.X, inset.Y);
  }
  Region.translate(-moved);
  return Region;
}

}  // namespace

QRegion GetVisibleRegion(ThxControl* Control, bool NonClient) {
  if (!Control || !Control->Visible()) return QRegion();
  // The whole window, ring included, is clipped once; the client rectangle, moved by the inset
  // into the same coordinates, then splits it into the ring and the client part.
  const QRegion window = ThroughParents(Control, QRegion(0, 0, Control->Width(), Control->Height()));
  const TPoint inset = ClientInWindow(Control);
  const QRect client = ToQRect(Control->ClientRect()).translated(inset.X, inset.Y);
  if (NonClient) return window - client;
  return (window & client).translated(-inset.X, -inset.Y);
}

QRegion GetVisibleClientRegion(ThxControl* Control) { return GetVisibleRegion(Control, false); }
QRegion GetVisibleNonClientRegion(ThxControl* Control) { return GetVisibleRegion(Control, true); }

void GetVisibleRegionBox(ThxControl* Control, bool NonClient, TRect& Rect) {
  Rect = BoxOf(GetVisibleRegion(Control, NonClient));
}

void GetVisibleClientBox(ThxControl* Control, TRect& Rect) { GetVisibleRegionBox(Control, false, Rect); }

// A child over the top 30 rows of a 100 x 100 rectangle leaves (0, 30, 100, 100), while a child in
// the middle leaves the box unchanged. A fully covered rectangle gives an empty result.
void GetOpaqueFreeRect(ThxWinControl* Control, const TRect& Rect, TRect& Result) {
  QRegion region(ToQRect(Rect));
  for (int i = 0; i < Control->ControlCount() && !region.isEmpty(); ++i)
    if (IsOpaqueChild(Control->Controls(i))) region -= ToQRect(Control->Controls(i)->BoundsRect());
  Result = BoxOf(region);
}

void GetClientOpaqueFreeRect(ThxWinControl* Control, TRect& Result) {
  GetOpaqueFreeRect(Control, Control->ClientRect(), Result);
}

void SubtractSiblingsAbove(ThxWinControl* Parent, ThxControl* Control, const TRect& Rect, TRect& Result) {
  Result = BoxOf(LessSiblingsAbove(Parent, Control, QRegion(ToQRect(Rect))));
}

void ClipThroughParents(ThxControl* Control, const TRect& Rect, TRect& Result) {
  const TPoint inset = ClientInWindow(Control);
  const QRegion region = ThroughParents(Control, QRegion(ToQRect(Rect).translated(inset.X, inset.Y)));
  Result = BoxOf(region.translated(-inset.X, -inset.Y));
}

void GetUnobscuredClientRect(ThxWinControl* Panel, TRect& Rect) {
  // Emptied first, so a null or hidden panel does not leave the caller's old value standing.
  Rect = TRect();
  if (Panel && Panel->Visible()) ClipThroughParents(Panel, Panel->ClientRect(), Rect);
}

void ExcludeOpaqueChildren(ThxWinControl* Control, ThxCanvas& Canvas) {
  for (int i = 0; i < Control->ControlCount(); ++i)
    if (IsOpaqueChild(Control->Controls(i))) Canvas.ExcludeClipRect(Control->Controls(i)->BoundsRect());
}

void RepaintControlTree(ThxControl* Control) {
  auto* win = dynamic_cast<ThxWinControl*>(Control);
  if (!win) return;
  if (win->HandleAllocated()) win->Invalidate();
  for (int i = 0; i < win->ControlCount(); ++i) RepaintControlTree(win->Controls(i));
}

// Qt keeps the region that waits to be painted to itself: a window is
// painted whole, which leaves a window without waiting paints as it was.
void UpdateAllForms() {
  if (!qApp) return;
  for (QWidget* w : QApplication::topLevelWidgets()) {
    // Top-level widgets that are not ours, such as Qt menus, fail the cast and are left alone.
    // repaint() paints at once, where update() would only queue a paint.
    auto* own = dynamic_cast<ZvControlWidget*>(w);
    if (own && own->Control() && w->isVisible()) w->repaint();
  }
}

namespace {
bool IsEnableMessage(const TMessage& M) { return M.Msg == WM_ENABLE || M.Msg == CM_ENABLEDCHANGED; }
}  // namespace

void FlushPaintMessages() {
  DispatchPostedMessages(IsEnableMessage);
  UpdateAllForms();
}

void FlushActivationMessages() {
  // Other kinds of message stay in the queue. Erasures are removed after this dispatch, so those
  // posted by the handlers it runs are dropped too.
  DispatchPostedMessages(
      [](const TMessage& M) { return M.Msg == WM_HX_FORMDEFERRED || IsEnableMessage(M) || M.Msg == WM_NCPAINT; });
  // The paint below erases whatever it paints.
  RemovePostedMessages([](const TMessage& M) { return M.Msg == WM_ERASEBKGND; });
  UpdateAllForms();
}

// Null counts as obscured. Both parts must be empty: a window whose client area is covered but
// whose border still shows is not obscured.
bool IsWindowObscured(ThxWinControl* Window) {
  if (!Window || !Window->Showing()) return true;
  return GetVisibleRegion(Window, false).isEmpty() && GetVisibleRegion(Window, true).isEmpty();
}

bool IsFormInLockPaint(ThxControl* Control) {
  IhxPaintLock* lock = PaintLockOf(Control);
  return lock && lock->InLockPaint();
}

void SetFormInLockPaint(ThxControl* Control, bool Value) {
  if (IhxPaintLock* lock = PaintLockOf(Control)) lock->SetInLockPaint(Value);
}

bool ProcessNonInputMessage() {
  if (!QCoreApplication::instance()) return false;
  // Read before the pass, which may empty the queue. Only posted messages count, so a pass that
  // runs nothing but paints or timers answers false.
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
  // The recursion comes before Perform, which gives the children-first order. A windowless child
  // returns from the recursion at once but still gets the message itself.
  for (int i = 0; i < win->ControlCount(); ++i) {
    ThxControl* child = win->Controls(i);
    SendToAllChildren(child, Msg, WParam, LParam);
    child->Perform(Msg, WParam, LParam);
  }
}

bool BroadcastToWinControls(ThxWinControl* Control, uint32_t Msg, WPARAM WParam, LPARAM LParam) {
  if (!Control || !Control->HandleAllocated()) return false;
  // In the loop the recursive call stands left of the ||; with the flag first, one child answering
  // 1 would keep the message from the children after it.
  bool any = false;
  for (int i = 0; i < Control->ControlCount(); ++i)
    if (auto* child = dynamic_cast<ThxWinControl*>(Control->Controls(i)))
      any = BroadcastToWinControls(child, Msg, WParam, LParam) || any;
  // Perform is on the left for the same reason: the control gets the message whatever its children
  // answered.
  return Control->Perform(Msg, WParam, LParam) == 1 || any;
}

bool IsControlShowing(ThxControl* Control) { return Control && Control->Showing(); }

// A width of 80 with margins of 3 on both sides gives 86, or 80 when the control does not align
// with margins.
int ControlOuterWidth(ThxControl* Control) { return Control->Width() + MarginsWidth(Control); }

int ControlOuterHeight(ThxControl* Control) {
  const int margins = Control->AlignWithMargins() ? Control->Margins().Top() + Control->Margins().Bottom() : 0;
  return Control->Height() + margins;
}

int ControlOuterRight(ThxControl* Control) { return Control->Left() + ControlOuterWidth(Control); }

bool ControlOverflowsParent(ThxControl* Control) {
  ThxWinControl* parent = Control ? Control->Parent() : nullptr;
  if (!parent || !Control->Visible()) return false;
  // Left 60, width 40 and a right margin of 3 end at 103. A parent 110 wide with a right padding
  // of 8 has room up to 102, so the control overflows; ending exactly at 102 would still fit.
  const int right = Control->Left() + Control->Width() + (Control->AlignWithMargins() ? Control->Margins().Right() : 0);
  return right > parent->Width() - parent->Padding().Right();
}

bool AnyChildOverflowsParent(ThxWinControl* Parent) {
  for (int i = 0; Parent && i < Parent->ControlCount(); ++i)
    if (ControlOverflowsParent(Parent->Controls(i))) return true;
  return false;
}

void PlaceControlLeftOf(ThxControl* Control, ThxControl* Other) {
  // With Other at 100 and a left margin of 3, a control 50 wide with a right margin of 2 goes to
  // 100 - 3 - 2 - 50 = 45.
  const int otherLeft = Other->Left() - (Other->AlignWithMargins() ? Other->Margins().Left() : 0);
  const int rightMargin = Control->AlignWithMargins() ? Control->Margins().Right() : 0;
  Control->SetLeft(otherLeft - rightMargin - Control->Width());
}

void PropagateDragEvents(ThxControl* Control) {
  auto* win = dynamic_cast<ThxWinControl*>(Control);
  if (!win) return;
  for (int i = 0; i < win->ControlCount(); ++i) {
    ThxControl* child = win->Controls(i);
    child->OnDragOver = Control->OnDragOver;
    child->OnDragDrop = Control->OnDragDrop;
    PropagateDragEvents(child);
  }
}

void PaintParentInto(ThxControl* Control, ThxWinControl* Parent, ThxCanvas& Canvas) {
  if (!Control || !Parent) return;
  // The saved state takes back the origin shift below. For a control at (20, 10) in a parent with
  // an inset of 2 the shift is (-22, -12), so the point of the parent's window under the control's
  // corner lands on (0, 0).
  const int saved = Canvas.SaveDC();
  // The parent's window (0, 0) lands where it lies relative to the control.
  Canvas.MoveWindowOrg(-Control->Left() - Parent->ClientInset().Left, -Control->Top() - Parent->ClientInset().Top);
  Parent->PaintTo(Canvas, PRF_CLIENT | PRF_ERASEBKGND);
  Canvas.RestoreDC(saved);
}

// isAncestorOf is false for the widget itself, hence the separate comparison. It also stops at
// window borders, so a popup that is a window of its own is not inside its parent.
bool IsWindowInside(const QWidget* Window, const QWidget* Parent) {
  return Window && Parent && (Window == Parent || Parent->isAncestorOf(Window));
}

void CenterFormOnMonitorOfRect(ThxWinControl* Form, const TRect& Rect) {
  const auto screens = ThxScreens::Screens();
  if (!Form || screens.empty()) return;
  // The index comes from a separate reading of the screen list, so it is checked against this one
  // before use.
  const size_t index = static_cast<size_t>(MonitorIndexOfRect(Rect));
  const TRect work = ThxScreens::WorkAreaOf(screens[index < screens.size() ? index : 0]);
  // An 800 wide form on a work area from 0 to 1920 goes to 560. A form larger than the work area
  // sticks out equally on both sides.
  Form->SetBounds(work.Left + (work.Width() - Form->Width()) / 2, work.Top + (work.Height() - Form->Height()) / 2,
                  Form->Width(), Form->Height());
}

// The caption is measured as plain text, so an ampersand that marks the accelerator adds its own
// width.
int ButtonTextWidth(const ThxControl* Button, const std::u16string& Caption) {
  return QFontMetrics(Button->Font().ToQFont()).horizontalAdvance(QString::fromStdU16String(Caption));
}

void DrawThemedEditEdge(ThxCanvas& Canvas, TRect& Rect) {
  ThxThemeState state;
  state.Enabled = true;
  ThxThemes::DrawThemedBorders(Canvas, nullptr, state, sbsEdit, Rect);
  Rect = TRect(Rect.Left + 2, Rect.Top + 2, Rect.Right - 2, Rect.Bottom - 2);
}

void DrawControlEdge(ThxCanvas& Canvas, ThxWinControl* Control, TRect& Rect) {
  if (!Control) return;
  if (Control->ExStyle() & WS_EX_CLIENTEDGE) {
    if (VisualThemesOn()) {
      DrawThemedEditEdge(Canvas, Rect);
      return;
    }
    ThxThemes::DrawSunkenEdge(Canvas, Rect);
    Rect = TRect(Rect.Left + 2, Rect.Top + 2, Rect.Right - 2, Rect.Bottom - 2);
  } else if (Control->WindowStyle() & WS_BORDER) {
    const int saved = Canvas.SaveDC();
    Canvas.Brush.Style = bsSolid;
    Canvas.Brush.Color = SystemColor(COLOR_WINDOWFRAME);
    Canvas.FrameRect(Rect);
    Canvas.RestoreDC(saved);
    Rect = TRect(Rect.Left + 1, Rect.Top + 1, Rect.Right - 1, Rect.Bottom - 1);
  }
}

namespace {
TRect g_mainWindowRect;
}

void SaveMainWindowRect(const TRect& Rect) { g_mainWindowRect = Rect; }

void CenterFormOnMainMonitor(ThxWinControl* Form) {
  // The main form's place now; the one saved before it existed else.
  ThxForm* main = ThxForm::MainForm();
  // The main form cannot be centred on its own place, so it takes the saved rectangle as well.
  CenterFormOnMonitorOfRect(Form, main && main != Form ? main->BoundsRect() : g_mainWindowRect);
}

void PaintParentBackground(ThxControl* Control, ThxCanvas& Canvas, bool) {
  if (Control && Control->Parent()) PaintParentInto(Control, Control->Parent(), Canvas);
}

std::string GetWindowClassName(HWND Window) {
  ThxWinControl* control = FindControl(Window);
  if (!control) return std::string();
  // The control's own C++ class, without its namespace.
  int status = 0;
  // typeid of the dereferenced pointer names the object's real class, not ThxWinControl. The
  // demangled text is allocated with malloc and freed once it is copied; when demangling fails,
  // the raw name is used and free gets a null pointer, which does nothing.
  char* made = abi::__cxa_demangle(typeid(*control).name(), nullptr, nullptr, &status);
  std::string name = status == 0 && made ? made : typeid(*control).name();
  std::free(made);
  // Cuts after the last scope mark: zv::ThxForm becomes ThxForm.
  if (const size_t colon = name.rfind("::"); colon != std::string::npos) name.erase(0, colon + 2);
  return name.substr(0, 256);
}

// A chain of parents that ends in a control which is not a ThxWinControl also gives null, through
// the cast.
ThxWinControl* GetOwnerForm(ThxControl* Control) {
  if (!Control) return nullptr;
  ThxControl* top = Control;
  while (top->Parent()) top = top->Parent();
  return dynamic_cast<ThxWinControl*>(top);
}

int MonitorIndexOfRect(const TRect& Rect) {
  const auto screens = ThxScreens::Screens();
  for (size_t i = 0; i < screens.size(); ++i) {
    const TRect b = screens[i].Bounds();
    // Right and bottom are exclusive, so with two screens side by side a point at x 1920 belongs
    // to the one that starts there. The 0 returned when nothing matches also comes back for an
    // empty list, so callers check the list themselves.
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
  // Button top 1000, bottom 1020, height 300, work area bottom 1040: in mode 0 the top of 1021
  // would end at 1321, so the window flips above to 699 and ends one pixel over the button. In
  // other modes it rests on the work area's bottom, at 740. Without 300 free pixels above, it
  // stays below and overhangs.
  if (top + FormHeight > work.Bottom && Button.Top - FormHeight - 1 >= 0) {
    Below = false;
    top = Mode == 0 ? Button.Top - FormHeight - 1 : work.Bottom - FormHeight;
  }
  int left = Mode == 1 ? Button.Right : Button.Left;
  LeftAligned = left + FormWidth <= work.Right;
  // A 200 wide window at 1800 would pass a work area ending at 1920. Mode 0 lines up the right
  // edges, so a button ending at 1880 gives 1680; modes 1 and 2 push the window against the work
  // area's edge, at 1720.
  if (!LeftAligned) left = (Mode == 1 || Mode == 2) ? work.Right - FormWidth : Button.Right - FormWidth;
  Rect = TRect(left, top, left + FormWidth, top + FormHeight);
}

void ShowMenuItemsByTag(QMenu* Menu, int Mask) {
  if (!Menu) return;
  for (QAction* action : Menu->actions()) {
    const int tag = action->data().toInt();
    // Mask 6 shows tag 4, since they share a bit, and hides tag 8. An item without data has tag 0
    // and shows only with mask 255.
    if (tag != 1) action->setVisible(Mask == 255 || (Mask & tag) != 0);
    // menu() is null for a plain item, and the test at the top ends the recursion there. Sub-menus
    // of items with tag 1 are still gone through.
    ShowMenuItemsByTag(action->menu(), Mask);
  }
}

namespace {
// actions() returns a copy of the list, so items appended to Target do not lengthen the loop even
// when both menus are the same.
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
    // The connection ends when either action is destroyed. Text, tick and enabled state were
    // copied once, so later changes to the source do not reach the copy.
    QObject::connect(copy, &QAction::triggered, item, &QAction::trigger);
  }
}
}  // namespace

void CopyMenuItems(QMenu* Target, QMenu* Source) {
  if (Target && Source) CopyActions(Target, Source);
}

void AppendPopupMenu(QMenu* Menu, QMenu* Other) {
  // An empty Other is turned away before the separator is added, so Menu does not end in a stray
  // line.
  if (!Menu || !Other || Other->actions().isEmpty()) return;
  if (!Menu->actions().isEmpty()) Menu->addSeparator();
  CopyActions(Menu, Other);
}

char16_t AcceleratorOf(const std::u16string& Caption) {
  // Stops one short of the end, so a lone ampersand at the end is no accelerator. In "Save &&
  // E&xit" the pair is skipped as a whole and the result is x; without the extra step its second
  // half would count as a mark.
  for (size_t i = 0; i + 1 < Caption.size(); ++i) {
    if (Caption[i] != u'&') continue;
    if (Caption[i + 1] != u'&') return Caption[i + 1];
    ++i;
  }
  return 0;
}

bool IsAccel(char16_t Key, const std::u16string& Caption) {
  // Only a to z are folded; other letters must match exactly. The test for 0 below keeps a Key of
  // 0 from matching a caption without an accelerator.
  const auto upper = [](char16_t C) { return C >= u'a' && C <= u'z' ? static_cast<char16_t>(C - 32) : C; };
  const char16_t accel = AcceleratorOf(Caption);
  return accel != 0 && upper(accel) == upper(Key);
}

}  // namespace zv
