/*
 * Computes where a selector's columns, items, header and scroll bars go, and answers which item or
 * container lies at a point. ReAlign sizes views and columns, picks the height scheme, fills the
 * height buffer and marks the dimensions stale; UpdateDims later settles the grid and the bars,
 * and calls ReAlign again if the vertical bar's size changed. FHeader is the column model, while
 * FHeaderView is a control filled from it whose events are written back. FColumns and FHeader are
 * moved by the same indices, so their order must agree. Item indices count from 1, and 0 means no
 * item.
 */
#include "HXctrl.SelectorLayout.h"

#include <algorithm>
#include <cmath>

#include "HX.DPIHelper.VCL.h"
#include "HX.DataSet.h"
#include "HX.Gradient.VCL.h"
#include "HX.SysUtils.h"
#include "HX.ThemeColors.h"
#include "HX.ThumbnailCache.h"
#include "HXctrl.BaseSelector.h"
#include "HXctrl.HeaderControl.VCL.h"
#include "HXctrl.Panel.VCL.h"
#include "HXctrl.ScrollBar.VCL.h"

namespace zv {

namespace {

// Windows' MulDiv: rounded half away from zero, -1 for a zero divisor.
int MulDivInt(int a, int b, int c) {
  if (c == 0) return -1;
  const int64_t p = int64_t(a) * b;
  const int64_t half = (c < 0 ? -c : c) / 2;
  const int64_t q = (p >= 0) == (c > 0) ? (p + (p >= 0 ? half : -half)) / c : (p - (p >= 0 ? half : -half)) / c;
  return int(q);
}

// Rounds up: 7 items in 3 columns need (7 + 2) / 3 = 3 rows. A divisor of zero or less gives 0.
int CeilDiv(int a, int b) { return b <= 0 ? 0 : (a + b - 1) / b; }

// With no active theme item the caller's fallback comes back, which lets ApplyThemeColors leave a
// colour as it was.
TColor ThemeColor(TAlphaColor ThxThemeColorItem::*Member, TColor Fallback) {
  ThxThemeColorItem* item = ThemeColors().ActiveColorItem();
  return item ? AlphaColorToColorOrNone(item->*Member) : Fallback;
}

}  // namespace

// ---------------------------------------------------------------------------
// Header

ThxSelectorHeaderColumn* ThxSelectorHeader::Add() {
  // The header owns the column. Because the list holds pointers, the returned address stays valid
  // when the list grows or is reordered, until Delete removes that column.
  FColumns.push_back(std::make_unique<ThxSelectorHeaderColumn>());
  FColumns.back()->ID = FNextID++;
  return FColumns.back().get();
}

ThxSelectorHeaderColumn* ThxSelectorHeader::FindItemID(int ID) const {
  for (const auto& c : FColumns)
    if (c->ID == ID) return c.get();
  return nullptr;
}

void ThxSelectorHeader::Delete(int ID) {
  std::erase_if(FColumns, [ID](const auto& c) { return c->ID == ID; });
  // Sort column 0 stands for no sorting, so a deleted column cannot remain the sort column.
  if (FSortColumnID == ID) FSortColumnID = 0;
}

int ThxSelectorHeader::IndexOf(const ThxSelectorHeaderColumn* Column) const {
  for (int i = 0; i < Count(); ++i)
    if (FColumns[size_t(i)].get() == Column) return i;
  return -1;
}

// NewIndex is the position in the finished list. Moving 0 to 2 in A, B, C gives B, C, A. Indices
// out of range leave the list alone.
void ThxSelectorHeader::MoveColumn(int CurIndex, int NewIndex) {
  if (CurIndex < 0 || CurIndex >= Count() || NewIndex < 0 || NewIndex >= Count() || CurIndex == NewIndex) return;
  auto c = std::move(FColumns[size_t(CurIndex)]);
  FColumns.erase(FColumns.begin() + CurIndex);
  FColumns.insert(FColumns.begin() + NewIndex, std::move(c));
}

// Adds up the widths of the visible columns before this one, so hidden columns take no space. A
// column that is not in the list gives 0.
int ThxSelectorHeader::ColumnLeft(const ThxSelectorHeaderColumn* Column) const {
  int left = 0;
  for (const auto& c : FColumns) {
    if (c.get() == Column) return left;
    if (c->Visible()) left += c->Width;
  }
  return 0;
}

// An unknown ID clears the sorting, but a known column without hcoSortable leaves the previous
// sort column in place.
void ThxSelectorHeader::SetSortColumn(int ID, ThxSortOrder SortOrder) {
  ThxSelectorHeaderColumn* c = FindItemID(ID);
  if (!c) {
    FSortColumnID = 0;
    return;
  }
  if (!(c->Options & hcoSortable)) return;
  FSortColumnID = ID;
  c->SortOrder = SortOrder;
}

// ---------------------------------------------------------------------------
// Columns

ThxSelectorColumn::ThxSelectorColumn(ThxSelectorLayout* ALayout, ThxHeaderColumnOptions AOptions,
                                     const std::u16string& AText, const std::u16string& AName)
    : ThxSelectorColumn(ALayout, AOptions, 100, 0, AText, AName) {}

// The new column registers itself with the layout, which takes ownership through a unique_ptr to
// this. It must therefore be created with new and not be put into another owner. Its header column
// is made first, since FID is the only link between the two.
ThxSelectorColumn::ThxSelectorColumn(ThxSelectorLayout* ALayout, ThxHeaderColumnOptions AOptions,
                                     int ADesiredWidth, int AMinWidth, const std::u16string& AText,
                                     const std::u16string& AName)
    : FLayout(ALayout), FName(AName) {
  ThxSelectorHeaderColumn* header = FLayout->FHeader.Add();
  FID = header->ID;
  header->MinWidth = FDesiredWidth;
  FLayout->FColumns.push_back(std::unique_ptr<ThxSelectorColumn>(this));
  header->Text = AText;
  header->Options = AOptions;
  FMinWidth = AMinWidth;
  FDesiredWidth = ADesiredWidth;
  header->Width = ADesiredWidth;
}

ThxSelectorColumn::~ThxSelectorColumn() {
  // A column without a layout has nothing to unregister.
  if (!FLayout) return;
  FLayout->FHeader.Delete(FID);
  if (FLayout->FAutoResizeColumn == this) FLayout->FAutoResizeColumn = nullptr;
  // When the column is deleted directly, its list entry still owns it. The entry is released
  // before the erase, as erasing it while it held the pointer would delete the column a second
  // time.
  for (auto& c : FLayout->FColumns)
    if (c.get() == this) (void)c.release();
  std::erase_if(FLayout->FColumns, [](const auto& c) { return !c; });
}

// Looked up by ID on each call, so no pointer to the header column is kept. The result is null
// once the header column is gone, which is why the accessors below test it.
ThxSelectorHeaderColumn* ThxSelectorColumn::HeaderColumn() const { return FLayout->FHeader.FindItemID(FID); }

std::u16string ThxSelectorColumn::Text() const {
  ThxSelectorHeaderColumn* h = HeaderColumn();
  return h ? h->Text : std::u16string();
}

void ThxSelectorColumn::SetText(const std::u16string& Value) {
  if (ThxSelectorHeaderColumn* h = HeaderColumn()) h->Text = Value;
}

ThxHeaderColumnOptions ThxSelectorColumn::Options() const {
  ThxSelectorHeaderColumn* h = HeaderColumn();
  return h ? h->Options : ThxHeaderColumnOptions(0);
}

void ThxSelectorColumn::SetOptions(ThxHeaderColumnOptions Value) {
  if (ThxSelectorHeaderColumn* h = HeaderColumn()) h->Options = Value;
}

// Raising the minimum above the desired width pulls the desired width up with it; lowering it
// leaves the desired width alone. The header gets the larger of this minimum and the width the
// children needed at the last CalcWidths.
void ThxSelectorColumn::SetMinWidth(int Value) {
  bool changed = Value != FMinWidth;
  FMinWidth = Value;
  if (FDesiredWidth < Value) {
    FDesiredWidth = Value;
    changed = true;
  }
  if (ThxSelectorHeaderColumn* h = HeaderColumn()) h->MinWidth = std::max(FMinWidth, FChildWidth);
  if (changed) FLayout->ReAlign();
}

void ThxSelectorColumn::SetDesiredWidth(int Value) {
  if (Value == FDesiredWidth) return;
  FDesiredWidth = Value;
  FLayout->ReAlign();
}

int ThxSelectorColumn::Left() const {
  ThxSelectorHeaderColumn* h = HeaderColumn();
  return h ? FLayout->FHeader.ColumnLeft(h) : 0;
}

int ThxSelectorColumn::Width() const {
  ThxSelectorHeaderColumn* h = HeaderColumn();
  return h ? h->Width : 0;
}

void ThxSelectorColumn::SetWidth(int Value) {
  if (ThxSelectorHeaderColumn* h = HeaderColumn()) h->Width = Value;
}

// Finds the widest child bound to this column's name across the views, starting from FMinWidth.
// With a minimum of 40, children of 70 and 55 and a desired width of 100, FChildWidth becomes 70
// and FCalcWidth 100. ReAlign passes false because it has just called CalcSize on the views.
void ThxSelectorColumn::CalcWidths(bool Recalc) {
  FChildWidth = FMinWidth;
  for (int v = 0; v < FLayout->ViewCount(); ++v) {
    ThxSelectorView* view = FLayout->Views(v);
    for (int i = 0; i < view->ChildCount(); ++i) {
      ThxSelectorContainer* child = view->Children(i);
      if (!SameFieldName(child->ColumnName(), FName)) continue;
      if (Recalc) child->CalcSize();
      FChildWidth = std::max(FChildWidth, child->CalcWidth());
    }
  }
  if (ThxSelectorHeaderColumn* h = HeaderColumn()) h->MinWidth = FChildWidth;
  FCalcWidth = std::max(FDesiredWidth, FChildWidth);
}

// ---------------------------------------------------------------------------
// Layout: construction and properties

ThxSelectorLayout::ThxSelectorLayout(ThxBaseSelector* ASelector, ThxSelectorLayoutType ALayoutType,
                                     const std::u16string& AName)
    : FSelector(ASelector),
      FLayoutType(ALayoutType),
      FName(AName),
      FSelectionGradient(std::make_unique<ThxGradientItems>()),
      FSelectionGradientInActive(std::make_unique<ThxGradientItems>()),
      FThumbnailCache(std::make_unique<ThxThumbnailCache>()) {
  ApplyThemeColors();
  // The height is 23 pixels times the scale, cut down to a whole number: 34 at a scale of 1.5.
  // Without a selector the scale is 1.
  FHeader.SetHeight(int(std::trunc((FSelector ? FSelector->ScaledPercent() : 1.0) * 23)));
  FHeader.OnInvalidate = [this] { SyncHeaderView(); };
}

ThxSelectorLayout::~ThxSelectorLayout() {
  // Unhooked first, because SyncHeaderView creates a header control when there is none and must
  // not be reached once FHeaderView is deleted.
  FHeader.OnInvalidate = nullptr;
  delete FHeaderView;
  FHeaderView = nullptr;
  // Columns and views take themselves out of the lists as they go.
  while (!FColumns.empty()) {
    // The entry leaves the list before the object is deleted, so the destructor, which searches
    // and changes the same list, does not find itself there.
    ThxSelectorColumn* c = FColumns.back().release();
    FColumns.pop_back();
    delete c;
  }
  while (!FViews.empty()) {
    ThxSelectorView* v = FViews.back().release();
    FViews.pop_back();
    delete v;
  }
}

// The selector takes ownership and the returned pointer is only a reference to it. The constructor
// accepts a null selector, but this function needs a real one.
ThxSelectorLayout* ThxSelectorLayout::Create(ThxBaseSelector* ASelector, ThxSelectorLayoutType ALayoutType,
                                             const std::u16string& AName) {
  auto layout = std::make_unique<ThxSelectorLayout>(ASelector, ALayoutType, AName);
  ThxSelectorLayout* result = layout.get();
  ASelector->AddLayout(std::move(layout));
  return result;
}

// Overwrites colours set earlier through the setters whenever a theme item is active. It requests
// no repaint itself.
void ThxSelectorLayout::ApplyThemeColors() {
  FColor = ThemeColor(&ThxThemeColorItem::Selector, FColor);
  FLineColor = ThemeColor(&ThxThemeColorItem::SelectorLineColor, FLineColor);
  FSelectionColor = ThemeColor(&ThxThemeColorItem::SelectorSelection, FSelectionColor);
  FSelectionColorInActive = ThemeColor(&ThxThemeColorItem::SelectorSelectionInActive, FSelectionColorInActive);
  FSelectionTextColor = ThemeColor(&ThxThemeColorItem::SelectorSelectionTextColor, FSelectionTextColor);
  FSelectionTextColorInActive =
      ThemeColor(&ThxThemeColorItem::SelectorSelectionTextInActive, FSelectionTextColorInActive);
  FTextColor = ThemeColor(&ThxThemeColorItem::WindowText, FTextColor);
}

void ThxSelectorLayout::Changed() {
  if (FSelector) FSelector->Changed();
}

void ThxSelectorLayout::SetAutoResizeColumnFlag(ThxAutoResizeColumnFlag Value) {
  FAutoResizeColumnFlag = Value;
  ReAlign();
  Changed();
}

void ThxSelectorLayout::SetAutoResizeColumn(ThxSelectorColumn* Value) {
  FAutoResizeColumn = Value;
  ReAlign();
  Changed();
}

void ThxSelectorLayout::SetZoom(int Value) {
  FZoom = Value;
  ReAlign();
  Changed();
}

// Colours do not affect the geometry, so these setters report the change without a realign.
#define HX_REPAINT_SETTER(Name)                    \
  void ThxSelectorLayout::Set##Name(TColor Value) { \
    F##Name = Value;                               \
    Changed();                                     \
  }
