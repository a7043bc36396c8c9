// A renderer painting the pattern controller on the software device for a
// while, as an output does between two slides: the thread its frames are
// painted on, its children's frames, a simple output's window, the sender
// and receivers of its frames, a locked output; the frames against the
// goldens of the pattern.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "HX.Bitmap.h"
#include "HX.ContextSoft.h"
#include "HX.Thread.h"
#include "ZV.OffscreenWindows.h"
#include "ZV.PatternController.h"
#include "ZV.PresentationsRenderer.h"
#include "zv_test_support.h"

namespace zv {
namespace {

using test::ThxPatternController;
using test::ThxRecordingPaintBuffer;

// Each test fills a TFramesSetup, hands it to PaintFrames and judges the TFrames that comes back,
// together with the PNG files left in a temporary folder. PaintFrames builds the windows, the
// renderer, its children and the recording buffers, lets them run for the set time, then collects
// the results and takes the renderers down. Pictures are compared only afterwards, from the files,
// by ExpectSamePicture. The window system and the sender factory are registered globally, so runs
// must follow one another, and PaintFrames clears both registrations at its end.
struct TFramesSetup {
  int Ms = 1000;
  ThxPresentationDisplayMode Mode = dmLive;
  int SimpleW = 0, SimpleH = 0;  // a simple output in a window of this size
  std::vector<ThxPresentationDisplayType> Children;
  bool Sender = false;
  int Receivers = 0;
  bool LockOutput = false;
};

// PaintedOn is the thread name told by the child's own controller, to be held against the master's
// TFrames::PaintedOn.
struct TChildFrames {
  uint64_t Presented = 0;
  std::string PaintedOn;
};

// PaintThread is the name the renderer gives, PaintedOn the one its controller reports.
// ReceiverFrames and ReceiversSameAsSender run in parallel, one entry for each receiver in the
// order it was added.
struct TFrames {
  std::string PaintThread, PaintedOn;
  uint64_t Painted = 0, Presented = 0;
  std::vector<TChildFrames> Children;
  size_t SenderFrames = 0;
  std::vector<bool> ReceiversSameAsSender;
  std::vector<size_t> ReceiverFrames;
  uint32_t FrameWidth = 0, FrameHeight = 0;
  int WindowPresents = 0;
};

// Runs Setup's output for its time; its last frame goes to Dir/master.png,
// each child's to Dir/child-N.png and the window's picture to
// Dir/window.png.
TFrames PaintFrames(const TFramesSetup& Setup, const std::string& Dir) {
  ThxContext::RegisterDefaultCreateMethod([] { return ThxContextSoft::CreateContext(); });
  // Made even when no sender is wanted: it is then handed to nobody and read below as an empty
  // recording.
  auto sender = std::make_shared<ThxRecordingPaintBuffer>();
  if (Setup.Sender)
    ThxPresentationsRenderer::RegisterAirSendFactory(
        [sender](const std::string&, uint32_t) -> IhxPaintBufferPtr { return sender; });
  auto windows = std::make_shared<test::ThxOffscreenWindowSystem>();
  // The width alone decides; SimpleH is not looked at, so the two have to be set together.
  const bool simple = Setup.SimpleW > 0;
  const TRect output(0, 0, 1920, 1080);
  const auto window = simple ? windows->AddWindow(Setup.SimpleW, Setup.SimpleH) : windows->AddWindow(1920, 1080);
  platform::RegisterWindowSystem(windows);

  TFrames result;
  ThxPatternController controller;
  std::vector<std::shared_ptr<ThxRecordingPaintBuffer>> receivers;
  auto renderer = std::make_unique<ThxPresentationsRenderer>(Setup.Mode, dtMain);
  EXPECT_TRUE(renderer->Init(ThxDirectXHandle::CreateFromHandle(window), output, simple, false, false));
  // A simple output keeps the 1920 x 1080 output rectangle given to Init; only its target follows
  // the window.
  renderer->SetTargetSize(simple ? TRect(0, 0, Setup.SimpleW, Setup.SimpleH) : output);
  renderer->SetLockOutput(Setup.LockOutput);
  renderer->SetEnableAirSend(Setup.Sender);
  for (int i = 0; i < Setup.Receivers; ++i) {
    receivers.push_back(std::make_shared<ThxRecordingPaintBuffer>());
    renderer->AddPreviewWin(receivers.back());
  }
  renderer->AddShowController(&controller);

  // Members are destroyed in reverse order, so the renderer goes before the controller whose plain
  // pointer it was given.
  struct TChild {
    std::unique_ptr<ThxPatternController> Controller;
    std::unique_ptr<ThxPresentationsRenderer> Renderer;
  };
  std::vector<TChild> children;
  for (ThxPresentationDisplayType type : Setup.Children) {
    TChild c{std::make_unique<ThxPatternController>(),
             std::make_unique<ThxPresentationsRenderer>(dmFoldBack, type, renderer.get())};
    EXPECT_TRUE(c.Renderer->Init(ThxDirectXHandle::CreateFromHandle(windows->AddWindow(1920, 1080)), output, false,
                                 false, false));
    c.Renderer->AddShowController(c.Controller.get());
    children.push_back(std::move(c));
  }

  controller.StartAnimation(*renderer);
  renderer->Paint();
  // The wait goes through CheckSynchronize in turns of 5 ms instead of one long sleep, so that
  // calls passed to this thread are served meanwhile.
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(Setup.Ms);
  while (std::chrono::steady_clock::now() < end) ThxThread::CheckSynchronize(5);
  controller.StopAnimation(*renderer);
  renderer->PauseAnimation();

  // Without a last frame no file is written, and the later comparison fails on the absent picture.
  // Children's frames are saved under the master's context lock too.
  auto save = [&](ThxPresentationsRenderer& R, const std::string& File) {
    if (IhxTexturePtr frame = R.LastFrame()) {
      renderer->Context()->LockPaint();
      frame->SaveToFile(Dir + "/" + File);
      renderer->Context()->UnLockPaint();
    }
  };
  save(*renderer, "master.png");
  for (size_t i = 0; i < children.size(); ++i) {
    save(*children[i].Renderer, "child-" + std::to_string(i) + ".png");
    result.Children.push_back({children[i].Renderer->FramesPresented(), children[i].Controller->PaintThreadName()});
  }
  result.PaintThread = renderer->PaintThreadName();
  result.PaintedOn = controller.PaintThreadName();
  result.Painted = renderer->FramesPainted();
  result.Presented = renderer->FramesPresented();
  result.SenderFrames = sender->Frames().size();
  // The whole recordings are compared, so a receiver that missed a single frame counts as
  // different.
  for (const auto& r : receivers) {
    result.ReceiverFrames.push_back(r->Frames().size());
    result.ReceiversSameAsSender.push_back(r->Frames() == sender->Frames());
  }
  if (IhxTexturePtr frame = renderer->LastFrame()) {
    result.FrameWidth = frame->GetWidth();
    result.FrameHeight = frame->GetHeight();
  }
  // The children were built with a plain pointer to the renderer, so they go first. The window's
  // picture is read only once the renderers are gone.
  children.clear();
  renderer.reset();
  {
    // Shared ownership keeps the picture alive here; the guard is declared after it and so unlocks
    // before the reference is dropped.
    auto picture = windows->Picture(window);
    std::lock_guard<std::mutex> guard(picture->Lock);
    result.WindowPresents = picture->Presents;
    // Before the first present the picture has no size and no pixels to save.
    if (picture->Presents > 0) {
      ThxBitmap bitmap(picture->Width, picture->Height);
      TBitmapData data;
      if (bitmap.Map(TMapAccess::Write, data)) {
        // The picture's rows lie close together while the bitmap's follow its Pitch, hence the
        // copy by rows: at a width of 960 row 2 starts at byte 2 * 960 * 4 = 7680 of Pixels.
        for (int y = 0; y < picture->Height; ++y)
          std::memcpy(static_cast<uint8_t*>(data.Data) + ptrdiff_t(y) * data.Pitch,
                      picture->Pixels.data() + size_t(y) * size_t(picture->Width) * 4, size_t(picture->Width) * 4);
        bitmap.Unmap(data);
      }
      bitmap.SaveToFile(Dir + "/window.png");
    }
  }
  platform::RegisterWindowSystem(nullptr);
  ThxPresentationsRenderer::RegisterAirSendFactory(nullptr);
  return result;
}

// Both pictures decode to the same size and pixels.
void ExpectSamePicture(const std::string& Actual, const std::string& Golden) {
  // A failed ASSERT leaves only this function; the calling test goes on.
  auto a = ThxBitmap::CreateFromFile(Actual);
  auto g = ThxBitmap::CreateFromFile(Golden);
  ASSERT_TRUE(a && g) << Actual;
  ASSERT_EQ(a->Width(), g->Width());
  ASSERT_EQ(a->Height(), g->Height());
  TBitmapData da, dg;
  ASSERT_TRUE(a->Map(TMapAccess::Read, da));
  ASSERT_TRUE(g->Map(TMapAccess::Read, dg));
  // Counts rows, not pixels: one wrong pixel or a wholly wrong row both add 1. Only Width * 4
  // bytes of a row are compared, which leaves any padding out.
  int differing = 0;
  for (int y = 0; y < a->Height(); ++y)
    if (std::memcmp(static_cast<const uint8_t*>(da.Data) + ptrdiff_t(y) * da.Pitch,
                    static_cast<const uint8_t*>(dg.Data) + ptrdiff_t(y) * dg.Pitch, size_t(a->Width()) * 4) != 0)
      ++differing;
  a->Unmap(da);
  g->Unmap(dg);
  EXPECT_EQ(differing, 0) << "rows differing from " << Golden;
}

TEST(RendererFrames, ALiveOutputPaintsOnItsThreadAndItsFrameEqualsTheGolden) {
  test::TempDir dir;
  // The empty setup means the defaults: 1000 ms, dmLive, a 1920 x 1080 window, no children, sender
  // or receivers.
  const TFrames f = PaintFrames({}, dir.path());
  EXPECT_EQ(f.PaintThread, "ThreadRenderer (Live)");
  EXPECT_GT(f.Presented, 0u);
  ExpectSamePicture(dir.file("master.png"), test::TestData("frames_live_master.png"));
}

TEST(RendererFrames, ChildrenArePaintedOnTheMastersThreadAndTheirFramesEqualTheGolden) {
  test::TempDir dir;
  TFramesSetup setup;
  setup.Children = {dtFoldBack, dtAltOutput};
  const TFrames f = PaintFrames(setup, dir.path());
  ASSERT_EQ(f.Children.size(), 2u);
  for (size_t i = 0; i < f.Children.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_GT(f.Children[i].Presented, 0u);
    EXPECT_EQ(f.Children[i].PaintedOn, f.PaintedOn);
    // The children paint the same pattern as the master.
    ExpectSamePicture(dir.file("child-" + std::to_string(i) + ".png"), test::TestData("frames_live_master.png"));
  }
}

TEST(RendererFrames, ASimpleOutputIsScaledIntoItsWindowAsTheGoldenShows) {
  test::TempDir dir;
  TFramesSetup setup;
  setup.SimpleW = 960;
  setup.SimpleH = 540;
  const TFrames f = PaintFrames(setup, dir.path());
  // The frame stays at the output's size although the window is half as wide and high, so the
  // scaling shows only in window.png.
  EXPECT_EQ(f.FrameWidth, 1920u);
  EXPECT_EQ(f.FrameHeight, 1080u);
  ExpectSamePicture(dir.file("window.png"), test::TestData("frames_simple_960x540_window.png"));
}

TEST(RendererFrames, ASimpleOutputInAWiderWindowIsBufferedAtTheWindowsSize) {
  test::TempDir dir;
  TFramesSetup setup;
  // Only the frame's size is checked, so a shorter run will do; with no frame at all both sizes
  // would stay 0.
  setup.Ms = 300;
  setup.SimpleW = 3840;
  setup.SimpleH = 2160;
  const TFrames f = PaintFrames(setup, dir.path());
  // Here the frame takes the window's size, where the 960 x 540 window above left it at the
  // output's.
  EXPECT_EQ(f.FrameWidth, 3840u);
  EXPECT_EQ(f.FrameHeight, 2160u);
}

TEST(RendererFrames, TheSenderAndTwoReceiversShareEachFrameAndALockedOutputPresentsNothing) {
  test::TempDir dir;
  TFramesSetup shared;
  shared.Sender = true;
  shared.Receivers = 2;
  const TFrames f = PaintFrames(shared, dir.path());
  ASSERT_EQ(f.ReceiverFrames.size(), 2u);
  EXPECT_TRUE(f.ReceiversSameAsSender[0]);
  EXPECT_TRUE(f.ReceiversSameAsSender[1]);
  EXPECT_EQ(f.ReceiverFrames[0], f.SenderFrames);
  TFramesSetup locked;
  locked.LockOutput = true;
  const TFrames l = PaintFrames(locked, dir.path());
  // Frames were painted, so the two zeros below come from the lock and not from an idle renderer.
  // The second zero is the window's own count.
  EXPECT_GT(l.Painted, 0u);
  EXPECT_EQ(l.Presented, 0u);
  EXPECT_EQ(l.WindowPresents, 0);
}

}  // namespace
}  // namespace zv
