/*
 * Draws radio buttons in the active theme's colours and keeps a group exclusive. The group is
 * simply the ThxRadioButton children of one parent, found afresh at each check. The style hook's
 * static painter does the drawing for the control too.
 */
#include "HXctrl.RadioButton.VCL.h"

#include "HX.Bitmap.VCL.h"
#include "HX.SysUtils.h"
#include "HX.ThemeColors.h"

namespace zv {

int ThxRadioButton::GetThemeState(const ThxThemeState& State) {
  return CheckThemeState(Enabled(), State, FChecked ? 1 : 0);
}

void ThxRadioButton::GetCheckSize(ThxCanvas&, TPoint& Size) { Size = StyleCheckFaceSize(); }

void ThxRadioButton::DrawCheck(ThxCanvas& DC, const TRect& Rect, int ThemeState) {
  ThxRadioButtonStyleHook::DrawRadioButton(DC, Rect, ThemeState);
}

// Unchecking a button only drops its tab stop; the siblings are visited only when this one becomes
// checked.
void ThxRadioButton::UpdateChecked() {
  SetTabStop(FChecked);
  if (!FChecked || !Parent()) return;
  ThxWinControl* parent = Parent();
  for (int i = 0; i < parent->ControlCount(); ++i) {
    auto* sibling = dynamic_cast<ThxRadioButton*>(parent->Controls(i));
    if (!sibling || sibling == this) continue;
    if (ThxButtonAction* action = sibling->Action(); action && action->Checked()) action->SetChecked(false);
    sibling->SetCheckedNoChange(false);
  }
}

void ThxRadioButtonStyleHook::DrawRadioButton(ThxCanvas& DC, const TRect& ARect, int ThemeState) {
  const int level = DC.SaveDC();
  try {
    QPainter& painter = DC.Painter();
    // The dot's inset follows the width: a rectangle twice as wide as the style's element gives
    // scale 2 and an inset of 6.
    const double scale = ARect.Width() / static_cast<double>(ThxThemeButton::ElementSize(teButton, BP_RADIOBUTTON).X);
    ThxThemeState state;
    // States 4 and 8 take the disabled colours.
    state.Enabled = ThemeState != 4 && ThemeState != 8;
    const ThxThemeColorItem& item = *ThemeColors().ActiveColorItem();
    const TRect& r = ARect;
    DrawCircleOnCanvas(painter, item.GetEditOuter1(state), item.GetEdit(state), 1, r);
    if (ThemeState >= 5 && ThemeState <= 7) {
      const int inset = static_cast<int>(Round(3 * scale));
      DrawCircleOnCanvasOpaque(painter, clNone, AlphaColorToColorOrNone(item.GetEditText(state)), 0,
                               TRect(r.Left + inset, r.Top + inset, r.Right - inset, r.Bottom - inset));
    }
  } catch (...) {
    DC.RestoreDC(level);
    throw;
  }
  DC.RestoreDC(level);
}

}  // namespace zv