HX_REPAINT_SETTER(Color)
HX_REPAINT_SETTER(LineColor)
HX_REPAINT_SETTER(SelectionColor)
HX_REPAINT_SETTER(SelectionColorInActive)
HX_REPAINT_SETTER(SelectionTextColor)
HX_REPAINT_SETTER(SelectionTextColorInActive)
HX_REPAINT_SETTER(TextColor)
#undef HX_REPAINT_SETTER

void ThxSelectorLayout::SetSelectionGradient(const ThxGradientItems& Value) {
  FSelectionGradient->Assign(Value);
  Changed();
}

void ThxSelectorLayout::SetSelectionGradientInActive(const ThxGradientItems& Value) {
  FSelectionGradientInActive->Assign(Value);
  Changed();
}

void ThxSelectorLayout::SetOptions(ThxSelectorLayoutOptions Value) {
  FOptions = Value;
  // Spacing and bars may depend on the options, so the next UpdateDims computes them again.
  FDimsChanged = true;
  Changed();
}

// The stored spacing is unzoomed; the geometry code uses this zoomed value. UpdateDims resets the
// stored one to 0 for layouts other than sltIcon.
int ThxSelectorLayout::MinItemSpacing() const { return int(Round(FMinItemSpacing * double(ZoomSingle()))); }

