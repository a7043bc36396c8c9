/*
 * Paint chooses the look from FStyle and leaves most of the drawing to small helpers that work on
 * the rectangle they are given. Theme colours come from the active colour item, which can be null,
 * so the helpers that dereference it run only after a check, with the style's separator or the
 * etched edge as fallback. Nothing is cached between paints, so a change of style needs just an
 * invalidation.
 */
#include "HXctrl.Spacer.VCL.h"

#include <QApplication>
#include <QStyle>
#include <QStyleOption>

#include "HX.DPIHelper.VCL.h"
#include "HX.StyleEngine.VCL.h"
#include "HX.ThemeColors.h"
#include "HX.Themes.VCL.h"

namespace zv {

namespace {

bool OwnThemeColors() { return VisualThemesOn() && ThemeColors().ActiveColorItem() != nullptr; }

QColor Theme(TAlphaColor Color) { return ToQColor(AlphaColorToColorOrNone(Color)); }

// The classic etched line: shadow, then highlight beside it (below it for
// a horizontal edge).
void EtchedEdge(QPainter& P, const QRect& R, bool Vertical) {
  const QColor shadow = ToQColor(SystemColor(COLOR_BTNSHADOW));
  const QColor light = ToQColor(SystemColor(COLOR_BTNHIGHLIGHT));
  if (Vertical) {
    P.fillRect(QRect(R.left(), R.top(), 1, R.height()), shadow);
    P.fillRect(QRect(R.left() + 1, R.top(), 1, R.height()), light);
  } else {
    // QRect::bottom() is the last row inside the rectangle: with a top of 0 and a height of 7 the
    // shadow is on row 5 and the highlight on row 6.
    P.fillRect(QRect(R.left(), R.bottom() - 1, R.width(), 1), shadow);
    P.fillRect(QRect(R.left(), R.bottom(), R.width(), 1), light);
  }
}

// The sunken inner left edge: one line of the dark shadow.
void SunkenInnerLeftEdge(QPainter& P, const QRect& R) {
  P.fillRect(QRect(R.left(), R.top(), 1, R.height()), Theme(ThemeColors().ActiveColorItem()->ButtonShadow));
}

// The style's separator takes the light palette's highlight: on the dark
// theme the divider is the theme's shadow and highlight, side by side.
void DarkDivider(QPainter& P, const QRect& R) {
  const ThxThemeColorItem& item = *ThemeColors().ActiveColorItem();
  P.fillRect(QRect(R.left(), R.top(), 1, R.height()), Theme(item.ButtonShadow));
  P.fillRect(QRect(R.left() + 1, R.top(), 1, R.height()), Theme(item.ButtonHighlight));
}

void StyleSeparator(QPainter& P, const QRect& R) {
  QStyleOption option;
  option.rect = R;
  option.state = QStyle::State_Enabled;  // a vertical line: the bar runs horizontally
  option.palette = QApplication::palette();
  QApplication::style()->drawPrimitive(QStyle::PE_IndicatorToolBarSeparator, &option, &P);
}

}  // namespace

ThxSpacer::ThxSpacer(ThxComponent* AOwner) : ThxControl(AOwner) {}

void ThxSpacer::SetStyle(ThxSpacerStyle Value) {
  if (FStyle == Value) return;
  FStyle = Value;
  Invalidate();
}

void ThxSpacer::Paint(ThxCanvas& Canvas) {
  QPainter& p = Canvas.Painter();
  const int w = Width(), h = Height();
  // Starts one pixel left of the middle so that a two-pixel line straddles it: a width of 8 gives
  // x = 3, and the lines fall on columns 3 and 4. It runs on to the right edge, which matters for
  // the filled gutter.
  const QRect separator(w / 2 - 1, 0, w - (w / 2 - 1), h);
  switch (FStyle) {
    case ssSeparator: break;
    case ssDivider:
      if (OwnThemeColors() && ThemeColors().ActiveColorItem()->InterfaceColor == icDark)
        DarkDivider(p, separator.adjusted(0, 4, 0, -4));
      else if (VisualThemesOn())
        StyleSeparator(p, QRect(separator.left() - 1, separator.top(), 4, separator.height()));
      else
        EtchedEdge(p, separator, true);
      break;
    case ssRaisedEdge: {
      // The cast cuts the fraction off: a scale of 1.25 gives 2.5 and shortens the line by 2
      // pixels at each end.
      const int inset = static_cast<int>(2 * GetControlScaledPercent(Parent()));
      const QRect r = separator.adjusted(0, inset, 0, -inset);
      if (OwnThemeColors())
        SunkenInnerLeftEdge(p, r);
      else
        EtchedEdge(p, r, true);
      break;
    }
    case ssMenuGutter:
      if (VisualThemesOn() && ThemeColors().ActiveColorItem())
        p.fillRect(separator, Theme(ThemeColors().ActiveColorItem()->MenuGutter));
      else
        EtchedEdge(p, separator, true);
      break;
    case ssMenuDivider: ThxStyle::DrawMenuSeparator(p, QRect(0, 0, w, h)); break;
    case ssMenuDividerXP:
      if (OwnThemeColors()) {
        const ThxThemeColorItem& item = *ThemeColors().ActiveColorItem();
        p.fillRect(QRect(0, h / 2, w, 1), Theme(item.GroupOuter1));
        p.fillRect(QRect(0, h / 2 + 1, w, 1), Theme(item.GroupInner1));
      } else {
        // EtchedEdge draws on the last two rows of its rectangle, so this height puts them on the
        // rows of the themed lines above: 5 and 6 for h = 10.
        EtchedEdge(p, QRect(0, 0, w, h / 2 + 2), false);
      }
      break;
  }
  if (InState(csDesigning)) {
    // The outline inverts what is under it, so it shows on any look.
    p.save();
    p.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    p.setPen(QPen(ToQColor(0xFFD8CE), 1, Qt::DotLine));
    p.setBrush(Qt::NoBrush);
    // A one-pixel pen draws the right and bottom lines at x + width and y + height, so both sizes
    // are one less to keep the outline inside the control.
    p.drawRect(QRect(0, 0, w - 1, h - 1));
    p.restore();
  }
}

}  // namespace zv
