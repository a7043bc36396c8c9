/*
 * Maps a value range to pixels and back for a slider made of pictures, and paints the track, the
 * filled part and the slider in that order. Mouse messages turn a client X into a value through
 * ValueAt, store it with SetPosition and report it through OnChange. Painting goes the other way
 * through Offset and SliderLeft. Travel and SliderWidth are worked out afresh on each call, so a
 * resize needs no stored geometry brought up to date.
 */
#include "HXctrl.ImageTrackBar.VCL.h"

#include <algorithm>
#include <cmath>

#include "HX.Bitmap.VCL.h"
#include "HX.SysUtils.h"
#include "HX.WinUtils.VCL.h"

namespace zv {

ThxImageTrackBar::ThxImageTrackBar(ThxComponent* AOwner)
    : ThxCustomControlState(AOwner),
      FPictureSlider(std::make_unique<ThxButtonPictures>()),
      FPictureTrackBar(std::make_unique<ThxPictureHelper>()),
      FPictureTrackBarSel(std::make_unique<ThxPictureHelper>()) {
  FPictureSlider->OnChange = [this](ThxPersistent*) { PicturesChanged(); };
  FPictureTrackBar->OnChange = [this](ThxPersistent*) { PicturesChanged(); };
  FPictureTrackBarSel->OnChange = [this](ThxPersistent*) { PicturesChanged(); };
}

ThxImageTrackBar::~ThxImageTrackBar() = default;

void ThxImageTrackBar::PicturesChanged() {
  FPictureSlider->ClearCache();
  FPictureTrackBar->ClearCache();
  Invalidate();
}

void ThxImageTrackBar::Loaded() {
  ThxCustomControlState::Loaded();
  SetDoubleBuffered(true);
}

// ---------------------------------------------------------------------------
// Values

void ThxImageTrackBar::SetMin(int V) {
  FMin = V;
  // The range is put in order before the position moves, because SetPosition ignores values
  // outside it. With 0..100 and position 0, SetMin(120) gives the range 120..121 and then position
  // 120.
  if (FMax < V) FMax = V + 1;
  if (FPosition < FMin) SetPosition(FMin);
  Invalidate();
}

void ThxImageTrackBar::SetMax(int V) {
  FMax = V;
  // Mirrors SetMin: with 0..100 and position 0, SetMax(-5) gives the range -6..-5 and position -5.
  if (V < FMin) FMin = V - 1;
  if (FMax < FPosition) SetPosition(FMax);
  Invalidate();
}

void ThxImageTrackBar::SetPosition(int V) {
  if (V < FMin || V > FMax) return;
  FPosition = V;
  Invalidate();
  // Update paints at once, so the slider keeps up with the mouse during a drag.
  Update();
}

void ThxImageTrackBar::SetStartPos(int V) {
  if (V == FStartPos) return;
  // -1 is stored as it is, even when it lies below Min; other values are raised to Min.
  FStartPos = V == -1 ? V : std::max(V, FMin);
  Invalidate();
}

void ThxImageTrackBar::SetEndPos(int V) {
  if (V == FEndPos) return;
  FEndPos = std::min(V, FMax);
  Invalidate();
}

void ThxImageTrackBar::SetDrawSelection(bool V) {
  if (V == FDrawSelection) return;
  FDrawSelection = V;
  Repaint();
}

void ThxImageTrackBar::SetIndent(int V) {
  FIndent = V;
  Repaint();
}

void ThxImageTrackBar::DoChange() {
  if (OnChange) OnChange(this);
}

// ---------------------------------------------------------------------------
// Geometry

int ThxImageTrackBar::SliderWidth() {
  ThxPictureHelperTC& normal = FPictureSlider->Normal();
  if (!normal.Valid() || normal.Height() <= 0) return 0;
  // A 20 by 40 picture on a bar 30 high gives 20 / 40 * 30 = 15. Without a usable Normal picture
  // the width is 0.
  return static_cast<int>(Round(static_cast<double>(normal.Width()) / normal.Height() * Height()));
}

// With width 200, indent 5 and slider 15 this is 200 - 10 - 15 = 175. It can be negative on a
// narrow bar, so callers check or clamp it.
int ThxImageTrackBar::Travel() { return Width() - 2 * FIndent - SliderWidth(); }

double ThxImageTrackBar::Offset(int Value) {
  const int travel = Travel();
  if (FMax == FMin || travel <= 0) return 0;
  // The range is subtracted in double, as Max - Min can overflow an int. With travel 175, value 50
  // of 0..100 gives 87.5, which SliderLeft cuts to 87 before adding the indent.
  return static_cast<double>(travel) * (double(Value) - FMin) / (double(FMax) - FMin);
}

int ThxImageTrackBar::SliderLeft(int Value) { return static_cast<int>(Offset(Value)) + FIndent; }

int ThxImageTrackBar::ValueAt(int X) {
  const int travel = Travel();
  if (FMax == FMin || travel <= 0) return FMin;
  X = std::clamp(X, 0, Width());
  // Half the slider is taken off so that its middle lands under the cursor. With the numbers
  // above, X = 100 gives (100 - 5 - 7) / 175, about 0.503, and so value 50; X = 0 falls below the
  // range and is clamped to Min.
  const double part = static_cast<double>(X - FIndent - SliderWidth() / 2) / travel;
  return static_cast<int>(std::clamp<double>(std::trunc(part * (double(FMax) - FMin)) + FMin, FMin, FMax));
}

bool ThxImageTrackBar::OverSlider(int X) {
  const int travel = std::max(Travel(), 0);
  // The + 1 in the divisor keeps an empty range from dividing by zero. Position 50 gives 176 * 50
  // / 101 = 87 plus indent 5, so X from 92 to 107 counts as on the slider.
  const int left =
      static_cast<int>(static_cast<double>(travel + 1) * (double(FPosition) - FMin) / (double(FMax) - FMin + 1)) + FIndent;
  return X >= left && X <= left + SliderWidth();
}

// ---------------------------------------------------------------------------
// Mouse

void ThxImageTrackBar::SetPositionFromX(int X) { SetPosition(ValueAt(X)); }

void ThxImageTrackBar::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      ThxCustomControlState::WndProc(Message);
      // Set before the position changes, because SetPosition paints at once and should show the
      // pressed picture.
      FCurState.MouseDown = true;
      SetPositionFromX(LParamX(Message.LParam));
      Repaint();
      DoChange();
      return;
    case WM_MOUSEMOVE:
      ThxCustomControlState::WndProc(Message);
      UpdateHotState(false);
      if (FCurState.MouseDown) {
        FDragging = true;
        SetPositionFromX(LParamX(Message.LParam));
        DoChange();
      }
      return;
    case WM_LBUTTONUP:
      // The flags are cleared before the base runs, so handlers it calls see Dragging() as false.
      FCurState.MouseDown = false;
      FDragging = false;
      UpdateHotState(false);
      Repaint();
      ThxCustomControlState::WndProc(Message);
      return;
    case WM_ERASEBKGND:
      // The paint covers everything itself.
      Message.Result = 1;
      return;
    case WM_SIZE:
      ThxCustomControlState::WndProc(Message);
      // The cached track was made for the old size.
      FPictureTrackBar->ClearCache();
      Invalidate();
      return;
    default: ThxCustomControlState::WndProc(Message);
  }
}

