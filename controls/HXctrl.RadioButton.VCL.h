// The program's own radio button and the radio-button style hook whose
// drawing also paints the standard radio buttons of the style.
//
// Guarantees: checking a radio button unchecks every other ThxRadioButton
// of the same parent without change events (a checked action linked to such
// a sibling is unchecked first), and among them only the checked one is a
// tab stop. A click always checks. DrawRadioButton restores the canvas
// whatever happens. Main thread only.
#pragma once

#include "HX.CustomStyleEngine.VCL.h"
#include "HXctrl.CheckRadioButtonBase.VCL.h"

namespace zv {

class ThxRadioButton : public ThxCheckRadioButtonBase {
 public:
  explicit ThxRadioButton(ThxComponent* AOwner) : ThxCheckRadioButtonBase(AOwner) {}
  int GetThemePartId() const override { return BP_RADIOBUTTON; }

  int GetThemeState(const ThxThemeState& State) override;
  void GetCheckSize(ThxCanvas& Canvas, TPoint& Size) override;
  void DrawCheck(ThxCanvas& DC, const TRect& Rect, int ThemeState) override;
  // The click path paints and notifies once, so the toggle only marks.
  void Toggle() override { FChecked = true; }
  void UpdateChecked() override;
};

class ThxRadioButtonStyleHook : public ThxSysStyleHook {
 public:
  using ThxSysStyleHook::ThxSysStyleHook;
  // A circle in the active theme's edit colours; the checked states (5 to
  // 7) add the dot, inset by 3 pixels at the style's own size, scaled.
  static void DrawRadioButton(ThxCanvas& DC, const TRect& ARect, int ThemeState);
};

}  // namespace zv
