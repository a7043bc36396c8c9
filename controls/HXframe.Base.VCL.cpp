/*
 * Applies the theme to a frame when it is created and again after the inherited handler has
 * processed a theme refresh message.
 */
#include "HXframe.Base.VCL.h"

#include "HX.ThemeColors.h"

namespace zv {

TFrame_Base::TFrame_Base(ThxComponent* AOwner, bool Themed) : ThxWinControl(AOwner) {
  if (Themed) ThemeOnCreate();
}

void TFrame_Base::ThemeOnCreate() {
  if (InState(csLoading)) return;
  ThemeChanged();
  ThemeColors().InitColors(this);
}

void TFrame_Base::WndProc(TMessage& Message) {
  ThxWinControl::WndProc(Message);
  if (Message.Msg == WM_HX_THEMEREFRESH) ThemeChanged();
}

}  // namespace zv
