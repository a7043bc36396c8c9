// One way a selector shows its items: icons in a wrapping grid, a list with
// columns, or an indented outline tree with columns.
//
// A layout owns its list columns, the header that shows them and one item
// template (view) per record type. It computes the column widths and the
// size and place of every item, answers hit tests, runs the selector's
// scroll bars, measures items whose height depends on their text and paints
// one item at a time when the selector asks. Items are 1-based (0: none).
// Geometry is lazy: setters realign or mark the dimensions changed, and the
// next geometry query recomputes them. Equal-height items are placed
// arithmetically; variable heights come from a height buffer read
// sequentially in one addition per item. A record type without a view uses
// view 0; a zero-width view gives one column; a control narrower than its
// scroll bar answers item 1 of the row, never a negative index; past the
// height buffer items are as high as their view. Main thread only.
//
// The column widths live in the layout's header (ThxSelectorHeader). While
// the header is shown and the layout is its selector's active one, the
// layout shows it in a header control of its own (a child of the selector
// at the header's place, with the columns' captions and the sort arrow),
// which reports its column drags, resizes, tracking, sort clicks and
// visibility changes to the layout's HeaderColumn* handlers. The control
// goes with the layout.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "HX.Colors.h"
#include "HX.HeaderColumnTypes.h"
#include "HXctrl.SelectorViews.h"

namespace zv {

class ThxBaseSelector;
class ThxGradientItems;
class ThxThumbnailCache;
class ThxBucketList;
class ThxSelectorLayout;
class ThxHeaderControl;

enum ThxSelectorLayoutType : uint8_t { sltIcon, sltList, sltOutline };

enum ThxSelectorLayoutOption : uint16_t {
  sloVertLines = 1,
  sloHorzLines = 2,
  sloShowColumns = 4,
  sloQuickPaint = 8,
  sloOutlineLines = 16,
  sloIconCentering = 32,
  sloOutlineNoDblClk = 64,
  sloIconSpreadPaddingFirstRow = 128,
};
using ThxSelectorLayoutOptions = uint16_t;

enum ThxAutoResizeColumnFlag : uint8_t { arcfNone, arcfFirst, arcfLast, arcfSpecific, arcfAll };


// One column of a layout's header.
struct ThxSelectorHeaderColumn {
  int ID = 0;
  std::u16string Text;
  ThxHeaderColumnOptions Options = 0;
  int MinWidth = 0;
  int Width = 100;
  ThxSortOrder SortOrder = soAscending;
  bool Visible() const { return !(Options & hcoHidden); }
};

// The header of a layout: its columns in shown order and the placement of
// the header control that draws them.
class ThxSelectorHeader {
 public:
  int Count() const { return int(FColumns.size()); }
  ThxSelectorHeaderColumn* GetItem(int Index) const { return FColumns.at(size_t(Index)).get(); }
  ThxSelectorHeaderColumn* Add();
  ThxSelectorHeaderColumn* FindItemID(int ID) const;
  void Delete(int ID);
  int IndexOf(const ThxSelectorHeaderColumn* Column) const;
  // Index out of range: nothing.
  void MoveColumn(int CurIndex, int NewIndex);
  // The sum of the widths of the visible columns before it.
  int ColumnLeft(const ThxSelectorHeaderColumn* Column) const;
  // Only a column with hcoSortable becomes the sort column; 0 clears.
  void SetSortColumn(int ID, ThxSortOrder SortOrder);
  int SortColumnID() const { return FSortColumnID; }

  uint32_t Options() const { return FOptions; }
  void SetOptions(uint32_t Value) { FOptions = Value; }
  int Height() const { return FHeight; }
  void SetHeight(int Value) { FHeight = Value; }
  bool Visible() const { return FVisible; }
  // A change is shown at once (hidden or shown again).
  void SetVisible(bool Value) {
    if (Value == FVisible) return;
    FVisible = Value;
    Invalidate();
  }
  int Left() const { return FLeft; }
  void SetLeft(int Value) { FLeft = Value; }
  int Width() const { return FWidth; }
  void SetWidth(int Value) { FWidth = Value; }
  // Asks the attached header control to repaint.
  void Invalidate() {
    if (OnInvalidate) OnInvalidate();
  }
  std::function<void()> OnInvalidate;

