/*
 * Converts paint states to and from part state numbers and paints control borders in the active
 * theme's colours. A control's border starts with its state, then the interior is cut out of the
 * clip region, and the ring that remains is painted by the style. Most lines are filled rectangles
 * one pixel thick; only the combo style uses Qt's painter directly. Per-side colours steer both
 * the measuring and the painting: clDefault leaves a side to the theme, clNone leaves it out, and
 * another value is a colour of its own. AdjustThemedBorderRect and the drawing code must therefore
 * agree on each side's width.
 */
#include "HX.Themes.VCL.h"

#include <QApplication>
#include <QPainter>
#include <QWidget>
#include <QPainterPath>

#include <algorithm>
#include <array>

#include "HX.Controls.h"
#include "HX.ThemeColors.h"

namespace zv {

// Qt's styles draw every window themed, and the platform has no
// high-contrast switch of its own.
void ThxThemes::ThemeChanged() { FOSTheme = osVista; }

// The tests run from strongest to weakest. Disabled beats everything, and a held button counts as
// pressed only while the pointer is over the item: MouseDown alone gives 1, with MouseOver it
// gives 3. Selected gives 3 by itself.
int ThxThemes::GetThemeState(const ThxThemeState& State) {
  if (!State.Enabled) return 4;
  if ((State.MouseDown && State.MouseOver) || State.Selected) return 3;
  if (State.MouseOver) return 2;
  return 1;
}

// Numbers 1 to 4 survive the way there and back; 3 does so through Selected, as MouseOver stays
// false. A number outside that range reads as normal.
ThxThemeState ThxThemes::GetThemeState(int State) {
  ThxThemeState s;
  s.Enabled = State != 4;
  s.MouseOver = State == 2;
  s.MouseDown = s.Selected = State == 3;
  return s;
}

// Popup menu items are numbered differently: 3 is disabled and 4 is disabled but hot. State 2 also
// sets Selected, so GetThemeState turns the result into 3, not 2.
ThxThemeState ThxThemes::GetMenuPopupItemThemeState(int State) {
  ThxThemeState s;
  s.Enabled = State < 3;
  s.MouseOver = s.MouseDown = s.Selected = State == 2 || State == 4;
  return s;
}

void ThxThemes::InitSystemFont(TFont& Font) {
  Font.Name = u"Segoe UI";
  Font.SetSize(9, 96);
}

namespace {

// The high bit marks a system colour index instead of red, green and blue, so these values cannot
// be blended by channel.
constexpr TColor clBtnShadow = 0x80000000u | 16;
constexpr TColor clBtnHighlight = 0x80000000u | 20;
constexpr TColor cl3DDkShadow = 0x80000000u | 21;
constexpr TColor cl3DLight = 0x80000000u | 22;
constexpr TColor clWindowFrame = 0x80000000u | 6;

// An empty or reversed rectangle is skipped, so callers need not check small sizes. The canvas
// brush stays changed on return.
void Line(ThxCanvas& Canvas, TColor Color, const TRect& R) {
  if (Color == clNone || R.Width() <= 0 || R.Height() <= 0) return;
  Canvas.Brush.Color = Color;
  Canvas.Brush.Style = bsSolid;
  Canvas.FillRect(R);
}

TColor Vcl(TAlphaColor Color) { return AlphaColorToColorOrNone(Color); }

// The 1-pixel lines of the four sides, left, top, right, bottom.
std::array<TRect, 4> SideLines(const TRect& R) {
  // The order is the side index used with GetColor. For (0, 0, 10, 8) the right line is (9, 0, 10,
  // 8). Lines run the full length, so neighbours share a corner pixel and the later one wins.
  return {TRect(R.Left, R.Top, R.Left + 1, R.Bottom), TRect(R.Left, R.Top, R.Right, R.Top + 1),
          TRect(R.Right - 1, R.Top, R.Right, R.Bottom), TRect(R.Left, R.Bottom - 1, R.Right, R.Bottom)};
}

bool SideDrawn(const ThxBorderColors* Colors, int Side) { return !Colors || Colors->GetColor(Side) == clDefault; }

// Each side with a colour of its own (neither clNone nor clDefault) as a 1-pixel line.
void DrawExplicitSides(ThxCanvas& Canvas, const ThxBorderColors* Colors, const TRect& R) {
  if (!Colors) return;
  const auto sides = SideLines(R);
  for (int i = 0; i < 4; ++i) {
    const TColor c = Colors->GetColor(i);
    // The counterpart of SideDrawn: a side goes to one or the other, and a clNone side to neither.
    if (c != clNone && c != clDefault) Line(Canvas, c, sides[i]);
  }
}

}  // namespace

void ThxThemes::Draw3DFrame(ThxCanvas& Canvas, const TRect& R, TColor TopColor1, TColor BottomColor1,
                            TColor TopColor2, TColor BottomColor2) {
  DrawFrame3D(Canvas, R, TopColor1, BottomColor1, TopColor2, BottomColor2, nullptr);
}

void ThxThemes::Draw3DFrame(ThxCanvas& Canvas, ThxWinControl* Control, ThxBorderStyle BorderStyleEx) {
  if (!Control) return;
  const TRect r(0, 0, Control->Width(), Control->Height());
  if (BorderStyleEx == sbsEdit) DrawSunkenEdge(Canvas, r);
  else if (BorderStyleEx == sbsGroup) Draw3DFrame(Canvas, r, clBtnShadow, clBtnShadow, clBtnHighlight, cl3DLight);
}

void ThxThemes::DrawSunkenEdge(ThxCanvas& Canvas, const TRect& DrawRect) {
  DrawFrame3D(Canvas, DrawRect, clBtnShadow, clBtnHighlight, cl3DDkShadow, cl3DLight, nullptr);
}

void ThxThemes::DrawFrame3D(ThxCanvas& Canvas, const TRect& R, TColor TopColor1, TColor BottomColor1,
                            TColor TopColor2, TColor BottomColor2, const ThxBorderColors* Colors) {
  const bool left = SideDrawn(Colors, 0), top = SideDrawn(Colors, 1), right = SideDrawn(Colors, 2),
             bottom = SideDrawn(Colors, 3);
  // The ends of the inner lines. For (0, 0, 10, 8) with all sides drawn they are 1 and 7 down, 1
  // and 9 across; without the top side the inner verticals start at 0.
  const int it = R.Top + (top ? 1 : 0), ib = R.Bottom - (bottom ? 1 : 0);
  const int il = R.Left + (left ? 1 : 0), ir = R.Right - (right ? 1 : 0);
  if (left) {
    Line(Canvas, TopColor1, TRect(R.Left, R.Top, R.Left + 1, R.Bottom));
    Line(Canvas, TopColor2, TRect(R.Left + 1, it, R.Left + 2, ib));
  }
  if (top) {
    Line(Canvas, TopColor1, TRect(R.Left, R.Top, R.Right, R.Top + 1));
    Line(Canvas, TopColor2, TRect(il, R.Top + 1, ir, R.Top + 2));
  }
  // Right and bottom come after left and top, so they take the corner pixels shared with them.
  if (right) {
    Line(Canvas, BottomColor1, TRect(R.Right - 1, R.Top, R.Right, R.Bottom));
    Line(Canvas, BottomColor2, TRect(R.Right - 2, it, R.Right - 1, ib));
  }
  if (bottom) {
    Line(Canvas, BottomColor1, TRect(R.Left, R.Bottom - 1, R.Right, R.Bottom));
    Line(Canvas, BottomColor2, TRect(il, R.Bottom - 2, ir, R.Bottom - 1));
  }
}

void ThxThemes::AdjustThemedBorderRect(TRect& R, ThxBorderStyle BorderStyle, const ThxBorderColors* Colors) {
  if (BorderStyle == sbsNone) return;
  const int w = (BorderStyle == sbsSingle || BorderStyle == sbsBorder) ? 1 : 2;
  // The room left limits each inset, so a tiny rectangle shrinks to nothing without turning inside
  // out.
  auto inset = [&](int Side, int Room) {
    if (!Colors || Colors->GetColor(Side) == clDefault) return std::min(w, std::max(Room, 0));
    if (Colors->GetColor(Side) != clNone) return std::min(1, std::max(Room, 0));
    return 0;
  };
  R.Left += inset(0, R.Width());
  R.Top += inset(1, R.Height());
  // Left has already moved, so Width is what remains. With a width of 3 and a border of 2, left
  // takes 2, right gets 1, and the result is empty.
  R.Right = std::max(R.Right - inset(2, R.Width()), R.Left);
  R.Bottom = std::max(R.Bottom - inset(3, R.Height()), R.Top);
}

void ThxThemes::DrawThemedBorders(ThxCanvas& Canvas, const ThxBorderColors* Colors, const ThxThemeState& State,
                                  ThxBorderStyle BorderStyle, const TRect& R) {
  if (BorderStyle == sbsNone) return;
  // Needs an active theme item, as the reference is taken straight from the pointer.
  const ThxThemeColorItem& item = *ThemeColors().ActiveColorItem();
  const int saved = Canvas.SaveDC();
  try {
    TRect inner = R;
    AdjustThemedBorderRect(inner, BorderStyle, Colors);
    // With the interior excluded, a style may paint across it; the filled combo shape below
    // depends on this.
    Canvas.ExcludeClipRect(inner);
    switch (BorderStyle) {
      case sbsPopup:
        DrawFrame3D(Canvas, R, clWindowFrame, clWindowFrame, Vcl(item.MenuInner1), clBtnShadow, nullptr);
        break;
      case sbsFrame3D: DrawFrame3D(Canvas, R, clBtnShadow, clBtnHighlight, cl3DDkShadow, cl3DLight, Colors); break;
      case sbsSingle:
        if (!Colors) break;
        for (int i = 0; i < 4; ++i) {
          TColor c = Colors->GetColor(i);
          if (c == clNone) continue;
          if (c == clDefault) c = clWindowFrame;
          const auto sides = SideLines(R);
          Line(Canvas, c, sides[i]);
        }
        break;
      case sbsEdit:
      case sbsList:
        // Sides with their own colour go first; the theme's full-length lines then cover the
        // corners they share.
        DrawExplicitSides(Canvas, Colors, R);
        DrawFrame3D(Canvas, R, Vcl(item.GetEditOuter1(State)), Vcl(item.GetEditOuter2(State)),
                    Vcl(item.GetEditInner1(State)), Vcl(item.GetEditInner2(State)), Colors);
        break;
      case sbsGroup:
        DrawExplicitSides(Canvas, Colors, R);
        DrawFrame3D(Canvas, R, Vcl(item.GroupOuter1), Vcl(item.GroupOuter2), Vcl(item.GroupInner1),
                    Vcl(item.GroupInner2), Colors);
        break;
      case sbsBorder: {
        DrawExplicitSides(Canvas, Colors, R);
        const auto sides = SideLines(R);
        for (int i = 0; i < 4; ++i)
          if (SideDrawn(Colors, i)) Line(Canvas, Vcl(item.Border), sides[i]);
        break;
      }
      case sbsCombo: {
        DrawExplicitSides(Canvas, Colors, R);
        QPainter& p = Canvas.Painter();
        p.save();
        p.setRenderHint(QPainter::Antialiasing, true);
        p.setPen(QPen(ToQColor(Vcl(item.GetComboBorder(State))), 1.0));
        p.setBrush(ToQColor(Vcl(item.GetCombo(State))));
        // The pen is centred on the path, so half a pixel of offset puts it on whole pixels: for a
        // width of 20 the path runs from 0.5 to 19.5 and the stroke covers 0 to 20.
        p.drawRoundedRect(QRectF(R.Left + 0.5, R.Top + 0.5, R.Width() - 1, R.Height() - 1), 2, 2);
        p.restore();
        break;
      }
      default: break;
    }
  } catch (...) {
    // The clip must be restored on this exit too, or later painting would lose the interior.
    Canvas.RestoreDC(saved);
    throw;
  }
  Canvas.RestoreDC(saved);
}

void ThxThemes::DrawThemedBorders(ThxCanvas& Canvas, ThxWinControl* Control, bool PaintSelected,
                                  const ThxBorderColors* Colors, ThxBorderStyle BorderStyle) {
  ThxThemeState state;
  state.Enabled = Control->Enabled();
  QWidget* focus = QApplication::focusWidget();
  QWidget* own = Control->Widget();
  // isAncestorOf does not count the widget itself, hence the separate Focused test.
  state.Selected = PaintSelected || Control->Focused() || (own && focus && own->isAncestorOf(focus));
  DrawThemedBorders(Canvas, Colors, state, BorderStyle, TRect(0, 0, Control->Width(), Control->Height()));
}

ThxThemes& Themes() {
  static ThxThemes instance;
  return instance;
}

bool VisualThemesOn() { return Themes().OSTheme() == osVista; }

}  // namespace zv
