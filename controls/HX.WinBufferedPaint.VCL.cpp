/*
 * Paints a control through an off-screen image and cross-fades between two rendered states of a
 * control. A buffer passes through Begin, Canvas and End, and FValid lets End do its work once.
 * Running fades sit in one map keyed by window handle: PaintAnimated adds the entry and draws the
 * first frame, the entry's timer calls Tick, Tick invalidates the rectangle, and the paint that
 * follows must call PaintAnimated again to draw the next frame. The map, the clock and the
 * override are globals without a lock, so the animation calls belong on one thread.
 */
#include "HX.WinBufferedPaint.VCL.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPainter>
#include <QTimer>
#include <algorithm>
#include <map>

#include "HX.Themes.VCL.h"
#include "HX.WinUtils.VCL.h"
#include "HXform.Base.VCL.h"

namespace zv {

// ---------------------------------------------------------------------------
// Buffered paint

ThxWinBufferedPaint::ThxWinBufferedPaint(ThxWinControl* Control, ThxCanvas& DC, const TRect& PaintRect,
                                         const TRect& ClientRect)
    : FControl(Control), FDC(&DC), FClientRect(ClientRect), FPaintRect(PaintRect) {}

ThxWinBufferedPaint::~ThxWinBufferedPaint() { End(false); }

std::unique_ptr<ThxWinBufferedPaint> ThxWinBufferedPaint::hxBeginBufferedPaint(ThxWinControl* Control,
                                                                               ThxCanvas& DC,
                                                                               const TRect& PaintRect,
                                                                               const TRect& ClientRect) {
  // The constructor is private, so std::make_unique could not reach it.
  std::unique_ptr<ThxWinBufferedPaint> paint(new ThxWinBufferedPaint(Control, DC, PaintRect, ClientRect));
  if (!paint->Begin()) paint.reset();
  return paint;
}

void ThxWinBufferedPaint::hxEndBufferedPaint(std::unique_ptr<ThxWinBufferedPaint>& BufferedPaint, bool Copy) {
  if (!BufferedPaint) return;
  BufferedPaint->End(Copy);
  BufferedPaint.reset();
}

bool ThxWinBufferedPaint::Begin() {
  const int l = std::max(FClientRect.Left, FPaintRect.Left), t = std::max(FClientRect.Top, FPaintRect.Top);
  const int r = std::min(FClientRect.Right, FPaintRect.Right),
            b = std::min(FClientRect.Bottom, FPaintRect.Bottom);
  // Client (0, 0, 100, 50) and paint (80, 40, 200, 200) give (80, 40, 100, 50), a 20 x 10 image.
  // Rectangles that do not overlap would give a negative size here and collapse to zero size
  // instead.
  FOutRect = r > l && b > t ? TRect(l, t, r, b) : TRect(l, t, l, t);
  // An empty rectangle still gets a pixel to paint on; nothing of it is copied.
  FMemBitmap = QImage(std::max(1, FOutRect.Width()), std::max(1, FOutRect.Height()),
                      QImage::Format_ARGB32_Premultiplied);
  if (FMemBitmap.isNull()) return false;
  FMemBitmap.fill(Qt::transparent);
  // Set only once the image exists: when Begin fails, the destructor's End returns at its first
  // test.
  FValid = true;
  return true;
}

ThxCanvas& ThxWinBufferedPaint::Canvas() {
  if (!FCanvas) {
    FCanvas = std::make_unique<ThxCanvas>(FMemBitmap);
    // Shifts the origin so that the control keeps painting in client coordinates: with FOutRect at
    // (80, 40), client point (80, 40) falls on pixel (0, 0) of the image.
    FCanvas->SetWindowOrg(FOutRect.Left, FOutRect.Top);
  }
  return *FCanvas;
}

void ThxWinBufferedPaint::End(bool Copy) {
  if (!FValid) return;
  // Cleared before the work, so the destructor's End after hxEndBufferedPaint neither copies nor
  // touches the target again.
  FValid = false;
  FCanvas.reset();  // the painter lets go of the buffer
  if (!dynamic_cast<ThxForm*>(FControl)) {
    for (int y = 0; y < FMemBitmap.height(); ++y) {
      // Alpha is the top byte of each 32-bit pixel, and the OR leaves the colour bytes as they
      // are. Half-transparent red 0x80800000 becomes 0xFF800000, and a pixel nobody painted
      // becomes opaque black, so the control has to fill its whole area.
      auto* line = reinterpret_cast<uint32_t*>(FMemBitmap.scanLine(y));
      for (int x = 0; x < FMemBitmap.width(); ++x) line[x] |= 0xFF000000u;
    }
  }
  if (!Copy || FOutRect.Width() <= 0 || FOutRect.Height() <= 0) return;
  const int saved = FDC->SaveDC();
  if (FControl) ExcludeOpaqueChildren(FControl, *FDC);
  QPainter& p = FDC->Painter();
  const QPainter::CompositionMode old = p.compositionMode();
  // Source mode replaces the target's pixels, alpha included. The default mode would blend a
  // form's translucent pixels with what was there before.
  p.setCompositionMode(QPainter::CompositionMode_Source);
  p.drawImage(QPoint(FOutRect.Left, FOutRect.Top), FMemBitmap);
  p.setCompositionMode(old);
  FDC->RestoreDC(saved);
}

// ---------------------------------------------------------------------------
// Animations

namespace {

std::optional<bool> g_animationsOverride;
std::function<int64_t()> g_clock;

int64_t NowMs() {
  if (g_clock) return g_clock();
  // Started by the first call; only differences between two readings are used, so the starting
  // point does not matter.
  static QElapsedTimer steady = [] {
    QElapsedTimer t;
    t.start();
    return t;
  }();
  return steady.elapsed();
}

// One running fade, with Start and Duration in milliseconds. Timer has no Qt parent, so an entry
// must leave the map through EndAnimation, which stops and frees it.
struct TAnimation {
  TRect Rect;
  QImage From, To;
  int64_t Start = 0;
  uint32_t Duration = 0;
  QTimer* Timer = nullptr;
};

std::map<HWND, TAnimation>& Animations() {
  static std::map<HWND, TAnimation> animations;
  return animations;
}

void EndAnimation(HWND Window) {
  auto& all = Animations();
  auto it = all.find(Window);
  if (it == all.end()) return;
  if (it->second.Timer) {
    it->second.Timer->stop();
    // Tick calls this from inside the timer's own timeout signal, where a direct delete would
    // destroy the object that is still emitting.
    it->second.Timer->deleteLater();
  }
  all.erase(it);
}

QImage RenderState(const TRect& Rect, int State, const ThxAnimationPaint& Paint) {
  QImage image(std::max(1, Rect.Width()), std::max(1, Rect.Height()), QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  ThxCanvas canvas(image);
  canvas.SetWindowOrg(Rect.Left, Rect.Top);
  Paint(canvas, State);
  return image;
}

// The old state is drawn in full and the new one over it with the fraction as opacity. At 40 of
// 160 ms the fraction is 0.25, so opaque pixels show three quarters old and one quarter new.
void DrawFrame(ThxCanvas& DC, const TAnimation& A, double Fraction) {
  QPainter& p = DC.Painter();
  p.save();
  p.drawImage(QPoint(A.Rect.Left, A.Rect.Top), A.From);
  p.setOpacity(std::clamp(Fraction, 0.0, 1.0));
  p.drawImage(QPoint(A.Rect.Left, A.Rect.Top), A.To);
  p.restore();
}

// The frame timer: the rectangle repaints until the time is up, then once
// more to leave the current state painted directly.
void Tick(HWND Window) {
  auto& all = Animations();
  auto it = all.find(Window);
  if (it == all.end()) return;
  // The timer holds the handle and not a pointer, so a control that has gone is noticed here and
  // its fade ends.
  ThxWinControl* control = FindControl(Window);
  if (!control) {
    EndAnimation(Window);
    return;
  }
  // A copy, because EndAnimation erases the entry that holds the rectangle.
  const TRect rect = it->second.Rect;
  if (NowMs() - it->second.Start >= it->second.Duration) EndAnimation(Window);
  control->InvalidateChildArea(rect);
}

}  // namespace

bool AnimationsEnabled() {
  if (g_animationsOverride) return *g_animationsOverride;
  return VisualThemesOn() && qApp && QApplication::isEffectEnabled(Qt::UI_General);
}

void SetAnimationsEnabledOverride(std::optional<bool> Value) { g_animationsOverride = Value; }
void SetAnimationClock(std::function<int64_t()> Milliseconds) { g_clock = std::move(Milliseconds); }

void StopAnimations(ThxWinControl* Window) {
  if (Window && Window->HandleAllocated() && AnimationsEnabled()) EndAnimation(Window->Handle());
}

bool AnimationRunning(ThxWinControl* Window) {
  return Window && Window->HandleAllocated() && Animations().count(Window->Handle()) > 0;
}

bool UpdateDoubleBufferedForAnimation(ThxControl* Control, bool WantAnimation) {
  auto* buffered = dynamic_cast<IhxDoubleBuffered*>(Control);
  if (!buffered) return false;
  const bool value = !(WantAnimation && AnimationsEnabled());
  if (buffered->DoubleBuffered() == value) return false;
  buffered->SetDoubleBuffered(value);
  return true;
}

// While a fade runs, the states, rectangle and duration passed in are ignored; a caller that wants
// to fade to another state ends the old fade with StopAnimations first. Once the time is up the
// entry is gone, and a call with a nonzero duration starts a new fade, so a settled control passes
// 0 to be painted directly.
void PaintAnimated(ThxWinControl* Window, ThxCanvas& DC, uint32_t Duration, int CurState, int LastState,
                   const ThxAnimationPaint& PaintFunction, const TRect& Rect) {
  const HWND handle = Window ? Window->Handle() : 0;
  auto& all = Animations();
  if (auto it = all.find(handle); it != all.end()) {
    const TAnimation& a = it->second;
    const int64_t elapsed = NowMs() - a.Start;
    if (elapsed < a.Duration) {
      DrawFrame(DC, a, static_cast<double>(elapsed) / a.Duration);
      return;
    }
    EndAnimation(handle);
  }
  if (!Window || Duration == 0 || Rect.Width() <= 0 || Rect.Height() <= 0 || !AnimationsEnabled()) {
    PaintFunction(DC, CurState);
    return;
  }
  TAnimation a;
  a.Rect = Rect;
  // Both states are rendered here once; later frames only blend the two images and do not call
  // PaintFunction.
  a.From = RenderState(Rect, LastState, PaintFunction);
  a.To = RenderState(Rect, CurState, PaintFunction);
  a.Start = NowMs();
  a.Duration = Duration;
  a.Timer = new QTimer();
  a.Timer->setTimerType(Qt::PreciseTimer);
  QObject::connect(a.Timer, &QTimer::timeout, a.Timer, [handle] { Tick(handle); });
  a.Timer->start(16);
  // Drawn before the entry moves into the map, since the move takes the images out of the local.
  // Fraction 0 shows the last state unchanged.
  DrawFrame(DC, a, 0.0);
  all[handle] = std::move(a);
}

}  // namespace zv
