// A slide at run time: durations and progress by advance kind, showing and
// hiding with the media, the slide-advance timer's animation hold, the
// start position and bookmarks, builds, preparation and the fold-back
// tokens. Media are the timed test kind, whose position is set, never
// slept for; the slide-advance timer is read while it stands (the
// controller does not play), so no test waits for a clock.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "HX.AdvEditStartup.h"
#include "HX.AdvEditTextData.h"
#include "HX.WordWrapUtils.h"
#include "media_fixture.h"
#include "model_fixture.h"
#include "zv_test_support.h"
#include "ZV.SlideElementVideo.h"
#include "ZV.TestMedia.h"
#include "ZV.SlideElementText.h"
#include "ZV.TestResources.h"

namespace zv::test {
namespace {

// Progress, positions and durations count 10,000,000 to the second, while style properties hold
// milliseconds: a delay of 5000 adds 5 * kSecond.
constexpr int64_t kSecond = 10000000;

class SlideRunTest : public ModelTest {
 protected:
  SlideRunTest() {
    RegisterTestResourceKinds();
    RegisterSlidePlayBack(CreateSlidePlayBack());
    Controller.SetRenderer(&Renderer);
  }
  // The play-back registration is not part of the fixture, so it is taken back here and does not
  // reach into the next test.
  ~SlideRunTest() override { RegisterSlidePlayBack(nullptr); }

  // A song whose verses follow one theme slide, their texts normalising
  // together: one text element per lyric.
  static std::vector<ThxSlideElement*> NormalisingVerses(ThxShowController& Owner,
                                                         std::initializer_list<const char16_t*> Lyrics) {
    // Owner is a parameter so that the same song can be built in two controllers and their results
    // compared.
    ThxPresentation* song = Owner.PresentationList().CreatePresentation(ptSong);
    ThxPresentation* theme = song->Themes().CreatePresentation(ptSongTheme);
    ThxSlide* layout = AddSlide(*theme);
    layout->SetUID(u"LAYOUT");
    layout->CreateElement(etText, -1)->SetUID(u"CONTENT_SONG");
    std::vector<ThxSlideElement*> texts;
    for (const char16_t* lyric : Lyrics) {
      ThxSlide* verse = AddSlide(*song);
      ThxSlideElement* e = verse->CreateElement(etText, -1);
      e->SetUID(u"CONTENT_SONG");
      auto* text = new ThxTextResource(CreateUID());
      e->ForegroundPainter()->SetResource(text);
      text->SetPlainText(lyric);
      e->SetTextAutoSize(tasText);
      e->SetNormalizeText(true);
      // As a song read from its library: its margins carry a style revision.
      e->SetStylePropertyValue(u"Text_Margins", u"$revision$", dtInt64, ThxVariant::Int64(7));
      // The verse names its theme slide before it gets the theme; the check below confirms that
      // the two together lead to the layout slide. A verse without that master would not be sized
      // with the others.
      verse->SetThemeSlideUID(u"LAYOUT");
      verse->SetTheme(theme);
      EXPECT_EQ(verse->MasterSlide(), layout);
      texts.push_back(e);
    }
    return texts;
  }

  // An interactive clip of Length on the slide, its live data attached.
  ThxSlideElement* AddClip(ThxSlide* On, int64_t Length) {
    ThxSlideElement* element = On->CreateElement(etVideo, -1);
    auto* resource = new ThxTestTimedResource(CreateUID());
    // A name of its own for each clip, so two clips on one slide are not the same file.
    resource->SetFileName(CreateUID() + u".mp4");
    element->ForegroundPainter()->SetResource(resource);
    element->ForegroundPainter()->SetInteractive(true);
    // The timed data exists only after this call. Clip would return null before it, and the
    // duration set next would have nowhere to go.
    element->AttachResourceData();
    Clip(element)->SetDuration(Length);
    return element;
  }
  // Null when the element has no live data or data of another kind. The tests use the result
  // unchecked, so pass only elements made by AddClip.
  static ThxTestTimedData* Clip(ThxSlideElement* Element) {
    return dynamic_cast<ThxTestTimedData*>(Element->ForegroundPainter()->ResourceData());
  }

  // Both values are written whatever the action is. A click slide may thus carry a delay, which
  // its duration ignores.
  static void SetAdvance(ThxSlide* On, ThxSlideAdvanceType Action, int DelayMs) {
    On->SetStylePropertyValue(u"SlideAdvance", u"Action", dtByte, ThxVariant::Byte(Action));
    On->SetStylePropertyValue(u"SlideAdvance", u"Delay", dtInt, ThxVariant::Int(DelayMs));
  }
  // An empty uid means no transition.
  static void SetTransition(ThxSlide* On, const std::u16string& UID, int DurationMs) {
    On->SetStylePropertyValue(u"TransitionIn", u"UID", dtStr, ThxVariant::Text(UID));
    On->SetStylePropertyValue(u"TransitionIn", u"Duration", dtInt, ThxVariant::Int(DurationMs));
  }

