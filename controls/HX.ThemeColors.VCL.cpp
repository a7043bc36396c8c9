/*
 * Applies the active theme to controls: it walks a control tree to adjust fonts, image sets and
 * splitter colours, fills the gradients, borders and backgrounds of bars, and paints highlights,
 * selections and menu items. Colours are read from ActiveColorItem() or the system colours at the
 * moment of the call; nothing here watches for a theme change, so the Init methods must run again
 * after one. The bar schemes and the themed painters use the active item without a null test and
 * rely on the base constructor having added the themes. The tab bar scheme builds on the main tool
 * bar scheme and reads back what that one set.
 */
#include "HX.ThemeColors.VCL.h"

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "HX.Bitmap.VCL.h"
#include "HX.ControlsStartup.h"
#include "HX.Controls.h"
#include "HX.ThemeColors.h"
#include "HX.Themes.VCL.h"

namespace zv {
namespace {

// The semibold face carries its weight in the name, and InitFonts clears fsBold when it picks that
// face, so the style flag alone would miss it.
bool IsBoldFont(const TFont& Font) { return (Font.Style & fsBold) || Font.Name == u"Segoe UI Semibold"; }

bool KeepsItsFont(const ThxControl& Control, const TFont& Default) {
  const TFont& font = Control.Font();
  // A control that follows its parent has no font of its own to convert.
  if (Control.ParentFont()) return true;
  // The same face at the same weight counts as already matching, even when the height differs.
  if (font.Name == Default.Name && IsBoldFont(font) == IsBoldFont(Default)) return true;
  // Symbol faces map characters to pictures; with a text face the captions would show as plain
  // letters.
  return font.Name == u"Webdings" || font.Name == u"Wingdings";
}

// Visits a control before its children, so a parent is already updated when its children are
// examined. Only windowed controls are descended into; a null root or child is skipped.
template <typename Visit>
void WalkTree(ThxControl* Control, const Visit& Visitor) {
  if (!Control) return;
  Visitor(*Control);
  if (auto* win = dynamic_cast<ThxWinControl*>(Control))
    for (int i = 0; i < win->ControlCount(); ++i) WalkTree(win->Controls(i), Visitor);
}

// Hovering alone does not count, so a row under the mouse keeps the look its caller gave it.
// hxDrawMenuItem has its own test because menus do react to hovering.
bool Paints(const ThxThemeState& State) { return State.Enabled && (State.MouseDown || State.Selected); }

TColor ToVCL(TAlphaColor Color) { return AlphaColorToColorOrNone(Color); }

// Leaves the canvas brush solid and in the given colour; it is not restored.
void FillWith(ThxCanvas& Canvas, const TRect& R, TColor Color) {
  Canvas.Brush.Color = Color;
  Canvas.Brush.Style = bsSolid;
  Canvas.FillRect(R);
}

}  // namespace

void ThxThemeColorsVCL::InitFonts(ThxControl* Control, const TFont& Font, std::unique_ptr<ThxDefaultColorList>& List,
                                  int DefaultPPI, int PixelsPerInch) {
  List = std::make_unique<ThxDefaultColorList>();
  // Two scales are in play: f converts 96-dpi units to the tree's resolution, while c is the
  // application font's height brought back to 96 dpi from DefaultPPI.
  const double f = PixelsPerInch / 96.0;
  const double c = std::abs(Font.Height) / (DefaultPPI / 96.0);
  WalkTree(Control, [&](ThxControl& control) {
    if (KeepsItsFont(control, Font)) return;
    const TFont& old = control.Font();
    TFont font = Font;
    font.Color = old.Color;
    // Italic, underline and strike-out come from the control's old font, while bold starts from
    // the application font and is added below when the old font had it.
    font.Style = static_cast<TFontStyles>((Font.Style & fsBold) | (old.Style & (fsItalic | fsUnderline | fsStrikeOut)));
    if (old.Style & fsBold) {
      // For the Segoe UI family bold is expressed by the semibold face. fsBold must then be
      // cleared, or the already heavier face would be emboldened again.
      if (Font.Name == u"Segoe UI" || Font.Name == u"Segoe UI Semibold") {
        font.Name = u"Segoe UI Semibold";
        font.Style &= static_cast<TFontStyles>(~fsBold);
      } else {
        font.Style |= fsBold;
      }
    }
    // Keeps the control's distance from a 12-unit base height instead of forcing one size on
    // everything. With an application font of 14 units at 96 dpi and an old height of -24 at 144
    // dpi, f is 1.5, b is 16, and the result is -(1.5 * (16 - 12 + 14)) = -27. The negative sign
    // is the VCL way of giving character height rather than cell height.
    const double b = std::abs(old.Height) / f;
    font.Height = -static_cast<int>(std::lround(f * (b - 12 + c)));
    control.SetFont(font);
  });
}

void ThxThemeColorsVCL::InitColors(ThxControl* Control) {
  // Without an active item the tree is treated as light and the splitter colour is clNone.
  const bool dark = ActiveColorItem() && ActiveColorItem()->InterfaceColor == icDark;
  const std::u16string from = dark ? u"svg_light" : u"svg_dark";
  const std::u16string to = dark ? u"svg_dark" : u"svg_light";
  const TColor splitter = ActiveColorItem() ? ToVCL(ActiveColorItem()->SplitterColor) : clNone;
  WalkTree(Control, [&](ThxControl& control) {
    // Controls opt in by implementing the interface; the others are passed over, but their
    // children are still visited.
    auto* target = dynamic_cast<IhxThemeColorTarget*>(&control);
    if (!target) return;
    target->SwitchImageSet(from, to);
    target->SetSplitterColor(splitter);
  });
}

void ThxThemeColorsVCL::FixFont(TFont& Font) {
  if (Font.Name.rfind(u"Segoe", 0) != 0) return;
  // The name search is case-sensitive, so "Segoe UI Semibold" is not bold by name; only fsBold
  // makes it so.
  const bool bold = Font.Name.find(u"Bold") != std::u16string::npos || (Font.Style & fsBold);
  const bool italic = Font.Name.find(u"Italic") != std::u16string::npos || (Font.Style & fsItalic);
  // Once the face name states the weight or slant, the matching style flags are removed so that
  // the effect is not applied twice. Bold without italic is left as it is.
  if (bold && italic) {
    Font.Name = u"Segoe UI Bold Italic";
    Font.Style &= static_cast<TFontStyles>(~(fsBold | fsItalic));
  } else if (italic) {
    Font.Name = u"Segoe UI Italic";
    Font.Style &= static_cast<TFontStyles>(~fsItalic);
  }
}

namespace {

// Empty until RegisterThemeImageLookup is called, and replaced by each later call.
// InitTabBarColors tests it and draws plain lines when there is none.
ThxThemeImageLookup g_imageLookup;

// A border side takes the colour unless it is switched off.
void SetSideUnlessOff(ThxBorderColors& Colors, int Side, TAlphaColor Color) {
  // clNone doubles as the "off" mark, so a side set to it stays off through later schemes until
  // someone gives it a colour directly.
  if (Colors.GetColor(Side) != clNone) Colors.SetColor(Side, ToVCL(Color));
}

// Side 2, the right one, is not handled here; the callers switch it off themselves.
void SetSides(IhxThemedBar& Bar, TAlphaColor Top, TAlphaColor Bottom, TAlphaColor Left) {
  ThxBorderColors& colors = Bar.BarBorderColors();
  SetSideUnlessOff(colors, 1, Top);
  SetSideUnlessOff(colors, 3, Bottom);
  SetSideUnlessOff(colors, 0, Left);
}

// One pixel as a fraction of the bar, the unit in which gradient bands are placed: a 50-pixel bar
// gives 0.02. Zero for a bar without height avoids the division.
float PixelHeightOf(int Height) { return Height > 0 ? 1.0f / static_cast<float>(Height) : 0.0f; }

}  // namespace

void RegisterThemeImageLookup(ThxThemeImageLookup Lookup) { g_imageLookup = std::move(Lookup); }

void ThxThemeColorsVCL::InitTitleBarColors(IhxThemedBar& ToolBar) {
  // The title bar gradient is derived from the system window colour, while its border colours come
  // from the theme item.
  const TColor window = ColorToRGB(SystemColor(COLOR_WINDOW));
  ToolBar.BarGradient().Clear();
  ToolBar.BarGradient().AddGradientBar(ThxGradientType::gtHorizontal, ShiftColor(window, 6), ShiftColor(window, -4));
  ThxBorderColors& colors = ToolBar.BarBorderColors();
  SetSideUnlessOff(colors, 1, ActiveColorItem()->TitleBarTop);
  SetSideUnlessOff(colors, 3, ActiveColorItem()->TitleBarBottom);
  colors.SetColor(0, clNone);
  colors.SetColor(2, clNone);
  ToolBar.SetBarBorderStyle(sbsSingle);
}

void ThxThemeColorsVCL::InitToolBarMainColors(IhxThemedBar& ToolBar, int Style) {
  const ThxThemeColorItem& item = *ActiveColorItem();
  ToolBar.BarBorderColors().SetColor(2, clNone);
  ToolBar.SetBarBorderStyle(sbsSingle);
  if (Style != 0)
    SetSides(ToolBar, item.ToolBar1Top, item.ToolBar1Bottom, item.ToolBar1Left);
  else
    SetSides(ToolBar, item.ToolBar0Top, item.ToolBar0Bottom, item.ToolBar0Left);
  // Read after the sides are set: a top side that was off is still clNone here, and the dark theme
  // then leaves out its light band at the top.
  const bool top = ToolBar.BarBorderColors().GetColor(1) != clNone;
  auto colors = item.CreateToolBarGradientColors(Style, top, PixelHeightOf(ToolBar.BarHeight()));
  ToolBar.BarGradient().Assign(*colors, ThxGradientType::gtHorizontal);
}

void ThxThemeColorsVCL::InitToolBarMiniColors(IhxThemedBar& ToolBar) {
  const ThxThemeColorItem& item = *ActiveColorItem();
  ToolBar.BarGradient().Clear();
  ToolBar.BarBorderColors().SetColor(2, clNone);
  ToolBar.SetBarBorderStyle(sbsSingle);
  SetSides(ToolBar, item.ToolBarMiniTop, item.ToolBarMiniBottom, item.ToolBarMiniLeft);
  ToolBar.BarGradient().AddGradientBar(ThxGradientType::gtHorizontal, ToVCL(item.ToolBarMiniGradientFrom),
                                       ToVCL(item.ToolBarMiniGradientTo));
}

void ThxThemeColorsVCL::InitButtonBarMainColors(IhxThemedBar& ToolBar) {
  const ThxThemeColorItem& item = *ActiveColorItem();
  ToolBar.BarGradient().Clear();
  // This scheme uses a flat colour, so the gradient of an earlier scheme has to be cleared first.
  ToolBar.SetBarColor(ToVCL(item.ButtonFace));
  ThxBorderColors& colors = ToolBar.BarBorderColors();
  SetSideUnlessOff(colors, 1, item.ButtonBarTop);
  colors.SetColor(0, clNone);
  colors.SetColor(2, clNone);
  ToolBar.SetBarBorderStyle(sbsSingle);
}

void ThxThemeColorsVCL::InitTabBarColors(IhxThemedBar& ToolBar, int Style) {
  const int height = std::max(ToolBar.BarClientHeight(), 0);
  // The divider takes 4 units, or 2 for a non-zero style, scaled and cut to whole pixels. With a
  // client height of 40, style 0 and a scale of 1.5, it is 6 pixels high and 34 remain for the
  // gradient.
  const int divider = std::max(static_cast<int>((Style != 0 ? 2 : 4) * ToolBar.BarScaleFactor()), 0);
  const int gradientHeight = std::max(height - divider, 0);
  // Must come before the painting, which uses the gradient and the bottom border colour set by
  // this call.
  InitToolBarMainColors(ToolBar, Style);
  auto picture = std::make_unique<TVCLBitmap>(1, height);
  // A bar without height still gets a new picture, only with nothing painted on it. The painter
  // lives inside this block, so it has finished before the picture is moved to the bar.
  if (height > 0) {
    QImage& image = picture->Image();
    QPainter p(&image);
    // A bar without room for it gets no gradient (its height divides the bands).
    if (gradientHeight > 0)
      if (TVCLBitmap* gradient = ToolBar.BarGradient().GetCachedBitmapVCL(1, gradientHeight))
        p.drawImage(QRect(0, 0, 1, gradientHeight), gradient->Image());
    // At least one pixel high even when the divider is 0; in that case the lookup below is not
    // asked.
    TVCLBitmap divide(1, std::max(divider, 1));
    const std::u16string set =
        u"svg_" + QString::fromStdU16String(ActiveColorItem()->Name).toLower().toStdU16String();
    if (divider > 0 && g_imageLookup && g_imageLookup(set, Style != 0 ? u"tab2div" : u"tabdiv", divide)) {
      p.drawImage(QRect(0, gradientHeight, 1, height - gradientHeight), divide.Image());
    } else {
      // Rows from the top: the bottom border colour, white, then grey for the rest. A 4-pixel
      // divider thus ends in two grey rows, and a 2-pixel one has none.
      const QColor lines[] = {ToQColor(ToolBar.BarBorderColors().GetColor(3)), QColor(Qt::white)};
      for (int y = gradientHeight, i = 0; y < height; ++y, ++i)
        p.fillRect(QRect(0, y, 1, 1), i < 2 ? lines[i] : QColor(231, 231, 231));
    }
  }
  ToolBar.SetBarBackgroundPicture(std::move(picture));
}

void ThxThemeColorsVCL::InitTrackBarColors(IhxThemedTrackBar& TrackBar) {
  const ThxThemeColorItem& item = *ActiveColorItem();
  // The order of both arrays is the side index of IhxThemedTrackBar: left, top, right, bottom.
  const TAlphaColor thumb[4] = {item.ScrollBarThumbBorderLeft, item.ScrollBarThumbBorderTop,
                                item.ScrollBarThumbBorderRight, item.ScrollBarThumbBorderBottom};
  const TAlphaColor gutter[4] = {item.GutterBorderLeft, item.GutterBorderTop, item.GutterBorderRight,
                                 item.GutterBorderBottom};
  for (int side = 0; side < 4; ++side) {
    TrackBar.SetThumbBorderColor(side, ToVCL(thumb[side]));
    TrackBar.SetGutterBorderColor(side, ToVCL(gutter[side]));
  }
}

void ThxThemeColorsVCL::InitWindowColor(ThxControl* Control) {
  if (Control && ActiveColorItem()) Control->SetColor(ToVCL(ActiveColorItem()->Selector));
}

namespace {
void AssignScrollBarGradient(ThxGradientItems* Gradient, const ThxGradientColors& Colors, TScrollBarKind Kind) {
  if (!Gradient) return;
  Gradient->Assign(Colors, Kind == sbVertical ? ThxGradientType::gtVertical : ThxGradientType::gtHorizontal);
}
}  // namespace

void ThxThemeColorsVCL::InitScrollBarGutterColors(ThxGradientItems* GutterGradient, TScrollBarKind Kind) {
  // The gradient list is a temporary that lives until the end of this statement, long enough for
  // Assign to read it.
  if (GutterGradient && ActiveColorItem())
    AssignScrollBarGradient(GutterGradient, *ActiveColorItem()->CreateGutterGradientColors(), Kind);
}

void ThxThemeColorsVCL::InitScrollBarThumbColors(ThxGradientItems* ThumbGradient, TScrollBarKind Kind) {
  if (ThumbGradient && ActiveColorItem())
    AssignScrollBarGradient(ThumbGradient, *ActiveColorItem()->CreateScrollBarGradientColors(), Kind);
}

// The caller owns the bitmap. Unlike the hxDraw painters there is no state to test, so TextColor
// is set on every call.
std::unique_ptr<TVCLBitmap> ThxThemeColorsVCL::CreateHighlightGradientBitmap(int Width, int Height,
                                                                             TColor& TextColor) {
  auto bitmap = std::make_unique<TVCLBitmap>(Width, Height);
  const ThxThemeColorItem& item = *ActiveColorItem();
  ThxGradientColors colors;
  colors.AddColor(item.LibrarySelectionStart, item.LibrarySelectionEnd, 0, 1);
  FillVCLBitmapGradientType(*bitmap, colors, ThxGradientType::gtHorizontal);
  TextColor = ToVCL(item.LibrarySelectionText);
  return bitmap;
}

std::unique_ptr<TVCLBitmap> ThxThemeColorsVCL::CreateHighlightBitmap(int Width, int Height, TColor& TextColor) {
  auto bitmap = std::make_unique<TVCLBitmap>(Width, Height);
  bitmap->Canvas().fillRect(0, 0, Width, Height, ToQColor(SystemColor(COLOR_HIGHLIGHT)));
  // Ends the drawing before the bitmap is handed to the caller.
  bitmap->ReleaseCanvas();
  TextColor = ColorToRGB(SystemColor(COLOR_HIGHLIGHTTEXT));
  return bitmap;
}

void ThxThemeColorsVCL::hxDrawHighlight(ThxCanvas& Canvas, const TRect& aRect, TColor& TextColor,
                                        const ThxThemeState& State) {
  if (!Paints(State)) return;
  FillWith(Canvas, aRect, ColorToRGB(SystemColor(COLOR_HIGHLIGHT)));
  TextColor = ColorToRGB(SystemColor(COLOR_HIGHLIGHTTEXT));
}

void ThxThemeColorsVCL::hxDrawListBoxItem(ThxCanvas& Canvas, const TRect& aRect, TColor& TextColor,
                                          const ThxThemeState& State) {
  hxDrawHighlight(Canvas, aRect, TextColor, State);
}

void ThxThemeColorsVCL::hxDrawSelectionFlat(ThxCanvas& Canvas, const TRect& aRect, TColor& TextColor,
                                            const ThxThemeState& State) {
  if (!Paints(State)) return;
  FillWith(Canvas, aRect, ToVCL(ActiveColorItem()->SelectorSelection));
  TextColor = ToVCL(ActiveColorItem()->SelectorSelectionTextColor);
}

void ThxThemeColorsVCL::hxDrawSelection(ThxCanvas& Canvas, const TRect& aRect, TColor& TextColor,
                                        const ThxThemeState& State) {
  if (!Paints(State)) return;
  const ThxThemeColorItem& item = *ActiveColorItem();
  // The gradient painter repeats the state test and also skips a rectangle without height; the
  // text colour is set even then.
  hxDrawSelectionGradient(Canvas, aRect, State, item.LibrarySelectionStart, item.LibrarySelectionEnd);
  TextColor = ToVCL(item.LibrarySelectionText);
}

void ThxThemeColorsVCL::hxDrawMenuItem(ThxCanvas& Canvas, const TRect& aRect, TColor& TextColor,
                                       const ThxThemeState& State) {
  // Themed menus also react to hovering, while the unthemed branch leaves a merely hovered item
  // and its TextColor untouched.
  if (!State.Enabled) return;
  if (VisualThemesOn()) {
    if (!(State.MouseDown || State.MouseOver || State.Selected)) return;
    FillWith(Canvas, aRect, ToVCL(ActiveColorItem()->GetMenu(State)));
    TextColor = ToVCL(ActiveColorItem()->GetMenuText(State));
  } else if (State.MouseDown || State.Selected) {
    FillWith(Canvas, aRect, ColorToRGB(SystemColor(COLOR_MENUHILIGHT)));
    TextColor = ColorToRGB(SystemColor(COLOR_MENUTEXT));
  }
}

void ThxThemeColorsVCL::hxDrawSelectionGradient(ThxCanvas& Canvas, const TRect& aRect, const ThxThemeState& State,
                                                TAlphaColor Color1, TAlphaColor Color2) {
  // The height becomes the height of the strip, so it has to be positive.
  if (!Paints(State) || aRect.Height() <= 0) return;
  // The colour changes only from top to bottom, so a strip one pixel wide is enough and is
  // stretched across the rectangle.
  TVCLBitmap strip(1, aRect.Height());
  ThxGradientColors colors;
  colors.AddColor(Color1, Color2, 0, 1);
  FillVCLBitmapGradientType(strip, colors, ThxGradientType::gtHorizontal);
  Canvas.StretchDraw(aRect, strip);
}

// ---------------------------------------------------------------------------

TColor ThemeGetSysColor(int Index, bool VisualThemes) {
  const ThxThemeColorItem* item = ThemeColors().ActiveColorItem();
  if (VisualThemes && item) {
    switch (Index) {
      case COLOR_MENU: return ToVCL(item->MenuNormal);
      case COLOR_HIGHLIGHT: return ToVCL(item->Highlight);
      case COLOR_HIGHLIGHTTEXT: return ToVCL(item->HighlightText);
      default: break;
    }
  }
  return DefaultSystemColor(Index);
}

// Several indices share one theme colour, for example menu and window text. An index not listed,
// such as COLOR_GRAYTEXT, passes through ThemeGetSysColor and ends at the system's own colour.
TColor ThemeColorToRGB(int Index, bool VisualThemes) {
  const ThxThemeColorItem* item = ThemeColors().ActiveColorItem();
  if (!VisualThemes || !item) return DefaultSystemColor(Index);
  switch (Index) {
    case COLOR_MENU:
    case COLOR_MENUBAR: return ToVCL(item->MenuNormal);
    case COLOR_WINDOW: return ToVCL(item->Window);
    case COLOR_WINDOWFRAME: return ToVCL(item->WindowFrame);
    case COLOR_MENUTEXT:
    case COLOR_WINDOWTEXT: return ToVCL(item->WindowText);
    case COLOR_APPWORKSPACE:
    case COLOR_BTNFACE: return ToVCL(item->ButtonFace);
    case COLOR_HIGHLIGHT:
    case COLOR_MENUHILIGHT: return ToVCL(item->Highlight);
    case COLOR_HIGHLIGHTTEXT: return ToVCL(item->HighlightText);
    case COLOR_BTNSHADOW: return ToVCL(item->ButtonShadow);
    case COLOR_BTNHIGHLIGHT: return ToVCL(item->ButtonHighlight);
    default: return ThemeGetSysColor(Index, VisualThemes);
  }
}

}  // namespace zv
