// The selector control's layouts, item geometry and painting.
#include <algorithm>

#include "HX.DataSet.h"
#include "HX.HashedStringList.h"
#include "HX.Strings.h"
#include "HX.ThemeColors.h"
#include "HXctrl.BaseSelector.h"
#include "HXctrl.Panel.VCL.h"
#include "HXctrl.ScrollBar.VCL.h"
#include "HXctrl.SelectorLayout.h"

namespace zv {

namespace {

bool Intersects(const TRect& A, const TRect& B) {
  return std::max(A.Left, B.Left) < std::min(A.Right, B.Right) && std::max(A.Top, B.Top) < std::min(A.Bottom, B.Bottom);
}

TRect Offset(TRect R, int DX, int DY) { return TRect(R.Left + DX, R.Top + DY, R.Right + DX, R.Bottom + DY); }

}  // namespace

// ---------------------------------------------------------------------------
// Layouts

void ThxBaseSelector::AddLayout(std::unique_ptr<ThxSelectorLayout> Layout) {
  if (!Layout) return;
  FLayoutList.push_back(std::move(Layout));
  if (!FActiveLayout) FActiveLayout = FLayoutList.back().get();
}

std::unique_ptr<ThxSelectorLayout> ThxBaseSelector::RemoveLayout(ThxSelectorLayout* Layout) {
  auto it = std::find_if(FLayoutList.begin(), FLayoutList.end(), [Layout](const auto& l) { return l.get() == Layout; });
  if (it == FLayoutList.end()) return nullptr;
  std::unique_ptr<ThxSelectorLayout> taken = std::move(*it);
  FLayoutList.erase(it);
  if (FActiveLayout == Layout) FActiveLayout = FLayoutList.empty() ? nullptr : FLayoutList.front().get();
  return taken;
}

// Newest first; none is active meanwhile.
void ThxBaseSelector::FreeLayouts() {
  FActiveLayout = nullptr;
  while (!FLayoutList.empty()) FLayoutList.pop_back();
}

ThxSelectorLayout* ThxBaseSelector::Layouts(int Index) const {
  if (Index < 0 || Index >= LayoutCount()) return nullptr;
  return FLayoutList[size_t(Index)].get();
}

int ThxBaseSelector::IndexOfLayout(const std::u16string& Name) const {
  for (int i = 0; i < LayoutCount(); ++i)
    if (LocaleUpperCase(FLayoutList[size_t(i)]->Name()) == LocaleUpperCase(Name)) return i;
  return -1;
}

void ThxBaseSelector::SetActiveLayout(ThxSelectorLayout* Layout) {
  if (Layout == FActiveLayout) return;
  if (FActiveLayout && FActiveLayout->HeaderControl()) FActiveLayout->HeaderControl()->SetVisible(false);
  FActiveLayout = Layout;
  LayoutChanged();
}

void ThxBaseSelector::LayoutChanged() {
  if (Locked()) {
    FWantLayoutChanged = true;
    return;
  }
  FWantLayoutChanged = false;
  if (!FActiveLayout) return;
  if (FDataSource) FActiveLayout->SetSortColumn(FDataSource->SortField(), FDataSource->SortOrder());
  FActiveLayout->ReAlign();
  ScrollInView(FSelectedIndex);
}

void ThxBaseSelector::SetActiveLayoutSortColumn(const std::u16string& SortField, ThxSortOrder SortOrder) {
  if (FActiveLayout) FActiveLayout->SetSortColumn(SortField, SortOrder);
}

void ThxBaseSelector::LayoutReAlign() {
  if (FActiveLayout)
    FActiveLayout->ReAlign();
  else
    FWantReAlign = false;
}

void ThxBaseSelector::LayoutUpdateVarDims() {
  if (FActiveLayout) FActiveLayout->UpdateVarDims();
}

void ThxBaseSelector::LayoutDimsChanged() {
  if (!FActiveLayout) return;
  FActiveLayout->SetDimsChanged(true);
  FActiveLayout->UpdateDims();
}

void ThxBaseSelector::SetAutoSize(bool Value) {
  if (Value == FAutoSize) return;
  FAutoSize = Value;
  LayoutDimsChanged();
}

int ThxBaseSelector::Zoom() const { return FActiveLayout ? FActiveLayout->Zoom() : 100; }

void ThxBaseSelector::SetZoom(int Value) {
  if (!FActiveLayout) return;
  FActiveLayout->SetZoom(Value);
  Invalidate();
}

void ThxBaseSelector::SetCaptionFont(const TFont& Value) {
  FCaptionFont = Value;
  Invalidate();
}

void ThxBaseSelector::SetColumnFont(const TFont& Value) {
  FColumnFont = Value;
  LayoutReAlign();
  Invalidate();
}

void ThxBaseSelector::SetCaption(const std::u16string& Value) {
  if (Value == FCaption) return;
  FCaption = Value;
  Invalidate();
}

void ThxBaseSelector::ClearThumbnailCache(bool WipeRevisionOnly) {
  for (const auto& layout : FLayoutList) layout->ClearThumbnailCache(WipeRevisionOnly);
}

void ThxBaseSelector::ClearThumbnailCache(const ThxBucketList& RowIDs) {
  for (const auto& layout : FLayoutList) layout->ClearThumbnailCache(RowIDs);
}

void ThxBaseSelector::DoThemeChanged() {
  ThxCustomControl::DoThemeChanged();
  ThxThemeColorItem* colors = ThemeColors().ActiveColorItem();
  if (!colors) return;
  SetColor(AlphaColorToColorOrNone(colors->Selector));
  BeginUpdate();
  try {
    for (const auto& layout : FLayoutList) {
      layout->SetColor(Color());
      layout->SetSelectionColor(AlphaColorToColorOrNone(colors->SelectorSelection));
      layout->SetSelectionTextColor(AlphaColorToColorOrNone(colors->SelectorSelectionTextColor));
      layout->SetSelectionColorInActive(AlphaColorToColorOrNone(colors->SelectorSelectionInActive));
      layout->SetSelectionTextColorInActive(AlphaColorToColorOrNone(colors->SelectorSelectionTextInActive));
      layout->SetTextColor(AlphaColorToColorOrNone(colors->WindowText));
      layout->SetLineColor(AlphaColorToColorOrNone(colors->SelectorLineColor));
    }
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

void ThxBaseSelector::ChangeScale(int M, int D) {
  ThxCustomControl::ChangeScale(M, D);
  if (D == 0) return;
  BeginUpdate();
  try {
    FCaptionFont.Height = MulDivRound(FCaptionFont.Height, M, D);
    FOutlineWidth = MulDivRound(FOutlineWidth, M, D);
    for (const auto& layout : FLayoutList)
      for (int i = 0; i < layout->ViewCount(); ++i) layout->Views(i)->ChangeScale(M, D);
    UpdateLayouts();
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

// ---------------------------------------------------------------------------
// Geometry

TRect ThxBaseSelector::ItemClientRect() const {
  TRect r = ClientRect();
  if (FActiveLayout) r.Top = std::min(r.Bottom, r.Top + FActiveLayout->HeaderSize());
  return r;
}

int ThxBaseSelector::ItemAreaBottom() const {
  const TRect client = ClientRect();
  const int hbar = FHorzScrollBar && FHorzScrollBar->Visible() ? FHorzScrollBar->Height() : 0;
  return client.Bottom - hbar;
}

TRect ThxBaseSelector::GetItemRect(int Index) const {
  if (!FActiveLayout) return TRect();
  const TRect r = FActiveLayout->GetItemRect(Index);
  if (r.Width() <= 0 && r.Height() <= 0) return r;
  const int dx = FActiveLayout->HeaderSizing() && FActiveLayout->HeaderControl()
                     ? FActiveLayout->HeaderControl()->Left()
                     : -FLastHScrollPos;
  return Offset(r, dx, -FLastVScrollPos);
}

int ThxBaseSelector::GetRow(int Index) const { return FActiveLayout ? FActiveLayout->GetRow(Index) : 1; }
int ThxBaseSelector::GetPrevRowItemIndex(int Index) const {
  return FActiveLayout ? FActiveLayout->GetPrevRowItemIndex(Index) : 1;
}
int ThxBaseSelector::GetNextRowItemIndex(int Index) const {
  return FActiveLayout ? FActiveLayout->GetNextRowItemIndex(Index) : 1;
}

void ThxBaseSelector::InvalidateIndex(int Index) {
  if (Index < 1 || !Visible() || !HandleAllocated()) return;
  const TRect r = GetItemRect(Index);
  if (r.Width() > 0 && r.Height() > 0) InvalidateItemArea(r);
}

void ThxBaseSelector::InvalidateItemArea(const TRect& R) {
  if (OnPaintNotice) OnPaintNotice(TPaintNotice::pnItemRepaint);
  InvalidateChildArea(R);
}

bool ThxBaseSelector::IsRowIDInView(int64_t RowID) const {
  if (!FDataSource) return false;
  const int index = FDataSource->GetIndex(RowID);
  return index > 0 && Intersects(GetItemRect(index), ItemClientRect());
}

std::unique_ptr<ThxDataSet> ThxBaseSelector::GetRowData(int Index) {
  auto data = std::make_unique<ThxDataSet>();
  if (!FDataSource || Index < 1 || Index > Count() || !FActiveLayout) return data;
  if (ThxSelectorView* view = FActiveLayout->GetViewByRecType(FDataSource->GetRecType(Index)))
    FDataSource->PrepareRowData(Index, view->Fields(), *data);
  return data;
}

// ---------------------------------------------------------------------------
// Painting

void ThxBaseSelector::Invalidate() {
  if (OnPaintNotice) OnPaintNotice(TPaintNotice::pnRepaint);
  ThxCustomControl::Invalidate();
  for (ThxControl* child : {static_cast<ThxControl*>(FHorzScrollBar), static_cast<ThxControl*>(FVertScrollBar),
                            static_cast<ThxControl*>(FScrollBarSpacer)})
    if (child && child->Visible()) child->Invalidate();
  if (FActiveLayout && FActiveLayout->HeaderControl() && FActiveLayout->HeaderControl()->Visible())
    FActiveLayout->HeaderControl()->Invalidate();
}

uint16_t ThxBaseSelector::GetRedrawFlags() {
  uint16_t flags = ThxCustomControl::GetRedrawFlags() | 2;
  if (!FCaption.empty() && Count() == 0) flags |= 3;
  return flags;
}

bool ThxBaseSelector::WantQuickPaint() { return FActiveLayout && (FActiveLayout->Options() & sloQuickPaint); }

TRect ThxBaseSelector::GetEmptyTextRect(ThxCanvas* Canvas) const {
  if (Count() > 0 || FCaption.empty()) return TRect();
  const TRect client = ItemClientRect();
  int w = 0, h = 0;
  if (Canvas) {
    const TFont saved = Canvas->Font;
    Canvas->Font = FCaptionFont;
    w = Canvas->TextWidth(FCaption);
    h = Canvas->TextHeight(FCaption);
    Canvas->Font = saved;
  } else {
    return FLastTextRect;
  }
  const int left = client.Left + (client.Width() - w) / 2;
  const int top = client.Top + (client.Height() - h) / 2;
  return TRect(left, top, left + w, top + h);
}

void ThxBaseSelector::Paint(ThxCanvas& Canvas) {
  const TRect clip = Canvas.ClipRect();
  if (!FActiveLayout || FActiveLayout->ViewCount() == 0) {
    Canvas.Brush.Color = Color();
    Canvas.Brush.Style = bsSolid;
    Canvas.FillRect(clip);
    return;
  }
  if (!FActiveLayout->HeaderSizing() && FActiveLayout->HeaderControl() &&
      FActiveLayout->HeaderControl()->Left() != -FLastHScrollPos) {
    FActiveLayout->HeaderControl()->SetLeft(-FLastHScrollPos);
    FActiveLayout->HeaderControl()->Invalidate();
  }
  Canvas.Brush.Color = FActiveLayout->Color();
  Canvas.Brush.Style = bsSolid;
  Canvas.FillRect(clip);
  FLastTextRect = GetEmptyTextRect(&Canvas);
  if (Count() > 0 && FDataSource) {
    PaintItems(Canvas);
    PaintDragMarker(Canvas);
    return;
  }
  if (!FCaption.empty() && Intersects(FLastTextRect, clip)) {
    Canvas.Font = FCaptionFont;
    Canvas.Brush.Color = Color();
    Canvas.Brush.Style = bsSolid;
    TRect r = FLastTextRect;
    Canvas.DrawText(FCaption, r, DT_CENTER | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    Canvas.ExcludeClipRect(FLastTextRect);
  }
}

void ThxBaseSelector::PaintItems(ThxCanvas& Canvas) {
  FDataSource->PrepareBegin();
  bool allRead = true;
  try {
    Canvas.Font = Font();
    FScrollItemIndex = FActiveLayout->ScrollItemIndex();
    FScrollIndex = FScrollItemIndex;
    BeginQuickPaintPass();
    const int count = Count();
    bool go = true;
    if (FSelectedIndex >= FScrollItemIndex && FSelectedIndex >= 1 && FSelectedIndex <= count)
      go = PaintIndex(Canvas, FSelectedIndex, allRead);
    for (int i = std::max(1, FScrollItemIndex); go && i <= count; ++i)
      if (i != FSelectedIndex) go = PaintIndex(Canvas, i, allRead);
    if (go) {
      PaintOverlay(Canvas);
      if (OnPaintNotice) OnPaintNotice(TPaintNotice::pnOverlay);
    }
    EndQuickPaintPass();
  } catch (...) {
    FInQuickPaint = false;
    FDataSource->PrepareEnd();
    throw;
  }
  FDataSource->PrepareEnd();
  if (allRead) FUnreadableReload = TUnreadableReload::None;
}

// False ends the paint: the item lies below the item area, or its row could
// not be read and a reload was asked for.
bool ThxBaseSelector::PaintIndex(ThxCanvas& Canvas, int Index, bool& AllRead) {
  const TRect r = GetItemRect(Index);
  if (Index == FScrollIndex) {
    FScrollOffset = r.Top;
    FDataSource->GetBookMark(Index, FScrollBookMark);
  }
  if (r.Bottom <= ItemClientRect().Top) return true;
  if ((r.Width() <= 0 && r.Height() <= 0) || r.Top >= ItemAreaBottom()) return false;
  if (!Intersects(r, Canvas.ClipRect())) {
    NoteQuickPaint(Index, false);
    FDataSource->ValidateRowData(Index);
    return true;
  }
  ThxSelectorView* view = FActiveLayout->GetViewByRecType(FDataSource->GetRecType(Index));
  if (!view) return true;
  NoteQuickPaint(Index, true);
  ThxDataSet data, empty;
  ThxDataSet* shown = &data;
  const bool read = FDataSource->PrepareRowData(Index, view->GetFieldsWithinClipRegion(Canvas, r), data);
  if (!read) {
    AllRead = false;
    if (FUnreadableReload == TUnreadableReload::None) {
      FUnreadableReload = TUnreadableReload::Asked;
      PostMessage(WM_SELECTOR_RELOAD, 0, 0);
      return false;
    }
    // The reload asked for is still on its way: wait for it.
    if (FUnreadableReload == TUnreadableReload::Asked) return false;
    // The reload has run and the row still cannot be read: it stays empty.
    shown = &empty;
  }
  PaintItemData(Canvas, Index, r, view, *shown, false);
  return true;
}

// A row whose "$enabled" field is false is painted dimmed.
void ThxBaseSelector::PaintItemData(ThxCanvas& Canvas, int Index, const TRect& R, ThxSelectorView* View,
                                    ThxDataSet& Data, bool NoOutlineButtons) {
  ThxField* enabled = Data.FindField(u"$enabled");
  const bool disabled = enabled && !enabled->AsBoolean();
  ThxDataSet* lent = View->DataSet();
  View->SetDataSet(&Data);
  try {
    FActiveLayout->PaintItem(Canvas, Index, R, View, NoOutlineButtons, disabled);
  } catch (...) {
    View->SetDataSet(lent);
    throw;
  }
  View->SetDataSet(lent);
}

}  // namespace zv
