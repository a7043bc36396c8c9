// The presentations renderer: its paint thread, the render lock with
// deferred paints, animation counting, sizes and destruction, on the
// software device without a window.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <thread>

#include "HX.ContextSoft.h"
#include "HX.LogList.h"
#include "HX.Bitmap.h"
#include "ZV.OffscreenWindows.h"
#include "ZV.PatternController.h"
#include "ZV.PresentationsRenderer.h"
#include "ZV.WaitUntil.h"
#include "zv_test_support.h"

namespace zv {
namespace {

using test::ThxPatternController;

using test::WaitUntil;

// A renderer with an initialised software context and one pattern
// controller.
struct RendererFixture {
  explicit RendererFixture(ThxPresentationDisplayMode Mode, TRect Size = TRect(0, 0, 64, 48)) {
    // Registered before Init, so that the context Init sets up is the software one.
    ThxContext::RegisterDefaultCreateMethod([] { return ThxContextSoft::CreateContext(); });
    Renderer = std::make_unique<ThxPresentationsRenderer>(Mode, dtMain);
    // EXPECT rather than ASSERT: the latter returns from the function, which a constructor does
    // not allow.
    EXPECT_TRUE(Renderer->Init(ThxDirectXHandle::CreateFromHandle(0), Size, false, false, false));
    Renderer->AddShowController(&Controller);
  }
  ~RendererFixture() { Renderer.reset(); }