  ThxTestRendererView Renderer;
};

// ---- Duration and progress ----------------------------------------------------------

struct TDurationCase {
  const char* Name;
  ThxSlideAdvanceType Action;
  // The delay and the transition are in milliseconds, the clip length and the expected duration in
  // units of kSecond.
  int DelayMs;
  const char16_t* TransitionUID;
  int TransitionMs;
  int64_t ClipLength;
  int64_t Expected;
};

TEST_F(SlideRunTest, TheDurationFollowsTheAdvanceKindTheDelayAndTheTransition) {
  // With a delay, the longer of delay and transition is added to the medium: 10 + max(5, 0.5) = 15
  // seconds, and 1 + max(1, 3) = 4. An automatic slide leaves the medium out and takes the longer
  // of the two alone: max(0, 0.5) = 0.5 and max(2, 0.5) = 2. With an empty transition uid the 500
  // ms count for nothing, which leaves 0.
  const TDurationCase cases[] = {
      {"click: the medium", saClick, 5000, u"hxDXBlend", 500, 10 * kSecond, 10 * kSecond},
      {"delay: medium plus delay", saDelay, 5000, u"hxDXBlend", 500, 10 * kSecond, 15 * kSecond},
      {"delay: a longer transition counts", saDelay, 1000, u"hxDXBlend", 3000, kSecond, 4 * kSecond},
      {"auto: the transition", saAuto, 0, u"hxDXBlend", 500, 10 * kSecond, kSecond / 2},
      {"auto: without transition nothing", saAuto, 0, u"", 500, 10 * kSecond, 0},
      {"auto: the longer delay", saAuto, 2000, u"hxDXBlend", 500, 10 * kSecond, 2 * kSecond},
  };
  for (const TDurationCase& c : cases) {
    // A new slide for each case, so no style property or clip carries over from the one before.
    ThxSlide* slide = AddSlide(*Presentation);
    AddClip(slide, c.ClipLength);
    SetAdvance(slide, c.Action, c.DelayMs);
    SetTransition(slide, c.TransitionUID, c.TransitionMs);
    slide->CalculateProgress();
    EXPECT_EQ(slide->Duration(), c.Expected) << c.Name;
  }
}

TEST_F(SlideRunTest, AClickSlideTakesTheProgressOfItsLongestMediumAndATimedSlideItsTimer) {
  ThxSlideElement* shorter = AddClip(Slide, 4 * kSecond);
  ThxSlideElement* longer = AddClip(Slide, 10 * kSecond);
  // The shorter clip is further along, 3 seconds against 2. A result of 2 therefore shows that
  // length decides, not the furthest position.
  Clip(shorter)->Position = 3 * kSecond;
  Clip(longer)->Position = 2 * kSecond;
  Slide->CalculateProgress();
  EXPECT_EQ(Slide->Duration(), 10 * kSecond);
  EXPECT_EQ(Slide->Progress(), 2 * kSecond) << "the longest medium gives the progress";

  SetAdvance(Slide, saDelay, 5000);
  Slide->GotoStart(true);  // the start position stops the timer; the controller does not play it
  Slide->SetProgress(7 * kSecond);
  // SetProgress also moves the media, so the clip is put elsewhere afterwards. Medium at 1 second
  // and timer at 7 then tell which of them CalculateProgress reads. The duration becomes 10 + 5 =
  // 15 seconds.
  Clip(longer)->Position = 1 * kSecond;
  Slide->CalculateProgress();
  EXPECT_EQ(Slide->Duration(), 15 * kSecond);
  EXPECT_EQ(Slide->Progress(), 7 * kSecond) << "a timed slide runs on its own timer";
}

TEST_F(SlideRunTest, ASlideWaitingForTheOperatorResumesWhenItsProgressFallsBelowItsDuration) {
  ThxSlideElement* clip = AddClip(Slide, 10 * kSecond);
  GoCurrent(Slide);
  Slide->ShowSlide();
  Controller.SetPlayState(pbsPlaying);
  // Counted after showing and starting, which may play the clip themselves; only the resume is to
  // add to it.
  const int plays = Clip(clip)->PlayCalls;
  Slide->SetWaitingForUserAction(true);
  // Progress equal to the duration is still the end: 10 is not below 10, so the slide goes on
  // waiting. At 4 it is below, which clears the flag and plays the clip once.
  Clip(clip)->Position = 10 * kSecond;
  Slide->CalculateProgress();
  EXPECT_TRUE(Slide->WaitingForUserAction()) << "still at its end";
  Clip(clip)->Position = 4 * kSecond;
  Slide->CalculateProgress();
  EXPECT_FALSE(Slide->WaitingForUserAction());
  EXPECT_EQ(Clip(clip)->PlayCalls, plays + 1) << "it plays on";
}

// ---- Showing, hiding and the advance timer ------------------------------------------------

TEST_F(SlideRunTest, AHiddenSlideStartsNoMediaAndAShownOneAdvancesOnlyWhileTheControllerPlays) {
  ThxSlideElement* clip = AddClip(Slide, 10 * kSecond);
  SetAdvance(Slide, saDelay, 1000);
  GoCurrent(Slide);
  Controller.SetPlayState(pbsPlaying);
  // The controller already plays here, so being hidden is the one thing that can keep Play from
  // reaching the clip.
  Slide->HideSlide();
  const int plays = Clip(clip)->PlayCalls;
  Slide->Play(kPlayTransport);
  EXPECT_EQ(Clip(clip)->PlayCalls, plays) << "a slide off the output plays nothing";
  EXPECT_EQ(Controller.AnimationCount(), 0);

  Slide->ShowSlide();
  EXPECT_TRUE(Slide->Showing());
  EXPECT_GT(Clip(clip)->PlayCalls, plays);
  EXPECT_TRUE(Slide->SlideAdvanceStarted());
  // Other holds may exist beside the slide's, so the test compares with this count instead of
  // expecting exactly one.
  const int held = Controller.AnimationCount();
  EXPECT_GE(held, 1) << "the renderer keeps painting while the slide advances by itself";
  // Starting twice must not add a second hold: the hide below would give back one and leave the
  // renderer painting for a slide that is gone.
  Slide->StartSlideAdvance();
  EXPECT_EQ(Controller.AnimationCount(), held) << "one hold however often it starts";

  Slide->HideSlide();
  EXPECT_FALSE(Slide->SlideAdvanceStarted());
  EXPECT_FALSE(Slide->FirstSlide());
  EXPECT_LT(Controller.AnimationCount(), held);
}

TEST_F(SlideRunTest, AClickSlideHoldsNoAnimationAndAStoppedControllerStartsNoTimer) {
  AddClip(Slide, 10 * kSecond);
  GoCurrent(Slide);
  Slide->ShowSlide();
  SetAdvance(Slide, saAuto, 1000);
  Slide->StartSlideAdvance();
  EXPECT_FALSE(Slide->SlideAdvanceStarted()) << "the controller is stopped";
  // Made a click slide before the controller plays, because a change to playing starts the timer
  // of a shown automatic slide by itself.
  SetAdvance(Slide, saClick, 0);
  Controller.SetPlayState(pbsPlaying);
  Slide->StartSlideAdvance();
  EXPECT_FALSE(Slide->SlideAdvanceStarted()) << "a click slide waits for the operator";
}

TEST_F(SlideRunTest, StopRewindsEvenASlideThatDoesNotShow) {
  ThxSlideElement* clip = AddClip(Slide, 10 * kSecond);
  // SetProgress moves the media even while the slide is off the output, which gives Stop something
  // to rewind.
  Slide->SetProgress(5 * kSecond);
  EXPECT_EQ(Clip(clip)->Position, 5 * kSecond);
  const int stops = Clip(clip)->StopCalls;
  // Two separate effects: the rewind to zero happens in any case, while the call to the medium's
  // own stop depends on the slide showing. Moving both under one condition would leave a hidden
  // slide in mid-clip.
  Slide->Stop();
  EXPECT_EQ(Slide->Progress(), 0);
  EXPECT_EQ(Clip(clip)->Position, 0);
  EXPECT_EQ(Clip(clip)->StopCalls, stops) << "the media are stopped only while the slide shows";
}

// ---- Start position and bookmarks ------------------------------------------------------------

TEST_F(SlideRunTest, GotoStartOnASlideOffTheOutputOnlyMarksIt) {
  ThxSlideElement* clip = AddClip(Slide, 10 * kSecond);
  // Without the mark set by GotoStart, CalculateProgress would report these 6 seconds.
  Clip(clip)->Position = 6 * kSecond;
  Slide->GotoStart(true);
  EXPECT_TRUE(Slide->WantGotoStart());
  EXPECT_EQ(Clip(clip)->GotoStartCalls, 0);
  Slide->CalculateProgress();
  EXPECT_EQ(Slide->Progress(), 0) << "a slide that is to start reports no progress";
  // Showing carries out the postponed start once and clears the mark; a mark left standing would
  // keep the progress at zero.
  Slide->ShowSlide();
  EXPECT_EQ(Clip(clip)->GotoStartCalls, 1) << "the start happens when it is shown";
  EXPECT_FALSE(Slide->WantGotoStart());
}

TEST_F(SlideRunTest, ASavedBookMarkResumesTheSlideUnlessItAlwaysStartsFromTheBeginning) {
  ThxSlideElement* clip = AddClip(Slide, 10 * kSecond);
  Slide->ShowSlide();
  Clip(clip)->Position = 6 * kSecond;
  // The clip was moved directly, so the slide learns of the 6 seconds only here. SaveBookMark has
  // to come after it to keep the right place.
  Slide->CalculateProgress();
  Slide->SaveBookMark();
  Slide->HideSlide();
  // Put to zero while hidden, so that 6 seconds after the next show can come only from the
  // bookmark.
  Clip(clip)->Position = 0;
  Slide->ShowSlide();
  EXPECT_EQ(Clip(clip)->Position, 6 * kSecond) << "back where it was left";
  Slide->HideSlide();

  Slide->SetStylePropertyValue(u"TransitionIn", u"AlwaysReset", dtBoolean, ThxVariant::Bool(true));
  Slide->ShowSlide();
  EXPECT_EQ(Clip(clip)->Position, 0);
  Slide->HideSlide();

  // A bookmark taken from the same slide on another output is forced.
  ThxSlide* other = AddSlide(*Presentation);
  other->SetProgress(3 * kSecond);
  // AlwaysReset is still on from the step above, so the 3 seconds also show that a forced bookmark
  // goes before it. The force holds for one showing: ShowSlide uses it up.
  Slide->SetStartPlayBackBookMarks(other);
  EXPECT_TRUE(Slide->ForceBookMark());
  Slide->ShowSlide();
  EXPECT_EQ(Clip(clip)->Position, 3 * kSecond);
  EXPECT_FALSE(Slide->ForceBookMark());
}

TEST_F(SlideRunTest, AProgressDragHoldsTheAdvanceTimer) {
  AddClip(Slide, 10 * kSecond);
  SetAdvance(Slide, saAuto, 1000);
  GoCurrent(Slide);
  Slide->ShowSlide();
  Controller.SetPlayState(pbsPlaying);
  ASSERT_TRUE(Slide->SlideAdvanceStarted());
  // ProgressStart and ProgressEnd form a pair around a drag. The timer stands between them, so it
  // can't advance the slide under the operator's hand, and runs again afterwards because the
  // controller still plays.
  Slide->ProgressStart();
  EXPECT_FALSE(Slide->SlideAdvanceStarted());
  Slide->ProgressEnd();
  EXPECT_TRUE(Slide->SlideAdvanceStarted());
}

// ---- Builds ----------------------------------------------------------------------------------------

TEST_F(SlideRunTest, PrevBuildRestartsASelfAdvancingSlideThatWaitsInsteadOfGoingBack) {
  // The test needs a slide with another before it; on the first one, staying and going back could
  // not be told apart.
  ThxSlide* second = AddSlide(*Presentation);
  ThxSlideElement* clip = AddClip(second, 10 * kSecond);
  SetAdvance(second, saAuto, 1000);
  GoCurrent(second);
  second->ShowSlide();
  second->SetWaitingForUserAction(true);
  // An automatic slide that waits is put back to its own start. The clip's count goes from 1, for
  // the showing, to 2, and the slide number stays 2.
  second->PrevBuild();
  EXPECT_EQ(Presentation->CurrentSlideNum(), 2) << "the slide stays";
  EXPECT_FALSE(second->WaitingForUserAction());
  EXPECT_EQ(Clip(clip)->GotoStartCalls, 2) << "shown once, restarted once";

  auto wentLive = [this] {
    int count = 0;
    // rfind with position 0 matches only at the beginning, so this counts notices that start with
    // the name. TakeNotices also empties the record, so each call of the lambda counts what came
    // since the last.
    for (const std::string& notice : Controller.TakeNotices()) count += notice.rfind("GoLiveLow", 0) == 0;
    return count;
  };
  EXPECT_EQ(wentLive(), 0);
  SetAdvance(second, saClick, 0);
  second->SetWaitingForUserAction(true);
  second->PrevBuild();
  EXPECT_EQ(wentLive(), 1) << "a click slide goes back: the output goes live with the slide before";
}

// The live data of a PowerPoint show that steps its own builds.
class TestLiveShow : public ThxShowResourceData, public IhxLiveViewData, public IhxLivePowerPointShow {
 public:
  TestLiveShow() : ThxShowResourceData(nullptr) {}
  bool Transitioning() const override { return false; }
  void SetTransitioning(bool) override {}
  void SetCurrentSlide(int) override {}
  bool Paused() override { return FPaused; }
  void PrevBuild() override { Steps.push_back("prev"); }
  void NextBuild() override { Steps.push_back("next"); }
  void AppActivated() override { Steps.push_back("activated"); }
  bool FPaused = false;
  // The steps in the order they arrived, so a test can check the sequence as well as the number.
  std::vector<std::string> Steps;
};

class LivePowerPointTest : public ::testing::Test {
 protected:
  LivePowerPointTest() {
    RegisterSlidePlayBack(CreateSlidePlayBack());
    Controller.SetRenderer(&Renderer);
    Show = Controller.PresentationList().CreatePresentation(ptPowerPoint);
    for (int i = 0; i < 2; ++i) Show->SlideList().Add(std::make_unique<ThxSlide>(&Show->SlideList()));
    First = Show->SlideList().Items(0);
    ThxSlideElement* live = First->CreateElement(etPowerPoint, -1);
    live->SetUID(u"POWERPOINT");
    Controller.SetRenderStateSlide(rskCurrent, First);
    // Keeps the presentation's number, counted from one, in line with the slide put into the
    // render state above.
    Show->SetCurrentSlideNumLow(1);
    // Given after the render state took the slide: the element has no
    // resource whose data the state would attach.
    live->ForegroundPainter()->SetResourceData(&Data);
  }
  ~LivePowerPointTest() override {
    // The show's data is the fixture's: no state or painter may hold it when
    // it goes.
    Controller.ClearRenderState(rskCurrent);
    // The render state is cleared before this, the painter lets go next, and Detach comes last, so
    // no holder is left when the data itself is detached.
    First->FindElementByUID(u"POWERPOINT")->ForegroundPainter()->SetResourceData(nullptr);
    Data.Detach();
    RegisterSlidePlayBack(nullptr);
  }

