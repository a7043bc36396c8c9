/*
 * Maps the system track bar's raw range to the visible one with its sticky zero, and paints gutter
 * and thumb in theme colours. Members here work in visible units and go through Min, Position and
 * their setters; only those four convert to raw steps. FLastPosition holds the last visible
 * position reported, and Change compares against it. A theme refresh renews the scale factor and
 * colours, which the next paint uses for the thumb's shadow, corner radius and line width.
 */
#include "HXctrl.TrackBar.VCL.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

#include "HX.Bitmap.VCL.h"
#include "HX.DPIHelper.VCL.h"
#include "HX.Strings.h"
#include "HX.ThemeColors.h"
#include "HX.Themes.VCL.h"
#include "HX.WinUtils.VCL.h"

namespace zv {

namespace {

// clNone is no real colour, so it is caught before the conversion and becomes fully transparent.
QColor ThumbColor(TColor Color, uint8_t Alpha) {
  if (Color == clNone) return QColor(0, 0, 0, 0);
  QColor c = ToQColor(Color);
  c.setAlpha(Alpha);
  return c;
}

// The pointer of a horizontal bar on (L, T, R, B): rounded top corners,
// straight sides down to B - width / 2, the point in the middle of the
// bottom edge. Swapping left with right and top with bottom and negating
// the radius gives the pointer facing up.
QPainterPath PointerPath(double L, double T, double R, double B, double Radius) {
  // The width is signed. With L 10, R 0, T 20, B 0 and radius -2 it is -10, so the sides end at y
  // = 5 and the point lies at (5, 0), facing up.
  const double w = R - L;
  QPainterPath path;
  path.moveTo(L, T + Radius);
  path.quadTo(L, T, L + Radius, T);
  path.lineTo(R - Radius, T);
  path.quadTo(R, T, R, T + Radius);
  path.lineTo(R, B - w / 2);
  path.lineTo((L + R) / 2, B);
  path.lineTo(L, B - w / 2);
  path.closeSubpath();
  return path;
}

// TBS_BOTH is tested first, so orientation and TBS_TOP have no effect on the rounded rectangle.
QPainterPath ThumbPath(uint32_t Style, double Width, double Height, double Radius, double Inset) {
  if (Style & TBS_BOTH) {
    QPainterPath path;
    path.addRoundedRect(QRectF(Inset, Inset, Width - 2 * Inset, Height - 2 * Inset), Radius, Radius);
    return path;
  }
  const bool vertical = Style & TBS_VERT;
  // A vertical bar's pointer is the horizontal one transposed.
  const double w = vertical ? Height : Width, h = vertical ? Width : Height;
  double l = Inset, t = Inset, r = w - Inset, b = h - Inset, radius = Radius;
  if (Style & TBS_TOP) {
    std::swap(l, r);
    std::swap(t, b);
    radius = -radius;
  }
  QPainterPath path = PointerPath(l, t, r, b, radius);
  // The matrix swaps x and y: a point at the bottom middle, (5, 20), lands at (20, 5), the middle
  // of the right edge.
  if (vertical) path = QTransform(0, 1, 1, 0, 0, 0).map(path);
  return path;
}

}  // namespace

void DrawTrackBarThumb(ThxCanvas& Canvas, TColor BorderColor, TColor FillColor, uint32_t Style, float Radius,
                       float LineWidth, const TRect& R, uint8_t Alpha) {
  if (R.Width() <= 0 || R.Height() <= 0) return;
  TVCLBitmap bitmap(R.Width(), R.Height());
  bitmap.Clear(TAlphaColor(0));
  {
    // The painter lives in its own block so that it has finished with the image before the bitmap
    // is drawn.
    QPainter p(&bitmap.Image());
    p.setRenderHint(QPainter::Antialiasing, true);
    QPen pen(ThumbColor(BorderColor, 255), LineWidth);
    pen.setJoinStyle(Qt::RoundJoin);
    p.setPen(BorderColor == clNone || LineWidth <= 0 ? QPen(Qt::NoPen) : pen);
    p.setBrush(ThumbColor(FillColor, Alpha));
    // A pen stroke is centred on its path, so the inset of half the line width keeps the border's
    // outer half inside the bitmap.
    p.drawPath(ThumbPath(Style, R.Width(), R.Height(), Radius, LineWidth / 2));
  }
  AlphaDrawBitmap(Canvas.Painter(), R.Left, R.Top, bitmap);
}

ThxTrackBar::ThxTrackBar(ThxComponent* AOwner)
    : TTrackBar(AOwner), FGutterBorderColors(std::make_unique<ThxBorderColors>()) {
  FControlState = std::make_unique<ThxControlState>(this);
  FGutterBorderColors->OnChange = [this](ThxPersistent*) { Invalidate(); };
}

ThxTrackBar::~ThxTrackBar() {
  Destroying();
  // Released here, while the object is still a whole ThxTrackBar, because the state was built on a
  // pointer to it.
  FControlState.reset();
}

// ---------------------------------------------------------------------------
// Sticky zero

int ThxTrackBar::Min() const {
  const int raw = TTrackBar::Min();
  return raw < 0 ? raw + FSnapSize : raw;
}

void ThxTrackBar::SetMin(int Value) { TTrackBar::SetMin(Value < 0 ? Value - FSnapSize : Value); }

// With a SnapSize of 10, raw -10 to 0 read as 0, raw -11 as -1 and raw -110 as -100. SetPosition
// is the inverse, and writes 0 as raw 0.
int ThxTrackBar::Position() const {
  const int raw = TTrackBar::Position();
  if (raw > 0) return raw;
  return raw < -FSnapSize ? raw + FSnapSize : 0;
}

void ThxTrackBar::SetPosition(int Value) { TTrackBar::SetPosition(Value < 0 ? Value - FSnapSize : Value); }

void ThxTrackBar::SetPositionNoChange(int Value) {
  // Recorded before the move, so that a Change raised by it finds nothing new. The value is
  // clamped as the range would limit it: 150 with a maximum of 100 is stored as 100. The inner max
  // keeps the upper bound from falling below the lower, which std::clamp requires.
  FLastPosition = std::clamp(Value, Min(), std::max(Min(), Max()));
  SetPosition(Value);
}

// Compares visible positions, so a drag from raw -3 to raw -7 stays at 0 and is not reported.
void ThxTrackBar::Change() {
  const int position = Position();
  if (position == FLastPosition) return;
  FLastPosition = position;
  Changed();
}

void ThxTrackBar::ChangeScale(int M, int D) {
  TTrackBar::ChangeScale(M, D);
  if (D == 0) return;
  // Read under the old SnapSize and written back under the new one. A minimum of -100 with no zone
  // yet is raw -100; once SnapSize is 10 it must become raw -110, and reading it after the change
  // would give -90.
  const int visibleMin = Min();
  FSnapSize = MulDivRound(10, M, D);
  SetMin(visibleMin);
}

// ---------------------------------------------------------------------------
// Theme and keys

void ThxTrackBar::ThemeChanged() {
  FScaledPercent = GetControlScaledPercent(this);
  ThemeColors().InitTrackBarColors(*this);
  Invalidate();
}

void ThxTrackBar::Loaded() {
  TTrackBar::Loaded();
  if (InState(csDesigning)) ThemeChanged();
}

void ThxTrackBar::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    case WM_KEYDOWN:
      // Arrow keys return without the base handling, which would otherwise move the thumb as well.
      // Stepping in visible units crosses the zero zone in one press: from 0, Left writes -1,
      // which is raw -11 with a SnapSize of 10.
      switch (Message.WParam) {
        case platform::VK_LEFT:
        case platform::VK_DOWN: SetPosition(Position() - 1); return;
        case platform::VK_RIGHT:
        case platform::VK_UP: SetPosition(Position() + 1); return;
        default: break;
      }
      TTrackBar::WndProc(Message);
      return;
    case WM_HX_THEMEREFRESH:
      TTrackBar::WndProc(Message);
      ThemeChanged();
      return;
    default: TTrackBar::WndProc(Message);
  }
}

