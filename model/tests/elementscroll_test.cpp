// Scrolling text and the live overlays of an element: the scroll clock and
// its speeds, the vertical line slide, alert boxes, the nursery and copyright
// texts, the message alert's queue, its eased slide in and out with a
// reversal, and the painter's message-slide and text-scroll steps. Time is
// the model's tick, which the tests move.
#include <gtest/gtest.h>

#include <cmath>

#include "overlay_fixture.h"

namespace zv::test {
namespace {

// The expected pixels in these tests rest on a target of 1280 x 720. A text that has crossed the
// whole output stands at 1280, and an element with a height of 0.25 is 180 pixels high. Positions
// change only when a test moves Tick, so each expected value is exact arithmetic and not a matter
// of timing.
class ElementScrollTest : public OverlayTest {
 protected:
  ElementScrollTest() {
    Presentation = NewPresentation(ptPresentation, 1);
    Slide = Presentation->Slides(0);
  }
  ThxSlideElement* AddElement(const std::u16string& UID) { return AddText(Slide, UID)->Element(); }
  // Message settings live in the global theme.
  void AddGlobalTheme() {
    // Creates the theme only when Globals() finds none, so a test never ends up with two GLOBAL
    // themes competing for the same settings.
    if (!Presentation->Globals())
      Presentation->Themes().CreatePresentation(ptPresentationTheme)->SetUID(u"GLOBAL");
  }

