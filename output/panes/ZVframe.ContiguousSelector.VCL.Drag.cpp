// The strip's drags and drops: drag-overs of the item lists and the header
// panels, the drop marker, the auto-scroll near the edges, dragging an item
// by its header, the drops carried out on the schedule list, and the view
// sizer's popup.
#include <QApplication>
#include <QCursor>
#include <QPainter>
#include <QPixmap>
#include <QTimer>
#include <QWidget>

#include <cmath>
#include <cstdlib>

#include "HX.Canvas.h"
#include "HX.Controls.Widget.h"
#include "HX.DPIHelper.VCL.h"
#include "HX.ThemeColors.h"
#include "HXctrl.Button.VCL.h"
#include "HXctrl.Panel.VCL.h"
#include "HXctrl.PopupContainer.VCL.h"
#include "HXctrl.ScrollBox.VCL.h"
#include "ZV.PaneRows.h"
#include "ZVctrl.ScheduleSelector.h"
#include "ZVctrl.SlideSelectorSchedule.VCL.h"
#include "ZVframe.ContiguousSelector.VCL.h"
#include "ZVframe.SlideViewSizer.VCL.h"

namespace zv {

namespace {

constexpr int kMarkerWidth = 3;

// An empty FDragLineRect means that no marker is on show, and the erase and redraw checks rely on
// this test.
bool RectEmpty(const TRect& R) { return R.Width() <= 0 || R.Height() <= 0; }

// Moves top and bottom alike, so an empty rectangle stays empty and ScrollTo can shift the
// marker's rectangles without checking them first.
TRect Shifted(const TRect& R, int DY) { return TRect(R.Left, R.Top + DY, R.Right, R.Bottom + DY); }

// The control's client area on the screen (half open).
struct TScreenRect {
  TRect R;
  // Right and bottom are outside, so a point on the edge between two touching panels belongs to
  // just one of them.
  bool Contains(const TPoint& P) const { return P.X >= R.Left && P.X < R.Right && P.Y >= R.Top && P.Y < R.Bottom; }
};

TScreenRect ScreenRectOf(const ThxControl* Control) {
  const TPoint origin = Control->ClientOrigin();
  return {TRect(origin.X, origin.Y, origin.X + Control->ClientWidth(), origin.Y + Control->ClientHeight())};
}

// A screen point in the control's client coordinates.
TPoint ScreenToControl(const ThxControl* Control, const TPoint& Screen) {
  const TPoint origin = Control->ClientOrigin();
  return TPoint(Screen.X - origin.X, Screen.Y - origin.Y);
}

// A TColor holds red in its low byte and blue in its third: 0x00FF0000 becomes pure blue.
QColor ToQColor(TColor Color) { return QColor(Color & 0xFF, (Color >> 8) & 0xFF, (Color >> 16) & 0xFF); }

// The drop marker over the frame: a line with arrow heads at both ends, or
// a box; never in the way of the mouse.
class TDragMarker : public QWidget {
 public:
  explicit TDragMarker(QWidget* Parent) : QWidget(Parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // Without a background of its own, the marker leaves the strip visible wherever paintEvent
    // draws nothing.
    setAttribute(Qt::WA_NoSystemBackground);
    hide();
  }
  void SetShape(bool Square) {
    FSquare = Square;
    update();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    const QColor color = ToQColor(PaneThemeColor(&ThxThemeColorItem::DragLine, 0));
    if (FSquare) {
      painter.setPen(QPen(color, kMarkerWidth));
      painter.setBrush(Qt::NoBrush);
      // The pen is centred on the outline, so the inset keeps its full 3 pixels inside the widget.
      // At a width of 100 the sides are centred on 1 and 98 and cover 0 to 2 and 97 to 99.
      painter.drawRect(rect().adjusted(1, 1, -2, -2));
      return;
    }
    // For the 9 pixel high area that PanelDragOver asks for, mid is 4 and the bar covers rows 3 to
    // 5. The arrow heads have their bases on the side edges and their tips 4 pixels inwards.
    const int mid = height() / 2;
    painter.fillRect(QRect(0, mid - 1, width(), kMarkerWidth), color);
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    const int h = height() / 2;
    const QPoint left[] = {QPoint(0, 0), QPoint(h, mid), QPoint(0, height())};
    const QPoint right[] = {QPoint(width(), 0), QPoint(width() - h, mid), QPoint(width(), height())};
    painter.drawPolygon(left, 3);
    painter.drawPolygon(right, 3);
  }