  // Declared before Renderer and so destroyed after it: the renderer works with a pointer to the
  // controller, and its paint thread may use it until the renderer is gone.
  ThxPatternController Controller;
  std::unique_ptr<ThxPresentationsRenderer> Renderer;
};

TEST(Renderer, ALiveRendererPaintsOnItsOwnThreadAndRequestsFromOthersAreQueued) {
  RendererFixture f(dmLive);
  EXPECT_EQ(f.Renderer->PaintThreadName(), "ThreadRenderer (Live)");
  f.Renderer->Paint();  // from this thread: queued for the paint thread
  ASSERT_TRUE(f.Renderer->WaitForRenderEvent(5000));
  ASSERT_TRUE(WaitUntil([&] { return f.Controller.Renders.load() >= 1; }));
  // "ThreadRenderer" has 14 letters, so the space is the fifteenth character and "(Live)" is lost.
  EXPECT_EQ(f.Controller.PaintThreadName(), "ThreadRenderer ");  // names are cut at 15 characters
  EXPECT_TRUE(f.Renderer->DXResult());
  EXPECT_GE(f.Renderer->FramesPresented(), 1u);
}

TEST(Renderer, ALiveRendererLogsThatProAudioSchedulingIsNotAvailable) {
  RendererFixture f(dmFoldBack);
  f.Renderer->PaintThread();
  // The message is looked for only after a first frame, when the paint thread is known to have
  // been running.
  ASSERT_TRUE(WaitUntil([&] { return f.Renderer->FramesPainted() >= 1; }));
  ASSERT_NE(GlobalLogList(), nullptr);
  EXPECT_NE(GlobalLogList()->GetText().find(u"\"Pro Audio\" thread scheduling is not available"),
            std::u16string::npos);
}

TEST(Renderer, RequestsWhileTheRenderLockIsHeldAreNeverLost) {
  RendererFixture f(dmLive);
  f.Renderer->SetLockOutput(true);  // painted without waiting for the monitor's pace
  for (int i = 0; i < 10000; ++i) {
    // Read before the request. Read after it, the count could already include the frame, and the
    // wait below would look for one more that nobody asked for.
    const uint64_t before = f.Renderer->FramesPainted();
    f.Renderer->Lock();
    // The paint thread cannot paint while the lock is held here, so the request has to be
    // remembered until the unlock.
    f.Renderer->PaintThread();
    // Only odd rounds yield, which gives both orders a chance: the thread running into the held
    // lock, and the unlock coming first.
    if (i % 2) std::this_thread::yield();  // let the thread find the lock held
    f.Renderer->UnLock();
    ASSERT_TRUE(WaitUntil([&] { return f.Renderer->FramesPainted() > before; })) << "request " << i << " lost";
  }
}

TEST(Renderer, APaintOnTheOwnerThreadWhileAnotherHoldsTheLockRunsAtTheUnlock) {
  RendererFixture f(dmEdit);
  std::atomic<bool> held{false}, release{false};
  std::thread holder([&] {
    f.Renderer->Lock();
    held = true;
    while (!release) std::this_thread::yield();
    f.Renderer->UnLock();
  });
  while (!held) std::this_thread::yield();
  f.Renderer->Paint();  // returns at once
  // The holder keeps the lock until release is set, so a paint at this point would have run
  // without it.
  EXPECT_EQ(f.Controller.Renders.load(), 0);
  release = true;
  holder.join();
  // Paint is not called again: the frame that comes is the one put off above.
  EXPECT_TRUE(WaitUntil([&] { return f.Controller.Renders.load() >= 1; }));
}

TEST(Renderer, AnimationsAreCountedAndTheCounterNeverGoesBelowZero) {
  RendererFixture f(dmLive);
  // If this took the counter to -1, two starts and one stop would leave it at 0 and the next check
  // would find no animation. Kept at 0, it goes 1, 2, 1 and reaches 0 only with the last stop.
  f.Renderer->StopAnimation();  // nothing running: stays at 0
  EXPECT_FALSE(f.Renderer->IsAnimating());
  f.Controller.StartAnimation(*f.Renderer);
  f.Controller.StartAnimation(*f.Renderer);
  f.Controller.StopAnimation(*f.Renderer);
  EXPECT_TRUE(f.Renderer->IsAnimating());
  const int from = f.Controller.Renders.load();
  EXPECT_TRUE(WaitUntil([&] { return f.Controller.Renders.load() > from + 20; })) << "painting goes on";
  f.Controller.StopAnimation(*f.Renderer);
  EXPECT_FALSE(f.Renderer->IsAnimating());
  // Paused once the running pass ended: no further frames come.
  ASSERT_TRUE(f.Renderer->PauseAnimation());
  f.Renderer->ResumeAnimation();
  const int stopped = f.Controller.Renders.load();
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_EQ(f.Controller.Renders.load(), stopped);
}

TEST(Renderer, DisablingRemovesTheAnimationsAndEnablingAddsThemBack) {
  RendererFixture f(dmLive);
  f.Renderer->StartAnimation();
  f.Renderer->SetEnabled(false);
  EXPECT_TRUE(f.Renderer->IsAnimating()) << "its own count stays";
  f.Renderer->SetEnabled(true);
  // The renderer's own count was 1 all along, so a single stop ends it. Had enabling counted the
  // animation a second time, one would be left.
  f.Renderer->StopAnimation();
  EXPECT_FALSE(f.Renderer->IsAnimating());
}

TEST(Renderer, AControllerWhoseLockCannotBeHadIsSkippedAndAnotherFrameIsAsked) {
  RendererFixture f(dmEdit);
  std::atomic<bool> held{false}, release{false};
  std::thread holder([&] {
    f.Controller.Lock();
    held = true;
    while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    f.Controller.UnLock();
  });
  while (!held) std::this_thread::yield();
  // An edit renderer paints on the calling thread, so the pass is over when this returns and the
  // counts below can be read without waiting.
  f.Renderer->Paint();  // gives up on the controller after 2 s
  EXPECT_EQ(f.Controller.Renders.load(), 0);
  // The pass counts as painted although its only controller was left out.
  EXPECT_EQ(f.Renderer->FramesPainted(), 1u);
  release = true;
  holder.join();
  EXPECT_TRUE(WaitUntil([&] { return f.Controller.Renders.load() >= 1; })) << "the frame asked for came";
}

TEST(Renderer, AnOutputWithoutHeightHasNoAspectAndKeepsItsZoom) {
  RendererFixture f(dmEdit);
  const float zoom = f.Renderer->Zoom();
  // With a height of 0 there is no ratio to compute: the aspect becomes 0 and the zoom stays what
  // it was.
  f.Renderer->SetOutputSize(TRect(0, 0, 640, 0));
  EXPECT_EQ(f.Renderer->OutputAspect(), 0.0f);
  EXPECT_EQ(f.Renderer->Zoom(), zoom);
  f.Renderer->SetOutputSize(TRect(0, 0, 1920, 1080));
  // 1920 / 1080 is 1.77777..., too far from 1.7778 for a float comparison, so the aspect is
  // expected rounded to four decimals.
  EXPECT_FLOAT_EQ(f.Renderer->OutputAspect(), 1.7778f);
}

TEST(Renderer, BeforeInitTheStoredSettingsAnswer) {
  ThxPresentationsRenderer r(dmPreview, dtMain);
  EXPECT_TRUE(r.ZoomAuto());
  EXPECT_EQ(r.OutputWidth(), 640);
  // Four to three, rounded to four decimals like the aspect of an initialised renderer.
  EXPECT_FLOAT_EQ(r.OutputAspect(), 1.3333f);
  EXPECT_EQ(r.PaintThreadName(), "ThreadRenderer (Preview)");
  auto receiver = std::make_shared<ThxPaintBuffer>(16);
  EXPECT_TRUE(r.AddPreviewWin(receiver));
  EXPECT_FALSE(r.AddPreviewWin(receiver)) << "listed once";
}

TEST(Renderer, ZoomLimitsScrollPositionAndMarshModeSetBeforeInitReachTheContext) {
  ThxContext::RegisterDefaultCreateMethod([] { return ThxContextSoft::CreateContext(); });
  ThxPresentationsRenderer r(dmEdit, dtMain);
  // There is no context yet, so the renderer has to keep these values itself and pass them on in
  // Init.
  r.SetZoomBorder(8);
  r.SetZoomMin(0.25f);
  r.SetZoomMax(4);
  r.SetScrollPos(TPointF(12, 34));
  r.SetMarshMode(dxmmFixed);
  ASSERT_TRUE(r.Init(ThxDirectXHandle::CreateFromHandle(0), TRect(0, 0, 64, 48), false, false, false));
  IhxContextDims* dims = r.Context()->GetDims();
  ASSERT_NE(dims, nullptr);
  EXPECT_EQ(dims->GetZoomBorder(), 8);
  EXPECT_EQ(dims->GetZoomMin(), 0.25f);
  EXPECT_EQ(dims->GetZoomMax(), 4);
  // The dimensions keep the scroll position within what the layout allows.
  EXPECT_EQ(r.ScrollPos(), dims->GetScrollPos());
  EXPECT_EQ(r.Context()->GetInitParams()->GetMarshMode(), dxmmFixed);
  // Afterwards the context's values answer and take the changes.
  r.SetZoomMax(2);
  // The limit was 4 when the context was made; the new value must reach the same dimensions object
  // at once.
  EXPECT_EQ(dims->GetZoomMax(), 2);
  EXPECT_EQ(r.ZoomMax(), 2);
}

TEST(Renderer, ALiveFrameAlsoGoesToThePreviewAndAlphaWindowsTheAlphaWindowGettingItsAlpha) {
  auto windows = std::make_shared<test::ThxOffscreenWindowSystem>();
  const auto previewWindow = windows->AddWindow(32, 24), alphaWindow = windows->AddWindow(64, 48);
  // Registered before the renderer is built and taken away only after the inner block has freed
  // it, since the renderer presents into these windows.
  platform::RegisterWindowSystem(windows);
  {
    RendererFixture f(dmLive);
    f.Renderer->SetPreviewHandle(ThxDirectXHandle::CreateFromHandle(previewWindow));
    f.Renderer->SetAlphaHandle(ThxDirectXHandle::CreateFromHandle(alphaWindow));
    f.Renderer->PaintThread();
    ASSERT_TRUE(WaitUntil([&] { return f.Renderer->FramesPresented() >= 1; }));
    // A frame may be counted while its pass is still running. The lock is to be had only after the
    // pass has let go of it, and by then the other windows have their pictures too.
    f.Renderer->Lock();  // the pass has ended
    f.Renderer->UnLock();
    auto preview = windows->Picture(previewWindow), alpha = windows->Picture(alphaWindow);
    // Declared after f, so both locks are given back before the renderer is freed and nothing it
    // still presents has to wait for them.
    std::lock_guard<std::mutex> g1(preview->Lock), g2(alpha->Lock);
    EXPECT_GE(preview->Presents, 1);
    EXPECT_EQ(preview->Width, 32) << "shrunk into the window";
    ASSERT_GE(alpha->Presents, 1);
    // Four bytes a pixel without row padding, 12288 in all, so steps of 4 stay on pixel starts.
    // The fourth byte of a pixel is not looked at.
    ASSERT_EQ(alpha->Pixels.size(), size_t(64 * 48 * 4));
    // The pattern is opaque everywhere: its alpha is white.
    for (size_t i = 0; i < alpha->Pixels.size(); i += 4)
      ASSERT_TRUE(alpha->Pixels[i] == 255 && alpha->Pixels[i + 1] == 255 && alpha->Pixels[i + 2] == 255) << i;
  }
  platform::RegisterWindowSystem(nullptr);
}

TEST(Renderer, TheMaskControllerMultipliesTheLiveFrame) {
  auto windows = std::make_shared<test::ThxOffscreenWindowSystem>();
  const auto window = windows->AddWindow(64, 48);
  platform::RegisterWindowSystem(windows);
  ThxContext::RegisterDefaultCreateMethod([] { return ThxContextSoft::CreateContext(); });
  // Outside the inner block, so that both controllers outlive the renderer that paints them.
  ThxPatternController controller, mask;
  mask.Mask = true;
  test::TempDir dir;
  {
    ThxPresentationsRenderer renderer(dmLive, dtMain);
    ASSERT_TRUE(renderer.Init(ThxDirectXHandle::CreateFromHandle(window), TRect(0, 0, 64, 48), false, false, false));
    renderer.AddShowController(&controller);
    renderer.AddShowController(&mask);
    renderer.PaintThread();
    ASSERT_TRUE(WaitUntil([&] { return renderer.FramesPresented() >= 1; }));
    renderer.Lock();
    renderer.UnLock();
    EXPECT_GE(mask.Renders.load(), 1);
    IhxTexturePtr frame = renderer.LastFrame();
    ASSERT_TRUE(frame);
    ASSERT_EQ(frame->GetWidth(), 64u);
    renderer.Context()->LockPaint();
    frame->SaveToFile(dir.file("frame.png"));
    renderer.Context()->UnLockPaint();
  }
  platform::RegisterWindowSystem(nullptr);
  auto bitmap = ThxBitmap::CreateFromFile(dir.file("frame.png"));
  ASSERT_TRUE(bitmap);
  TBitmapData data;
  ASSERT_TRUE(bitmap->Map(TMapAccess::Read, data));
  // Row 4, pixel 4, at 4 bytes a pixel: with a pitch of 256 this is byte 1040. The real pitch is
  // used because rows may be padded.
  const uint8_t* px = static_cast<const uint8_t*>(data.Data) + 4 * data.Pitch + 4 * 4;  // in the 0xC03030 quarter
  // The bytes lie in the order blue, green, red. They are copied out because px must not be read
  // after Unmap.
  const int b = px[0], g = px[1], r = px[2];
  bitmap->Unmap(data);
  // Mask and picture show the same pattern, so each channel is multiplied by itself: 192 * 192 /
  // 255 gives 144 and 48 * 48 / 255 gives 9. The tolerance of 1 allows for rounding.
  EXPECT_NEAR(r, 0xC0 * 0xC0 / 255, 1);
  EXPECT_NEAR(g, 0x30 * 0x30 / 255, 1);
  EXPECT_NEAR(b, 0x30 * 0x30 / 255, 1);
}

TEST(Renderer, AFrozenOutputWaitsUntilItsOwnerFindsItReadyAndFreezesOnlyOnce) {
  RendererFixture f(dmLive);
  f.Renderer->FreezeOutput();  // returns once the frame was painted
  // Waits for the end of the pass that painted the frozen frame before its state is read.
  f.Renderer->Lock();
  f.Renderer->UnLock();
  EXPECT_TRUE(f.Renderer->WaitingForViewPort());
  // The waiting state does not end by itself; this call by the owner clears it.
  f.Renderer->CheckReadyState();
  EXPECT_FALSE(f.Renderer->WaitingForViewPort());
  // A further frame has to be painted completely, as one that froze the output again would show it
  // only then.
  const uint64_t before = f.Renderer->FramesPainted();
  f.Renderer->PaintThread();
  ASSERT_TRUE(WaitUntil([&] { return f.Renderer->FramesPainted() > before; }));
  f.Renderer->Lock();
  f.Renderer->UnLock();
  EXPECT_FALSE(f.Renderer->WaitingForViewPort()) << "the freeze was asked for once";
}

TEST(Renderer, WithLockedOutputFramesArePaintedNotPresented) {
  RendererFixture f(dmLive);
  f.Renderer->SetLockOutput(true);
  f.Renderer->PaintThread();
  ASSERT_TRUE(WaitUntil([&] { return f.Renderer->FramesPainted() >= 1; }));
  // Holding a frame back is not a failure, so the result stays good although nothing was
  // presented.
  EXPECT_TRUE(f.Renderer->DXResult());
  EXPECT_EQ(f.Renderer->FramesPresented(), 0u);
}

TEST(Renderer, FreeingAnAnimatingLiveRendererStopsItsThreadFirst) {
  for (int round = 0; round < 5; ++round) {
    RendererFixture f(dmLive);
    f.Renderer->StartAnimation();
    ASSERT_TRUE(WaitUntil([&] { return f.Controller.Renders.load() >= 3; }));
    // Done in the middle of the animation on purpose. The controller lives on in the fixture, so a
    // paint thread that was still running would go on raising its count.
    f.Renderer.reset();
    const int after = f.Controller.Renders.load();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(f.Controller.Renders.load(), after);
  }
}

}  // namespace
}  // namespace zv

