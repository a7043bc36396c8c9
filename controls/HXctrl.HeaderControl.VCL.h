// The column header of the library lists: owner-drawn columns that sort on
// a click (with a sort arrow), move by dragging (a half-transparent image
// follows the mouse while the other columns make room), resize at their
// right edge (with track events that may change or refuse a width), and hide
// or show through a context menu of column names.
//
// Guarantees: only one interaction runs at a time (pressed, resizing or
// dragging); a width never goes below the column's MinWidth; the leading
// columns that cannot move stay in front, since a drag image never passes
// them; hidden columns take no space and are never hit or painted. The
// selected (sort) column index follows its column through moves. Main
// thread only.
//
// On Linux the control always paints in the program's own theme colours
// (Header background, SelectorLineColor dividers, black bottom lines, an
// outlined sort arrow); both divider cursors are the horizontal size cursor.
// The column set is kept in memory across a change of window, so nothing is
// streamed out and back.
#pragma once

#include <QImage>
#include <QMenu>
#include <QPointer>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "HX.HeaderColumnTypes.h"
#include "HXctrl.Controls.VCL.h"


namespace zv {

enum ThxHeaderOption : uint8_t { hoMovable = 1, hoResizable = 2, hoClickable = 4 };
using ThxHeaderOptions = uint8_t;
using ThxHeaderColumnTrackState = ThxColumnTrackState;
constexpr ThxHeaderColumnOptions DefaultHeaderColumnOptions =
    hcoMovable | hcoResizable | hcoClickable | hcoSortable | hcoHidable;
// ThxSortOrder (soAscending, soDescending) is the shared one of the colour unit.

class ThxHeaderControl;
class ThxHeaderColumns;

class ThxHeaderColumn {
 public:
  explicit ThxHeaderColumn(ThxHeaderColumns* Collection);
  virtual ~ThxHeaderColumn() = default;

  // The collection's running number of the column (kept through moves).
  int ID() const { return FID; }
  int Index() const;
  void SetIndex(int Value);
  // Sum of the widths of the visible columns before this one.
  int Left() const;

  TAlignment Alignment() const { return FAlignment; }
  void SetAlignment(TAlignment Value);
  int MinWidth() const { return FMinWidth; }
  void SetMinWidth(int Value);
  ThxHeaderColumnOptions Options() const { return FOptions; }
  void SetOptions(ThxHeaderColumnOptions Value);
  bool Has(ThxHeaderColumnOption Option) const { return (FOptions & Option) != 0; }
  ThxSortOrder SortOrder() const { return FSortOrder; }
  const std::u16string& Text() const { return FText; }
  void SetText(const std::u16string& Value);
  int Width() const { return FWidth; }
  void SetWidth(int Value);

  virtual void Changed();
  // Paints the column at its Left.
  virtual void Paint(ThxCanvas& Canvas);
  virtual void PaintColumn(ThxCanvas& Canvas, int X, bool Dragging);
  virtual void Assign(const ThxHeaderColumn& Source);
  virtual std::u16string GetDisplayName() const;

 private:
  friend class ThxHeaderControl;
  friend class ThxHeaderColumns;
  ThxHeaderColumns* FCollection;
  int FID = 0;
  TAlignment FAlignment = taLeftJustify;
  int FMinWidth = 0;
  ThxHeaderColumnOptions FOptions = DefaultHeaderColumnOptions;
  ThxSortOrder FSortOrder = soAscending;
  std::u16string FText;
  int FWidth = 50;
};

class ThxHeaderColumns {
 public:
  explicit ThxHeaderColumns(ThxHeaderControl* Owner) : FhxHeaderControl(Owner) {}
  ThxHeaderControl* GetOwner() const { return FhxHeaderControl; }

  ThxHeaderColumn* Add();
  int Count() const { return static_cast<int>(FItems.size()); }
  ThxHeaderColumn* Items(int Index) const { return FItems.at(static_cast<size_t>(Index)).get(); }
  void SetItem(int Index, const ThxHeaderColumn& Value) { Items(Index)->Assign(Value); }
  ThxHeaderColumn* FindItemID(int ID) const;
  void Delete(int Index);
  void Clear();
  // Copies the columns (their IDs too).
  void Assign(const ThxHeaderColumns& Source);
  void BeginUpdate() { ++FUpdateCount; }
  void EndUpdate();

  // Where a column dragged with its image at xPos would land.
  int GetDropIndex(int DragIndex, int xPos) const;
  // How far column Index is shifted while DragIndex is dragged to xPos.
  int GetDropOffset(int Index, int DragIndex, int xPos) const;

