/*
 * Keeps a three-valued state beside the base's checked flag and draws the matching mark in the
 * active theme's colours. State set by code enters through SetState, while a click enters through
 * ChangeChecked, which calls Toggle; both routes end in ChangeChecked, where the base notifies and
 * the linked control is then brought into line. FState is the source and FChecked is derived from
 * it, so every change of state has to write both. Painting goes from a theme state number to
 * DrawCheckBox, which is static and needs no check box object.
 */
#include "HXctrl.CheckBox.VCL.h"

#include "HX.SysUtils.h"
#include "HX.ThemeColors.h"
#include "HX.Themes.VCL.h"
#include "HXctrl.PopupContainer.VCL.h"

namespace zv {

namespace {

bool CheckStateEnabled(int ThemeState) { return ThemeState != 4 && ThemeState != 8 && ThemeState != 12; }

ThxThemeState EnabledState(bool Enabled) {
  ThxThemeState s;
  s.Enabled = Enabled;
  return s;
}

// Restores the canvas state however the drawing ends.
class TSavedDC {
 public:
  explicit TSavedDC(ThxCanvas& DC) : FDC(DC), FLevel(DC.SaveDC()) {}
  ~TSavedDC() { FDC.RestoreDC(FLevel); }

 private:
  ThxCanvas& FDC;
  int FLevel;
};

}  // namespace

ThxCheckBox::ThxCheckBox(ThxComponent* AOwner) : ThxCheckRadioButtonBase(AOwner) {}

ThxCheckBox::~ThxCheckBox() {
  Destroying();
  // Takes this box off the linked control's notification list, as that control may outlive it and
  // would otherwise notify a destroyed object.
  if (FEnableDisableControl) FEnableDisableControl->RemoveFreeNotification(this);
}

void ThxCheckBox::Notification(ThxComponent* AComponent, TOperation Operation) {
  ThxCheckRadioButtonBase::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FEnableDisableControl) FEnableDisableControl = nullptr;
}

void ThxCheckBox::SetState(TCheckBoxState Value) {
  if (FState == Value) return;
  FState = Value;
  FChecked = Value == cbChecked;
  UpdateChecked();
  Invalidate();
  // While a ChangeChecked is running this is skipped, so a handler that sets the state does not
  // start a second round of notifications. The running call updates the linked control afterwards
  // from the final state.
  if (!ClicksDisabled()) ChangeChecked(false);
}

void ThxCheckBox::SetStateNoChange(TCheckBoxState Value) {
  // The counter silences the notifications only: ChangeChecked still runs, so the linked control
  // follows a silent change too. It is lowered on an exception as well, or the box would stay
  // mute.
  ++FDisableChange;
  try {
    SetState(Value);
  } catch (...) {
    --FDisableChange;
    throw;
  }
  --FDisableChange;
  RepaintNow();
}

void ThxCheckBox::SetChecked(bool Value) { SetState(Value ? cbChecked : cbUnchecked); }

// Writes the fields directly instead of calling SetState, because ChangeChecked, its caller, does
// the update, the repaint and the notifications itself.
void ThxCheckBox::Toggle() {
  switch (FState) {
    case cbUnchecked: FState = FAllowGrayed ? cbGrayed : cbChecked; break;
    case cbChecked: FState = cbUnchecked; break;
    case cbGrayed: FState = cbChecked; break;
  }
  FChecked = FState == cbChecked;
}

void ThxCheckBox::ChangeChecked(bool DoToggle) {
  ThxCheckRadioButtonBase::ChangeChecked(DoToggle);
  UpdateLinkedControl();
}

void ThxCheckBox::SetEnableDisableControl(ThxWinControl* Value) {
  if (FEnableDisableControl == Value) return;
  if (FEnableDisableControl) FEnableDisableControl->RemoveFreeNotification(this);
  FEnableDisableControl = Value;
  if (Value) Value->FreeNotification(this);
  UpdateLinkedControl();
}

void ThxCheckBox::UpdateLinkedControl() {
  if (FEnableDisableControl) SetControlsEnabled(FEnableDisableControl, FState == cbChecked);
}

int ThxCheckBox::GetThemeState(const ThxThemeState& State) {
  // A checked box under the mouse gives 2 + 4 = 6; a disabled grayed one gives 4 + 8 = 12.
  return CheckThemeState(Enabled(), State, FState == cbChecked ? 1 : FState == cbGrayed ? 2 : 0);
}

void ThxCheckBox::GetCheckSize(ThxCanvas&, TPoint& Size) { Size = StyleCheckFaceSize(); }

void ThxCheckBox::DrawCheck(ThxCanvas& DC, const TRect& Rect, int ThemeState) {
  ThxCheckBoxStyleHook::DrawCheckBox(DC, Rect, ThemeState);
}

TColor ThxCheckBoxStyleHook::TextColor(int ThemeState) {
  return AlphaColorToColorOrNone(
      ThemeColors().ActiveColorItem()->GetTextColor(EnabledState(CheckStateEnabled(ThemeState))));
}

void ThxCheckBoxStyleHook::DrawCheckBox(ThxCanvas& DC, TRect R, int ThemeState) {
  TSavedDC saved(DC);
  const ThxThemeColorItem& item = *ThemeColors().ActiveColorItem();
  const ThxThemeState state = EnabledState(CheckStateEnabled(ThemeState));
  DC.Brush.Style = bsSolid;
  DC.Brush.Color = AlphaColorToColorOrNone(item.GetEditOuter1(state));
  DC.FillRect(R);
  // Shrinking by one pixel leaves the first fill visible as the ring. A 13-pixel box gets an
  // 11-pixel face, and the grayed square below, inset by two more, is 7 pixels wide.
  R = TRect(R.Left + 1, R.Top + 1, R.Right - 1, R.Bottom - 1);
  DC.Brush.Color = AlphaColorToColorOrNone(item.GetEdit(state));
  DC.FillRect(R);
  const TColor mark = AlphaColorToColorOrNone(item.GetEditText(state));
  if (ThemeState >= 5 && ThemeState <= 7) {
    // Our themes are always the Vista kind: the mark is a character of the
    // current font, centred.
    DC.Brush.Style = bsClear;
    DC.Font.Color = mark;
    const std::u16string tick = u"\u2714";
    const int x = R.Left + static_cast<int>(Round((R.Width() - DC.TextWidth(tick)) / 2.0));
    const int y = R.Top + static_cast<int>(Round((R.Height() - DC.TextHeight(tick)) / 2.0));
    DC.TextOut(x, y, tick);
  } else if (ThemeState >= 9 && ThemeState <= 11) {
    DC.Brush.Color = mark;
    DC.FillRect(TRect(R.Left + 2, R.Top + 2, R.Right - 2, R.Bottom - 2));
  }
}

}  // namespace zv
