// Going live: how each request moves slides through the controller's
// states and flags, black, logo and clear held and left, the bookmark and
// the options view, and preparation on the calling thread or as a pass of
// the prepare thread.
#include <gtest/gtest.h>

#include <chrono>
#include <future>

#include "ZV.TestLiveOutput.h"
#include "golive_fixture.h"

namespace zv::test {
namespace {

class GoLiveTest : public GoLiveFixture {
 protected:
  GoLiveTest() {
    Show = AddPresentation("show", {0x0000FF, 0x00FF00, 0xFF0000});
    Black = AddPresentation("black", {0x000000});
    Controller->BlackPresentation = Black;
    // Slide numbers count from one, so this makes the only black slide the current one of its
    // presentation.
    Black->SetCurrentSlideNumLow(1);
  }
  // A request prepared on this thread, as writing CurrentSlide does.
  void Basic(ThxGoLiveState Request, ThxSlide* Slide) { Controller->GoLiveLow(Request, Slide, true, true, true); }
  // An operator's request, its slide prepared beforehand so that the live
  // output hands it to the frame without the prepare thread.
  void Go(ThxGoLiveState Request, ThxSlide* Slide) {
    // Requests such as lsBlack come without a slide and have nothing to prepare here.
    if (Slide) Controller->PrepareSlide(Slide, false);
    Controller->GoLive(Request, Slide, true, true);
  }

