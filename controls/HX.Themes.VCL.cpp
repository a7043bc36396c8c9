#include "HX.Themes.VCL.h"

namespace zv {

// Qt's styles draw every window themed, and the platform has no
// high-contrast switch of its own.
void ThxThemes::ThemeChanged() { FOSTheme = osVista; }

int ThxThemes::GetThemeState(const ThxThemeState& State) {
  if (!State.Enabled) return 4;
  if ((State.MouseDown && State.MouseOver) || State.Selected) return 3;
  if (State.MouseOver) return 2;
  return 1;
}

ThxThemeState ThxThemes::GetThemeState(int State) {
  ThxThemeState s;
  s.Enabled = State != 4;
  s.MouseOver = State == 2;
  s.MouseDown = s.Selected = State == 3;
  return s;
}

ThxThemeState ThxThemes::GetMenuPopupItemThemeState(int State) {
  ThxThemeState s;
  s.Enabled = State < 3;
  s.MouseOver = s.MouseDown = s.Selected = State == 2 || State == 4;
  return s;
}

ThxThemes& Themes() {
  static ThxThemes instance;
  return instance;
}

bool VisualThemesOn() { return Themes().OSTheme() == osVista; }

}  // namespace zv