 private:
  bool FSquare = false;
};

// The header's picture following the cursor while it is dragged.
class TDragPicture : public QWidget {
 public:
  explicit TDragPicture(const QPixmap& Picture)
      : QWidget(nullptr, Qt::ToolTip | Qt::FramelessWindowHint), FPicture(Picture) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // The picture is a window of its own, so it can follow the cursor outside the strip; showing
    // it must not take activation from the window being dragged in.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setWindowOpacity(0.7);
    resize(Picture.size());
  }

 protected:
  void paintEvent(QPaintEvent*) override { QPainter(this).drawPixmap(0, 0, FPicture); }

 private:
  QPixmap FPicture;
};

// The schedule list's drop kind of the flags: over before among an item's
// slides before new items.
ThxScheduleDropKind KindOfDrop(bool DropNode, bool DropOver) {
  if (DropOver) return ThxScheduleDropKind::sdkOver;
  if (DropNode) return ThxScheduleDropKind::sdkNode;
  // Also the answer when neither flag is set, so callers have to check for themselves that
  // something is to be inserted.
  return ThxScheduleDropKind::sdkNew;
}

QWidget* MakeDragMarker(QWidget* Parent) { return new TDragMarker(Parent); }

void ShowDragMarker(QWidget* Marker, const QRect& Area, bool Square) {
  // The cast requires a widget made by MakeDragMarker. Shape and place are set before show, so the
  // marker never appears at its former position.
  static_cast<TDragMarker*>(Marker)->SetShape(Square);
  Marker->setGeometry(Area);
  Marker->raise();
  Marker->show();
}

std::unique_ptr<QWidget> MakeDragPicture(const QPixmap& Picture) { return std::make_unique<TDragPicture>(Picture); }


}  // namespace

TPoint TFrame_ContiguousSelector::Cursor() const {
  if (CursorPos) return CursorPos();
  const QPoint p = QCursor::pos();
  return TPoint(p.x(), p.y());
}

ThxStripDropSource TFrame_ContiguousSelector::ResolveSource(ThxComponent* Source) const {
  if (OnResolveSource) return OnResolveSource(Source);
  ThxStripDropSource result;
  if (!Source) return result;
  // The first interface that matches decides, so the order counts for a source with several. A
  // failed cast stores null, which leaves one pointer set at most; a source that matches none
  // keeps the default kind.
  if ((result.Media = dynamic_cast<IhxScheduleMediaSource*>(Source))) {
    result.Kind = ThxStripSourceKind::sskMedia;
  } else if ((result.Song = dynamic_cast<IhxScheduleSongSource*>(Source))) {
    result.Kind = ThxStripSourceKind::sskSong;
  } else if ((result.Scripture = dynamic_cast<IhxScheduleScriptureSource*>(Source))) {
    result.Kind = ThxStripSourceKind::sskScripture;
  } else if ((result.Presentation = dynamic_cast<IhxSchedulePresentationSource*>(Source))) {
    result.Kind = result.Presentation->FolderType() == ptTheme ? ThxStripSourceKind::sskTheme
                                                                : ThxStripSourceKind::sskPresentation;
  }
  return result;
}

// ---- Drag-overs ----------------------------------------------------------------------

void TFrame_ContiguousSelector::DoDragOverEx(ThxBaseSelector* Sender, ThxComponent* Source, int X, int Y, int Index,
                                             int State, bool& AcceptNew, bool& AcceptOver, bool& AcceptNode) {
  // The handler has to answer first: its AcceptNode replaces its AcceptNew below, so an AcceptNew
  // of its own is lost.
  if (OnDragOverEx) OnDragOverEx(Sender, Source, X, Y, Index, State, AcceptNew, AcceptOver, AcceptNode);
  // Inside an item's list an insertion is one into that item.
  AcceptNew = AcceptNode;
  AcceptNode = false;
}

