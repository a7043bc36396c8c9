#include <gtest/gtest.h>

#include <QApplication>

#include "HX.AdvEditRenderAgg.h"
#include "HX.ThemeRenderColors.h"

namespace zv {
namespace {

// The renderer's colours are the ones of the active theme (the start-up
// registers them; registered here directly, the headers of the controls
// stay out of this file).
TEST(ThemeRenderColors, TextRendererColoursComeFromTheActiveTheme) {
  RegisterThemeRenderColors();
  auto colors = RenderThemeColors();
  ASSERT_TRUE(colors);
  const ThxThemeRenderSet active = ActiveThemeRenderSet();
  EXPECT_EQ(colors->Highlight(), active.Highlight);
  EXPECT_EQ(colors->Window(), active.Window);
  EXPECT_EQ(colors->GetTokenBorder(1), 0u);
  EXPECT_EQ(colors->GetTokenFill(1), active.Highlight);

}

}  // namespace
}  // namespace zv
