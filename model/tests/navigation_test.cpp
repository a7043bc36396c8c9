// Presentation slides and navigation: creating, inserting, moving and
// deleting slides as undo steps, the current slide and its change on the
// output, stepping through the show (live or not), the show's end and its
// loop, and the automatic advance that fires once per slide.
#include <gtest/gtest.h>

#include <algorithm>

#include "HX.MsgHandler.h"
#include "HX.Thread.h"
#include "ZV.RendererView.h"
#include "model_fixture.h"

namespace zv::test {
namespace {

// The main thread's message queue, there before the controller is made
// (it takes its message handle at construction) and gone after it.
struct ThxMessageQueueScope {
  ThxMessageQueueScope() { InitializeHXMsgHandler(); }
  ~ThxMessageQueueScope() {
    // Runs what is still queued while the message handler exists; after the next call nothing
    // could deliver it.
    Drain();
    FinalizeHXMsgHandler();
  }
  static void Drain() {
    // Repeats until a pass reports nothing handled, because a handled call may itself queue
    // another one.
    while (ThxThread::CheckSynchronize()) {
    }
  }
};

// The order of the bases matters: they are constructed left to right and destroyed in reverse, so
// the queue exists before ModelTest makes its controller and outlives it. Swapped, the controller
// would take its message handle too early.
class NavigationTest : public ThxMessageQueueScope, public ModelTest {
 protected:
  NavigationTest() {
    RegisterSlidePlayBack(CreateSlidePlayBack());
    // The handler captures this and writes to ShowEnds, a member that dies before the controller
    // in the ModelTest base, so the destructor has to unhook it.
    Controller.OnShowEnd = [this](ThxShowController&) { ++ShowEnds; };
  }
  ~NavigationTest() override {
    // Pending calls are delivered here, while the controller, its handler and ShowEnds are all
    // still alive. The drain in the queue scope's own destructor comes only after the controller
    // is gone.
    Drain();
    Controller.OnShowEnd = nullptr;
    RegisterSlidePlayBack(nullptr);
  }

  // The fixture's slide and Count - 1 more, uids "s1", "s2", ...
  std::vector<ThxSlide*> Slides(int Count) {
    // Positions are zero-based and uids one-based: after Slides(3), s[0] is "s1" and s[2] is "s3".
    // The fixture's Slide must still be a listed slide of the presentation, because it becomes the
    // first entry.
    std::vector<ThxSlide*> slides{Slide};
    Slide->SetUID(u"s1");
    for (int i = 2; i <= Count; ++i) {
      slides.push_back(AddSlide(*Presentation));
      slides.back()->SetUID(u"s" + Utf8ToUtf16(std::to_string(i)));
    }
    return slides;
  }
  // Sets the flag directly on the elements, so a test needs no renderer to get a slide whose
  // progress is reported.
  static void MarkPrepared(ThxSlide* S) {
    for (int i = 0; i < S->ElementCount(); ++i) S->Elements(i)->SetPreparedLow(true);
  }
  // Matches a whole notice at any position; the order and number of notices are not checked.
  bool Logged(const std::vector<std::string>& Notices, const std::string& Notice) {
    return std::find(Notices.begin(), Notices.end(), Notice) != Notices.end();
  }