void TFrame_ContiguousSelector::PanelDragOver(ThxControl* Sender, ThxComponent* Source, int X, int Y, int State,
                                              bool& Accept) {
  Accept = false;
  // Both flags are cleared on each call, so PanelDragDrop sees the result of the latest drag-over
  // only. State follows the calls in HeaderDragMove: 0 on entering, 1 on leaving, 2 on moving.
  FDropNew = false;
  FDropOver = false;
  FPanelDragActive = State != 1;
  auto* panel = dynamic_cast<ThxPanel*>(Sender);
  if (!OnDragOverEx || !panel) return;
  ThxComponent* source = Source;
  // In a header drag the source passed in is the strip itself; the handler is given the dragged
  // item's list instead. An item that can no longer be found refuses the drop.
  if (FDragObject) {
    TFrame_ContiguousSelectorItem* dragged = ItemOfHeader(FDragObject);
    if (!dragged) return;
    source = dragged->SlideSelectorSchedule;
  }
  // The sticky header stands for the item on top. The spacer belongs to no item, so the handler
  // gets a null list and slide 0.
  TFrame_ContiguousSelectorItem* target = panel == Panel_ToolBarLive ? FTopFrame
                                          : panel == Panel_Spacer    ? nullptr
                                                                     : ItemOfPanel(panel);
  bool acceptNew = false, acceptOver = false, acceptNode = false;
  OnDragOverEx(target ? target->SlideSelectorSchedule : nullptr, source, X, Y, target ? target->SlideNo() : 0, State,
               acceptNew, acceptOver, acceptNode);
  Accept = acceptNew || acceptOver;
  if (!Accept) {
    EraseDragLine(true);
    return;
  }
  const TPoint origin = panel->ClientToParent(TPoint(0, 0), this);
  // If both kinds are accepted, the upper half inserts before the item and the lower half drops
  // onto it: at a height of 30, Y 0 to 14 inserts and 15 and up is over. If only one is accepted,
  // the whole panel means that one.
  const int upper = acceptOver ? panel->Height() / 2 : panel->Height();
  if (acceptNew && Y < upper) {
    FDropNew = true;
    // A 9 pixel band centred on the panel's top edge: with the edge at 100 it runs from 96 up to
    // 105.
    DrawDragLine(TRect(origin.X, origin.Y - 4, origin.X + panel->Width(), origin.Y + 5), false);
  } else if (acceptOver && target) {
    FDropOver = true;
    TRect box = target->BoundsRect();
    const TPoint boxOrigin = target->ClientToParent(TPoint(0, 0), this);
    box = TRect(boxOrigin.X, boxOrigin.Y, boxOrigin.X + target->Width(), boxOrigin.Y + target->Height());
    // An item scrolled partly out at the top has its box cut at the scroll box's edge, so the
    // marker does not cover what lies above.
    const int top = ScrollBox->ClientToParent(TPoint(0, 0), this).Y;
    if (box.Top < top) box.Top = top;
    DrawDragLine(box, true);
  } else {
    EraseDragLine(true);
  }
}

// ---- The marker ------------------------------------------------------------------------

void TFrame_ContiguousSelector::DrawDragLine(const TRect& R, bool WantSquare) {
  // Drag-overs repeat for the same place, so the marker is taken down only when the rectangle or
  // the shape differs.
  if (!RectEmpty(FDragLineRect) && (R != FDragControlRect || WantSquare != FDragRectSquare)) EraseDragLine(true);
  FDragControlRect = R;
  FDragRectSquare = WantSquare;
  if (!FMarker) {
    HandleNeeded();
    FMarker = MakeDragMarker(Widget());
  }
  if (FDragPicture) FDragPicture->hide();
  ShowDragMarker(FMarker, ToQRect(R), WantSquare);
  if (FDragPicture) FDragPicture->show();
  // Set before StartDragScroll, whose unforced erase looks at this rectangle and removes the
  // marker if the cursor is no longer over a drop panel.
  FDragLineRect = R;
  StartDragScroll();
}