void ThxSelectorLayout::SetMinItemSpacing(int Value) {
  FMinItemSpacing = Value;
  FDimsChanged = true;
}

// ---------------------------------------------------------------------------
// Columns and views

int ThxSelectorLayout::IndexOfColumnName(const std::u16string& AName) const {
  for (int i = 0; i < ColumnCount(); ++i)
    if (SameFieldName(Columns(i)->Name(), AName)) return i;
  return -1;
}

int ThxSelectorLayout::IndexOfView(const std::u16string& AName) const {
  for (int i = 0; i < ViewCount(); ++i)
    if (SameFieldName(Views(i)->Name(), AName)) return i;
  return -1;
}

ThxSelectorColumn* ThxSelectorLayout::FindColumnByName(const std::u16string& AName) const {
  const int i = IndexOfColumnName(AName);
  return i < 0 ? nullptr : Columns(i);
}

// The record type is used directly as the index of a view.
ThxSelectorView* ThxSelectorLayout::GetViewByRecType(int RecType) const {
  return RecType >= 0 && RecType < ViewCount() ? Views(RecType) : nullptr;
}

// An item whose record type has no view falls back to the first view. The result is null only when
// the layout has no views, so callers that have checked for that can use it directly.
ThxSelectorView* ThxSelectorLayout::ViewOfItem(int Index) const {
  if (FViews.empty()) return nullptr;
  ThxDataSourceSelector* source = FSelector ? FSelector->DataSource() : nullptr;
  ThxSelectorView* view = source ? GetViewByRecType(source->GetRecType(Index)) : nullptr;
  return view ? view : Views(0);
}

int ThxSelectorLayout::ItemCount() const { return FSelector ? FSelector->Count() : 0; }

void ThxSelectorLayout::AddView(std::unique_ptr<ThxSelectorView> View) { FViews.push_back(std::move(View)); }

namespace {

// Hands ownership of the entry to the caller and closes the gap in the list. An item that is not
// in the list gives null and changes nothing.
template <class T>
std::unique_ptr<T> TakeOut(std::vector<std::unique_ptr<T>>& List, T* Item) {
  for (auto it = List.begin(); it != List.end(); ++it)
    if (it->get() == Item) {
      auto taken = std::move(*it);
      List.erase(it);
      return taken;
    }
  return nullptr;
}

}  // namespace

std::unique_ptr<ThxSelectorView> ThxSelectorLayout::RemoveView(ThxSelectorView* View) { return TakeOut(FViews, View); }

void ThxSelectorLayout::AddColumn(std::unique_ptr<ThxSelectorColumn> Column) {
  FColumns.push_back(std::move(Column));
}

// Takes the column out of FColumns only. Its header column remains until the column's destructor
// deletes it by ID.
std::unique_ptr<ThxSelectorColumn> ThxSelectorLayout::RemoveColumn(ThxSelectorColumn* Column) {
  return TakeOut(FColumns, Column);
}

void ThxSelectorLayout::MoveColumn(int CurIndex, int NewIndex) {
  if (CurIndex < 0 || CurIndex >= ColumnCount() || NewIndex < 0 || NewIndex >= ColumnCount()) return;
  auto c = std::move(FColumns[size_t(CurIndex)]);
  FColumns.erase(FColumns.begin() + CurIndex);
  FColumns.insert(FColumns.begin() + NewIndex, std::move(c));
  // The header moves in step, because a drag in the header control applies one pair of indices to
  // both lists.
  FHeader.MoveColumn(CurIndex, NewIndex);
}

void ThxSelectorLayout::SetColumnWidth(int Index, int Width) {
  if (Index < 0 || Index >= ColumnCount()) return;
  ThxSelectorColumn* c = Columns(Index);
  if (!(c->Options() & hcoResizable)) return;
  // Written to the field, since SetDesiredWidth would start a realign. The next ReAlign then
  // starts from this width. Columns without hcoResizable are left as they are.
  c->FDesiredWidth = Width;
  c->SetWidth(Width);
}

void ThxSelectorLayout::SetSortColumn(const std::u16string& SortField, ThxSortOrder SortOrder) {
  ThxSelectorColumn* c = FindColumnByName(SortField);
  // A field name that matches no column passes 0 and so clears the sorting.
  FHeader.SetSortColumn(c ? c->ID() : 0, SortOrder);
  // The arrow moves to the sort column at once.
  if (FHeaderView) SyncHeaderView();
}

void ThxSelectorLayout::Notification(ThxComponent* AComponent, TOperation Operation) {
  for (const auto& v : FViews) v->Notification(AComponent, Operation);
}

void ThxSelectorLayout::ClearThumbnailCache(bool WipeRevisionOnly) {
  if (WipeRevisionOnly)
    FThumbnailCache->WipeRevisions();
  else
    FThumbnailCache->Clear();
}

void ThxSelectorLayout::ClearThumbnailCache(const ThxBucketList& RowIDList) { FThumbnailCache->Clear(RowIDList); }

// ---------------------------------------------------------------------------
// Re-align

ThxSelectorColumn* ThxSelectorLayout::GetResizeColumn() const {
  if (FColumns.empty()) return nullptr;
  const int last = ColumnCount() - 1;
  switch (FAutoResizeColumnFlag) {
    case arcfSpecific:
      return FAutoResizeColumn && FAutoResizeColumn->Visible() ? FAutoResizeColumn : Columns(0);
    case arcfLast: {
      int i = last;
      while (i > 0 && !Columns(i)->Visible()) --i;
      return Columns(i)->Visible() ? Columns(i) : nullptr;
    }
    case arcfFirst: {
      int i = 0;
      while (i < last && !Columns(i)->Visible()) ++i;
      return Columns(i)->Visible() ? Columns(i) : nullptr;
    }
    default:
      return nullptr;
  }
}

