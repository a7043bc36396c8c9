// The integer entry with up and down buttons (ThxSpinEdit), its inner
// integer edit (ThxEditValue), and the pair of auto-repeating arrow buttons
// (ThxSpinButton of two ThxTimerSpeedButton) that the time edits use alone.
//
// Values are fitted to MinValue..MaxValue (no range when the two are
// equal); with Wrap a value beyond one end continues from the other. The
// arithmetic of a spin and of wrapping is done in 64 bits before the result
// is fitted, so wide ranges (MaxValue - MinValue + 1 and Value + Increment
// beyond 32 bits) neither overflow nor wrap wrongly; a value without range
// that leaves the 32-bit integers stops at their ends.
//
// Changes can be buffered: while the spin edit is focused with
// BufferChanges on, typing fires no OnChange until Enter, focus loss or a
// spin. Text that is not an integer is never accepted: the edit keeps the
// last accepted text. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "HXctrl.Button.VCL.h"
#include "HXctrl.Controls.VCL.h"
#include "HXctrl.Edit.VCL.h"
#include "HXctrl.Panel.VCL.h"

namespace zv {

// Text as a 32-bit integer: an optional sign and decimal digits, nothing
// else; false when it is not one or does not fit.
bool TryStrToInt(const std::u16string& Text, int& Value);
// The text height and width in the control's font (what the canvas's
// TextHeight and TextWidth give).
int ControlTextHeight(const ThxControl* Control);
int ControlTextWidth(const ThxControl* Control, const std::u16string& Text);

class ThxTimerSpeedButton : public ThxRepeatingSpeedButton {
 public:
  explicit ThxTimerSpeedButton(ThxComponent* AOwner);
  // 1: the up arrow, 2: the down arrow.
  int ThemePart = 0;
  void PaintStateDD(const ThxThemeState& State, const ThxThemeState& DDState, bool BackgroundOnly) override;
};

class ThxSpinButton : public ThxCustomControl {
 public:
  explicit ThxSpinButton(ThxComponent* AOwner);
  ~ThxSpinButton() override;

  void WndProc(TMessage& Message) override;
  void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;
  void Loaded() override;
  void Notification(ThxComponent* AComponent, TOperation Operation) override;

  ThxWinControl* FocusControl() const { return FFocusControl; }
  void SetFocusControl(ThxWinControl* Value);
  ThxTimerSpeedButton* UpButton() const { return FUpButton; }
  ThxTimerSpeedButton* DownButton() const { return FDownButton; }

  ThxNotifyEvent OnUpClick;
  ThxNotifyEvent OnDownClick;

 protected:
  void KeyDown(uint16_t& Key, TShiftState Shift) override;

 private:
  void ButtonClick(ThxComponent* Sender);
  void ButtonMouseDown();
  void AdjustButtons(int AWidth, int AHeight);

  ThxTimerSpeedButton* FUpButton = nullptr;
  ThxTimerSpeedButton* FDownButton = nullptr;
  ThxTimerSpeedButton* FFocusedButton = nullptr;
  ThxWinControl* FFocusControl = nullptr;
};

class ThxSpinEdit;

class ThxEditValue : public ThxEdit {
 public:
  explicit ThxEditValue(ThxComponent* AOwner);

  void WndProc(TMessage& Message) override;

  int MinValue() const { return FMinValue; }
  void SetMinValue(int Value) { FMinValue = Value; }
  int MaxValue() const { return FMaxValue; }
  void SetMaxValue(int Value) { FMaxValue = Value; }

  // A non-empty integer text is shown fitted to the range ("%d"), an empty
  // one stays empty; other text is ignored.
  void SetText(const std::u16string& Value);
  void SetTextNoChange(const std::u16string& Value);
  // 0 for an empty text, MinValue for one that is not an integer.
  int Value() const;
  void SetValue(int Value) { SetValue64(Value); }
  void SetValueNoChange(int Value);
  // The value fitted to the range (and to the 32-bit integers), shown.
  void SetValue64(int64_t Value);
  // The value as the range and Wrap fit it.
  int FitToRange(int64_t Value) const;

