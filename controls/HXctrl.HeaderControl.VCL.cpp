/*
 * Paints a row of columns and turns mouse input into clicks, sorts, moves and resizes of them.
 * Column setters report through the collection's Changed to ColumnsChanged, which repaints;
 * BeginUpdate and EndUpdate fold many changes into one report. MouseDown records either a resize
 * or a press, MouseMove carries the resize on or turns the press into a drag, and MouseUp finishes
 * what is under way. That state is held as column indices, with -1 for none. During a drag the
 * order stays as it was: Paint only shifts the other columns by GetDropOffset, and the move is
 * made on release.
 */
#include "HXctrl.HeaderControl.VCL.h"

#include <QCursor>
#include <QMenu>
#include <QWidget>
#include <algorithm>
#include <cstdlib>

#include "HX.Bitmap.VCL.h"
#include "HX.Strings.h"
#include "HX.ThemeColors.h"

namespace zv {

namespace {

// The grab zone each side of a column's right edge.
constexpr int DividerZone = 6;
// How far a pressed column must move before it is dragged.
constexpr int DragThreshold = 4;
constexpr int TextInset = 6;
constexpr uint8_t DragImageOpacity = 128;

const ThxThemeColorItem& Item() { return *ThemeColors().ActiveColorItem(); }
TColor Vcl(TAlphaColor C) { return AlphaColorToColorOrNone(C); }

void FillSolid(ThxCanvas& Canvas, const TRect& R, TColor Color) {
  Canvas.Brush.Style = bsSolid;
  Canvas.Brush.Color = Color;
  Canvas.FillRect(R);
}

}  // namespace

// ---------------------------------------------------------------------------
// Columns

ThxHeaderColumn::ThxHeaderColumn(ThxHeaderColumns* Collection) : FCollection(Collection) {}

int ThxHeaderColumn::Index() const {
  for (int i = 0; i < FCollection->Count(); ++i)
    if (FCollection->Items(i) == this) return i;
  return -1;
}

void ThxHeaderColumn::SetIndex(int Value) { FCollection->Move(Index(), Value); }

// Added up afresh on each call, so moving, hiding or resizing a column leaves no stored position
// to correct.
int ThxHeaderColumn::Left() const {
  int left = 0;
  for (int i = 0; i < FCollection->Count(); ++i) {
    const ThxHeaderColumn* c = FCollection->Items(i);
    if (c == this) break;
    if (!c->Has(hcoHidden)) left += c->FWidth;
  }
  return left;
}

void ThxHeaderColumn::Changed() { FCollection->Changed(); }

void ThxHeaderColumn::SetAlignment(TAlignment Value) {
  if (FAlignment == Value) return;
  FAlignment = Value;
  Changed();
}

void ThxHeaderColumn::SetOptions(ThxHeaderColumnOptions Value) {
  if (FOptions == Value) return;
  FOptions = Value;
  Changed();
}

void ThxHeaderColumn::SetText(const std::u16string& Value) {
  if (FText == Value) return;
  FText = Value;
  Changed();
}

void ThxHeaderColumn::SetWidth(int Value) {
  // A width below the minimum is ignored, not raised to it: with MinWidth 40, SetWidth(30) leaves
  // the column as it was. A caller that wants the minimum clamps first, as MouseMove does.
  if (FWidth == Value || Value < FMinWidth) return;
  FWidth = Value;
  Changed();
}

void ThxHeaderColumn::SetMinWidth(int Value) {
  if (FMinWidth == Value) return;
  FMinWidth = Value;
  if (FWidth < Value) FWidth = Value;
  Changed();
}

void ThxHeaderColumn::Assign(const ThxHeaderColumn& Source) {
  FAlignment = Source.FAlignment;
  FMinWidth = Source.FMinWidth;
  FOptions = Source.FOptions;
  FSortOrder = Source.FSortOrder;
  FText = Source.FText;
  FWidth = Source.FWidth;
  Changed();
}

std::u16string ThxHeaderColumn::GetDisplayName() const {
  return FText.empty() ? u"ThxHeaderColumn" : FText;
}

void ThxHeaderColumn::Paint(ThxCanvas& Canvas) { PaintColumn(Canvas, Left(), false); }

void ThxHeaderColumn::PaintColumn(ThxCanvas& Canvas, int X, bool Dragging) {
  ThxHeaderControl* header = FCollection->GetOwner();
  const int index = Index();
  const int h = header->ClientHeight();
  const TRect r(X, 0, X + FWidth, h);
  const ThxThemeColorItem& item = Item();
  if (Dragging) {
    FillSolid(Canvas, r, Vcl(item.SelectorSelection));
  } else {
    FillSolid(Canvas, r, Vcl(item.Header));
    FillSolid(Canvas, TRect(r.Left, r.Bottom - 1, r.Right, r.Bottom), TColor(0x000000));
    if (r.Right != header->ClientWidth())
      FillSolid(Canvas, TRect(r.Right - 1, r.Top, r.Right, r.Bottom - 1), Vcl(item.SelectorLineColor));
  }
  const bool clicked = index == header->FMouseClickIndex && !Dragging;
  ThxThemeState state;
  state.Enabled = header->Enabled();
  const TColor textColor = Vcl(item.GetTextColor(state));
  TRect text(r.Left + TextInset, r.Top, r.Right - TextInset, r.Bottom);
  if (clicked) text = TRect(text.Left + 1, text.Top + 1, text.Right + 1, text.Bottom + 1);
  const bool arrow = index == header->FSelectedColumn && Has(hcoSortable) && !Dragging;
  // With a height of 20 and a column from 0 to 100, the arrow takes 84 to 94 across and 7 to 12
  // down, and the text then ends at 81.
  const int arrowH = h / 4, arrowW = 2 * arrowH;
  TRect arrowRect;
  if (arrow) {
    arrowRect = TRect(text.Right - arrowW, (h - arrowH) / 2, text.Right, (h - arrowH) / 2 + arrowH);
    text.Right = arrowRect.Left - TextInset / 2;
  }
  Canvas.Font = header->Font();
  Canvas.Font.Color = textColor;
  Canvas.Brush.Style = bsClear;
  std::u16string shown;
  EllipsisText(FText, Canvas.Painter(), std::max(0, text.Width()), shown);
  uint32_t format = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX;
  // Shortened text is set left whatever the alignment, so that its beginning stays at the column's
  // start.
  if (shown != FText) {
    format |= DT_LEFT;
  } else if (FAlignment == taRightJustify) {
    format |= DT_RIGHT;
  } else if (FAlignment == taCenter) {
    format |= DT_CENTER;
  } else if (arrow) {
    text.Left += 3 - TextInset + TextInset;  // the own arrow moves the text 3 pixels in
  }
  if (text.Width() > 0) Canvas.DrawText(shown, text, format);
  if (arrow) DrawUpDownArrowOutline(Canvas.Painter(), arrowRect, FSortOrder == soAscending, item.GetTextColor(state));
}

ThxHeaderColumn* ThxHeaderColumns::Add() {
  auto column = std::make_unique<ThxHeaderColumn>(this);
  column->FID = FNextID++;
  FItems.push_back(std::move(column));
  // OnChange runs before the caller has the pointer, so a handler sees the column with its default
  // width and no text. The returned address stays good through later adds and moves, until the
  // column is removed.
  Changed();
  return FItems.back().get();
}

ThxHeaderColumn* ThxHeaderColumns::FindItemID(int ID) const {
  for (const auto& c : FItems)
    if (c->FID == ID) return c.get();
  return nullptr;
}

void ThxHeaderColumns::Delete(int Index) {
  FItems.erase(FItems.begin() + Index);
  Changed();
}

void ThxHeaderColumns::Clear() {
  FItems.clear();
  Changed();
}

void ThxHeaderColumns::Assign(const ThxHeaderColumns& Source) {
  // Without this test the clear below would destroy the columns about to be copied.
  if (&Source == this) return;
  BeginUpdate();
  FItems.clear();
  for (const auto& c : Source.FItems) {
    auto copy = std::make_unique<ThxHeaderColumn>(this);
    copy->FID = c->FID;
    FItems.push_back(std::move(copy));
    FItems.back()->Assign(*c);
  }
  // The counter comes along with the IDs, so that a later Add does not repeat one: after IDs 0, 1
  // and 2 the next is 3.
  FNextID = Source.FNextID;
  EndUpdate();
}

void ThxHeaderColumns::EndUpdate() {
  // Only the outermost EndUpdate reports, and a call without a BeginUpdate does nothing. The
  // report is sent even if nothing changed in between.
  if (FUpdateCount > 0 && --FUpdateCount == 0) Changed();
}

void ThxHeaderColumns::Changed() {
  if (FUpdateCount == 0 && OnChange) OnChange(this);
}

void ThxHeaderColumns::Move(int CurIndex, int NewIndex) {
  if (CurIndex == NewIndex || CurIndex < 0 || NewIndex < 0 || CurIndex >= Count() || NewIndex >= Count()) return;
  auto column = std::move(FItems[static_cast<size_t>(CurIndex)]);
  FItems.erase(FItems.begin() + CurIndex);
  // The column is already taken out, so NewIndex is its final place: moving 0 to 2 in A B C D
  // gives B C A D.
  FItems.insert(FItems.begin() + NewIndex, std::move(column));
  Changed();
}

int ThxHeaderColumns::GetDropIndex(int DragIndex, int xPos) const {
  // A column before the dragged one gives way once the image's middle is left of its right edge,
  // or the image's left edge is left of its middle; for those after it the test is mirrored. The
  // first loop starts at the front and the second at the back, so the farthest column reached
  // wins. With three columns of 100, dragging the first to x 60 puts its middle at 110, past the
  // second's left edge at 100, so the result is 1.
  const int w = Items(DragIndex)->Width();
  for (int i = 0; i < DragIndex; ++i) {
    const ThxHeaderColumn* c = Items(i);
    if (c->Has(hcoHidden)) continue;
    const int left = c->Left();
    if (xPos + w / 2 < left + c->Width() || xPos < left + c->Width() / 2) return i;
  }
  for (int i = Count() - 1; i > DragIndex; --i) {
    const ThxHeaderColumn* c = Items(i);
    if (c->Has(hcoHidden)) continue;
    const int left = c->Left();
    if (left < xPos + w / 2 || left + c->Width() / 2 < xPos + w) return i;
  }
  return DragIndex;
}

int ThxHeaderColumns::GetDropOffset(int Index, int DragIndex, int xPos) const {
  const int drop = GetDropIndex(DragIndex, xPos);
  if (drop == DragIndex) return 0;
  const int w = Items(DragIndex)->Width();
  if (Index == DragIndex) {
    const ThxHeaderColumn* target = Items(drop);
    // To the right, the dragged column ends where the target ended: with widths 50, 80 and 100,
    // dragging column 0 to 2 gives the slot 230 - 50 = 180, while columns 1 and 2 each move 50
    // left.
    const int slot = drop > DragIndex ? target->Left() + target->Width() - w : target->Left();
    return slot - Items(DragIndex)->Left();
  }
  if (drop <= Index && Index <= DragIndex) return w;
  if (DragIndex <= Index && Index <= drop) return -w;
  return 0;
}

// ---------------------------------------------------------------------------
// The control

ThxHeaderControl::ThxHeaderControl(ThxComponent* AOwner)
    : ThxCustomControl(AOwner), FColumns(std::make_unique<ThxHeaderColumns>(this)) {
  SetDoubleBuffered(true);
  SetAlign(alTop);
  SetBounds(Left(), Top(), Width(), 20);
  FColumns->OnChange = [this](ThxHeaderColumns*) { ColumnsChanged(); };
  // Qt reports moves with no button held only when tracking is on; the divider cursor and the
  // hover index depend on it.
  Widget()->setMouseTracking(true);
}

ThxHeaderControl::~ThxHeaderControl() {
  Destroying();
  // The menu has no parent and its actions call back into this control, so it has to go with it;
  // the pointer is null if no menu was built.
  delete FColumnMenu.data();
}

void ThxHeaderControl::ColumnsChanged() { Invalidate(); }

void ThxHeaderControl::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  ThxCustomControl::SetBounds(ALeft, ATop, AWidth, AHeight);
  Invalidate();
}