int ThxSelectorLayout::ColumnsClientWidth() const {
  const int w = FSelector ? FSelector->ClientWidth() : 0;
  // With FScrollBarCrack set, the columns are measured against the full client width, as if the
  // vertical bar took no room.
  return FScrollBarCrack ? w : w - FVScrollBarSize;
}

// Sizes the views first, then the columns from the views' children, then the view bounds. While
// the selector is locked or has no data source, it only records that a realign is wanted.
void ThxSelectorLayout::ReAlign() {
  if (!FSelector || FSelector->Locked() || !FSelector->DataSource()) {
    if (FSelector) FSelector->SetWantReAlign(true);
    return;
  }
  FHeader.SetVisible(FOptions & sloShowColumns);
  FHeaderSize = FHeader.Visible() ? FHeader.Height() : 0;
  FSelector->SetWantReAlign(false);
  ThxSelectorColumn* r = GetResizeColumn();
  const int depth = FLayoutType == sltOutline ? FSelector->DataSource()->GetMaxDepth() : 0;
  for (const auto& v : FViews) {
    v->OutlineDepth = depth;
    v->CalcSize();
  }
  // s is the total with the resize column at its children's width, t the total with that column at
  // its calculated width. If the resize column needs 60 but calculates to 100, and another takes
  // 80, s is 140 and t is 180.
  int s = 0, t = 0, n = 0;
  for (const auto& c : FColumns) {
    if (!c->Visible()) continue;
    c->CalcWidths(false);
    s += (c.get() == r || FAutoResizeColumnFlag == arcfAll) ? c->ChildWidth() : c->CalcWidth();
    t += c->CalcWidth();
    ++n;
  }
  int x = s;
  for (const auto& v : FViews) x = std::max(x, v->CalcWidth());
  const int w = ColumnsClientWidth();
  x = std::max(x, w);
  if (FAutoResizeColumnFlag == arcfAll) {
    // Visible columns share the width equally: 300 pixels over 3 columns gives 100 each, and a
    // division remainder stays unused. If the children need it all, each visible column gets its
    // children's width.
    for (const auto& c : FColumns)
      if (c->Visible() && n > 0) c->SetWidth(s < x ? x / n : c->ChildWidth());
  } else {
    // Snapping starts once the client width reaches t and, once on, holds down to s. With s = 140,
    // t = 180 and a child width of 60, a client width of 300 gives 300 + 60 - 140 = 220, which
    // together with the other column's 80 fills the client exactly.
    if (r && ((FResizeSnapped && w >= s) || w >= t)) {
      const int width = w + r->ChildWidth() - s;
      r->SetWidth(width);
      // Set through the field, because SetDesiredWidth would call ReAlign again from inside this
      // one.
      r->FDesiredWidth = width;
      FResizeSnapped = true;
    } else {
      if (r && FResizeSnapped && w < s) {
        // Too narrow even for s: the column drops to its minimum and the views become wider than
        // the client area.
        r->SetWidth(r->MinWidth());
        r->FDesiredWidth = r->MinWidth();
      } else if (x < t) {
        x = t;
      }
      FResizeSnapped = false;
    }
    for (const auto& c : FColumns)
      if (c->Visible() && c.get() != r) c->SetWidth(c->CalcWidth());
  }
  // Icon views keep their own width; in the other layouts the views span the whole column width.
  for (const auto& v : FViews)
    v->SetBounds(v->Left(), v->Top(), FLayoutType == sltIcon ? v->CalcWidth() : x, v->CalcHeight());
  // Records the bar size this alignment was made for. UpdateDims compares it with the size it
  // arrives at and realigns when they differ.
  FLastVScrollBarSize = FVScrollBarSize;
  FScrollWidth = x + FVScrollBarSize;
  // During a divider drag the header keeps its width until the track ends.
  if (!FHeaderSizing) FHeader.SetWidth(FScrollWidth);
  // The flags compare the view heights set just above, and the height buffer is filled according
  // to the flags, so these calls must keep this order.
  UpdateVarFlags();
  FillHeightBuffer();
  FDimsChanged = true;
  SyncHeaderView();
}

// ---------------------------------------------------------------------------
// The header control

void ThxSelectorLayout::SyncHeaderView() {
  const bool shown = FSelector && FHeader.Visible() && FSelector->ActiveLayout() == this &&
                     !FSelector->InState(csDestroying);
  if (!shown) {
    if (FHeaderView) FHeaderView->SetVisible(false);
    return;
  }
  if (!FHeaderView) {
    FHeaderView = new ThxHeaderControl(FSelector);
    FHeaderView->SetParent(FSelector);
    BindHeaderView();
  }
  FillHeaderView();
  // At least as wide as the client area, so the header reaches the right edge even when the
  // columns do not.
  FHeaderView->SetBounds(FHeader.Left(), 0, std::max(FHeader.Width(), FSelector->ClientWidth()), FHeader.Height());
  FHeaderView->SetVisible(true);
  FHeaderView->Invalidate();
}

// Copies the header columns and rebuilds the control's columns only if the copy differs from the
// one used last time. The sort order is not part of the comparison, as it is applied afterwards
// without a rebuild.
void ThxSelectorLayout::FillHeaderView() {
  std::vector<ThxSelectorHeaderColumn> columns;
  for (int i = 0; i < FHeader.Count(); ++i) columns.push_back(*FHeader.GetItem(i));
  const auto same = [](const ThxSelectorHeaderColumn& A, const ThxSelectorHeaderColumn& B) {
    return A.ID == B.ID && A.Text == B.Text && A.Options == B.Options && A.MinWidth == B.MinWidth &&
           A.Width == B.Width;
  };
  const bool changed = columns.size() != FHeaderViewColumns.size() ||
                       !std::equal(columns.begin(), columns.end(), FHeaderViewColumns.begin(), same);
  if (changed) {
    // One control column per header column, in the header's order (hidden
    // ones too: the control takes no space for them).
    ThxHeaderColumns& shown = FHeaderView->Columns();
    shown.BeginUpdate();
    shown.Clear();
    for (const ThxSelectorHeaderColumn& c : columns) {
      ThxHeaderColumn* column = shown.Add();
      column->SetText(c.Text);
      column->SetOptions(c.Options);
      column->SetMinWidth(c.MinWidth);
      column->SetWidth(c.Width);
    }
    shown.EndUpdate();
    FHeaderViewColumns = std::move(columns);
  }
  // The control gives its columns IDs of its own, so the sort column is matched by ID in FHeader
  // and then passed on by its position in the control.
  for (int i = 0; i < FHeader.Count(); ++i)
    if (FHeader.GetItem(i)->ID == FHeader.SortColumnID())
      FHeaderView->SetSortColumn(FHeaderView->Columns().Items(i)->ID(), FHeader.GetItem(i)->SortOrder);
}

