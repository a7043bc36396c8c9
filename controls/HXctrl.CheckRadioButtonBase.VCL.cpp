/*
 * Turns mouse clicks, the space bar and calls from code into one change routine, ChangeChecked,
 * and lays out the check beside the caption. Derived classes supply the size, the theme state and
 * the drawing of the mark. MeasureCheck stores the mark's size in FCheckSize, which both painting
 * and the automatic width read, so it has to run again after anything that alters the DPI or the
 * theme. The automatic width is enforced inside SetBounds; the other methods merely trigger it by
 * setting the current bounds again.
 */
#include "HXctrl.CheckRadioButtonBase.VCL.h"

#include "HX.DPIHelper.VCL.h"
#include "HX.Strings.h"
#include "HX.WinUtils.VCL.h"

namespace zv {

TPoint StyleCheckFaceSize() {
  // The style's part size is a 96-dpi one; the theme answers at the screen's
  // pixels per inch, and the measure brings that to the control's.
  const TPoint face = ThxThemeButton::ElementSize(teButton, BP_CHECKBOX);
  return TPoint(ScaleToScreen(face.X), ScaleToScreen(face.Y));
}

ThxCheckRadioButtonBase::ThxCheckRadioButtonBase(ThxComponent* AOwner) : ThxCustomButtonBase(AOwner) {
  SetTabStop(true);
  FAlignment = taRightJustify;
  FCheckButton = true;
  FDownIndent = 0;
  FShowFocusRect = true;
  SetWantFocus(true);
  FCaptionDisabledEtched = true;
  FTransparent = false;
}

void ThxCheckRadioButtonBase::SetAutoSize(bool Value) {
  if (FAutoSize == Value) return;
  FAutoSize = Value;
  ApplyAutoWidth();
}

void ThxCheckRadioButtonBase::SetCaption(const std::u16string& Value) {
  if (Caption() == Value) return;
  ThxCustomButtonBase::SetCaption(Value);
  // The message reaches WndProc, which fits the width to the new caption and invalidates.
  Perform(CM_TEXTCHANGED);
}

void ThxCheckRadioButtonBase::MeasureCheck() {
  // Measured on the window's own canvas in the control font, as the style
  // answers for that device, then brought to the control's DPI.
  auto canvas = GetWindowCanvas();
  canvas->Font = Font();
  GetCheckSize(*canvas, FCheckSizeOrg);
  const int ppi = GetControlPixelsPerInch(this), screen = ScreenLogPixels();
  // Scales from the screen's DPI to the control's: a face of 26 pixels on a 192-dpi screen becomes
  // 13 for a control at 96.
  FCheckSize = TPoint(MulDivRound(FCheckSizeOrg.X, ppi, screen), MulDivRound(FCheckSizeOrg.Y, ppi, screen));
}

int ThxCheckRadioButtonBase::AutoWidth() {
  MeasureCheck();
  auto canvas = GetWindowCanvas();
  canvas->Font = Font();
  TRect r(0, 0, 0, 0);
  // Without DT_NOPREFIX the accelerator marks are not measured.
  canvas->DrawText(Caption(), r, DT_CALCRECT | DT_SINGLELINE);
  return r.Width() + FCheckSize.X + 2 * MinBorder();
}

void ThxCheckRadioButtonBase::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  // Replaces whatever width the caller asked for. Measuring needs a window canvas, so without a
  // handle the given width stands until CreateWnd applies the automatic one.
  if (FAutoSize && !Loading() && HandleAllocated()) AWidth = AutoWidth();
  ThxCustomButtonBase::SetBounds(ALeft, ATop, AWidth, AHeight);
}

void ThxCheckRadioButtonBase::ApplyAutoWidth() {
  if (FAutoSize && !Loading() && HandleAllocated()) SetBounds(Left(), Top(), Width(), Height());
}

// The check is measured again wherever the DPI may have changed, with or
// without the automatic width: the glyph is drawn at the measured size.
void ThxCheckRadioButtonBase::CreateWnd() {
  ThxCustomButtonBase::CreateWnd();
  MeasureCheck();
  ApplyAutoWidth();
}

void ThxCheckRadioButtonBase::DoThemeChanged() {
  ThxCustomButtonBase::DoThemeChanged();
  if (HandleAllocated()) MeasureCheck();
  ApplyAutoWidth();
}

void ThxCheckRadioButtonBase::ChangeScale(int M, int D) {
  ThxCustomButtonBase::ChangeScale(M, D);
  if (HandleAllocated()) MeasureCheck();
  ApplyAutoWidth();
}