 private:
  std::vector<std::unique_ptr<ThxSelectorHeaderColumn>> FColumns;
  int FNextID = 1;
  int FSortColumnID = 0;
  uint32_t FOptions = 0;
  int FHeight = 23;
  bool FVisible = false;
  int FLeft = 0;
  int FWidth = 0;
};

class ThxSelectorColumn : public ThxObject {
 public:
  // Adds itself to the layout (which owns it) with a new header column.
  ThxSelectorColumn(ThxSelectorLayout* ALayout, ThxHeaderColumnOptions AOptions, const std::u16string& AText,
                    const std::u16string& AName);
  ThxSelectorColumn(ThxSelectorLayout* ALayout, ThxHeaderColumnOptions AOptions, int ADesiredWidth,
                    int AMinWidth, const std::u16string& AText, const std::u16string& AName);
  ~ThxSelectorColumn() override;

  ThxSelectorLayout* Layout() const { return FLayout; }
  int ID() const { return FID; }
  const std::u16string& Name() const { return FName; }
  std::u16string Text() const;
  void SetText(const std::u16string& Value);
  ThxHeaderColumnOptions Options() const;
  void SetOptions(ThxHeaderColumnOptions Value);
  bool Visible() const { return !(Options() & hcoHidden); }
  int MinWidth() const { return FMinWidth; }
  void SetMinWidth(int Value);
  int DesiredWidth() const { return FDesiredWidth; }
  void SetDesiredWidth(int Value);
  int ChildWidth() const { return FChildWidth; }
  int CalcWidth() const { return FCalcWidth; }
  // From the header column; 0 when it is missing.
  int Left() const;
  int Width() const;
  void SetWidth(int Value);
  void CalcWidths(bool Recalc);
  ThxSelectorHeaderColumn* HeaderColumn() const;

 private:
  friend class ThxSelectorLayout;
  ThxSelectorLayout* FLayout;
  int FID = 0;
  std::u16string FName;
  int FMinWidth = 0;
  int FDesiredWidth = 100;
  int FChildWidth = 0;
  int FCalcWidth = 0;
};

class ThxSelectorLayout : public ThxObject {
 public:
  ThxSelectorLayout(ThxBaseSelector* ASelector, ThxSelectorLayoutType ALayoutType, const std::u16string& AName);
  ~ThxSelectorLayout() override;
  ThxSelectorLayout(const ThxSelectorLayout&) = delete;
  ThxSelectorLayout& operator=(const ThxSelectorLayout&) = delete;
  // Makes a layout and hands it to the selector (the first one added is
  // the active one).
  static ThxSelectorLayout* Create(ThxBaseSelector* ASelector, ThxSelectorLayoutType ALayoutType,
                                   const std::u16string& AName);

  ThxBaseSelector* Selector() const { return FSelector; }
  ThxSelectorLayoutType LayoutType() const { return FLayoutType; }
  const std::u16string& Name() const { return FName; }

  ThxAutoResizeColumnFlag AutoResizeColumnFlag() const { return FAutoResizeColumnFlag; }
  void SetAutoResizeColumnFlag(ThxAutoResizeColumnFlag Value);
  ThxSelectorColumn* AutoResizeColumn() const { return FAutoResizeColumn; }
  void SetAutoResizeColumn(ThxSelectorColumn* Value);
  bool AutoVarDims = true;
  TColor Color() const { return FColor; }
  void SetColor(TColor Value);
  TColor ColorAlt = clNone;
  TColor LineColor() const { return FLineColor; }
  void SetLineColor(TColor Value);
  ThxSelectorLayoutOptions Options() const { return FOptions; }
  void SetOptions(ThxSelectorLayoutOptions Value);
  int OutlineOverDrawX = 0;
  TColor SelectionColor() const { return FSelectionColor; }
  void SetSelectionColor(TColor Value);
  TColor SelectionColorInActive() const { return FSelectionColorInActive; }
  void SetSelectionColorInActive(TColor Value);
  ThxGradientItems& SelectionGradient() { return *FSelectionGradient; }
  ThxGradientItems& SelectionGradientInActive() { return *FSelectionGradientInActive; }
  void SetSelectionGradient(const ThxGradientItems& Value);
  void SetSelectionGradientInActive(const ThxGradientItems& Value);
  TColor SelectionTextColor() const { return FSelectionTextColor; }
  void SetSelectionTextColor(TColor Value);
  TColor SelectionTextColorInActive() const { return FSelectionTextColorInActive; }
  void SetSelectionTextColorInActive(TColor Value);
  TColor TextColor() const { return FTextColor; }
  void SetTextColor(TColor Value);
  // Zoomed.
  int MinItemSpacing() const;
  void SetMinItemSpacing(int Value);
  int Zoom() const { return FZoom; }
  void SetZoom(int Value);
  float ZoomSingle() const { return FZoom / 100.0f; }