  ThxRecordingShowController Controller{dmLive};
  ThxTestRendererView Renderer;
  ThxPresentation* Show = nullptr;
  ThxSlide* First = nullptr;
  // Declared last and so destroyed first, while the controller and its slides still exist. That is
  // why the destructor body has to remove each reference to it.
  TestLiveShow Data;
};

TEST_F(LivePowerPointTest, NextBuildStepsThePlayingShowAndMovesOnWhenItIsPaused) {
  ASSERT_NE(First->GetLivePowerPointElement(), nullptr);
  ASSERT_NE(First->GetLivePowerPointResourceData(), nullptr);
  Controller.SetPlayState(pbsPlaying);
  ASSERT_EQ(Controller.PlayState(), pbsPlaying);
  // While the controller plays and the show is not paused, both build calls are handed to the
  // show, and the presentation's slide number stays 1.
  First->NextBuild();
  First->PrevBuild();
  EXPECT_EQ(Data.Steps, (std::vector<std::string>{"next", "prev"}));
  EXPECT_EQ(Show->CurrentSlideNum(), 1);
  Data.FPaused = true;
  First->NextBuild();
  EXPECT_EQ(Data.Steps.size(), 2u) << "a paused show is not stepped";
  EXPECT_EQ(Show->CurrentSlideNum(), 1) << "the paused show keeps its slide: the output steps it itself";
  Controller.SetPlayState(pbsStopped);
  // Throws away the notices gathered so far, including those of the change to stopped, so that the
  // count below belongs to NextBuild alone.
  Controller.TakeNotices();
  First->NextBuild();
  int wentLive = 0;
  for (const std::string& notice : Controller.TakeNotices()) wentLive += notice.rfind("GoLiveLow", 0) == 0;
  EXPECT_EQ(wentLive, 1) << "a stopped output goes live with the next slide";
  // The controller is stopped and the show paused at this point; the activation reaches the show
  // all the same.
  Controller.AppActivated();
  EXPECT_EQ(Data.Steps.back(), "activated") << "the show hears that the program is active again";
}

TEST_F(LivePowerPointTest, PreparingALivePowerPointSlidePreparesOnlyItsShow) {
  // An ordinary text beside the show, there to prove that preparation passes it over.
  ThxSlideElement* other = First->CreateElement(etText, -1);
  First->PrepareSlide(false);
  EXPECT_TRUE(First->FindElementByUID(u"POWERPOINT")->Prepared());
  EXPECT_FALSE(other->Prepared()) << "the rest of the slide waits";
}

// ---- DVD bookmarks ---------------------------------------------------------------------------------

// A player that plays its clip as a DVD would: its bookmark is where it is.
class TestDVDPlayer : public ThxTestVideoPlayer {
 public:
  // Reports a disc only while the player has a state. The test opens the data first for this
  // reason; before that the slide would find no DVD.
  int MediaType() override { return State() ? pmtDVD : pmtNone; }
  std::shared_ptr<std::vector<uint8_t>> GetDVDBookMark() override {
    const int64_t at = Position();
    // The bookmark is the plain bytes of the position, which SetDVDBookMark reads back in the same
    // way; it is meant for use within one process only.
    auto bytes = std::make_shared<std::vector<uint8_t>>(sizeof at);
    std::memcpy(bytes->data(), &at, sizeof at);
    return bytes;
  }
  bool SetDVDBookMark(const std::vector<uint8_t>& BookMark) override {
    // A bookmark of another length is refused before anything changes: the position stays and
    // Restores does not count it.
    if (BookMark.size() != sizeof(int64_t)) return false;
    int64_t at = 0;
    std::memcpy(&at, BookMark.data(), sizeof at);
    SetPosition(at);
    ++Restores;
    return true;
  }
  // Counts successful restores only, which tells a return through the bookmark from a plain change
  // of position.
  int Restores = 0;
};

class TestDVDBackend : public ThxTestVideoBackend {
 public:
  // Every player of this backend is the DVD kind, which Player in the fixture below relies on.
  std::unique_ptr<IhxVideoPlayer> CreatePlayer() override { return std::make_unique<TestDVDPlayer>(); }
};

class DVDBookMarkTest : public MediaTest {
 protected:
  DVDBookMarkTest() {
    RegisterSlidePlayBack(CreateSlidePlayBack());
    // Registered before the clip is shown and prepared, so that the player made for it comes from
    // this backend.
    RegisterVideoBackend(Backend);
    Live.SetOutputSize(OutputRequest().OutputSize);
    const std::string clip = Temp.File("disc.txt");
    // The clip is a small text file that gives the test player its length and picture size; no
    // real medium is decoded.
    WriteFile(clip, "duration: 60\nwidth: 720\nheight: 576\n");
    auto* resource = new ThxVideoResource(CreateUID());
    resource->SetFileName(Utf8ToUtf16(clip));
    Element = Show(resource, etVideo);
    Element->ForegroundPainter()->SetInteractive(true);
    Data = dynamic_cast<ThxVideoResourceData*>(DataOf(Element));
    Data->Prepare(false, Element, resource);
  }
  ~DVDBookMarkTest() override {
    // The order matters: the elements go first, the flush then collects what they released, and
    // only after that are the backend and the play-back taken away, so nothing left over still
    // needs them.
    Slide->ClearElements();
    ThxGarbageCollector::Global()->Flush(0xFFFFFFFF);
    RegisterVideoBackend(nullptr);
    RegisterSlidePlayBack(nullptr);
  }
  // A cast to a reference throws when the player is of another kind, so a wrong backend fails the
  // test at once instead of giving a null pointer.
  TestDVDPlayer& Player() { return dynamic_cast<TestDVDPlayer&>(Data->Player()); }

