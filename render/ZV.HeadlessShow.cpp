#include "ZV.HeadlessShow.h"

#include <algorithm>
#include <chrono>

#include "HX.Context.h"
#include "HX.SysUtils.h"
#include "HX.Thread.h"
#include "Platform.Ticks.h"
#include "ZV.Presentations.h"
#include "ZV.PresentationsTransition.h"
#include "ZV.SlideElementText.h"

namespace zv {

namespace {

// Without a frame for this long the show has stopped painting; it ends
// with a message instead of hanging.
constexpr auto kGuardTime = std::chrono::seconds(20);
// Long enough for a slow (or sanitized) build to prepare a slide and run
// its transition.
constexpr auto kSettleTime = std::chrono::seconds(90);

}  // namespace

uint32_t ThxSteadyShowClock::Ticks() { return uint32_t(platform::MonotonicUs() / 1000); }

ThxHeadlessShow::ThxHeadlessShow(ThxHeadlessShowOptions Options) : FOptions(std::move(Options)) {
  if (FOptions.Width <= 0 || FOptions.Height <= 0)
    throw Exception("The show's frame needs a width and a height");
  FClock = FOptions.Clock ? FOptions.Clock : std::make_shared<ThxSteadyShowClock>();
  FController = std::make_unique<ThxPaintedShowController>(dmLive);
  FController->SetTransitionTickSource([clock = FClock] { return clock->Ticks(); });
  FController->SetOnFramePainted([this](ThxPaintedShowController& Controller) { FramePainted(Controller); });
  // A buffered output without a window: the frame is the renderer's own
  // texture of the output's size, shown nowhere.
  const TRect output(0, 0, FOptions.Width, FOptions.Height);
  FRenderer = dynamic_cast<ThxPresentationsRenderer*>(
      FController->CreateRenderer(ThxContextHandle::Create(ThxWindowHandle(0)), output, true));
  if (!FRenderer) throw Exception("The registered renderer factory does not make presentation renderers");
  if (const uint32_t rate = FRenderer->Context()->GetVertRetrace(); rate > 0) FPeriodUS = 1000000 / rate;
  FRenderer->SetOnFramePresented(
      [this](const ThxPresentationsRenderer::ThxFrameTiming& Timing) { FramePresented(Timing); });
}

ThxHeadlessShow::~ThxHeadlessShow() {
  if (FRenderer) FRenderer->SetOnFramePresented(nullptr);
  FController->AbortThreads();
  FController->SetRenderer(nullptr);
  FController->ClearPresentations();
  FController.reset();
}

// ---- Paint thread -------------------------------------------------------------------

void ThxHeadlessShow::FramePainted(ThxPaintedShowController& Controller) {
  FClock->FramePainted();
  std::lock_guard<std::mutex> guard(FLock);
  if (FCapture == cpNone || !Controller.PaintingRenderer()) return;
  ThxSlide* active = Controller.ActiveSlide();
  const bool settled = active == FCaptureSlide && !Controller.TransitionRunning() &&
                       !Controller.RenderStateSlide(rskPaint) && active && active->Ready();
  if (FCapture == cpHalfWay) {
    ThxPresentationsTransitionHandle* handle = Controller.TransitionHandle();
    // The transition into the slide asked for, not one that ran before it.
    if (handle && active == FCaptureSlide && handle->LastPercent() >= 0.5f) {
      CopyRenderTarget(*Controller.PaintingRenderer(), FCaught);
      FCaughtPercent = handle->LastPercent();
      FCapture = cpNone;
    } else if (settled) {
      // The slide arrived without a transition (or one too short to be seen
      // half-way): there is no half-way frame to catch.
      FHalfWayMissed = true;
      FCapture = cpNone;
    }
  } else if (settled) {
    CopyRenderTarget(*Controller.PaintingRenderer(), FCaught);
    FCapture = cpNone;
  }
}

void ThxHeadlessShow::CopyRenderTarget(ThxPresentationsRenderer& Renderer, std::unique_ptr<ThxBitmap>& Into) {
  IhxTexturePtr target = Renderer.Context()->GetRenderTarget();
  if (!target) {
    Into.reset();
    return;
  }
  const int width = int(target->GetWidth()), height = int(target->GetHeight());
  if (!Into || Into->Width() != width || Into->Height() != height) Into = std::make_unique<ThxBitmap>(width, height);
  target->CopyTo(*Into);
}

std::unique_ptr<ThxBitmap> ThxHeadlessShow::CaptureBitmap() const {
  // Made and written once here, so that the paint thread's copy neither
  // allocates nor meets fresh pages (a frame late by tens of milliseconds).
  auto bitmap = std::make_unique<ThxBitmap>(FOptions.Width, FOptions.Height);
  bitmap->ClearColor(0);
  return bitmap;
}

void ThxHeadlessShow::FramePresented(const ThxPresentationsRenderer::ThxFrameTiming& Timing) {
  {
    std::lock_guard<std::mutex> guard(FLock);
    ++FFramesSeen;
    if (FSlideIndex >= 0 && size_t(FSlideIndex) < FSlideFrames.size()) ++FSlideFrames[size_t(FSlideIndex)];
    FFrameMs.push_back(double(Timing.PaintedUS - Timing.PassStartUS) / 1000.0);
    if (FLastPresentUS != 0 && Timing.PresentedUS > FLastPresentUS) {
      const uint64_t interval = Timing.PresentedUS - FLastPresentUS;
      // Each whole period past the slot, counted from half a period late.
      if (interval > FPeriodUS + FPeriodUS / 2) FDropped += (interval - FPeriodUS / 2) / FPeriodUS;
    }
    FLastPresentUS = Timing.PresentedUS;
  }
  FFrameSignal.notify_all();
}

// ---- Main thread ----------------------------------------------------------------------

void ThxHeadlessShow::WaitUntil(const std::function<bool()>& Done, const char* What, bool Bounded) {
  auto now = std::chrono::steady_clock::now();
  const auto limit = now + kSettleTime;
  auto stalled = now + kGuardTime;
  for (;;) {
    ThxThread::CheckSynchronize(0);
    bool framed = false;
    {
      std::unique_lock<std::mutex> lock(FLock);
      const uint64_t seen = FFramesSeen;
      // Woken by the next frame; the short bound lets main-thread work
      // queued meanwhile (a slide's ready notice) run.
      framed = FFrameSignal.wait_for(lock, std::chrono::milliseconds(5), [&] { return FFramesSeen != seen; });
    }
    if (Done()) return;
    now = std::chrono::steady_clock::now();
    if (framed) stalled = now + kGuardTime;
    if (now > stalled || (Bounded && now > limit))
      throw Exception(std::string("The show stopped before ") + What);
  }
}

void ThxHeadlessShow::WaitForTicks(uint32_t Until) {
  // As long as frames come, a slide may be shown for as long as it is asked.
  WaitUntil([&] { return int32_t(FClock->Ticks() - Until) >= 0; }, "its slide time ran out", false);
}

void ThxHeadlessShow::CatchSlide(ThxShownSlide& Shown, bool Transition) {
  std::unique_ptr<ThxBitmap> halfWay = Transition ? CaptureBitmap() : nullptr, settled = CaptureBitmap();
  if (Transition) {
    {
      std::lock_guard<std::mutex> guard(FLock);
      FCaptureSlide = Shown.Slide;
      FHalfWayMissed = false;
      FCaught = std::move(halfWay);
      FCapture = cpHalfWay;
    }
    WaitUntil(
        [&] {
          std::lock_guard<std::mutex> guard(FLock);
          return FCapture == cpNone;
        },
        "the transition reached half-way", true);
    std::lock_guard<std::mutex> guard(FLock);
    if (!FHalfWayMissed) {
      Shown.HalfWay = std::move(FCaught);
      Shown.HalfWayPercent = FCaughtPercent;
    }
  }
  {
    std::lock_guard<std::mutex> guard(FLock);
    FCaptureSlide = Shown.Slide;
    FCaught = std::move(settled);
    FCapture = cpSettled;
  }
  WaitUntil(
      [&] {
        std::lock_guard<std::mutex> guard(FLock);
        return FCapture == cpNone;
      },
      "the slide settled", true);
  std::lock_guard<std::mutex> guard(FLock);
  Shown.Settled = std::move(FCaught);
}

std::vector<std::u16string> ThxHeadlessShow::SlideTextLines(ThxSlide& Slide) {
  ThxScopedModelLock<ThxShowController> lock(FController.get());
  std::vector<std::u16string> lines;
  for (int e = 0; e < Slide.ElementCount(); ++e) {
    ThxTextResource* text = Slide.Elements(e)->TextResource();
    if (!text) continue;
    const ThxTextSharedData& shared = text->SharedData();
    const TaeTextFormatterWin& formatter = shared.TextFormatter();
    if (!formatter.Formatted()) continue;
    for (int32_t l = 0; l < int32_t(formatter.Lines().size()); ++l) {
      int32_t first = 0, last = 0;
      formatter.GetLineTextRange(l, first, last);
      std::u16string line = shared.TextData().TextSpanPlain(first, last, false);
      // The line's words, without the mark that ends its paragraph.
      while (!line.empty() && (line.back() == u'\r' || line.back() == u'\n' || line.back() == u'\u2029'))
        line.pop_back();
      lines.push_back(std::move(line));
    }
  }
  return lines;
}

void ThxHeadlessShow::Advance(ThxPresentation& Presentation) {
  // As the main window's go-live of a slide: the navigation leaves the
  // request in the prepare state, and the output's controller prepares it.
  Presentation.NextSlide();
  FController->GoLivePrepare(lsSlide, false);
}

void ThxHeadlessShow::Run(ThxPresentation& Presentation, const ThxSlideShownEvent& OnSlide) {
  const int count = Presentation.SlideList().Count();
  if (count == 0) throw Exception("The presentation to show has no slides");
  {
    std::lock_guard<std::mutex> guard(FLock);
    FSlideFrames.assign(size_t(count), 0);
  }
  const uint32_t slideMs = uint32_t(std::max(0.0, FOptions.SecondsPerSlide) * 1000.0 + 0.5);
  // Frames are painted all through the show, as an output with moving
  // content paints them, so that every refresh has its deadline.
  FRenderer->StartAnimation();
  try {
    for (int i = 0; i < count; ++i) {
      ThxShownSlide shown;
      shown.Number = i + 1;
      shown.Slide = Presentation.SlideList().Items(i);
      shown.Title = shown.Slide->Title();
      const uint32_t start = FClock->Ticks();
      {
        std::lock_guard<std::mutex> guard(FLock);
        FSlideIndex = i;
      }
      if (i == 0)
        FController->GoLive(lsNextPresentation, shown.Slide, true, true);
      else
        Advance(Presentation);
      CatchSlide(shown, i > 0);
      shown.Lines = SlideTextLines(*shown.Slide);
      WaitForTicks(start + slideMs);
      {
        std::lock_guard<std::mutex> guard(FLock);
        shown.Frames = FSlideFrames[size_t(i)];
      }
      if (OnSlide) OnSlide(shown);
    }
  } catch (...) {
    FRenderer->StopAnimation();
    throw;
  }
  FRenderer->StopAnimation();
  std::lock_guard<std::mutex> guard(FLock);
  FSlideIndex = -1;
}

ThxShowFrameStats ThxHeadlessShow::Stats() const {
  std::lock_guard<std::mutex> guard(FLock);
  ThxShowFrameStats stats;
  stats.Frames = FFramesSeen;
  stats.Dropped = FDropped;
  if (!FFrameMs.empty()) {
    std::vector<double> sorted = FFrameMs;
    std::sort(sorted.begin(), sorted.end());
    stats.MedianFrameMs = sorted[sorted.size() / 2];
    stats.MaxFrameMs = sorted.back();
  }
  return stats;
}

}  // namespace zv
