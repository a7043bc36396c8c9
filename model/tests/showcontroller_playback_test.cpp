// The show controller's transport: the play state and its reasons, preview
// mode, volume passed to the other outputs, seeking with its acceleration
// and limits, repeat at the end of media, the animation count, progress
// while black, the fold-back texts and the play-back attributes.
#include <gtest/gtest.h>

#include <future>
#include <map>
#include <thread>

#include "HX.Thread.h"

#include "model_fixture.h"
#include "ZV.RendererView.h"
#include "ZV.TestMedia.h"
#include "ZV.TestResources.h"

namespace zv::test {
namespace {

// Drives a show controller's transport by direct calls and checks what reaches the slide
// play-back, the renderer and the child controllers. The PlayBackTest fixture registers a test
// play-back that logs its commands, attaches a renderer that counts animation starts and stops,
// and makes Slide current; its tests then compare the log, the counts and the controller's own
// state. The play-back is registered through a free function, not held by the fixture's
// controller, so it is taken back after use. Times count units of 100 ns, which makes one second
// 10,000,000.
constexpr int64_t kSecond = 10000000;

// Starts and Stops count only the calls that get through to the renderer. Nested requests that the
// controller absorbs leave them unchanged, which is what the animation tests rely on.
class CountingRenderer : public IhxRendererView {
 public:
  std::shared_ptr<IhxContext> Context() const override { return nullptr; }
  void StartAnimation() override { ++Starts; }
  void StopAnimation() override { ++Stops; }
  int Starts = 0, Stops = 0;
};

class PlayBackTest : public ModelTest {
 protected:
  // The play-back is registered and the renderer set before GoCurrent, so the slide becomes
  // current with both in place.
  PlayBackTest() {
    PlayBack = std::make_shared<ThxTestClipPlayBack>();
    PlayBack->Length = 60 * kSecond;
    RegisterSlidePlayBack(PlayBack);
    Controller.SetRenderer(&Renderer);
    GoCurrent(Slide);
  }
  ~PlayBackTest() override { RegisterSlidePlayBack(nullptr); }

  // One seek tick and the frame the renderer paints after it; the
  // distance moved.
  int64_t Tick() {
    const int64_t before = Controller.Progress();
    Controller.SeekTick();
    Controller.CalculateProgress(true);
    // The distance is signed: negative while rewinding, and 0 once a limit holds the position.
    return Controller.Progress() - before;
  }