// Connects the control's events to the model. The resize, sort and visibility handlers first copy
// the new value into the header column and then call the layout's handler, which reads it from
// there. An index outside the header is ignored.
void ThxSelectorLayout::BindHeaderView() {
  // The control's columns stand at the header's indices.
  const auto headerOf = [this](ThxHeaderColumn* Column) -> ThxSelectorHeaderColumn* {
    const int index = Column ? Column->Index() : -1;
    return index >= 0 && index < FHeader.Count() ? FHeader.GetItem(index) : nullptr;
  };
  FHeaderView->OnColumnSort = [this, headerOf](ThxHeaderControl*, ThxHeaderColumn* Column) {
    if (ThxSelectorHeaderColumn* c = headerOf(Column)) {
      c->SortOrder = Column->SortOrder();
      HeaderColumnSort(c);
    }
  };
  FHeaderView->OnColumnResize = [this, headerOf](ThxHeaderControl*, ThxHeaderColumn* Column) {
    if (ThxSelectorHeaderColumn* c = headerOf(Column)) {
      c->Width = Column->Width();
      HeaderColumnResize(c);
    }
  };
  FHeaderView->OnColumnTrack = [this, headerOf](ThxHeaderControl*, ThxHeaderColumn* Column, int& Width,
                                                ThxColumnTrackState State, bool& Allow) {
    if (ThxSelectorHeaderColumn* c = headerOf(Column)) HeaderColumnTrack(c, Width, State, Allow);
  };
  FHeaderView->OnColumnDrag = [this](ThxHeaderControl*, ThxHeaderColumn* From, ThxHeaderColumn* To) {
    if (!From || !To) return;
    const int from = From->Index(), to = To->Index();
    // FHeader is moved here and FColumns in HeaderColumnDrag, with the same two indices.
    FHeader.MoveColumn(from, to);
    HeaderColumnDrag(from, to);
  };
  FHeaderView->OnColumnVisibility = [this, headerOf](ThxHeaderControl*, ThxHeaderColumn* Column) {
    if (ThxSelectorHeaderColumn* c = headerOf(Column)) {
      c->Options = Column->Options();
      HeaderColumnVisibility(c);
    }
  };
}

// Chooses one of three height schemes. If a view has variable heights, items are measured one by
// one. If the views have fixed but different heights, such as 20 and 34, each item takes its
// view's height. Otherwise positions are calculated without a buffer.
void ThxSelectorLayout::UpdateVarFlags() {
  FUseVarHeight = FUseVarWidth = false;
  bool heightsDiffer = false;
  for (const auto& v : FViews) {
    v->UpdateVarFlags();
    FUseVarHeight |= v->UseVarHeight();
    FUseVarWidth |= v->UseVarWidth();
    if (v->Height() != FViews.front()->Height()) heightsDiffer = true;
  }
  FUseMultiViewHeight = heightsDiffer && !FUseVarHeight;
  FUseCalcMethod = !FUseVarHeight && !FUseMultiViewHeight;
}

// Stores one height per item, with item i at position i - 1, for the two schemes that need it.
// Fixed view heights are refilled only when the item count changes.
void ThxSelectorLayout::FillHeightBuffer() {
  ThxDataSourceSelector* source = FSelector->DataSource();
  if (!source || !(FUseVarHeight || FUseMultiViewHeight)) return;
  const int count = ItemCount();
  if (!FUseVarHeight && int(FHeightBuffer.size()) == count) return;
  // The remembered bottom edge belongs to the old heights, and BufferedTop would build on it.
  FLastItemRectIndex = -1;
  FHeightBuffer.resize(size_t(std::max(0, count)), 0);
  for (int i = 1; i <= count; ++i) {
    ThxSelectorView* view = ViewOfItem(i);
    int& h = FHeightBuffer[size_t(i - 1)];
    if (view->UseVarHeight()) {
      // A height of 0 means not yet measured. Known heights are kept unless the view asks for new
      // ones, which saves preparing those items again.
      if (h != 0 && !view->WantNewVarHeights) continue;
      view->PrepareItem(i);
    }
    h = view->Height();
  }
  for (const auto& v : FViews) v->WantNewVarHeights = false;
}

// ---------------------------------------------------------------------------
// Dimensions and scroll bars

int ThxSelectorLayout::SystemScrollBarWidth(const ThxBaseSelector* Selector) {
  return GetSystemMetricsForControl(Selector, SM_CXVSCROLL);
}

// Lays out the items for one trial combination of bars and returns the height left for them in
// VisibleHeight. UpdateDims calls it with one combination after another until the content fits,
// and the fields keep the values of the last call.
void ThxSelectorLayout::SetBars(bool Vert, bool Horz, int Count, int Spacing, int ItemsBottom,
                                ThxSelectorView* View, int& VisibleHeight) {
  FVScrollBarSize = Vert ? GetSystemMetricsForControl(FSelector, SM_CXVSCROLL) : 0;
  FHScrollBarSize = Horz ? GetSystemMetricsForControl(FSelector, SM_CXHSCROLL) : 0;
  const int d = Spacing + View->Width();
  // A zero-width view gives one column.
  const int cols = d > 0 ? (FSelector->ClientWidth() - Spacing - FVScrollBarSize) / d : 1;
  FCols = cols < 2 ? 1 : cols;
  FRows = CeilDiv(Count, std::max(1, FCols));
  VisibleHeight = FSelector->ClientHeight() - Spacing - FHeaderSize - FHScrollBarSize;
  // For 3 rows of 50-pixel items with spacing 10 this is 60 * 3 + 10 = 190. In the buffered
  // schemes the bottom of the last item is used instead, less the header.
  FTotalHeight = FUseCalcMethod ? (Spacing + View->Height()) * FRows + Spacing : ItemsBottom - FHeaderSize;
  // Tops up the space under the last item to 4 scaled pixels when the spacing is smaller than
  // that.
  FTotalHeight += std::max(0, int(Round(FSelector->ScaledPercent() * 4)) - Spacing);
  // An auto-sizing selector grows or shrinks by the difference. The visible height is then read
  // again, since the client height may have changed.
  if (FSelector->AutoSize() && FTotalHeight != VisibleHeight) {
    FSelector->SetHeight(FSelector->Height() + FTotalHeight - VisibleHeight);
    VisibleHeight = FSelector->ClientHeight() - Spacing - FHeaderSize - FHScrollBarSize;
  }
}

