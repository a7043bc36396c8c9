// Which kind of system theme is in force, and the conversions between the
// paint state of an item and the numbered states of theme parts (1 normal,
// 2 hot, 3 pressed, 4 disabled).
//
// Our platform always draws with visual themes and never in high
// contrast, so the theme kind is fixed at osVista.
#pragma once

#include "HX.Base.h"
#include "HX.Persistent.h"

namespace zv {

enum ThxOSTheme : uint8_t { osOther, osClassic, osHighContrast, osBlue, osGreen, osSilver, osVista };

class ThxThemes : public ThxObject {
 public:
  ThxThemes() { ThemeChanged(); }
  ThxOSTheme OSTheme() const { return FOSTheme; }
  // Determines the theme kind again.
  void ThemeChanged();

  static int GetThemeState(const ThxThemeState& State);
  static ThxThemeState GetThemeState(int State);
  static ThxThemeState GetMenuPopupItemThemeState(int State);

 private:
  ThxOSTheme FOSTheme = osVista;
};

ThxThemes& Themes();
// Visual themes are in force (OSTheme is osVista).
bool VisualThemesOn();

}  // namespace zv
