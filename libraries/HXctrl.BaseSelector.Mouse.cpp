// The selector and the mouse: clicks that select and focus (a press on a
// selected row of a multi-selection waits for the release, so a drag keeps
// the selection), outline buttons, double clicks, the slow second click that
// edits in place, and what a drag over the control decides: the drop
// position and its marker, scrolling at the edges and expanding a hovered
// folder. The drag of rows itself, its picture and its way between
// selectors are in HXctrl.BaseSelector.Drag.cpp.
//
// On Linux the double-click time and the drag distance are Qt's style
// hints, the timers are Qt timers owned by the control, and the drag image
// is never hidden while the marker is drawn (that was needed before Vista
// only).
#include <QAction>
#include <QActionGroup>
#include <QGuiApplication>
#include <QMenu>
#include <QPointer>
#include <QStyleHints>
#include <QTimer>

#include <algorithm>

#include "HX.DataSet.h"
#include "HX.SysUtils.h"
#include "HX.DragDrop.Target.h"
#include "HX.WinUtils.VCL.h"
#include "HXctrl.BaseSelector.h"
#include "HXctrl.ScrollBar.VCL.h"
#include "HXctrl.SelectorLayout.h"

namespace zv {

namespace {

uint32_t DoubleClickTime() {
  const int ms = QGuiApplication::styleHints() ? QGuiApplication::styleHints()->mouseDoubleClickInterval() : 400;
  return uint32_t(std::max(ms, 1));
}

constexpr int kDragScrollInterval = 10;
// The marker of an outline node is indented by twice the unscaled outline
// width.
constexpr int kNodeMarkerIndent = 32;
constexpr int kDropOnto = 2;

}  // namespace

// With the timers, what else of the mouse side needs Qt: the drop target
// and the menus the control refers to without owning them.
struct ThxBaseSelector::TMouseTimers {
  QTimer Edit;
  QTimer DragOver;
  QTimer DragScroll;
  std::unique_ptr<ThxOleDropTarget> DropTarget;
  QPointer<QMenu> PopupMenu;
  QPointer<QMenu> ViewPopupMenu;
};

void ThxBaseSelector::TMouseTimersDeleter::operator()(TMouseTimers* Timers) const { delete Timers; }

ThxBaseSelector::TMouseTimers& ThxBaseSelector::MouseTimers() {
  if (!FMouseTimers) {
    FMouseTimers.reset(new TMouseTimers);
    FMouseTimers->Edit.setSingleShot(true);
    QObject::connect(&FMouseTimers->Edit, &QTimer::timeout, [this] { EditTimerFired(); });
    QObject::connect(&FMouseTimers->DragOver, &QTimer::timeout, [this] { DragOverTimerFired(); });
    QObject::connect(&FMouseTimers->DragScroll, &QTimer::timeout, [this] { DragScrollTimerFired(); });
  }
  return *FMouseTimers;
}

bool ThxBaseSelector::EditTimerActive() const { return FMouseTimers && FMouseTimers->Edit.isActive(); }
bool ThxBaseSelector::DragOverTimerActive() const { return FMouseTimers && FMouseTimers->DragOver.isActive(); }

uint32_t ThxBaseSelector::MouseTickCount() const {
  using namespace std::chrono;
  return uint32_t(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

// The drag rectangle, scaled by the control's pixels per inch over the
// screen's (one and the same here: Qt's scaling is off).
bool ThxBaseSelector::WithinDragThreshold(int X, int Y) const {
  const int d = DragDistance();
  return std::abs(X - FClickPoint.X) <= d && std::abs(Y - FClickPoint.Y) <= d;
}

int ThxBaseSelector::ItemAtPoint(int X, int Y) { return FDataSource ? GetItemIndexFromPos(X, Y) : 0; }

bool ThxBaseSelector::IsButtonPos(int X, int Y) {
  if (!FActiveLayout || FActiveLayout->LayoutType() != sltOutline || !FDataSource) return false;
  const int index = ItemAtPoint(X, Y);
  if (index == 0) return false;
  const int depth = FDataSource->GetItemDepth(index);
  const int x = X + FLastHScrollPos;
  return x >= depth * FOutlineWidth && x < (depth + 1) * FOutlineWidth && FDataSource->HasButton(index);
}

// Toggles with painting held, shows an expanded item's shown descendants
// from the top, and repaints at once.
void ThxBaseSelector::ToggleItem(int Index) {
  LockPaint();
  try {
    if (FDataSource->ExpandCollapseItem(Index) && FDataSource->IsExpanded(Index))
      ScrollInView(Index, FDataSource->GetLastItemIndex(Index), true);
  } catch (...) {
    UnLockPaint();
    throw;
  }
  UnLockPaint();
  Invalidate();
  Update();
}

// ---------------------------------------------------------------------------
// Buttons

void ThxBaseSelector::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (Button == mbLeft && (Shift & platform::ssDouble))
    LeftButtonDblClk(Shift, X, Y);
  else if (Button == mbLeft)
    LeftButtonDown(Shift, X, Y);
  else if (Button == mbRight)
    RightButtonDown(Shift, X, Y);
  else
    ThxCustomControl::MouseDown(Button, Shift, X, Y);
}

void ThxBaseSelector::LeftButtonDown(TShiftState Shift, int X, int Y) {
  FWantDrag = false;
  FWantEdit = false;
  // A selection postponed by an earlier press that never came to its
  // release (a drag took it) must not run at this press's release.
  FMouseShiftIndex = 0;
  FSelMouseLocked = true;
  if (FDragDropNoSelect) FSavState = CreateState();
  // The click that focuses the control never edits.
  const bool mayEdit = Focused() && MouseTickCount() - FFocusTickCount > DoubleClickTime();
  ThxCustomControl::MouseDown(mbLeft, Shift, X, Y);
  if (CanFocus() && !Focused()) SetFocus();
  FMouseShift = Shift & (platform::ssShift | platform::ssCtrl | platform::ssAlt);
  const int index = ItemAtPoint(X, Y);
  if (index == 0) return;
  if (IsButtonPos(X, Y)) {
    ToggleItem(index);
    return;
  }
  if (!FDataSource->CanSelect(index)) return;
  ScrollInView(index);
  if (FMultiSelect && !FDataSource->CanMultiSelect(index, FMouseShift)) return;
  FMouseIndex = index;
  FWantEdit = GetSelected(index);
  if (FMultiSelect && (GetSelected(index) || (FMouseShift & platform::ssCtrl)) && FSelectedCount > 0)
    FMouseShiftIndex = index;
  else
    SelectIndex(index, FMouseShift, false);
  FClickPoint = TPoint(X, Y);
  FCursorPos = FClickPoint;
  FLastContainer = FActiveLayout ? FActiveLayout->GetContainerFromPos(FClickPoint) : nullptr;
  FWantDrag = true;
  FWantEdit = FWantEdit && mayEdit;
  FLastMouseRowID = FDataSource->GetRowID(index);
}

void ThxBaseSelector::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (Button == mbLeft) {
    LeftButtonUp(Shift, X, Y);
    return;
  }
  if (Button == mbRight && FMouseShiftIndex != 0) {
    const int index = FMouseShiftIndex;
    FMouseShiftIndex = 0;
    SelectIndex(index, FMouseShift, false);
  }
  ThxCustomControl::MouseUp(Button, Shift, X, Y);
  if (Button != mbRight) return;
  bool handled = false;
  DoContextPopup(TPoint(X, Y), handled);
  if (!handled && PopupMenu()) {
    const TPoint origin = ClientOrigin();
    PopupMenu()->popup(QPoint(origin.X + X, origin.Y + Y));
  }
}

void ThxBaseSelector::LeftButtonUp(TShiftState Shift, int X, int Y) {
  // The drop lands where the last mouse move took the drag.
  if (FDragging) EndDrag(true);
  FInMouseSelect = true;
  try {
    ThxCustomControl::MouseUp(mbLeft, Shift, X, Y);
  } catch (...) {
    FInMouseSelect = false;
    throw;
  }
  EndMouseSelect(false);
  if (FMouseIndex != 0) {
    if (FMouseShiftIndex != 0) {
      const int index = FMouseShiftIndex;
      FMouseShiftIndex = 0;
      SelectIndex(index, FMouseShift, false);
    }
    if (FWantEdit && WithinDragThreshold(X, Y) && FLastContainer && (FLastContainer->Options() & scoEditable))
      MouseTimers().Edit.start(int(DoubleClickTime()));
  }
  FInMouseSelect = false;
  FWantDrag = false;
}

void ThxBaseSelector::EditTimerFired() {
  if (FMouseTimers) FMouseTimers->Edit.stop();
  if (!FWantEdit || FMouseIndex == 0 || !FActiveLayout) return;
  FWantEdit = false;
  if (ThxSelectorContainer* container = FActiveLayout->GetContainerFromPos(FClickPoint))
    container->EditData(FMouseIndex);
}

void ThxBaseSelector::LeftButtonDblClk(TShiftState Shift, int X, int Y) {
  if (FMouseTimers) FMouseTimers->Edit.stop();
  FWantEdit = false;
  const int index = ItemAtPoint(X, Y);
  bool done = false;
  if (index != 0 && IsIndexExpandable(index)) {
    if (IsButtonPos(X, Y)) {
      done = true;
    } else if (!(FActiveLayout->Options() & sloOutlineNoDblClk)) {
      const bool wasExpanded = FDataSource->IsExpanded(index);
      ToggleItem(index);
      done = FDataSource->IsExpanded(index) != wasExpanded;
    }
  }
  if (!done && index != 0 && FDataSource->CanSelect(index)) {
    ThxCustomControl::MouseDown(mbLeft, Shift, X, Y);
    if (OnDBLClick) OnDBLClick(this);
  }
  EndMouseSelect(false);
}

void ThxBaseSelector::RightButtonDown(TShiftState Shift, int X, int Y) {
  if (FDragging) {
    EndDrag(false);
    return;
  }
  FWantDrag = false;
  FWantEdit = false;
  FMouseShiftIndex = 0;
  ThxCustomControl::MouseDown(mbRight, Shift, X, Y);
  if (CanFocus() && !Focused()) SetFocus();
  FMouseShift = Shift & (platform::ssShift | platform::ssCtrl | platform::ssAlt);
  const int index = ItemAtPoint(X, Y);
  if (index == 0 || !FDataSource->CanSelect(index)) return;
  ScrollInView(index);
  if (FMultiSelect && !FDataSource->CanMultiSelect(index, FMouseShift)) return;
  FMouseIndex = index;
  // A right click on a selected row keeps the selection for the menu.
  if (!GetSelected(index) || FSelectedCount == 0) {
    if (FMultiSelect)
      FMouseShiftIndex = index;
    else
      SelectIndex(index, FMouseShift, false);
  }
  FLastMouseRowID = FDataSource->GetRowID(index);
}

void ThxBaseSelector::EndMouseSelect(bool Restore) {
  if (!FSelMouseLocked || FDragging) return;
  FSelMouseLocked = false;
  if (!FWantSelChange) {
    FSavState.reset();
    return;
  }
  if (Restore && FSavState) {
    if (FSavState->SelectedBookMark.Index == 0) FSelectedIndex = 0;
    std::unique_ptr<ThxSelectorState> state = std::move(FSavState);
    RestoreState(*state);
  } else {
    FSavState.reset();
    SelectionChanged();
  }
}

// ---------------------------------------------------------------------------
// Starting a drag of rows

void ThxBaseSelector::MouseMove(TShiftState Shift, int X, int Y) {
  ThxCustomControl::MouseMove(Shift, X, Y);
  FLastMovePoint = TPoint(X, Y);
  if (FDragging) {
    DragMouseMove(X, Y);
    return;
  }
  if (FWantDrag && CanDragLow() && !WithinDragThreshold(X, Y)) {
    FWantDrag = false;
    StartDrag(FClickPoint);
  }
}

// The source's side of the end of a drag: whatever this control showed as
// a target goes, and with DragDropNoSelect the selection from before the
// press comes back.
void ThxBaseSelector::DoEndDrag(ThxComponent* Target, int X, int Y) {
  FDragging = false;
  RemoveDragLine();
  CancelDragOverExpand();
  if (FMouseTimers) FMouseTimers->DragScroll.stop();
  EndMouseSelect(true);
}

// ---------------------------------------------------------------------------
// Drops onto the control

void ThxBaseSelector::DoDragOverEx(ThxComponent* Source, int X, int Y, int Index, int State, bool& AcceptNew,
                                   bool& AcceptOver, bool& AcceptNode) {
  AcceptNew = false;
  AcceptOver = false;
  AcceptNode = false;
  if (OnDragOverEx) OnDragOverEx(this, Source, X, Y, Index, State, AcceptNew, AcceptOver, AcceptNode);
}

void ThxBaseSelector::DragOver(ThxComponent* Source, int X, int Y, int State, bool& Accept) {
  Accept = false;
  if (!FActiveLayout || !FDataSource) return;
  const int count = Count();
  int index = GetNearestItemIndexFromPos(X, Y);
  const bool pastEnd = index > count;
  if (pastEnd) index = count;
  FDragIndex = index;
  FCursorPos = TPoint(X, Y);
  FDropNew = FDropOver = FDropNode = FDropNodeBot = false;
  FDropNodeParent = nullptr;
  if (!MouseTimers().DragScroll.isActive()) {
    RemoveDragLine();
    MouseTimers().DragScroll.start(kDragScrollInterval);
  }
  OfferDragOverExpand(index);

  bool n = false, o = false, d = false;
  DoDragOverEx(Source, X, Y, index, State, n, o, d);
  if (!n && !o && !d) {
    RemoveDragLine();
    return;
  }
  const TRect r = GetItemRect(index);
  const bool horizontal = FActiveLayout->LayoutType() == sltIcon && FActiveLayout->Cols() > 1;
  const int p = horizontal ? X : Y;
  const int s = horizontal ? r.Left : r.Top;
  const int e = horizontal ? r.Width() : r.Height();
  const int q = e / 4, m = e - 2 * q, h = e / 2;

  ThxSelectorNode* node = FActiveLayout->LayoutType() == sltOutline ? FDataSource->GetNodeAtIndex(index) : nullptr;
  bool topLevel = true, after = true;
  if (node) {
    ThxSelectorNode* parent = node->ParentNode();
    topLevel = !parent || parent->ParentNode() == nullptr;
    if (topLevel) {
      FDropNodeParent = node;
      after = node->ChildCount() == 0 || !node->Expanded();
    } else {
      FDropNodeParent = parent;
      after = node->IsLastChild();
    }
  }
  int code = -1;
  if (count == 0) {
    code = n ? 0 : o ? 2 : -1;
  } else if (pastEnd) {
    code = n && after ? 4 : d && node ? 3 : o ? 2 : -1;
  } else if (p >= s + q + 1 && p <= s + q + m - 1 && o) {
    code = 2;
  } else if (p <= s + h) {
    code = d && node && !topLevel ? 1 : n && topLevel ? 0 : o ? 2 : -1;
  } else if (p > s + 2 * h) {
    code = n && after ? 4 : d && node ? 3 : o ? 2 : -1;
  } else if (d && node) {
    code = n && after && X < FOutlineWidth ? 4 : 3;
  } else {
    code = n && after ? 4 : o ? 2 : -1;
  }
  if (code < 0) return;
  Accept = true;
  if (code == 0 || code == 4) FDropNew = true;
  if (code == 1 || code == 3) FDropNode = true;
  if (code == 2) FDropOver = true;
  if ((n || d) && code != 2) {
    if (code == 3 && FDropNodeParent) {
      const ThxSelectorNode* parent = FDropNodeParent;
      const bool parentTop = !parent->ParentNode() || parent->ParentNode()->ParentNode() == nullptr;
      FDropNodeBot = d && ((parentTop && (parent->ChildCount() == 0 || !parent->Expanded())) ||
                           (!parentTop && node && node->IsLastChild()));
    }
    if (code == 3 || code == 4) FDragIndex = index + 1;
  }
  DrawDragMarker(FDragIndex, r, code);
}

void ThxBaseSelector::DragDrop(ThxComponent* Source, int X, int Y) {
  CancelDragOverExpand();
  if (OnDragDrop) OnDragDrop(this, Source, X, Y);
}

// The marker is painted with the items; drawing it is remembering it and
// repainting.
void ThxBaseSelector::DrawDragMarker(int Index, const TRect& R, int Code) {
  if (Code == FLastDragLinePos && Index == FLastDragLineIndex) return;
  if (FDragHightlightIndex > 0) InvalidateIndex(FDragHightlightIndex);
  if (Code == kDropOnto) {
    FDragHightlightIndex = Index;
    InvalidateIndex(Index);
  } else {
    FDragHightlightIndex = -1;
    Invalidate();
  }
  FLastDragLinePos = Code;
  FLastDragLineIndex = Index;
  FDragLineRect = R;
}

void ThxBaseSelector::RemoveDragLine() {
  if (FLastDragLinePos < 0 && FLastDragLineIndex < 0) return;
  if (FDragHightlightIndex > 0) InvalidateIndex(FDragHightlightIndex);
  FDragHightlightIndex = -1;
  FLastDragLinePos = -1;
  FLastDragLineIndex = -1;
  FDragLineRect = TRect();
  Invalidate();
}

void ThxBaseSelector::PaintDragMarker(ThxCanvas& Canvas) {
  const int code = FLastDragLinePos, index = FLastDragLineIndex;
  if (code < 0 || code == kDropOnto || !FActiveLayout) return;
  TRect area = ClientRect();
  if (FVertScrollBar->Visible()) area.Right -= FVertScrollBar->Width();
  if (FHorzScrollBar->Visible()) area.Bottom -= FHorzScrollBar->Height() + 3;
  const TRect r = FDragLineRect;
  const int count = Count();
  TRect drawn;
  if (!(FActiveLayout->LayoutType() == sltIcon && FActiveLayout->Cols() > 1)) {
    const int x1 = (code == 1 || code == 3 ? kNodeMarkerIndent : 0) - FLastHScrollPos;
    int y;
    if (code == 0 || code == 1)
      y = index <= 1 ? std::max(r.Top / 2, 1) : (GetItemRect(index - 1).Bottom + r.Top) / 2;
    else
      y = index > count ? r.Bottom : (r.Bottom + GetItemRect(index).Top) / 2;
    DrawDragInsertLine(Canvas, x1, area.Right, y, drawn);
  } else {
    int x;
    if (code == 0) {
      const bool firstColumn = index <= 1 || GetRow(index - 1) != GetRow(index);
      x = firstColumn ? r.Left / 2 + 1 : (GetItemRect(index - 1).Right + r.Left) / 2;
    } else if (index > count || GetRow(index) != GetRow(index - 1)) {
      x = (r.Right + area.Right) / 2;
    } else {
      x = (r.Right + GetItemRect(index).Left) / 2;
    }
    DrawVertDropLine(Canvas, x, r.Top, r.Bottom, drawn);
  }
}

// ---------------------------------------------------------------------------
// Scrolling and expanding under a drag

namespace {

// The scroll position a cursor at P asks for on one axis: within Band of
// the start (Lo) the contents move back by Step plus half the distance
// from the start, within Band of the end (Hi) forward by Step plus half
// the depth into the band; elsewhere they stay.
int DragScrollTarget(int P, int Lo, int Hi, int Band, int Step, int Pos, int MaxPos) {
  if (P >= Lo && P < Lo + Band) return std::max(0, Pos - (Step + (P - Lo) / 2));
  if (P >= Hi - Band && P < Hi) return std::max(Pos, std::min(MaxPos, Pos + Step + (P - (Hi - Band)) / 2));
  return Pos;
}

}  // namespace

// Near an edge of the item area the contents scroll, the faster the deeper
// the cursor is in the band; each bar on its own axis.
void ThxBaseSelector::DragScrollTimerFired() {
  const TPoint p = FCursorPos;
  const TRect whole = ClientRect();
  const bool inside = p.X >= whole.Left && p.X < whole.Right && p.Y >= whole.Top && p.Y < whole.Bottom;
  if ((!DragSource() && !FInOleDrag) || !inside) {
    RemoveDragLine();
    if (FMouseTimers) FMouseTimers->DragScroll.stop();
    return;
  }
  const TRect area = ItemPaintArea();
  const int band = int(Round(ScaledPercent() * 10));
  const int step = int(Round(ScaledPercent() * 1));
  // Each scroll pauses the expanding and takes the marker away first.
  auto scroll = [&](ThxScrollBar* Bar, int P, int Lo, int Hi, void (ThxBaseSelector::*SetPos)(int)) {
    if (!Bar->Visible()) return;
    const int pos = Bar->Position();
    const int target = DragScrollTarget(P, Lo, Hi, band, step, pos, Bar->Max() - Bar->PageSize());
    if (target == pos) return;
    if (FMouseTimers) FMouseTimers->DragOver.stop();
    RemoveDragLine();
    (this->*SetPos)(target);
  };
  scroll(FVertScrollBar, p.Y, area.Top, area.Bottom, &ThxBaseSelector::SetVertScrollPos);
  scroll(FHorzScrollBar, p.X, area.Left, area.Right, &ThxBaseSelector::SetHorzScrollPos);
}

void ThxBaseSelector::OfferDragOverExpand(int Index) {
  if (Index == FDragOverIndex) return;
  CancelDragOverExpand();
  if (Index != 0 && IsIndexExpandable(Index) && !FDataSource->IsExpanded(Index)) {
    FDragOverIndex = Index;
    MouseTimers().DragOver.start(int(2 * DoubleClickTime()));
  }
}

void ThxBaseSelector::CancelDragOverExpand() {
  FDragOverIndex = 0;
  if (FMouseTimers) FMouseTimers->DragOver.stop();
}

void ThxBaseSelector::DragOverTimerFired() {
  if (FMouseTimers) FMouseTimers->DragOver.stop();
  const int index = FDragOverIndex;
  FDragOverIndex = 0;
  if (!FAutoExpandOnDragOver || index == 0 || !FDataSource || index > Count()) return;
  if (FDataSource->IsExpanded(index)) return;
  // Only while the cursor still rests on that item (it may have left the
  // control since the last drag-over).
  const TPoint p = FCursorPos;
  const TRect client = ClientRect();
  if (p.X < client.Left || p.X >= client.Right || p.Y < client.Top || p.Y >= client.Bottom) return;
  if (GetItemIndexFromPos(p.X, p.Y) != index) return;
  RemoveDragLine();
  if (FDataSource->ExpandCollapseItem(index)) {
    ScrollInView(index, FDataSource->GetLastItemIndex(index), false);
    Invalidate();
  }
}

// ---------------------------------------------------------------------------
// Drops from other programs

ThxOleDropTarget* ThxBaseSelector::OleDropTarget() const {
  return FMouseTimers ? FMouseTimers->DropTarget.get() : nullptr;
}

void ThxBaseSelector::UpdateOleDropTarget() {
  TMouseTimers& timers = MouseTimers();
  if (!timers.DropTarget) {
    timers.DropTarget = std::make_unique<ThxOleDropTarget>();
    ThxOleDropTarget& target = *timers.DropTarget;
    // The target's answer is only whether someone handled the event.
    auto answer = [](int Result) { return Result != 0 ? S_OK : S_FALSE; };
    target.OnDragEnter = [this, answer](IhxDataObject& Data, int32_t KeyState, const TPoint& Pt, int32_t& Effect,
                                        bool& AllowDrop) {
      return answer(DoOleDragEnter(Data, KeyState, Pt, Effect, AllowDrop));
    };
    target.OnDragOver = [this, answer](int32_t KeyState, const TPoint& Pt, int32_t& Effect) {
      return answer(DoOleDragOver(KeyState, Pt, Effect));
    };
    target.OnDragLeave = [this, answer] { return answer(DoOleDragLeave()); };
    target.OnDragDrop = [this, answer](IhxDataObject& Data, int32_t KeyState, const TPoint& Pt, int32_t& Effect) {
      return answer(DoOleDragDrop(Data, KeyState, Pt, Effect));
    };
  }
  // The window's widget exists here; asking the target to make it would
  // create the window a second time.
  timers.DropTarget->SetTargetHandle(Widget());
}

TPoint ThxBaseSelector::ScreenToItemClient(const TPoint& Pt) const {
  const TPoint origin = ClientOrigin();
  return TPoint(Pt.X - origin.X, Pt.Y - origin.Y);
}

int ThxBaseSelector::DoOleDragEnter(IhxDataObject& Data, int32_t KeyState, const TPoint& Pt, int32_t& Effect,
                                    bool& AllowDrop) {
  FCurDragDropFileList.clear();
  if (!FActiveLayout || !FDataSource) return 0;
  if (std::unique_ptr<std::vector<std::u16string>> files = Data.GetAsStringList(DataTypeShellIDList))
    FCurDragDropFileList = std::move(*files);
  FInOleDrag = true;
  FCursorPos = ScreenToItemClient(Pt);
  MouseTimers().DragScroll.start(kDragScrollInterval);
  return OnOleDragEnter ? OnOleDragEnter(this, Data, KeyState, Pt, Effect, AllowDrop) : 0;
}

int ThxBaseSelector::DoOleDragOver(int32_t KeyState, const TPoint& Pt, int32_t& Effect) {
  if (!FActiveLayout || !FDataSource) return 0;
  const TPoint p = ScreenToItemClient(Pt);
  FCursorPos = p;
  OfferDragOverExpand(GetItemIndexFromPos(p.X, p.Y));
  return OnOleDragOver ? OnOleDragOver(this, KeyState, Pt, Effect) : 0;
}

int ThxBaseSelector::DoOleDragLeave() {
  FCurDragDropFileList.clear();
  FInOleDrag = false;
  if (!FActiveLayout || !FDataSource) return 0;
  CancelDragOverExpand();
  return OnOleDragLeave ? OnOleDragLeave(this) : 0;
}

int ThxBaseSelector::DoOleDragDrop(IhxDataObject& Data, int32_t KeyState, const TPoint& Pt, int32_t& Effect) {
  FInOleDrag = false;
  // The files belong to this drag alone, also when the owner's handler raises.
  struct TClearFiles {
    std::vector<std::u16string>& Files;
    ~TClearFiles() { Files.clear(); }
  } clearFiles{FCurDragDropFileList};
  if (!FActiveLayout || !FDataSource) return 0;
  CancelDragOverExpand();
  return OnOleDragDrop ? OnOleDragDrop(this, Data, KeyState, Pt, Effect) : 0;
}

// ---------------------------------------------------------------------------
// The context menu

namespace {

constexpr int kMenuSeparatorTag = 996;
constexpr int kMenuViewTag = 997;
constexpr int kMenuSortTag = 998;
constexpr int kMenuRefreshTag = 999;

// The captions of the standard items. The program has no table of
// translatable strings, so they are kept here, in one place.
const char16_t* const kViewCaption = u"&View";
const char16_t* const kSortByCaption = u"&Sort by";
const char16_t* const kRefreshCaption = u"&Refresh";
const char16_t* const kAscendingCaption = u"&Ascending";
const char16_t* const kDescendingCaption = u"&Descending";

QString QStr(const std::u16string& Text) { return QString::fromStdU16String(Text); }

QAction* FindTagged(QMenu* Menu, int Tag) {
  for (QAction* action : Menu->actions())
    if (action->data().isValid() && action->data().toInt() == Tag) return action;
  return nullptr;
}

// A sub-menu item of Menu with the tag, added at the end when missing.
QMenu* TaggedSubMenu(QMenu* Menu, QAction* Found, int Tag, const char16_t* Caption) {
  if (Found && Found->menu()) return Found->menu();
  QMenu* sub = new QMenu(QStr(Caption), Menu);
  sub->menuAction()->setData(Tag);
  Menu->addMenu(sub);
  return sub;
}

}  // namespace

QMenu* ThxBaseSelector::PopupMenu() const { return FMouseTimers ? FMouseTimers->PopupMenu.data() : nullptr; }
void ThxBaseSelector::SetPopupMenu(QMenu* Value) { MouseTimers().PopupMenu = Value; }
QMenu* ThxBaseSelector::ViewPopupMenu() const {
  return FMouseTimers ? FMouseTimers->ViewPopupMenu.data() : nullptr;
}
void ThxBaseSelector::SetViewPopupMenu(QMenu* Value) { MouseTimers().ViewPopupMenu = Value; }

void ThxBaseSelector::DoContextPopup(TPoint MousePos, bool& Handled) {
  if (OnContextPopup) OnContextPopup(this, MousePos, Handled);
  if (!Handled && PopupMenu()) AppendPopupMenuItems(PopupMenu());
}

void ThxBaseSelector::AppendPopupMenuItems(QMenu* Menu) {
  if (!Menu) return;
  QAction* separator = FindTagged(Menu, kMenuSeparatorTag);
  QAction* view = FindTagged(Menu, kMenuViewTag);
  QAction* sort = FindTagged(Menu, kMenuSortTag);
  QAction* refresh = FindTagged(Menu, kMenuRefreshTag);
  if (FPopupMenuOptions == 0) return;
  if (!separator) {
    separator = Menu->addSeparator();
    separator->setData(kMenuSeparatorTag);
  }
  QMenu* viewMenu = nullptr;
  if (FPopupMenuOptions & spmiView) viewMenu = TaggedSubMenu(Menu, view, kMenuViewTag, kViewCaption);
  QMenu* sortMenu = nullptr;
  if (FPopupMenuOptions & spmiSort) sortMenu = TaggedSubMenu(Menu, sort, kMenuSortTag, kSortByCaption);
  if ((FPopupMenuOptions & spmiRefresh) && !refresh) {
    refresh = Menu->addAction(QStr(kRefreshCaption));
    refresh->setData(kMenuRefreshTag);
    QObject::connect(refresh, &QAction::triggered, [this] { RefreshMenuClick(this); });
  }

  if (viewMenu) {
    viewMenu->clear();
    CopyMenuItems(viewMenu, ViewPopupMenu());
  }
  if (sortMenu) {
    sortMenu->clear();
    const std::u16string field = FDataSource ? FDataSource->SortField() : std::u16string();
    const ThxSortOrder order = FDataSource ? FDataSource->SortOrder() : soAscending;
    int sortable = 0;
    auto* columns = new QActionGroup(sortMenu);
    for (int i = 0; FActiveLayout && i < FActiveLayout->ColumnCount(); ++i) {
      ThxSelectorColumn* column = FActiveLayout->Columns(i);
      if (!(column->Options() & hcoSortable)) continue;
      QAction* item = sortMenu->addAction(QStr(column->Text()));
      item->setData(i);
      item->setCheckable(true);
      item->setChecked(column->Name() == field);
      columns->addAction(item);
      QObject::connect(item, &QAction::triggered, [this, item] { SortColumnMenuClick(item); });
      ++sortable;
    }
    if (sortable > 0) {
      sortMenu->addSeparator();
      auto* orders = new QActionGroup(sortMenu);
      for (const char16_t* caption : {kAscendingCaption, kDescendingCaption}) {
        QAction* item = sortMenu->addAction(QStr(caption));
        item->setCheckable(true);
        item->setChecked((caption == kDescendingCaption) == (order == soDescending));
        orders->addAction(item);
        QObject::connect(item, &QAction::triggered, [this, item] { SortOrderMenuClick(item); });
      }
    }
  }
}

void ThxBaseSelector::SortColumnMenuClick(QAction* Item) {
  if (!Item || !FDataSource || !FActiveLayout) return;
  const int index = Item->data().toInt();
  // The layout may have changed since the menu was filled.
  if (index < 0 || index >= FActiveLayout->ColumnCount()) return;
  const std::u16string name = FActiveLayout->Columns(index)->Name();
  ThxSortOrder order = FDataSource->SortOrder();
  if (name == FDataSource->SortField()) order = order == soAscending ? soDescending : soAscending;
  FDataSource->SetSort(name, order);
  SetActiveLayoutSortColumn(name, order);
}

void ThxBaseSelector::SortOrderMenuClick(QAction* Item) {
  if (!Item || !FDataSource) return;
  const ThxSortOrder order = Item->text() == QStr(kAscendingCaption) ? soAscending : soDescending;
  const std::u16string field = FDataSource->SortField();
  FDataSource->SetSort(field, order);
  SetActiveLayoutSortColumn(field, order);
}

}  // namespace zv