  // Set by its initialiser, hence ready when the constructor body registers it.
  std::shared_ptr<TestDVDBackend> Backend = std::make_shared<TestDVDBackend>();
  ThxSlideElement* Element = nullptr;
  ThxVideoResourceData* Data = nullptr;
};

TEST_F(DVDBookMarkTest, ADVDResumesAtItsOwnBookMark) {
  // Data comes from a dynamic_cast and may be null, so it is tested before Open is called on it.
  ASSERT_TRUE(Data && Data->Open());
  EXPECT_EQ(Slide->GetDVDResourceData(), Data);
  Slide->ShowSlide();
  Player().SetPosition(25 * kSecond);
  Slide->SaveBookMark();
  Slide->HideSlide();
  // Back to zero while hidden. The final 25 seconds must then have been restored, and the count of
  // one shows that it went through the disc's bookmark.
  Player().SetPosition(0);
  Slide->ShowSlide();
  EXPECT_EQ(Player().Restores, 1) << "the disc's own bookmark";
  EXPECT_EQ(Player().Position(), 25 * kSecond);
}

// ---- The controller's transport ------------------------------------------------------------------

TEST_F(SlideRunTest, TheControllersTransportReachesTheCurrentSlide) {
  // The test speaks to the controller alone from here on and looks at the clip, so each check
  // covers the way from controller to slide to medium.
  ThxSlideElement* clip = AddClip(Slide, 10 * kSecond);
  GoCurrent(Slide);
  Slide->ShowSlide();
  Controller.SetProgress(4 * kSecond);
  EXPECT_EQ(Clip(clip)->Position, 4 * kSecond);
  Controller.SetPlayState(pbsPlaying);
  EXPECT_TRUE(Clip(clip)->PlayerRunning);
  Controller.SetPlayState(pbsPaused);
  EXPECT_FALSE(Clip(clip)->PlayerRunning);
}

// ---- Preparation and tokens ------------------------------------------------------------------------

class TestTokenItem : public IhxTokenItem {
 public:
  std::u16string Format() const override { return FFormat; }
  void SetFormat(const std::u16string& Value) override { FFormat = Value; }
  bool AllowOverRun() const override { return FOverRun; }
  void SetAllowOverRun(bool Value) override { FOverRun = Value; }
  std::u16string FFormat;
  // True at the start, so the clock test's false can only have been written by the preparation.
  bool FOverRun = true;
};

// A store of named time tokens that records the lock and the merges.
class TestTokenStore : public IhxTokenData {
 public:
  int LoadFromTextData(const std::u16string&, TaeTextData*) override { return 0; }
  bool MergeTokenTextData(const std::u16string& ResourceUID, TaeTextData&) override {
    // Notes which resource was offered for merging. The false returned means that the text was not
    // altered.
    Merged.push_back(ResourceUID);
    return false;
  }
  bool WantAnimation(const std::u16string&) override { return false; }
  // A plain count, up for Lock and down for UnLock: anything but zero after a pass means the calls
  // did not match.
  void Lock() override { ++Locks; }
  void UnLock() override { --Locks; }
  // Null for an unknown name. The pointer leads into the map, whose entries keep their place when
  // others are added, so it stays valid until that item is erased.
  IhxTokenItem* FindTokenItem(const std::u16string& UID) override {
    auto found = Items.find(UID);
    return found == Items.end() ? nullptr : &found->second;
  }
  // Asking uses the mark up: the first question about a changed resource answers true, a second
  // one false until it is marked again.
  bool CheckResourceChanged(const std::u16string& ResourceUID) override { return Changed.erase(ResourceUID) > 0; }
  void Assign(IhxTokenData&) override {}
  void Merge(IhxTokenData&) override {}
  void RollUp(IhxTokenData&) override {}
  void SetEditMode(bool Value) override { EditMode = Value; }
  bool EditMode = false;
  std::map<std::u16string, TestTokenItem> Items;
  std::map<std::u16string, bool> Changed;
  std::vector<std::u16string> Merged;
  int Locks = 0;
};

class FoldBackTokenTest : public SlideRunTest {
 protected:
  // The clock and service-interval boxes are measured with the pinned
  // test fonts.
  static void SetUpTestSuite() {
    const char* root = std::getenv("ZV_SOURCE_ROOT");
    const std::string conf = std::string(root ? root : ".") + "/textengine/tests/data/fonts.conf";
    // The final 0 keeps a value that is already set. This has to stand before InitTextEngine, so
    // that the engine starts with the pinned fonts. Without the root variable the path is taken
    // from the current directory.
    setenv("FONTCONFIG_FILE", conf.c_str(), 0);
    InitTextEngine();
    RegisterFontTextMeasurer();
  }
  static void TearDownTestSuite() { DoneTextEngine(); }
  FoldBackTokenTest() {
    // Indexing a map creates the missing entry: an item with an empty format that allows overrun.
    // Without these two lines FindTokenItem would return null for both names.
    Store->Items[u"CLOCK"];
    Store->Items[u"SERVICE_INTERVAL"];
    // The lambda holds its own shared pointer, so the store lives as long as the registration
    // does, until the destructor replaces it with null.
    RegisterTokenDataLookup([store = Store](ThxPresentation&) { return store; });
  }
  ~FoldBackTokenTest() override { RegisterTokenDataLookup(nullptr); }