namespace zv {
namespace {

using test::ThxRecordingPaintBuffer;

TEST(RendererReceivers, ALiveOutputHandsTheRemoteStreamA192PixelHighPictureOfItsAspect) {
  {
    RendererFixture f(dmLive);  // 64 x 48
    f.Renderer->SetEnableRemoteStream(true);
    f.Renderer->PaintThread();
    ASSERT_TRUE(WaitUntil([&] { return f.Renderer->FramesPresented() >= 1; }));
    f.Renderer->Lock();
    f.Renderer->UnLock();
    EXPECT_FALSE(f.Renderer->RemoteStreamAvailable()) << "no factory registered";
  }
  auto stream = std::make_shared<ThxRecordingPaintBuffer>();
  // The variable is captured by reference: once it gets a new buffer further down, the factory
  // hands out that one. The last check of this test therefore really covers the edit renderer.
  ThxPresentationsRenderer::RegisterRemoteStreamFactory([&](uint32_t) { return stream; });
  {
    RendererFixture f(dmLive);
    f.Renderer->SetEnableRemoteStream(true);
    f.Renderer->PaintThread();
    ASSERT_TRUE(WaitUntil([&] { return stream->Last() != nullptr; }));
    f.Renderer->Lock();
    f.Renderer->UnLock();
    EXPECT_TRUE(f.Renderer->RemoteStreamAvailable());
    // The product is 255.99, so the width must be rounded; cutting it off would give 255.
    EXPECT_EQ(stream->Last()->GetWidth(), 256);  // 1.3333 x 192
    EXPECT_EQ(stream->Last()->GetHeight(), 192);
  }
  // An output that is not live hands it nothing.
  stream = std::make_shared<ThxRecordingPaintBuffer>();
  {
    RendererFixture f(dmEdit);
    f.Renderer->SetEnableRemoteStream(true);
    f.Renderer->Paint();
    EXPECT_GE(f.Controller.Renders.load(), 1);
  }
  // The registration outlasts the renderers, and the factory refers to a local variable, so it has
  // to go before the test returns.
  ThxPresentationsRenderer::RegisterRemoteStreamFactory(nullptr);
  EXPECT_EQ(stream->Last(), nullptr);
}

TEST(RendererReceivers, TheSenderAndEveryReceiverGetTheSameFrameDataObject) {
  auto sender = std::make_shared<ThxRecordingPaintBuffer>();
  std::string senderName;
  ThxPresentationsRenderer::RegisterAirSendFactory([&](const std::string& Name, uint32_t) {
    senderName = Name;
    return sender;
  });
  RendererFixture f(dmLive);
  auto first = std::make_shared<ThxRecordingPaintBuffer>();
  auto second = std::make_shared<ThxRecordingPaintBuffer>();
  ASSERT_TRUE(f.Renderer->AddPreviewWin(first));
  ASSERT_TRUE(f.Renderer->AddPreviewWin(second));
  f.Renderer->SetEnableAirSend(true);
  f.Renderer->PaintThread();
  ASSERT_TRUE(WaitUntil([&] { return f.Renderer->FramesPresented() >= 1; }));
  // Freed before the lists are compared, so that no frame can arrive in one of them in between.
  f.Renderer.reset();
  ThxPresentationsRenderer::RegisterAirSendFactory(nullptr);
  EXPECT_EQ(senderName, "Zevarinthal Live");
  ASSERT_FALSE(sender->Frames().empty());
  // The lists hold shared pointers, which compare by address: equal means the same objects in the
  // same order, not pictures that look alike.
  EXPECT_EQ(first->Frames(), sender->Frames());
  EXPECT_EQ(second->Frames(), sender->Frames());
}

TEST(RendererReceivers, WithoutASenderFactoryNDIOutputIsUnavailableAndReceiversStillGetFrames) {
  RendererFixture f(dmLive);
  auto receiver = std::make_shared<ThxRecordingPaintBuffer>();
  f.Renderer->AddPreviewWin(receiver);
  f.Renderer->SetEnableAirSend(true);
  f.Renderer->PaintThread();
  // A sender that cannot be made must not keep the frame from being presented.
  ASSERT_TRUE(WaitUntil([&] { return f.Renderer->FramesPresented() >= 1; }));
  EXPECT_FALSE(f.Renderer->AirSendAvailable());
  EXPECT_TRUE(receiver->Last());
  EXPECT_EQ(receiver->Last()->GetWidth(), int(f.Renderer->LastFrame()->GetWidth()));
}

}  // namespace
}  // namespace zv