  ThxPresentation* Show = nullptr;
  ThxPresentation* Black = nullptr;
};

TEST_F(GoLiveTest, ASlideOfAnotherPresentationBecomesCurrentAndIsPaintedWithoutTransition) {
  // The slide carries a blend of 500 ms, so the later check that no transition runs would fail if
  // the blend were used.
  SetTransition(Show->Slides(0), u"TransitionIn", u"hxDXBlend", 500);
  Controller->SetCurrentSlide(Show->Slides(0));
  EXPECT_EQ(Uid(rskCurrent), "show.1");
  EXPECT_EQ(Uid(rskPaint), "show.1");
  EXPECT_EQ(Controller->RenderState(rskPaint).State, lsPaint);
  EXPECT_EQ(Show->CurrentSlideNum(), 1);
  EXPECT_TRUE(Show->Slides(0)->GetPrepared());
  // The frame moves the slide from the paint state to the active state and leaves the paint state
  // empty.
  Frame();
  EXPECT_EQ(Uid(rskActive), "show.1");
  EXPECT_EQ(Uid(rskPaint), "-");
  EXPECT_FALSE(Controller->TransitionRunning());
  EXPECT_TRUE(Show->Slides(0)->Showing());
}

TEST_F(GoLiveTest, RequestsWhoseConditionFailsChangeNothing) {
  Basic(lsNextPresentation, Show->Slides(0));
  Frame();
  struct Case {
    const char* What;
    ThxGoLiveState Request;
  };
  // No black, logo, bookmark or options view is on at this point, so each request lacks what it
  // depends on. All cases share one controller, so a change made by one case would also show in
  // the cases after it.
  for (const Case& c : {Case{"leave black while not black", lsUnBlack}, Case{"leave logo without one", lsUnLogo},
                        Case{"logo without a logo presentation", lsLogo}, Case{"restore without bookmark", lsRestoreBookMark},
                        Case{"leave options never entered", lsRestoreOptions}, Case{"reset while nothing is on", lsReset},
                        Case{"a paint is never a request", lsPaint}, Case{"a slide request without slide", lsSlide}}) {
    Basic(c.Request, nullptr);
    EXPECT_EQ(Uid(rskPaint), "-") << c.What;
    EXPECT_EQ(Uid(rskPrepare), "-") << c.What;
    EXPECT_EQ(Uid(rskActive), "show.1") << c.What;
  }
  Basic(lsBlack, nullptr);
  // This frame uses up the first black request. Without it the paint state would still hold the
  // black slide, and the check below could not tell whether the second request had added anything.
  Frame();
  Basic(lsBlack, nullptr);
  EXPECT_EQ(Uid(rskPaint), "-") << "black while black";
}

TEST_F(GoLiveTest, BlackWithoutABlackSlideChangesNothing) {
  Basic(lsNextPresentation, Show->Slides(0));
  Frame();
  // There are two ways to have no black slide: a presentation without slides here, and no
  // presentation at all further down. In both the black flag must stay off, or the controller
  // would count as black with the show still on screen.
  Controller->BlackPresentation = AddPresentation("empty", {});
  Basic(lsBlack, nullptr);
  EXPECT_FALSE(Controller->BlackScreen());
  Controller->BlackPresentation = nullptr;
  Basic(lsBlack, nullptr);
  EXPECT_FALSE(Controller->BlackScreen());
  EXPECT_EQ(Uid(rskPaint), "-");
}

TEST_F(GoLiveTest, TwoRequestsBeforeAFramePaintOnlyTheSecond) {
  Basic(lsNextPresentation, Show->Slides(0));
  Frame();
  Basic(lsSlide, Show->Slides(1));
  // No frame ran since the request for show.2, so this one replaces it in the paint state. The
  // frame below goes from show.1 straight to show.3, and show.2 is never marked as showing.
  Basic(lsSlide, Show->Slides(2));
  Frame();
  EXPECT_EQ(Uid(rskActive), "show.3");
  EXPECT_EQ(Uid(rskCurrent), "show.3");
  EXPECT_FALSE(Show->Slides(1)->Showing());
  EXPECT_FALSE(Show->Slides(0)->Showing()) << "the slide left is hidden once no transition runs";
}

TEST_F(GoLiveTest, GoingLiveWhileBlackHoldsTheSlideUntilBlackIsLeft) {
  Basic(lsNextPresentation, Show->Slides(0));
  Frame();
  // With its slide prepared beforehand, the black request reaches the next frame without waiting
  // for the prepare thread.
  Controller->PrepareSlide(Black->Slides(0), false);
  Controller->SetBlackScreen(true);
  Frame();
  EXPECT_TRUE(Controller->BlackScreen());
  EXPECT_EQ(Uid(rskActive), "black.1");
  EXPECT_EQ(Uid(rskPaused), "show.1");
  EXPECT_TRUE(Controller->BlackOrLogoShown()) << "also once the frame took the request";
  // While black is on, the request moves only the current state to show.2. The active state keeps
  // black.1, and leaving black later brings up show.2, not the show.1 that was paused.
  Go(lsSlide, Show->Slides(1));
  Frame();
  EXPECT_EQ(Uid(rskActive), "black.1") << "black stays on screen";
  EXPECT_EQ(Uid(rskCurrent), "show.2");
  EXPECT_FALSE(Show->Slides(1)->Showing());
  Controller->SetBlackScreen(false);
  Frame();
  EXPECT_FALSE(Controller->BlackScreen());
  EXPECT_EQ(Uid(rskActive), "show.2");
  EXPECT_EQ(Uid(rskPaused), "-");
}

TEST_F(GoLiveTest, ClearWhileBlackOnlyRecordsTheFlagAndLeavingBlackShowsTheSlideWithoutText) {
  Basic(lsNextPresentation, Show->Slides(0));
  Frame();
  Basic(lsBlack, nullptr);
  Frame();
  // Black covers the output, so there is nothing to repaint: the flag is set and the paint state
  // stays empty. The flag takes effect when show.1 returns and its active state carries it.
  Basic(lsClear, nullptr);
  EXPECT_TRUE(Controller->ClearScreen());
  EXPECT_EQ(Uid(rskPaint), "-");
  Basic(lsUnBlack, nullptr);
  Frame();
  EXPECT_EQ(Uid(rskActive), "show.1");
  EXPECT_TRUE(Controller->RenderState(rskActive).ClearScreen);
  EXPECT_TRUE(Controller->RenderState(rskActive).ClearScreenActive);
}

TEST_F(GoLiveTest, TheBookmarkReturnsToTheRememberedSlideAndTheShowBetweenIsDeleted) {
  ThxPresentation* between = AddPresentation("between", {0x808080});
  Basic(lsNextPresentation, Show->Slides(1));
  Frame();
  // The slide on output, show.2, goes into the bookmark state before the other presentation takes
  // over.
  Controller->GoLiveLow(lsNextPresSaveBookMark, between->Slides(0), true, true, true);
  Frame();
  EXPECT_EQ(Uid(rskBookmark), "show.2");
  EXPECT_EQ(Uid(rskActive), "between.1");
  Basic(lsRestoreBookMark, nullptr);
  // Deleting takes two steps. The request only names the presentation, because its slide is still
  // on the output; the frame that brings show.2 back then frees it.
  EXPECT_EQ(Controller->DeletePresentation(), between);
  Frame();
  EXPECT_EQ(Uid(rskActive), "show.2");
  EXPECT_EQ(Uid(rskBookmark), "-");
  EXPECT_EQ(Controller->PresentationList().IndexOf(between), -1) << "freed once the bookmarked slide shows";
}

// Clearing the presentations leaves nothing pointing into them: the next
// go-live would mark a freed presentation deleted.
TEST_F(GoLiveTest, ClearingThePresentationsForgetsThePresentationToDeleteAndTheSlideToResume) {
  ThxPresentation* between = AddPresentation("between", {0x808080});
  Basic(lsNextPresentation, Show->Slides(1));
  Frame();
  Controller->GoLiveLow(lsNextPresSaveBookMark, between->Slides(0), true, true, true);
  Frame();
  // No frame follows this request, so the presentation is still waiting to be deleted when the
  // list is cleared.
  Basic(lsRestoreBookMark, nullptr);
  ASSERT_EQ(Controller->DeletePresentation(), between);
  Controller->ClearPresentations();
  Controller->BlackPresentation = nullptr;  // went with the others
  EXPECT_EQ(Controller->DeletePresentation(), nullptr);
  EXPECT_EQ(Controller->BlackLogoResumeSlide(), nullptr);
  ThxPresentation* next = AddPresentation("next", {0x404040});
  Basic(lsNextPresentation, next->Slides(0));
  Frame();
  EXPECT_EQ(Uid(rskActive), "next.1");
}

TEST_F(GoLiveTest, OptionsTwiceSaveTheFlagsOnceAndLeavingThemRestoresBlackAsABlackRequest) {
  ThxPresentation* options = AddPresentation("options", {0x111111, 0x222222});
  Basic(lsNextPresentation, Show->Slides(0));
  Frame();
  Basic(lsBlack, nullptr);
  Frame();
  // Entering the options view puts the black flag away and turns it off, so that the options slide
  // can be seen.
  Basic(lsOptions, options->Slides(0));
  EXPECT_TRUE(Controller->OptionsActive());
  EXPECT_FALSE(Controller->BlackScreen());
  Frame();
  // Black is already off at this second request. If the flags were saved again, the remembered
  // black would be overwritten with off and could not come back when the options are left.
  Basic(lsOptions, options->Slides(1));
  Frame();
  EXPECT_EQ(Controller->BookmarkOptionsPresentation(), Show);
  Basic(lsRestoreOptions, nullptr);
  EXPECT_FALSE(Controller->OptionsActive());
  EXPECT_TRUE(Controller->BlackScreen());
  EXPECT_EQ(Uid(rskPrepare), "-");
  // Black returns as a request waiting for its frame, while the current state is already back at
  // show.1, the slide beneath it.
  EXPECT_EQ(Uid(rskPaint), "black.1");
  EXPECT_EQ(Uid(rskCurrent), "show.1");
}

TEST_F(GoLiveTest, ResetLeavesBlackAndClearForTheCurrentSlide) {
  Basic(lsNextPresentation, Show->Slides(0));
  Frame();
  Basic(lsClear, nullptr);
  Frame();
  // Clear was set first and black on top of it, so a single reset has both flags to take back
  // before show.1 shows again.
  Basic(lsBlack, nullptr);
  Frame();
  Controller->ResetBlackLogoClearState();
  EXPECT_FALSE(Controller->BlackScreen());
  EXPECT_FALSE(Controller->ClearScreen());
  Frame();
  EXPECT_EQ(Uid(rskActive), "show.1");
}

TEST_F(GoLiveTest, AbortGoLiveShowsTheWaitingSlideAtOnce) {
  Basic(lsNextPresentation, Show->Slides(0));
  Frame();
  // With the last argument false the slide is not prepared within the call and still sits in the
  // prepare state afterwards.
  Controller->GoLiveLow(lsSlide, Show->Slides(2), true, true, false);
  EXPECT_EQ(Uid(rskPrepare), "show.3");
  // No Frame() follows: the abort itself has to bring the waiting slide to the active state and
  // hide the one it replaces.
  Controller->AbortGoLive();
  EXPECT_EQ(Uid(rskActive), "show.3");
  EXPECT_EQ(Uid(rskPrepare), "-");
  EXPECT_FALSE(Show->Slides(0)->Showing());
}

TEST_F(GoLiveTest, AbortGoLiveHoldsTheAnimationMeanwhileAndResumesOnlyAPauseItGot) {
  for (const bool allowed : {true, false}) {
    SCOPED_TRACE(allowed);
    // The log is emptied in each round, so it holds only what this round's abort asked of the
    // view.
    View.AnimationLog.clear();
    // When the view refuses the pause, no resume may follow, since it would restart an animation
    // this call never stopped.
    View.AllowPause = allowed;
    Controller->GoLiveLow(lsSlide, Show->Slides(1), true, true, false);
    Controller->AbortGoLive();
    const std::vector<std::string> expected =
        allowed ? std::vector<std::string>{"pause", "resume"} : std::vector<std::string>{"pause refused"};
    EXPECT_EQ(View.AnimationLog, expected);
  }
  View.AllowPause = true;
}

TEST_F(GoLiveTest, AReadySlideHeldForItsDataIsPaintedWhenItBecomesReady) {
  Basic(lsNextPresentation, Show->Slides(0));
  Frame();
  {
    // The render states are shared with the prepare thread, so the test writes to them only while
    // holding the controller's lock.
    ThxScopedModelLock<ThxShowController> lock(Controller.get());
    Controller->SetRenderStateSlide(rskDelayed, Show->Slides(1));
  }
  Controller->SlideReady(Show->Slides(2));
  EXPECT_EQ(Uid(rskDelayed), "show.2") << "another slide's readiness leaves it waiting";
  Controller->SlideReady(Show->Slides(1));
  EXPECT_EQ(Uid(rskDelayed), "-");
  EXPECT_EQ(Uid(rskPaint), "show.2");
}

TEST_F(GoLiveTest, TheLiveOutputPreparesANewSlideOnThePrepareThread) {
  Basic(lsNextPresentation, Show->Slides(0));
  Frame();
  ThxSlide* next = Show->Slides(1);
  Controller->GoLive(lsSlide, next, true, true);
  ASSERT_TRUE(next->WaitForPrepareEvent(60000));
  // The pass hands the slide over under the lock it signalled in.
  ThxScopedModelLock<ThxShowController> lock(Controller.get());
  EXPECT_EQ(Uid(rskPaint), "show.2");
  // The state keeps the operator's request, lsSlide, whereas the first slide of another
  // presentation in the test further up waits as lsPaint.
  EXPECT_EQ(Controller->RenderState(rskPaint).State, lsSlide);
  EXPECT_TRUE(next->GetPrepared());
}

// A pass prepares with the controller's lock let go while a slide's media
// load. A request made meanwhile is taken up by that pass as soon as the
// slide in hand is set aside; the main window makes its requests first and
// asks for their preparation after: that ask must not abort the pass now
// preparing the very slide asked for (the output kept the old slide).
class LoadingController : public ThxLiveShowController {
 public:
  LoadingController() : ThxLiveShowController(dmLive) {}
  void PrepareSlide(ThxSlide* Slide, bool InThread) override {
    // Only passes of the prepare thread on the two chosen slides are held. Calls on the test's own
    // thread go straight to the base class and so cannot block the test.
    if (InThread && (Slide == Slow || Slide == Next)) {
      UnLock();  // as a painter does while its media load
      (Slide == Slow ? Loading : Taken).set_value();
      (Slide == Slow ? Requested : Asked).wait_for(std::chrono::seconds(20));
      // The lock is taken again before the base class prepares the slide, so that call runs under
      // it as it would without the pause.
      Lock();
    }
    ThxLiveShowController::PrepareSlide(Slide, InThread);
  }
  ThxSlide* Slow = nullptr;
  ThxSlide* Next = nullptr;
  std::promise<void> Loading, Taken;
  // Both are empty until the test assigns them, and waiting on an empty shared_future is
  // undefined. They must be set before a pass can reach Slow.
  std::shared_future<void> Requested, Asked;
};

class LoadingGoLiveTest : public GoLiveFixture {
 protected:
  LoadingGoLiveTest() {
    Controller->SetRenderer(nullptr);
    // The replacement gets only a target size and the renderer. The test clock and the transition
    // factory stay behind with the first controller.
    Controller = std::make_unique<LoadingController>();
    Controller->SetTargetSize(Request().OutputSize);
    Controller->SetRenderer(&View);
    Show = AddPresentation("show", {0x0000FF, 0x00FF00, 0xFF0000});
    // An output that follows, as the alternate output follows the live one.
    Controller->AddChild(&Follower);
  }
  ~LoadingGoLiveTest() override {
    // The controller belongs to the base class and outlives Follower, so the child must be removed
    // here. The threads end before that, so no pass is running while the list of children changes.
    Controller->AbortThreads();
    Controller->RemoveChild(&Follower);
  }
  ThxLiveShowController Follower{dmLive};
  ThxPresentation* Show = nullptr;
};

TEST_F(LoadingGoLiveTest, AskingToPrepareARequestARunningPassTookUpLeavesThePassPreparingIt) {
  auto* c = static_cast<LoadingController*>(Controller.get());
  Controller->GoLiveLow(lsNextPresentation, Show->Slides(0), true, true, true);
  Frame();
  c->Slow = Show->Slides(1);
  c->Next = Show->Slides(2);
  std::promise<void> requested, asked;
  c->Requested = requested.get_future().share();
  c->Asked = asked.get_future().share();
  // The pass starts on show.2 and stops inside PrepareSlide with the lock let go, which is why the
  // request for show.3 below can get in.
  Controller->GoLive(lsSlide, c->Slow, true, true);
  ASSERT_EQ(c->Loading.get_future().wait_for(std::chrono::seconds(20)), std::future_status::ready);
  // The main window's way: the request now, its preparation asked for later.
  Controller->GoLiveLow(lsSlide, c->Next, true, false, false);
  // Let go, the pass finishes with show.2, takes up show.3 and reports it through Taken, where it
  // is held a second time.
  requested.set_value();
  ASSERT_EQ(c->Taken.get_future().wait_for(std::chrono::seconds(20)), std::future_status::ready);
  // The pass is held on show.3 at this moment. If this call aborted it, show.3 would not get to
  // the paint state and the check at the end would fail.
  Controller->GoLivePrepare(lsSlide, false);
  asked.set_value();
  ASSERT_TRUE(c->Next->WaitForPrepareEvent(20000));
  Controller->AbortThreads();  // the pass is over
  ThxScopedModelLock<ThxShowController> lock(Controller.get());
  EXPECT_EQ(Uid(rskPaint), "show.3") << "the slide asked for waits for its frame";
  EXPECT_TRUE(c->Next->GetPrepared());
}

TEST(GoLiveEdit, ARequestInTheEditorEndsTextEditingFirst) {
  struct Editing : ThxLiveShowController {
    Editing() : ThxLiveShowController(dmEdit) {}
    void KillFocus() override { ++Kills; }
    int Kills = 0;
  } controller;
  // The request has no slide and so nothing to show, yet text editing is ended all the same.
  controller.GoLive(lsSlide, nullptr, true, true);
  EXPECT_EQ(controller.Kills, 1);
  controller.GoLive(lsNone, nullptr, true, true);
  EXPECT_EQ(controller.Kills, 1) << "no request, nothing ended";
}

}  // namespace
}  // namespace zv::test

