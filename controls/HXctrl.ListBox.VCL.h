// The list box of the program: TCustomListBox is our stand-in for the
// control library's list box (a window that paints its rows itself: plain,
// owner-drawn or virtual, fed by events, with keyboard, mouse and
// type-to-find selection), and ThxListBox the program's own on top of it,
// with an optional focus rectangle and themed background erasing; the
// drop-down list of the own combo boxes derives from it.
//
// Guarantees: ItemIndex is -1 or a row that exists; TopIndex keeps the
// selected row in view when the selection moves by key; a virtual list
// asks OnData for every row it shows and owns no strings. Type-to-find
// joins characters typed within AutoCompleteDelay of each other into one
// prefix; the clock comes from GetTickCount, which tests replace
// (SetTickCountSource) so that no test waits. Drawing happens only inside a
// paint pass (Canvas is null outside it). Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "HXctrl.Controls.VCL.h"

namespace zv {

enum TListBoxStyle : uint8_t {
  lbStandard,
  lbOwnerDrawFixed,
  lbOwnerDrawVariable,
  lbVirtual,
  lbVirtualOwnerDraw
};

// The state a row is drawn in.
enum : uint16_t {
  odSelected = 0x0001,
  odGrayed = 0x0002,
  odDisabled = 0x0004,
  odChecked = 0x0008,
  odFocused = 0x0010,
  odDefault = 0x0020,
  odHotLight = 0x0040,
  odInactive = 0x0080,
  odNoAccel = 0x0100,
  odNoFocusRect = 0x0200,
  odComboBoxEdit = 0x1000,
};
using TOwnerDrawState = uint16_t;

// The milliseconds clock of the controls' typing delays (32 bits, wrapping
// as the system's tick count does); a test may put its own clock in and
// take it out again with null.
uint32_t GetTickCount();
void SetTickCountSource(std::function<uint32_t()> Source);

bool IsVirtualListStyle(TListBoxStyle Style);
bool IsOwnerDrawListStyle(TListBoxStyle Style);
// The first of Items whose beginning equals Prefix, ignoring the case of
// the ASCII letters only (an ordinal comparison); -1 when none.
int FindItemByPrefixOrdinal(const std::vector<std::u16string>& Items, std::u16string_view Prefix);

class TCustomListBox;
using TDrawItemEvent =
    std::function<void(TCustomListBox* Control, int Index, const TRect& Rect, TOwnerDrawState State)>;
using TLBGetDataEvent = std::function<void(TCustomListBox* Control, int Index, std::u16string& Data)>;
using TLBFindDataEvent = std::function<int(TCustomListBox* Control, const std::u16string& FindString)>;
using TLBGetDataObjectEvent = std::function<void(TCustomListBox* Control, int Index, void*& DataObject)>;
using TMeasureItemEvent = std::function<void(TCustomListBox* Control, int Index, int& Height)>;

class TCustomListBox : public ThxWinControl {
 public:
  explicit TCustomListBox(ThxComponent* AOwner);
  ~TCustomListBox() override;

  void WndProc(TMessage& Message) override;

  TListBoxStyle Style() const { return FStyle; }
  void SetStyle(TListBoxStyle Value);
  // The strings of the non-virtual styles, with an object each.
  const std::vector<std::u16string>& Items() const { return FItems; }
  void SetItems(const std::vector<std::u16string>& Items, const std::vector<void*>& Objects = {});
  void AddItem(const std::u16string& Item, void* AObject = nullptr);
  void Clear();
  // The row count: the stored count of the virtual styles, else the strings'.
  int Count() const;
  void SetCount(int Value);
  std::u16string ItemText(int Index);
  void* ItemObject(int Index);
  int ItemIndex() const { return FItemIndex; }
  void SetItemIndex(int Value);
  int TopIndex() const { return FTopIndex; }
  void SetTopIndex(int Value);
  // The row height: the font's line height for the plain styles (lbStandard,
  // lbVirtual), whose rows hold one line of it; the set height for the
  // owner-drawn ones, which ChangeScale scales with the control.
  int ItemHeight() const;
  void SetItemHeight(int Value);
  void ChangeScale(int M, int D) override;
  bool Sorted() const { return FSorted; }
  void SetSorted(bool Value);
  int AutoCompleteDelay() const { return FAutoCompleteDelay; }
  void SetAutoCompleteDelay(int Value) { FAutoCompleteDelay = Value; }
  // The rows that fit the client height (at least 1).
  int VisibleRows() const;
  // The row at a client point; with Existing only a row that exists, else -1.
  int ItemAtPos(const TPoint& P, bool Existing) const;
  TRect ItemRect(int Index) const;
  // Valid during a paint pass only.
  ThxCanvas* Canvas() const { return FCanvas; }

  TDrawItemEvent OnDrawItem;
  TLBGetDataEvent OnData;
  TLBFindDataEvent OnDataFind;
  TLBGetDataObjectEvent OnDataObject;
  TMeasureItemEvent OnMeasureItem;
  std::function<void(TCustomListBox*)> OnClick;

 protected:
  // Draws row Index: the owner-drawn styles through OnDrawItem when
  // assigned, every other row as text on the selection colours.
  virtual void DrawItem(int Index, const TRect& Rect, TOwnerDrawState State);
  void DefaultDrawItem(int Index, const TRect& Rect, TOwnerDrawState State);
  virtual void PaintListBackground(ThxCanvas& Canvas);
  void PaintWindow(ThxCanvas& Canvas) override;
  void KeyDown(uint16_t& Key, TShiftState Shift) override;
  void KeyPress(char16_t& Key) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  // The selection moved by the user: OnClick.
  virtual void Click();
  // Type-to-find: the row the prefix selects, -1 none.
  int FindPrefix(const std::u16string& Prefix);
  void MakeVisible(int Index);

 private:
  TListBoxStyle FStyle = lbStandard;
  std::vector<std::u16string> FItems;
  std::vector<void*> FObjects;
  int FCount = 0;
  int FItemIndex = -1;
  int FTopIndex = 0;
  int FItemHeight = 13;
  bool FSorted = false;
  int FAutoCompleteDelay = 500;
  std::u16string FFilter;
  uint32_t FLastTime = 0;
  ThxCanvas* FCanvas = nullptr;
};

class ThxListBox : public TCustomListBox {
 public:
  explicit ThxListBox(ThxComponent* AOwner);

  bool ShowFocused() const { return FShowFocused; }
  void SetShowFocused(bool Value);
  // Fills the client rectangle with the list's colour.
  virtual void PaintBackground(ThxCanvas& DC);

 protected:
  void DrawItem(int Index, const TRect& Rect, TOwnerDrawState State) override;
  void PaintListBackground(ThxCanvas& Canvas) override;

 private:
  bool FShowFocused = false;
};

}  // namespace zv
