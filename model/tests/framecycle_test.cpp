// The frame: a request promoted to the active slide, the transition its
// style chooses run through the default library on pooled render targets
// by a clock the test moves, the looks of black and the options view, the
// outputs and modes without transitions, and thumbnails.
#include <gtest/gtest.h>

#include <functional>

#include <cstdlib>
#include <thread>

#include "ZV.SlideElementWeb.h"
#include "ZV.TestBrowser.h"
#include "golive_fixture.h"

namespace zv::test {
namespace {

constexpr TColor kRed = 0x0000FF, kBlue = 0xFF0000;

// Each channel of two 0xAARRGGBB pixels within one step.
::testing::AssertionResult Near(uint32_t Actual, uint32_t Expected) {
  for (int shift = 0; shift < 32; shift += 8) {
    const int a = int(Actual >> shift & 0xFF), e = int(Expected >> shift & 0xFF);
    if (std::abs(a - e) > 1)
      return ::testing::AssertionFailure() << std::hex << "0x" << Actual << " is not near 0x" << Expected;
  }
  return ::testing::AssertionSuccess();
}

template <ThxPresentationDisplayMode Mode, ThxPresentationDisplayType Type = dtMain>
class FrameTest : public GoLiveFixture {
 protected:
  FrameTest() : GoLiveFixture(Mode, Type) {
    Show = AddPresentation("show", {kRed, kBlue, kRed});
    Black = AddPresentation("black", {0x000000});
    Black->SetCurrentSlideNumLow(1);
    Controller->BlackPresentation = Black;
    Controller->PrepareSlide(Black->Slides(0), false);
    Controller->GoLiveLow(lsNextPresentation, Show->Slides(0), true, true, true);
    Frame();
    Requested.clear();
  }
  // A request of the operator, its slide prepared beforehand so that the
  // live output paints it without the prepare thread.
  void Go(ThxGoLiveState Request, ThxSlide* Slide) {
    if (Slide) Controller->PrepareSlide(Slide, false);
    Controller->GoLive(Request, Slide, true, true);
  }