  std::function<void(ThxHeaderColumns*)> OnChange;
  void Changed();

 private:
  friend class ThxHeaderColumn;
  friend class ThxHeaderControl;
  void Move(int CurIndex, int NewIndex);
  ThxHeaderControl* FhxHeaderControl;
  std::vector<std::unique_ptr<ThxHeaderColumn>> FItems;
  int FNextID = 0;
  int FUpdateCount = 0;
};

using ThxHeaderColumnDragEvent =
    std::function<void(ThxHeaderControl* HeaderControl, ThxHeaderColumn* FromSection, ThxHeaderColumn* ToSection)>;
using ThxHeaderColumnResizeEvent = std::function<void(ThxHeaderControl* HeaderControl, ThxHeaderColumn* Column)>;
using ThxHeaderColumnTrackEvent = std::function<void(ThxHeaderControl* HeaderControl, ThxHeaderColumn* Column,
                                                     int& Width, ThxHeaderColumnTrackState State, bool& Allow)>;
using ThxHeaderColumnSortEvent = ThxHeaderColumnResizeEvent;
using ThxHeaderColumnVisibilityEvent = ThxHeaderColumnResizeEvent;

class ThxHeaderControl : public ThxCustomControl {
 public:
  explicit ThxHeaderControl(ThxComponent* AOwner);
  ~ThxHeaderControl() override;

  void WndProc(TMessage& Message) override;
  void Paint(ThxCanvas& Canvas) override;
  uint16_t GetRedrawFlags() override { return ThxCustomControl::GetRedrawFlags() | 2; }
  void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;
  void ChangeScale(int M, int D) override;
  // Reverses the column order (with a window and two columns or more).
  void FlipChildren(bool AllLevels = false);

  ThxHeaderColumns& Columns() { return *FColumns; }
  void SetColumns(const ThxHeaderColumns& Value) { FColumns->Assign(Value); }
  ThxHeaderOptions Options() const { return FOptions; }
  void SetOptions(ThxHeaderOptions Value) { FOptions = Value; }
  int SelectedColumn() const { return FSelectedColumn; }
  // Pressed, hot and dragged columns (-1 when none), for tests and probes.
  int MouseClickIndex() const { return FMouseClickIndex; }
  int MouseOverIndex() const { return FMouseOverIndex; }
  int MouseMoveIndex() const { return FMouseMoveIndex; }
  int MouseMoveX() const { return FMouseMoveX; }
  int ResizingIndex() const { return FResizingIndex; }
  const QImage& DragImage() const { return FMouseMoveBitmap; }
  // The sum of the visible widths less the last column's (after a paint).
  int LastColumnLeft() const { return FLastColumnLeft; }

  // The column under a client point; its divider (6 pixels each side of
  // its right edge) included. -1 for none.
  int IndexOfColumAtPos(int X, int Y) const;
  void MoveColumn(int CurIndex, int NewIndex);
  void SetSortColumn(int ID, ThxSortOrder SortOrder);
  // The menu of column names as the context popup shows it.
  QMenu* BuildColumnMenu();
  QMenu* ColumnMenu() const { return FColumnMenu; }

  virtual void ColumnsChanged();

  ThxHeaderColumnDragEvent OnColumnDrag;
  ThxHeaderColumnResizeEvent OnColumnResize;
  ThxHeaderColumnTrackEvent OnColumnTrack;
  ThxHeaderColumnSortEvent OnColumnSort;
  ThxHeaderColumnVisibilityEvent OnColumnVisibility;

 protected:
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;

 private:
  friend class ThxHeaderColumn;
  bool InDivider(const ThxHeaderColumn& Column, int X) const;
  bool CanResize(const ThxHeaderColumn& Column) const;
  bool CanMove(const ThxHeaderColumn& Column) const;
  void SetDividerCursor(bool On, bool ZeroWidth);
  void StartDrag(int X);
  int DragImageX(int X) const;
  void EndMouse();
  void ToggleColumnVisibility(int Index);

  std::unique_ptr<ThxHeaderColumns> FColumns;
  ThxHeaderOptions FOptions = hoMovable | hoResizable | hoClickable;
  int FMouseDownX = 0;
  int FMouseDownIndex = -1;
  int FMouseClickIndex = -1;
  int FMouseOverIndex = -1;
  int FSelectedColumn = -1;
  int FResizingIndex = -1, FResizingX = -1, FResizingWidth = -1;
  int FMouseMoveIndex = -1, FMouseMoveX = -1;
  QImage FMouseMoveBitmap;
  int FLastColumnLeft = 0;
  QPointer<QMenu> FColumnMenu;
};

}  // namespace zv