void TFrame_ContiguousSelector::EraseDragLine(bool Force) {
  if (RectEmpty(FDragLineRect)) return;
  // Unforced, the marker stays as long as a drag is over a drop panel; forced, it goes wherever
  // the cursor is.
  if (!Force && OverStrip(true)) return;
  if (FMarker) FMarker->hide();
  FDragLineRect = TRect();
  FDragControlRect = TRect();
}

// ---- Auto-scroll -------------------------------------------------------------------------

// By the controls' places on the screen: the strip's window is not
// covered by its own popups while a drag runs over it.
bool TFrame_ContiguousSelector::InStrip(const TPoint& Screen) const {
  return Showing() && ScreenRectOf(this).Contains(Screen);
}

ThxPanel* TFrame_ContiguousSelector::DropPanelAt(const TPoint& Screen) const {
  if (!InStrip(Screen)) return nullptr;
  // The sticky header lies over the items.
  if (Panel_ToolBarLive->Showing() && ScreenRectOf(Panel_ToolBarLive).Contains(Screen)) return Panel_ToolBarLive;
  // Item headers scrolled out of view still have a place on the screen, so a point outside the
  // scroll box must be turned away before they are searched.
  if (!ScreenRectOf(ScrollBox).Contains(Screen)) return nullptr;
  for (TFrame_ContiguousSelectorItem* item : ItemFrames())
    if (item->Panel_ToolBar->Showing() && ScreenRectOf(item->Panel_ToolBar).Contains(Screen))
      return item->Panel_ToolBar;
  if (Panel_Spacer->Showing() && ScreenRectOf(Panel_Spacer).Contains(Screen)) return Panel_Spacer;
  return nullptr;
}

bool TFrame_ContiguousSelector::OverStrip(bool PanelsOnly) const {
  // A drag counts if it is a header drag, one reported by a panel's drag-over, or one started in a
  // selector. Without any of them the answer is false, which makes the scroll timer stop at its
  // next tick.
  const bool dragging = FDragObject || FPanelDragActive || ThxBaseSelector::DragSource();
  if (!dragging || !Showing()) return false;
  const TPoint cursor = Cursor();
  return PanelsOnly ? DropPanelAt(cursor) != nullptr : InStrip(cursor);
}

void TFrame_ContiguousSelector::MouseDragPreview() {
  if (!Showing()) return;
  // The marker depends on the drop panels, the scrolling on the whole strip: over an item's slides
  // the marker goes but the timer runs on.
  if (!OverStrip(true)) EraseDragLine(true);
  if (OverStrip(false)) {
    StartDragScroll();
  } else if (DragScrollTimer->isActive()) {
    EraseDragLine(false);
    DragScrollTimer->stop();
  }
}

void TFrame_ContiguousSelector::StartDragScroll() {
  EraseDragLine(false);
  // Starting a running timer would begin its interval anew, and steady mouse moves could then hold
  // back the tick.
  if (!DragScrollTimer->isActive()) DragScrollTimer->start();
}

bool TFrame_ContiguousSelector::DragScrollTimerRunning() const { return DragScrollTimer->isActive(); }

void TFrame_ContiguousSelector::DragScrollTimerTick() {
  EraseDragLine(false);
  if (!OverStrip(true)) EraseDragLine(true);
  if (!OverStrip(false)) {
    DragScrollTimer->stop();
    return;
  }
  ThxScrollBoxBar& bar = ScrollBox->VertScrollBar();
  if (!bar.IsScrollBarVisible()) return;
  const double scale = GetControlScaledPercent(this);
  // Zone and step grow with the control's scaling: 10 and 1 at 100 percent, 15 and 2 at 150
  // percent.
  const int zone = int(std::lround(10 * scale));
  const int step = int(std::lround(1 * scale));
  const int y = Cursor().Y;
  const int top = ScrollBox->ClientOrigin().Y;
  const int bottom = top + ScrollBox->ClientHeight();
  if (top <= y && y <= top + zone)
    ScrollTo(bar.Position() - ((y - top) / 2 + step));
  else if (bottom - zone <= y && y <= bottom)
    ScrollTo(bar.Position() + ((y - (bottom - zone)) / 2 + step));
}

