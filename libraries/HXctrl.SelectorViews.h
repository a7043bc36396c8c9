// Item templates of the selectors: the small tree of rectangles an item is
// drawn from. The root is a view (one per record type, owned by a layout);
// below it containers, text cells, image cells, image panels and image
// buttons, each optionally bound to a field of the item's row data.
//
// A tree sizes itself from its children (CalcSize), places its children by
// alignment or, directly under a view of a list or outline layout, by the
// layout's column of the cell's name (SetBounds), reports the fields it
// needs, measures text cells whose height depends on their text, paints an
// item in two passes (0: shadows, 1: everything else) and edits a text
// field in place. A child is owned by its parent: the constructor hands it
// to the parent, and deleting a child takes it out of its parent first.
// Missing fields give empty texts and no image; nothing here throws on bad
// row data. Main thread only.
//
// On Linux the DrawText flags go through the controls' canvas (DT_EDITCONTROL
// has no meaning there), and the image button paints its speed button with
// PaintToCanvas without ever showing it.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "HX.Base.h"
#include "HX.BorderColors.VCL.h"
#include "HX.Borders.h"
#include "HX.Canvas.h"
#include "HX.Colors.h"
#include "HX.Controls.h"

namespace zv {

class ThxBaseSelector;
class ThxDataSet;
class ThxField;
class ThxSelectorLayout;
class ThxSelectorView;
class ThxSpeedButton;
class ThxBitmap;
class TVCLBitmap;

#ifndef ZV_TVERTICALALIGNMENT_DEFINED
#define ZV_TVERTICALALIGNMENT_DEFINED
enum TVerticalAlignment : uint8_t { taAlignTop, taAlignBottom, taVerticalCenter };
#endif

enum ThxSelectorContainerOption : uint8_t { scoEditable = 1, scoZoomX = 2, scoZoomY = 4 };
using ThxSelectorContainerOptions = uint8_t;

class ThxSelectorContainer : public ThxObject {
 public:
  // Hands itself to Parent (which then owns it); a view has no parent.
  ThxSelectorContainer(ThxSelectorContainer* Parent, const std::u16string& Name);
  ~ThxSelectorContainer() override;
  ThxSelectorContainer(const ThxSelectorContainer&) = delete;
  ThxSelectorContainer& operator=(const ThxSelectorContainer&) = delete;

  const std::u16string& Name() const { return FName; }
  ThxSelectorContainer* Parent() const { return FParent; }
  const std::u16string& ColumnName() const { return FColumnName; }
  void SetColumnName(const std::u16string& Value) { FColumnName = Value; }
  int ChildCount() const { return int(FChildren.size()); }
  ThxSelectorContainer* Children(int Index) const { return FChildren.at(size_t(Index)).get(); }

  TAlign Align() const { return FAlign; }
  // Refused for a view, and for a column cell of a list or outline layout
  // unless alNone or alClient.
  void SetAlign(TAlign Value);
  TVerticalAlignment AlignVert() const { return FAlignVert; }
  void SetAlignVert(TVerticalAlignment Value);
  int Left() const { return FLeft; }
  int Top() const { return FTop; }
  int Width() const { return FWidth; }
  int Height() const { return FHeight; }
  int MinWidth() const { return FMinWidth; }
  void SetMinWidth(int Value);
  int MinHeight() const { return FMinHeight; }
  void SetMinHeight(int Value);
  int CalcWidth() const { return FCalcWidth; }
  int CalcHeight() const { return FCalcHeight; }
  // Any change realigns the layout.
  ThxBorders& Margins() { return FMargins; }
  ThxBorders& Padding() { return FPadding; }
  const ThxBorders& Margins() const { return FMargins; }
  const ThxBorders& Padding() const { return FPadding; }
  ThxSelectorContainerOptions Options() const { return FOptions; }
  void SetOptions(ThxSelectorContainerOptions Value);
  bool Visible() const { return FVisible; }
  void SetVisible(bool Value);
  // Per-row state set while a row is prepared for painting: stored without
  // re-aligning the layout (the paint of that row reads it).
  void SetVisibleLow(bool Value) { FVisible = Value; }
  void SetMinWidthLow(int Value) { FMinWidth = Value; }
  bool UseVarHeight() const { return FUseVarHeight; }
  virtual void SetUseVarHeight(bool Value) { FUseVarHeight = Value; }
  bool UseVarWidth() const { return FUseVarWidth; }
  virtual void SetUseVarWidth(bool Value) { FUseVarWidth = Value; }

