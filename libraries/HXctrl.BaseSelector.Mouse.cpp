// The selector and the mouse: clicks that select and focus (a press on a
// selected row of a multi-selection waits for the release, so a drag keeps
// the selection), outline buttons, double clicks, the slow second click that
// edits in place, dragging rows, and what a drag over the control decides:
// the drop position and its marker, scrolling at the edges and expanding a
// hovered folder.
//
// On Linux the double-click time and the drag distance are Qt's style
// hints, the timers are Qt timers owned by the control, and the drag image
// is never hidden while the marker is drawn (that was needed before Vista
// only).
#include <QGuiApplication>
#include <QStyleHints>
#include <QTimer>

#include <algorithm>

#include "HX.DataSet.h"
#include "HX.SysUtils.h"
#include "HX.DragDrop.Target.h"
#include "HXctrl.BaseSelector.h"
#include "HXctrl.ScrollBar.VCL.h"
#include "HXctrl.SelectorLayout.h"

namespace zv {

namespace {

uint32_t DoubleClickTime() {
  const int ms = QGuiApplication::styleHints() ? QGuiApplication::styleHints()->mouseDoubleClickInterval() : 400;
  return uint32_t(std::max(ms, 1));
}

int DragDistance() {
  return QGuiApplication::styleHints() ? QGuiApplication::styleHints()->startDragDistance() : 4;
}

constexpr int kDragScrollInterval = 10;
// The marker of an outline node is indented by twice the unscaled outline
// width.
constexpr int kNodeMarkerIndent = 32;
constexpr int kDropOnto = 2;

}  // namespace

struct ThxBaseSelector::TMouseTimers {
  QTimer Edit;
  QTimer DragOver;
  QTimer DragScroll;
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
}

void ThxBaseSelector::LeftButtonUp(TShiftState Shift, int X, int Y) {
  if (FDragging) {
    // The drag inside the control ends here: a drop where the last
    // drag-over accepted one.
    if (FDragAccepted) DragDrop(this, X, Y);
    DoEndDrag(FDragAccepted ? this : nullptr, X, Y);
  }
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
// Dragging rows out

void ThxBaseSelector::MouseMove(TShiftState Shift, int X, int Y) {
  ThxCustomControl::MouseMove(Shift, X, Y);
  if (FDragging) {
    bool accept = false;
    DragOver(this, X, Y, 2, accept);
    FDragAccepted = accept;
    return;
  }
  if (FWantDrag && CanDragLow() && !WithinDragThreshold(X, Y)) {
    FWantDrag = false;
    StartDrag(FClickPoint);
  }
}

void ThxBaseSelector::StartDrag(TPoint ClickPoint) {
  if (OnBeforeDrag) OnBeforeDrag(this);
  if (!FDataSource || !FActiveLayout || FMouseIndex == 0) return;
  ThxSelectorView* view = FActiveLayout->ViewOfItem(FMouseIndex);
  if (!view) return;
  ThxDataSet data;
  if (!FDataSource->PrepareRowData(FMouseIndex, view->Fields(), data)) {
    PostMessage(WM_SELECTOR_RELOAD, 0, 0);
    return;
  }
  FMouseIndex = 0;
  FDragging = true;
  FDragAccepted = false;
  bool accept = false;
  DragOver(this, ClickPoint.X, ClickPoint.Y, 0, accept);
  FDragAccepted = accept;
}

void ThxBaseSelector::DoEndDrag(ThxComponent* Target, int X, int Y) {
  FDragging = false;
  FDragAccepted = false;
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

// Near an edge of the item area the contents scroll, the faster the deeper
// the cursor is in the band.
void ThxBaseSelector::DragScrollTimerFired() {
  const TPoint p = FCursorPos;
  const TRect client = ItemClientRect();
  const TRect whole = ClientRect();
  const bool inside = p.X >= whole.Left && p.X < whole.Right && p.Y >= whole.Top && p.Y < whole.Bottom;
  if (!FDragging || !inside) {
    RemoveDragLine();
    if (FMouseTimers) FMouseTimers->DragScroll.stop();
    return;
  }
  if (!FVertScrollBar->Visible()) return;
  const int band = int(Round(ScaledPercent() * 10));
  const int step = int(Round(ScaledPercent() * 1));
  const int bottom = client.Bottom - (FHorzScrollBar->Visible() ? FHorzScrollBar->Height() : 0);
  const int pos = FVertScrollBar->Position();
  int target = pos;
  if (p.Y >= client.Top && p.Y < client.Top + band)
    target = std::max(0, pos - (step + (p.Y - client.Top) / 2));
  else if (p.Y >= bottom - band && p.Y < bottom)
    target = std::min(FVertScrollBar->Max() - FVertScrollBar->PageSize(), pos + step + (p.Y - (bottom - band)) / 2);
  if (target == pos) return;
  if (FMouseTimers) FMouseTimers->DragOver.stop();
  RemoveDragLine();
  SetVertScrollPos(target);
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
  RemoveDragLine();
  if (FDataSource->ExpandCollapseItem(index)) {
    ScrollInView(index, FDataSource->GetLastItemIndex(index), false);
    Invalidate();
  }
}

}  // namespace zv
