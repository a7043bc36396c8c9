// The frame pass of a live output with its fold-back and alternate
// children: the slide number the children follow, the frames they are
// given (a slide show's bridged picture, the media of the slide painted on
// its own), the fold-back freeze of black over a slide show, the picture
// kept while the output switches to a slide show, the snapshots of bridged
// content, flushing the children's targets, the simple output's buffered
// dimensions and the scroll position's clipping. On the software device,
// without a window.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <list>
#include <memory>
#include <thread>

#include "HX.Bitmap.h"
#include "HX.ContextSoft.h"
#include "ZV.FoldBackPaintBuffer.h"
#include "ZV.OffscreenWindows.h"
#include "ZV.PatternController.h"
#include "ZV.Presentations.h"
#include "ZV.PresentationsRenderer.h"
#include "ZV.WaitUntil.h"
#include "ZV.ShowControllerPainting.h"
#include "ZV.SlideElementFoldBackTarget.h"
#include "ZV.SlideElementWeb.h"

namespace zv {
namespace {

using test::ThxBridgedPicture;
using test::ThxPatternController;

using test::WaitUntil;

uint32_t FirstPixel(const IhxTexturePtr& Texture) {
  IhxTextureLockPtr lock = Texture ? Texture->LockRect(nullptr, {tlfReadOnly}) : nullptr;
  uint32_t pixel = 0;
  if (lock) std::memcpy(&pixel, lock->GetData(), 4);
  return pixel;
}

void GoLive(ThxPatternController& Controller, ThxSlide* Slide, ThxGoLiveState State = lsSlide) {
  Controller.Lock();
  Controller.GoLive(State, Slide, false, false);
  Controller.UnLock();
}

constexpr TAlphaColor kShowColor = 0xFFC02020;

// A fold-back or alternate output attached to the master. Its controller
// shows a slide whose fold-back target takes the frames it is given.
struct ChildOutput {
  ChildOutput(ThxPresentationsRenderer& Master, ThxPresentationDisplayType Type, int Slides,
              platform::NativeWindow Window) {
    Controller.SetDisplayType(Type);
    Renderer = std::make_unique<ThxPresentationsRenderer>(dmFoldBack, Type, &Master);
    EXPECT_TRUE(
        Renderer->Init(ThxDirectXHandle::CreateFromHandle(Window), TRect(0, 0, 64, 48), false, false, false));
    Controller.SetRenderer(Renderer.get());
    // The master may be painting this child already.
    Controller.Lock();
    ThxPresentation* shown = Controller.ShowSlides(ptSong, Slides);
    const std::u16string uid = Type == dtFoldBack ? u"FOLDBACK_TARGET" : u"ALT_TARGET";
    ThxSlideElement* element = shown->Slides(0)->CreateElement(etFoldBackTarget, -1);
    element->SetUID(uid);
    element->ForegroundPainter()->SetResource(new ThxFoldBackTargetResource(uid));
    element->AttachResourceData();
    Target = dynamic_cast<ThxFoldBackTargetResourceData*>(element->ForegroundPainter()->ResourceData());
    Controller.UnLock();
  }
  // Off the master first (no more frames come), then the target's paint
  // thread stops with the presentations, before the renderer goes.
  ~ChildOutput() {
    Renderer->SetMasterRenderer(nullptr);
    Controller.ClearPresentations();
  }
  // The first pixel of the frame the target shows: read from the frame's
  // own copy when it has one (the frame keeps its surface locked for it).
  uint32_t TargetPixel() {
    IhxPaintBufferDataPtr frame = PaintBufferDataOf(Target->PaintBufferData());
    if (frame && frame->GetBuffer()) {
      uint32_t pixel = 0;
      std::memcpy(&pixel, frame->GetBuffer(), 4);
      return pixel;
    }
    return FirstPixel(Target->Texture());
  }

