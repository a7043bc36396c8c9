/*
 * Paints a bar that trails its position on a timer, or a running block in marquee style. Position
 * changes meet in ApplyPosition, which sets FPosition and either moves FShown there or starts
 * FTimer, whose ticks call Glide until FShown has caught up. Range changes go through Clamp, and
 * PaintWindow draws from FShown, not FPosition.
 */
#include "HX.Controls.ProgressBar.h"

#include <QTimer>
#include <algorithm>

#include "HX.ThemeColors.h"

namespace zv {

namespace {
constexpr int GlideInterval = 30;
constexpr int MarqueeInterval = 30;
constexpr int MarqueeStep = 4;
}

TProgressBar::TProgressBar(ThxComponent* AOwner) : ThxWinControl(AOwner), FTimer(new QTimer()) {
  FTimer->setInterval(GlideInterval);
  QObject::connect(FTimer, &QTimer::timeout, [this] { Glide(); });
  SetBounds(0, 0, 150, 17);
}

TProgressBar::~TProgressBar() {
  // The timers have no Qt parent and their handlers capture this, so they must go with the
  // control. FMarqueeTimer is null if the marquee style was never set.
  Destroying();
  delete FMarqueeTimer;
  delete FTimer;
}

void TProgressBar::SetStyle(TProgressBarStyle Value) {
  if (FStyle == Value) return;
  FStyle = Value;
  if (Value == pbstMarquee) {
    if (!FMarqueeTimer) {
      FMarqueeTimer = new QTimer();
      FMarqueeTimer->setInterval(MarqueeInterval);
      // At width 150 the offset climbs from 0 by 4 to 148, then jumps to -37, a quarter width
      // before the left end.
      QObject::connect(FMarqueeTimer, &QTimer::timeout, [this] {
        // The block runs out at the right and comes in again at the left.
        FMarqueeOffset = FMarqueeOffset + MarqueeStep > Width() ? -Width() / 4 : FMarqueeOffset + MarqueeStep;
        Invalidate();
      });
    }
    FMarqueeOffset = 0;
    FMarqueeTimer->start();
  } else if (FMarqueeTimer) {
    FMarqueeTimer->stop();
  }
  Invalidate();
}

void TProgressBar::SetMin(int Value) {
  FMin = Value;
  if (FMax < FMin) FMax = FMin;
  Clamp();
}

void TProgressBar::SetMax(int Value) {
  FMax = Value;
  if (FMin > FMax) FMin = FMax;
  Clamp();
}

void TProgressBar::Clamp() {
  const int clamped = std::clamp(FPosition, FMin, FMax);
  if (clamped != FPosition) ApplyPosition(clamped);
  // Needs FPosition inside the range already, since std::clamp requires a lower bound not above
  // the upper one.
  FShown = std::clamp(FShown, FMin, FPosition);
  Invalidate();
}

void TProgressBar::SetPosition(int Value) { ApplyPosition(Value); }

void TProgressBar::ApplyPosition(int Value) {
  Value = std::clamp(Value, FMin, FMax);
  const int previous = FPosition;
  FPosition = Value;
  // With position 80 and 30 shown so far, setting 60 makes the bar jump to 60.
  if (Value < previous) {
    // A move back shows at once, wherever the glide had got to.
    FShown = Value;
    FTimer->stop();
  } else if (Value > FShown) {
    FTimer->start();
  }
  Invalidate();
}

void TProgressBar::Glide() {
  // A range of 100 gives steps of 12, so a move from 0 to 30 shows 12, 24, 30. The floor of 1
  // keeps ranges below 8 moving.
  const int step = std::max(1, (FMax - FMin) / GlideSteps);
  FShown = std::min(FPosition, FShown + step);
  if (FShown >= FPosition) FTimer->stop();
  Invalidate();
}

void TProgressBar::PaintWindow(ThxCanvas& Canvas) {
  const ThxThemeColorItem& item = *ThemeColors().ActiveColorItem();
  const TRect r = ClientRect();
  Canvas.Brush.Style = bsSolid;
  Canvas.Brush.Color = AlphaColorToColorOrNone(item.Border);
  Canvas.FillRect(r);
  const TRect inner(r.Left + 1, r.Top + 1, r.Right - 1, r.Bottom - 1);
  Canvas.Brush.Color = AlphaColorToColorOrNone(item.Window);
  Canvas.FillRect(inner);
  if (FStyle == pbstMarquee) {
    Canvas.Brush.Color = AlphaColorToColorOrNone(item.SelectorSelection);
    const int left = std::max(inner.Left, inner.Left + FMarqueeOffset);
    const int right = std::min(inner.Right, inner.Left + FMarqueeOffset + inner.Width() / 4);
    if (right > left) Canvas.FillRect(TRect(left, inner.Top, right, inner.Bottom));
    return;
  }
  const int range = FMax - FMin;
  if (range <= 0 || inner.Width() <= 0) return;
  // The product is taken in 64 bits so that large ranges do not overflow: 148 pixels at 50 of
  // 0..100 fill 74.
  const int filled = static_cast<int>(static_cast<int64_t>(inner.Width()) * (FShown - FMin) / range);
  Canvas.Brush.Color = AlphaColorToColorOrNone(item.SelectorSelection);
  Canvas.FillRect(TRect(inner.Left, inner.Top, inner.Left + filled, inner.Bottom));
}

}  // namespace zv
