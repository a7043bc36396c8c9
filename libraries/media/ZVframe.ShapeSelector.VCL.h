// The shape picker's category stack: every category of the shape library
// one below the other in a scroll box, each a titled grid of its shapes
// (TFrame_ShapeSelectorItem; the first category has no title bar).
// Scrolling the stack moves the selected category to the one at that point
// of the content; choosing a category scrolls its grid to the top. A
// selection in any grid reaches OnShapeSelect with that grid as sender.
// Content that does not scroll never changes the category. Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "HX.Controls.h"

namespace zv {

class ThxLabel;
class ThxPanel;
class ThxScrollBox;
class ThxShapeList;
class ThxShapeSelector;
class TFrame_ShapeSelector;

class TFrame_ShapeSelectorItem : public ThxWinControl {
 public:
  TFrame_ShapeSelectorItem(TFrame_ShapeSelector* Frame, int CategoryIndex, ThxShapeList* ShapeList);

  ThxShapeSelector* ShapeSelector() const { return FShapeSelector; }
  ThxPanel* PanelToolBar() const { return FPanelToolBar; }
  ThxLabel* LabelTitle() const { return FLabelTitle; }
  ThxNotifyEvent OnShapeSelected;

 private:
  void FitHeight();

  TFrame_ShapeSelector* FFrame;
  ThxPanel* FPanelMain;
  ThxPanel* FPanelToolBar;
  ThxLabel* FLabelTitle;
  ThxShapeSelector* FShapeSelector;
};

class TFrame_ShapeSelector : public ThxWinControl {
 public:
  explicit TFrame_ShapeSelector(ThxComponent* AOwner);
  ~TFrame_ShapeSelector() override;

  void LockPaint();
  void UnLockPaint();
  bool IsSelectionLocked() const { return FSelectionLock > 0; }
  void LockSelection() { ++FSelectionLock; }
  void UnLockSelection() { --FSelectionLock; }
  int SelectedCategory() const { return FSelectedCategory; }
  void SetSelectedCategory(int Index);
  ThxShapeList* ShapeList() const { return FShapeList; }
  void SetShapeList(ThxShapeList* Value);
  ThxNotifyEvent OnShapeSelect;
  ThxNotifyEvent OnCategoryChange;

  ThxScrollBox* ScrollBox() const { return FScrollBox; }
  int CategoryItemCount() const { return int(FItems.size()); }
  TFrame_ShapeSelectorItem* CategoryItem(int Index) const { return FItems.at(size_t(Index)); }
  // The running category heights and their total.
  const std::vector<int>& CatHeights() const { return FCatHeights; }
  int TotHeight() const { return FTotHeight; }
  // Lays the categories out and recomputes the heights.
  void UpdateHeights();
  void TrackScrollPosition();

 private:
  void FreeItems();
  void Rebuild();

  ThxPanel* FPanelMain;
  ThxScrollBox* FScrollBox;
  std::vector<TFrame_ShapeSelectorItem*> FItems;
  int FLockCount = 0;
  ThxShapeList* FShapeList = nullptr;
  int FSelectionLock = 0;
  int FSelectedCategory = 0;
  std::vector<int> FCatHeights;
  int FTotHeight = 0;
  bool FInLayout = false;
};

}  // namespace zv