  ThxPatternController Controller;
  std::unique_ptr<ThxPresentationsRenderer> Renderer;
  ThxFoldBackTargetResourceData* Target = nullptr;
};

// A live master with a pattern controller and its children, each in an
// off-screen window of 64 by 48 pixels (no compositor).
struct LiveOutputs {
  LiveOutputs() : Windows(std::make_shared<test::ThxOffscreenWindowSystem>()) {
    platform::RegisterWindowSystem(Windows);
    RegisterFoldBackPaintBuffer();
    ThxContext::RegisterDefaultCreateMethod([] { return ThxContextSoft::CreateContext(); });
    Master = std::make_unique<ThxPresentationsRenderer>(dmLive, dtMain);
    EXPECT_TRUE(Master->Init(ThxDirectXHandle::CreateFromHandle(Windows->AddWindow(64, 48)), TRect(0, 0, 64, 48),
                             false, false, false));
    Master->AddShowController(&Controller);
  }
  ~LiveOutputs() {
    Children.clear();
    Master.reset();
    RegisterFoldBackPaintBufferFactory(nullptr);
    platform::RegisterWindowSystem(nullptr);
  }
  ChildOutput& AddChild(ThxPresentationDisplayType Type, int Slides = 1) {
    return Children.emplace_back(*Master, Type, Slides, Windows->AddWindow(64, 48));
  }
  // The master shows a slide show: a picture of one colour.
  void ShowSlideShow() {
    Controller.Lock();
    Controller.ShowSlides(ptPowerPoint, 1);
    Controller.Bridge = std::make_unique<ThxBridgedPicture>(Master->Context(), 32, 18, kShowColor);
    Controller.BridgeKind = rvpPowerPoint;
    Controller.UnLock();
  }
  // One pass of the master and its children, ended.
  void Paint() {
    const uint64_t before = Master->FramesPainted();
    Master->PaintThread();
    ASSERT_TRUE(WaitUntil([&] { return Master->FramesPainted() > before; }));
    Master->Lock();
    Master->UnLock();
  }
  // Passes until the view port was taken.
  void SwitchTo(ThxRenderViewPort ViewPort) {
    Controller.ViewPortWanted = ViewPort;
    Paint();
    ASSERT_TRUE(WaitUntil([&] { return Master->ViewPort() == ViewPort; }));
    Paint();
  }