namespace zv {
namespace {

TEST(RendererChildren, AChildIsPaintedAndPresentedByItsMasterRightAfterTheMastersFrame) {
  RendererFixture master(dmLive);
  ThxPatternController childController;
  // Passing the master to the constructor is enough to enter the child in its list, as the count
  // below shows.
  ThxPresentationsRenderer child(dmFoldBack, dtFoldBack, master.Renderer.get());
  ASSERT_TRUE(child.Init(ThxDirectXHandle::CreateFromHandle(0), TRect(0, 0, 64, 48), false, false, false));
  child.AddShowController(&childController);
  EXPECT_EQ(master.Renderer->Children().Count(), 1);
  master.Renderer->PaintThread();
  ASSERT_TRUE(WaitUntil([&] { return childController.Renders.load() >= 1; }));
  EXPECT_EQ(childController.PaintThreadName(), master.Controller.PaintThreadName()) << "on the master's thread";

  child.SetLockOutput(true);  // a child keeping its output is not painted
  const int before = childController.Renders.load();
  // The child's count is expected to stand still, so it is the master's count that proves a pass
  // took place.
  const uint64_t masterBefore = master.Renderer->FramesPainted();
  master.Renderer->PaintThread();
  ASSERT_TRUE(WaitUntil([&] { return master.Renderer->FramesPainted() > masterBefore; }));
  // The master counts its frame before its children have had their turn, so the child's count is
  // compared only after the whole pass.
  master.Renderer->Lock();  // the pass that painted has ended
  master.Renderer->UnLock();
  EXPECT_EQ(childController.Renders.load(), before);
  child.SetMasterRenderer(nullptr);
  EXPECT_EQ(master.Renderer->Children().Count(), 0);
}

TEST(RendererChildren, FreezeAndTimeLeftReachOnlyEnabledFoldBackChildrenAtTheirNextPass) {
  RendererFixture master(dmLive);
  struct Child {
    ThxPresentationDisplayType Type;
    bool Enabled;
    ThxPatternController Controller;
    std::unique_ptr<ThxPresentationsRenderer> Renderer;
  } children[] = {{dtFoldBack, true, {}, nullptr}, {dtFoldBack, false, {}, nullptr}, {dtAltOutput, true, {}, nullptr}};
  for (Child& c : children) {
    c.Controller.SetDisplayType(c.Type);
    c.Renderer = std::make_unique<ThxPresentationsRenderer>(dmFoldBack, c.Type, master.Renderer.get());
    ASSERT_TRUE(c.Renderer->Init(ThxDirectXHandle::CreateFromHandle(0), TRect(0, 0, 64, 48), false, false, false));
    c.Renderer->AddShowController(&c.Controller);
    c.Renderer->SetEnabled(c.Enabled);
    EXPECT_FALSE(c.Renderer->NeedsFrames()) << "the master shows no slide";
  }
  // Held over both calls, so that no pass can run between them and deliver one without the other.
  master.Renderer->Lock();
  master.Renderer->Children().SetFoldBackRenderersFrozen(true);
  master.Renderer->Children().UpdateFoldBackDurationLeft(42);
  master.Renderer->UnLock();
  // The disabled child is enabled only now: what was sent while it was off
  // never reached it.
  children[1].Renderer->SetEnabled(true);
  master.Renderer->PaintThread();
  for (Child& c : children) ASSERT_TRUE(WaitUntil([&] { return c.Controller.Renders.load() >= 1; }));
  master.Renderer->Lock();  // the pass that painted the children has ended
  master.Renderer->UnLock();
  EXPECT_TRUE(children[0].Renderer->FoldBackFrozen());
  EXPECT_EQ(children[0].Controller.FoldBackDurationLeft(), 42);
  // The first of these was disabled when the values were sent, the second is enabled but of
  // another display type.
  for (Child* c : {&children[1], &children[2]}) {
    EXPECT_FALSE(c->Renderer->FoldBackFrozen());
    EXPECT_EQ(c->Controller.FoldBackDurationLeft(), 0);
  }
  for (Child& c : children) c.Renderer->SetMasterRenderer(nullptr);
}

// A child is paused and resumed on the main thread while the master's paint
// thread starts the child's animations (a transition beginning): the master
// gets only what the child added while it was not paused.
TEST(RendererChildren, PausingAChildWhileItsAnimationsStartOnAnotherThread) {
  ThxPresentationsRenderer master(dmLive, dtMain);
  ThxPresentationsRenderer child(dmFoldBack, dtFoldBack, &master);
  std::atomic<bool> done{false};
  std::thread painter([&] {
    // Starts and stops come in pairs, so whatever the pauses do in between, both counts have to
    // end at 0.
    for (int i = 0; i < 2000; ++i) {
      child.StartAnimation();
      child.StopAnimation();
    }
    done = true;
  });
  while (!done) {
    // A start passed on to the master whose stop falls into a pause must still be taken back, or
    // the master would be left animating for good.
    child.PauseAnimation();
    child.ResumeAnimation();
  }
  painter.join();
  EXPECT_FALSE(child.IsAnimating());
  EXPECT_FALSE(master.IsAnimating()) << "every start the master took came off again";
  child.SetMasterRenderer(nullptr);
}

TEST(RendererChildren, CountedAnimationsMoveWithTheChildAndOnlyWhatItAddedComesOff) {
  ThxPresentationsRenderer first(dmLive, dtMain), second(dmLive, dtMain);
  ThxPresentationsRenderer child(dmFoldBack, dtFoldBack, &first);
  child.StartAnimation();
  child.StartAnimation();
  EXPECT_TRUE(first.IsAnimating());
  // The child's count of 2 is taken off the first master and added to the second.
  child.SetMasterRenderer(&second);
  EXPECT_FALSE(first.IsAnimating()) << "both went with the child";
  EXPECT_TRUE(second.IsAnimating());

  // Disabled, the child's animations leave the master; stopping them
  // afterwards must not take the master's own animation away.
  second.StartAnimation();
  // The second master stands at 3, two from the child and one of its own, and this takes it to 1.
  // The stops that follow lower only the child's count, from 2 to 0, and the third changes
  // nothing.
  child.SetEnabled(false);
  child.StopAnimation();
  child.StopAnimation();
  child.StopAnimation();  // one more than it has: nothing happens
  EXPECT_TRUE(second.IsAnimating());
  second.StopAnimation();
  EXPECT_FALSE(second.IsAnimating());
  child.SetMasterRenderer(nullptr);
}

}  // namespace
}  // namespace zv