namespace zv::test {
namespace {

// The token store of the presentation going live learns whether it shows
// on an output (live, fold-back, transition preview) or in a view.
struct TokenModeCase {
  ThxPresentationDisplayMode Mode;
  // The value expected in the store's LiveEditMode. Despite the name it is true for the output
  // modes and false for dmPreview and dmEdit.
  bool EditMode;
};

class GoLiveTokenModeTest : public GoLiveFixture, public ::testing::WithParamInterface<TokenModeCase> {
 protected:
  GoLiveTokenModeTest() : GoLiveFixture(GetParam().Mode) {
    // Show is still null while AddPresentation runs below, so the lookup finds no store until the
    // presentation is complete.
    RegisterTokenDataLookup([this](ThxPresentation& P) -> IhxTokenDataPtr {
      return &P == Show ? Store : nullptr;
    });
    Show = AddPresentation("show", {0x0000FF, 0x00FF00});
  }
  // This runs before the base destructor clears the presentations, so the lookup is gone before
  // Store and Show, which it reads.
  ~GoLiveTokenModeTest() override { RegisterTokenDataLookup(nullptr); }

  std::shared_ptr<ThxTestTokenStore> Store = std::make_shared<ThxTestTokenStore>();
  ThxPresentation* Show = nullptr;
};

TEST_P(GoLiveTokenModeTest, TheSlideGoingLiveSetsItsPresentationsTokenMode) {
  // The store starts with the opposite value, so the test passes only if going live really writes
  // the mode.
  Store->LiveEditMode = !GetParam().EditMode;
  Controller->SetCurrentSlide(Show->Slides(1));
  EXPECT_EQ(Store->LiveEditMode, GetParam().EditMode);
}

INSTANTIATE_TEST_SUITE_P(Modes, GoLiveTokenModeTest,
                         ::testing::Values(TokenModeCase{dmLive, true}, TokenModeCase{dmFoldBack, true},
                                           TokenModeCase{dmPreviewTransition, true},
                                           TokenModeCase{dmPreview, false}, TokenModeCase{dmEdit, false}));

}  // namespace
}  // namespace zv::test