  std::shared_ptr<test::ThxOffscreenWindowSystem> Windows;
  // Slides and their elements need the model's services.
  ThxModelStartup Model;
  ThxPatternController Controller;
  std::unique_ptr<ThxPresentationsRenderer> Master;
  std::list<ChildOutput> Children;
};

TEST(RendererFrame, ChildrenFollowTheMastersSlideNumberOnceAndOnlyWithinTheirSlides) {
  LiveOutputs o;
  ThxPresentation* shown = o.Controller.ShowSlides(ptSong, 3);
  ChildOutput& foldBack = o.AddChild(dtFoldBack, 3);
  ChildOutput& alt = o.AddChild(dtAltOutput, 1);
  ChildOutput& off = o.AddChild(dtFoldBack, 3);
  off.Renderer->SetEnabled(false);
  GoLive(o.Controller, shown->Slides(1));
  o.Paint();
  o.Paint();  // the children's passes run after the master's own frame
  EXPECT_EQ(foldBack.Controller.GetCurrentPresentation()->CurrentSlideNum(), 2);
  EXPECT_EQ(foldBack.Controller.GoLives.load(), 1);
  EXPECT_EQ(alt.Controller.GoLives.load(), 0) << "the number is beyond its slides";
  EXPECT_EQ(off.Controller.GoLives.load(), 0) << "a disabled child is told nothing";

  // The same slide at the same number is announced once.
  GoLive(foldBack.Controller, foldBack.Controller.GetCurrentPresentation()->Slides(0));
  o.Paint();
  o.Paint();
  EXPECT_EQ(foldBack.Controller.GetCurrentPresentation()->CurrentSlideNum(), 1);

  // The slide moved to another number: announced again.
  o.Controller.Lock();
  shown->SlideList().Insert(0, std::make_unique<ThxSlide>(&shown->SlideList()));
  o.Controller.UnLock();
  o.Paint();
  o.Paint();
  EXPECT_EQ(foldBack.Controller.GetCurrentPresentation()->CurrentSlideNum(), 3);
}

// A child that keeps its output locked takes the master's slide numbers at
// its next pass: only the last one, and none that was dropped because the
// child was asked for a slide of its own after it was announced (a go-live
// asks every output for its slide while an earlier frame may still have an
// announcement on its way).
TEST(RendererFrame, ALockedChildTakesOnlyTheLastNumberAndNoneDroppedByItsOwnRequest) {
  LiveOutputs o;
  ThxPresentation* shown = o.Controller.ShowSlides(ptSong, 3);
  ChildOutput& foldBack = o.AddChild(dtFoldBack, 3);
  foldBack.Renderer->SetLockOutput(true);
  GoLive(o.Controller, shown->Slides(1));
  o.Paint();
  GoLive(o.Controller, shown->Slides(2));
  o.Paint();
  foldBack.Renderer->SetLockOutput(false);
  o.Paint();
  EXPECT_EQ(foldBack.Controller.GetCurrentPresentation()->CurrentSlideNum(), 3);
  EXPECT_EQ(foldBack.Controller.GoLives.load(), 1) << "one request for the last number";

  foldBack.Renderer->SetLockOutput(true);
  GoLive(o.Controller, shown->Slides(0));
  o.Paint();
  foldBack.Controller.Lock();
  foldBack.Renderer->DropSlideAnnouncement();
  foldBack.Controller.GoLive(lsSlide, foldBack.Controller.GetCurrentPresentation()->Slides(1), false, false);
  foldBack.Controller.UnLock();
  foldBack.Renderer->SetLockOutput(false);
  o.Paint();
  o.Paint();
  EXPECT_EQ(foldBack.Controller.GetCurrentPresentation()->CurrentSlideNum(), 2)
      << "the number announced before the child's own request is dropped";
}

TEST(RendererFrame, AFoldBackOutputGetsTheSlidesMediaPaintedOnItsOwnAndAnAlternateOutputDoesNot) {
  LiveOutputs o;
  o.Controller.ShowSlides(ptVideo, 1);
  ChildOutput& foldBack = o.AddChild(dtFoldBack);
  ChildOutput& alt = o.AddChild(dtAltOutput);
  EXPECT_TRUE(foldBack.Renderer->NeedsFrames());
  EXPECT_FALSE(alt.Renderer->NeedsFrames());
  o.Paint();
  EXPECT_GE(o.Controller.ActiveStateRenders.load(), 1);
  ASSERT_TRUE(WaitUntil([&] { return foldBack.TargetPixel() == ThxPatternController::ActiveStateColor; }));
  EXPECT_EQ(alt.Target->PaintBufferData(), nullptr);
}

TEST(RendererFrame, ChildrenWithoutACompositorGetTheSlideShowsPicture) {
  LiveOutputs o;
  o.ShowSlideShow();
  ChildOutput& foldBack = o.AddChild(dtFoldBack);
  ChildOutput& alt = o.AddChild(dtAltOutput);
  o.SwitchTo(rvpPowerPoint);
  EXPECT_EQ(foldBack.Renderer->ViewPort(), rvpDirectX) << "no preview window without a compositor";
  for (ChildOutput* c : {&foldBack, &alt})
    EXPECT_TRUE(WaitUntil([&] { return c->TargetPixel() == kShowColor; })) << c->Renderer->DisplayType();
  EXPECT_TRUE(o.Controller.Bridge->ActivePreview()) << "the children need the show's frames";
}

TEST(RendererFrame, BlackOverASlideShowFreezesTheEnabledFoldBackOutputsUntilItIsLeft) {
  LiveOutputs o;
  o.ShowSlideShow();
  ChildOutput& foldBack = o.AddChild(dtFoldBack);
  ChildOutput& off = o.AddChild(dtFoldBack);
  off.Renderer->SetEnabled(false);
  ChildOutput& alt = o.AddChild(dtAltOutput);
  o.SwitchTo(rvpPowerPoint);
  EXPECT_FALSE(foldBack.Renderer->FoldBackFrozen());

  GoLive(o.Controller, o.Controller.ActiveSlide(), lsBlack);
  o.Paint();
  o.Paint();
  EXPECT_TRUE(foldBack.Renderer->FoldBackFrozen());
  EXPECT_TRUE(WaitUntil([&] { return foldBack.TargetPixel() == kShowColor; })) << "the show's last picture stays";
  EXPECT_FALSE(off.Renderer->FoldBackFrozen());
  EXPECT_FALSE(alt.Renderer->FoldBackFrozen());

  GoLive(o.Controller, o.Controller.ActiveSlide(), lsUnBlack);
  o.Paint();
  o.Paint();
  EXPECT_FALSE(foldBack.Renderer->FoldBackFrozen());
}

TEST(RendererFrame, LeavingTheFrameForASlideShowKeepsTheLastStateUntilTheShowIsShownThenUnfreezesIt) {
  LiveOutputs o;
  o.ShowSlideShow();
  o.SwitchTo(rvpPowerPoint);
  EXPECT_EQ(o.Controller.LastStateRenders.load(), 1) << "painted once, as the switch began";
  EXPECT_FALSE(o.Master->WaitingForViewPort());
  EXPECT_EQ(o.Controller.Bridge->UnFreezes.load(), 1) << "the show hears its screen is ready";
  EXPECT_FALSE(o.Controller.Bridge->ActivePreview()) << "nobody needs the show's frames";

  // Frozen while the show is shown: the show pauses, its picture stands in.
  std::thread freezer([&] { o.Master->FreezeOutput(); });
  ASSERT_TRUE(WaitUntil([&] { return o.Controller.Bridge->Freezes.load() == 1; }));
  freezer.join();
  EXPECT_EQ(o.Controller.LastStateRenders.load(), 1);
}

TEST(RendererFrame, SnapshotsOfTheShowRunAtTheSendersPaceOnlyWhileItsFramesAreSent) {
  ThxPresentationsRenderer::RegisterAirSendFactory([](const std::string&, uint32_t) {
    return std::make_shared<ThxPaintBuffer>(40);
  });
  {
    LiveOutputs o;
    o.ShowSlideShow();
    o.Master->SetEnableAirSend(true);
    o.SwitchTo(rvpPowerPoint);
    EXPECT_TRUE(o.Controller.Bridge->ActivePreview());
    const uint32_t retrace = o.Master->Context()->GetVertRetractInterval();
    EXPECT_EQ(o.Controller.Bridge->PreviewInterval(), retrace > 0 && retrace < 40 ? retrace : 40u);
    o.Master->SetEnableAirSend(false);
    o.Paint();
    EXPECT_FALSE(o.Controller.Bridge->ActivePreview());
  }
  ThxPresentationsRenderer::RegisterAirSendFactory(nullptr);
}

TEST(RendererFrame, FlushingTheChildrenEmptiesTheirTargetsOnThePaintThread) {
  LiveOutputs o;
  o.Controller.ShowSlides(ptSong, 1);
  ChildOutput& foldBack = o.AddChild(dtFoldBack);
  ThxBitmap frame(8, 8);
  frame.ClearColor(0xFF102030);
  IhxFoldBackFramePtr queued;
  foldBack.Target->AddFrame(frame, queued);
  ASSERT_TRUE(foldBack.Target->WaitForPaint());
  ASSERT_TRUE(WaitUntil([&] { return foldBack.Target->PaintBufferData() != nullptr; }));
  o.Master->Lock();
  o.Master->FlushChildBuffers();  // not the paint thread: queued to it
  o.Master->UnLock();
  EXPECT_TRUE(WaitUntil([&] { return foldBack.Target->PaintBufferData() == nullptr; }));
}

// A simple output of 192x108 in windows narrower and wider than it: the
// frame is the output's size, or the window's when that is wider.
TEST(RendererFrame, ASimpleOutputsControllersPaintThroughBufferedDimensionsOnlyThePaintThreadSees) {
  struct TCase {
    int TargetW, TargetH;
    float BufferW, BufferH, ZoomAfter;
  };
  auto windows = std::make_shared<test::ThxOffscreenWindowSystem>();
  platform::RegisterWindowSystem(windows);
  for (const TCase& c : {TCase{96, 54, 192, 108, 2.0f}, TCase{384, 216, 384, 216, 0.5f}}) {
    SCOPED_TRACE(c.TargetW);
    ThxContext::RegisterDefaultCreateMethod([] { return ThxContextSoft::CreateContext(); });
    ThxPatternController controller;
    ThxPresentationsRenderer renderer(dmPreview, dtMain);
    ASSERT_TRUE(renderer.Init(ThxDirectXHandle::CreateFromHandle(windows->AddWindow(c.TargetW, c.TargetH)),
                              TRect(0, 0, 192, 108), true, false, false));
    renderer.SetTargetSize(TRect(0, 0, c.TargetW, c.TargetH));
    int renders = 0;
    bool paintSees = false, otherSees = true;
    ThxVectorRectF buffer;
    controller.OnRender = [&] {
      ++renders;
      IhxContextDims* dims = renderer.Context()->GetDims();
      paintSees = dims->GetBuffering();
      buffer = dims->GetBufferSize();
      std::thread other([&] { otherSees = renderer.Context()->GetDims()->GetBuffering(); });
      other.join();
    };
    renderer.AddShowController(&controller);
    renderer.Paint();
    EXPECT_EQ(renders, 1);
    EXPECT_TRUE(paintSees);
    EXPECT_FALSE(otherSees) << "another thread reads the context's own dimensions";
    EXPECT_FLOAT_EQ(buffer.Width, c.BufferW);
    EXPECT_FLOAT_EQ(buffer.Height, c.BufferH);
    EXPECT_FALSE(renderer.Context()->GetDims()->GetBuffering());
    EXPECT_FLOAT_EQ(renderer.Zoom(), c.ZoomAfter) << "output width over the target's once buffering ended";
  }
  platform::RegisterWindowSystem(nullptr);
}

// A thread that reads the dimensions while frames are painted (as a
// controller preparing its next slide does) never sees them buffered, and
// nothing it reads is written meanwhile.
TEST(RendererFrame, DimensionsReadOnAnotherThreadWhileFramesPaintStayUnbuffered) {
  auto windows = std::make_shared<test::ThxOffscreenWindowSystem>();
  platform::RegisterWindowSystem(windows);
  ThxContext::RegisterDefaultCreateMethod([] { return ThxContextSoft::CreateContext(); });
  {
    ThxPatternController controller;
    ThxPresentationsRenderer renderer(dmPreview, dtMain);
    ASSERT_TRUE(renderer.Init(ThxDirectXHandle::CreateFromHandle(windows->AddWindow(384, 216)),
                              TRect(0, 0, 192, 108), true, false, false));
    renderer.SetTargetSize(TRect(0, 0, 384, 216));
    renderer.AddShowController(&controller);
    IhxContextPtr context = renderer.Context();
    std::atomic<bool> done{false};
    std::atomic<int> bufferedReads{0}, reads{0};
    std::thread reader([&] {
      while (!done.load()) {
        IhxContextDims* dims = context->GetDims();
        if (dims->GetBuffering() || dims->GetBufferSize().Width != 192) ++bufferedReads;
        ++reads;
      }
    });
    for (int i = 0; i < 50; ++i) renderer.Paint();
    done = true;
    reader.join();
    EXPECT_GE(controller.Renders.load(), 50);
    EXPECT_GT(reads.load(), 0);
    EXPECT_EQ(bufferedReads.load(), 0);
  }
  platform::RegisterWindowSystem(nullptr);
}

TEST(RendererFrame, ScrollingUpdatesEveryControllersClipping) {
  ThxContext::RegisterDefaultCreateMethod([] { return ThxContextSoft::CreateContext(); });
  ThxPatternController first, second;
  ThxPresentationsRenderer renderer(dmEdit, dtMain);
  ASSERT_TRUE(renderer.Init(ThxDirectXHandle::CreateFromHandle(0), TRect(0, 0, 64, 48), false, false, false));
  renderer.AddShowController(&first);
  renderer.AddShowController(&second);
  renderer.SetScrollPos(TPointF{10, 5});
  renderer.SetScrollPos(TPointF{10, 5});  // unchanged: nothing
  EXPECT_EQ(first.ClippingUpdates.load(), 1);
  EXPECT_EQ(second.ClippingUpdates.load(), 1);
}

}  // namespace
}  // namespace zv

