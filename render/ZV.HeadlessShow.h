// A show without windows: one presentation goes live on a live show
// controller whose renderer paints into an off-screen frame of the
// software device, its slides advance one by one through the
// presentation's own navigation with each slide's transition, and the
// renderer's paint thread paints every frame, paced at the refresh rate,
// for as long as the show runs. This is the main window's live output with
// the window taken away, and what the renderer probe's show runs.
//
// What it hands back per slide: the frame once the slide has settled (it
// is the active slide, no transition runs and the slide is ready), the
// frame half-way through the transition into it (the first frame at or
// past half of the transition's run), the slide's text lines as its text
// layout laid them out, and how many frames were presented while it was
// the slide asked for. At the end: the frame count, the frames dropped
// (each refresh period a present came late for, a present being late when
// it came more than half a period after the previous present's next slot),
// and the median and longest painting time of a frame.
//
// Time: the transitions and the slide durations read the show's clock.
// The real clock is the steady clock; a frame-step clock moves on by a
// fixed step as each frame is painted, so a run shows the same frames however
// fast the machine is (the paint thread still presents at the refresh
// rate).
//
// Threads: everything but the frame observers runs on the main thread,
// which the show keeps pumping (ThxThread::CheckSynchronize) while it
// waits. When no frame comes for 20 seconds of real time, or a slide does
// not settle (or reach half-way) within 90, the show raises instead of
// hanging.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "HX.Bitmap.h"
#include "ZV.ShowControllerPainting.h"

namespace zv {

class ThxPresentation;
class ThxSlide;

// The show's clock in milliseconds, wrapping at 32 bits.
class IhxShowClock {
 public:
  virtual ~IhxShowClock() = default;
  virtual uint32_t Ticks() = 0;
  // Called on the paint thread as each frame's painting ends.
  virtual void FramePainted() {}
};

class ThxSteadyShowClock : public IhxShowClock {
 public:
  uint32_t Ticks() override;
};

class ThxFrameStepShowClock : public IhxShowClock {
 public:
  explicit ThxFrameStepShowClock(uint32_t StepMs, uint32_t Start = 1000) : FStep(StepMs), FTicks(Start) {}
  uint32_t Ticks() override { return FTicks.load(); }
  void FramePainted() override { FTicks += FStep; }

 private:
  const uint32_t FStep;
  std::atomic<uint32_t> FTicks;
};

struct ThxHeadlessShowOptions {
  int Width = 1920;
  int Height = 1080;
  double SecondsPerSlide = 2;
  // The steady clock when empty.
  std::shared_ptr<IhxShowClock> Clock;
};

// One slide of the show as it was shown.
struct ThxShownSlide {
  int Number = 0;  // 1-based
  ThxSlide* Slide = nullptr;
  std::u16string Title;
  // The laid-out lines of the slide's text elements, in element order,
  // each without its paragraph mark (an empty paragraph is an empty line).
  std::vector<std::u16string> Lines;
  std::unique_ptr<ThxBitmap> Settled;
  // Null for the first slide and for a slide that came without transition.
  std::unique_ptr<ThxBitmap> HalfWay;
  float HalfWayPercent = 0;
  uint64_t Frames = 0;
};

struct ThxShowFrameStats {
  uint64_t Frames = 0;
  uint64_t Dropped = 0;
  double MedianFrameMs = 0;
  double MaxFrameMs = 0;
};

class ThxHeadlessShow {
 public:
  // Makes the controller and, through the registered renderer factory and
  // context factory, its renderer on an off-screen frame of the size.
  explicit ThxHeadlessShow(ThxHeadlessShowOptions Options);
  ~ThxHeadlessShow();
  ThxHeadlessShow(const ThxHeadlessShow&) = delete;
  ThxHeadlessShow& operator=(const ThxHeadlessShow&) = delete;

  // The presentation to show is made in (or moved into) its list.
  ThxPaintedShowController& Controller() { return *FController; }
  ThxPresentationsRenderer& Renderer() { return *FRenderer; }

  // Shows Presentation from its first slide to its last; OnSlide is told
  // of each slide once it has settled (the slide's pictures are its to
  // keep). Raises when the presentation has no slides.
  using ThxSlideShownEvent = std::function<void(ThxShownSlide& Slide)>;
  void Run(ThxPresentation& Presentation, const ThxSlideShownEvent& OnSlide);
  ThxShowFrameStats Stats() const;

  // The laid-out lines of a slide's text elements (the slide must have
  // been prepared for this output).
  std::vector<std::u16string> SlideTextLines(ThxSlide& Slide);

 private:
  // What the paint thread is asked to catch.
  enum TCapture { cpNone, cpSettled, cpHalfWay };
  void FramePainted(ThxPaintedShowController& Controller);
  void FramePresented(const ThxPresentationsRenderer::ThxFrameTiming& Timing);
  // The render target's picture into Into (replaced when it has another size).
  static void CopyRenderTarget(ThxPresentationsRenderer& Renderer, std::unique_ptr<ThxBitmap>& Into);
  std::unique_ptr<ThxBitmap> CaptureBitmap() const;
  // Pumps the main thread until Done; raises when no frame came for the
  // guard time, and when Bounded also once the settle time has passed.
  void WaitUntil(const std::function<bool()>& Done, const char* What, bool Bounded);
  void WaitForTicks(uint32_t Until);
  // Catches the settled frame of Slide (and, when Transition, first the
  // half-way frame) into Shown.
  void CatchSlide(ThxShownSlide& Shown, bool Transition);
  // The next slide through the presentation's navigation.
  void Advance(ThxPresentation& Presentation);

  ThxHeadlessShowOptions FOptions;
  std::shared_ptr<IhxShowClock> FClock;
  std::unique_ptr<ThxPaintedShowController> FController;
  ThxPresentationsRenderer* FRenderer = nullptr;

  // Shared with the paint thread.
  mutable std::mutex FLock;
  std::condition_variable FFrameSignal;
  uint64_t FFramesSeen = 0;
  TCapture FCapture = cpNone;
  ThxSlide* FCaptureSlide = nullptr;
  std::unique_ptr<ThxBitmap> FCaught;
  float FCaughtPercent = 0;
  bool FHalfWayMissed = false;
  int FSlideIndex = -1;
  std::vector<uint64_t> FSlideFrames;
  std::vector<double> FFrameMs;
  uint64_t FLastPresentUS = 0;
  uint64_t FDropped = 0;
  uint64_t FPeriodUS = 16667;
};

}  // namespace zv