void ThxCheckRadioButtonBase::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    case CM_FONTCHANGED:
    case CM_TEXTCHANGED:
      // The base handles the message first, so that the width is measured after it has reacted to
      // the new font or text.
      ThxCustomButtonBase::WndProc(Message);
      ApplyAutoWidth();
      Invalidate();
      return;
    default:
      break;
  }
  ThxCustomButtonBase::WndProc(Message);
}

void ThxCheckRadioButtonBase::SetChecked(bool Value) {
  if (FChecked == Value) return;
  FChecked = Value;
  UpdateChecked();
  Invalidate();
  ChangeChecked(false);
}

void ThxCheckRadioButtonBase::SetCheckedNoChange(bool Value) {
  ++FDisableChange;
  try {
    SetChecked(Value);
  } catch (...) {
    --FDisableChange;
    throw;
  }
  --FDisableChange;
}

void ThxCheckRadioButtonBase::Toggle() { SetChecked(!FChecked); }

void ThxCheckRadioButtonBase::ChangeChecked(bool DoToggle) {
  // A reference to the shared flag, raised while handlers run. The old value is put back rather
  // than false, so a nested call leaves the outer call's flag raised.
  bool& clicksDisabled = ClicksDisabled();
  const bool saved = clicksDisabled;
  clicksDisabled = true;
  try {
    if (DoToggle) {
      Toggle();
      UpdateChecked();
    }
    RepaintNow();
    if (FDisableChange <= 0) {
      Perform(CM_CHANGED, 0, reinterpret_cast<LPARAM>(this));
      // Names the base class on purpose: this class's own Click calls ChangeChecked(true) and
      // would toggle again without end.
      ThxCustomButtonBase::Click();
    }
  } catch (...) {
    clicksDisabled = saved;
    throw;
  }
  clicksDisabled = saved;
}

void ThxCheckRadioButtonBase::Click() { ChangeChecked(true); }

void ThxCheckRadioButtonBase::KeyDown(uint16_t& Key, TShiftState Shift) {
  // The space bar does not start a press while the mouse button already holds one.
  if (Key == platform::VK_SPACE && !CurState().MouseDown) {
    FInSpaceDown = true;
    Invalidate();
  }
  ThxCustomButtonBase::KeyDown(Key, Shift);
}

void ThxCheckRadioButtonBase::KeyUp(uint16_t& Key, TShiftState Shift) {
  // Requires that the press began here, so a space released after focus arrived from elsewhere
  // does not click. The flag is cleared before Click, so the handlers and the repaint see the key
  // as up.
  if (Key == platform::VK_SPACE && FInSpaceDown) {
    FInSpaceDown = false;
    Invalidate();
    Click();
  }
  ThxCustomButtonBase::KeyUp(Key, Shift);
}

// Draws the mark, then narrows FPaintRect so that the base paints the caption in what remains.
// FAlignment places the caption relative to the mark: taRightJustify puts the mark at the left. In
// an area 100 wide and 21 high, a 13-pixel mark sits at top 4, from 0 to 13, and the caption
// starts at 13. Centred, the mark leaves FPaintRect whole.
void ThxCheckRadioButtonBase::PaintState(const ThxThemeState& State, bool BackgroundOnly) {
  ThxCanvas* canvas = PaintCanvas();
  if (!canvas) return;
  if (!InLinePaint()) PaintParentBackground(this, *canvas, true);
  if (BackgroundOnly) return;
  const TRect paint = FPaintRect;
  const int side = FCheckSize.Y;
  TRect check(paint.Left, paint.Top + (paint.Height() - side) / 2, paint.Left + side, 0);
  if (FAlignment == taLeftJustify)
    check.Left = paint.Right - side;
  else if (FAlignment == taCenter)
    check.Left = paint.Left + (paint.Width() - side) / 2;
  check.Right = check.Left + side;
  check.Bottom = check.Top + side;
  ThxThemeState state = State;
  // A held space bar looks like a mouse press, which yields the pressed mark.
  if (FInSpaceDown) state.MouseDown = state.MouseOver = true;
  state.Selected = false;
  DrawCheck(*canvas, check, GetThemeState(state));
  if (FAlignment == taRightJustify)
    FPaintRect.Left = check.Right;
  else if (FAlignment == taLeftJustify)
    FPaintRect.Right = check.Left;
  ThxCustomButtonBase::PaintState(state, false);
}

}  // namespace zv