  // The text is left empty. The uid alone decides whether the preparation treats the element as a
  // clock, a service interval or an ordinary text.
  ThxTextResource* AddText(const std::u16string& UID) {
    ThxSlideElement* element = Slide->CreateElement(etText, -1);
    element->SetUID(UID);
    auto* text = new ThxTextResource(CreateUID());
    element->ForegroundPainter()->SetResource(text);
    return text;
  }

  std::shared_ptr<TestTokenStore> Store = std::make_shared<TestTokenStore>();
};

TEST_F(FoldBackTokenTest, AnEmptyClockGetsOneClockTagAndTheTokenItsDefaultFormat) {
  ThxTextResource* clock = AddText(u"FOLDBACK_CLOCK");
  Slide->PrepareSlide(false);
  EXPECT_EQ(Store->Items[u"CLOCK"].Format(), u"hh:nn");
  EXPECT_FALSE(Store->Items[u"CLOCK"].AllowOverRun()) << "a clock never runs over";
  EXPECT_EQ(Store->Items[u"SERVICE_INTERVAL"].Format(), u"") << "no service-interval element";
  // Between this call and UnLockTextData the reference may be read. The resource was empty when
  // added, so the paragraph that is no longer empty has been filled by the preparation.
  TaeTextData& text = clock->LockTextData();
  ASSERT_EQ(text.ParagraphCount(), 1);
  EXPECT_EQ(text.Paragraph(0).ReadParagraphAttributes().TemplateStyle(), 401);
  EXPECT_FALSE(text.Paragraph(0).EmptyParagraph());
  clock->UnLockTextData();
  EXPECT_EQ(Store->Locks, 0) << "the store is let go after the pass";
}

TEST_F(FoldBackTokenTest, AServiceIntervalTakesItsFormatAndOverrunFromTheFoldBackOptions) {
  AddText(u"FOLDBACK_SI");
  // The fold-back options live in a theme known by this uid. It has to exist before the two values
  // are set, and both must be set before PrepareSlide copies them into the token.
  Presentation->Themes().CreatePresentation(ptTheme)->SetUID(u"GLOBAL");
  ASSERT_TRUE(Presentation->SetGlobalStylePropertyValue(u"P", u"FoldBack_Attributes", u"SI_Format", dtStr,
                                                        ThxVariant::Text(u"nn:ss")));
  ASSERT_TRUE(Presentation->SetGlobalStylePropertyValue(u"P", u"FoldBack_Attributes", u"SI_Allow_Overrun",
                                                        dtBoolean, ThxVariant::Bool(true)));
  Slide->PrepareSlide(false);
  EXPECT_EQ(Store->Items[u"SERVICE_INTERVAL"].Format(), u"nn:ss");
  EXPECT_TRUE(Store->Items[u"SERVICE_INTERVAL"].AllowOverRun());
}

TEST_F(FoldBackTokenTest, ChangedTokensAreMergedIntoAPreparedText) {
  ThxTextResource* text = AddText(u"TITLE");
  text->SetPlainText(u"Welcome");
  Slide->PrepareSlide(false);
  // The first pass may already have merged texts, so the second is measured against this number.
  const size_t merges = Store->Merged.size();
  Store->Changed[text->UID()] = true;
  // A prepared slide is not prepared again on its own; without the force the second call would
  // never ask the store about the mark.
  Slide->SetForcePrepare(true);
  Slide->PrepareSlide(false);
  EXPECT_GT(Store->Merged.size(), merges) << "the store marked the text changed";
  EXPECT_TRUE(Store->Changed.empty()) << "asking took the mark off";
}

TEST_F(SlideRunTest, APreparedSlideIsPreparedAgainOnlyWhenForced) {
  Slide->PrepareSlide(false);
  ASSERT_TRUE(Slide->GetPrepared());
  Slide->Elements(0)->SetPreparedLow(true);
  Slide->SetForcePrepare(true);
  Slide->PrepareSlide(false);
  // The flag is cleared by the pass that honours it, so every further full preparation has to be
  // asked for anew.
  EXPECT_FALSE(Slide->ForcePrepare()) << "a forced preparation is used up";
  EXPECT_TRUE(Slide->GetPrepared());
}

TEST_F(SlideRunTest, AForcedTextAutoSizeAsksTheSlideForAFullPreparation) {
  ThxSlideElement* element = Slide->CreateElement(etText, -1);
  element->ForegroundPainter()->SetResource(new ThxTextResource(CreateUID()));
  element->SetTextAutoSize(tasText);
  element->SetNormalizeText(true);
  // The element itself is not sized here as far as the test looks: what counts is that the request
  // reaches the slide as a forced preparation.
  element->RequestTextAutoSize(true, false);
  EXPECT_TRUE(Slide->ForcePrepare());
}

TEST_F(SlideRunTest, AutoSizingWithoutAControllerDoesNothing) {
  // Built on its own, not through a controller's list. The call has to cope with the missing
  // controller and answer false.
  ThxPresentation loose(ptPresentation);
  auto owned = std::make_unique<ThxSlide>(&loose.SlideList());
  ThxSlide* slide = loose.SlideList().Add(std::move(owned));
  EXPECT_FALSE(slide->AutoSizeTextElements());
}

// ---- Deleting while a prepare pass runs ----------------------------------------------------------

// A picture that reports when it is freed (with its element).
class TestFreedResource : public ThxTestStillResource {
 public:
  // The flag belongs to the test and is written by the destructor, so it must be declared before,
  // and outlive, whatever owns the resource.
  TestFreedResource(bool& Freed) : ThxTestStillResource(CreateUID()), FFreed(Freed) {}
  ~TestFreedResource() override { FFreed = true; }

