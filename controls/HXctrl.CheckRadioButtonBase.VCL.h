// The common half of the program's own check box and radio button: a button
// of the own button family that paints a square or round check mark beside
// its caption, measured at the control's pixels per inch, with the caption
// left-aligned in what remains.
//
// Guarantees: while FDisableChange is above 0 no change notification
// (CM_CHANGED) and no OnClick fires, so the ...NoChange setters change the
// mark silently; a toggle by click, space bar or code paints at once. With
// AutoSize the width is always caption + check + twice MinBorder, kept
// through caption, font, theme and scale changes. Main thread only.
//
// The check size comes from the application style: our faces are 13 x 13
// pixels at 96 dpi, scaled with the screen, then to the control's DPI.
#pragma once

#include "HXctrl.Button.VCL.h"

namespace zv {

// The theme state number of a check or radio mark: 1 normal, 2 hot,
// 3 pressed, 4 disabled; plus 4 per Mark (1 checked, 2 grayed).
inline int CheckThemeState(bool Enabled, const ThxThemeState& State, int Mark) {
  return (!Enabled ? 4 : State.MouseDown ? 3 : State.MouseOver ? 2 : 1) + 4 * Mark;
}

class ThxCheckRadioButtonBase : public ThxCustomButtonBase {
 public:
  explicit ThxCheckRadioButtonBase(ThxComponent* AOwner);

  void WndProc(TMessage& Message) override;
  void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;
  void DoThemeChanged() override;
  void ChangeScale(int M, int D) override;
  void Click() override;
  void PaintState(const ThxThemeState& State, bool BackgroundOnly) override;
  TAlignment GetAlignment() const override { return taLeftJustify; }

  // Hides the button base's auto-size: ours adds the check's width.
  bool AutoSize() const { return FAutoSize; }
  void SetAutoSize(bool Value);
  void SetCaption(const std::u16string& Value);
  bool Checked() const { return FChecked; }
  void SetCheckedProp(bool Value) { SetChecked(Value); }
  void SetCheckedNoChange(bool Value);
  // The check's size at the control's DPI as last measured.
  const TPoint& CheckSize() const { return FCheckSize; }
  bool InSpaceDown() const { return FInSpaceDown; }

  // The theme state number of the check: 1 normal, 2 hot, 3 pressed,
  // 4 disabled; + 4 checked; + 8 grayed (CheckThemeState).
  virtual int GetThemeState(const ThxThemeState& State) = 0;
  virtual void GetCheckSize(ThxCanvas& Canvas, TPoint& Size) = 0;
  virtual void DrawCheck(ThxCanvas& DC, const TRect& Rect, int ThemeState) = 0;
  virtual void UpdateChecked() {}
  virtual void ChangeChecked(bool DoToggle);
  virtual void Toggle();
  virtual void SetChecked(bool Value);

 protected:
  void KeyDown(uint16_t& Key, TShiftState Shift) override;
  void KeyUp(uint16_t& Key, TShiftState Shift) override;
  void CreateWnd() override;
  // Width with AutoSize: caption + check + 2 x MinBorder.
  void ApplyAutoWidth();
  int AutoWidth();
  void MeasureCheck();

  bool FAutoSize = true;
  TPoint FCheckSize{13, 13};  // X wide, Y high
  TPoint FCheckSizeOrg{13, 13};
  bool FInSpaceDown = false;
  bool FChecked = false;
  int FDisableChange = 0;
};

// The style's own check face size at the screen's pixels per inch.
TPoint StyleCheckFaceSize();

}  // namespace zv
