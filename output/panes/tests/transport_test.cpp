// The transport bars over a display control's controller: hidden without
// attributes, the time texts, a progress past the duration, the chapter
// skip of a short press and the seek of a long one (ended on release also
// after a stop), previous and next at the ends (PowerPoint keeps both),
// black on a live bar, the compact bar giving up its position bar first,
// and the handlers of the controller given back on unbinding.
#include <gtest/gtest.h>

#include "HXctrl.Button.VCL.h"
#include "HXctrl.ImageTrackBar.VCL.h"
#include "HXctrl.Panel.VCL.h"
#include "ZV.ShowController.Live.h"
#include "ZV.TransportBinding.h"
#include "ZVframe.VideoControls.VCL.h"
#include "ZVframe.VideoControlsMini.VCL.h"
#include "transport_support.h"

namespace zv {
namespace {

TEST(TransportTexts, TimesPositionsAndCounter) {
  struct Case {
    int64_t Seconds;
    const char16_t* Text;
  };
  for (const Case& c : {Case{0, u"0:00"}, Case{59, u"0:59"}, Case{3599, u"59:59"}, Case{3600, u"1:00:00"},
                        Case{3661, u"1:01:01"}, Case{-5, u"0:00"}})
    EXPECT_EQ(FormatMediaTime(c.Seconds), c.Text) << c.Seconds;
  EXPECT_EQ(TransportPositionOf(5, 0), 0);
  EXPECT_EQ(TransportPositionOf(5, 10), 50000);
  EXPECT_EQ(TransportPositionOf(20, 10), 100000);
  EXPECT_EQ(TransportPositionOf(-3, 10), 0);
  EXPECT_EQ(SlideCounterText(3, 7), u"Slide 3 of 7");
}

class TransportTest : public test::TTransportFixture {
 protected:
  void FreeBars() override {
    Bar.reset();
    Mini.reset();
  }
  TFrame_VideoControls& MakeBar(int Width = 400) {
    Bar = std::make_unique<TFrame_VideoControls>(nullptr);
    Bar->SetBounds(0, 0, Width, 80);
    Bar->SetPresentationWin(Win.get());
    Bar->Arrange();
    return *Bar;
  }
  std::unique_ptr<TFrame_VideoControls> Bar;
  std::unique_ptr<TFrame_VideoControlsMini> Mini;
};

TEST_F(TransportTest, NoAttributesHideTheBar) {
  TFrame_VideoControls& bar = MakeBar();
  EXPECT_EQ(bar.EffectiveAttributes(), 0u);
  EXPECT_EQ(bar.Height(), 0);
  EXPECT_FALSE(bar.Visible());
  bar.SetInitialPlayBackAttributes(pbaNextPrev);
  bar.Arrange();
  EXPECT_GT(bar.Height(), 0);
  EXPECT_TRUE(bar.Panel_SlideInfo->Visible());
}

TEST_F(TransportTest, ProgressPastTheDurationShowsTheEnd) {
  Show(ptVideo, 1, 1, true);
  TFrame_VideoControls& bar = MakeBar();
  Controller().SetPlayState(pbsPlaying);
  Controller().ReportProgress(90 * test::kSecond, 60 * test::kSecond, true);
  bar.UpdateState();
  EXPECT_EQ(bar.Progress->Position(), 100000);
  EXPECT_TRUE(bar.Progress->Enabled());
  EXPECT_EQ(bar.Panel_Time->Caption(), u"1:00 / 1:00");
  bar.TimePanelClick();
  EXPECT_EQ(bar.Panel_Time->Caption(), u"1:00 / -0:00");
  Controller().ReportProgress(30 * test::kSecond, 3600 * test::kSecond, true);
  bar.UpdateProgress();
  EXPECT_EQ(bar.Progress->Position(), 833);
  EXPECT_EQ(bar.Panel_Time->Caption(), u"0:30 / -59:30");
}

TEST_F(TransportTest, AShortPressSkipsAChapterAndAHeldOneSeeksUntilReleasedAfterAStop) {
  Show(ptVideo, 1, 1, true, true);
  TFrame_VideoControls& bar = MakeBar();
  ASSERT_TRUE(Controller().PresentationPlayBackAttributes() & pbaChapters);
  Controller().SetPlayState(pbsPlaying);
  Controller().ReportProgress(10 * test::kSecond, 60 * test::kSecond, true);
  bar.UpdateState();
  ASSERT_TRUE(bar.ImageButtonForward->Visible());
  ASSERT_TRUE(bar.ImageButtonForward->Enabled());

  // Released before the hold time: one chapter on.
  bar.SeekButtonDown(true);
  EXPECT_TRUE(bar.SeekDelayPending());
  bar.SeekButtonUp();
  EXPECT_EQ(Count("next"), 1);
  EXPECT_EQ(Count("seek"), 0);

  // Held past it: a seek, which the release ends even though the
  // controller stopped meanwhile.
  bar.SeekButtonDown(true);
  bar.SeekDelayTimerTimer();
  EXPECT_EQ(Count("seek"), 1);
  EXPECT_TRUE(Controller().InSeek());
  Controller().Stop();
  bar.SeekButtonUp();
  EXPECT_EQ(Count("seek end"), 1);
  EXPECT_FALSE(Controller().InSeek());
  EXPECT_EQ(Count("next"), 1);
  // A release with nothing pressed does nothing more.
  bar.SeekButtonUp();
  EXPECT_EQ(Count("seek end"), 1);
}

TEST_F(TransportTest, AStopThatDisablesTheButtonsEndsTheSeek) {
  Show(ptVideo, 1, 1, true, true);
  TFrame_VideoControls& bar = MakeBar();
  Controller().SetPlayState(pbsPlaying);
  Controller().ReportProgress(10 * test::kSecond, 60 * test::kSecond, true);
  bar.UpdateState();
  bar.SeekButtonDown(false);
  bar.SeekDelayTimerTimer();
  EXPECT_EQ(Count("seek back"), 1);
  Controller().Stop();
  bar.UpdateState();
  EXPECT_FALSE(bar.ImageButtonRewind->Enabled());
  EXPECT_EQ(Count("seek end"), 1);
  bar.SeekButtonUp();
  EXPECT_EQ(Count("seek end"), 1);
}

TEST_F(TransportTest, UnbindingEndsTheSeekAndGivesTheHandlersBack) {
  Show(ptVideo, 1, 1, true);
  // The window's own frames report progress too, whenever they run: only
  // the test's own calls are counted.
  int earlier = 0;
  bool counting = false;
  Controller().OnProgressChange = [&](ThxShowController&) {
    if (counting) ++earlier;
  };
  auto reportOnce = [&] {
    counting = true;
    Controller().OnProgressChange(Controller());
    counting = false;
  };
  TFrame_VideoControls& bar = MakeBar();
  Controller().SetPlayState(pbsPlaying);
  Controller().ReportProgress(10 * test::kSecond, 60 * test::kSecond, true);
  bar.UpdateState();
  bar.SeekButtonDown(true);  // no chapters: the seek starts at once
  EXPECT_TRUE(Controller().InSeek());
  reportOnce();
  EXPECT_EQ(earlier, 1);
  bar.SetPresentationWin(nullptr);
  EXPECT_FALSE(Controller().InSeek());
  EXPECT_EQ(Count("seek end"), 1);
  reportOnce();
  EXPECT_EQ(earlier, 2);
}

// The resource preview unbinds its bars when told its display control
// goes, which it is told before the bar's own binding is: the binding must
// then leave the half-destroyed window alone (the sanitizer's build saw a
// display control's member called from the component's destructor).
class TUnbindsOnFree : public ThxComponent {
 public:
  explicit TUnbindsOnFree(ThxPresentationWin& Win) : ThxComponent(nullptr) { Win.FreeNotification(this); }
  void Notification(ThxComponent* AComponent, TOperation Operation) override {
    ThxComponent::Notification(AComponent, Operation);
    if (Operation != opRemove || !Bar) return;
    EXPECT_NE(Bar->PresentationWin(), nullptr) << "told before the bar's binding";
    Bar->SetPresentationWin(nullptr);
    ++Told;
  }
  TFrame_VideoControls* Bar = nullptr;
  int Told = 0;
};

TEST_F(TransportTest, ABarUnboundWhileItsDisplayControlIsDestroyedLeavesTheWindowAlone) {
  Show(ptVideo, 1, 1, true);
  TUnbindsOnFree preview(*Win);  // asked before the bar was bound: told first
  preview.Bar = &MakeBar();
  Win.reset();
  EXPECT_EQ(preview.Told, 1);
  EXPECT_EQ(Bar->PresentationWin(), nullptr);
  Bar->UpdateState();  // nothing of the old window is reached
}

TEST_F(TransportTest, PreviousAndNextAtTheEnds) {
  struct Case {
    ThxPresentationType Type;
    int Current;
    bool Prev, Next;
  };
  for (const Case& c : {Case{ptPresentation, 1, false, true}, Case{ptPresentation, 3, true, false},
                        Case{ptPresentation, 2, true, true}, Case{ptPowerPoint, 1, true, true},
                        Case{ptPowerPoint, 3, true, true}}) {
    SCOPED_TRACE(int(c.Type) * 10 + c.Current);
    Show(c.Type, 3, c.Current, false);
    TFrame_VideoControls& bar = MakeBar();
    EXPECT_TRUE(bar.Panel_SlideInfo->Visible());
    EXPECT_EQ(bar.Panel_SlideInfo->Caption(), SlideCounterText(c.Current, 3));
    EXPECT_EQ(bar.ImageButtonPrev->Enabled(), c.Prev);
    EXPECT_EQ(bar.ImageButtonNext->Enabled(), c.Next);
  }
}

TEST_F(TransportTest, BlackOnALiveBarDisablesThePositionBarButNotOnAFoldBackBar) {
  Bar.reset();
  Win = MakeWin(dmLive);
  Show(ptVideo, 1, 1, true);
  TFrame_VideoControls& bar = MakeBar();
  Controller().SetPlayState(pbsPlaying);
  Controller().ReportProgress(10 * test::kSecond, 60 * test::kSecond, true);
  bar.UpdateState();
  EXPECT_TRUE(bar.Progress->Enabled());
  ThxPresentation* black = Controller().CreatePresentation(ptPresentation);
  black->SetCurrentSlide(black->CreateSlide());
  Controller().BlackPresentation = black;
  Controller().SetBlackScreen(true);
  ASSERT_TRUE(test::WaitUntil([&] { return Controller().BlackScreen(); }));
  // The window's own frames report the slide's progress too (a video
  // without media: no duration) whenever they run, so the clip's progress
  // is reported again before each look, until one pair of looks is not
  // crossed by a frame.
  bool live = true, foldBack = false;
  ASSERT_TRUE(test::WaitUntil([&] {
    Controller().ReportProgress(10 * test::kSecond, 60 * test::kSecond, true);
    bar.SetFoldBack(false);
    bar.UpdateState();
    live = bar.Progress->Enabled();
    bar.SetFoldBack(true);
    foldBack = bar.Progress->Enabled();
    return !live && foldBack;
  })) << "live bar enabled: " << live << ", fold-back bar enabled: " << foldBack;
}

TEST_F(TransportTest, ANarrowBarGivesUpTheLeastImportantButtonsFirst) {
  Show(ptVideo, 1, 1, true);
  TFrame_VideoControls& bar = MakeBar(400);
  EXPECT_TRUE(bar.ImageButtonRepeating->Visible());
  EXPECT_TRUE(bar.ImageButtonForward->Visible());
  // Play/pause 41, rewind and forward 62, repeat 28 in 8 of padding.
  bar.SetWidth(8 + 41 + 62 + 20);
  bar.Arrange();
  EXPECT_FALSE(bar.ImageButtonRepeating->Visible());
  EXPECT_TRUE(bar.ImageButtonForward->Visible());
  bar.SetWidth(8 + 41 + 40);
  bar.Arrange();
  EXPECT_FALSE(bar.ImageButtonForward->Visible());
  EXPECT_FALSE(bar.ImageButtonRewind->Visible());
  EXPECT_TRUE(bar.ImageButtonPlayPause->Visible());
  EXPECT_GE(bar.MinWidth(), 35 + 6 + 62);
}

TEST_F(TransportTest, TheCompactBarHidesItsPositionBarFirst) {
  Show(ptVideo, 1, 1, true);
  Mini = std::make_unique<TFrame_VideoControlsMini>(nullptr);
  Mini->SetBounds(0, 0, 300, 23);
  Mini->SetPresentationWin(Win.get());
  EXPECT_TRUE(Mini->Progress->Visible());
  EXPECT_TRUE(Mini->Button_Rewind->Visible());
  EXPECT_GT(Mini->Height(), 0);
  // Play/pause 22, rewind 22, forward 18 and the bar's margin 4 in a row
  // with 4 of padding: 30 pixels of bar are too few, the buttons stay.
  Mini->SetWidth(4 + 62 + 4 + 30);
  Mini->Arrange();
  EXPECT_FALSE(Mini->Progress->Visible());
  Mini->SetWidth(4 + 62 + 4 + 31);
  Mini->Arrange();
  EXPECT_TRUE(Mini->Progress->Visible());
  EXPECT_TRUE(Mini->Button_Rewind->Visible());
  Mini->SetWidth(40);
  Mini->Arrange();
  EXPECT_FALSE(Mini->Button_Rewind->Visible());
  EXPECT_FALSE(Mini->Button_Forward->Visible());
}

TEST_F(TransportTest, TheCompactBarLocksHidingWhileThePositionIsDragged) {
  Show(ptVideo, 1, 1, true);
  Mini = std::make_unique<TFrame_VideoControlsMini>(nullptr);
  Mini->SetBounds(0, 0, 300, 23);
  Mini->SetPresentationWin(Win.get());
  Controller().SetPlayState(pbsPlaying);
  Controller().ReportProgress(10 * test::kSecond, 60 * test::kSecond, true);
  Mini->UpdateState();
  Mini->ProgressMouseDown();
  EXPECT_TRUE(Mini->LockHide());
  Mini->Progress->SetPosition(50000);
  Mini->ProgressMouseUp();
  EXPECT_FALSE(Mini->LockHide());
  EXPECT_EQ(Count("drag"), 1);
  EXPECT_EQ(Count("drag end"), 1);
}

}  // namespace
}  // namespace zv