  ThxPresentation* Show = nullptr;
  ThxPresentation* Black = nullptr;
};

using LiveFrame = FrameTest<dmLive>;
using PreviewFrame = FrameTest<dmPreview>;
using FoldBackFrame = FrameTest<dmLive, dtFoldBack>;

TEST_F(LiveFrame, ALinearBlendOfHalfASecondIsHalfWayAfterAQuarterSecond) {
  SetTransition(Show->Slides(1), u"TransitionIn", u"hxDXBlend", 500);
  Go(lsSlide, Show->Slides(1));
  EXPECT_TRUE(Near(TexturePixel(Frame(), 160, 90), 0xFFFF0000)) << "the clock starts with the first frame";
  ASSERT_TRUE(Controller->TransitionRunning());
  EXPECT_EQ(Uid(rskLastActive), "show.1");
  Tick += 250;
  EXPECT_TRUE(Near(TexturePixel(Frame(), 160, 90), 0xFF800080));
  EXPECT_FLOAT_EQ(Show->Slides(1)->ViewPercent(), 0.5f);
  EXPECT_FLOAT_EQ(Show->Slides(0)->ViewPercent(), 0.5f);
  Tick += 250;
  EXPECT_TRUE(Near(TexturePixel(Frame(), 160, 90), 0xFF0000FF));
  Frame();
  EXPECT_FALSE(Controller->TransitionRunning()) << "stopped by the first frame after it reached 100 %";
  EXPECT_EQ(Uid(rskLastActive), "-");
  EXPECT_FALSE(Show->Slides(0)->Showing());
  EXPECT_FLOAT_EQ(Show->Slides(1)->ViewPercent(), 1);
}

TEST_F(LiveFrame, ARequestDuringATransitionStopsItAndBlendsOnFromTheSlideItReached) {
  SetTransition(Show->Slides(1), u"TransitionIn", u"hxDXBlend", 500);
  SetTransition(Show->Slides(2), u"TransitionIn", u"hxDXBlend", 500);
  Go(lsSlide, Show->Slides(1));
  Frame();
  Go(lsSlide, Show->Slides(2));
  EXPECT_TRUE(Near(TexturePixel(Frame(), 160, 90), 0xFF0000FF)) << "the new transition starts from the new slide before";
  EXPECT_EQ(Uid(rskLastActive), "show.2");
  Tick += 250;
  EXPECT_TRUE(Near(TexturePixel(Frame(), 160, 90), 0xFF800080));
}

TEST_F(LiveFrame, AWrapOfTheTickCountEndsNoTransitionEarly) {
  Tick = 0xFFFFFF00u;
  SetTransition(Show->Slides(1), u"TransitionIn", u"hxDXBlend", 500);
  Go(lsSlide, Show->Slides(1));
  Frame();
  Tick += 0x100 + 150;  // 406 ms later, past the wrap
  Frame();
  Frame();
  EXPECT_TRUE(Controller->TransitionRunning());
  EXPECT_LT(Controller->TransitionHandle()->LastPercent(), 1);
}

TEST_F(LiveFrame, LeavingBlackTakesTheBlackSlidesTransition) {
  SetTransition(Black->Slides(0), u"TransitionInBlack", u"hxDXWipeLeft", 400);
  SetTransition(Show->Slides(0), u"TransitionInBlack", u"hxDXWipeUp", 400);
  Go(lsBlack, nullptr);
  Frame();
  EXPECT_EQ(Requested, std::vector<std::u16string>{u"hxDXWipeLeft"}) << "entering black: the black slide's";
  Tick += 1000;
  Frame();
  Frame();
  Requested.clear();
  Go(lsUnBlack, nullptr);
  Frame();
  EXPECT_EQ(Requested, std::vector<std::u16string>{u"hxDXWipeLeft"});
  EXPECT_EQ(Uid(rskActive), "show.1");
}

TEST_F(LiveFrame, TheOptionsViewBlendsWhateverTheSlidesSay) {
  ThxPresentation* options = AddPresentation("options", {kBlue});
  SetTransition(options->Slides(0), u"TransitionIn", u"hxDXWipeDown", 900, trEaseIn);
  // The options view plays; its slide waits for the operator.
  options->Slides(0)->SetStylePropertyValue(u"SlideAdvance", u"Action", dtByte, ThxVariant::Byte(saClick));
  Go(lsOptions, options->Slides(0));
  EXPECT_TRUE(Near(TexturePixel(Frame(), 160, 90), 0xFFFF0000)) << "from the slide shown before";
  EXPECT_EQ(Requested, std::vector<std::u16string>{u"hxDXBlend"});
  Tick += 250;
  EXPECT_TRUE(Near(TexturePixel(Frame(), 160, 90), 0xFF800080)) << "500 ms, linear";
}

TEST_F(LiveFrame, AnUnknownTransitionOrNoDurationChangesTheSlideAtOnce) {
  struct Case {
    const char16_t* UID;
    int Duration;
  };
  int n = 1;
  for (const Case& c : {Case{u"no.such", 500}, Case{u"hxDXBlend", 0}, Case{u"", 500}}) {
    ThxSlide* next = Show->Slides(n);
    SetTransition(next, u"TransitionIn", c.UID, c.Duration);
    Go(lsSlide, next);
    EXPECT_TRUE(Near(TexturePixel(Frame(), 5, 5), n == 1 ? 0xFF0000FF : 0xFFFF0000));
    EXPECT_FALSE(Controller->TransitionRunning());
    n = 3 - n;
  }
}

TEST_F(LiveFrame, TheBackgroundCrossFadesOnlyUnderAnotherTransition) {
  SetTransition(Show->Slides(1), u"TransitionIn", u"hxDXWipeLeft", 500);
  Show->Slides(1)->SetStylePropertyValue(u"TransitionIn", u"LockBackground", dtBoolean, ThxVariant::Bool(true));
  Go(lsSlide, Show->Slides(1));
  Frame();
  EXPECT_TRUE(Controller->BackgroundTransitionRunning());
  EXPECT_EQ(Requested, (std::vector<std::u16string>{u"hxDXWipeLeft", u"hxDXBlend"}));
  Tick += 1000;
  Frame();
  Frame();
  SetTransition(Show->Slides(2), u"TransitionIn", u"hxDXBlend", 500);
  Show->Slides(2)->SetStylePropertyValue(u"TransitionIn", u"LockBackground", dtBoolean, ThxVariant::Bool(true));
  Go(lsSlide, Show->Slides(2));
  Frame();
  EXPECT_TRUE(Controller->TransitionRunning());
  EXPECT_FALSE(Controller->BackgroundTransitionRunning());
}

TEST_F(PreviewFrame, AnotherPresentationComesWithoutTransitionAndASlideOfTheSameWithIt) {
  Controller->AutoCleanup = false;
  ThxPresentation* other = AddPresentation("other", {kBlue});
  SetTransition(other->Slides(0), u"TransitionIn", u"hxDXBlend", 500);
  SetTransition(Show->Slides(1), u"TransitionIn", u"hxDXBlend", 500);
  Go(lsNextPresentation, other->Slides(0));
  Frame();
  EXPECT_FALSE(Controller->TransitionRunning());
  Go(lsNextPresentation, Show->Slides(0));
  Frame();
  Go(lsSlide, Show->Slides(1));
  Frame();
  EXPECT_TRUE(Controller->TransitionRunning());
}

TEST_F(FoldBackFrame, TheFoldBackOutputNeverTransitions) {
  SetTransition(Show->Slides(1), u"TransitionIn", u"hxDXBlend", 500);
  Go(lsSlide, Show->Slides(1));
  EXPECT_TRUE(Near(TexturePixel(Frame(), 160, 90), 0xFF0000FF));
  EXPECT_FALSE(Controller->TransitionRunning());
  EXPECT_TRUE(Requested.empty());
}

class ThumbnailTest : public GoLiveFixture {
 protected:
  ThumbnailTest() : GoLiveFixture(dmThumbs) {}
};

TEST_F(ThumbnailTest, TheCurrentSlideIsRenderedIntoItsThumbnailAtItsDesiredRevision) {
  ThxPresentation* show = AddPresentation("show", {kBlue});
  ThxSlide* slide = show->Slides(0);
  Controller->SetRenderStateSlide(rskCurrent, slide);
  show->SetCurrentSlideNumLow(1);
  slide->SetThumbDesiredRev(7);
  Controller->PaintThumbnail();
  ASSERT_TRUE(slide->Thumbnail());
  EXPECT_TRUE(Controller->ThumbnailResultGood);
  EXPECT_EQ(slide->ThumbRev(), 7);
  EXPECT_EQ(slide->Thumbnail()->Width(), kFrameWidth);
  EXPECT_EQ(Controller->DisplayMode(), dmThumbs) << "the mode comes back";
  EXPECT_EQ(Controller->LastSlidePainted(), slide);
}

}  // namespace
}  // namespace zv::test

