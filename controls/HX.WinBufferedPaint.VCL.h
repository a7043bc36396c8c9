// Flicker-free painting of a control through a memory image, and the timed
// cross-fade with which controls animate the change between two states.
//
// ThxWinBufferedPaint: the control paints into a QImage that covers the
// part of the paint rectangle inside the client rectangle, in its own
// client coordinates; ending copies that part onto the target canvas,
// outside the visible opaque children. The buffer's alpha is made opaque
// for every control but a form (a form may paint translucent parts). When
// no buffer can be made, hxBeginBufferedPaint answers null and the caller
// paints straight onto the target.
//
// Animation: PaintAnimated renders the last and the current state once and
// fades from one to the other over the duration, a frame timer repainting
// the rectangle; paints while it runs draw the frame of the moment. With
// animations off (AnimationsEnabled: visual themes on and the platform's
// widget animations on; tests switch it) the current state is painted
// directly. Main thread only.
#pragma once

#include <QImage>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "HX.Canvas.h"
#include "HX.Controls.h"

namespace zv {

class ThxWinBufferedPaint {
 public:
  // Null when buffering could not start.
  static std::unique_ptr<ThxWinBufferedPaint> hxBeginBufferedPaint(ThxWinControl* Control, ThxCanvas& DC,
                                                                   const TRect& PaintRect,
                                                                   const TRect& ClientRect);
  // Ends buffering (copying onto the target with Copy) and frees the
  // object; nothing without one.
  static void hxEndBufferedPaint(std::unique_ptr<ThxWinBufferedPaint>& BufferedPaint, bool Copy);

  // Ends buffering without copying.
  ~ThxWinBufferedPaint();
  ThxWinBufferedPaint(const ThxWinBufferedPaint&) = delete;
  ThxWinBufferedPaint& operator=(const ThxWinBufferedPaint&) = delete;

  // The canvas on the buffer (made on first use), in the control's client
  // coordinates.
  ThxCanvas& Canvas();
  QImage& MemDC() { return FMemBitmap; }
  // The rectangle actually buffered (empty when the paint rectangle lies
  // outside the client rectangle).
  const TRect& OutRect() const { return FOutRect; }

 private:
  ThxWinBufferedPaint(ThxWinControl* Control, ThxCanvas& DC, const TRect& PaintRect, const TRect& ClientRect);
  bool Begin();
  void End(bool Copy);

  ThxWinControl* FControl;
  ThxCanvas* FDC;
  TRect FClientRect;
  TRect FPaintRect;
  TRect FOutRect;
  QImage FMemBitmap;
  bool FValid = false;
  std::unique_ptr<ThxCanvas> FCanvas;
};

// Implemented by controls with a double-buffered switch.
class IhxDoubleBuffered {
 public:
  virtual ~IhxDoubleBuffered() = default;
  virtual bool DoubleBuffered() const = 0;
  virtual void SetDoubleBuffered(bool Value) = 0;
};

bool AnimationsEnabled();
// Tests: a fixed answer for AnimationsEnabled; no value gives the platform's again.
void SetAnimationsEnabledOverride(std::optional<bool> Value);
// Tests: the clock of the animations in milliseconds; null gives the steady clock again.
void SetAnimationClock(std::function<int64_t()> Milliseconds);

// With animations on, ends every animation of the window.
void StopAnimations(ThxWinControl* Window);
bool AnimationRunning(ThxWinControl* Window);
// A control does not double-buffer while it animates; true when that
// changed the control (false for one without the switch).
bool UpdateDoubleBufferedForAnimation(ThxControl* Control, bool WantAnimation);

// Paints state State of the control into the canvas (at the rectangle's
// place: the canvas has the control's coordinates).
using ThxAnimationPaint = std::function<void(ThxCanvas& Canvas, int State)>;
void PaintAnimated(ThxWinControl* Window, ThxCanvas& DC, uint32_t Duration, int CurState, int LastState,
                   const ThxAnimationPaint& PaintFunction, const TRect& Rect);

}  // namespace zv