  // The end of the show is reported through the message queue, so a test calls Drain before it
  // reads this count.
  int ShowEnds = 0;
};

TEST_F(NavigationTest, TheFirstSlideOfAnEmptyPresentationBecomesCurrent) {
  // A second presentation is needed because the fixture's own already has a slide. It shares the
  // fixture's Stack, which the new slide is then expected to have taken over.
  ThxPresentation* empty = Controller.PresentationList().CreatePresentation(ptPresentation);
  empty->InitUndoStackInfo(Stack);
  ThxSlide* first = empty->CreateSlide();
  EXPECT_EQ(empty->CurrentSlideNum(), 1);
  EXPECT_EQ(empty->CurrentSlide(), first);
  EXPECT_LT(first->RowID(), 0) << "a temporary row id until the library stores it";
  EXPECT_EQ(first->UndoStack(), Stack);
  empty->CreateSlide();
  EXPECT_EQ(empty->CurrentSlideNum(), 1) << "a later slide leaves the current one";
  EXPECT_EQ(empty->SlideCount(), 2);
}

TEST_F(NavigationTest, CreatingASlideIsOneUndoStep) {
  Presentation->SetCurrentSlideNumLow(1);
  // Only growth is checked, since one step may hold several actions. That it is a single step
  // shows in the one Undo below, which brings the count back to 1.
  const int before = Stack->ActionCount();
  ThxSlide* created = Presentation->CreateSlide();
  EXPECT_GT(Stack->ActionCount(), before);
  EXPECT_EQ(U8(Stack->UndoCaption()), "Create Slide");
  Stack->Undo();
  EXPECT_EQ(Presentation->SlideCount(), 1);
  Stack->Redo();
  ASSERT_EQ(Presentation->SlideCount(), 2);
  EXPECT_EQ(Presentation->Slides(1), created) << "the same slide object comes back";
}

TEST_F(NavigationTest, InsertingBeforeTheCurrentSlideKeepsItCurrent) {
  std::vector<ThxSlide*> s = Slides(2);
  // Number 2 is s[1] at index 1. The insertion at index 0 pushes it to index 2, so its number has
  // to become 3 for the same slide to stay current.
  Presentation->SetCurrentSlideNumLow(2);
  Presentation->CreateSlideAtIndex(0, false);
  EXPECT_EQ(Presentation->CurrentSlideNum(), 3);
  EXPECT_EQ(Presentation->CurrentSlide(), s[1]);
  // Index 3 equals the slide count at this point, so this appends at the end, behind the current
  // slide at index 2.
  Presentation->CreateSlideAtIndex(3, false);
  EXPECT_EQ(Presentation->CurrentSlide(), s[1]) << "after it nothing moves";
  EXPECT_EQ(Presentation->SlideCount(), 4);
}

TEST_F(NavigationTest, AThemedSlideTakesTheLayoutOfTheSlideBeforeIt) {
  // A theme is itself a presentation; its slides are the layouts, and a slide names its layout by
  // uid.
  ThxPresentation* theme = Presentation->Themes().CreatePresentation(ptPresentationTheme);
  theme->InitUndoStackInfo(Stack);
  for (const char16_t* uid : {u"TITLE", u"TITLE_CONTENT", u"TWO_COLUMNS"}) AddSlide(*theme)->SetUID(uid);
  struct Case {
    // The layout of the one slide already there, not of a slide in front of the new one: Index 0
    // inserts ahead of that slide, Index 1 behind it.
    const char16_t* Before;
    int Index;
    const char* Expected;
  };
  const Case cases[] = {
      {u"TITLE", 0, "TITLE"},                 // a title in front stays a title
      {u"TWO_COLUMNS", 0, "TITLE_CONTENT"},   // anything else in front: content
      {u"TITLE", 1, "TITLE_CONTENT"},         // after a title: content
      {u"TWO_COLUMNS", 1, "TWO_COLUMNS"},     // after anything else: the same
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(U8(c.Before) + " at " + std::to_string(c.Index));
    Slide->SetThemeSlideUID(c.Before);
    Slide->SetTheme(theme);
    // Proves that the uid was found among the theme's slides; without a layout to start from, the
    // expectations below would say nothing.
    ASSERT_NE(Slide->MasterSlide(), nullptr);
    ThxSlide* inserted = Presentation->CreateSlideAtIndex(c.Index, true);
    EXPECT_EQ(inserted->Theme(), theme);
    EXPECT_EQ(U8(inserted->ThemeSlideUID()), c.Expected);
    // Leaves the fixture's slide alone in the list again, so that index 0 and 1 mean the same in
    // the next case. The position is looked up because it differs between the cases.
    Presentation->DeleteSlide(Presentation->SlideList().IndexOf(inserted));
  }
}

TEST_F(NavigationTest, MovingTheCurrentSlideKeepsTheNumber) {
  std::vector<ThxSlide*> s = Slides(3);
  Presentation->SetCurrentSlideNumLow(1);
  // The target is the index after the move: s1, s2, s3 becomes s2, s3, s1. Number 1 then stands
  // for s[1].
  Presentation->MoveSlide(0, 2);
  EXPECT_EQ(Presentation->CurrentSlideNum(), 1);
  EXPECT_EQ(Presentation->CurrentSlide(), s[1]) << "another slide now has the number";
  EXPECT_EQ(Presentation->Slides(2), s[0]);
  EXPECT_EQ(U8(Stack->UndoCaption()), "Move Slide");
  // With three slides the highest valid target is 2; a move to the end position, which an
  // insertion would accept, throws.
  EXPECT_THROW(Presentation->MoveSlide(0, 3), EArgumentOutOfRangeException);
}

TEST_F(NavigationTest, DeletingTheLastCurrentSlideMakesTheNewLastCurrent) {
  std::vector<ThxSlide*> s = Slides(3);
  GoCurrent(s[2]);
  // GoCurrent sets only the current state, so the active one is pointed at the slide by hand to
  // see both replaced.
  Controller.SetRenderStateSlide(rskActive, s[2]);
  Controller.TakeNotices();
  // Takes an index, here that of number 3. With two slides left, number 3 no longer exists and the
  // number drops to 2.
  Presentation->DeleteSlide(2);
  EXPECT_EQ(Presentation->SlideCount(), 2);
  EXPECT_EQ(Presentation->CurrentSlideNum(), 2);
  EXPECT_EQ(Controller.RenderStateSlide(rskCurrent), s[1]) << "the states showing it take the new current slide";
  EXPECT_EQ(Controller.RenderStateSlide(rskActive), s[1]);
  const std::vector<std::string> notices = Controller.TakeNotices();
  EXPECT_TRUE(Logged(notices, "SlideChanged"));
  EXPECT_TRUE(Logged(notices, "Invalidate"));
  // The undo step kept the slide: it comes back at its place.
  Stack->Undo();
  ASSERT_EQ(Presentation->SlideCount(), 3);
  EXPECT_EQ(Presentation->Slides(2), s[2]);
}

TEST_F(NavigationTest, WithoutLoggingADeletedSlideIsFreed) {
  std::vector<ThxSlide*> s = Slides(2);
  const int before = Stack->ActionCount();
  // With the log off no undo step takes over the slide, so s[0], which is also the fixture's
  // Slide, must not be touched after the deletion.
  Presentation->UndoLogState().DisableUndoLog();
  Presentation->DeleteSlide(0);
  Presentation->UndoLogState().EnableUndoLog();
  EXPECT_EQ(Stack->ActionCount(), before);
  EXPECT_EQ(Presentation->SlideCount(), 1);
  EXPECT_EQ(Presentation->Slides(0), s[1]);
}

TEST_F(NavigationTest, ClearingTheListLeavesNoCurrentSlide) {
  Slides(3);
  Presentation->SetCurrentSlideNumLow(3);
  Presentation->ClearSlideListWithLog();
  EXPECT_EQ(Presentation->SlideCount(), 0);
  // Slide numbers start at 1, so 0 stands for no current slide.
  EXPECT_EQ(Presentation->CurrentSlideNum(), 0);
  EXPECT_EQ(U8(Stack->UndoCaption()), "(clear slide list)");
}

TEST_F(NavigationTest, AnExtractedSlideLeavesTheListAndEveryState) {
  std::vector<ThxSlide*> s = Slides(2);
  Controller.SetRenderStateSlide(rskPrepare, s[1]);
  // Ownership passes to the caller. The object lives on in taken, so the second call below can
  // still pass its pointer and get null because it is no longer listed.
  std::unique_ptr<ThxSlide> taken = Presentation->ExtractSlide(s[1]);
  ASSERT_EQ(taken.get(), s[1]);
  EXPECT_EQ(Presentation->SlideCount(), 1);
  EXPECT_EQ(Controller.RenderStateSlide(rskPrepare), nullptr);
  EXPECT_EQ(Presentation->ExtractSlide(s[1]), nullptr) << "not listed any more";
}

TEST_F(NavigationTest, OutOfRangeNumbersAreIgnored) {
  Slides(2);
  Presentation->SetCurrentSlideNum(1);
  // Valid numbers are 1 and 2 here; the cases lie just below, just above and on the negative side.
  for (int number : {0, 3, -1}) {
    Presentation->SetCurrentSlideNum(number);
    EXPECT_EQ(Presentation->CurrentSlideNum(), 1) << number;
  }
}

TEST_F(NavigationTest, ConsecutiveCurrentSlideChangesAreOneUndoStep) {
  Slides(4);
  Presentation->SetCurrentSlideNum(1);
  // Keeps the change to 1 apart from those that follow; otherwise they could join it and Undo
  // would go back further than number 1.
  Presentation->CreateSlideAtIndex(4, false);  // another step between
  Presentation->SetCurrentSlideNum(2);
  // Counted after the change to 2, so the changes to 3 and 4 add two actions. All three belong to
  // one step: Undo goes from 4 straight to 1, and Redo straight to 4.
  const int first = Stack->ActionCount();
  Presentation->SetCurrentSlideNum(3);
  Presentation->SetCurrentSlideNum(4);
  EXPECT_EQ(U8(Stack->UndoCaption()), "Set Current Slide");
  EXPECT_EQ(Stack->ActionCount(), first + 2) << "the later changes join the first one's step";
  Stack->Undo();
  EXPECT_EQ(Presentation->CurrentSlideNum(), 1) << "back to the number before the first change";
  Stack->Redo();
  EXPECT_EQ(Presentation->CurrentSlideNum(), 4);
}

TEST_F(NavigationTest, TheSameNumberStillGoesLiveWhenTheOutputShowsAnotherSlide) {
  std::vector<ThxSlide*> s = Slides(2);
  GoCurrent(s[1]);
  // Moves only the number, so presentation and output now disagree: number 1 against s[1] on the
  // output.
  Presentation->SetCurrentSlideNumLow(1);
  Controller.SetRenderStateSlide(rskCurrent, s[1]);
  Controller.TakeNotices();
  // The number is already 1. A check that compared numbers alone would stop here and leave s[1] on
  // the output.
  Presentation->SetCurrentSlideNum(1);
  EXPECT_EQ(Controller.RenderStateSlide(rskCurrent), s[0]);
  EXPECT_EQ(Controller.RenderStateSlide(rskActive), s[0]) << "shown at once";
  EXPECT_EQ(Controller.RenderStateSlide(rskLastActive), nullptr);
  EXPECT_TRUE(s[0]->Showing());
  const std::vector<std::string> notices = Controller.TakeNotices();
  EXPECT_TRUE(Logged(notices, "PlayBackTypeChange"));
}

TEST_F(NavigationTest, StepsGoLiveOnTheShownPresentationAndOnlyMoveTheNumberElsewhere) {
  std::vector<ThxSlide*> s = Slides(3);
  // No slide of this presentation is in the controller's current state yet, so the four steps
  // below must change the number without going live.
  Presentation->SetCurrentSlideNumLow(1);
  Controller.TakeNotices();
  Presentation->NextSlide();
  EXPECT_EQ(Presentation->CurrentSlideNum(), 2);
  EXPECT_EQ(Controller.Count("GoLiveLow"), 0);
  Presentation->LastSlide();
  EXPECT_EQ(Presentation->CurrentSlideNum(), 3);
  Presentation->PrevSlide();
  EXPECT_EQ(Presentation->CurrentSlideNum(), 2);
  Presentation->FirstSlide();
  EXPECT_EQ(Presentation->CurrentSlideNum(), 1);
  // From here the controller's current slide belongs to this presentation, and the same call to
  // NextSlide has to go live as well. GoCurrent also takes the earlier notices, so the count
  // starts again.
  GoCurrent(s[0]);
  Presentation->NextSlide();
  EXPECT_EQ(Controller.Count("GoLiveLow"), 1) << "the output shows this presentation";
}

TEST_F(NavigationTest, TheLastSlideEndsTheShowOrLoopsToTheFirst) {
  std::vector<ThxSlide*> s = Slides(3);
  Presentation->SetCurrentSlideNumLow(3);
  Presentation->NextSlide();
  // Without this the count would be read before the queued report of the show's end had arrived.
  Drain();
  EXPECT_EQ(ShowEnds, 1);
  EXPECT_EQ(Presentation->CurrentSlideNum(), 3);
  Presentation->SetLooping(true);
  Presentation->NextSlide();
  Drain();
  // Still 1 from the first pass: looping replaces the end of the show and does not report it
  // again.
  EXPECT_EQ(ShowEnds, 1);
  EXPECT_EQ(Presentation->CurrentSlideNum(), 1);
  for (ThxSlide* slide : s) EXPECT_TRUE(slide->WantGotoStart()) << "every slide starts over";
}

TEST_F(NavigationTest, ALoopingSingleSlideRestarts) {
  Presentation->SetCurrentSlideNumLow(1);
  Presentation->SetLooping(true);
  // The only slide is both last and first, so the number is 1 before and after; the restart can be
  // seen only in the slide's request to start over.
  Presentation->NextSlide();
  EXPECT_EQ(Presentation->CurrentSlideNum(), 1);
  EXPECT_TRUE(Slide->WantGotoStart()) << "not showing: it starts over when shown";
}

TEST_F(NavigationTest, AnAutoSlideAdvancesOnce) {
  for (bool reportToController : {false, true}) {
    SCOPED_TRACE(reportToController ? "reporting to the controller" : "the controller reports itself");
    // Each round starts from fresh slides, as the first one leaves s[0] already advanced. Slide
    // has to be replaced before Slides(2) runs, which would otherwise reuse the cleared one.
    Stack->Clear();
    Presentation->ClearSlideListWithLog();
    Slide = AddSlide(*Presentation);
    std::vector<ThxSlide*> s = Slides(2);
    // Advancing at once: no delay, no transition in.
    s[0]->SetStylePropertyValue(u"SlideAdvance", u"Action", dtByte, ThxVariant::Byte(saAuto));
    s[0]->SetStylePropertyValue(u"TransitionIn", u"UID", dtStr, ThxVariant::Text(u""));
    GoCurrent(s[0]);
    MarkPrepared(s[0]);
    Controller.SetPlayState(pbsPlaying);
    // These two checks guard the set-up: a slide that is not playing or not prepared would not
    // advance, whatever the code under test does.
    ASSERT_EQ(Controller.PlayState(), pbsPlaying);
    ASSERT_TRUE(s[0]->GetPrepared());
    Controller.TakeNotices();
    Presentation->CalculateProgress(true, reportToController);
    // The second pass finds the advance already made and must not go live again.
    Presentation->CalculateProgress(true, reportToController);
    EXPECT_EQ(Controller.Count("GoLiveLow"), 1);
    EXPECT_TRUE(s[0]->WaitingForUserAction());
    Controller.SetPlayState(pbsStopped);
  }
}

TEST_F(NavigationTest, NoAdvanceWhileNotPlayingOrForAClickSlide) {
  std::vector<ThxSlide*> s = Slides(2);
  GoCurrent(s[0]);
  MarkPrepared(s[0]);
  // Playing and prepared, but without the automatic action: the first half lacks only that
  // condition. The second half sets the action and lacks only the playing state.
  Controller.SetPlayState(pbsPlaying);
  Controller.TakeNotices();
  Presentation->CalculateProgress(true, false);
  EXPECT_EQ(Controller.Count("GoLiveLow"), 0) << "a click slide waits for the operator";
  // Stopped before the action is set, so the slide is at no moment both automatic and playing.
  Controller.SetPlayState(pbsStopped);
  s[0]->SetStylePropertyValue(u"SlideAdvance", u"Action", dtByte, ThxVariant::Byte(saAuto));
  s[0]->SetStylePropertyValue(u"TransitionIn", u"UID", dtStr, ThxVariant::Text(u""));
  Presentation->CalculateProgress(true, false);
  EXPECT_EQ(Controller.Count("GoLiveLow"), 0) << "not playing";
}

TEST_F(NavigationTest, AnUnpreparedSlideReportsNothing) {
  GoCurrent(Slide);
  // One unprepared element is enough to hold back the report for the whole slide.
  Slide->Elements(0)->SetPreparedLow(false);
  EXPECT_FALSE(Presentation->CalculateProgress(true, true));
  MarkPrepared(Slide);
  EXPECT_TRUE(Presentation->CalculateProgress(true, true)) << "the first report changes the values";
  EXPECT_FALSE(Presentation->CalculateProgress(true, true)) << "the same values again";
  EXPECT_TRUE(Controller.ProgressValid());
}

TEST_F(NavigationTest, DuplicateUidsAreFoundExactly) {
  std::vector<ThxSlide*> s = Slides(3);
  EXPECT_FALSE(Presentation->ContainsDuplicateUIDs());
  s[2]->SetUID(u"S1");
  EXPECT_FALSE(Presentation->ContainsDuplicateUIDs()) << "case matters";
  // Setting a uid that is already in use is accepted; the duplicate is found only when asked for.
  s[2]->SetUID(u"s1");
  EXPECT_TRUE(Presentation->ContainsDuplicateUIDs());
  EXPECT_EQ(Presentation->IndexOfSlideByUID(u"s2"), 1);
  EXPECT_EQ(Presentation->FindSlideByUID(u"none"), nullptr);
}

TEST_F(NavigationTest, AddingASlidePutsItAfterTheCurrentOne) {
  std::vector<ThxSlide*> s = Slides(2);
  Presentation->SetCurrentSlideNumLow(1);
  // This is the presentation's own method, not the fixture's helper that appends. The new slide
  // goes to index 1, pushing s[1] to index 2, and becomes current, unlike one made by
  // CreateSlideAtIndex.
  ThxSlide* added = Presentation->AddSlide(false);
  EXPECT_EQ(Presentation->SlideList().IndexOf(added), 1);
  EXPECT_EQ(Presentation->CurrentSlide(), added);
  EXPECT_EQ(U8(Stack->UndoCaption()), "Add or Duplicate Slides");
}

// A renderer view that keeps what the fold-back outputs are told.
class ThxTimeLeftView : public IhxRendererView {
 public:
  std::shared_ptr<IhxContext> Context() const override { return nullptr; }
  // Keeps every call, so the length of the list shows how often the view was told and not just the
  // last value.
  void UpdateFoldBackDurationLeft(int64_t DurationLeft) override { TimeLeft.push_back(DurationLeft); }
  std::vector<int64_t> TimeLeft;
};

TEST(NavigationProgressTest, TheMainOutputTellsTheFoldBackTheTimeLeft) {
  // This test has no fixture, so it makes the queue itself. The queue and the view are declared
  // outside the inner block and therefore outlive the controller that uses them.
  ThxMessageQueueScope queue;
  ThxTimeLeftView view;
  {
    ThxShowController controller;
    controller.SetRenderer(&view);
    ThxPresentation* p = controller.CreatePresentation(ptPresentation);
    ThxSlide* slide = p->SlideList().Add(std::make_unique<ThxSlide>(&p->SlideList()));
    // Five seconds of delay and no transition: 5 s to go.
    slide->SetStylePropertyValue(u"SlideAdvance", u"Action", dtByte, ThxVariant::Byte(saDelay));
    slide->SetStylePropertyValue(u"SlideAdvance", u"Delay", dtInt, ThxVariant::Int(5000));
    slide->SetStylePropertyValue(u"TransitionIn", u"UID", dtStr, ThxVariant::Text(u""));
    controller.SetRenderStateSlide(rskCurrent, slide);
    p->SetCurrentSlideNumLow(1);
    for (int i = 0; i < slide->ElementCount(); ++i) slide->Elements(i)->SetPreparedLow(true);
    // At its start: the slide's clock does not run before it is played, so
    // the time the set-up took on a slow machine does not count.
    slide->GotoStart(true);
    EXPECT_TRUE(p->CalculateProgress(true, true));
    // The delay is given in milliseconds and the duration in units of 100 nanoseconds: 5000 *
    // 10000 = 50000000.
    EXPECT_EQ(controller.Duration(), 50000000);
    EXPECT_EQ(controller.Progress(), 0);
    EXPECT_TRUE(controller.ProgressValid());
    EXPECT_FALSE(p->CalculateProgress(true, true)) << "nothing new to report";
    // Duration minus progress, 50000000 - 0. The list has one entry although the progress was
    // calculated twice.
    EXPECT_EQ(view.TimeLeft, (std::vector<int64_t>{50000000})) << "told once, while the values changed";
    controller.ClearPresentations();
    // The controller was given only a pointer to the view, so it is detached before the block
    // ends.
    controller.SetRenderer(nullptr);
  }
}

}  // namespace
}  // namespace zv::test