namespace zv::test {
namespace {

// A frame painted off the main thread tells the progress to the main thread
// later; a controller freed before then takes that notice with it.
TEST_F(LiveFrame, AProgressNoticeOfAFrameOffTheMainThreadGoesWithItsController) {
  ThxSlide* slide = Show->Slides(1);
  slide->SetStylePropertyValue(u"SlideAdvance", u"Action", dtByte, ThxVariant::Byte(saDelay));
  slide->SetStylePropertyValue(u"SlideAdvance", u"Delay", dtInt, ThxVariant::Int(5000));
  Go(lsSlide, slide);
  while (ThxThread::CheckSynchronize()) {
  }
  std::thread([this] { Frame(); }).join();
  Controller->AbortThreads();
  Controller->SetRenderer(nullptr);
  Controller->ClearPresentations();
  Controller.reset();
  EXPECT_FALSE(ThxThread::CheckSynchronize()) << "nothing left to run for the freed controller";
  Controller = std::make_unique<ThxLiveShowController>(dmLive);
}

}  // namespace
}  // namespace zv::test

namespace zv::test {
namespace {

// Going live on a PowerPoint show's slide hands the main output's screen
// to the show's window; our own slide after it takes the screen back.
TEST_F(LiveFrame, AShowsSlideTakesTheScreenForItsWindowAndOurOwnSlideTakesItBack) {
  ThxPresentation* show = Controller->PresentationList().CreatePresentation(ptPowerPoint);
  ThxSlide* slide = show->SlideList().Add(std::make_unique<ThxSlide>(&show->SlideList()));
  slide->SetUID(u"ppt.1");
  show->SetCurrentSlideNumLow(1);
  Controller->PrepareSlide(slide, false);
  Controller->GoLiveLow(lsNextPresentation, slide, true, true, true);
  Frame();
  ASSERT_EQ(Uid(rskActive), "ppt.1");
  EXPECT_EQ(View.NewViewPort(), rvpPowerPoint);

  ThxPresentation* own = AddPresentation("own", {kBlue});
  Controller->PrepareSlide(own->Slides(0), false);
  Controller->GoLiveLow(lsNextPresentation, own->Slides(0), true, true, true);
  Frame();
  ASSERT_EQ(Uid(rskActive), "own.1");
  EXPECT_EQ(View.NewViewPort(), rvpDirectX);
}

// A controller that is not the output's main one (a message overlay on the
// same renderer) going live leaves the screen to the main controller.
TEST_F(LiveFrame, AnOverlayGoingLiveLeavesTheViewPortToTheMainController) {
  Controller->MainShowController = false;
  View.SetNewViewPort(rvpPowerPoint);
  ThxPresentation* own = AddPresentation("own", {kBlue});
  Controller->PrepareSlide(own->Slides(0), false);
  Controller->GoLiveLow(lsNextPresentation, own->Slides(0), true, true, true);
  Frame();
  ASSERT_EQ(Uid(rskActive), "own.1");
  EXPECT_EQ(View.NewViewPort(), rvpPowerPoint);
  Controller->MainShowController = true;
}

}  // namespace
}  // namespace zv::test

