/*
 * Keeps a popup frame's fonts, colours and size in step with the form it is shown for. A
 * parentless frame goes through DPIChanged, which updates its own DPI fields and rescales it; a
 * parented one takes its values from the parent.
 */
#include "HXframe.BasePopup.VCL.h"

#include "HX.ThemeColors.h"
#include "HXform.Base.VCL.h"

namespace zv {

TFrame_BasePopup::TFrame_BasePopup(ThxComponent* AOwner) : ThxWinControl(AOwner) {}

void TFrame_BasePopup::WndProc(TMessage& Message) {
  ThxWinControl::WndProc(Message);
  if (Message.Msg == WM_HX_THEMEREFRESH) ThemeChanged();
}

void TFrame_BasePopup::DPIChanged(int APixelsPerInch) {
  if (Parent()) return;
  SetParentFont(false);
  ThemeColors().InitFonts(this, ApplicationDefaultFont(), FDefaultColorList, 96, APixelsPerInch);
  ThemeColors().InitColors(this);
  if (APixelsPerInch == FPixelsPerInch) return;
  // ScaleParentlessFrame reads both the old and the new value, so they may become equal only after
  // ChangeScale. A text height of 30 gives factor 2, and the first ChangeScale(30, 15) doubles the
  // frame.
  FLastPixelsPerInch = FPixelsPerInch;
  FPixelsPerInch = APixelsPerInch;
  const int h = GetTextHeightForDPI(APixelsPerInch);
  FScaledPercent = h / 15.0;
  ChangeScale(h, FTextHeight);
  FLastPixelsPerInch = FPixelsPerInch;
  FTextHeight = h;
}

void TFrame_BasePopup::ChangeScale(int M, int D) {
  if (Parent())
    ThxWinControl::ChangeScale(M, D);
  else
    ScaleParentlessFrame(this, M, D, FLastPixelsPerInch, FPixelsPerInch);
}

int TFrame_BasePopup::PixelsPerInch() const {
  return Parent() ? GetControlPixelsPerInch(Parent()) : FPixelsPerInch;
}

double TFrame_BasePopup::ScaledPercent() const {
  return Parent() ? GetControlScaledPercent(Parent()) : FScaledPercent;
}

void TFrame_BasePopup::CloseUp() {
  if (!FPopupPanel) return;
  // Only the nearest holder above the panel is closed.
  for (ThxControl* c = FPopupPanel->Parent(); c; c = c->Parent())
    if (auto* holder = dynamic_cast<IhxPopupHolder*>(c)) {
      holder->CloseUp();
      return;
    }
}

}  // namespace zv
