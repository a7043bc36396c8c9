// The active theme applied to the controls: fonts of a control tree made to
// follow the application font, picture sets and splitter colours switched
// with the theme, scroll-bar gradients, selection and highlight painters,
// and the system colours answered from the active theme.
#pragma once

#include <memory>
#include <functional>
#include <string>
#include <vector>

#include "HX.BorderColors.VCL.h"
#include "HX.Borders.h"
#include "HX.Canvas.h"
#include "HX.Gradient.VCL.h"
#include "HX.ThemeColorsBase.h"

namespace zv {

class ThxControl;
class TVCLBitmap;

// Implemented by controls that hold pictures of a theme's image set or a
// splitter colour; InitColors walks the tree and tells each one.
class IhxThemeColorTarget {
 public:
  virtual ~IhxThemeColorTarget() = default;
  // Every picture reference naming the image set From now names To.
  virtual void SwitchImageSet(const std::u16string& From, const std::u16string& To) = 0;
  virtual void SetSplitterColor(TColor Color) {}
};

// What the bar schemes set on a tool bar; the tool-bar controls implement it.
class IhxThemedBar {
 public:
  virtual ~IhxThemedBar() = default;
  virtual ThxGradientItems& BarGradient() = 0;
  virtual ThxBorderColors& BarBorderColors() = 0;
  virtual void SetBarBorderStyle(ThxBorderStyle Value) = 0;
  virtual void SetBarColor(TColor Value) = 0;
  virtual int BarHeight() const = 0;
  virtual int BarClientHeight() const = 0;
  virtual double BarScaleFactor() const = 0;
  virtual void SetBarBackgroundPicture(std::unique_ptr<TVCLBitmap> Picture) = 0;
};

// The border colours of a track bar's thumb and gutter, sides indexed
// left 0, top 1, right 2, bottom 3; the track-bar controls implement it.
class IhxThemedTrackBar {
 public:
  virtual ~IhxThemedTrackBar() = default;
  virtual void SetThumbBorderColor(int Side, TColor Color) = 0;
  virtual void SetGutterBorderColor(int Side, TColor Color) = 0;
};

// Renders the SVG image of an image set into Out at its size; false when
// the set or the image is unknown. Registered by the image collections.
using ThxThemeImageLookup =
    std::function<bool(const std::u16string& SetName, const std::u16string& ImageName, TVCLBitmap& Out)>;
void RegisterThemeImageLookup(ThxThemeImageLookup Lookup);

enum TScrollBarKind : uint8_t { sbHorizontal, sbVertical };

// The system colour indices the theme answers for.
enum : int {
  COLOR_MENU = 4,
  COLOR_WINDOW = 5,
  COLOR_WINDOWFRAME = 6,
  COLOR_MENUTEXT = 7,
  COLOR_WINDOWTEXT = 8,
  COLOR_APPWORKSPACE = 12,
  COLOR_HIGHLIGHT = 13,
  COLOR_HIGHLIGHTTEXT = 14,
  COLOR_BTNFACE = 15,
  COLOR_BTNSHADOW = 16,
  COLOR_GRAYTEXT = 17,
  COLOR_BTNHIGHLIGHT = 20,
  COLOR_MENUHILIGHT = 29,
  COLOR_MENUBAR = 30,
};
constexpr TColor SystemColor(int Index) { return 0x80000000u | static_cast<TColor>(Index); }

// The theme's default colours of a themed window (forms, stand-alone frames
// and popup panels own one).
using ThxDefaultColorList = std::vector<TColor>;

class ThxThemeColorsVCL : public ThxThemeColorsBase {
 public:
  // Fonts of the control and its windowed descendants follow Font, the
  // application font made at its own pixels per inch (DefaultPPI), for a
  // tree shown at PixelsPerInch. List is replaced by a new empty list on
  // every call (the one it held is freed).
  void InitFonts(ThxControl* Control, const TFont& Font, std::unique_ptr<ThxDefaultColorList>& List, int DefaultPPI,
                 int PixelsPerInch);
  // Image sets "svg_light" / "svg_dark" and splitter colours of the tree.
  void InitColors(ThxControl* Control);
  // A Segoe face with italic becomes the matching italic face.
  static void FixFont(TFont& Font);
  void InitWindowColor(ThxControl* Control);
  // The bar schemes.
  void InitTitleBarColors(IhxThemedBar& ToolBar);
  void InitToolBarMainColors(IhxThemedBar& ToolBar, int Style);
  void InitToolBarMiniColors(IhxThemedBar& ToolBar);
  void InitButtonBarMainColors(IhxThemedBar& ToolBar);
  // The bar's background picture: a 1-pixel-wide gradient over the client
  // height less the divider, the theme's divider image below it (or drawn
  // lines without one). A bar without room for the gradient gets none.
  void InitTabBarColors(IhxThemedBar& ToolBar, int Style);
  void InitWebBarColors(IhxThemedBar&) {}
  void InitTrackBarColors(IhxThemedTrackBar& TrackBar);

  // The item's gradients as vertical bands for a vertical scroll bar, else horizontal.
  void InitScrollBarGutterColors(ThxGradientItems* GutterGradient, TScrollBarKind Kind);
  void InitScrollBarThumbColors(ThxGradientItems* ThumbGradient, TScrollBarKind Kind);

  std::unique_ptr<TVCLBitmap> CreateHighlightGradientBitmap(int Width, int Height, TColor& TextColor);
  std::unique_ptr<TVCLBitmap> CreateHighlightBitmap(int Width, int Height, TColor& TextColor);

  // Each paints only for an enabled state that is mouse down or selected,
  // and only then sets TextColor.
  void hxDrawHighlight(ThxCanvas& Canvas, const TRect& aRect, TColor& TextColor, const ThxThemeState& State);
  void hxDrawListBoxItem(ThxCanvas& Canvas, const TRect& aRect, TColor& TextColor, const ThxThemeState& State);
  void hxDrawSelectionFlat(ThxCanvas& Canvas, const TRect& aRect, TColor& TextColor, const ThxThemeState& State);
  void hxDrawSelection(ThxCanvas& Canvas, const TRect& aRect, TColor& TextColor, const ThxThemeState& State);
  // Only when enabled: a pressed, hot or selected item gets the themed
  // popup-item background and its text colour (with visual themes), or the
  // menu highlight (without, pressed or selected only).
  void hxDrawMenuItem(ThxCanvas& Canvas, const TRect& aRect, TColor& TextColor, const ThxThemeState& State);
  // A linear gradient Color1 (top) to Color2 (bottom) over the rectangle.
  void hxDrawSelectionGradient(ThxCanvas& Canvas, const TRect& aRect, const ThxThemeState& State,
                               TAlphaColor Color1, TAlphaColor Color2);
};

// The system colours of the process answered from the active theme while
// visual themes are on (else the system's own): ColorToRGB covers the menu,
// window, frame, text, face, highlight, shadow and button-highlight colours,
// GetSysColor only the menu and the highlight colours.
TColor ThemeColorToRGB(int Index, bool VisualThemes);
TColor ThemeGetSysColor(int Index, bool VisualThemes);

}  // namespace zv