namespace zv::test {
namespace {

// A web page leaving the live output holds its last picture while the
// transition into the next slide runs, and moves again once it ended.
TEST_F(LiveFrame, ALeavingWebPageIsMarkedTransitioningUntilTheTransitionEnds) {
  ThxTestBrowser browser;
  browser.Attach(View);
  ThxPresentation* web = Controller->PresentationList().CreatePresentation(ptWeb);
  ThxSlide* page = web->SlideList().Add(std::make_unique<ThxSlide>(&web->SlideList()));
  page->SetUID(u"web.1");
  auto* resource = new ThxWebResource(CreateUID());
  resource->URL = u"https://example.org/";
  ThxSlideElement* element = page->CreateElement(etWeb, -1);
  element->SetUID(u"WEB");
  element->SetPositionLow(0, 0, 1, 1);
  element->ForegroundPainter()->SetResource(resource);
  web->SetCurrentSlideNumLow(1);
  // The page's live data is made on the prepare thread: frames until it
  // took the screen (a loaded machine needs more than one).
  auto frameUntil = [&](const std::function<bool()>& Done) {
    for (int i = 0; i < 2000 && !Done(); ++i) {
      ThxThread::CheckSynchronize(1);
      Frame();
    }
  };
  Go(lsNextPresentation, page);
  Frame();
  frameUntil([&] { return Uid(rskActive) == "web.1"; });
  ASSERT_EQ(Uid(rskActive), "web.1");
  IhxLiveViewData* data = page->GetLiveWebResourceData();
  ASSERT_NE(data, nullptr);
  EXPECT_FALSE(data->Transitioning());

  // The show before it went with the page's arrival: a new one follows.
  ThxPresentation* own = AddPresentation("own", {kBlue});
  SetTransition(own->Slides(0), u"TransitionIn", u"hxDXBlend", 500);
  own->SetCurrentSlideNumLow(1);
  Go(lsNextPresentation, own->Slides(0));
  Frame();
  frameUntil([&] { return Controller->TransitionRunning(); });
  ASSERT_TRUE(Controller->TransitionRunning());
  EXPECT_TRUE(data->Transitioning()) << "the leaving page is held still";
  Tick += 600;
  Frame();
  Frame();
  EXPECT_FALSE(Controller->TransitionRunning());
  // The transition's end lets the page go: it left with its live data (both
  // are freed by now, so neither is read again).
  EXPECT_EQ(Uid(rskActive), "own.1");
  View.SetWebHandlers({});
}

}  // namespace
}  // namespace zv::test