  // Plain fields.
  TColor BorderColor = clNone;
  int BorderOpacity = 100;
  int BorderSize = 1;
  TColor FillColor = clNone;
  int FillOpacity = 100;
  int VarHeight = 0;
  int VarWidth = 0;

  virtual TRect ClientMargins() const;
  virtual TRect ClientPadding() const;
  // Visible, except a view's column cell while its column is hidden.
  bool IsShowing() const;
  // The root of the tree when it is a view, else null.
  ThxSelectorView* View() const;
  ThxSelectorLayout* Layout() const;
  ThxBaseSelector* Selector() const;

  // Virtual operations, in slot order.
  virtual void ChangeScale(int M, int D);
  virtual void Notification(ThxComponent* AComponent, TOperation Operation);
  virtual void AddChild(std::unique_ptr<ThxSelectorContainer> Child);
  // Gives the child back without freeing it (null when it is not a child).
  virtual std::unique_ptr<ThxSelectorContainer> RemoveChild(ThxSelectorContainer* Child);
  // Index -1 resets.
  virtual void CalcVarDims(int Index) {}
  virtual bool UpdateVarHeight(int Index) { return false; }
  virtual void CalcSize();
  virtual void SetBounds(int ALeft, int ATop, int AWidth, int AHeight);
  // Rect is this container's own rectangle.
  virtual void PaintSelf(ThxCanvas& Canvas, int Index, const TRect& Rect, bool Highlighted, bool Focused,
                         int Pass);
  // ParentRect is the parent's rectangle (the item's for a view).
  virtual void Paint(ThxCanvas& Canvas, int Index, const TRect& ParentRect, bool Highlighted, bool Focused,
                     int Pass);
  virtual bool DoEditData(int Index) { return false; }

  // Depth first; the first child whose name matches (case-insensitively),
  // else the search descends into that child.
  ThxSelectorContainer* GetItemByName(const std::u16string& AName) const;
  // This container's rectangle for an item, in selector client coordinates.
  TRect GetClientRect(int Index) const;
  bool EditData(int Index);

  // The rectangle of this container inside its parent's.
  TRect RectIn(const TRect& ParentRect) const {
    return TRect(ParentRect.Left + FLeft, ParentRect.Top + FTop, ParentRect.Left + FLeft + FWidth,
                 ParentRect.Top + FTop + FHeight);
  }
  // For the layout's notice of a changed tree.
  void ReAlignLayout();

 protected:
  // True when this container is a view and Child is bound to one of the
  // layout's columns.
  bool IsColumnChild(const ThxSelectorContainer& Child) const;
  // Frees the children without realigning (the tree is going).
  void DeleteChildren();
  void PaintChildren(ThxCanvas& Canvas, int Index, const TRect& Rect, bool Highlighted, bool Focused, int Pass);
  void Invalidate();