void ThxHeaderControl::ChangeScale(int M, int D) {
  ThxCustomControl::ChangeScale(M, D);
  if (D == 0) return;
  FColumns->BeginUpdate();
  for (int i = 0; i < FColumns->Count(); ++i) {
    ThxHeaderColumn* c = FColumns->Items(i);
    c->SetWidth(MulDivRound(c->Width(), M, D));
  }
  FColumns->EndUpdate();
}

void ThxHeaderControl::FlipChildren(bool) {
  const int n = FColumns->Count();
  if (!HandleAllocated() || n < 2) return;
  FColumns->BeginUpdate();
  // The last column is put at each place in turn: A B C becomes C A B, then C B A.
  for (int i = 0; i < n - 1; ++i) FColumns->Move(n - 1, i);
  FColumns->EndUpdate();
}

int ThxHeaderControl::IndexOfColumAtPos(int X, int Y) const {
  if (Y < 0 || Y > ClientHeight()) return -1;
  // The 6 pixels past a right edge belong to the column on its left, hence the shifted X: with
  // columns of 100, x 103 is still the first column. Going from the right lets a column of width 0
  // win over its left neighbour there, so it can be grabbed and widened again.
  for (int i = FColumns->Count() - 1; i >= 0; --i) {
    const ThxHeaderColumn* c = FColumns->Items(i);
    if (c->Has(hcoHidden)) continue;
    const int left = c->Left();
    if (c->Width() != 0 ? (left <= X - DividerZone && X - DividerZone <= left + c->Width())
                        : (left <= X && X <= left + DividerZone))
      return i;
  }
  return -1;
}