  virtual bool IsValidChar(char16_t Key);
  // Enter and focus loss: an emptied text falls back to the last accepted
  // one, any other is fitted and written back when that changed it.
  void ValidateText();
  const std::u16string& SavedText() const { return FSavText; }

 protected:
  void KeyDown(uint16_t& Key, TShiftState Shift) override;
  void KeyPress(char16_t& Key) override;

 private:
  ThxSpinEdit* SpinEdit() const;
  // The text of a value: fitted, in decimal; "" stays "".
  bool FittedText(const std::u16string& Value, std::u16string& Text) const;

  std::u16string FSavText;
  int FMinValue = 0;
  int FMaxValue = 0;
};

class ThxSpinEdit : public ThxCustomPanel {
 public:
  explicit ThxSpinEdit(ThxComponent* AOwner);
  ~ThxSpinEdit() override;

  void WndProc(TMessage& Message) override;
  void Loaded() override;

  bool Focused() const;
  void Update();
  void SelectAll();
  // The spins of the buttons and arrow keys; nothing when read-only.
  void SpinUp() { Spin(FIncrement); }
  void SpinDown() { Spin(-static_cast<int64_t>(FIncrement)); }
  void Layout();

  bool AutoSelect() const { return FEdit->AutoSelectAll(); }
  void SetAutoSelect(bool Value) { FEdit->SetAutoSelectAll(Value); }
  bool BufferChanges() const { return FBufferChanges; }
  void SetBufferChanges(bool Value) { FBufferChanges = Value; }
  bool EditorEnabled() const { return FEditorEnabled; }
  void SetEditorEnabled(bool Value);
  bool HideButtons() const { return FHideButtons; }
  void SetHideButtons(bool Value);
  int Increment() const { return FIncrement; }
  void SetIncrement(int Value) { FIncrement = Value; }
  bool Wrap() const { return FWrap; }
  void SetWrap(bool Value) { FWrap = Value; }
  int MaxLength() const { return FEdit->MaxLength(); }
  void SetMaxLength(int Value) { FEdit->SetMaxLength(Value); }
  int MaxValue() const { return FEdit->MaxValue(); }
  void SetMaxValue(int Value) { FEdit->SetMaxValue(Value); }
  int MinValue() const { return FEdit->MinValue(); }
  void SetMinValue(int Value) { FEdit->SetMinValue(Value); }
  bool ReadOnly() const { return FEdit->ReadOnly(); }
  void SetReadOnly(bool Value) { FEdit->SetReadOnly(Value); }
  std::u16string Text() const { return FEdit->Text(); }
  void SetText(const std::u16string& Value) { FEdit->SetText(Value); }
  void SetTextNoChange(const std::u16string& Value) { FEdit->SetTextNoChange(Value); }
  int Value() const { return FEdit->Value(); }
  void SetValue(int Value) { FEdit->SetValue(Value); }
  void SetValueNoChange(int Value) { FEdit->SetValueNoChange(Value); }

  ThxEditValue* Edit() const { return FEdit; }
  ThxSpinButton* Button() const { return FButton; }

  ThxNotifyEvent OnChange;
  ThxNotifyEvent OnSpinChange;

 protected:
  friend class ThxEditValue;
  void KeyDown(uint16_t& Key, TShiftState Shift) override;
  void KeyPress(char16_t& Key) override;
  void CreateWnd() override;

 private:
  void Spin(int64_t Delta);
  void EditChange();
  void DoChange();
  // On focus loss: OnChange when buffered text differs from the accepted one.
  void FlushBufferedChange();
  void ApplyEnabled();

  int FIncrement = 1;
  ThxEditValue* FEdit = nullptr;
  ThxSpinButton* FButton = nullptr;
  bool FBufferChanges = true;
  bool FEditorEnabled = true;
  bool FHideButtons = false;
  bool FWrap = false;
};

}  // namespace zv
