// The program's own check box, with the optional grayed third state and a
// linked control whose children follow the check, and the check-box style
// hook whose drawing also paints the standard check boxes of the style.
//
// Guarantees: a click cycles unchecked -> checked -> unchecked, or with
// AllowGrayed unchecked -> grayed -> checked -> unchecked; StateNoChange and
// SetCheckedNoChange never fire OnClick. The children of
// EnableDisableControl are enabled exactly while the box is checked; the
// link is dropped when that control is freed. DrawCheckBox restores the
// canvas whatever happens. Main thread only.
#pragma once

#include "HX.CustomStyleEngine.VCL.h"
#include "HXctrl.CheckRadioButtonBase.VCL.h"

namespace zv {

enum TCheckBoxState : uint8_t { cbUnchecked, cbChecked, cbGrayed };

class ThxCheckBox : public ThxCheckRadioButtonBase {
 public:
  explicit ThxCheckBox(ThxComponent* AOwner);
  ~ThxCheckBox() override;

  void Notification(ThxComponent* AComponent, TOperation Operation) override;
  int GetThemePartId() const override { return BP_CHECKBOX; }

  bool AllowGrayed() const { return FAllowGrayed; }
  void SetAllowGrayed(bool Value) { FAllowGrayed = Value; }
  TCheckBoxState State() const { return FState; }
  void SetState(TCheckBoxState Value);
  void SetStateNoChange(TCheckBoxState Value);
  ThxWinControl* EnableDisableControl() const { return FEnableDisableControl; }
  void SetEnableDisableControl(ThxWinControl* Value);

  int GetThemeState(const ThxThemeState& State) override;
  void GetCheckSize(ThxCanvas& Canvas, TPoint& Size) override;
  void DrawCheck(ThxCanvas& DC, const TRect& Rect, int ThemeState) override;
  void ChangeChecked(bool DoToggle) override;
  void Toggle() override;
  void SetChecked(bool Value) override;

 private:
  void UpdateLinkedControl();

  bool FAllowGrayed = false;
  TCheckBoxState FState = cbUnchecked;
  ThxWinControl* FEnableDisableControl = nullptr;
};

// The check-box hook of the style engine; its drawing is the check box's.
class ThxCheckBoxStyleHook : public ThxSysStyleHook {
 public:
  using ThxSysStyleHook::ThxSysStyleHook;
  // The box in the active theme's edit colours: outer ring, face, and the
  // mark ("✔") for states 5 to 7 or the square for 9 to 11; the disabled
  // states (4, 8, 12) show the box only.
  static void DrawCheckBox(ThxCanvas& DC, TRect R, int ThemeState);
  // The text colour of a state (disabled in 4, 8 and 12).
  static TColor TextColor(int ThemeState);
};

}  // namespace zv