void ThxHeaderControl::MoveColumn(int CurIndex, int NewIndex) {
  if (CurIndex < 0 || NewIndex < 0 || CurIndex >= FColumns->Count() || NewIndex >= FColumns->Count()) return;
  // A move shifts every column between the two places, so the selected
  // index is taken from its column after the move; for neighbours this is
  // the exchange of the two indices.
  const ThxHeaderColumn* selected =
      FSelectedColumn >= 0 && FSelectedColumn < FColumns->Count() ? FColumns->Items(FSelectedColumn) : nullptr;
  FColumns->Items(CurIndex)->SetIndex(NewIndex);
  if (selected) FSelectedColumn = selected->Index();
}

void ThxHeaderControl::SetSortColumn(int ID, ThxSortOrder SortOrder) {
  ThxHeaderColumn* c = FColumns->FindItemID(ID);
  if (c && c->Has(hcoSortable)) {
    FSelectedColumn = c->Index();
    c->FSortOrder = SortOrder;
  }
  Invalidate();
}

bool ThxHeaderControl::InDivider(const ThxHeaderColumn& Column, int X) const {
  // No upper bound is needed because the callers pass the column that IndexOfColumAtPos found,
  // whose reach ends 6 pixels past the edge. With width 0 the test holds wherever the column is
  // hit.
  return X >= Column.Left() + Column.Width() - DividerZone;
}