// ---------------------------------------------------------------------------
// Paint

void ThxImageTrackBar::Paint(ThxCanvas& Canvas) {
  if (!FPictureTrackBar->Valid()) {
    PaintParentBackground(this, Canvas, true);
    return;
  }
  QPainter& painter = Canvas.Painter();
  if (TVCLBitmap* track = FPictureTrackBar->GetCachedBitmapVCL(Width(), Height())) {
    if (track->PixelFormat() == TVCLPixelFormat::pf32bit) PaintParentBackground(this, Canvas, true);
    DrawVCLBitmap(painter, 0, 0, *track, Enabled());
  }
  const int sliderWidth = SliderWidth();
  if (FPictureTrackBarSel->Valid() && !(FDrawSelection && FStartPos == FEndPos)) {
    const int from = FDrawSelection ? SliderLeft(FStartPos) : 0;
    const int value = FDrawSelection ? FEndPos : FPosition;
    // The fill reaches the slider's right edge: 87.5 + 5 + 15 is cut to 107. A range that ends
    // before it starts gets width 0.
    const int to = static_cast<int>(Offset(value) + FIndent + sliderWidth);
    const int width = to - from < 1 ? 0 : to - from;
    if (TVCLBitmap* selection = FPictureTrackBarSel->GetCachedBitmapVCL(width, Height()))
      DrawVCLBitmap(painter, from, 0, *selection, Enabled());
  }
  // The slider is drawn last to lie over the fill. It is drawn as enabled because its picture
  // already depends on the state.
  ThxPictureHelperTC* slider = FPictureSlider->GetPictureHelper(FCurState);
  if (ThxButtonPictures::ValidPictureHelper(slider))
    if (TVCLBitmap* bitmap = slider->GetCachedBitmapVCL(0, Height()))
      DrawVCLBitmap(painter, SliderLeft(FPosition), 0, *bitmap, true);
}

}  // namespace zv