  // Kept here as well as registered, so that a test can still change Length and read the log,
  // positions and bookmarks later.
  std::shared_ptr<ThxTestClipPlayBack> PlayBack;
  CountingRenderer Renderer;
};

TEST_F(PlayBackTest, SeekingForwardAcceleratesAfter8_25_50And75Ticks) {
  Controller.CalculateProgress(false);
  Controller.SeekForward();
  EXPECT_TRUE(Controller.InSeek());
  EXPECT_TRUE(Controller.SeekTimerEnabled());
  struct Range {
    int From, To;
    int64_t Step;
  };
  // Steps grow from 0.05 s to 0.35, 0.65, 0.95 and 1.25 s. The 80 ticks add up to 0.4 + 5.95 +
  // 16.25 + 23.75 + 6.25 = 52.6 s, which stays below the clip's 60 s, so the end limit never
  // shortens a step.
  const Range ranges[] = {{1, 8, 500000}, {9, 25, 3500000}, {26, 50, 6500000}, {51, 75, 9500000},
                          {76, 80, 12500000}};
  // ASSERT leaves the test at the first wrong step.
  for (const Range& r : ranges)
    for (int tick = r.From; tick <= r.To; ++tick) ASSERT_EQ(Tick(), r.Step) << "tick " << tick;
  EXPECT_EQ(Controller.SeekSpeed(), 4);
  Controller.SeekEnd();
  EXPECT_FALSE(Controller.SeekTimerEnabled());
  EXPECT_EQ(PlayBack->Log.back(), "seek end");
}

TEST_F(PlayBackTest, SeekingStopsAtTheDurationAndAtZeroWhenRewinding) {
  PlayBack->Length = 2 * kSecond;
  Controller.CalculateProgress(false);
  Controller.SeekForward();
  // Eight ticks of 0.05 s and four of 0.35 s reach 1.8 s, and tick 13 would pass the 2 s end. The
  // remaining ticks check that the position stays there.
  for (int i = 0; i < 60; ++i) Tick();
  EXPECT_EQ(Controller.Progress(), 2 * kSecond);
  Controller.SeekEnd();
  Controller.SeekRewind();
  EXPECT_EQ(PlayBack->Log.back(), "seek back");
  for (int i = 0; i < 60; ++i) Tick();
  EXPECT_EQ(Controller.Progress(), 0);
  Controller.SeekEnd();
  EXPECT_EQ(Controller.AnimationCount(), 0);
}

// Key repeat, the remote and MIDI ask for a seek again while one runs:
// one SeekEnd still ends the renderer's continuous painting.
TEST_F(PlayBackTest, ASeekAskedAgainWhileOneRunsIsEndedByOneSeekEnd) {
  Controller.CalculateProgress(false);
  Controller.SeekForward();
  Controller.SeekForward();
  Controller.SeekRewind();
  EXPECT_EQ(PlayBack->Log.back(), "seek back") << "the last request sets the direction";
  // Three requests count as one seek. Were each of them counted, the single SeekEnd below would
  // leave the renderer painting.
  EXPECT_EQ(Controller.AnimationCount(), 1);
  Controller.SeekEnd();
  EXPECT_EQ(Controller.AnimationCount(), 0);
  EXPECT_EQ(Renderer.Starts, 1);
  EXPECT_EQ(Renderer.Stops, 1);
}

TEST_F(PlayBackTest, TheAnimationCountStartsAndStopsTheRendererOnceAndNeverGoesBelowZero) {
  // A stop with nothing running must leave the count at 0. At -1 the next start would only bring
  // it back to 0, and the renderer would not be started.
  Controller.StopAnimation();
  EXPECT_EQ(Controller.AnimationCount(), 0);
  Controller.StartAnimation();
  Controller.StartAnimation();
  // The count goes from 2 to 1 here, so the renderer keeps running.
  Controller.StopAnimation();
  EXPECT_EQ(Renderer.Starts, 1);
  EXPECT_EQ(Renderer.Stops, 0);
  Controller.StopAnimation();
  Controller.StopAnimation();
  EXPECT_EQ(Renderer.Stops, 1);
  EXPECT_EQ(Controller.AnimationCount(), 0);
  Controller.StartAnimation();
  EXPECT_EQ(Renderer.Starts, 2);
}

TEST_F(PlayBackTest, PlayStateCommandsReachTheSlideWithTheOperatorsReason) {
  ThxRecordingShowController child;
  Controller.AddChild(&child);
  Controller.SetPlayState(pbsPlaying);
  Controller.SetPlayState(pbsPlaying);  // no change, no command
  Controller.SetPlayState(pbsPaused);
  // Three SetPlayState calls leave two entries. Both carry the reason 4, while the play and pause
  // of preview mode below carry 16.
  EXPECT_EQ(PlayBack->Log, (std::vector<std::string>{"play 4", "pause 4"}));
  EXPECT_EQ(child.PlayState(), pbsPaused);
  Controller.SetPreviewMode(true);
  EXPECT_EQ(PlayBack->Log.back(), "play 16");
  EXPECT_TRUE(child.PreviewMode());
  Controller.Stop();
  // Stopping leaves preview mode first.
  EXPECT_FALSE(Controller.PreviewMode());
  // Stop adds two entries here, first the pause that ends preview mode and then the stop itself,
  // so the pause is the last but one.
  EXPECT_EQ(PlayBack->Log[PlayBack->Log.size() - 2], "pause 16");
  EXPECT_EQ(PlayBack->Log.back(), "stop");
  EXPECT_EQ(child.PlayState(), pbsStopped);
  Controller.RemoveChild(&child);
}

TEST_F(PlayBackTest, ProgressReachesTheChildrensSlides) {
  ThxRecordingShowController child;
  ThxPresentation* presentation = child.PresentationList().CreatePresentation(ptPresentation);
  ThxSlide* childSlide = AddSlide(*presentation);
  child.SetRenderStateSlide(rskCurrent, childSlide);
  Controller.AddChild(&child);
  Controller.SetProgress(1234);
  // Position is keyed by slide, so the one play-back serving both controllers shows which slides
  // were moved.
  EXPECT_EQ(PlayBack->Position[Slide], 1234);
  EXPECT_EQ(PlayBack->Position[childSlide], 1234);
  Controller.RemoveChild(&child);
  child.ClearRenderState(rskCurrent);
}

TEST_F(PlayBackTest, WithoutACurrentSlidePlayAndPauseOnlySetTheState) {
  Controller.ClearRenderState(rskCurrent);
  Controller.Play();
  EXPECT_EQ(Controller.PlayState(), pbsPlaying);
  // With no slide to move, neither the seek nor PlayNext may do anything; a seek left running here
  // would show in InSeek.
  Controller.SeekForward();
  Controller.PlayNext();
  EXPECT_FALSE(Controller.InSeek());
  EXPECT_TRUE(PlayBack->Log.empty());
}

TEST_F(PlayBackTest, VolumeChangesReachTheOtherOutputs) {
  ThxRecordingShowController alternate, foldBack;
  Controller.AddChild(&alternate);
  Controller.AddChild(&foldBack);
  Controller.SetVolume(30);
  EXPECT_EQ(alternate.Volume(), 30);
  EXPECT_EQ(foldBack.Volume(), 30);
  // Three controllers take the new volume but a single entry is logged, as neither child has a
  // current slide.
  EXPECT_EQ(PlayBack->Log, std::vector<std::string>{"volume"});
  Controller.SetMute(true);
  // Setting the same mute state again must not send a command: the log grows from 1 to 2 entries,
  // not to 3.
  Controller.SetMute(true);
  EXPECT_EQ(PlayBack->Log.size(), 2u);
  Controller.RemoveChild(&alternate);
  Controller.RemoveChild(&foldBack);
}

TEST_F(PlayBackTest, ARepeatingSlideRestartsItsMediaAtTheEnd) {
  EXPECT_TRUE(Controller.GraphComplete());
  Controller.SetRepeating(true);
  EXPECT_TRUE(Controller.Repeating());
  // A seek is started on purpose: the restart at the end of the media must also end it.
  // GraphComplete returns false when it restarts the slide, and true when the media is really
  // over.
  Controller.SeekForward();
  EXPECT_FALSE(Controller.GraphComplete());
  EXPECT_FALSE(Controller.InSeek());
  EXPECT_EQ(PlayBack->Log.back(), "start");
}

TEST_F(PlayBackTest, ProgressSetWhileBlackMovesTheBookmark) {
  Controller.RenderState(rskActive).State = lsBlack;
  Controller.SetProgress(7 * kSecond);
  EXPECT_EQ(PlayBack->BookMark[Slide], 7 * kSecond);
  Controller.RenderState(rskActive).State = lsSlide;
  Controller.SetProgress(9 * kSecond);
  // Out of black the bookmark keeps its 7 s although progress was set to 9 s.
  EXPECT_EQ(PlayBack->BookMark[Slide], 7 * kSecond);
}

TEST_F(PlayBackTest, ProgressIsReportedOnlyWhenItChanged) {
  int reports = 0;
  Controller.OnProgressChange = [&reports](ThxShowController&) { ++reports; };
  Controller.UpdateProgress();  // nothing calculated yet
  EXPECT_EQ(reports, 0);
  // As at the end of each painted frame.
  EXPECT_TRUE(Controller.CalculateProgress(true));
  EXPECT_FALSE(Controller.CalculateProgress(true));
  // The first call reports the change and uses it up, so the second finds nothing new and the
  // count stays at 1.
  Controller.UpdateProgress();
  Controller.UpdateProgress();
  EXPECT_EQ(reports, 1);
  Controller.SetProgress(kSecond);
  Controller.CalculateProgress(true);
  Controller.UpdateProgress();
  EXPECT_EQ(reports, 2);
  EXPECT_EQ(Controller.Duration(), 60 * kSecond);
}

// A renderer view that keeps what the fold-back outputs are told.
class TimeLeftRenderer : public CountingRenderer {
 public:
  void UpdateFoldBackDurationLeft(int64_t DurationLeft) override { TimeLeft.push_back(DurationLeft); }
  std::vector<int64_t> TimeLeft;
};

// The main output's frames, through the registered slide play-back.
TEST(PlayBackProgressTest, APaintedFrameTellsTheFoldBackTheTimeLeft) {
  // Uses the play-back from CreateSlidePlayBack instead of the logging one, so the duration comes
  // from the slide's own properties.
  RegisterSlidePlayBack(CreateSlidePlayBack());
  // Declared outside the block so that it outlives the controller that points to it.
  TimeLeftRenderer view;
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
    // Held at its start: the time the set-up took on a slow machine is no progress.
    slide->GotoStart(true);
    EXPECT_TRUE(controller.CalculateProgress(true));
    EXPECT_FALSE(controller.CalculateProgress(true)) << "nothing new";
    EXPECT_EQ(controller.Duration(), 5 * kSecond);
    EXPECT_TRUE(controller.ProgressValid());
    // Two frames were calculated but only the one with new progress sends a notice: 50,000,000
    // units of duration less 0 of progress.
    EXPECT_EQ(view.TimeLeft, (std::vector<int64_t>{5 * kSecond}));
    controller.ClearPresentations();
    controller.SetRenderer(nullptr);
  }
  RegisterSlidePlayBack(nullptr);
}

TEST_F(PlayBackTest, AProgressDragKeepsTheRendererAnimating) {
  Controller.ProgressStart();
  Controller.ProgressStart();
  EXPECT_EQ(Controller.AnimationCount(), 1);
  Controller.ProgressEnd();
  Controller.ProgressEnd();
  EXPECT_EQ(Controller.AnimationCount(), 0);
  // Repeated starts and ends of a drag reach the play-back once each, in step with the count that
  // goes to 1 and back to 0.
  EXPECT_EQ(PlayBack->Log, (std::vector<std::string>{"drag", "drag end"}));
}

TEST_F(PlayBackTest, FoldBackTextsGoOnlyToAFoldBackOutput) {
  // The fixture's controller is not a fold-back output, so the text is dropped before it reaches
  // the play-back.
  Controller.UpdateFoldBackNextItem(u"Hymn", 5);
  EXPECT_TRUE(PlayBack->Log.empty());
  ThxRecordingShowController foldBack(dmFoldBack, dtFoldBack);
  ThxPresentation* presentation = foldBack.PresentationList().CreatePresentation(ptPresentation);
  ThxSlide* slide = AddSlide(*presentation);
  foldBack.SetRenderStateSlide(rskCurrent, slide);
  foldBack.UpdateFoldBackNextItem(u"Hymn", 5);
  // Only the time is new: the controller keeps the text "Hymn" and sends it again with 3 in place
  // of 5.
  foldBack.UpdateFoldBackDurationLeft(3);
  foldBack.UpdateNurseryAlert(u"Room 2");
  EXPECT_EQ(PlayBack->Log, (std::vector<std::string>{"next item Hymn 5", "next item Hymn 3", "nursery Room 2"}));
  foldBack.ClearRenderState(rskCurrent);
}

TEST_F(PlayBackTest, UsingTheTransportWithoutTheServiceNamesWhatToRegister) {
  RegisterSlidePlayBack(nullptr);
  try {
    Controller.Play();
    // FAIL returns from the test, so it is reached only if Play did not throw.
    FAIL();
  } catch (const Exception& e) {
    EXPECT_NE(U8(e.Message()).find("RegisterSlidePlayBack"), std::string::npos);
  }
}

// A timed resource that offers the transport of a DVD clip.
class MenuResource : public ThxTestTimedResource {
 public:
  using ThxTestTimedResource::ThxTestTimedResource;
  ThxPlayBackAttributes GetPlayBackAttributes() override { return pbaPlayPause | pbaChapters | pbaMenu; }
};

TEST_F(PlayBackTest, TwoMenusOnOneSlideOfferNoMenu) {
  RegisterTestResourceKinds();
  auto add = [this](const std::u16string& File) {
    ThxSlideElement* element = Slide->CreateElement(etVideo, -1);
    auto* resource = new MenuResource(CreateUID());
    resource->SetFileName(File);
    element->ForegroundPainter()->SetResource(resource);
    // A clip that is not interactive repeats and loses its chapters and menu, so the menu rule can
    // be tested only with interactive ones.
    element->ForegroundPainter()->SetInteractive(true);
    return element;
  };
  add(u"a.vob");
  Controller.UpdatePlayBackAttributes();
  EXPECT_TRUE(Controller.PresentationPlayBackAttributes() & pbaMenu);
  // MenuResource does not offer next and previous itself; the controller adds them.
  EXPECT_TRUE(Controller.PresentationPlayBackAttributes() & pbaNextPrev);
  add(u"b.vob");
  // The notice recomputes them (the recording controller only logs it).
  Controller.ThxShowController::PlayBackTypeChange();
  // With two menus it would be unclear which one a command means, so the menu goes while the
  // chapters stay.
  EXPECT_FALSE(Controller.PresentationPlayBackAttributes() & pbaMenu);
  EXPECT_TRUE(Controller.PresentationPlayBackAttributes() & pbaChapters);
  // Black or logo is offered as a hot attribute only in such a state; the next test sets lsLogo
  // and expects it.
  EXPECT_EQ(Controller.HotPlayBackAttributes() & pbaBlackOrLogo, 0u);
}

TEST_F(PlayBackTest, ALoopingClipOffersNoChaptersAndIsNotCounted) {
  RegisterTestResourceKinds();
  for (const char16_t* file : {u"a.vob", u"b.vob"}) {
    ThxSlideElement* element = Slide->CreateElement(etVideo, -1);
    auto* resource = new MenuResource(CreateUID());
    resource->SetFileName(file);
    element->ForegroundPainter()->SetResource(resource);
  }
  // Not interactive: both repeat, so neither keeps chapters or the menu.
  Controller.UpdatePlayBackAttributes();
  EXPECT_TRUE(Controller.PresentationPlayBackAttributes() & pbaPlayPause);
  EXPECT_FALSE(Controller.PresentationPlayBackAttributes() & (pbaChapters | pbaMenu));
  Controller.RenderState(rskActive).State = lsLogo;
  EXPECT_TRUE(Controller.HotPlayBackAttributes() & pbaBlackOrLogo);
}

// Counts the retries of the delayed changes that reach the main thread.
class RetryCountingController : public ThxShowController {
 public:
  int Retries = 0;

