// The buttons that draw pictures: the seven state pictures, the image
// button and the rotary dial.
#include <cmath>
#include <numbers>

#include "HX.Bitmap.VCL.h"
#include "HX.Colors.h"
#include "HX.SysUtils.h"
#include "HX.WinUtils.VCL.h"
#include "HXctrl.Button.VCL.h"

namespace zv {

// ---------------------------------------------------------------------------
// State pictures

ThxPictureHelperTC* ThxButtonPictures::GetPictureHelper(const ThxThemeState& State) {
  // p carries the best candidate so far, and a later step replaces it only while it is not valid.
  // Pressed, selected and hovered tries SelectedDown, Down, SelectedOver, Selected, NormalOver and
  // at last Normal.
  ThxPictureHelperTC* p = nullptr;
  auto valid = [&] { return ValidPictureHelper(p); };
  if (!State.Enabled) {
    p = &Disabled();
    return valid() ? p : &Normal();
  }
  if (State.MouseDown) {
    if (State.Selected) p = &SelectedDown();
    if (!valid()) p = &Down();
  }
  if (State.MouseOver && !valid()) {
    if (State.Selected) {
      p = &SelectedOver();
      if (!valid()) p = &Selected();
    }
    if (!valid()) {
      p = &NormalOver();
      if (!valid()) p = &Normal();
    }
  }
  if (State.Selected && !valid()) p = &Selected();
  // Normal comes back even when it holds no valid picture, so the result is never null but must be
  // checked before drawing.
  return valid() ? p : &Normal();
}

// ---------------------------------------------------------------------------
// Image button

ThxImageButton::ThxImageButton(ThxComponent* AOwner)
    : ThxCustomButton(AOwner), FPictures(std::make_unique<ThxButtonPictures>()) {
  // Bitmaps scaled from the old pictures must go before the repaint, or they would be drawn again.
  FPictures->OnChange = [this](ThxPersistent*) {
    FPictures->ClearCache();
    Invalidate();
  };
}

void ThxImageButton::PaintState(const ThxThemeState& State, bool BackgroundOnly) {
  ThxCanvas* canvas = PaintCanvas();
  if (BackgroundOnly || !canvas) return;
  ThxPictureHelperTC* p = FPictures->GetPictureHelper(State);
  // A picture helper always counts as transparent: the parent shows through.
  if (!InLinePaint()) {
    PaintParentBackground(this, *canvas, true);
    if (FPaintSiblings) PaintSiblingsBehind(this, *canvas);
  }
  if (ThxButtonPictures::ValidPictureHelper(p)) {
    if (TVCLBitmap* bitmap = p->GetCachedBitmapVCL(Width(), Height()); bitmap && !bitmap->Empty()) {
      ThxRect fit;
      FitSizeAspect(fit, Width(), Height(), bitmap->Width(), bitmap->Height(), false, 2);
      DrawVCLBitmap(canvas->Painter(), fit.Left, fit.Top, *bitmap, State.Enabled);
    }
  }
  // The caption is drawn in the canvas font's colour, so this has to be set before the base class
  // paints.
  canvas->Font.Color = p->TextColor() == clDefault ? Font().Color : p->TextColor();
  ThxCustomButton::PaintState(State, BackgroundOnly);
}

// ---------------------------------------------------------------------------
// Dial

namespace {

constexpr double TwoPi = 2 * std::numbers::pi;

// Single precision on purpose for both callers: the same degree gives the same bits in SetAngle
// and in AngleAt's snapped results, so SetAngle's equality test holds.
float DegreesToRadiansSingle(int Degrees) {
  return static_cast<float>(Degrees) * static_cast<float>(std::numbers::pi) / 180.0f;
}

}  // namespace

ThxSpinDial::ThxSpinDial(ThxComponent* AOwner)
    : ThxImageButton(AOwner), FIndicator(std::make_unique<ThxPictureHelperBD>()) {
  FIndicator->OnChange = [this](ThxPersistent*) {
    FIndicator->ClearCache();
    Invalidate();
  };
}

int ThxSpinDial::Angle() const { return static_cast<int>(Round(FRadians * 180 / std::numbers::pi)); }

void ThxSpinDial::SetAngle(int V) {
  const double radians = DegreesToRadiansSingle(V);
  if (radians == FRadians) return;
  FRadians = radians;
  Invalidate();
}

// Angles run counterclockwise from the right-hand side, from 0 up to two pi. In a 100 by 100 dial
// the point (50, 10) gives atan2(40, 0), which is 90 degrees.
double ThxSpinDial::AngleAt(int Width, int Height, int X, int Y, bool Ctrl) {
  const int cx = Width / 2, cy = Height / 2;
  double radians = std::atan2(static_cast<float>(cy - Y), static_cast<float>(X - cx));
  if (radians < 0) radians += TwoPi;
  if (Ctrl) return radians;
  const int64_t d = Round(radians * 180 / std::numbers::pi);
  // Without Ctrl, angles within 5 degrees of a multiple of 45 snap to it: 87 becomes 90, while 84
  // stays. Zero needs two ranges because the circle wraps there.
  if ((d >= 0 && d <= 5) || (d >= 355 && d <= 359)) return 0;
  for (int value = 45; value <= 315; value += 45)
    if (std::abs(d - value) <= 5) return DegreesToRadiansSingle(value);
  return radians;
}

void ThxSpinDial::TurnTo(TShiftState Shift, int X, int Y) {
  // The dial is repainted before OnChange runs, so a slow handler does not hold back the picture.
  FRadians = AngleAt(Width(), Height(), X, Y, (Shift & platform::ssCtrl) != 0);
  RepaintNow();
  if (OnChange) OnChange(this);
}

void ThxSpinDial::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  // The base class goes first because it sets FCurState.MouseDown, which a disabled button does
  // not get.
  ThxImageButton::MouseDown(Button, Shift, X, Y);
  if (Button == mbLeft && FCurState.MouseDown) TurnTo(Shift, X, Y);
}