bool ThxHeaderControl::CanResize(const ThxHeaderColumn& Column) const {
  return (FOptions & hoResizable) && Column.Has(hcoResizable);
}

bool ThxHeaderControl::CanMove(const ThxHeaderColumn& Column) const {
  return (FOptions & hoMovable) && Column.Has(hcoMovable);
}

void ThxHeaderControl::SetDividerCursor(bool On, bool ZeroWidth) {
  // Both divider cursors are the horizontal size cursor here.
  (void)ZeroWidth;
  if (On)
    Widget()->setCursor(Qt::SizeHorCursor);
  else
    Widget()->unsetCursor();
}

void ThxHeaderControl::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  ThxCustomControl::MouseDown(Button, Shift, X, Y);
  const int index = IndexOfColumAtPos(X, Y);
  if (index < 0) return;
  ThxHeaderColumn* c = FColumns->Items(index);
  if (!InDivider(*c, X)) {
    if (Button != mbLeft) return;
    FMouseDownX = X;
    FMouseDownIndex = index;
    if ((FOptions & hoClickable) && c->Has(hcoClickable)) {
      FMouseClickIndex = index;
      Invalidate();
    }
    return;
  }
  if (!CanResize(*c)) return;
  SetDividerCursor(true, c->Width() == 0);
  int width = c->Width();
  bool allow = true;
  if (OnColumnTrack) OnColumnTrack(this, c, width, ctsTrackBegin, allow);
  if (!allow) return;
  // The grab position and starting width are kept so that each move is reckoned from the start,
  // and a refused step leaves no error behind.
  FResizingIndex = index;
  FResizingX = X;
  FResizingWidth = c->Width();
}