void TFrame_ContiguousSelector::ScrollTo(int Position) {
  ThxScrollBoxBar& bar = ScrollBox->VertScrollBar();
  const int old = bar.Position();
  if (Position == old) return;
  DragScrollTimer->stop();
  if (FDragPicture) FDragPicture->hide();
  bar.SetPosition(Position);
  // Read back from the bar rather than taken from the request, since the bar may stop early. Asked
  // to go from 10 to -3 and stopping at 0, it moved by -10, so the marker goes down by 10 with the
  // items.
  const int moved = bar.Position() - old;
  if (moved != 0) {
    FDragLineRect = Shifted(FDragLineRect, -moved);
    // The control rectangle moves along, so the next drag-over of the same panel compares equal
    // and does not erase the marker.
    FDragControlRect = Shifted(FDragControlRect, -moved);
    if (FMarker && !RectEmpty(FDragLineRect)) FMarker->setGeometry(ToQRect(FDragLineRect));
    UpdateTitle();
  }
  if (FDragPicture) FDragPicture->show();
  DragScrollTimer->start();
}

// ---- Dragging an item by its header ---------------------------------------------------

void TFrame_ContiguousSelector::LiveHeaderMouseDown(ThxControl* Sender, TMouseButton Button, TShiftState, int X,
                                                    int Y) {
  if (Button != mbLeft) return;
  FCursorPos = Cursor();
  FClickPoint = TPoint(X, Y);
  FMouseDownObject = Sender;
  // The press only arms the drag; LiveHeaderMouseMove starts it once the mouse has gone far
  // enough, and a release before that counts as a click.
  FWantDrag = true;
}

void TFrame_ContiguousSelector::LiveHeaderMouseMove(ThxControl* Sender, TShiftState, int X, int Y) {
  if (FWantDrag && Sender == FMouseDownObject) {
    const TPoint cursor = Cursor();
    // Measured in the pressed panel, where the press was: the events'
    // points are the ones the window system gave with the move.
    const int distance = ScaleForControl(this, QApplication::startDragDistance());
    // Going beyond the distance on either axis is enough. With a distance of 10, a move by (10, 4)
    // still waits and one by (11, 0) starts the drag.
    if (std::abs(X - FClickPoint.X) <= distance && std::abs(Y - FClickPoint.Y) <= distance) return;
    // Disarmed before the checks below, so a press on a panel without an item is not tried again
    // at each move.
    FWantDrag = false;
    auto* panel = dynamic_cast<ThxWinControl*>(Sender);
    if (!panel || !(panel == Panel_ToolBarLive ? FTopFrame : ItemOfPanel(panel))) return;
    FDragObject = panel;
    // The sticky header has no item of its own, so the row ID of the item it showed at the start
    // is kept for the whole drag; an item's own header stores 0.
    FDragTopRowID = panel == Panel_ToolBarLive ? FTopFrame->PresRowID() : 0;
    FDragTarget = nullptr;
    FDragAccepted = false;
    // The picture is grabbed from the panel's widget, which has to exist first. If the result is
    // null, the drag goes on without a picture.
    panel->HandleNeeded();
    FDragImage = std::make_unique<QPixmap>(panel->Widget() ? panel->Widget()->grab() : QPixmap());
    FDragHotSpot = FClickPoint;
    if (!FDragImage->isNull()) {
      FDragPicture = MakeDragPicture(*FDragImage);
      FDragPicture->move(cursor.X - FDragHotSpot.X, cursor.Y - FDragHotSpot.Y);
      FDragPicture->show();
    }
  }
  // Not an else branch: the move that starts the drag also looks for a target at once.
  if (FDragObject && Sender == FDragObject) HeaderDragMove();
}