namespace zv {
namespace {

TEST(RendererViewPort, TheViewPortEventIsPostedToTheMainThreadNotWaitedFor) {
  RendererFixture f(dmEdit);
  // A plain int will do, as the handler runs on the thread that reads it.
  int raised = 0;
  f.Renderer->OnSetRenderViewPort = [&] { ++raised; };
  f.Controller.ViewPortWanted = rvpPowerPoint;  // the frames that follow keep it
  f.Renderer->Lock();  // a main thread waiting for this lock would deadlock a sent event
  f.Renderer->SetWantViewPort(rvpPowerPoint);
  // The view port itself changes at once; only the event is put off.
  EXPECT_EQ(f.Renderer->ViewPort(), rvpPowerPoint);
  EXPECT_EQ(raised, 0);
  f.Renderer->UnLock();
  // The handler runs on this thread, so it is WaitUntil that lets the posted call through.
  EXPECT_TRUE(WaitUntil([&] { return raised == 1; }));
  f.Renderer->OnSetRenderViewPort = nullptr;
}

}  // namespace
}  // namespace zv

namespace zv {
namespace {

TEST(RendererViewPort, AControllerAsksForTheViewPortWhileItPaintsAndAChildWithoutCompositionKeepsTheFrame) {
  std::mutex lock;
  std::vector<ThxRenderViewPort> seen;
  RendererFixture master(dmLive);
  ThxPresentationsRenderer child(dmFoldBack, dtFoldBack, master.Renderer.get());
  master.Renderer->OnSetRenderViewPort = [&] {
    std::lock_guard<std::mutex> guard(lock);
    seen.push_back(master.Renderer->ViewPort());
  };
  // Goes there and back, so that each round is a real change and raises an event.
  for (ThxRenderViewPort v : {rvpPowerPoint, rvpDirectX}) {
    master.Controller.ViewPortWanted = v;
    master.Renderer->PaintThread();
    ASSERT_TRUE(WaitUntil([&] {
      std::lock_guard<std::mutex> guard(lock);
      return !seen.empty() && seen.back() == v;
    })) << v;
    // The child stays with its own view port in both rounds, also while the master shows the other
    // one.
    EXPECT_EQ(child.ViewPort(), rvpDirectX);
  }
  // The handler refers to locals of this test, so it is removed before they go.
  master.Renderer->OnSetRenderViewPort = nullptr;
  child.SetMasterRenderer(nullptr);
}

}  // namespace
}  // namespace zv

namespace zv {
namespace {

TEST(RendererViewPort, APreviewRequestFromAnyThreadReachesTheMainThreadOnly) {
  RendererFixture f(dmLive);
  std::atomic<int> raised{0};
  const std::thread::id main = std::this_thread::get_id();
  f.Renderer->OnUpdatePreview = [&] {
    EXPECT_EQ(std::this_thread::get_id(), main);
    ++raised;
  };
  // Joined at once, so the request has certainly been made when raised is read, yet this thread
  // has had no chance to run what was posted.
  std::thread([&] { f.Renderer->UpdatePreview(); }).join();
  EXPECT_EQ(raised, 0) << "posted, not called on the asking thread";
  EXPECT_TRUE(WaitUntil([&] { return raised == 1; }));
  f.Renderer->OnUpdatePreview = nullptr;
  f.Renderer->UpdatePreview();  // without a handler nothing is raised
}

}  // namespace
}  // namespace zv