int ThxHeaderControl::DragImageX(int X) const {
  const ThxHeaderColumn* c = FColumns->Items(FMouseMoveIndex);
  int fixedRight = 0;
  for (int i = 0; i < FColumns->Count(); ++i) {
    const ThxHeaderColumn* lead = FColumns->Items(i);
    if (lead->Has(hcoHidden)) continue;
    if (CanMove(*lead)) break;
    fixedRight = lead->Left() + lead->Width();
  }
  // The image keeps its distance from the pointer: a column at 100 pressed at 130 is drawn at 120
  // when the pointer is at 150. It stops at the right edge of the leading columns that cannot
  // move, so it is not dropped before them.
  return std::max(fixedRight, c->Left() + (X - FMouseDownX));
}

void ThxHeaderControl::StartDrag(int X) {
  FMouseMoveIndex = FMouseDownIndex;
  ThxHeaderColumn* c = FColumns->Items(FMouseMoveIndex);
  FMouseMoveBitmap = QImage(std::max(1, c->Width()), std::max(1, ClientHeight()), QImage::Format_RGB888);
  {
    ThxCanvas canvas(FMouseMoveBitmap);
    c->PaintColumn(canvas, 0, true);
  }
  FMouseMoveX = DragImageX(X);
}

void ThxHeaderControl::MouseMove(TShiftState Shift, int X, int Y) {
  ThxCustomControl::MouseMove(Shift, X, Y);
  if (FResizingIndex >= 0) {
    ThxHeaderColumn* c = FColumns->Items(FResizingIndex);
    // A column of 80 grabbed at 78 becomes 110 wide with the pointer at 108.
    int width = std::max(c->MinWidth(), X + FResizingWidth - FResizingX);
    bool allow = true;
    if (OnColumnTrack) OnColumnTrack(this, c, width, ctsTrackResize, allow);
    if (!allow) return;
    // The handler may have changed the width, so it is held to the minimum again; SetWidth would
    // ignore a lower value.
    c->SetWidth(std::max(c->MinWidth(), width));
    if (OnColumnResize) OnColumnResize(this, c);
    Invalidate();
    return;
  }
  if (FMouseMoveIndex >= 0) {
    FMouseMoveX = DragImageX(X);
    Invalidate();
    return;
  }
  const int index = IndexOfColumAtPos(X, Y);
  const ThxHeaderColumn* over = index >= 0 ? FColumns->Items(index) : nullptr;
  SetDividerCursor(over && FMouseDownIndex < 0 && InDivider(*over, X) && CanResize(*over),
                   over && over->Width() == 0);
  if (index != FMouseOverIndex) {
    FMouseOverIndex = index;
    Invalidate();
  }
  if (FMouseDownIndex < 0) return;
  const ThxHeaderColumn* pressed = FColumns->Items(FMouseDownIndex);
  if ((FOptions & hoClickable) && pressed->Has(hcoClickable)) {
    // Leaving the pressed column takes the pressed look away and coming back restores it; the
    // press itself stays until release.
    const int click = index == FMouseDownIndex ? index : -1;
    if (click != FMouseClickIndex) {
      FMouseClickIndex = click;
      Invalidate();
    }
  }
  if (CanMove(*pressed) && std::abs(X - FMouseDownX) >= DragThreshold) {
    StartDrag(X);
    Invalidate();
  }
}

void ThxHeaderControl::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  ThxCustomControl::MouseUp(Button, Shift, X, Y);
  if (FResizingIndex >= 0) {
    ThxHeaderColumn* c = FColumns->Items(FResizingIndex);
    int width = c->Width();
    bool allow = true;
    if (OnColumnTrack) OnColumnTrack(this, c, width, ctsTrackEnd, allow);
    FResizingIndex = -1;
    return;
  }
  if (FMouseMoveIndex >= 0) {
    const int drop = FColumns->GetDropIndex(FMouseMoveIndex, FMouseMoveX);
    // Called before the move, so both columns are still at their old places, and also when the
    // column falls back on its own place, with the same column twice.
    if (OnColumnDrag) OnColumnDrag(this, FColumns->Items(FMouseMoveIndex), FColumns->Items(drop));
    MoveColumn(FMouseMoveIndex, drop);
  } else if (FMouseDownIndex >= 0 && IndexOfColumAtPos(X, Y) == FMouseDownIndex) {
    ThxHeaderColumn* c = FColumns->Items(FMouseDownIndex);
    const bool sortable = c->Has(hcoSortable);
    // The first click on a column selects it with the order it already has; only a click on the
    // selected one flips it.
    if (FSelectedColumn == FMouseDownIndex && sortable)
      c->FSortOrder = c->FSortOrder == soAscending ? soDescending : soAscending;
    FSelectedColumn = FMouseDownIndex;
    if (sortable && OnColumnSort) OnColumnSort(this, c);
  }
  EndMouse();
}