namespace zv {
namespace {

TEST(RendererFrame, ThePaintedControllerAnswersForTheLiveWebPageOfItsActiveSlide) {
  ThxModelStartup model;
  ThxContext::RegisterDefaultCreateMethod([] { return ThxContextSoft::CreateContext(); });
  ThxPaintedShowController controller(dmLive);
  // Live data is made only for a controller with a renderer.
  ThxPresentationsRenderer renderer(dmLive, dtMain);
  ASSERT_TRUE(renderer.Init(ThxDirectXHandle::CreateFromHandle(0), TRect(0, 0, 64, 48), false, false, false));
  controller.SetRenderer(&renderer);
  ThxPresentation* presentation = controller.PresentationList().CreatePresentation(ptWeb);
  ThxSlide* slide = presentation->SlideList().Add(std::make_unique<ThxSlide>(&presentation->SlideList()));
  ThxSlideElement* element = slide->CreateElement(etWeb, -1);
  element->SetUID(u"WEB");
  element->ForegroundPainter()->SetResource(new ThxWebResource(u"page"));
  element->AttachResourceData();
  auto* page = dynamic_cast<ThxWebResourceData*>(element->ForegroundPainter()->ResourceData());
  ASSERT_NE(page, nullptr);

  controller.Lock();
  EXPECT_EQ(controller.BridgedContent(rvpWeb), nullptr) << "no active slide yet";
  controller.SetRenderStateSlide(rskActive, slide);
  IhxBridgedContent* content = controller.BridgedContent(rvpWeb);
  ASSERT_NE(content, nullptr);
  EXPECT_EQ(controller.BridgedContent(rvpPowerPoint), nullptr);
  content->SetPreviewInterval(25);
  content->SetActivePreview(true);
  EXPECT_TRUE(page->ActivePreview());
  EXPECT_EQ(page->PreviewInterval(), 25u);
  content->SetActivePreview(false);
  EXPECT_FALSE(page->ActivePreview());
  controller.UnLock();
}

}  // namespace
}  // namespace zv