void ThxSpinDial::MouseMove(TShiftState Shift, int X, int Y) {
  ThxImageButton::MouseMove(Shift, X, Y);
  if (FCurState.MouseDown) TurnTo(Shift, X, Y);
}

void ThxSpinDial::PaintState(const ThxThemeState& State, bool BackgroundOnly) {
  ThxImageButton::PaintState(State, BackgroundOnly);
  ThxCanvas* canvas = PaintCanvas();
  if (BackgroundOnly || !canvas || !FIndicator->Valid()) return;
  const double scale = ScaledPercent();
  const int h = static_cast<int>(Round(scale * FIndicator->GetHeight()));
  TVCLBitmap* bitmap = h > 0 ? FIndicator->GetCachedBitmapVCL(0, h) : nullptr;
  if (!bitmap || bitmap->Empty()) return;
  // The indicator's centre moves on an ellipse inside the margin. With width 100, margin 5, an
  // indicator 10 wide and scale 1, rx is 40; at angle 0 x is 85, so the right edge stops at 95.
  // The sine is subtracted below because y grows downwards.
  const float rx = static_cast<float>((Width() - scale * 2 * FRadiusMargin - bitmap->Width()) / 2);
  const float ry = static_cast<float>((Height() - scale * 2 * FRadiusMargin - bitmap->Height()) / 2);
  const int x = static_cast<int>(Round(std::cos(FRadians) * rx + Width() / 2.0 - bitmap->Width() / 2.0));
  const int y = static_cast<int>(Round(Height() / 2.0 - std::sin(FRadians) * ry - bitmap->Height() / 2.0));
  if (bitmap->PixelFormat() == TVCLPixelFormat::pf32bit)
    AlphaDrawBitmap(canvas->Painter(), x, y, *bitmap);
  else
    DrawVCLBitmap(canvas->Painter(), x, y, *bitmap, true);
}

}  // namespace zv