// Settles columns, rows and scroll bars if something marked them stale. FInDimsChanged stops
// re-entry, as the code called from here asks for item rectangles, and those call UpdateDims
// again.
void ThxSelectorLayout::UpdateDims() {
  if (FLayoutType != sltIcon) FMinItemSpacing = 0;
  if (!FDimsChanged || FInDimsChanged || !FSelector) return;
  if (FViews.empty()) {
    FCols = 0;
    return;
  }
  FInDimsChanged = true;
  // Clears both flags on every way out, including the early return below. It also clears the stale
  // mark that a nested ReAlign sets.
  struct TEnd {
    ThxSelectorLayout* L;
    ~TEnd() {
      L->FDimsChanged = false;
      L->FInDimsChanged = false;
    }
  } end{this};
  ThxSelectorView* v = Views(0);
  const int s = MinItemSpacing();
  const int count = ItemCount();
  int b = 0;
  if (!FUseCalcMethod && count > 0) {
    // GetItemRect asks for the dimensions, which are being computed here.
    b = GetItemRect(count).Bottom;
  }
  int h = 0;
  const int clientWidth = FSelector->ClientWidth();
  // Tries no bars first. If the items are too tall, a vertical bar is added, and a horizontal one
  // too if the remaining width no longer holds a view. If only the width is short, the horizontal
  // bar comes first and may itself take the height that makes the vertical one necessary.
  SetBars(false, false, count, s, b, v, h);
  if (h < FTotalHeight) {
    SetBars(true, false, count, s, b, v, h);
    if (clientWidth - FVScrollBarSize < 2 * s + v->Width() && count > 0) SetBars(true, true, count, s, b, v, h);
  } else if (clientWidth < 2 * s + v->Width() && count > 0) {
    SetBars(false, true, count, s, b, v, h);
    if (h < FTotalHeight) SetBars(true, true, count, s, b, v, h);
  }
  // The scroll bars belong to the selector and are shared by its layouts, so only the active
  // layout may set them.
  if (FSelector->ActiveLayout() != this) return;
  // The columns were fitted to a client width with another bar size and have to be fitted again
  // before the bars are applied.
  if (FLastVScrollBarSize != FVScrollBarSize) {
    ReAlign();
    FSelector->Invalidate();
  }
  ApplyScrollBars(s, v);
}

void ThxSelectorLayout::ApplyScrollBars(int Spacing, ThxSelectorView* View) {
  // Vertical first: ApplyHorzBar may find its bar unnecessary and then runs ApplyVertBar again
  // with the height it gained.
  ApplyVertBar(Spacing, View);
  ApplyHorzBar(Spacing, View);
  ThxScrollBar* vbar = FSelector->VertScrollBar();
  // True when the vertical overflow is no larger than the horizontal bar's height.
  // ColumnsClientWidth then stops subtracting the vertical bar.
  FScrollBarCrack = vbar && (vbar->Max() - vbar->PageSize()) <= FHScrollBarSize;
  PlaceScrollBars();
}

void ThxSelectorLayout::ApplyVertBar(int Spacing, ThxSelectorView* View) {
  ThxScrollBar* bar = FSelector->VertScrollBar();
  if (!bar) return;
  if (FVScrollBarSize != 0) {
    const int maxV = FTotalHeight;
    const int page = FSelector->ClientHeight() - FHScrollBarSize - FHeaderSize;
    int pos = bar->Position();
    const int anchor = FSelector->ScrollIndex();
    // Unless the user is scrolling, the position is derived from the anchor item, so that item
    // stays in place when heights or rows change.
    if (!FSelector->InVScroll() && anchor >= 1 && anchor <= ItemCount())
      pos = GetItemRect(anchor).Top - FSelector->ScrollOffset();
    // For a total of 1000 and a page of 300 the position is held between 0 and 701. The outer max
    // covers a page larger than the total.
    pos = std::max(0, std::min(pos, maxV - page + 1));
    bar->SetParams(pos, 0, maxV, std::min(page, maxV));
    bar->SetSmallChange(TScrollBarInc(FUseCalcMethod ? Spacing + View->Height() : FSelector->DefaultHeight()));
    bar->SetLargeChange(TScrollBarInc(std::max(1, page)));
    // The page can turn out large enough after all; the bar is then given up and hidden below.
    if (maxV <= page) {
      FVScrollBarSize = 0;
    } else {
      bar->SetVisible(true);
      if (bar->Position() != FSelector->LastVScrollPos()) {
        FSelector->SetLastVScrollPos(bar->Position());
        FSelector->Invalidate();
      }
      return;
    }
  }
  // Hiding the bar also returns the view to the first item, since no bar is left to scroll back
  // with.
  if (bar->Visible()) {
    bar->SetVisible(false);
    bar->SetPosition(0);
    FSelector->SetLastVScrollPos(0);
    FSelector->ScrollIntoViewTop(1);
  }
}

void ThxSelectorLayout::ApplyHorzBar(int Spacing, ThxSelectorView* View) {
  ThxScrollBar* bar = FSelector->HorzScrollBar();
  if (!bar) return;
  if (FHScrollBarSize != 0) {
    // FScrollWidth includes the vertical bar's width, so it is taken off here. The range is never
    // less than one view with spacing on both sides.
    const int range = std::max(FScrollWidth - FVScrollBarSize, 2 * Spacing + View->Width());
    const int page = FSelector->ClientWidth() - FVScrollBarSize;
    const int pos = std::max(0, std::min(bar->Position(), range - page + 1));
    bar->SetParams(pos, 0, range, std::min(page, range));
    bar->SetSmallChange(TScrollBarInc(10));
    bar->SetLargeChange(TScrollBarInc(std::max(1, page)));
    FSelector->SetLastHScrollPos(bar->Position());
    if (range > page) {
      bar->SetVisible(true);
      return;
    }
    // Everything fits, so the bar's height goes back to the items and the vertical bar is worked
    // out again with the larger page.
    FHScrollBarSize = 0;
    ApplyVertBar(Spacing, View);
  }
  if (bar->Visible()) {
    bar->SetVisible(false);
    FSelector->Invalidate();
  }
  bar->SetPosition(0);
  FSelector->SetLastHScrollPos(0);
}

// With a 400 by 300 client, a 23-pixel header and both bars 17 thick, the vertical bar is at (383,
// 23) and 260 high, the horizontal one is at (0, 283) and 383 wide, and the spacer fills the 17 by
// 17 corner between them.
void ThxSelectorLayout::PlaceScrollBars() {
  ThxScrollBar* vbar = FSelector->VertScrollBar();
  ThxScrollBar* hbar = FSelector->HorzScrollBar();
  const int cw = FSelector->ClientWidth(), ch = FSelector->ClientHeight();
  const bool vShown = vbar && vbar->Visible(), hShown = hbar && hbar->Visible();
  if (vbar) vbar->SetBounds(cw - FVScrollBarSize, FHeaderSize, FVScrollBarSize, ch - FHeaderSize - (hShown ? FHScrollBarSize : 0));
  if (hbar) hbar->SetBounds(0, ch - FHScrollBarSize, cw - (vShown ? FVScrollBarSize : 0), FHScrollBarSize);
  if (ThxPanel* spacer = FSelector->ScrollBarSpacer()) {
    if (vShown && hShown) {
      spacer->SetBounds(cw - FVScrollBarSize, ch - FHScrollBarSize, FVScrollBarSize, FHScrollBarSize);
      spacer->SetVisible(true);
    } else {
      spacer->SetVisible(false);
    }
  }
}

// ---------------------------------------------------------------------------
// Item geometry