// ---------------------------------------------------------------------------
// Paint

TRect ThxTrackBar::GutterRect() const {
  TRect r = ChannelRect();
  if (Orientation() == trVertical) {
    r.Top += 1;
    r.Bottom -= 1;
  } else {
    r.Left += 1;
    r.Right -= 1;
  }
  return r;
}

TRect ThxTrackBar::PaintThumbRect() const {
  TRect r = ThumbRect();
  if (Orientation() == trVertical)
    r.Right -= 1;
  else
    r.Bottom -= 1;
  // Truncated to whole pixels, as DrawFrame does for the shadow's offset: a scale of 1.5 gives 1,
  // a scale of 2 gives 2. The two must agree, or the shifted shadow would leave the thumb's
  // rectangle.
  const int shadow = static_cast<int>(FScaledPercent);
  r.Right -= shadow;
  r.Bottom -= shadow;
  return r;
}

void ThxTrackBar::DrawFrame(ThxCanvas& Canvas) {
  PaintParentBackground(this, Canvas, true);
  const ThxThemeColorItem* item = ThemeColors().ActiveColorItem();
  const ThxThemeState& state = FControlState->CurState();
  TRect gutter = GutterRect();
  ThxThemes::DrawThemedBorders(Canvas, FGutterBorderColors.get(), state, sbsSingle, gutter);
  // Shrinks the rectangle by the borders just drawn, so the gutter's fill does not cover them.
  ThxThemes::AdjustThemedBorderRect(gutter, sbsSingle, FGutterBorderColors.get());
  if (item) {
    Canvas.Brush.Style = bsSolid;
    Canvas.Brush.Color = AlphaColorToColorOrNone(item->TrackBarGutter);
    Canvas.FillRect(gutter);
  }
  const uint32_t style = WindowStyle();
  // Without an active colour item there are no thumb colours, and only the background and the
  // gutter's borders are painted.
  if ((style & TBS_NOTHUMB) || !item) return;
  const TRect thumb = PaintThumbRect();
  const float radius = static_cast<float>(3 * FScaledPercent);
  const float lineWidth = static_cast<float>(0.5 * FScaledPercent);
  // The shadow goes down first so that the thumb covers all but its offset edge; a disabled bar
  // has none.
  if (Enabled()) {
    const int offset = static_cast<int>(FScaledPercent);
    const TRect shadow(thumb.Left + offset, thumb.Top + offset, thumb.Right + offset, thumb.Bottom + offset);
    DrawTrackBarThumb(Canvas, clNone, 0x000000, style, radius, lineWidth, shadow, 128);
  }
  DrawTrackBarThumb(Canvas, AlphaColorToColorOrNone(item->GetTrackBarThumbBorder(state)),
                    AlphaColorToColorOrNone(item->GetTrackBarThumb(state)), style, radius, lineWidth, thumb, 255);
}

void ThxTrackBar::PaintWindow(ThxCanvas& Canvas) {
  TRect visible;
  GetClientOpaqueFreeRect(this, visible);
  const int saved = Canvas.SaveDC();
  Canvas.IntersectClipRect(visible);
  try {
    DrawFrame(Canvas);
  } catch (...) {
    Canvas.RestoreDC(saved);
    throw;
  }
  Canvas.RestoreDC(saved);
  // Reached only when the drawing succeeded: after an exception the last state still names the one
  // painted before.
  FControlState->LastState() = FControlState->CurState();
}

}  // namespace zv
