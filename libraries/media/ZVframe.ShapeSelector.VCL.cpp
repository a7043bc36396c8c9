/*
 * Builds a scrolling stack of titled shape grids and keeps three things in step: the height of
 * each item, the running heights of the stack and the selected category. A grid that resizes makes
 * its item refit, and the item then asks the frame to lay out the whole stack; a flag stops that
 * from recursing. Scrolling is turned into a category and a chosen category into a scroll, with a
 * selection lock so that neither sets off the other.
 */
#include "ZVframe.ShapeSelector.VCL.h"

#include "HX.Shape.List.h"
#include "HX.Strings.h"
#include "HXctrl.LabelCtrl.VCL.h"
#include "HXctrl.Panel.VCL.h"
#include "HXctrl.ScrollBox.VCL.h"
#include "HXctrl.SelectorLayout.h"
#include "ZVctrl.ShapeSelector.VCL.h"

namespace zv {

// ---------------------------------------------------------------------------
// One category

TFrame_ShapeSelectorItem::TFrame_ShapeSelectorItem(TFrame_ShapeSelector* Frame, int CategoryIndex,
                                                   ThxShapeList* ShapeList)
    : ThxWinControl(Frame->Owner()), FFrame(Frame) {
  // The item's owner is the frame's owner, not the frame, although it sits in the frame's scroll
  // box. That is why a frame without an owner has to delete its items itself.
  SetName(u"ShapeSelectorItem" + Utf8ToUtf16(std::to_string(CategoryIndex)));
  SetParent(Frame->ScrollBox());
  SetTop(0);
  SetTabOrder(0);
  // Placed by the stack: the scroll box's range counts only unaligned
  // children.
  SetWidth(Frame->ScrollBox()->ClientWidth());
  FPanelMain = new ThxPanel(this);
  FPanelMain->SetName(u"Panel_Main");
  FPanelMain->SetParent(this);
  FPanelMain->SetAlign(alClient);
  FPanelToolBar = new ThxPanel(this);
  FPanelToolBar->SetName(u"Panel_ToolBar");
  FPanelToolBar->SetParent(FPanelMain);
  FPanelToolBar->SetAlign(alTop);
  FPanelToolBar->SetHeight(22);
  FLabelTitle = new ThxLabel(this);
  FLabelTitle->SetName(u"Label_Title");
  FLabelTitle->SetParent(FPanelToolBar);
  FLabelTitle->SetAlign(alClient);
  FLabelTitle->SetCaption(ShapeList ? ShapeList->GetCategoryName(CategoryIndex) : u"Title");
  FShapeSelector = new ThxShapeSelector(this);
  FShapeSelector->SetName(u"ShapeSelector");
  FShapeSelector->SetParent(FPanelMain);
  FShapeSelector->SetAlign(alTop);
  FShapeSelector->SetNoSelectionValid(true);
  FShapeSelector->SetVisible(true);
  FShapeSelector->HandleNeeded();
  FShapeSelector->SetCategoryRowID(ShapeList ? ShapeList->GetCategoryID(CategoryIndex) : 0);
  FShapeSelector->SetShapeList(ShapeList);
  if (FShapeSelector->DataSource()) FShapeSelector->DataSource()->RequestRefresh(sroData, true);
  FShapeSelector->SetSelectedIndex(0);
  FShapeSelector->SetAutoSize(true);
  FShapeSelector->BringToFront();
  FShapeSelector->OnResize = [this](ThxControl*) { FitHeight(); };
  FShapeSelector->OnSelChange = [this](ThxComponent*) {
    if (OnShapeSelected) OnShapeSelected(FShapeSelector);
  };
  FitHeight();
}

// The item is as high as its title bar and its grid.
void TFrame_ShapeSelectorItem::FitHeight() {
  // A hidden title bar counts as 0: a grid 100 high gives an item of 122 with the 22 high bar and
  // of 100 without it.
  const int bar = FPanelToolBar->Visible() ? FPanelToolBar->Height() : 0;
  const int height = bar + FShapeSelector->Height();
  // An unchanged height ends the chain here; otherwise each resize of the grid would cost a new
  // layout of the whole stack.
  if (height == Height()) return;
  SetHeight(height);
  FFrame->UpdateHeights();
}

// ---------------------------------------------------------------------------
// The stack

TFrame_ShapeSelector::TFrame_ShapeSelector(ThxComponent* AOwner) : ThxWinControl(AOwner) {
  SetName(u"Frame_ShapeSelector");
  FPanelMain = new ThxPanel(this);
  FPanelMain->SetName(u"Panel_Main");
  FPanelMain->SetParent(this);
  FPanelMain->SetAlign(alClient);
  FScrollBox = new ThxScrollBox(this);
  FScrollBox->SetName(u"ScrollBox");
  FScrollBox->SetParent(FPanelMain);
  FScrollBox->SetAlign(alClient);
  FScrollBox->OnResize = [this](ThxControl*) {
    // Resizes during a locked rebuild are passed over, since Rebuild lays the stack out itself
    // once the items are in.
    if (FLockCount == 0) UpdateHeights();
  };
  FScrollBox->OnScrollVert = [this](ThxScrollBox*) { TrackScrollPosition(); };
}

TFrame_ShapeSelector::~TFrame_ShapeSelector() {
  // Both handlers capture this frame, so they are cleared before the items go and cannot run over
  // a list that is being freed.
  FScrollBox->OnResize = nullptr;
  FScrollBox->OnScrollVert = nullptr;
  // Items without an owner are this frame's to free.
  if (!Owner()) FreeItems();
}

void TFrame_ShapeSelector::LockPaint() { ++FLockCount; }

void TFrame_ShapeSelector::UnLockPaint() {
  // Locks nest, and the repaint comes with the outermost unlock. The count is held at 0, so one
  // unlock too many only repaints.
  if (--FLockCount > 0) return;
  FLockCount = 0;
  if (ThxWinControl* parent = Parent()) parent->Invalidate();
  Invalidate();
}

void TFrame_ShapeSelector::FreeItems() {
  LockPaint();
  for (TFrame_ShapeSelectorItem* item : FItems) delete item;
  FItems.clear();
  UnLockPaint();
}

void TFrame_ShapeSelector::SetShapeList(ThxShapeList* Value) {
  if (Value == FShapeList) return;
  FShapeList = Value;
  Rebuild();
}

void TFrame_ShapeSelector::Rebuild() {
  FreeItems();
  if (!FShapeList || !Visible()) return;
  LockPaint();
  FScrollBox->DisableAlign();
  for (int i = 0; i < FShapeList->CategoryCount(); ++i) {
    auto* item = new TFrame_ShapeSelectorItem(this, i, FShapeList);
    item->SetTabOrder(i);
    // OnShapeSelect is read when the event fires, so it may be assigned after the stack is built.
    item->OnShapeSelected = [this](ThxComponent* Sender) {
      if (OnShapeSelect) OnShapeSelect(Sender);
    };
    if (i == 0) item->PanelToolBar()->SetVisible(false);
    FItems.push_back(item);
  }
  FScrollBox->EnableAlign();
  UnLockPaint();
  UpdateHeights();
}

// The items one below the other across the box's width, each as high as
// its grid makes it at that width (a grid measures its rows only when it
// paints, so it is asked here), then the running heights.
void TFrame_ShapeSelector::UpdateHeights() {
  // The calls below can resize a grid, whose item then calls back into this method through
  // FitHeight; that inner call ends here.
  if (FInLayout) return;
  FInLayout = true;
  const int width = FScrollBox->ClientWidth();
  // Tops are relative to the visible area: scrolled by 150, items 200 and 300 high start at -150
  // and 50.
  int top = -FScrollBox->VertScrollBar().Position();
  for (TFrame_ShapeSelectorItem* item : FItems) {
    // The new width has to be in place before the grid measures its rows, and the height is read
    // again afterwards because measuring may have changed it.
    item->SetBounds(0, top, width, item->Height());
    if (ThxSelectorLayout* layout = item->ShapeSelector()->ActiveLayout()) {
      layout->SetDimsChanged(true);
      layout->UpdateDims();
    }
    item->SetBounds(0, top, width, item->Height());
    top += item->Height();
  }
  FScrollBox->UpdateScrollRanges();
  FCatHeights.clear();
  FTotHeight = 0;
  for (TFrame_ShapeSelectorItem* item : FItems) {
    FTotHeight += item->ClientHeight();
    FCatHeights.push_back(FTotHeight);
  }
  FInLayout = false;
}

void TFrame_ShapeSelector::TrackScrollPosition() {
  if (IsSelectionLocked()) return;
  LockSelection();
  const int p = FScrollBox->VertScrollBar().Position();
  const int v = FScrollBox->ClientHeight();
  // Content that does not scroll leaves the category alone.
  if (FTotHeight > v) {
    // The scrolled share is compared with each category's share of the total. With heights 200,
    // 300 and 500 the running heights are 200, 500 and 1000; in a view of 400, position 240 gives
    // 240 / 600 = 0.4, which is below 0.5 and so picks index 1.
    const double r = double(p) / double(FTotHeight - v);
    for (size_t i = 0; i < FCatHeights.size(); ++i)
      if (r < double(FCatHeights[i]) / double(FTotHeight)) {
        FSelectedCategory = int(i);
        if (OnCategoryChange) OnCategoryChange(this);
        break;
      }
  }
  UnLockSelection();
}

void TFrame_ShapeSelector::SetSelectedCategory(int Index) {
  if (Index == FSelectedCategory) return;
  FSelectedCategory = Index;
  // The index is stored even when it is out of range or the selection is locked; just the
  // scrolling is left out. An OnCategoryChange handler can thus set the category without moving
  // the content under the user.
  if (IsSelectionLocked() || Index < 0 || Index >= int(FItems.size())) return;
  LockSelection();
  LockPaint();
  FScrollBox->ScrollIntoView(FItems[size_t(Index)], true);
  UnLockPaint();
  UnLockSelection();
}

}  // namespace zv
