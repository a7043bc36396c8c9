// Which kind of system theme is in force, and the conversions between the
// paint state of an item and the numbered states of theme parts (1 normal,
// 2 hot, 3 pressed, 4 disabled).
//
// Our platform always draws with visual themes and never in high
// contrast, so the theme kind is fixed at osVista.
#pragma once

#include "HX.Base.h"
#include "HX.BorderColors.VCL.h"
#include "HX.Borders.h"
#include "HX.Canvas.h"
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

  // "Segoe UI" 9 pt (fontconfig finds the face that stands for it).
  static void InitSystemFont(TFont& Font);

  // A two-pixel frame: outer left and top in TopColor1, inner in TopColor2,
  // outer right and bottom in BottomColor1, inner in BottomColor2.
  static void Draw3DFrame(ThxCanvas& Canvas, const TRect& DrawRect, TColor TopColor1, TColor BottomColor1,
                          TColor TopColor2, TColor BottomColor2);
  // The same, a side drawn only when Colors is null or that side is
  // clDefault; a clNone colour skips its line; an inner line is one pixel
  // shorter at each end where the side next to it is drawn.
  static void DrawFrame3D(ThxCanvas& Canvas, const TRect& DrawRect, TColor TopColor1, TColor BottomColor1,
                          TColor TopColor2, TColor BottomColor2, const ThxBorderColors* Colors);
  // The control's whole window rectangle: sbsEdit a sunken edge, sbsGroup
  // the frame with shadow outside and highlight / light inside; other
  // styles nothing.
  static void Draw3DFrame(ThxCanvas& Canvas, ThxWinControl* Control, ThxBorderStyle BorderStyleEx);
  // The classic sunken two-line edge: shadow and highlight outside, dark
  // shadow and light inside.
  static void DrawSunkenEdge(ThxCanvas& Canvas, const TRect& DrawRect);
  // The border ring of a style (only the ring is touched), coloured by
  // the active theme for the state.
  static void DrawThemedBorders(ThxCanvas& Canvas, const ThxBorderColors* Colors, const ThxThemeState& State,
                                ThxBorderStyle BorderStyle, const TRect& DrawRect);
  // The control's state: enabled as the control, selected when it or a
  // windowed descendant has the focus, or PaintSelected.
  static void DrawThemedBorders(ThxCanvas& Canvas, ThxWinControl* Control, bool PaintSelected,
                                const ThxBorderColors* Colors, ThxBorderStyle BorderStyle);
  // The rectangle inside the border.
  static void AdjustThemedBorderRect(TRect& aRect, ThxBorderStyle BorderStyle, const ThxBorderColors* Colors);

 private:
  ThxOSTheme FOSTheme = osVista;
};

ThxThemes& Themes();
// Visual themes are in force (OSTheme is osVista).
bool VisualThemesOn();

}  // namespace zv