  std::u16string FName;
  ThxSelectorContainer* FParent;
  std::u16string FColumnName;
  std::vector<std::unique_ptr<ThxSelectorContainer>> FChildren;
  TAlign FAlign = alNone;
  TVerticalAlignment FAlignVert = taVerticalCenter;
  int FLeft = 0, FTop = 0, FWidth = 0, FHeight = 0;
  int FMinWidth = 0, FMinHeight = 0;
  int FCalcWidth = 0, FCalcHeight = 0;
  ThxBorders FMargins, FPadding;
  ThxSelectorContainerOptions FOptions = 0;
  bool FVisible = true;
  bool FUseVarHeight = false;
  bool FUseVarWidth = false;
  bool FRemoving = false;
};

class ThxSelectorView : public ThxSelectorContainer {
 public:
  // Adds itself to the layout's views (the layout owns it): record type N
  // uses the view at index N.
  ThxSelectorView(ThxSelectorLayout* ALayout, const std::u16string& Name);
  ~ThxSelectorView() override;

  ThxSelectorLayout* OwnerLayout() const { return FLayout; }
  // Lent by the selector or the layout; not owned.
  ThxDataSet* DataSet() const { return FDataSet; }
  void SetDataSet(ThxDataSet* Value) { FDataSet = Value; }
  std::u16string RecType;
  TVerticalAlignment OutlineButtonAlign = taVerticalCenter;
  int OutlineDepth = 0;
  bool WantNewVarHeights = false;

  // Field names of the showing cells, depth first (text cells with a static
  // text left out); VarFields only those of variable size.
  std::vector<std::u16string> Fields() const;
  std::vector<std::u16string> VarFields() const;
  // As Fields, visiting only containers whose rectangle for the item lies
  // in the canvas clip region.
  std::vector<std::u16string> GetFieldsWithinClipRegion(ThxCanvas& Canvas, const TRect& ItemRect) const;

  void CalcVarDims(int Index) override;
  void CalcSize() override;
  virtual void PrepareItem(int Index);

  // Whether any container below has variable height or width; sets the
  // view's own flags accordingly.
  void UpdateVarFlags();

 private:
  ThxSelectorLayout* FLayout;
  ThxDataSet* FDataSet = nullptr;
};

class ThxSelectorCell : public ThxSelectorContainer {
 public:
  // Directly under a view of a list or outline layout it becomes a column
  // cell: alClient, ColumnName = Name.
  ThxSelectorCell(ThxSelectorContainer* Parent, const std::u16string& Name);
  const std::u16string& FieldName() const { return FFieldName; }

 private:
  std::u16string FFieldName;
};

enum ThxSelectorTextFormat : uint8_t { stfPlain, stfRich };
class ThxSelectorTextCell;
using ThxOnFormatTextEvent = std::function<void(ThxSelectorTextCell* Cell, ThxField* Field, std::u16string& Text)>;

class ThxSelectorTextCell : public ThxSelectorCell {
 public:
  ThxSelectorTextCell(ThxSelectorContainer* Parent, const std::u16string& Name);

  TColor TextColor() const { return FTextColor; }
  void SetTextColor(TColor Value);
  void TextColorNoChange(TColor Value) { FTextColor = Value; }
  bool SetTextColorLow(TColor Value);
  TColor SelectionTextColor() const { return FSelectionTextColor; }
  void SetSelectionTextColor(TColor Value);
  TColor SelectionTextColorInActive() const { return FSelectionTextColorInActive; }
  void SetSelectionTextColorInActive(TColor Value);
  TColor ShadowColor() const { return FShadowColor; }
  void SetShadowColor(TColor Value);
  TPoint ShadowOffset() const { return FShadowOffset; }
  void SetShadowOffset(TPoint Value);
  const std::u16string& EmptyText() const { return FEmptyText; }
  void SetEmptyText(const std::u16string& Value);
  void EmptyTextNoChange(const std::u16string& Value) { FEmptyText = Value; }
  TFontStyles FontStyle() const { return FFontStyle; }
  void SetFontStyle(TFontStyles Value);
  bool SetFontStyleLow(TFontStyles Value);
  bool WordWrap() const { return FWordWrap; }
  // Also sets UseVarHeight; switched off, VarHeight becomes 0.
  void SetWordWrap(bool Value);