// Plays the drag events for the panels itself: leaving for the old target, entering for the new
// one, then moving. The answers to the first two are dropped; only the last decides whether a
// release here will drop.
void TFrame_ContiguousSelector::HeaderDragMove() {
  const TPoint cursor = Cursor();
  if (FDragPicture) FDragPicture->move(cursor.X - FDragHotSpot.X, cursor.Y - FDragHotSpot.Y);
  ThxPanel* target = DropPanelAt(cursor);
  if (target != FDragTarget) {
    if (FDragTarget && FDragTarget->OnDragOver) {
      const TPoint p = ScreenToControl(FDragTarget, cursor);
      bool accept = false;
      FDragTarget->OnDragOver(FDragTarget, this, p.X, p.Y, 1, accept);
    }
    // The leave handler may have ended the drag, in which case no new target must be entered.
    if (!FDragObject) return;
    FDragTarget = target;
    FDragAccepted = false;
    FDropNew = FDropOver = false;
    if (target && target->OnDragOver) {
      const TPoint p = ScreenToControl(target, cursor);
      bool accept = false;
      target->OnDragOver(target, this, p.X, p.Y, 0, accept);
    }
  }
  if (FDragTarget && FDragTarget->OnDragOver) {
    const TPoint p = ScreenToControl(FDragTarget, cursor);
    bool accept = false;
    FDragTarget->OnDragOver(FDragTarget, this, p.X, p.Y, 2, accept);
    FDragAccepted = accept;
  }
  MouseDragPreview();
}

void TFrame_ContiguousSelector::LiveHeaderMouseUp(ThxControl* Sender, TMouseButton Button, TShiftState, int, int) {
  if (Button != mbLeft) return;
  FWantDrag = false;
  if (FDragObject) {
    ThxControl* target = FDragTarget;
    const bool accepted = FDragAccepted;
    // A drop needs a target that accepted the latest move; a release anywhere else just ends the
    // drag.
    if (target && accepted && target->OnDragDrop) {
      const TPoint p = ScreenToControl(target, Cursor());
      target->OnDragDrop(target, this, p.X, p.Y);
    }
    EndHeaderDrag();
    FMouseDownObject = nullptr;
    return;
  }
  // No drag was started, so this was a click on the header: its item is scrolled into view.
  if (Sender == FMouseDownObject && dynamic_cast<ThxPanel*>(Sender)) {
    TFrame_ContiguousSelectorItem* item = Sender == Panel_ToolBarLive ? FTopFrame : ItemOfPanel(Sender);
    if (item) ScrollSlideIntoView(item->SlideSelectorSchedule, -1, false);
  }
  FMouseDownObject = nullptr;
}

// Needed as well for a release without a drop, where DoDragDrop does not run; after a drop it
// repeats some of the resets made there.
void TFrame_ContiguousSelector::EndHeaderDrag() {
  FDragObject = nullptr;
  FDragTopRowID = 0;
  FPanelDragActive = false;
  FDragTarget = nullptr;
  FDragAccepted = false;
  FDragPicture.reset();
  EraseDragLine(true);
  if (DragScrollTimer) DragScrollTimer->stop();
}

// ---- Drops -----------------------------------------------------------------------------

void TFrame_ContiguousSelector::DoDragDrop(ThxBaseSelector* Sender, ThxComponent* Source, int X, int Y) {
  auto* list = dynamic_cast<ThxSlideSelectorSchedule*>(Sender);
  if (!list) return;
  // DropNode is passed as false because DoDragOverEx has already turned an insertion among the
  // slides into DropNew; the slide's row ID carries the place.
  DoDragDrop(list, Source, X, Y, list->PresRowID(), list->SlideNumToRowID(list->DragIndex()), false,
             list->DropNew(), list->DropOver());
}

void TFrame_ContiguousSelector::PanelDragDrop(ThxControl* Sender, ThxComponent* Source, int X, int Y) {
  if (!FTopFrame) return;
  if (Sender == Panel_ToolBarLive)
    DoDragDrop(Panel_ToolBarLive, Source, X, Y, FTopFrame->PresRowID(), 0, FDropNew, false, FDropOver);
  else if (Sender == Panel_Spacer)
    DoDragDrop(Panel_Spacer, Source, X, Y, 0, 0, FDropNew, false, false);
}

void TFrame_ContiguousSelector::DropOnItem(ThxComponent* Source, bool DropOver, bool DropNew, int64_t PresRowID,
                                           int X, int Y) {
  const int index = IndexOfPresRowID(PresRowID);
  TFrame_ContiguousSelectorItem* item = index >= 0 ? Items(index) : nullptr;
  // If the row ID is not in the strip, the strip itself becomes the sender and the drop still goes
  // ahead with the ID as given.
  DoDragDrop(item ? static_cast<ThxComponent*>(item->Panel_ToolBar) : this, Source, X, Y, PresRowID, 0, DropNew,
             false, DropOver);
}

