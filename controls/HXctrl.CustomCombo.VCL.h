// The program's own combo box frame: a themed face with a drop-down button
// and, for the editable style, an inner type-ahead edit; what drops down is
// left to descendants (DoDropDown), or to OnDropDown, or to a popup menu.
//
// Guarantees: one drop-down at a time (a press while one runs starts none);
// the text notification (OnChange) fires only for a text that differs from
// the last one notified, and never for TextNoChange; the inner edit lives
// exactly while the combo has a window with Style csDropDown and keeps the
// combo's text in step both ways. A combo freed while its own drop-down
// loop runs ends the loop and touches nothing of itself afterwards. The
// press that closes a drop-down over the combo does not open it again: the
// popup container swallows it. The whole window is client area; the frame
// is painted inside it. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "HXctrl.Controls.VCL.h"
#include "HXctrl.IncEdit.VCL.h"

namespace zv {

enum TComboBoxStyle : uint8_t { csDropDown, csSimple, csDropDownList, csOwnerDrawFixed, csOwnerDrawVariable };
enum TEditCharCase : uint8_t { ecNormal, ecUpperCase, ecLowerCase };

class ThxCustomComboEdit;

// The popup menu a combo may drop down instead of a list: shown at a
// screen point, returning when it has closed.
class IhxComboDropdownMenu {
 public:
  virtual ~IhxComboDropdownMenu() = default;
  virtual void Popup(int X, int Y) = 0;
};

class ThxCustomCombo : public ThxCustomControlState {
 public:
  explicit ThxCustomCombo(ThxComponent* AOwner);
  ~ThxCustomCombo() override;

  void WndProc(TMessage& Message) override;
  void Loaded() override;
  void Paint(ThxCanvas& Canvas) override;

  const std::u16string& Text() const { return FText; }
  void SetText(const std::u16string& Value);
  std::u16string TextNoChange() const { return FText; }
  void SetTextNoChange(const std::u16string& Value);
  const std::u16string& LastText() const { return FLastText; }

  bool AutoSize() const { return FAutoSize; }
  void SetAutoSize(bool Value);
  TComboBoxStyle Style() const { return FStyle; }
  virtual void SetStyle(TComboBoxStyle Value);
  bool ReadOnly() const { return FReadOnly; }
  void SetReadOnly(bool Value);
  TEditCharCase CharCase() const { return FCharCase; }
  void SetCharCase(TEditCharCase Value);
  bool NumbersOnly() const { return FNumbersOnly; }
  // Only digits are taken into the inner edit (typed or pasted).
  void SetNumbersOnly(bool Value);
  int ComboTabOrder() const { return FTabOrder; }
  void SetComboTabOrder(int Value);
  bool ComboTabStop() const { return FTabStop; }
  void SetComboTabStop(bool Value);
  bool UseCustomColor() const { return FUseCustomColor; }
  void SetUseCustomColor(bool Value);
  IhxComboDropdownMenu* DropdownMenu() const { return FDropdownMenu; }
  void SetDropdownMenu(IhxComboDropdownMenu* Value) { FDropdownMenu = Value; }
  bool DroppedDown() const { return FDroppedDown; }
  bool LockDropDown() const { return FLockDropDown; }
  ThxCustomComboEdit* Editor() const { return FEditor; }
  const TRect& ButtonRect() const { return FButtonRect; }
  int ButtonWidth() const { return FButtonWidth; }

  // The combo, its inner edit or an open drop-down has the focus.
  bool ComboFocused() const;
  void SelectAll();

  // Opens the drop-down once (nothing while one runs); returns when it has closed.
  virtual void DropDown();
  virtual void CloseUp();
  virtual bool HandleKeyDown(TMessage& Message) { return false; }
  virtual bool HandleKeyUp(TMessage& Message) { return false; }
  virtual bool HandleChar(TMessage& Message) { return false; }
  // Pass the message on to the inner edit; false for csDropDownList or without one.
  virtual bool ForwardKeyDown(TMessage& Message);
  virtual bool ForwardKeyUp(TMessage& Message);
  virtual bool ForwardChar(TMessage& Message);
  // The type-ahead lookup of the inner edit.
  virtual bool LookupValue(int CellNumber, std::u16string& aText, int& NewSelStart) { return true; }
  // Paints the face's content (the colour swatch of a colour combo).
  virtual void DrawContent(ThxCanvas& Canvas, const ThxThemeState& State) {}
  void DrawNonClient(ThxCanvas& DC, TRect& R) override;
  void PaintBackground(ThxCanvas& DC) override;
  TRect GetPaintRect() override;
  void DoThemeChanged() override;

  std::function<void(ThxCustomCombo*)> OnChange, OnCloseUp, OnDropDown;

 protected:
  virtual void TextChanged(bool ForceChange);
  virtual void DoChange();
  virtual bool DoDropDown();
  virtual void BeforeCloseUp() {}
  void CreateWnd() override;
  void DestroyWnd() override;
  void CalcNonClient(TRect& Rect) override {}
  void PaintNonClient(ThxCanvas& Canvas) override {}
  void Resize() override;
  // The face in a state: frame, background and button, then (unless only
  // the frame is wanted) the content, the caption and the focus rectangle.
  void DrawFace(ThxCanvas& Canvas, const ThxThemeState& State, bool FrameOnly);
  void UpdateThemeState();
  // The focus area: the client rectangle less the button, shrunk by the scale.
  TRect FocusArea() const;
  // Cleared when the combo goes: a drop-down loop that outlives it knows.
  std::shared_ptr<bool> Alive() const { return FAlive; }

 private:
  friend class ThxCustomComboEdit;
  void CreateEditor();
  void FreeEditor();
  void PlaceEditor();
  void ApplyAutoSize();
  void ApplyTabOrder();
  void UpdateButtonRect();
  // The inner edit's letter case and digits-only input follow CharCase and NumbersOnly.
  void ApplyEditorInput();
  // A character typed into the inner edit by those rules; 0 when refused.
  char16_t FilterTypedChar(char16_t Key) const;

  bool FAutoSize = true;
  TRect FButtonRect;
  int FButtonWidth = 17;
  bool FDroppedDown = false;
  IhxComboDropdownMenu* FDropdownMenu = nullptr;
  bool FPainted = false;
  std::u16string FLastText;
  std::u16string FText;
  TComboBoxStyle FStyle = csDropDownList;
  int FTabOrder = -1;
  bool FTabStop = true;
  bool FUseCustomColor = false;
  bool FLockDropDown = false;
  ThxCustomComboEdit* FEditor = nullptr;
  TEditCharCase FCharCase = ecNormal;
  bool FNumbersOnly = false;
  bool FReadOnly = false;
  std::shared_ptr<bool> FAlive = std::make_shared<bool>(true);
};

// The inner edit of an editable combo: free editing with the combo's
// type-ahead lookup; its keys go through the combo first.
class ThxCustomComboEdit : public ThxCustomIncEdit {
 public:
  ThxCustomComboEdit(ThxComponent* AOwner, ThxCustomCombo* ACombo);
  void WndProc(TMessage& Message) override;
  ThxCustomCombo* Combo() const { return FCombo; }

 protected:
  bool DoLookupValue(int CellNumber, std::u16string& aText, int& NewSelStart) override;
  void KeyDown(uint16_t& Key, TShiftState Shift) override;
  void KeyUp(uint16_t& Key, TShiftState Shift) override;
  void KeyPress(char16_t& Key) override;
  void Change() override;

 private:
  ThxCustomCombo* FCombo;
};

}  // namespace zv
