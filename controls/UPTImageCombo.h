// A combo box whose items carry a caption, an image, an overlay image and
// an indent, drawn with an image list. TCustomComboBox is our stand-in for
// the Windows combo box of the control library (a QComboBox in the
// control's client area whose list rows and face are drawn by the control,
// as an owner-drawn combo's are); TPTCustomCombobox adds the item-data
// deletion and the selection-end events; TPTCustomImageCombo the image items.
//
// Guarantees: every item object is freed exactly once, when its row is
// deleted (one by one, by Clear, or when the combo goes); the selection-end
// event is OK when a row was picked from the open list and Cancel when the
// list closed without one. The image list is not owned. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "HX.Controls.h"
#include "HX.ImageList.VCL.h"
#include "HXctrl.ListBox.VCL.h"

class QComboBox;

namespace zv {

class ZvImageComboWidget;

class TCustomComboBox : public ThxWinControl {
 public:
  explicit TCustomComboBox(ThxComponent* AOwner);
  ~TCustomComboBox() override;

  void WndProc(TMessage& Message) override;

  int Count() const { return static_cast<int>(FStrings.size()); }
  const std::u16string& Strings(int Index) const { return FStrings.at(static_cast<size_t>(Index)); }
  void* Objects(int Index) const {
    return Index >= 0 && Index < Count() ? FObjects[static_cast<size_t>(Index)] : nullptr;
  }
  int AddObject(const std::u16string& S, void* AObject);
  // Deletes the row; its data is handed to DeleteItemData first.
  void Delete(int Index);
  // Deletes every row, each as Delete does.
  void Clear();
  int ItemIndex() const;
  void SetItemIndex(int Value);
  int ItemHeight() const { return FItemHeight; }
  virtual void SetItemHeight(int Value);
  int DropDownCount() const { return FDropDownCount; }
  void SetDropDownCount(int Value);
  bool OwnerDraw() const { return FOwnerDraw; }
  void SetOwnerDraw(bool Value);
  // Opens and closes the list (what a click on the button does).
  void ShowList();
  void HideList();
  bool ListShowing() const;
  QComboBox* ComboWidget() const;

  std::function<void(TCustomComboBox*)> OnChange;
  std::function<void(TCustomComboBox*, int Index, const TRect& Rect, TOwnerDrawState State)> OnDrawItem;
  // Valid while a row or the face is painted.
  ThxCanvas* Canvas() const { return FCanvas; }

  // Paints row Index (-1: none) of the list or, with odComboBoxEdit, the face.
  void PaintItem(ThxCanvas& Canvas, int Index, const TRect& Rect, TOwnerDrawState State);

 protected:
  // The data of a row being deleted (not called for rows without data).
  virtual void DeleteItemData(void* Data) {}
  virtual void SelEndOk() {}
  virtual void SelEndCancel() {}
  // Draws a row: OnDrawItem when assigned, else nothing.
  virtual void DrawItem(int Index, const TRect& Rect, TOwnerDrawState State);

 private:
  friend class ZvImageComboWidget;
  void SyncRows();

  std::vector<std::u16string> FStrings;
  std::vector<void*> FObjects;
  ZvImageComboWidget* FCombo = nullptr;
  ThxCanvas* FCanvas = nullptr;
  int FItemHeight = 16;
  int FDropDownCount = 8;
  bool FOwnerDraw = true;
};

class TPTCustomCombobox : public TCustomComboBox {
 public:
  explicit TPTCustomCombobox(ThxComponent* AOwner) : TCustomComboBox(AOwner) {}

  std::function<void(TPTCustomCombobox*, void* Data)> OnDeleteItemProc;
  std::function<void(TPTCustomCombobox*)> OnSelEndCancelProc, OnSelEndOkProc;

 protected:
  virtual void DoDeleteItem(void* Data);
  virtual void DoSelEndCancel();
  virtual void DoSelEndOk();
  void DeleteItemData(void* Data) override { DoDeleteItem(Data); }
  void SelEndOk() override { DoSelEndOk(); }
  void SelEndCancel() override { DoSelEndCancel(); }
};

class TPTCustomImageCombo;

class TPTImageComboItem {
 public:
  explicit TPTImageComboItem(TPTCustomImageCombo* AOwner) : FOwner(AOwner) {}
  virtual ~TPTImageComboItem() = default;

  int Index() const { return FIndex; }
  int Indent() const { return FIndent; }
  void SetIndent(int Value);
  int ImageIndex() const { return FImageIndex; }
  void SetImageIndex(int Value);
  int OverlayIndex() const { return FOverlayIndex; }
  void SetOverlayIndex(int Value);
  const std::u16string& Caption() const { return FCaption; }
  void SetCaption(const std::u16string& Value);
  void* Data = nullptr;
  intptr_t Tag = 0;

 private:
  friend class TPTCustomImageCombo;
  void Changed();

  TPTCustomImageCombo* FOwner;
  int FIndex = -1;
  int FIndent = 0;
  int FImageIndex = -1;
  int FOverlayIndex = -1;
  std::u16string FCaption;
};

class TPTCustomImageCombo : public TPTCustomCombobox {
 public:
  explicit TPTCustomImageCombo(ThxComponent* AOwner);
  ~TPTCustomImageCombo() override;

  void WndProc(TMessage& Message) override;

  TPTImageComboItem* AddItem(const std::u16string& ACaption, int AImageIndex, int AIndent);
  TPTImageComboItem* GetImageComboItem(int AIndex) const;
  TImageList* Images() const { return FImageList; }
  void SetImages(TImageList* Value);
  bool AutoSizeHeight() const { return FAutoSizeHeight; }
  void SetAutoSizeHeight(bool Value) { FAutoSizeHeight = Value; }
  int IndentPixels() const { return FIndentPixels; }
  void SetIndentPixels(int Value) { FIndentPixels = Value; }

  std::function<void(TPTCustomImageCombo*, TPTImageComboItem*)> OnDeleteImageComboItemProc;
  std::function<void(TPTCustomImageCombo*, TPTImageComboItem*)> OnGetItemDataProc;

 protected:
  // The item height follows the font (and the image list's height).
  virtual void FontChanged();
  virtual void DoGetItemData(TPTImageComboItem* Item);
  void DoDeleteItem(void* Data) override;
  void DrawItem(int Index, const TRect& Rect, TOwnerDrawState State) override;

 private:
  bool FAutoSizeHeight = true;
  TImageList* FImageList = nullptr;
  int FIndentPixels = 12;
  bool FInWMSetFont = false;
};

}  // namespace zv