void TFrame_ContiguousSelector::DoDragDrop(ThxComponent* Sender, ThxComponent* Source, int X, int Y,
                                           int64_t PresRowID, int64_t SlideRowID, bool DropNew, bool DropNode,
                                           bool DropOver) {
  FPanelDragActive = false;
  EraseDragLine(true);
  ThxControl* header = FDragObject;
  if (FScheduleSelector && FScheduleSelector->Active() && FScheduleSelector->Count() > 0) {
    // Set before the add and move calls below, so the kind is in place while they run.
    FDropKind = KindOfDrop(DropNode, DropOver);
    const ThxStripDropSource source = ResolveSource(Source);
    // Media is added for every kind of drop; songs, scriptures and presentations need an
    // insertion, and a theme needs a drop over an item. A song dropped onto an item therefore adds
    // nothing.
    const bool inserts = DropNew || DropNode;
    auto* list = dynamic_cast<ThxSlideSelectorSchedule*>(Source);
    if (source.Kind == ThxStripSourceKind::sskMedia) {
      AddMediaFromSelector(*source.Media, SlideRowID, PresRowID);
    } else if (source.Kind == ThxStripSourceKind::sskSong) {
      if (inserts) AddSongsFromSelector(*source.Song, SlideRowID, PresRowID);
    } else if (source.Kind == ThxStripSourceKind::sskScripture) {
      if (inserts) AddScripturesFromSelector(*source.Scripture, SlideRowID, PresRowID);
    } else if (list && Source == Sender) {
      if (DropNew || DropNode || DropOver) MoveSelectedItems(list, SlideRowID, PresRowID);
    } else if (Source == this && header) {
      if (DropNew) MoveSelectedItems(header, SlideRowID, PresRowID);
    } else if (source.Kind == ThxStripSourceKind::sskPresentation) {
      if (inserts) AddPresentationFromSelector(*source.Presentation, SlideRowID, PresRowID);
    } else if (source.Kind == ThxStripSourceKind::sskTheme) {
      // The schedule list applies the theme to the item under the drop.
      if (DropOver) AddPresentationFromSelector(*source.Presentation, SlideRowID, PresRowID);
    }
    // The schedule list changes without a change of its selection, which
    // is what rebuilds the strip otherwise. Its rows are refreshed by now
    // (an edit refreshes them at once), and no drop removes an item, so
    // the frames of the drop's target and source stay.
    UpdateList();
  }
  // Reached even when the schedule is inactive or took nothing. The drag object is cleared after
  // the event, so the handler still runs with it set.
  SetFocus();
  if (OnDragDrop) OnDragDrop(Sender, Source, X, Y);
  FDragObject = nullptr;
  FDragTopRowID = 0;
}

// ---- The view sizer's popup --------------------------------------------------------------

void TFrame_ContiguousSelector::ToolButton_LiveSelectorViewSizerDropDown() {
  auto sizer = std::make_unique<TFrame_SlideViewSizer>(this);
  sizer->SetExtraItem(u"");
  // The current zoom and text option are loaded before OnChange is connected, so filling the
  // controls does not call SizerChange.
  sizer->SetPosition(FUserZoom);
  sizer->SetShowCheckOption(true);
  sizer->SetCheckBoxSelected(FShowText);
  TFrame_SlideViewSizer* raw = sizer.get();
  sizer->OnChange = [this, raw](ThxComponent*) { SizerChange(raw); };
  // The sizer is destroyed when this method returns, so PopupFrame has to be finished with it by
  // then.
  PopupFrame(this, sizer.get(), ToolButton_LiveSelectorViewSizer, false, true);
}

void TFrame_ContiguousSelector::SizerChange(TFrame_SlideViewSizer* Sizer) {
  // Both values are stored as well as applied, so the next popup opens with them.
  FShowText = Sizer->GetCheckBoxSelected();
  FUserZoom = Sizer->Position();
  ApplyZoom(FUserZoom, FShowText);
}

}  // namespace zv
