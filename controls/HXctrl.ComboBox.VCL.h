// The program's own combo box of strings: the themed combo frame dropping
// down an owner-drawn list (or a virtual list fed by events) in a popup
// container; items selected by the arrow and page keys, by type-to-select
// (csDropDownList: characters typed within 750 ms form one prefix,
// compared ordinally ignoring the case of A to Z) and by type-ahead in the
// inner edit (csDropDown: the first item starting with the typed text,
// ignoring case, completes it).
//
// Guarantees: Items is the one lasting list; the popup and the list exist
// only while a drop-down runs, and a combo freed during it ends the popup
// without touching the freed list or itself. ItemIndex is -1 or an item
// that exists. A lone surrogate half typed for type-to-select is dropped.
// The type-to-select clock is GetTickCount of the list-box unit, which
// tests replace. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "HXctrl.CustomCombo.VCL.h"
#include "HXctrl.ListBox.VCL.h"

namespace zv {

class ThxComboBox;
class ThxComboListBox;
class ThxPopupPanel;

// The combo's strings; the virtual styles answer through the combo's events.
class ThxComboBoxStrings {
 public:
  explicit ThxComboBoxStrings(ThxComboBox* AComboBox) : FComboBox(AComboBox) {}

  int Count() const { return static_cast<int>(FStrings.size()); }
  // The string at Index (the virtual styles ask DoData); empty outside the list.
  std::u16string Get(int Index) const;
  void* GetObject(int Index) const;
  // The first string equal to S ignoring case; for the virtual styles the
  // DoDataFind answer when that item's text equals S ignoring case; -1 none.
  int IndexOf(const std::u16string& S) const;
  int Add(const std::u16string& S) { return AddObject(S, nullptr); }
  int AddObject(const std::u16string& S, void* AObject);
  void Delete(int Index);
  void Clear();
  void Assign(const ThxComboBoxStrings& Source);
  void SetStrings(const std::vector<std::u16string>& Strings);
  const std::vector<std::u16string>& Strings() const { return FStrings; }
  const std::vector<void*>& Objects() const { return FObjects; }
  bool Sorted() const { return FSorted; }
  void SetSorted(bool Value);
  void BeginUpdate();
  void EndUpdate();

 protected:
  void SetUpdateState(bool Updating);

 private:
  void Sort();

  ThxComboBox* FComboBox;
  std::vector<std::u16string> FStrings;
  std::vector<void*> FObjects;
  bool FSorted = false;
  int FUpdateCount = 0;
};

class ThxComboBox : public ThxCustomCombo {
 public:
  explicit ThxComboBox(ThxComponent* AOwner);
  ~ThxComboBox() override;

  void WndProc(TMessage& Message) override;

  int DropDownCount() const { return FDropDownCount; }
  void SetDropDownCount(int Value) { FDropDownCount = Value; }
  int DropDownWidth() const { return FDropDownWidth; }
  void SetDropDownWidth(int Value) { FDropDownWidth = Value; }
  int ItemIndex() const { return FItemIndex; }
  void SetItemIndex(int Value);
  ThxComboBoxStrings& Items() { return *FItems; }
  void SetItems(const ThxComboBoxStrings& Value);
  int ItemHeight() const { return FItemHeight; }
  void SetItemHeight(int Value) { FItemHeight = Value; }
  bool Sorted() const { return FSorted; }
  void SetSorted(bool Value);
  TListBoxStyle ListBoxStyle() const { return FListBoxStyle; }
  void SetListBoxStyle(TListBoxStyle Value) { FListBoxStyle = Value; }
  int ItemCount() const;
  void SetItemCount(int Value);
  int TopIndex() const { return FTopIndex; }
  void SetTopIndex(int Value);
  // The smaller of DropDownCount and the item count, an empty list counting as 3.
  int ActualDropDownCount() const;
  // The open drop-down list, or null.
  ThxComboListBox* ListBox() const { return FListBox; }
  ThxPopupPanel* PopupPanel() const { return FPopupPanel; }
  const std::u16string& Filter() const { return FFilter; }

  void Clear();
  void AddItem(const std::u16string& Item, void* AObject);

  virtual bool IsItemsStored() { return true; }
  virtual bool DoDrawItem(TCustomListBox* Control, int Index, TOwnerDrawState State, const TRect& Rect);
  virtual int DoDataFind(TCustomListBox* Control, const std::u16string& FindString);
  virtual void DoData(TCustomListBox* Control, int Index, std::u16string& Data);
  virtual void DoMeasureItem(TCustomListBox* Control, int Index, int& Height);
  virtual void DoDataObject(TCustomListBox* Control, int Index, void*& DataObject);

  bool HandleKeyDown(TMessage& Message) override;
  bool HandleKeyUp(TMessage& Message) override;
  bool HandleChar(TMessage& Message) override;
  bool LookupValue(int CellNumber, std::u16string& aText, int& NewSelStart) override;

  // Selects an item (clamped) with the select event when it changes;
  // nothing without items or for -1.
  void SelectItem(int Index);
  // The default selection: csDropDownList with nothing selected selects item 0.
  void ApplyDefaultSelection();

  TDrawItemEvent OnDrawItem;
  TLBGetDataEvent OnData;
  TLBFindDataEvent OnDataFind;
  TLBGetDataObjectEvent OnDataObject;
  TMeasureItemEvent OnMeasureItem;
  std::function<void(ThxComboBox*)> OnSelect, OnClick;

 protected:
  friend class ThxComboListBox;
  friend class ThxComboBoxStrings;
  void TextChanged(bool ForceChange) override;
  void DoChange() override;
  bool DoDropDown() override;
  void BeforeCloseUp() override;
  void CreateWnd() override;
  void DestroyWnd() override;
  // OnSelect (after OnClick) when assigned, else OnChange.
  void DoSelectEvent();
  bool IsNavigationKey(uint16_t Key) const;

 private:
  void FreePopup();

  int FDropDownCount = 8;
  int FDropDownWidth = 0;
  int FItemIndex = -1;
  int FTopIndex = 0;
  int FSaveItemIndex = -1;
  bool FSaveValuesValid = false;
  bool FBlankSet = false;
  std::unique_ptr<ThxComboBoxStrings> FItems;
  int FItemHeight = 15;
  bool FSorted = false;
  ThxPopupPanel* FPopupPanel = nullptr;
  ThxComboListBox* FListBox = nullptr;
  TListBoxStyle FListBoxStyle = lbOwnerDrawFixed;
  int FItemCount = 0;
  std::u16string FFilter;
  uint32_t FLastTime = 0;
  // The first half of a surrogate pair typed for type-to-select.
  char16_t FPendingHighSurrogate = 0;
};

// The drop-down list inside the popup: hot-tracking, a release picks the
// item under the mouse, and keys go through the combo.
class ThxComboListBox : public ThxListBox {
 public:
  ThxComboListBox(ThxComponent* AOwner, ThxComboBox* AComboBox);
  void WndProc(TMessage& Message) override;
  ThxComboBox* ComboBox() const { return FComboBox; }

 protected:
  void DrawItem(int Index, const TRect& Rect, TOwnerDrawState State) override;
  void KeyDown(uint16_t& Key, TShiftState Shift) override;

 private:
  ThxComboBox* FComboBox;
};

}  // namespace zv