void ThxHeaderControl::EndMouse() {
  FMouseDownIndex = FMouseClickIndex = FMouseMoveIndex = -1;
  FMouseMoveBitmap = QImage();
  Invalidate();
}

void ThxHeaderControl::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    case CM_MOUSELEAVE:
      ThxCustomControl::WndProc(Message);
      // During a resize or a press the state stays, so the action is still there when the pointer
      // comes back.
      if (FResizingIndex < 0 && FMouseDownIndex < 0) {
        FMouseOverIndex = FMouseClickIndex = -1;
        Invalidate();
      }
      return;
    case WM_RBUTTONUP:
      ThxCustomControl::WndProc(Message);
      if (QMenu* menu = BuildColumnMenu()) menu->popup(QCursor::pos());
      return;
    default:
      break;
  }
  ThxCustomControl::WndProc(Message);
}

QMenu* ThxHeaderControl::BuildColumnMenu() {
  if (!FColumnMenu) FColumnMenu = new QMenu();
  // Rebuilt on each call, because the actions carry column indices that a move would make stale. A
  // hidden column is listed unchecked, so that it can be shown again.
  FColumnMenu->clear();
  for (int i = 0; i < FColumns->Count(); ++i) {
    const ThxHeaderColumn* c = FColumns->Items(i);
    if (c->Has(hcoNotMenuable)) continue;
    QAction* action = FColumnMenu->addAction(QString::fromStdU16String(c->Text()));
    action->setEnabled(c->Has(hcoHidable));
    action->setCheckable(true);
    action->setChecked(!c->Has(hcoHidden));
    action->setData(i);
    QObject::connect(action, &QAction::triggered, FColumnMenu, [this, i] { ToggleColumnVisibility(i); });
  }
  return FColumnMenu;
}

void ThxHeaderControl::ToggleColumnVisibility(int Index) {
  if (Index < 0 || Index >= FColumns->Count()) return;
  ThxHeaderColumn* c = FColumns->Items(Index);
  c->SetOptions(c->Options() ^ hcoHidden);
  if (OnColumnVisibility) OnColumnVisibility(this, c);
}

void ThxHeaderControl::Paint(ThxCanvas& Canvas) {
  const int h = ClientHeight(), w = ClientWidth();
  int right = 0, lastWidth = 0;
  for (int i = 0; i < FColumns->Count(); ++i) {
    ThxHeaderColumn* c = FColumns->Items(i);
    if (c->Has(hcoHidden)) continue;
    // Counted before the tests below, since the dragged column still keeps its room in the row.
    right = c->Left() + c->Width();
    lastWidth = c->Width();
    if (c->Width() == 0 || i == FMouseMoveIndex) continue;
    const int x = c->Left() + (FMouseMoveIndex >= 0 ? FColumns->GetDropOffset(i, FMouseMoveIndex, FMouseMoveX) : 0);
    if (x >= w || x + c->Width() <= 0) continue;
    c->PaintColumn(Canvas, x, false);
  }
  FLastColumnLeft = right - lastWidth;
  if (right < w) {
    FillSolid(Canvas, TRect(right, 0, w, h), Vcl(Item().Header));
  }
  FillSolid(Canvas, TRect(0, h - 1, w, h), TColor(0x000000));
  // Drawn last so that the image lies over the shifted columns.
  if (FMouseMoveIndex >= 0 && !FMouseMoveBitmap.isNull())
    AlphaBlendBitmap(Canvas.Painter(), FMouseMoveX, 0, DragImageOpacity, FMouseMoveBitmap.height(),
                     FMouseMoveBitmap.width(), 0, 0, FMouseMoveBitmap.convertToFormat(QImage::Format_ARGB32_Premultiplied),
                     FMouseMoveBitmap.height(), FMouseMoveBitmap.width());
}

}  // namespace zv
