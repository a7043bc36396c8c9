// The titled dialog base: its parts, and the title bar following the theme.
#include <gtest/gtest.h>

#include "HX.ThemeColors.h"
#include "HXctrl.LabelCtrl.VCL.h"
#include "HXctrl.Panel.VCL.h"
#include "ZVform.BaseTitleButtons.VCL.h"
#include "test_app.h"

namespace zv {
namespace {

// The parts are nested: the labels sit in the title bar, and the title bar in the form's panel.
// The bold check masks one bit, as Style is a set of flags.
TEST(TitleButtonsForm, HasTitleBarMainPanelAndButtonBar) {
  test::EnsureApp();
  TForm_BaseTitleButtons form(nullptr);
  EXPECT_EQ(form.TitleBar_General->Parent(), form.Panel_Form);
  EXPECT_EQ(form.Label_Title->Parent(), form.TitleBar_General);
  EXPECT_EQ(form.Label_SubTitle->Parent(), form.TitleBar_General);
  EXPECT_EQ(form.TitleBar_General->Align(), alTop);
  EXPECT_EQ(form.Panel_Main->Align(), alClient);
  EXPECT_EQ(form.Panel_Buttons->Align(), alBottom);
  EXPECT_NE(form.Label_Title->Font().Style & fsBold, 0);
}

TEST(TitleButtonsForm, InitThemeTakesTheActiveThemesColours) {
  test::EnsureApp();
  TForm_BaseTitleButtons form(nullptr);
  // Taken before any switch, so the last check holds only if the light theme is active at the
  // start.
  const TColor light = form.TitleBar_General->Color();
  const TColor lightText = form.Label_Title->Font().Color;
  ThemeColors().SetInterfaceColor(icDark);
  form.InitTheme();
  EXPECT_NE(form.TitleBar_General->Color(), light);
  EXPECT_NE(form.Label_Title->Font().Color, lightText);
  // Returns the shared theme colours to light, for this check and for the tests that run later.
  ThemeColors().SetInterfaceColor(icLight);
  form.InitTheme();
  EXPECT_EQ(form.TitleBar_General->Color(), light);
}

}  // namespace
}  // namespace zv
