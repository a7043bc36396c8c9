#include "HX.ThemeColors.VCL.h"

#include <QImage>
#include <QPainter>

#include <cmath>
#include <cstdlib>

#include "HX.Bitmap.VCL.h"
#include "HX.ControlsStartup.h"
#include "HX.Controls.h"
#include "HX.ThemeColors.h"

namespace zv {
namespace {

bool IsBoldFont(const TFont& Font) { return (Font.Style & fsBold) || Font.Name == u"Segoe UI Semibold"; }

bool KeepsItsFont(const ThxControl& Control, const TFont& Default) {
  const TFont& font = Control.Font();
  if (Control.ParentFont()) return true;
  if (font.Name == Default.Name && IsBoldFont(font) == IsBoldFont(Default)) return true;
  return font.Name == u"Webdings" || font.Name == u"Wingdings";
}

template <typename Visit>
void WalkTree(ThxControl* Control, const Visit& Visitor) {
  if (!Control) return;
  Visitor(*Control);
  if (auto* win = dynamic_cast<ThxWinControl*>(Control))
    for (int i = 0; i < win->ControlCount(); ++i) WalkTree(win->Controls(i), Visitor);
}

bool Paints(const ThxThemeState& State) { return State.Enabled && (State.MouseDown || State.Selected); }

TColor ToVCL(TAlphaColor Color) { return AlphaColorToColorOrNone(Color); }

void FillWith(ThxCanvas& Canvas, const TRect& R, TColor Color) {
  Canvas.Brush.Color = Color;
  Canvas.Brush.Style = bsSolid;
  Canvas.FillRect(R);
}

}  // namespace

void ThxThemeColorsVCL::InitFonts(ThxControl* Control, const TFont& Font, int DefaultPPI, int PixelsPerInch) {
  const double f = PixelsPerInch / 96.0;
  const double c = std::abs(Font.Height) / (DefaultPPI / 96.0);
  WalkTree(Control, [&](ThxControl& control) {
    if (KeepsItsFont(control, Font)) return;
    const TFont& old = control.Font();
    TFont font = Font;
    font.Color = old.Color;
    font.Style = static_cast<TFontStyles>((Font.Style & fsBold) | (old.Style & (fsItalic | fsUnderline | fsStrikeOut)));
    if (old.Style & fsBold) {
      if (Font.Name == u"Segoe UI" || Font.Name == u"Segoe UI Semibold") {
        font.Name = u"Segoe UI Semibold";
        font.Style &= static_cast<TFontStyles>(~fsBold);
      } else {
        font.Style |= fsBold;
      }
    }
    const double b = std::abs(old.Height) / f;
    font.Height = -static_cast<int>(std::lround(f * (b - 12 + c)));
    control.SetFont(font);
  });
}

void ThxThemeColorsVCL::InitColors(ThxControl* Control) {
  const bool dark = ActiveColorItem() && ActiveColorItem()->InterfaceColor == icDark;
  const std::u16string from = dark ? u"svg_light" : u"svg_dark";
  const std::u16string to = dark ? u"svg_dark" : u"svg_light";
  const TColor splitter = ActiveColorItem() ? ToVCL(ActiveColorItem()->SplitterColor) : clNone;
  WalkTree(Control, [&](ThxControl& control) {
    auto* target = dynamic_cast<IhxThemeColorTarget*>(&control);
    if (!target) return;
    target->SwitchImageSet(from, to);
    target->SetSplitterColor(splitter);
  });
}

void ThxThemeColorsVCL::FixFont(TFont& Font) {
  if (Font.Name.rfind(u"Segoe", 0) != 0) return;
  const bool bold = Font.Name.find(u"Bold") != std::u16string::npos || (Font.Style & fsBold);
  const bool italic = Font.Name.find(u"Italic") != std::u16string::npos || (Font.Style & fsItalic);
  if (bold && italic) {
    Font.Name = u"Segoe UI Bold Italic";
    Font.Style &= static_cast<TFontStyles>(~(fsBold | fsItalic));
  } else if (italic) {
    Font.Name = u"Segoe UI Italic";
    Font.Style &= static_cast<TFontStyles>(~fsItalic);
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
  if (GutterGradient && ActiveColorItem())
    AssignScrollBarGradient(GutterGradient, *ActiveColorItem()->CreateGutterGradientColors(), Kind);
}

void ThxThemeColorsVCL::InitScrollBarThumbColors(ThxGradientItems* ThumbGradient, TScrollBarKind Kind) {
  if (ThumbGradient && ActiveColorItem())
    AssignScrollBarGradient(ThumbGradient, *ActiveColorItem()->CreateScrollBarGradientColors(), Kind);
}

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
  hxDrawSelectionGradient(Canvas, aRect, State, item.LibrarySelectionStart, item.LibrarySelectionEnd);
  TextColor = ToVCL(item.LibrarySelectionText);
}

void ThxThemeColorsVCL::hxDrawSelectionGradient(ThxCanvas& Canvas, const TRect& aRect, const ThxThemeState& State,
                                                TAlphaColor Color1, TAlphaColor Color2) {
  if (!Paints(State) || aRect.Height() <= 0) return;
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