int ThxSelectorLayout::BufferedTop(int Index) {
  if (Index == FLastItemRectIndex + 1 && FLastItemRectIndex >= 0) return FLastItemRectBottom;
  int top = FHeaderSize;
  for (int i = 0; i < Index - 1; ++i) top += FHeightBuffer[size_t(i)];
  return top;
}

// Gives the rectangle before scrolling, with the header's height included in Top. An index of 0 or
// less, no items or no views give an empty rectangle.
TRect ThxSelectorLayout::GetItemRect(int Index) {
  UpdateDims();
  const int count = ItemCount();
  if (FViews.empty() || Index <= 0 || count == 0) return TRect();
  ThxSelectorView* v = ViewOfItem(Index);
  if (FUseCalcMethod) {
    if (FCols == 0) return TRect();
    // With 4 columns, item 6 is in row 1, column 1. For views of 100 by 50, spacing 10 and no
    // header, that gives Left 120 and Top 70 before spare width is shared out.
    const int row = (Index - 1) / FCols, col = (Index - 1) % FCols;
    const int s = MinItemSpacing();
    TRect r;
    r.Left = col * (s + v->Width()) + s;
    r.Top = row * (s + v->Height()) + s + FHeaderSize;
    r.Right = r.Left + v->Width();
    r.Bottom = r.Top + v->Height();
    // Width left over beside the columns. A single centred icon column moves right by half of it.
    // Otherwise column n moves by n shares: 33 spare pixels over 4 columns shift column 1 by 8. A
    // lone icon row stays packed unless sloIconSpreadPaddingFirstRow is set.
    const int spare = FSelector->ClientWidth() - FVScrollBarSize - ((s + v->Width()) * FCols + s);
    int dx = 0;
    if (FLayoutType == sltIcon && (FOptions & sloIconCentering) && FCols == 1)
      dx = std::max(0, spare / (FCols + 1) * (col + 1));
    else if (col > 0 && !(FLayoutType == sltIcon && FRows == 1 && !(FOptions & sloIconSpreadPaddingFirstRow)))
      dx = col * (spare / FCols);
    r.Left += dx;
    r.Right += dx;
    return r;
  }
  const int buffered = int(FHeightBuffer.size());
  if (Index <= buffered) {
    TRect r;
    r.Left = 0;
    r.Right = v->Width();
    r.Top = BufferedTop(Index);
    r.Bottom = r.Top + FHeightBuffer[size_t(Index - 1)];
    FLastItemRectIndex = Index;
    FLastItemRectBottom = r.Bottom;
    return r;
  }
  // Past the buffer: the last buffered item moved down by its own height;
  // past an empty buffer, an item of the view's height below the header.
  if (buffered == 0) return TRect(0, FHeaderSize, v->Width(), FHeaderSize + v->Height());
  TRect r = GetItemRect(buffered);
  const int h = r.Height();
  r.Top += h;
  r.Bottom += h;
  return r;
}

// Takes unscrolled coordinates and does not check that the point is really on the item. In the
// calculated scheme the result can exceed the item count, as in the empty part of the last row, so
// callers must check it.
int ThxSelectorLayout::GetNearestItemIndexFromOffset(int OffsetX, int OffsetY) {
  UpdateDims();
  const int count = ItemCount();
  if (FViews.empty() || count == 0) return 0;
  if (!FUseCalcMethod) {
    // A buffer that does not match the item count cannot be trusted for positions, so no item is
    // reported.
    if (int(FHeightBuffer.size()) != count) return 0;
    int y = FHeaderSize;
    for (int i = 0; i < count; ++i) {
      const int h = FHeightBuffer[size_t(i)];
      // Both edges count, so a point on the border between two items belongs to the upper one.
      if (y <= OffsetY && OffsetY <= y + h) return i + 1;
      y += h;
    }
    return count;
  }
  if (FCols == 0) return 0;
  ThxSelectorView* v = Views(0);
  const int s = MinItemSpacing();
  int rowHeight = s + v->Height();
  // Views without height or spacing would otherwise cause a division by zero.
  if (rowHeight < 2) rowHeight = 1;
  // With 4 columns and rows 60 high, an offset of 130 is in row 2, so 8 items come before it. At
  // 120 pixels per column, an OffsetX of 250 adds 2, which gives item 11.
  const int first = std::max(0, (OffsetY - FHeaderSize) / rowHeight) * FCols;
  const int width = FSelector->ClientWidth() - FVScrollBarSize;
  // A control no wider than its bar answers the row's first item.
  if (width <= 0) return first + 1;
  int c = width / FCols;
  // A packed single row is stepped by item width plus spacing, matching the rectangles from
  // GetItemRect.
  if (FLayoutType == sltIcon && FRows == 1 && !(FOptions & sloIconSpreadPaddingFirstRow)) c = s + v->Width();
  if (c <= 0) return first + 1;
  return first + std::max(0, OffsetX) / c + 1;
}

// Checks the nearest item against its real rectangle, so points in the gaps between icons give 0.
int ThxSelectorLayout::GetItemIndexFromScreenPos(int OffsetX, int OffsetY) {
  const int index = GetNearestItemIndexFromOffset(OffsetX, OffsetY);
  if (index <= 0) return 0;
  const TRect r = GetItemRect(index);
  return OffsetX >= r.Left && OffsetX <= r.Right && OffsetY >= r.Top && OffsetY <= r.Bottom ? index : 0;
}

int ThxSelectorLayout::ScrollItemIndex() {
  UpdateDims();
  // Item tops include the header's height, so it is added to the scroll position before the
  // lookup.
  return GetNearestItemIndexFromOffset(0, FSelector->LastVScrollPos() + FHeaderSize);
}

// Rows count from 1: with 4 columns, item 9 is in row 3.
int ThxSelectorLayout::GetRow(int Index) const {
  if (Index <= 0) return 1;
  return CeilDiv(Index, std::max(1, FCols));
}

// Moves one row up in the same column. With 4 columns, item 6 leads to item 2, while item 3 has no
// row above and leads to item 1.
int ThxSelectorLayout::GetPrevRowItemIndex(int Index) const { return Index - FCols > 0 ? Index - FCols : 1; }

int ThxSelectorLayout::GetNextRowItemIndex(int Index) const { return std::min(Index + FCols, ItemCount()); }