 protected:
  // Counts first and then passes the message on, so the base class still carries out the delivery.
  void MessageProc(int64_t Message) override {
    if (Message == 36906) ++Retries;
    ThxShowController::MessageProc(Message);
  }
};

TEST(DelayedChanges, WhileTheLockIsBusyAtMostOneRetryIsPending) {
  // Message delivery has to exist before the controller is made and must end after it is gone,
  // hence the inner block.
  InitializeHXMsgHandler();
  {
    RetryCountingController controller;
    for (int round = 1; round <= 2; ++round) {
      // The first promise tells that the lock is held; the second keeps it held until the
      // deliveries have been tried.
      std::promise<void> locked, release;
      std::thread holder([&] {
        controller.Lock();
        locked.set_value();
        release.get_future().wait();
        controller.UnLock();
      });
      // Without this wait the deliveries could run before the thread has the lock, find it free
      // and queue no retry.
      locked.get_future().wait();
      for (int i = 0; i < 3; ++i) controller.DeliverDelayedChanges();
      // The lock is given back and the thread joined before the queue is drained, so the retry
      // finds the lock free instead of busy again.
      release.set_value();
      holder.join();
      while (ThxThread::CheckSynchronize()) {
      }
      // The retry that ran lets the next busy lock queue one again.
      EXPECT_EQ(controller.Retries, round);
    }
  }
  FinalizeHXMsgHandler();
}

}  // namespace
}  // namespace zv::test