  TAlignment Alignment = taLeftJustify;
  std::u16string FormatStr;
  bool Required = false;
  std::u16string StaticText;
  std::u16string Sufix;
  ThxSelectorTextFormat TextFormat = stfPlain;
  int TextSizeOffset = 0;
  ThxOnFormatTextEvent OnFormatText;
  // Per item (index - 1): the word-width codes of its text (one byte per
  // word, HX.WordWrapUtils), from which its line count at any width
  // follows; and the line counts of variable-height cells without word wrap.
  TMultiByteDynArray WordWrapList;
  std::vector<int> LineCountList;

  std::u16string GetText(ThxDataSet* DataSet) const;
  void DrawCellText(ThxCanvas& Canvas, const TRect& Rect, const std::u16string& Text);

  void SetUseVarHeight(bool Value) override;
  void ChangeScale(int M, int D) override;
  void CalcVarDims(int Index) override;
  bool UpdateVarHeight(int Index) override;
  void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;
  void Paint(ThxCanvas& Canvas, int Index, const TRect& ParentRect, bool Highlighted, bool Focused,
             int Pass) override;
  bool DoEditData(int Index) override;

 private:
  // Horizontal and vertical text insets (3 and 2, scaled).
  int InsetH() const;
  int InsetV() const;
  // The lines of Text as the cell shows them at a text width.
  std::vector<std::u16string> SplitLines(const TFont& Font, const std::u16string& Text, int TextWidth) const;
  // The selector's font with the cell's style: what variable sizes are
  // measured with.
  TFont MeasureFont() const;

  TColor FTextColor = clDefault;
  TColor FSelectionTextColor = clDefault;
  TColor FSelectionTextColorInActive = clDefault;
  TColor FShadowColor = clNone;
  TPoint FShadowOffset{1, 1};
  std::u16string FEmptyText;
  TFontStyles FFontStyle = 0;
  bool FWordWrap = false;
};


class ThxSelectorImageCell : public ThxSelectorCell {
 public:
  using ThxSelectorCell::ThxSelectorCell;
  bool CacheImage = false;
  bool Transparent = false;

  bool ThumbnailExistsInCache(int64_t Revision, int64_t RowID) const;
  // The item's picture fitted into the cell by the row's "$aspect_ratio"
  // (black bars around a kept ratio unless Transparent; a zoomed picture is
  // cropped to the cell), taken from and kept in the layout's thumbnail
  // cache when CacheImage is set and the row carries a revision.
  void PaintSelf(ThxCanvas& Canvas, int Index, const TRect& Rect, bool Highlighted, bool Focused,
                 int Pass) override;
};

enum ThxSelectorPaintWhen : uint8_t { spwAlways, spwHighlighted, spwNotHighlighted };

class ThxSelectorImagePanel : public ThxSelectorContainer {
 public:
  using ThxSelectorContainer::ThxSelectorContainer;
  ~ThxSelectorImagePanel() override;
  ThxSelectorPaintWhen PaintWhen = spwAlways;
  TColor ShadowColor = clNone;
  int ShadowOffset = 1;
  int ShadowRadius = 1;

  TRect ClientPadding() const override;
  void PaintSelf(ThxCanvas& Canvas, int Index, const TRect& Rect, bool Highlighted, bool Focused,
                 int Pass) override;

 private:
  std::unique_ptr<TVCLBitmap> FShadow;
  TColor FShadowBitmapColor = clNone;
};

class ThxSelectorImageButton : public ThxSelectorCell {
 public:
  // The button is made with the selector as owner and parent.
  ThxSelectorImageButton(ThxSelectorContainer* Parent, const std::u16string& Name);
  ~ThxSelectorImageButton() override;
  ThxSpeedButton* Button() const { return FButton; }

  void Notification(ThxComponent* AComponent, TOperation Operation) override;
  void Paint(ThxCanvas& Canvas, int Index, const TRect& ParentRect, bool Highlighted, bool Focused,
             int Pass) override;

 private:
  ThxSpeedButton* FButton = nullptr;
};

}  // namespace zv