// Finds the innermost showing container under a client point. The scroll positions are added only
// to look up the item; the rectangles compared afterwards come from the selector and are tested
// against the point as given.
ThxSelectorContainer* ThxSelectorLayout::GetContainerFromPos(TPoint Point) {
  if (!FSelector || !FSelector->DataSource()) return nullptr;
  const int index = GetItemIndexFromScreenPos(Point.X + FSelector->LastHScrollPos(),
                                              Point.Y + FSelector->LastVScrollPos());
  if (index <= 0 || index > ItemCount()) return nullptr;
  ThxSelectorView* view = ViewOfItem(index);
  const TRect itemRect = FSelector->GetItemRect(index);
  // The view is shared by many items, so it is set to this one before its children's rectangles
  // are read.
  view->PrepareItem(index);
  auto inside = [&](const TRect& r) {
    return Point.X >= r.Left && Point.X <= r.Right && Point.Y >= r.Top && Point.Y <= r.Bottom;
  };
  std::function<ThxSelectorContainer*(ThxSelectorContainer*, const TRect&)> walk =
      [&](ThxSelectorContainer* c, const TRect& parentRect) -> ThxSelectorContainer* {
    const TRect r = c->RectIn(parentRect);
    for (int i = 0; i < c->ChildCount(); ++i) {
      ThxSelectorContainer* child = c->Children(i);
      if (!child->IsShowing()) continue;
      // Children are tried before their parent, so the deepest match wins, and a child is found
      // even where it extends beyond its parent. Among siblings the first match is taken.
      if (ThxSelectorContainer* hit = walk(child, r)) return hit;
    }
    return inside(r) ? c : nullptr;
  };
  return walk(view, itemRect);
}

// ---------------------------------------------------------------------------
// Header events

void ThxSelectorLayout::HeaderColumnDrag(int FromIndex, int ToIndex) {
  if (FromIndex < 0 || FromIndex >= ColumnCount() || ToIndex < 0 || ToIndex >= ColumnCount()) return;
  auto c = std::move(FColumns[size_t(FromIndex)]);
  FColumns.erase(FColumns.begin() + FromIndex);
  FColumns.insert(FColumns.begin() + ToIndex, std::move(c));
  // Posted rather than called, so the realign runs after the control's drag event has returned.
  if (FSelector) FSelector->PostMessage(WM_SELECTOR_REALIGN, 0, 0);
}

void ThxSelectorLayout::HeaderColumnResize(ThxSelectorHeaderColumn* Column) {
  for (const auto& c : FColumns)
    if (c->ID() == Column->ID) c->FDesiredWidth = Column->Width;
  Changed();
}

void ThxSelectorLayout::HeaderColumnSort(ThxSelectorHeaderColumn* Column) {
  if (!FSelector || !FSelector->DataSource()) return;
  for (const auto& c : FColumns)
    if (c->ID() == Column->ID) FSelector->DataSource()->SetSort(c->Name(), Column->SortOrder);
}

void ThxSelectorLayout::HeaderColumnVisibility(ThxSelectorHeaderColumn*) {
  ReAlign();
  if (FSelector) FSelector->Invalidate();
}

// Controls a divider drag, changing Width or refusing the step through Allow. With a single
// auto-resize column set, it tries to keep the columns filling the client width exactly. Begin and
// end only switch FHeaderSizing, and the end also realigns.
void ThxSelectorLayout::HeaderColumnTrack(ThxSelectorHeaderColumn* Column, int& Width, ThxColumnTrackState State,
                                          bool& Allow) {
  switch (State) {
    case ctsTrackBegin:
      FHeaderSizing = true;
      return;
    case ctsTrackEnd:
      FHeaderSizing = false;
      ReAlign();
      Changed();
      return;
    case ctsTrackResize:
      break;
  }
  if (FAutoResizeColumnFlag != arcfFirst && FAutoResizeColumnFlag != arcfLast &&
      FAutoResizeColumnFlag != arcfSpecific)
    return;
  const int w = ColumnsClientWidth();
  int a = 0;
  int index = -1;
  for (int i = 0; i < ColumnCount(); ++i) {
    if (Columns(i)->ID() == Column->ID) {
      index = i;
      continue;
    }
    // The visible width of the other columns, so w - a is the width at which this column fills the
    // client area.
    if (Columns(i)->Visible()) a += Columns(i)->Width();
  }
  if (index < 0) return;
  ThxSelectorColumn* col = Columns(index);
  const int n = Width;
  if (w < a + n) {
    // The columns would overflow. While snapped, a step that does not widen the column is refused;
    // a widening one is allowed and ends the snapping.
    Allow = !(FResizeSnapped && col->Width() >= n);
    if (Allow) FResizeSnapped = false;
    return;
  }
  // The column already fills the space exactly, so what it gives up goes to the next visible
  // resizable column. With w = 300, a = 200, a neighbour of 80 and a new width of 90, the
  // neighbour becomes 90 and the total stays 300. Without such a neighbour the step is refused.
  if (col->DesiredWidth() == w - a) {
    ThxSelectorColumn* next = nullptr;
    for (int i = index + 1; i < ColumnCount() && !next; ++i)
      if (Columns(i)->Visible() && (Columns(i)->Options() & hcoResizable)) next = Columns(i);
    if (next) {
      const int width = w + next->Width() - a - n;
      next->SetWidth(width);
      next->FDesiredWidth = width;
      Allow = true;
    } else {
      Allow = false;
    }
    FResizeSnapped = true;
    return;
  }
  // Any other step that fits jumps to the filling width and snaps: with w = 300 and a = 200,
  // dragging to 90 gives 100.
  Width = w - a;
  Allow = true;
  FResizeSnapped = true;
}

// ---------------------------------------------------------------------------
// Variable sizes

void ThxSelectorLayout::UpdateVarDims() {
  ThxDataSourceSelector* source = FSelector ? FSelector->DataSource() : nullptr;
  if (!source) return;
  FLastItemRectIndex = -1;
  FHeightBuffer.clear();
  // The flags follow the tree, which may have changed since the last realign.
  UpdateVarFlags();
  if (AutoVarDims && (FUseVarHeight || FUseVarWidth) && !FViews.empty()) {
    const int count = ItemCount();
    if (ViewCount() == 1) {
      ThxSelectorView* view = Views(0);
      source->BeginVarDims(view->VarFields(), nullptr);
      ThxDataSet* lent = view->DataSet();
      // Gives the view its own data set back and then ends the source's measuring phase, even on
      // an exception. Its scope closes before ReAlign, which prepares items again.
      struct TRestore {
        ThxSelectorView* V;
        ThxDataSet* D;
        ThxDataSourceSelector* S;
        ~TRestore() {
          V->SetDataSet(D);
          S->EndVarDims();
        }
      } restore{view, lent, source};
      view->CalcVarDims(-1);
      view->SetDataSet(nullptr);
      for (int i = 1; i <= count; ++i) view->CalcVarDims(i);
    } else {
      for (const auto& v : FViews) v->CalcVarDims(-1);
      // With several views, the fields of each item are loaded into one scratch set that is reused
      // from item to item.
      ThxDataSet scratch;
      for (int i = 1; i <= count; ++i) {
        ThxSelectorView* view = ViewOfItem(i);
        // Views with fixed sizes need no row data, so their items are skipped without a load.
        if (!view->UseVarHeight() && !view->UseVarWidth()) continue;
        scratch.ClearData();
        source->DoPrepareRowData(i, view->VarFields(), scratch);
        ThxDataSet* lent = view->DataSet();
        view->SetDataSet(&scratch);
        view->CalcVarDims(i);
        // The scratch set lives only in this block, so the view must not keep a pointer to it.
        view->SetDataSet(lent);
      }
    }
  }
  ReAlign();
  FSelector->Invalidate();
}

}  // namespace zv