 private:
  bool& FFreed;
};

TEST_F(SlideRunTest, AnElementDeletedWhileAPreparePassRunsIsFreedWhenThePassEnds) {
  bool freed = false;
  ThxSlideElement* element = Slide->CreateElement(etImage, -1);
  element->ForegroundPainter()->SetResource(new TestFreedResource(freed));
  // With the undo log off, no undo step holds on to the deleted element, and the pass is the one
  // thing that can delay its freeing.
  Slide->ElementList().UndoLogState().DisableUndoLog();
  Controller.BeginPreparePass();
  Slide->ElementList().DeleteElement(Slide->ElementList().IndexOf(element));
  EXPECT_EQ(Slide->ElementList().IndexOf(element), -1) << "out of the list at once";
  EXPECT_FALSE(freed) << "the pass may still hold it";
  // The pointer may still be used here only because the pass postpones the freeing. After
  // EndPreparePass it points to nothing.
  EXPECT_EQ(element->Slide(), nullptr) << "it no longer reaches its slide";
  Controller.EndPreparePass();
  EXPECT_TRUE(freed);
  Slide->ElementList().UndoLogState().EnableUndoLog();
}

TEST_F(SlideRunTest, ASlideDeletedWhileAPreparePassRunsIsFreedWhenThePassEnds) {
  bool freed = false;
  ThxSlide* doomed = AddSlide(*Presentation);
  doomed->CreateElement(etImage, -1)->ForegroundPainter()->SetResource(new TestFreedResource(freed));
  Controller.BeginPreparePass();
  // Passes are counted. Two begins need two ends: the first brings the count from 2 to 1 and frees
  // nothing, the second brings it to 0 and frees the slide along with its element and resource.
  Controller.BeginPreparePass();
  Presentation->SlideList().Delete(Presentation->SlideList().IndexOf(doomed));
  EXPECT_EQ(Presentation->SlideList().IndexOf(doomed), -1);
  Controller.EndPreparePass();
  EXPECT_FALSE(freed) << "another pass still runs";
  Controller.EndPreparePass();
  EXPECT_TRUE(freed);
  Controller.EndPreparePass();  // an unmatched end changes nothing
}

TEST_F(SlideRunTest, WithoutAPassADeletedElementIsFreedAtOnce) {
  bool freed = false;
  ThxSlideElement* element = Slide->CreateElement(etImage, -1);
  element->ForegroundPainter()->SetResource(new TestFreedResource(freed));
  Slide->ElementList().UndoLogState().DisableUndoLog();
  Slide->ElementList().DeleteElement(Slide->ElementList().IndexOf(element));
  // The counterpart of the tests above: with the count at zero DeleteElement frees immediately, so
  // callers must not touch the element afterwards.
  EXPECT_TRUE(freed);
  Slide->ElementList().UndoLogState().EnableUndoLog();
}

// The prepare thread sizes texts with the controller's lock let go, and
// takes it again for the layers.
TEST_F(SlideRunTest, ThePrepareThreadSizesTextsWithoutTheControllersLock) {
  ThxSlideElement* element = Slide->CreateElement(etText, -1);
  auto* text = new ThxTextResource(CreateUID());
  element->ForegroundPainter()->SetResource(text);
  text->SetPlainText(u"Amazing grace");
  element->SetTextAutoSize(tasText);
  // Atomic, because the sizing hook counts on the prepare thread while the test reads on its own.
  std::atomic<int> lockedWhileSizing{0}, unlockedWhileSizing{0};
  // Called when a text's box is measured, in the middle of the sizing, which makes it the place to
  // ask who holds the lock. The fixed size spares the test a real layout.
  RegisterTextTargetDims([&](ThxSlideElement&, bool, ThxFormatElementTargetDims& Dims) {
    Dims.Size = {400, 200};
    (Controller.LockedByThisThread() ? lockedWhileSizing : unlockedWhileSizing)++;
  });
  IhxEventObjPtr done = ThxEventObj::Create(false);
  bool lockedAfter = false;
  Controller.OnPrepareLow = [&](ThxRecordingShowController& C) {
    C.Lock();
    // Entered with the lock held and left with it held, although it is let go in between. The
    // UnLock below depends on that.
    Slide->PrepareSlide(true);
    lockedAfter = C.LockedByThisThread();
    C.UnLock();
    // Set after lockedAfter is written. The test reads that plain bool only after waiting for this
    // event, so it needs no atomic.
    done->SetEvent();
  };
  Controller.WakePrepareThread();
  // The limit turns a pass that never finishes into a failure instead of a test that hangs.
  ASSERT_TRUE(done->WaitForSet(10000));
  // The pass itself must have ended before its hook and the sizing method
  // go (the recording controller's own AbortThreads only logs).
  Controller.ThxShowController::AbortThreads();
  Controller.OnPrepareLow = nullptr;
  RegisterTextTargetDims(nullptr);
  // Proves that the hook ran at all; otherwise the zero expected next would hold without any text
  // having been sized.
  EXPECT_GT(unlockedWhileSizing.load(), 0);
  EXPECT_EQ(lockedWhileSizing.load(), 0);
  EXPECT_TRUE(lockedAfter) << "the lock is taken again after the sizing";
}

// The main thread inserts and erases elements while the prepare thread
// sizes texts with the lock let go: what the sizing walks is taken before
// the lock goes (ThreadSanitizer shows a walk of the live list).
TEST_F(SlideRunTest, ElementsChangingWhileThePrepareThreadSizesTextsAreNotWalkedUnlocked) {
  for (const char16_t* lyric : {u"Amazing grace", u"How sweet the sound"}) {
    ThxSlideElement* element = Slide->CreateElement(etText, -1);
    auto* text = new ThxTextResource(CreateUID());
    element->ForegroundPainter()->SetResource(text);
    text->SetPlainText(lyric);
    element->SetTextAutoSize(tasText);
  }
  RegisterTextTargetDims([](ThxSlideElement&, bool, ThxFormatElementTargetDims& Dims) { Dims.Size = {400, 200}; });
  IhxEventObjPtr done = ThxEventObj::Create(false);
  std::atomic<int> passes{0};
  Controller.OnPrepareLow = [&](ThxRecordingShowController& C) {
    for (int i = 0; i < 50; ++i) {
      C.Lock();
      // Needed in every round, since each pass uses the force up and the next would otherwise do
      // nothing.
      Slide->SetForcePrepare(true);
      Slide->PrepareSlide(true);
      // Letting the lock go between rounds gives the main thread a further chance to change the
      // list.
      C.UnLock();
      ++passes;
    }
    done->SetEvent();
  };
  Slide->ElementList().UndoLogState().DisableUndoLog();
  const int elements = Slide->ElementCount();
  Controller.WakePrepareThread();
  int changes = 0;
  // Runs at least once, so there is a change even if the passes finish first. A wait of 0 only
  // asks whether the event is set and does not block.
  do {
    Controller.Lock();
    // Inserted at the front, so every other element moves up by one and back again on deletion. A
    // walk by position over the live list would meet the shift.
    ThxSlideElement* extra = Slide->CreateElement(etImage, 0);
    Slide->ElementList().DeleteElement(Slide->ElementList().IndexOf(extra));
    Controller.UnLock();
    ++changes;
  } while (!done->WaitForSet(0));
  Controller.ThxShowController::AbortThreads();
  Controller.OnPrepareLow = nullptr;
  RegisterTextTargetDims(nullptr);
  Slide->ElementList().UndoLogState().EnableUndoLog();
  EXPECT_EQ(passes.load(), 50);
  EXPECT_GT(changes, 0);
  // Each round adds one element and removes the same one, so the count must end where it began.
  EXPECT_EQ(Slide->ElementCount(), elements);
}

// A controller freed while its prepare pass runs lets that pass end before
// its presentations go.
TEST_F(SlideRunTest, AControllerFreedDuringAPassKeepsItsPresentationsUntilThePassEnds) {
  // Declared before the controller and so destroyed after it: the pass may use the probe for as
  // long as the controller's destruction takes.
  struct PassProbe {
    IhxEventObjPtr inPass = ThxEventObj::Create(false);
    IhxEventObjPtr release = ThxEventObj::Create(false);
    // -1 means that the pass never got to read the list, which differs from an emptied list, 0,
    // and from the one presentation expected.
    std::atomic<int> presentationsSeen{-1};
  } probe;
  auto controller = std::make_unique<ThxRecordingShowController>();
  AddSlide(*controller->PresentationList().CreatePresentation(ptPresentation));
  // One pointer: the handler's copy lives inside the controller itself.
  controller->OnPrepareLow = [p = &probe](ThxRecordingShowController& C) {
    p->inPass->SetEvent();
    // Keeps the pass in the middle of its work until the test lets it go, so the controller is
    // freed at a known point.
    p->release->WaitFor(INFINITE);
    p->presentationsSeen = C.PresentationList().Count();
  };
  controller->WakePrepareThread();
  ASSERT_TRUE(probe.inPass->WaitForSet(10000));
  // Let the pass go on only once the destruction waits for it: that wait
  // runs the main thread's queue.
  ThxThread::ForceQueue(nullptr, [release = probe.release] { release->SetEvent(); });
  // Returns only after the pass has ended. The release is queued for this very thread, so a
  // destructor that merely blocked, without running the queue, would wait forever.
  controller.reset();
  EXPECT_EQ(probe.presentationsSeen.load(), 1);
}

// Two slides that follow one theme slide: the texts of both get one size.
TEST_F(SlideRunTest, NormalisingTextsAreSizedWithTheOtherFollowersOfTheirThemeSlide) {
  std::vector<ThxSlideElement*> texts = NormalisingVerses(
      Controller, {u"Amazing grace", u"How sweet the sound that saved a wretch like me, I once was lost"});
  // The same box for both texts. The second is far longer, so sized on their own they would come
  // out with different scales.
  RegisterTextTargetDims([](ThxSlideElement&, bool, ThxFormatElementTargetDims& Dims) { Dims.Size = {400, 100}; });
  // Only the first verse's slide is asked; what the second one shows below is the work of this
  // single call.
  texts[0]->Slide()->AutoSizeTextElements();
  RegisterTextTargetDims(nullptr);
  EXPECT_TRUE(texts[0]->WasNormalized());
  EXPECT_TRUE(texts[1]->WasNormalized()) << "the follower of the same theme slide is sized with it";
  EXPECT_TRUE(texts[1]->HasBeenAutoSized());
  EXPECT_EQ(texts[0]->TextResource()->AutoSizeScaleFactor(), texts[1]->TextResource()->AutoSizeScaleFactor());
}

// Sizing every verse in turn (as the outline's rebuild does) gives each the
// size one pass over all followers gives, and the verses sized by an earlier
// verse's pass are not sized again: a long song stays linear.
TEST_F(SlideRunTest, VersesSizedByAnEarlierFollowersPassAreNotSizedAgain) {
  const auto lyrics = {u"Amazing grace", u"How sweet the sound that saved a wretch like me, I once was lost but now",
                       u"Was blind"};
  std::vector<ThxSlideElement*> texts = NormalisingVerses(Controller, lyrics);
  // The same song in a second controller, sized by one pass, gives the scales that the
  // verse-by-verse way has to reach.
  ThxRecordingShowController reference;
  std::vector<ThxSlideElement*> once = NormalisingVerses(reference, lyrics);
  int measured = 0;
  RegisterTextTargetDims([&measured](ThxSlideElement&, bool, ThxFormatElementTargetDims& Dims) {
    ++measured;
    Dims.Size = {120, 30};
  });
  // Begins with the last verse here and with the first one below, so equal results also show that
  // the starting verse does not matter.
  once[2]->Slide()->AutoSizeTextElements();
  texts[0]->Slide()->AutoSizeTextElements();
  // Includes the measuring of both songs. The loop adds nothing to it if the verses are recognised
  // as already sized; sizing all followers for each verse would make the work grow with the square
  // of their number.
  const int afterFirst = measured;
  for (int i : {1, 2}) {
    SCOPED_TRACE(i);
    const double before = texts[i]->TextResource()->AutoSizeScaleFactor();
    texts[i]->Slide()->AutoSizeTextElements();
    EXPECT_EQ(texts[i]->TextResource()->AutoSizeScaleFactor(), before);
  }
  EXPECT_EQ(measured, afterFirst) << "verses sized again";
  RegisterTextTargetDims(nullptr);
  for (int i : {0, 1, 2}) {
    SCOPED_TRACE(i);
    EXPECT_EQ(texts[i]->TextResource()->AutoSizeScaleFactor(), once[i]->TextResource()->AutoSizeScaleFactor());
  }
  EXPECT_LT(texts[0]->TextResource()->AutoSizeScaleFactor(), 1.0) << "the long verse did not shrink the set";
}

TEST_F(SlideRunTest, WaitingForThePrepareEventAnswersWhetherItCame) {
  // With a wait of 0 the answer is the event's present state: false while nobody has set it, true
  // once it is set.
  EXPECT_FALSE(Slide->WaitForPrepareEvent(0));
  Slide->PrepareEvent()->SetEvent();
  EXPECT_TRUE(Slide->WaitForPrepareEvent(0));
}

}  // namespace
}  // namespace zv::test