  ThxSelectorHeader* HeaderControl() { return &FHeader; }
  const ThxSelectorHeader* HeaderControl() const { return &FHeader; }
  // The control that shows the header; null until it was first shown.
  ThxHeaderControl* HeaderView() const { return FHeaderView; }
  uint32_t HeaderOptions() const { return FHeader.Options(); }
  void SetHeaderOptions(uint32_t Value) { FHeader.SetOptions(Value); }
  ThxThumbnailCache& ThumbnailCache() { return *FThumbnailCache; }

  int Cols() const { return FCols; }
  int Rows() const { return FRows; }
  int VScrollBarSize() const { return FVScrollBarSize; }
  int HScrollBarSize() const { return FHScrollBarSize; }
  int HeaderSize() const { return FHeaderSize; }
  bool HeaderSizing() const { return FHeaderSizing; }
  bool ResizeSnapped() const { return FResizeSnapped; }
  void SetResizeSnapped(bool Value) { FResizeSnapped = Value; }
  bool ScrollBarCrack() const { return FScrollBarCrack; }
  int ScrollWidth() const { return FScrollWidth; }
  int TotalHeight() const { return FTotalHeight; }
  const std::vector<int>& HeightBuffer() const { return FHeightBuffer; }
  bool UseVarHeight() const { return FUseVarHeight; }
  bool UseVarWidth() const { return FUseVarWidth; }
  bool UseMultiViewHeight() const { return FUseMultiViewHeight; }
  bool UseCalcMethod() const { return FUseCalcMethod; }
  bool Highlighted() const { return FHighlighted; }
  TColor BKDstColor() const { return FBKDstColor; }
  bool DimsChanged() const { return FDimsChanged; }
  void SetDimsChanged(bool Value) { FDimsChanged = Value; }

  // Columns and views (owned).
  int ColumnCount() const { return int(FColumns.size()); }
  ThxSelectorColumn* Columns(int Index) const { return FColumns.at(size_t(Index)).get(); }
  int ViewCount() const { return int(FViews.size()); }
  ThxSelectorView* Views(int Index) const { return FViews.at(size_t(Index)).get(); }
  int IndexOfColumnName(const std::u16string& AName) const;
  int IndexOfView(const std::u16string& AName) const;
  ThxSelectorColumn* FindColumnByName(const std::u16string& AName) const;
  // Null when the record type is not below the view count.
  ThxSelectorView* GetViewByRecType(int RecType) const;
  // The view an item is measured and painted with: its record type's, or
  // view 0 for a record type without one.
  ThxSelectorView* ViewOfItem(int Index) const;
  void AddView(std::unique_ptr<ThxSelectorView> View);
  std::unique_ptr<ThxSelectorView> RemoveView(ThxSelectorView* View);
  void AddColumn(std::unique_ptr<ThxSelectorColumn> Column);
  std::unique_ptr<ThxSelectorColumn> RemoveColumn(ThxSelectorColumn* Column);
  void MoveColumn(int CurIndex, int NewIndex);
  // Only for a column with hcoResizable.
  void SetColumnWidth(int Index, int Width);
  void SetSortColumn(const std::u16string& SortField, ThxSortOrder SortOrder);

  // Geometry, in content coordinates (client position plus the scroll
  // positions; the header is part of the content).
  virtual void Notification(ThxComponent* AComponent, TOperation Operation);
  virtual void UpdateDims();
  virtual TRect GetItemRect(int Index);
  virtual int GetItemIndexFromScreenPos(int OffsetX, int OffsetY);
  virtual int GetNearestItemIndexFromOffset(int OffsetX, int OffsetY);
  int ScrollItemIndex();
  int GetRow(int Index) const;
  int GetPrevRowItemIndex(int Index) const;
  int GetNextRowItemIndex(int Index) const;
  // The innermost showing container of the item under a client point.
  ThxSelectorContainer* GetContainerFromPos(TPoint Point);

  void ReAlign();
  void UpdateVarDims();
  void PaintItem(ThxCanvas& Canvas, int Index, const TRect& Rect, ThxSelectorView* View, bool NoOutlineButtons,
                 bool Disabled);
  void ClearThumbnailCache(bool WipeRevisionOnly);
  void ClearThumbnailCache(const ThxBucketList& RowIDList);