namespace zv {
namespace {

// Windows under a compositor: child outputs show a slide show through
// their preview windows.
class ThxComposedWindowSystem : public test::ThxOffscreenWindowSystem {
 public:
  bool CompositionEnabled() override { return true; }
};

TEST(RendererFrame, UnderACompositorAFrozenFoldBackOutputKeepsItsPictureWhereOthersShowThePreview) {
  auto windows = std::make_shared<ThxComposedWindowSystem>();
  platform::RegisterWindowSystem(windows);
  {
    ThxContext::RegisterDefaultCreateMethod([] { return ThxContextSoft::CreateContext(); });
    ThxPresentationsRenderer master(dmLive, dtMain);
    ASSERT_TRUE(master.Init(ThxDirectXHandle::CreateFromHandle(windows->AddWindow(64, 48)), TRect(0, 0, 64, 48),
                            false, false, false));
    struct {
      ThxPresentationDisplayType Type;
      bool Frozen;
      ThxRenderViewPort Shown;
    } cases[] = {{dtFoldBack, false, rvpPreview}, {dtFoldBack, true, rvpDirectX}, {dtAltOutput, true, rvpPreview}};
    for (const auto& c : cases) {
      ThxPresentationsRenderer child(dmFoldBack, c.Type, &master);
      ASSERT_TRUE(child.Init(ThxDirectXHandle::CreateFromHandle(windows->AddWindow(64, 48)), TRect(0, 0, 64, 48),
                             false, false, false));
      child.SetFoldBackFrozen(c.Frozen);
      const uint64_t before = master.FramesPainted();
      child.SetWantViewPort(rvpPowerPoint);  // queued to the master's paint thread, which wakes
      ASSERT_TRUE(WaitUntil([&] { return master.FramesPainted() > before; }));
      master.Lock();  // the pass that applied it has ended
      EXPECT_EQ(child.ViewPort(), c.Shown) << c.Type << " frozen " << c.Frozen;
      master.UnLock();
      child.SetMasterRenderer(nullptr);
    }
  }
  platform::RegisterWindowSystem(nullptr);
}

}  // namespace
}  // namespace zv