  ThxPresentation* Presentation = nullptr;
  ThxSlide* Slide = nullptr;
};

// The argument counts ten-millionths of a second, hence the factor 10000000. Minutes get a leading
// zero only behind an hour: 65 s gives "1:05", while 3725 s = 1 h 2 min 5 s gives "1:02:05".
TEST(FormatTimeLeft, MinutesAndSecondsOrHoursFromOneHourOn) {
  struct {
    int64_t Seconds;
    const char* Text;
  } cases[] = {{0, "0:00"}, {65, "1:05"}, {599, "9:59"}, {3599, "59:59"}, {3600, "1:00:00"}, {3725, "1:02:05"}};
  for (const auto& c : cases) EXPECT_EQ(U8(FormatTimeLeft(c.Seconds * 10000000)), c.Text) << c.Seconds;
  // One unit short of 66 seconds still reads 1:05: the fraction is cut off, not rounded.
  EXPECT_EQ(U8(FormatTimeLeft(65 * 10000000 + 9999999)), "1:05") << "whole seconds";
}

// The periods lie on a straight line, 15000 - 140 * speed milliseconds, so speed 50 gives 15000 -
// 7000 = 8000. Speeds outside 0 to 100 are held to the nearer end: 250 runs like 100 and -20 like
// 0.
TEST_F(ElementScrollTest, TheTextCrossesTheOutputInThePeriodOfItsSpeed) {
  struct {
    int Speed;
    uint32_t CrossMs;
  } cases[] = {{0, 15000}, {50, 8000}, {100, 1000}, {250, 1000}, {-20, 15000}};
  ThxSlideElement* element = AddElement(u"text-1");
  for (const auto& c : cases) {
    element->SetScrollSpeed(c.Speed);
    // One element serves all the cases, so it passes through sdNone first. Changing the direction
    // puts the position back to 0; without that a case would start at the 1280 the one before it
    // ended on.
    element->SetScrollDir(sdNone);
    element->SetScrollDir(sdHorz);
    element->SetScrolling(true);
    Tick += c.CrossMs / 2;
    EXPECT_EQ(element->ScrollPos(), 640) << "speed " << c.Speed;
    Tick += c.CrossMs / 2;
    EXPECT_EQ(element->ScrollPos(), 1280) << "speed " << c.Speed;
  }
}

// No speed is set here, and the default period is 8000 ms, the same as speed 50. The first 4000 ms
// move the text by 640; the 4000 ms with the clock stopped must add nothing, and the last 4000 ms
// bring it to 1280.
TEST_F(ElementScrollTest, AStoppedClockHoldsThePosition) {
  ThxSlideElement* element = AddElement(u"text-1");
  element->SetScrollDir(sdHorz);
  element->SetScrolling(true);
  Tick += 4000;
  element->SetScrolling(false);
  Tick += 4000;
  EXPECT_EQ(element->ScrollPos(), 640);
  element->SetScrolling(true);
  Tick += 4000;
  EXPECT_EQ(element->ScrollPos(), 1280) << "it runs on from where it stood";
  element->SetScrollCompleted(true);
  EXPECT_FALSE(element->Scrolling()) << "completing stops the clock";
  element->SetScrollDir(sdStatic);
  EXPECT_FALSE(element->ScrollCompleted()) << "a new phase starts afresh";
  EXPECT_EQ(element->ScrollPos(), 0);
}

// A new speed may only affect the time still to come. Taking the whole elapsed time at the new
// period would give 4000 / 1000 = 4 outputs, 5120 pixels, instead of the 640 already covered.
TEST_F(ElementScrollTest, ANewMessageSpeedGoesOnFromWhereTheTextStands) {
  // The ticker's speed is kept with the presentation's message settings, so the theme that holds
  // them must exist before SetScrollSpeed.
  AddGlobalTheme();
  ThxSlideElement* ticker = AddElement(u"MESSAGE_ALERT");
  ticker->SetScrollSpeed(50);
  EXPECT_EQ(Presentation->MessageScrollSpeed(), 50) << "the ticker's speed is the presentation's";
  ticker->SetScrollDir(sdHorz);
  ticker->SetScrolling(true);
  Tick += 4000;
  EXPECT_EQ(ticker->ScrollPos(), 640);
  ticker->SetScrollSpeed(100);
  EXPECT_EQ(Presentation->MessageScrollSpeed(), 100);
  EXPECT_EQ(ticker->ScrollPos(), 640) << "no jump";
  Tick += 500;
  EXPECT_EQ(ticker->ScrollPos(), 1280) << "half an output in half a second";
}

// The vertical position runs from offset minus element height up to the offset, here from 180 -
// 180 = 0 to 180, in 3200 ms. On arrival the slide marks itself completed and stops its own clock;
// no caller has to do so.
TEST_F(ElementScrollTest, ALineSlidesInFromOneHeightBelowAndCompletes) {
  ThxSlideElement* element = AddElement(u"text-1");
  element->SetPosition(0, 0, 1, 0.25f);  // 180 pixels high
  element->SetScrollVOffset(180);
  element->SetScrollDir(sdVert);
  element->SetScrolling(true);
  EXPECT_FLOAT_EQ(element->ScrollVPos(), 0) << "one height below the offset";
  Tick += 1600;
  const float halfway = element->ScrollVPos();
  EXPECT_GT(halfway, 90) << "eased out: most of the way at half time";
  EXPECT_LT(halfway, 180);
  EXPECT_FALSE(element->ScrollCompleted());
  Tick += 1600;
  EXPECT_FLOAT_EQ(element->ScrollVPos(), 180);
  EXPECT_TRUE(element->ScrollCompleted());
  EXPECT_FALSE(element->Scrolling());
  element->SetScrollDir(sdHorz);
  EXPECT_FLOAT_EQ(element->ScrollVPos(), 180) << "other phases stand at the offset";
}

// The location works as two bits: 1 means right and 2 means bottom, so 3 is the bottom-right
// corner and 0 the top-left. The box is in fractions of the output, which is why a right or bottom
// edge is expected at exactly 1.
TEST_F(ElementScrollTest, AnAlertBoxGoesToTheCornerItsLocationNames) {
  ThxSlideElement* alert = AddElement(u"NURSERY_ALERT");
  struct {
    int Location;
    bool Right, Bottom;
  } cases[] = {{0, false, false}, {1, true, false}, {2, false, true}, {3, true, true}};
  for (const auto& c : cases) {
    alert->FitAlertText(u"Parents of Tim", 500, false, c.Location);
    const ThxVectorRectF d = alert->Dims();
    EXPECT_GT(d.Width, 0.05f);
    EXPECT_LT(d.Width, 0.9f);
    EXPECT_GT(d.Height, 0.01f);
    // A box at the right is checked by its far edge, one at the left by its near edge, because its
    // width depends on the text and is not known here.
    EXPECT_FLOAT_EQ(c.Right ? d.Left + d.Width : d.Left, c.Right ? 1 : 0) << c.Location;
    EXPECT_FLOAT_EQ(c.Bottom ? d.Top + d.Height : d.Top, c.Bottom ? 1 : 0) << c.Location;
    // The fitted box counts as the element's own, so the master's rectangle no longer applies.
    EXPECT_TRUE(alert->IsMasterOverride(mofDims));
  }
  // Both sizes come from the last case, location 3. The longer text below is fitted with the same
  // arguments, so that only the text can change the width.
  const float oneLine = alert->Dims().Height;
  const float narrow = alert->Dims().Width;
  alert->FitAlertText(u"Parents of Tim Smith please come", 500, false, 3);
  EXPECT_GT(alert->Dims().Width, narrow) << "a longer text, a wider box";
  EXPECT_FLOAT_EQ(alert->Dims().Height, oneLine);
  // The third argument stretches the box over the whole output width, however short the text.
  alert->FitAlertText(u"M|", 600, true, 2);
  EXPECT_FLOAT_EQ(alert->Dims().Width, 1) << "full width";
  // An empty text gives a box of no size at all, not one of a single empty line.
  alert->FitAlertText(u"", 500, false, 0);
  EXPECT_FLOAT_EQ(alert->Dims().Width, 0);
  EXPECT_FLOAT_EQ(alert->Dims().Height, 0);
}

// Box sizes are fractions of the output, and an output 0 pixels high offers nothing to divide by.
// The fit must then leave the rectangle as it was, even though the width of 1280 is known.
TEST_F(ElementScrollTest, WithoutATargetSizeTheBoxStays) {
  ThxSlideElement* alert = AddElement(u"NURSERY_ALERT");
  alert->SetPosition(0.2f, 0.3f, 0.4f, 0.1f);
  Controller.SetTargetSize(TRect(0, 0, 1280, 0));
  alert->FitAlertText(u"Parents of Tim", 500, false, 3);
  const ThxVectorRectF d = alert->Dims();
  EXPECT_FLOAT_EQ(d.Left, 0.2f);
  EXPECT_FLOAT_EQ(d.Height, 0.1f);
}

TEST_F(ElementScrollTest, TheNurseryAlertShowsItsTextAtTheNurseryCorner) {
  ThxSlideElement* alert = AddElement(u"NURSERY_ALERT");
  Slide->UpdateNurseryAlert(u"Parents of Tim");
  EXPECT_EQ(Plain(alert->TextResource()), "Parents of Tim");
  EXPECT_TRUE(alert->IsMasterOverride(mofText));
  const ThxVectorRectF d = alert->Dims();
  EXPECT_FLOAT_EQ(d.Left + d.Width, 1) << "location 1 is the top-right corner";
  EXPECT_FLOAT_EQ(d.Top, 0);
  // A hidden alert is skipped before its text is touched, so it still holds the old text when it
  // is shown again.
  alert->SetHidden(true);
  Slide->UpdateNurseryAlert(u"Parents of Ann");
  EXPECT_EQ(Plain(alert->TextResource()), "Parents of Tim") << "a hidden alert is left alone";
}

// A live output paints only when asked: a nursery number added while its
// slide stands still must ask for the frame that shows it.
TEST_F(ElementScrollTest, ANewNurseryTextOnTheShownSlideAsksForAFrame) {
  AddElement(u"NURSERY_ALERT");
  Controller.SetRenderStateSlide(rskCurrent, Slide);
  Presentation->SetCurrentSlideNumLow(1);
  ASSERT_TRUE(Slide->IsCurrentSlide());
  // Empties the recorded notices, so that the count below covers this update alone and not the
  // setup before it.
  Controller.TakeNotices();
  Slide->UpdateNurseryAlert(u"12");
  EXPECT_GE(Controller.Count("Invalidate"), 1) << "the number";
  Controller.TakeNotices();
  Slide->UpdateNurseryAlert(u"");
  EXPECT_GE(Controller.Count("Invalidate"), 1) << "the box gone with the last number";
}

TEST_F(ElementScrollTest, TheCopyrightLineComesFromTheSong) {
  ThxPresentation* song = NewPresentation(ptSong, 1);
  ThxTextResource* copyright = AddText(song->Slides(0), u"COPYRIGHT");
  song->SetTitle(u"Amazing Grace");
  song->SetAuthor(u"John Newton");
  song->SetCopyright(u"Public domain");
  song->Slides(0)->UpdateCopyrightInfo();
  EXPECT_EQ(Lines(copyright), "Amazing Grace - John Newton\r\nPublic domain");
  EXPECT_TRUE(copyright->Element()->IsMasterOverride(mofText));
  song->SetCopyright(u"");
  song->Slides(0)->UpdateCopyrightInfo();
  EXPECT_EQ(Lines(copyright), "") << "without a copyright nothing of the song shows";
}

// The ticker starts hidden, so a test that finds it shown knows that the update did it. The queue
// is shared with the slide, and tests change its flags between two refreshes to play the part of
// the program.
class MessageAlertTest : public ElementScrollTest {
 protected:
  MessageAlertTest() {
    Ticker = AddElement(u"MESSAGE_ALERT");
    Ticker->SetHidden(true);
    Queue = std::make_shared<ThxTestMessageQueue>();
  }
  // The message offset the painter puts the ticker at, in screen pixels.
  float PaintedOffset() {
    // PaintMessageSlide moves both rectangles in place, so the old top is kept first. The two must
    // move by the same amount. The call also brings MessageTranPercent up to date, which is why
    // some tests call it and drop the result.
    ThxVectorRectF rect = Ticker->ScreenDims(), screen = rect;
    const float top = rect.Top;
    Ticker->ForegroundPainter()->PaintMessageSlide(rect, screen);
    EXPECT_FLOAT_EQ(rect.Top, screen.Top);
    return rect.Top - top;
  }