  // The effective auto-resize column (null: none absorbs the spare width).
  ThxSelectorColumn* GetResizeColumn() const;
  // The client width the columns may fill.
  int ColumnsClientWidth() const;

  // Header control events.
  void HeaderColumnDrag(int FromIndex, int ToIndex);
  void HeaderColumnResize(ThxSelectorHeaderColumn* Column);
  void HeaderColumnSort(ThxSelectorHeaderColumn* Column);
  void HeaderColumnVisibility(ThxSelectorHeaderColumn* Column);
  void HeaderColumnTrack(ThxSelectorHeaderColumn* Column, int& Width, ThxColumnTrackState State, bool& Allow);

  // The header's system scroll bar sizes, for tests that pin them.
  static int SystemScrollBarWidth(const ThxBaseSelector* Selector);

 private:
  friend class ThxSelectorColumn;
  void Changed();
  // The header control follows the header: shown, placed and its columns
  // made anew when they differ.
  void SyncHeaderView();
  void FillHeaderView();
  void BindHeaderView();
  void ApplyThemeColors();
  void SetBars(bool Vert, bool Horz, int Count, int Spacing, int ItemsBottom, ThxSelectorView* View,
               int& VisibleHeight);
  void ApplyScrollBars(int Spacing, ThxSelectorView* View);
  void ApplyVertBar(int Spacing, ThxSelectorView* View);
  void ApplyHorzBar(int Spacing, ThxSelectorView* View);
  void PlaceScrollBars();
  void UpdateVarFlags();
  void FillHeightBuffer();
  int BufferedTop(int Index);
  void PaintSelectionBackground(ThxCanvas& Canvas, const TRect& Rect, bool Focused);
  void PaintLines(ThxCanvas& Canvas, int Index, const TRect& Rect);
  void PaintOutline(ThxCanvas& Canvas, int Index, const TRect& Rect, ThxSelectorView* View,
                    bool NoOutlineButtons, bool Disabled);
  void Dim(ThxCanvas& Canvas, const TRect& Rect);
  int ItemCount() const;

  ThxBaseSelector* FSelector;
  ThxSelectorLayoutType FLayoutType;
  std::u16string FName;
  ThxAutoResizeColumnFlag FAutoResizeColumnFlag = arcfFirst;
  ThxSelectorColumn* FAutoResizeColumn = nullptr;
  TColor FColor = 0xFFFFFF;
  TColor FLineColor = 0xC0C0C0;
  ThxSelectorLayoutOptions FOptions = 0;
  TColor FSelectionColor = 0xD77800;
  TColor FSelectionColorInActive = 0xC0C0C0;
  std::unique_ptr<ThxGradientItems> FSelectionGradient;
  std::unique_ptr<ThxGradientItems> FSelectionGradientInActive;
  TColor FSelectionTextColor = 0xFFFFFF;
  TColor FSelectionTextColorInActive = 0;
  TColor FTextColor = 0;
  int FMinItemSpacing = 0;
  int FZoom = 100;
  std::vector<std::unique_ptr<ThxSelectorColumn>> FColumns;
  std::vector<std::unique_ptr<ThxSelectorView>> FViews;
  ThxSelectorHeader FHeader;
  ThxHeaderControl* FHeaderView = nullptr;  // a child of the selector, freed with the layout
  // The header columns the control was last filled with.
  std::vector<ThxSelectorHeaderColumn> FHeaderViewColumns;
  std::unique_ptr<ThxThumbnailCache> FThumbnailCache;
  int FCols = 0;
  int FRows = 0;
  int FVScrollBarSize = 0;
  int FHScrollBarSize = 0;
  int FLastVScrollBarSize = 0;
  int FHeaderSize = 0;
  bool FHeaderSizing = false;
  bool FResizeSnapped = true;
  bool FScrollBarCrack = false;
  int FScrollWidth = 0;
  int FTotalHeight = 0;
  int FLastItemRectIndex = -1;
  int FLastItemRectBottom = 0;
  std::vector<int> FHeightBuffer;
  bool FUseVarHeight = false;
  bool FUseVarWidth = false;
  bool FUseMultiViewHeight = false;
  bool FUseCalcMethod = true;
  bool FHighlighted = false;
  TColor FBKDstColor = 0xFFFFFF;
  bool FDimsChanged = true;
  bool FInDimsChanged = false;
};

}  // namespace zv