  ThxSlideElement* Ticker = nullptr;
  std::shared_ptr<ThxTestMessageQueue> Queue;
};

// A slide takes 1600 ms. It goes through three calls: the update shows the ticker and only asks
// for a timer, StartMessageTimer sets the start, and the refresh after the last frame ends the
// transition.
TEST_F(MessageAlertTest, AMessageSlidesInOverTheEasedTime) {
  Queue->Add(u"{\\rtf1 Car 123 blocks the gate}");
  Slide->UpdateMessageAlerts(Queue);
  EXPECT_EQ(Plain(Ticker->TextResource()), "Car 123 blocks the gate");
  EXPECT_FALSE(Ticker->Hidden());
  EXPECT_TRUE(Ticker->MessageShowing());
  EXPECT_TRUE(Ticker->MessageTransitioning());
  EXPECT_TRUE(Ticker->WantMessageTimer()) << "the painter starts the slide once the text is ready";
  EXPECT_FLOAT_EQ(Ticker->Dims().Width, 1);
  EXPECT_FLOAT_EQ(Ticker->Dims().Top + Ticker->Dims().Height, 1) << "location 2: the bottom";
  const float height = Ticker->ScreenDims().Height;
  // With no timer running the ticker waits one full height outside the output, so it cannot flash
  // up in its place before the slide begins.
  EXPECT_FLOAT_EQ(PaintedOffset(), height) << "below the output until the timer starts";
  Ticker->StartMessageTimer();
  EXPECT_FLOAT_EQ(PaintedOffset(), height);
  Tick += 800;
  const float half = PaintedOffset();
  EXPECT_LT(half, height / 2) << "eased: more than half way in at half time";
  EXPECT_GT(half, 0);
  Tick += 800;
  EXPECT_NEAR(PaintedOffset(), 0, 0.5);
  EXPECT_FLOAT_EQ(Ticker->MessageTranPercent(), 1);
  Slide->RefereshMessageAlerts();
  EXPECT_FALSE(Ticker->MessageTransitioning()) << "the slide ended";
  EXPECT_FLOAT_EQ(PaintedOffset(), 0);
}

// A reversal must not jump. 480 of 1600 ms in is 30 %, so the way out is treated as 70 % done: its
// start is set back to 1120 ms ago, and another 480 ms complete the 1600.
TEST_F(MessageAlertTest, AReversedSlideGoesOnFromWhereItStands) {
  Queue->Add(u"{\\rtf1 Car 123 blocks the gate}");
  Slide->UpdateMessageAlerts(Queue);
  Ticker->StartMessageTimer();
  Tick += 480;  // 30 % of the time
  // Only for its effect: the paint step updates the percentage read on the next line.
  PaintedOffset();
  const float shown = Ticker->MessageTranPercent();
  Queue->ShowingFlag = false;
  Slide->RefereshMessageAlerts();
  EXPECT_FALSE(Ticker->MessageShowing());
  EXPECT_TRUE(Ticker->MessageTransitioning());
  EXPECT_FLOAT_EQ(Ticker->MessageTranPercent(), 1 - shown);
  EXPECT_EQ(Tick - Ticker->MessageTranStart(), 1120u) << "70 % of the way out";
  const float height = Ticker->ScreenDims().Height;
  const float offset = PaintedOffset();
  EXPECT_NEAR(offset, std::round(height * (1 - shown)), 1) << "it leaves from where it stood";
  Tick += 480;
  EXPECT_NEAR(PaintedOffset(), height, 0.5);
  // The ticker is hidden and the queue reset only by the refresh after the way out is over; hiding
  // it earlier would cut the slide short.
  Slide->RefereshMessageAlerts();
  EXPECT_TRUE(Ticker->Hidden());
  EXPECT_EQ(Queue->Resets, 1) << "the queue starts again next time";
}

TEST_F(MessageAlertTest, WithMessageAlertsOffTheTickerHides) {
  Queue->Add(u"{\\rtf1 Car 123}");
  // Undoes the hiding done by the fixture; otherwise the check below would hold without the update
  // doing anything.
  Ticker->SetHidden(false);
  Output->AlertsEnabled = false;
  Slide->UpdateMessageAlerts(Queue);
  EXPECT_TRUE(Ticker->Hidden());
  EXPECT_FALSE(Ticker->MessageShowing());
}

TEST_F(MessageAlertTest, AFinishedMessageMakesWayForTheNext) {
  auto first = Queue->Add(u"{\\rtf1 First}");
  auto second = Queue->Add(u"{\\rtf1 Second}");
  first->Tokens = std::make_shared<ThxTestTokenStore>();
  Slide->UpdateMessageAlerts(Queue);
  EXPECT_EQ(Plain(Ticker->TextResource()), "First");
  EXPECT_TRUE(first->Scrolling);
  Slide->RefereshMessageAlerts();
  EXPECT_FALSE(first->Finished) << "not through yet";
  // Stands in for the painter, which sets this mark when the text has left the output. The next
  // refresh turns it into Finished on the message and fetches the following one.
  Ticker->SetScrollCompleted(true);
  Slide->RefereshMessageAlerts();
  EXPECT_TRUE(first->Finished);
  EXPECT_EQ(Plain(Ticker->TextResource()), "Second");
  EXPECT_TRUE(Ticker->MessageChanged());
  // The mark must be cleared along with the change, or the second message would count as shown
  // before it had moved.
  EXPECT_FALSE(Ticker->ScrollCompleted());
  second->Finished = true;
  Slide->RefereshMessageAlerts();
  EXPECT_EQ(Plain(Ticker->TextResource()), "") << "no message: the text goes";
}

// The scroll waits for the slide. The first paint releases the message timer and puts the text at
// the right edge, but the scroll clock starts only in a paint after a refresh has ended the
// transition.
TEST_F(MessageAlertTest, ThePainterScrollsTheMessageAcrossAndCompletesIt) {
  Queue->Add(u"{\\rtf1 Car 123 blocks the gate}");
  Slide->UpdateMessageAlerts(Queue);
  ASSERT_TRUE(Ticker->AttachResourceData());
  ThxTextResource* text = Ticker->TextResource();
  text->PrepareText(Ticker);
  ThxElementPainter* painter = Ticker->ForegroundPainter();
  ThxVectorRectF rect = Ticker->ScreenDims();
  painter->PaintTextScrolling(rect);
  EXPECT_FALSE(Ticker->WantMessageTimer()) << "the text is ready: the slide starts";
  EXPECT_EQ(Ticker->ScrollDir(), sdHorz);
  EXPECT_FALSE(Ticker->Scrolling()) << "not while the message slides in";
  EXPECT_FLOAT_EQ(rect.Left, 1280) << "it starts at the right edge";
  Tick += 1600;
  PaintedOffset();
  Slide->RefereshMessageAlerts();
  ASSERT_FALSE(Ticker->MessageTransitioning());
  // The painter moves the rectangle it is given, so each paint starts again from the element's
  // own.
  rect = Ticker->ScreenDims();
  painter->PaintTextScrolling(rect);
  EXPECT_TRUE(Ticker->Scrolling());
  Tick += 4000;  // half the period at speed 50
  rect = Ticker->ScreenDims();
  painter->PaintTextScrolling(rect);
  EXPECT_FLOAT_EQ(rect.Left, 640);
  // Together with the 4000 ms before, this makes 24000 ms, three outputs or 3840 pixels. The first
  // 1280 bring the start of the text to the left edge, and the rest lets its whole length follow.
  Tick += 20000;
  rect = Ticker->ScreenDims();
  painter->PaintTextScrolling(rect);
  EXPECT_TRUE(Ticker->ScrollCompleted()) << "gone past the left edge";
  rect = Ticker->ScreenDims();
  painter->PaintTextScrolling(rect);
  EXPECT_FALSE(Ticker->Scrolling()) << "one line: the pass ends";
}

TEST_F(MessageAlertTest, AtTheTopTheTickerSlidesUpOutOfSight) {
  AddGlobalTheme();
  ASSERT_TRUE(
      Presentation->SetGlobalStylePropertyValue(u"P", u"Message_Attributes", u"Location", dtByte, ThxVariant::Byte(0)));
  Queue->Add(u"{\\rtf1 Car 123}");
  Slide->UpdateMessageAlerts(Queue);
  EXPECT_FLOAT_EQ(Ticker->Dims().Top, 0);
  // StartMessageTimer was not called, so this is the waiting position. The sign follows the
  // location: a ticker at the top waits at minus its height, one at the bottom at plus its height.
  EXPECT_NEAR(PaintedOffset(), -Ticker->ScreenDims().Height, 0.5) << "above the output until it slides in";
}

// The phases alternate: stand for one period, slide up by one element height, stand again. Each
// line takes one element height, so the second is in place when the rectangle has moved up by 180
// pixels. After the last line the pass ends instead of sliding on.
TEST_F(ElementScrollTest, StandingLinesFollowEachOtherAndThePassEnds) {
  ThxSlideElement* element = AddElement(u"text-1");
  element->SetPosition(0, 0, 1, 0.25f);
  element->SetTextScrolling(TaeTextScrollType::tstStatic);
  ThxTextResource* text = element->TextResource();
  SetLines(text, {{300, u"First line"}, {300, u"Second line"}});
  ASSERT_TRUE(element->AttachResourceData());
  // Set before PrepareText, which has to deliver the two visible lines that the phases below count
  // on.
  text->SharedData().FTextScrollData->SetTextChanged(true);
  text->PrepareText(element);
  ASSERT_EQ(text->VisibleLineCount(), 2);
  ThxElementPainter* painter = element->ForegroundPainter();
  const float height = element->ScreenDims().Height;
  auto paint = [&] {
    ThxVectorRectF rect = element->ScreenDims();
    painter->PaintTextScrolling(rect);
    return rect;
  };
  // The first paint chooses the phase; the clock is checked after the second.
  paint();
  EXPECT_EQ(element->ScrollDir(), sdStatic);
  paint();
  EXPECT_TRUE(element->Scrolling());
  Tick += 8100;  // a standing line shows for one period at speed 50
  paint();
  EXPECT_EQ(element->ScrollDir(), sdVert) << "done: the next line slides in";
  EXPECT_FLOAT_EQ(element->ScrollVOffset(), height);
  EXPECT_TRUE(element->Scrolling());
  // Half of the vertical slide's 3200 ms. The painter subtracts the scroll position from the top,
  // so a line on its way up shows as a negative offset.
  Tick += 1600;
  const float halfway = paint().Top - element->ScreenDims().Top;
  EXPECT_LT(halfway, 0);
  EXPECT_GT(halfway, -height) << "on its way up";
  Tick += 1600;
  EXPECT_NEAR(paint().Top, element->ScreenDims().Top - height, 0.01) << "the second line in place";
  EXPECT_EQ(element->ScrollDir(), sdStatic) << "and standing";
  EXPECT_TRUE(element->Scrolling());
  Tick += 8100;
  paint();
  EXPECT_FALSE(element->Scrolling()) << "the last line was shown: the pass ends";
  EXPECT_TRUE(element->ScrollCompleted());
  EXPECT_EQ(element->ScrollDir(), sdStatic);
}

}  // namespace
}  // namespace zv::test
